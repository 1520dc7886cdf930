/*
 * Keeps one switch for the whole program, off at start; WriteDebugLog does not check it, so
 * DebugLog tests it first.
 */
#include "casino/casino_log.h"

#include "platform/os/log.h"

namespace casino {

namespace {
bool debugLogging = false;
}

bool DebugLogging() {
    return debugLogging;
}

void SetDebugLogging(bool on) {
    debugLogging = on;
}

void WriteDebugLog(std::string_view text) {
    yk::Log::Write(yk::LogType::Log, text);
}

}  // namespace casino
