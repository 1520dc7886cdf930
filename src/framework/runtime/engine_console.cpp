/*
 * Formats tagged lines for the debug log and passes engine log entries on to subjects. The handler
 * keeps one listener registered for its lifetime, filters entries by thread, then sends each one
 * that passes to the general subject first and to the subject of its type second.
 */
#include "framework/runtime/engine_console.h"

namespace OrvLib::Modules::Devkit {

std::string EngineConsole::Format(std::string_view eventName, std::string_view message) {
    return fmt::format("[{}] {}", eventName, message);
}

void EngineConsole::Event(std::string_view eventName, const render::Color& /*color*/, std::string_view message) {
    if (!isDebugBuild()) return;
    Debug::Log(Format(eventName, message));
}

}  // namespace OrvLib::Modules::Devkit

namespace OrvLib::Modules::Devkit::Log {

ApplicationLogHandler::ApplicationLogHandler() {
    _listener = yk::Log::AddListener([this](const yk::LogEntry& entry) {
        if (std::this_thread::get_id() == _mainThread) OnLogReceived(entry.message, entry.context, entry.type);
    });
}

ApplicationLogHandler::~ApplicationLogHandler() {
    // The listener captures `this`, so it must not outlive the handler.
    yk::Log::RemoveListener(_listener);
}

void ApplicationLogHandler::OnLogReceived(std::string_view condition, std::string_view stackTrace, yk::LogType type) {
    if (_onLogReceive) _onLogReceive->OnNext({type, std::string(condition), std::string(stackTrace)});
    // Stays null for plain messages and for types whose stream was not requested yet. An exception
    // raises the exception subject, not the error one.
    yk::Subject<yk::Unit>* chosen = nullptr;
    switch (type) {
        case yk::LogType::Error: chosen = _onReceiveError.get(); break;
        case yk::LogType::Exception: chosen = _onReceiveException.get(); break;
        case yk::LogType::Warning: chosen = _onReceiveWarning.get(); break;
        default: break;
    }
    if (chosen) chosen->OnNext(yk::Unit{});
}

}  // namespace OrvLib::Modules::Devkit::Log
