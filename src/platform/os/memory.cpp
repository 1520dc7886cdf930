/*
 * Reads the process's memory figures from Linux's /proc and from glibc's allocator, and restarts
 * the peak count.
 */
#include "platform/os/memory.h"

#include <malloc.h>

#include <fstream>
#include <string>
#include <string_view>

namespace yk {

MemoryUse ReadMemoryUse() {
    MemoryUse use;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        const auto kib = [&](std::string_view key) -> std::size_t {
            // The number parser skips the blanks and stops at the unit: "VmRSS:   1234 kB" gives
            // 1234 * 1024 = 1263616 bytes.
            return std::stoull(line.substr(key.size())) * 1024;
        };
        if (line.starts_with("VmRSS:")) use.resident = kib("VmRSS:");
        if (line.starts_with("VmHWM:")) use.peakResident = kib("VmHWM:");
    }
    const struct mallinfo2 info = mallinfo2();
    use.heapInUse = info.uordblks + info.hblkhd;
    use.heapFree = info.fordblks;
    return use;
}

bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    // The flush forces the write out before the stream is tested, so a refusal by the system shows
    // in the result.
    return static_cast<bool>(clear << "5" << std::flush);
}

}  // namespace yk
