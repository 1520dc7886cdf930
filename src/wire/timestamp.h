#pragma once

#include <compare>
#include <cstdint>

namespace wire {

/// An instant in UTC as whole seconds since 1970-01-01 and nanoseconds within that second. It is the wire's
/// date-time: the zero value is 0001-01-01T00:00:00Z (before 1970, and too early for a nanosecond clock), which
/// is what a date member holds when its key is missing.
struct Timestamp {
    static constexpr std::int64_t kYearOneSeconds = -62135596800;

    std::int64_t seconds = kYearOneSeconds;
    std::uint32_t nanoseconds = 0;  // 0 to 999,999,999

    friend constexpr auto operator<=>(const Timestamp&, const Timestamp&) = default;
};

}  // namespace wire
