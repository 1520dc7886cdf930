#pragma once

#include <cstdint>
#include <string>

#include "server/server_clock.h"
#include "wire/timestamp.h"

namespace server {

/// Whole seconds since 1970-01-01 UTC, rounded down.
std::int64_t UnixSeconds(WallTime time);
WallTime FromUnixSeconds(std::int64_t seconds);

/// The instant as the wire's date-time.
wire::Timestamp ToTimestamp(WallTime time);

/// The day number (days since 1970-01-01) of the date at UTC+9, where the game's days begin.
std::int64_t TokyoDay(WallTime time);

/// The instant in ISO 8601 at UTC to the second, as "2021-02-01T03:04:05Z".
std::string FormatUtc(WallTime time);

}  // namespace server
