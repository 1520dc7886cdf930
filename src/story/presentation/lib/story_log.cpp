#include "story/presentation/lib/story_log.h"

#include <cstdio>

namespace story {
namespace {

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void StoryLog(LogLevel level, std::string_view message) {
    if (const auto& sink = Sink()) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "story %s: %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

LogSink SetStoryLogSink(LogSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

}  // namespace story
