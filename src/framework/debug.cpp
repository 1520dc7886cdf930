/*
 * Passes the game's log lines, errors and debug lines on, or holds them back, by one flag kept in
 * two places: the engine's own, which SetEngineFlag writes, and a cached copy, which isDebugBuild
 * fills on its first call and reads from then on. SetEngineFlag therefore has to come before that
 * first call, or before the first one after ResetForNewRun. Logs and warnings stop at the flag,
 * while errors and exceptions go to a helper that picks the seen or unseen route.
 */
#include "framework/debug.h"

#include <csignal>
#include <fstream>
#include <string>

#include "platform/objects/component.h"
#include "platform/os/log.h"

namespace {

#ifdef NDEBUG
constexpr bool kDefaultEngineFlag = false;
#else
constexpr bool kDefaultEngineFlag = true;
#endif

bool& EngineFlag() {
    static bool flag = kDefaultEngineFlag;
    return flag;
}

Debug::LineSink& Sink() {
    static Debug::LineSink sink;
    return sink;
}

// Game objects and components give their path; for another kind of object the context stays empty.
std::string ContextPath(const yk::Object& context) {
    if (auto* object = dynamic_cast<const yk::GameObject*>(&context)) return object->Path();
    if (auto* component = dynamic_cast<const yk::Component*>(&context)) return component->Path();
    return {};
}

// Without the game's log an error is still reported, unseen, so that a run that goes wrong fails its tests in every
// build; what the player sees stays as quiet as before.
void ReportError(std::string_view message, std::string_view context) {
    if (Debug::isDebugBuild())
        yk::Log::Write(yk::LogType::Error, message, context);
    else
        yk::Log::Unseen(yk::LogType::Error, message, context);
}

void ReportException(const std::exception_ptr& exception, std::string_view context) {
    if (Debug::isDebugBuild())
        yk::Log::Exception(exception, context);
    else
        yk::Log::UnseenException(exception, context);
}

bool DebuggerAttached() {
    // Linux gives the tracing process here, or 0 for none. The label takes ten characters and stoi
    // skips the tab after it, so a value of 1234 means attached. If the file cannot be opened, the
    // loop body never runs and the answer is false.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("TracerPid:")) return std::stoi(line.substr(10)) != 0;
    return false;
}

}  // namespace

std::optional<bool>& Debug::isDevlopmentBuild() {
    static std::optional<bool> cached;
    return cached;
}

bool Debug::isDebugBuild() {
    auto& cached = isDevlopmentBuild();
    if (!cached) cached = EngineFlag();
    return *cached;
}

void Debug::OnStartup() {
    isDebugBuild();
}

void Debug::SetEngineFlag(bool debugBuild) {
    EngineFlag() = debugBuild;
}

void Debug::ResetForNewRun() {
    isDevlopmentBuild().reset();
}

void Debug::Log(std::string_view message) {
    if (isDebugBuild()) yk::Log::Write(yk::LogType::Log, message);
}
void Debug::Log(std::string_view message, const yk::Object& context) {
    // The path is worked out only when the line will be written.
    if (isDebugBuild()) yk::Log::Write(yk::LogType::Log, message, ContextPath(context));
}
void Debug::LogWarning(std::string_view message) {
    if (isDebugBuild()) yk::Log::Write(yk::LogType::Warning, message);
}
void Debug::LogWarning(std::string_view message, const yk::Object& context) {
    if (isDebugBuild()) yk::Log::Write(yk::LogType::Warning, message, ContextPath(context));
}
void Debug::LogError(std::string_view message) {
    ReportError(message, {});
}
void Debug::LogError(std::string_view message, const yk::Object& context) {
    ReportError(message, ContextPath(context));
}
void Debug::LogException(const std::exception_ptr& exception) {
    ReportException(exception, {});
}
void Debug::LogException(const std::exception_ptr& exception, const yk::Object& context) {
    ReportException(exception, ContextPath(context));
}

void Debug::LogAssertion(std::string_view) {
    isDebugBuild();
}
void Debug::LogAssertion(std::string_view, const yk::Object&) {
    isDebugBuild();
}
// The condition is not examined; the one effect is to fill the cache.
void Debug::Assert(bool, std::string_view) {
    isDebugBuild();
}

void Debug::Break() {
    // Without a debugger, SIGTRAP would by default end the process.
    if (isDebugBuild() && DebuggerAttached()) std::raise(SIGTRAP);
}

void Debug::DrawLine(glm::vec3 start, glm::vec3 end, render::Color color, float duration, bool depthTest) {
    if (!isDebugBuild()) return;
    if (auto& sink = Sink()) sink({start, end, color, duration, depthTest});
}

void Debug::SetLineSink(LineSink sink) {
    // An empty function turns line drawing off, since DrawLine tests the sink before calling it.
    Sink() = std::move(sink);
}
