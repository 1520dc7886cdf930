/*
 * Sends each line either to one process-wide sink or to the platform log, never to both.
 */
#include "story/presentation/lib/story_log.h"

#include "platform/os/log.h"

namespace story {
namespace {

// A function's static is built on first use, so logging works even during the start-up of other
// statics.
LogSink& Sink() {
    static LogSink sink;
    return sink;
}

yk::LogType ToLogType(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return yk::LogType::Log;
        case LogLevel::Warning: return yk::LogType::Warning;
        case LogLevel::Error: return yk::LogType::Error;
    }
    return yk::LogType::Error;
}

}  // namespace

void StoryLog(LogLevel level, std::string_view message) {
    if (const auto& sink = Sink()) {
        sink(level, message);
        return;
    }
    yk::Log::Write(ToLogType(level), message);
}

LogSink SetStoryLogSink(LogSink sink) {
    // Handing back the old sink lets the caller restore it later.
    return std::exchange(Sink(), std::move(sink));
}

}  // namespace story
