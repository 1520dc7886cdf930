#pragma once

#include <cstdint>

#include "server/account.h"
#include "server/server_clock.h"
#include "service/protocol/user_data.h"

namespace server {

/// Brings stamina up to `now`: one point per whole 180 s since its time, up to the maximum, keeping the part of a
/// period already run. At or above the maximum its time is now, so the count starts afresh when it next drops.
void SettleStamina(StoredStamina& stamina, WallTime now);
/// Settles, then takes `amount`, down to 0 at most.
void SpendStamina(StoredStamina& stamina, std::uint32_t amount, WallTime now);
/// Settles, then adds `amount`; recovery may go past the maximum.
void AddStamina(StoredStamina& stamina, std::uint64_t amount, WallTime now);
/// The settled stamina as the client reads it.
ServerShared::UserStamina StaminaOnWire(const StoredStamina& stamina);

}  // namespace server
