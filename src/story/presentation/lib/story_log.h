// The story engine's one way out to the game's log. A sink can take the lines instead, so that tests see what a
// sheet reports.
#pragma once

#include <functional>
#include <string_view>

namespace story {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Writes one line of the story engine's log: to the installed sink, else to the game's log.
void StoryLog(LogLevel level, std::string_view message);

inline void LogInfo(std::string_view message) {
    StoryLog(LogLevel::Info, message);
}
inline void LogWarning(std::string_view message) {
    StoryLog(LogLevel::Warning, message);
}
inline void LogError(std::string_view message) {
    StoryLog(LogLevel::Error, message);
}

/// Replaces where log lines go and returns the sink that was in place (empty for the game's log).
LogSink SetStoryLogSink(LogSink sink);

}  // namespace story
