// What the process holds in memory now, as the system and the allocator count it.
#pragma once

#include <cstddef>

namespace yk {

struct MemoryUse {
    std::size_t resident = 0;      // pages in memory now
    std::size_t peakResident = 0;  // the most so far
    std::size_t heapInUse = 0;     // given out by the allocator and not yet freed, blocks mapped apart included
    std::size_t heapFree = 0;      // freed, but kept by the allocator in its arenas
};

/// Read from /proc/self/status and the allocator; zero where the system does not tell.
MemoryUse ReadMemoryUse();

/// Starts the peak over from what is resident now, so that the next reading's peak is of what came after; false
/// where the system cannot.
bool ResetPeakResident();

}  // namespace yk
