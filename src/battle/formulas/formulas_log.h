#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace BattleUtility {

/// Where the growth formulas send their debug trace. This library sits below the game's log, so whoever starts the
/// game points it there; unset, the trace is neither formatted nor written.
using DebugSink = std::function<void(std::string_view)>;
void SetDebugSink(DebugSink sink);
const DebugSink& GetDebugSink();

template <typename... Args>
void DebugLog(fmt::format_string<Args...> format, Args&&... args) {
    if (const DebugSink& sink = GetDebugSink()) sink(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace BattleUtility
