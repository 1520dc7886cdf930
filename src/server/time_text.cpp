/*
 * Converts between wall-clock instants and whole seconds, day numbers, wire timestamps and text,
 * rounding seconds and days down so that an instant before 1970 falls in the second or day that
 * contains it.
 */
#include "server/time_text.h"

#include <fmt/format.h>

namespace server {
namespace {

constexpr std::int64_t kTokyoOffsetSeconds = 9 * 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

// Built-in division truncates toward zero, so an inexact negative quotient needs one less: -1 /
// 86400 gives 0, corrected to -1. The divisor must be positive.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::int64_t UnixSeconds(WallTime time) {
    return std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
}

WallTime FromUnixSeconds(std::int64_t seconds) {
    return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(seconds)));
}

wire::Timestamp ToTimestamp(WallTime time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    // The floor above keeps this difference from being negative, so the unsigned cast holds before
    // 1970 too.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time - seconds);
    return {seconds.time_since_epoch().count(), static_cast<std::uint32_t>(nanoseconds.count())};
}

std::int64_t TokyoDay(WallTime time) {
    // 15:00 UTC on day 0 is 54000 s; adding 32400 gives 86400, hence day 1.
    return FloorDiv(UnixSeconds(time) + kTokyoOffsetSeconds, kSecondsPerDay);
}

std::string FormatUtc(WallTime time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(seconds - day);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}

}  // namespace server
