/*
 * Takes each entry through one function, Deliver, which counts it, picks the listeners that may
 * hear it, prints it to stderr if it qualifies and then calls those listeners. Exceptions are
 * first turned into a severity and a text, and from there follow the same path as plain messages.
 * The counter, the listeners and the echo setting live in one shared state behind a mutex, so
 * logging may come from several threads. Listeners run on the thread that logs.
 */
#include "platform/os/log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/os/handled_failure.h"

namespace yk {
namespace {

struct Hearing {
    Log::Listener listener;
    bool unseenToo;
};

// The mutex guards every other field; take it before touching one.
struct LogState {
    std::mutex mutex;
    std::map<int, Hearing> listeners;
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

bool IsError(LogType type) {
    return type == LogType::Error || type == LogType::Exception || type == LogType::Assert;
}

void Deliver(const LogEntry& entry) {
    // Listeners are copied under the lock and called after it is released. The mutex is not
    // recursive, so a listener that logs, or adds or removes a listener, would otherwise deadlock.
    // A removal made during a delivery therefore takes effect from the next entry.
    std::vector<Log::Listener> hearing;
    bool echo = false;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        if (IsError(entry.type)) ++state.errors;
        // The map is ordered by id and ids rise, so listeners hear an entry in the order they were
        // added.
        for (const auto& [id, listener] : state.listeners)
            if (entry.shown || listener.unseenToo) hearing.push_back(listener.listener);
        // Unseen entries are never printed; a shown one is printed unless it is plain info and the
        // info echo is off.
        echo = entry.shown && (entry.type != LogType::Log || state.echoInfo);
    }
    if (echo) {
        const std::string_view message = entry.message, context = entry.context;
        // The views are printed with explicit lengths, since a view does not promise a terminating
        // NUL.
        if (context.empty())
            std::fprintf(stderr, "[%s] %.*s\n", Label(entry.type), int(message.size()), message.data());
        else
            std::fprintf(stderr, "[%s] %.*s (at %.*s)\n", Label(entry.type), int(message.size()), message.data(),
                         int(context.size()), context.data());
    }
    for (const auto& listener : hearing) listener(entry);
}

// A failure that the game has already put to the player is no fault of the game's: it goes in the log as a plain line.
LogType ExceptionType(const std::exception_ptr& error) {
    if (error) {
        try {
            // The type behind an exception_ptr can only be learned by throwing it again and
            // catching it. The catch by base class matches any exception that publicly derives
            // from HandledFailure beside its own base.
            std::rethrow_exception(error);
        } catch (const HandledFailure&) {
            return LogType::Log;
        } catch (...) {
        }
    }
    return LogType::Exception;
}

}  // namespace

void Log::Write(LogType type, std::string_view message, std::string_view context) {
    Deliver({type, std::string(message), std::string(context)});
}

void Log::Unseen(LogType type, std::string_view message, std::string_view context) {
    // A handled failure arrives from UnseenException as plain Log, so it is dropped here: neither
    // counted nor heard. The final false clears `shown`.
    if (IsError(type)) Deliver({type, std::string(message), std::string(context), false});
}

std::string DescribeException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        // Reached by thrown values that do not derive from std::exception, such as an int.
        return "unknown exception";
    }
}

void Log::Exception(const std::exception_ptr& error, std::string_view context) {
    // For a handled failure this writes an info line, which leaves the error count alone and is
    // printed only with the info echo on.
    Write(ExceptionType(error), DescribeException(error), context);
}

void Log::UnseenException(const std::exception_ptr& error, std::string_view context) {
    Unseen(ExceptionType(error), DescribeException(error), context);
}

int Log::AddListener(Listener listener, bool unseenToo) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Ids start at 1 and are not handed out again after a removal, so an old id cannot remove a
    // newer listener.
    int id = state.nextId++;
    state.listeners.emplace(id, Hearing{std::move(listener), unseenToo});
    return id;
}

void Log::RemoveListener(int id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // An unknown or already removed id does nothing.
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
