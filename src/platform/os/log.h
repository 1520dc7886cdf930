// The engine's log: every message of the run time and the game goes through here, to stderr and to any listener.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace yk {

/// Severity of a log entry. The numbers are those that the game's own log events carry.
enum class LogType : std::uint8_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogEntry {
    LogType type;
    std::string message;
    std::string context;  // path of the object the entry is about, or empty
    bool shown = true;    // false for an error reported unseen (see `Log::Unseen`)
};

/// Process-wide log. Errors and exceptions are counted so that tests and the driver can fail on any of them, those
/// reported unseen included.
class Log {
public:
    using Listener = std::function<void(const LogEntry&)>;

    static void Write(LogType type, std::string_view message, std::string_view context = {});

    template <class... A>
    static void Info(fmt::format_string<A...> format, A&&... args) {
        Write(LogType::Log, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> format, A&&... args) {
        Write(LogType::Warning, fmt::format(format, std::forward<A>(args)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> format, A&&... args) {
        Write(LogType::Error, fmt::format(format, std::forward<A>(args)...));
    }
    /// Logs an exception caught by the run time's safety net, with the path of the object whose code threw.
    static void Exception(const std::exception_ptr& error, std::string_view context = {});

    /// An error or exception that the game keeps from its log (its own log is off): counted like any other, and
    /// heard only by the listeners that ask for unseen entries, but neither printed nor heard by the game's own
    /// listeners. Anything milder is dropped.
    static void Unseen(LogType type, std::string_view message, std::string_view context = {});
    static void UnseenException(const std::exception_ptr& error, std::string_view context = {});

    /// Adds a listener; the returned id removes it. Only one that asks for them hears unseen entries.
    static int AddListener(Listener listener, bool unseenToo = false);
    static void RemoveListener(int id);

    /// Errors and exceptions logged or reported unseen since the last reset.
    static int ErrorCount();
    static void ResetErrorCount();

    /// Lines below this severity are not printed (they still reach listeners). Default: warnings and worse.
    static void SetEcho(bool infoToo);
};

/// The text of an exception_ptr's exception, for messages.
std::string DescribeException(const std::exception_ptr& error);

}  // namespace yk
