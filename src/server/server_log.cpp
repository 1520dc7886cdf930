/*
 * Prints each event as one line on stderr, holding a process-wide mutex for the whole print so
 * that lines from different threads do not mix.
 */
#include "server/server_log.h"

#include <cstdio>
#include <mutex>

namespace server {
namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

void Write(std::string_view level, std::string_view message) {
    const std::lock_guard lock(LogMutex());
    // The precision bounds each view, which need not end in a NUL.
    std::fprintf(stderr, "server %.*s: %.*s\n", static_cast<int>(level.size()), level.data(),
                 static_cast<int>(message.size()), message.data());
}

}  // namespace

void LogInfo(std::string_view message) {
    Write("info", message);
}

void LogError(std::string_view message) {
    Write("error", message);
}

}  // namespace server
