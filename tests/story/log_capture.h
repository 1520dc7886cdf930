// Collects the story engine's log lines for the length of a test.
#pragma once

#include <string>
#include <vector>

#include "story/presentation/lib/story_log.h"

namespace story::testing {

// Installs itself as the log sink on construction and puts the earlier sink back on destruction,
// so nested captures must end in reverse order.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, which is why copying is deleted; that also rules
        // out moving.
        _previous = SetStoryLogSink([this](LogLevel level, std::string_view message) {
            (level == LogLevel::Error ? errors : level == LogLevel::Warning ? warnings : infos).emplace_back(message);
        });
    }
    // Runs before the vectors are destroyed, so no line can reach a dead one.
    ~LogCapture() { SetStoryLogSink(std::move(_previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool HasError(std::string_view text) const {
        for (const auto& line : errors) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::size_t CountErrors(std::string_view text) const {
        // Counts matching lines, not occurrences: a line holding the text twice adds one.
        return static_cast<std::size_t>(std::ranges::count_if(
            errors, [text](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    void Clear() {
        errors.clear();
        warnings.clear();
        infos.clear();
    }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> infos;

private:
    LogSink _previous;
};

}  // namespace story::testing
