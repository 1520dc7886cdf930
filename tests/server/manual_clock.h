#pragma once

#include <atomic>
#include <chrono>

#include "server/server_clock.h"

namespace server::testing {

/// A clock that moves only when a test moves it; wall and steady time advance together.
class ManualClock final : public Clock {
public:
    // 2021-02-01T03:04:05Z, a Monday noon in Tokyo.
    static constexpr std::int64_t kStart = 1612148645;

    WallTime Now() const override { return WallTime(std::chrono::seconds(kStart)) + Elapsed(); }
    SteadyTime Steady() const override { return SteadyTime() + Elapsed(); }
    void Advance(std::chrono::seconds by) { _elapsed += by.count(); }

private:
    std::chrono::seconds Elapsed() const { return std::chrono::seconds(_elapsed.load()); }
    std::atomic<std::int64_t> _elapsed = 0;
};

}  // namespace server::testing
