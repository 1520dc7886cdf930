/*
 * Implements the combat-mode setter, which notifies listeners, and the reset, which starts the
 * flags over while keeping those listeners.
 */
#include "engine/player/player_character_state.h"

namespace TorvaneEngine {

void PlayerCharacterState::SetInCombat(bool value) {
    _inCombat = value;
    if (_combatModeChanged.HasHandlers()) _combatModeChanged.Invoke(this, CombatStateEventArgs(value));
}

void PlayerCharacterState::ResetState() {
    const bool isDie = _isDie;
    const bool isGoal = _isGoal;
    // Moved out first because the assignment below replaces every member, the handler list
    // included.
    auto handlers = std::move(_combatModeChanged);
    *this = PlayerCharacterState{};
    _combatModeChanged = std::move(handlers);
    _isDie = isDie;
    _isGoal = isGoal;
}

}  // namespace TorvaneEngine
