#include "casino/casino_log.h"

#include <iostream>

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
    std::clog << "[debug] " << text << '\n';
}

}  // namespace casino
