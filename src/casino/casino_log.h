#pragma once

#include <fmt/format.h>

#include <string_view>

namespace casino {

/// The casino's debug trace, written to the game's log as plain lines. It stays silent unless switched on, and then
/// formats nothing, so the evaluator can trace every search without slowing a full table of hands.
bool DebugLogging();
void SetDebugLogging(bool on);
void WriteDebugLog(std::string_view text);

template <typename... Args>
void DebugLog(fmt::format_string<Args...> format, Args&&... args) {
    if (!DebugLogging()) return;
    WriteDebugLog(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace casino
