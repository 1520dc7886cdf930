// Development aids: tagged console lines in debug builds, and every engine log message as streams.
#pragma once

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "framework/debug.h"
#include "framework/util/singleton.h"
#include "platform/os/log.h"
#include "platform/render/color.h"

namespace OrvLib::Modules::Devkit {

/// Writes "[name] message" through the game's log, only in debug builds; release builds do not even format the
/// text. The log goes to a terminal, which would show colour markup as it is: each caller's colour for its tag is
/// kept with the call, and the line is written plain.
class EngineConsole {
public:
    static bool isDebugBuild() { return Debug::isDebugBuild(); }

    static void Event(std::string_view eventName, const render::Color& color, std::string_view message);
    template <class... A>
    static void Event(std::string_view eventName, const render::Color& color, fmt::format_string<A...> format,
                      A&&... args) {
        if (isDebugBuild()) Event(eventName, color, std::string_view(fmt::format(format, std::forward<A>(args)...)));
    }
    static void Info(std::string_view message) { Event("Info", render::Color{0, 255, 255, 1}, message); }
    template <class... A>
    static void Info(fmt::format_string<A...> format, A&&... args) {
        if (isDebugBuild()) Info(std::string_view(fmt::format(format, std::forward<A>(args)...)));
    }

    /// The line `Event` writes.
    static std::string Format(std::string_view eventName, std::string_view message);
};

}  // namespace OrvLib::Modules::Devkit

namespace OrvLib::Modules::Devkit::Log {

/// Re-emits every message logged on the main thread (the thread that made it), and one unit per warning, error and
/// exception, so that subscribers run where the game's state lives; what other threads log reaches only the log.
/// A stream emits only what is logged after its first request.
class ApplicationLogHandler : public Extensions::Behaviour::Singleton<ApplicationLogHandler> {
public:
    struct LogInfo {
        yk::LogType Type;
        std::string Condition;
        std::string StackTrace;
    };

    ~ApplicationLogHandler() override;

    void OnLogReceived(std::string_view condition, std::string_view stackTrace, yk::LogType type);
    yk::Observable<LogInfo> OnLogReceiveAsObservable() { return Make(_onLogReceive); }
    yk::Observable<yk::Unit> OnReceiveWarningAsObservable() { return Make(_onReceiveWarning); }
    yk::Observable<yk::Unit> OnReceiveErrorAsObservable() { return Make(_onReceiveError); }
    yk::Observable<yk::Unit> OnReceiveExceptionAsObservable() { return Make(_onReceiveException); }

private:
    friend class Extensions::Behaviour::Singleton<ApplicationLogHandler>;
    ApplicationLogHandler();

    template <class T>
    static yk::Observable<T> Make(std::unique_ptr<yk::Subject<T>>& subject) {
        if (!subject) subject = std::make_unique<yk::Subject<T>>();
        return subject->AsObservable();
    }

    std::unique_ptr<yk::Subject<LogInfo>> _onLogReceive;
    std::unique_ptr<yk::Subject<yk::Unit>> _onReceiveWarning;
    std::unique_ptr<yk::Subject<yk::Unit>> _onReceiveError;
    std::unique_ptr<yk::Subject<yk::Unit>> _onReceiveException;
    std::thread::id _mainThread = std::this_thread::get_id();
    int _listener = 0;
};

}  // namespace OrvLib::Modules::Devkit::Log
