/*
 * Supplies the time, from the system or from a clock moved by hand. Callers go through Current(),
 * which prefers the clock given to SetCurrent. The manual clock guards its state with a mutex.
 */
#include "platform/os/clock.h"

#include <cmath>

namespace yk {
namespace {
// Not owned: a clock set here must outlive its use.
Clock* g_current = nullptr;
}  // namespace

Instant Instant::FromDouble(double s) {
    // Floor keeps the nanoseconds non-negative before the epoch: -1.25 gives -2 s and 750,000,000
    // ns.
    double whole = std::floor(s);
    return {static_cast<std::int64_t>(whole),
            static_cast<std::int32_t>(std::lround((s - whole) * 1e9) % 1'000'000'000)};
}

Clock& Clock::Current() {
    static SystemClock system;
    return g_current ? *g_current : system;
}

void Clock::SetCurrent(Clock* clock) {
    g_current = clock;
}

Instant SystemClock::Now() const {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    return {static_cast<std::int64_t>(ns.count() / 1'000'000'000),
            static_cast<std::int32_t>(ns.count() % 1'000'000'000)};
}

double SystemClock::Steady() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Instant ManualClock::Now() const {
    const std::scoped_lock lock(_mutex);
    // Seconds stay out of the double to keep its precision. From 10 s and 800,000,000 ns,
    // advancing 0.5 makes 1.3 here, so 11 s and 300,000,000 ns.
    double fraction = _wallFraction + _wall.nanos * 1e-9;
    double whole = std::floor(fraction);
    return {_wall.seconds + static_cast<std::int64_t>(whole),
            static_cast<std::int32_t>(std::lround((fraction - whole) * 1e9) % 1'000'000'000)};
}

double ManualClock::Steady() const {
    const std::scoped_lock lock(_mutex);
    return _steady;
}

void ManualClock::Advance(double seconds) {
    const std::scoped_lock lock(_mutex);
    _steady += seconds;
    _wallFraction += seconds;
}

void ManualClock::SetWall(Instant wall) {
    const std::scoped_lock lock(_mutex);
    _wall = wall;
}

}  // namespace yk
