// The story engine's one way out to the log, so that it can be pointed at the game's log in one place.
#pragma once

#include <functional>
#include <string_view>

namespace story {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Writes one line of the story engine's log. Until a sink is installed, lines go to standard error.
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

/// Replaces where log lines go and returns the sink that was in place (empty for standard error).
LogSink SetStoryLogSink(LogSink sink);

}  // namespace story
