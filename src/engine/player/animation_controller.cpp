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
    _combatState = &player.CharacterState();
    _behaviourState = &player.CharacterState();
    _statusEffectState = &player.EffectState();
    _character = player.CharacterPhysics();
    _animation = player.Animation();
    _facing = &player.Self();
    if (_animation) _animation->CharacterID = player.CharacterID();
}

void AnimationController::StandIdle(HorizontalDirection direction) {
    if (_statusEffectState->IsInflictedWith(StatusEffectType::Poison))
        _animation->DoStandIdle2(direction);
    else
        _animation->DoStandIdle(direction);
}

void AnimationController::CallLateUpdate(const IPlayerState& state) {
    if (!_animation || !_player) return;
    IPlayerAnimationState& flags = *_animationState;
    const PlayerCharacterState& character = _player->CharacterState();
    auto dir = [this] { return _facing->CurrentFacingDirection(); };
    if (character.IsGoal() || character.IsDie()) return;
    if (_statusEffectState->IsInflictedWith(StatusEffectType::Paralysis)) {
        _animation->DoStandIdle2(dir());
        return;
    }
    if (state.IsFlinching()) {
        flags.ResetAnimations();
        return;
    }
    if (state.IsAimingProjectile() || state.IsAttacking()) return;
    if (state.IsDashing()) {
        if (flags.IsFromIdle()) {
            _animation->DoIdleToDash(dir());
            if (_animation->IsCurrentComplete()) flags.SetIsFromIdle(false);
        } else if (flags.IsFromJog()) {
            _animation->DoJogToDash(dir());
            if (_animation->IsCurrentComplete()) flags.SetIsFromJog(false);
        } else if (flags.HasJumped()) {
            if (flags.IsStaticJumping())
                _animation->DoJumpStaticToDash(dir());
            else
                _animation->DoJumpMovingToDash(dir());
            if (_animation->IsCurrentComplete()) flags.SetHasJumped(false);
        } else {
            _animation->DoDash(dir());
        }
        flags.SetIsLanding(false);
        flags.SetHasDashed(true);
        return;
    }
    if (state.IsFalling()) return;
    if (state.CanHighJump()) {
        if (state.HasDoubleJumped()) return;
        const std::string current = _animation->CurrentName();
        if (dir() == HorizontalDirection::Left && current == kFallToJogRight)
            _animation->DoStandIdle(HorizontalDirection::Left);
        else if (dir() == HorizontalDirection::Right && current == kFallToJogLeft)
            _animation->DoStandIdle(HorizontalDirection::Right);
        if (!state.IsMoving()) flags.SetIsStaticJumping(true);
        return;
    }
    if (!state.IsGrounded()) return;
    if (state.HasLanded()) {
        flags.SetHasDashed(false);
        flags.SetHasJumped(false);
        flags.SetIsShortJumping(false);
    }
    if (state.IsMoving()) {
        flags.SetHasDashed(false);
        _combatState->SetIsAttacking(false);
        flags.SetHasAttacked(false);
        flags.SetIsLanding(false);
        flags.SetIsFromIdle(false);
        flags.SetHasDoubleJumped(false);
        if (state.IsCrouched()) {
            _animation->DoMove(dir());
        } else if (flags.IsFallingToJog()) {
            const std::string current = _animation->CurrentName();
            if (dir() == HorizontalDirection::Left && current == kFallToJogRight)
                _animation->DoFallToJog(HorizontalDirection::Left);
            else if (dir() == HorizontalDirection::Right && current == kFallToJogLeft)
                _animation->DoFallToJog(HorizontalDirection::Right);
            flags.SetIsFallingToJog(false);
        } else {
            _animation->DoMove(dir());
            flags.SetIsFromJog(true);
        }
        return;
    }
    flags.SetIsFallingToJog(false);
    flags.SetIsFromJog(false);
    flags.SetHasDoubleJumped(false);
    if (flags.IsLanding()) {
        if (!state.IsDashing() && flags.HasDashed()) {
            flags.SetHasDashed(false);
            _animation->DoStaticLand(dir());
        } else if (_animation->IsCurrentComplete()) {
            flags.SetIsLanding(false);
            flags.SetHasWallSticked(false);
            flags.SetHasDoubleJumped(false);
        }
    } else if (state.IsCrouched()) {
        StandIdle(dir());
    } else if (state.IsNearEdge()) {
        _animation->DoOnEdgeIdle(dir());
    } else {
        StandIdle(dir());
    }
    flags.SetIsFromIdle(true);
}

}  // namespace TorvaneEngine
