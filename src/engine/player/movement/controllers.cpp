/*
 * Turns one frame's state flags and sampled input into event calls, in an order that settles which
 * action wins. `CallFixedUpdate` raises the movement event and `CallUpdate` the others; neither
 * keeps anything between frames. Handlers run inside `Invoke` and may change the flags that later
 * checks read, so moving a check changes behaviour.
 */
#include "engine/player/movement/controllers.h"

namespace TorvaneEngine {

YK_COMPONENT(GroundController)
YK_COMPONENT(AirController)

void GroundController::CallFixedUpdate(const IPlayerState& state, const IMovementSkills&,
                                       ControllerEventArgs& callArgs) {
    if (state.IsDashing()) return;
    if (_moveCall.HasHandlers()) _moveCall.Invoke(this, callArgs);
}

void GroundController::CallUpdate(const IPlayerState& state, const IMovementSkills& skills,
                                  ControllerEventArgs& callArgs) {
    const auto& empty = EventActionArgs::Empty();
    if (state.HasLanded()) {
        if (_landCall.HasHandlers()) _landCall.Invoke(this, empty);
        return;
    }
    // Raised before `IsCrouched` is read, so a crouch that the handler starts or ends already
    // counts in this frame: down and jump pressed together while standing lead to the drop check
    // below, not to a jump.
    if (_crouchCall.HasHandlers()) _crouchCall.Invoke(this, callArgs);
    const PlayerInput& input = *callArgs.Input;
    if (state.IsCrouched()) {
        if (state.CanPlatformDrop() && input.IsJumpPressed() && _platformDropCall.HasHandlers())
            _platformDropCall.Invoke(this, callArgs);
        return;
    }
    if (state.IsDashing()) return;
    if (input.IsJumpPressed()) {
        if (_jumpCall.HasHandlers()) _jumpCall.Invoke(this, callArgs);
    } else if (skills.IsEnabled(MovementSkill::Dash) && input.Skill().IsDashPressed()) {
        if (_dashCall.HasHandlers()) _dashCall.Invoke(this, empty);
    }
    // Not an alternative to the jump and dash above: a skill pressed in the same frame as a jump
    // is still raised, unless the character is attacking by now.
    if (state.IsAttacking()) return;
    const SkillInput& skill = input.Skill();
    // At most one skill is raised per frame and the lower slot wins: secondary and tertiary
    // pressed together raise only the secondary.
    if (skill.IsPrimarySkillPressed()) {
        if (_primarySkillCall.HasHandlers()) _primarySkillCall.Invoke(this, empty);
    } else if (skill.IsSecondarySkillPressed()) {
        if (_secondarySkillCall.HasHandlers()) _secondarySkillCall.Invoke(this, empty);
    } else if (skill.IsTertiarySkillPressed()) {
        if (_tertiarySkillCall.HasHandlers()) _tertiarySkillCall.Invoke(this, empty);
    }
}

void AirController::CallFixedUpdate(const IPlayerState& state, const IMovementSkills&, ControllerEventArgs& callArgs) {
    if (state.IsStickingToWall() || state.IsDashing()) return;
    if (_moveCall.HasHandlers()) _moveCall.Invoke(this, callArgs);
}

void AirController::CallUpdate(const IPlayerState& state, const IMovementSkills& skills,
                               ControllerEventArgs& callArgs) {
    const auto& empty = EventActionArgs::Empty();
    const PlayerInput& input = *callArgs.Input;
    if (state.IsStickingToWall()) {
        if (_wallStickCall.HasHandlers()) _wallStickCall.Invoke(this, empty);
        if (skills.IsEnabled(MovementSkill::WallJump) && input.IsJumpPressed()) {
            if (_wallJumpCall.HasHandlers()) _wallJumpCall.Invoke(this, empty);
            if (_doubleJumpReset.HasHandlers()) _doubleJumpReset.Invoke(this, empty);
        }
    } else if (!state.IsDashing()) {
        if (state.IsFalling()) {
            if (_fallCall.HasHandlers()) _fallCall.Invoke(this, empty);
            if (_fallUpdate.HasHandlers()) _fallUpdate.Invoke(this, empty);
        }
        if (state.CanHighJump() && _highJumpCall.HasHandlers()) _highJumpCall.Invoke(this, callArgs);
        if (skills.IsEnabled(MovementSkill::DoubleJump) && state.CanDoubleJump() && input.IsJumpPressed() &&
            _doubleJumpCall.HasHandlers())
            _doubleJumpCall.Invoke(this, empty);
        // A separate check, unlike on the ground: jump and dash pressed in the same frame can
        // raise both the double jump and the dash.
        if (skills.IsEnabled(MovementSkill::Dash) && input.Skill().IsDashPressed() && _dashCall.HasHandlers())
            _dashCall.Invoke(this, empty);
    }
    // Outside both branches, so its listeners are also called while the character clings or
    // dashes.
    if (_updateCall.HasHandlers()) _updateCall.Invoke(this, empty);
}

}  // namespace TorvaneEngine
