/*
 * Regains stamina from elapsed time on demand, not by a timer: spending and adding settle the
 * stored count first, so time already run is credited before the change, while the wire form
 * copies the record without settling it.
 */
#include "server/stamina.h"

#include <algorithm>

#include "server/grants.h"
#include "server/time_text.h"

namespace server {
namespace {

constexpr std::int64_t kSecondsPerPoint = 180;

}  // namespace

void SettleStamina(StoredStamina& stamina, WallTime now) {
    const std::int64_t nowSeconds = UnixSeconds(now);
    if (stamina.Current >= stamina.Max) {
        stamina.UpdatedAt = nowSeconds;
        return;
    }
    // A clock behind UpdatedAt gives 0 periods, not a loss.
    const std::int64_t periods = std::max<std::int64_t>(0, (nowSeconds - stamina.UpdatedAt) / kSecondsPerPoint);
    const std::int64_t missing = stamina.Max - stamina.Current;
    if (periods >= missing) {
        stamina.Current = stamina.Max;
        stamina.UpdatedAt = nowSeconds;
        return;
    }
    stamina.Current += static_cast<std::uint32_t>(periods);
    // After 400 s, 2 points are added and the time moves by 360 s; the other 40 s still count.
    stamina.UpdatedAt += periods * kSecondsPerPoint;
}

void SpendStamina(StoredStamina& stamina, std::uint32_t amount, WallTime now) {
    SettleStamina(stamina, now);
    stamina.Current -= std::min(stamina.Current, amount);
}

void AddStamina(StoredStamina& stamina, std::uint64_t amount, WallTime now) {
    SettleStamina(stamina, now);
    stamina.Current = SaturatingAdd(stamina.Current, amount);
    // Needed when the sum reaches the maximum, to set the time to now.
    SettleStamina(stamina, now);
}

ServerShared::UserStamina StaminaOnWire(const StoredStamina& stamina) {
    return {.ID = stamina.ID,
            .MaxStamina = stamina.Max,
            .CurrentStamina = stamina.Current,
            .UpdatedAt = FormatUtc(FromUnixSeconds(stamina.UpdatedAt))};
}

}  // namespace server
