#include "platform/os/log.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/os/handled_failure.h"

namespace yk {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    int errors = 0;
    bool echoInfo = false;
};

// Never destroyed: objects with static lifetime may log or remove their listener while the process exits.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

const char* Label(LogType type) {
    switch (type) {
        case LogType::Error: return "error";
        case LogType::Assert: return "assert";
        case LogType::Warning: return "warning";
        case LogType::Log: return "info";
        case LogType::Exception: return "exception";
    }
    return "?";
}

}  // namespace

void Log::Write(LogType type, std::string_view message, std::string_view context) {
    LogEntry entry{type, std::string(message), std::string(context)};
    std::map<int, Listener> listeners;
    bool echo = false;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        if (type == LogType::Error || type == LogType::Exception || type == LogType::Assert) ++state.errors;
        listeners = state.listeners;
        echo = type != LogType::Log || state.echoInfo;
    }
    if (echo) {
        if (context.empty())
            std::fprintf(stderr, "[%s] %.*s\n", Label(type), int(message.size()), message.data());
        else
            std::fprintf(stderr, "[%s] %.*s (at %.*s)\n", Label(type), int(message.size()), message.data(),
                         int(context.size()), context.data());
    }
    for (auto& [id, listener] : listeners) listener(entry);
}

std::string DescribeException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void Log::Exception(const std::exception_ptr& error, std::string_view context) {
    LogType type = LogType::Exception;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const HandledFailure&) {
            type = LogType::Log;
        } catch (...) {
        }
    }
    Write(type, DescribeException(error), context);
}

int Log::AddListener(Listener listener) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.listeners.erase(id);
}

int Log::ErrorCount() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.errors;
}

void Log::ResetErrorCount() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.errors = 0;
}

void Log::SetEcho(bool infoToo) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.echoInfo = infoToo;
}

}  // namespace yk
