/*
 * Reads the player's combat input and decides which attack request to raise, then holds the
 * character until the animation is over. CallUpdate does the deciding; the handlers of the raised
 * event start the animation. The skeleton's start and complete events come back to OnStart and
 * OnComplete, which close and reopen the CanAttack gate that CallUpdate tests. A separate
 * countdown clears the attacked flag some time after the last request.
 */
#include "engine/player/combat/combat_controller.h"

#include "engine/player/player.h"
#include "engine/player/player_animation.h"
#include "engine/world/physics/character_physics.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/game_object.h"

namespace TorvaneEngine {

YK_COMPONENT(CombatController)

void CombatController::Describe(yk::Type<CombatController>& type) {
    // Fills the float, which Start then passes to the timer that the key is named after.
    type.Field("_attackIdleDuration", &CombatController::_attackIdleSeconds);
}

void CombatController::Initialize(IPlayerModules& player) {
    _physics = yk::Ref<CharacterPhysics2D>(player.CharacterPhysics());
    _combatEventArgs = CombatEventArgs(&player.Facing());
    _animationState = &player.AnimationState();
    _state = &player.CharacterState();
    _animation = yk::Ref<PlayerAnimation>(player.Animation());
    _time = player.Time();
    _timeOwner = yk::Ref<yk::Component>(player.ObjectTime());
}

void CombatController::Start() {
    _attackIdleDuration.SetStartTime(_attackIdleSeconds);
    ListenToSkeleton();
    // A plain `this` is enough here, as the timer is a member and ends with the component.
    _attackIdleDuration.CountdownEnd.Add([this](const void*, const EventActionArgs&) {
        _hasAttacked = false;
        if (_animationState) _animationState->SetHasAttacked(false);
    });
    _attackIdleDuration.Reset();
}

void CombatController::OnDestroy() {
    if (auto* skeleton = _skeleton.Get()) {
        skeleton->State().start.RemoveListener(_startListener);
        skeleton->State().complete.RemoveListener(_completeListener);
    }
}

void CombatController::ListenToSkeleton() {
    // CallUpdate comes through here on each call, so the stored skeleton is what keeps the
    // listeners from being added twice.
    if (_skeleton || !_animation) return;
    auto* skeleton = _animation->SkeletonAnimation();
    if (!skeleton || !skeleton->Valid()) return;
    _skeleton = yk::Ref<yk::anim::SkeletonAnimation>(skeleton);
    _startListener = skeleton->State().start.AddListener([this](const yk::anim::TrackEntry::Handle& e) { OnStart(e); });
    _completeListener =
        skeleton->State().complete.AddListener([this](const yk::anim::TrackEntry::Handle& e) { OnComplete(e); });
}

void CombatController::StartIdleCountdown() {
    _hasAttacked = true;
    _attackIdleDuration.Reset();
    // For a jump attack this is the only hold, since BasicAttack sets its own just for ground
    // attacks.
    _state->SetWaitForBehaviour(true);
}

void CombatController::CallUpdate(IPlayerState& state, ControllerEventArgs& callArgs) {
    if (!_state || !callArgs.Input) return;
    ListenToSkeleton();  // a rig set after the start is listened to from its first attack
    // Ticks ahead of the CanAttack test, so the countdown also runs while an attack animation has
    // the gate closed. At 1 second, a second attack 0.6 seconds after the first starts the full
    // second again.
    if (_hasAttacked && _timeOwner) _attackIdleDuration.Tick(_time->DeltaTime());
    const CombatInput& input = callArgs.Input->Combat();
    if (!state.CanAttack()) {
        if (state.IsAimingProjectile() && _projectileAimUpdate.HasHandlers())
            _projectileAimUpdate.Invoke(this, callArgs);
        return;
    }
    if (state.IsDashing() || state.IsStickingToWall()) return;
    // In the air only the main hand counts, and the return skips the velocity reset at the end.
    if (!state.IsGrounded()) {
        if (!input.IsMainHandPressed()) return;
        _jumpAttackCall.Invoke(this, _combatEventArgs);
        _state->SetCanHighJump(false);
        _isMainHandPressed = true;
        StartIdleCountdown();
        return;
    }
    // A throw press wins over both hands and uses up the call even when nobody handles it.
    if (input.IsThrowProjectilePressed()) {
        if (_projectileAimCall.HasHandlers()) _projectileAimCall.Invoke(this, EventActionArgs::Empty());
        return;
    }
    if (input.IsMainHandPressed()) {
        _basicAttackCall.Invoke(this, _combatEventArgs);
        _isMainHandPressed = true;
    } else if (input.IsOffHandPressed()) {
        _basicAttackCall.Invoke(this, _combatEventArgs);
        _isOffHandPressed = true;
    } else {
        return;
    }
    StartIdleCountdown();
    if (_physics) _physics->SetVelocity(0, 0);
}

void CombatController::OnStart(const yk::anim::TrackEntry::Handle& entry) {
    // The skeleton reports other animations too, so the name decides. If a next step has already
    // begun under another name, the completion of the earlier one is ignored in OnComplete by the
    // same test.
    if (!_animation || !_state || entry->Name() != _animation->CurrentAttackAnimation()) return;
    _state->SetCanAttack(false);
    _state->SetIsAttacking(true);
}

void CombatController::OnComplete(const yk::anim::TrackEntry::Handle& entry) {
    if (!_animation || !_state || entry->Name() != _animation->CurrentAttackAnimation()) return;
    _state->SetWaitForBehaviour(false);
    if (_physics) _physics->SetSimulateGravity(true);
    _state->SetCanAttack(true);
    _state->SetIsAttacking(false);
    _isMainHandPressed = _isOffHandPressed = false;
    _animation->SetCurrentAttackAnimation("");
}

}  // namespace TorvaneEngine
