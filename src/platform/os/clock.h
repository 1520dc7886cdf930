// Clocks are injected, so that tests and the driver can move time without waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace yk {

/// A point on the wall clock: seconds since the Unix epoch, and nanoseconds within the second.
struct Instant {
    std::int64_t seconds = 0;
    std::int32_t nanos = 0;
    auto operator<=>(const Instant&) const = default;
    double ToDouble() const { return static_cast<double>(seconds) + nanos * 1e-9; }
    static Instant FromDouble(double s);
};

/// Wall and steady time for the whole run. The real clock reads the system; a manual one is moved by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant Now() const = 0;    // wall clock
    virtual double Steady() const = 0;  // seconds on a monotonic clock

    /// The clock that everything reads. Replaced by tests and the driver.
    static Clock& Current();
    static void SetCurrent(Clock* clock);  // nullptr returns to the system clock
};

class SystemClock final : public Clock {
public:
    Instant Now() const override;
    double Steady() const override;
};

/// A clock that moves only when told to. The wall time may start anywhere. It may be read from other threads (a
/// hosted server reads the same time) while it is moved.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Instant start = {1'700'000'000, 0}) : _wall(start) {}
    Instant Now() const override;
    double Steady() const override;
    void Advance(double seconds);
    void SetWall(Instant wall);

private:
    mutable std::mutex _mutex;
    Instant _wall;
    double _wallFraction = 0;
    double _steady = 0;
};

}  // namespace yk
