#pragma once

#include <chrono>

namespace server {

using WallTime = std::chrono::system_clock::time_point;
using SteadyTime = std::chrono::steady_clock::time_point;

/// The server's view of time: the wall clock decides days and stamina, the steady clock measures how long a reply
/// took. Injected, so that tests and the driver move time without waiting. Read from several threads at once.
class Clock {
public:
    virtual ~Clock() = default;
    virtual WallTime Now() const = 0;
    virtual SteadyTime Steady() const = 0;
};

class SystemClock final : public Clock {
public:
    WallTime Now() const override { return std::chrono::system_clock::now(); }
    SteadyTime Steady() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace server
