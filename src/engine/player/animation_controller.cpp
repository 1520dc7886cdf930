/*
 * Chooses the player's animation for a frame by testing states in a fixed order, where the first
 * match decides. Flags in the shared animation state carry the memory between frames: Run and
 * Stand record what a dash would start from, Dash picks its transition from that, and a landing
 * clears the marks of the jump. Initialize has to come first, because CallLateUpdate does nothing
 * without a player and its animation.
 */
#include "engine/player/animation_controller.h"

#include "engine/player/player.h"
#include "engine/player/player_animation.h"

namespace TorvaneEngine {
namespace {

constexpr const char* kFallToJogRight = "Falling_To_Jog_Transition_Right2";
constexpr const char* kFallToJogLeft = "Falling_To_Jog_Transition_Left2";

}  // namespace

YK_COMPONENT(AnimationController)

void AnimationController::Initialize(IPlayerModules& player) {
    _player = &player;
    _animationState = &player.AnimationState();
    // Both pointers lead to the same character state object, so a change made through one is
    // visible through the other.
    _combatState = &player.CharacterState();
    _behaviourState = &player.CharacterState();
    _statusEffectState = &player.EffectState();
    _character = player.CharacterPhysics();
    _animation = player.Animation();
    _facing = &player.Self();
    if (_animation) _animation->CharacterID = player.CharacterID();
}

// Poison only swaps the idle picture here, at the end of the cascade, so a poisoned character
// still runs and dashes normally; paralysis is tested far earlier and hides those.
void AnimationController::StandIdle(HorizontalDirection direction) {
    if (_statusEffectState->IsInflictedWith(StatusEffectType::Poison))
        _animation->DoStandIdle2(direction);
    else
        _animation->DoStandIdle(direction);
}

void AnimationController::CallLateUpdate(const IPlayerState& state) {
    if (!_animation || !_player) return;
    const PlayerCharacterState& character = _player->CharacterState();
    if (character.IsGoal() || character.IsDie()) return;
    const HorizontalDirection direction = _facing->CurrentFacingDirection();
    if (_statusEffectState->IsInflictedWith(StatusEffectType::Paralysis)) {
        _animation->DoStandIdle2(direction);
        return;
    }
    if (state.IsFlinching()) {
        _animationState->ResetAnimations();
        return;
    }
    if (state.IsAimingProjectile() || state.IsAttacking()) return;
    if (state.IsDashing()) {
        Dash(direction);
        return;
    }
    // A fall keeps whatever is already playing, and the flags stay as they are for the landing.
    if (state.IsFalling()) return;
    // This comes before the ground test, so Rise can also run while the character is off the
    // ground.
    if (state.CanHighJump()) {
        Rise(state, direction);
        return;
    }
    if (!state.IsGrounded()) return;
    // The jump marks are cleared before Run or Stand is called, so both work with the flags of a
    // character already on the ground.
    if (state.HasLanded()) {
        _animationState->SetHasDashed(false);
        _animationState->SetHasJumped(false);
        _animationState->SetIsShortJumping(false);
    }
    if (state.IsMoving())
        Run(state, direction);
    else
        Stand(state, direction);
}

void AnimationController::Dash(HorizontalDirection direction) {
    IPlayerAnimationState& flags = *_animationState;
    // Each transition holds its flag until its animation completes. The next frame then falls
    // through to a later branch, and once no flag is left the plain dash plays.
    if (flags.IsFromIdle()) {
        _animation->DoIdleToDash(direction);
        if (_animation->IsCurrentComplete()) flags.SetIsFromIdle(false);
    } else if (flags.IsFromJog()) {
        _animation->DoJogToDash(direction);
        if (_animation->IsCurrentComplete()) flags.SetIsFromJog(false);
    } else if (flags.HasJumped()) {
        if (flags.IsStaticJumping())
            _animation->DoJumpStaticToDash(direction);
        else
            _animation->DoJumpMovingToDash(direction);
        if (_animation->IsCurrentComplete()) flags.SetHasJumped(false);
    } else {
        _animation->DoDash(direction);
    }
    flags.SetIsLanding(false);
    // Stand reads this flag to choose the still landing after a dash.
    flags.SetHasDashed(true);
}

void AnimationController::Rise(const IPlayerState& state, HorizontalDirection direction) {
    if (state.HasDoubleJumped()) return;
    const std::string current = _animation->CurrentName();
    if (direction == HorizontalDirection::Left && current == kFallToJogRight)
        _animation->DoStandIdle(HorizontalDirection::Left);
    else if (direction == HorizontalDirection::Right && current == kFallToJogLeft)
        _animation->DoStandIdle(HorizontalDirection::Right);
    // Dash reads this mark to choose between the static and the moving jump transition.
    if (!state.IsMoving()) _animationState->SetIsStaticJumping(true);
}

void AnimationController::Run(const IPlayerState& state, HorizontalDirection direction) {
    IPlayerAnimationState& flags = *_animationState;
    // Running cancels a pending landing, dash or attack mark at once, so the move animation does
    // not wait for them to finish.
    flags.SetHasDashed(false);
    _combatState->SetIsAttacking(false);
    flags.SetHasAttacked(false);
    flags.SetIsLanding(false);
    flags.SetIsFromIdle(false);
    flags.SetHasDoubleJumped(false);
    if (state.IsCrouched()) {
        _animation->DoMove(direction);
    } else if (flags.IsFallingToJog()) {
        const std::string current = _animation->CurrentName();
        // Only a transition facing the wrong way is replaced; one that already faces the right way
        // plays on. The flag is dropped either way, so the next running frame goes to the plain
        // move.
        if (direction == HorizontalDirection::Left && current == kFallToJogRight)
            _animation->DoFallToJog(HorizontalDirection::Left);
        else if (direction == HorizontalDirection::Right && current == kFallToJogLeft)
            _animation->DoFallToJog(HorizontalDirection::Right);
        flags.SetIsFallingToJog(false);
    } else {
        _animation->DoMove(direction);
        // A crouched move does not set this mark, so it does not by itself lead to the jog-to-dash
        // transition.
        flags.SetIsFromJog(true);
    }
}

void AnimationController::Stand(const IPlayerState& state, HorizontalDirection direction) {
    IPlayerAnimationState& flags = *_animationState;
    flags.SetIsFallingToJog(false);
    flags.SetIsFromJog(false);
    flags.SetHasDoubleJumped(false);
    if (flags.IsLanding()) {
        // After a dash the landing is the still one; any other plays to its end.
        if (flags.HasDashed()) {
            flags.SetHasDashed(false);
            // The landing flag stays set, so the following frames take the branch below and wait
            // for this animation to complete. Idle starts one frame after that.
            _animation->DoStaticLand(direction);
        } else if (_animation->IsCurrentComplete()) {
            flags.SetIsLanding(false);
            flags.SetHasWallSticked(false);
            flags.SetHasDoubleJumped(false);
        }
    } else if (state.IsNearEdge() && !state.IsCrouched()) {
        _animation->DoOnEdgeIdle(direction);
    } else {
        StandIdle(direction);
    }
    // This is set during a landing too, so a dash begun from one opens with the idle-to-dash
    // transition.
    flags.SetIsFromIdle(true);
}

}  // namespace TorvaneEngine
