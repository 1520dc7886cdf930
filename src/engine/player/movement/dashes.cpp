/*
 * Runs the timed ground and air dashes: a dash call takes its direction from the facing, enables
 * the component and starts the duration timer, whose end stops the dash. Both kinds share the
 * CanDash and IsDashing flags of the character state, so a spent dash on the ground also holds
 * back the one in the air until AllowDash arms it again. GroundDash sets its velocity at each
 * physics step and then cools down; AirDash sets it once and coasts with gravity off. Initialize
 * must run before Start and before a dash call, since both use its pointers unchecked.
 */
#include "engine/player/movement/dashes.h"

#include "engine/player/player.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/isolated_object.h"
#include "engine/world/world.h"

namespace TorvaneEngine {

YK_COMPONENT(GroundDash)
YK_COMPONENT(AirDash)

void Dash::Awake() {
    _duration.SetStartTime(_durationSeconds);
    // The member pointer names a virtual function, so the timer's end reaches the override in
    // GroundDash or AirDash.
    _duration.CountdownEnd.Add(this, &Dash::OnDashDurationEnd);
}

void Dash::Update() {
    _duration.Tick(_time ? _time->DeltaTime() : 0.0f);
}

void Dash::Initialize(IPlayerModules& player) {
    _physics = player.CharacterPhysics();
    _time = player.Time();
    _facing = &player.Facing();
    _state = &player.CharacterState();
    _modifier = &player.Modifiers();
}

void Dash::AimByFacing() {
    _direction = _facing->CurrentFacingDirection() == HorizontalDirection::Left ? glm::vec2(-1, 0) : glm::vec2(1, 0);
}

// ---- Ground dash

void GroundDash::Start() {
    if (_started) return;
    _started = true;
    _cooldownTimer.SetStartTime(_cooldown * _modifier->DashCooldown);
    _cooldownTimer.CountdownEnd.Add(this, &GroundDash::OnCooldownEnd);
    // A dash may already be running when Start comes; switching off then would freeze its timer.
    if (!_state->IsDashing()) SetEnabled(false);
}

void GroundDash::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IGroundDashController>(true))
        controller->DashCall().Add(this, &GroundDash::OnDashCall);
    if (auto* land = Owner().GetComponentInParent<ILandController>(true))
        land->LandCall().Add(this, &GroundDash::OnLandCall);
}

void GroundDash::OnDashCall(const void*, const EventActionArgs&) {
    if (!_state->CanDash() || _state->IsDashing()) return;
    HandleDash();
    _state->SetCanDash(false);
}

void GroundDash::HandleDash() {
    CallDashStart();
    AimByFacing();
    // Fixed for the whole dash: a power of 20 with a DashDistance of 1.5 gives 30, even if the
    // modifier changes midway.
    _modifiedDashPower = _power * _modifier->DashDistance;
    _duration.SetStartTime(_durationSeconds);
    _duration.Reset();
    // Update ticks either the cool-down or the dash, so a leftover flag would hold the dash timer
    // still.
    _isOnCooldown = false;
    SetEnabled(true);
    _state->SetIsDashing(true);
}

void GroundDash::FixedUpdate() {
    if (!_state->IsDashing() || !_physics) return;
    const glm::vec2 m = _physics->MoveAlongGround();
    _physics->SetVelocity({_modifiedDashPower * _direction.x * m.x, _modifiedDashPower * m.y});
}

void GroundDash::Update() {
    if (_isOnCooldown) {
        if (auto* time = GameplaySystem::Time()) _cooldownTimer.Tick(time->DeltaTime());
        return;
    }
    Dash::Update();
}

void GroundDash::OnDashDurationEnd(const void*, const EventActionArgs&) {
    CallDashEnd();
    if (_physics) _physics->SetVelocity({0, 0});
    _state->SetIsDashing(false);
    HandleCooldown();
}

void GroundDash::HandleCooldown() {
    // With the default 0.35 and a DashCooldown of 0.5 the wait is 0.175 seconds; a product of 0 or
    // less arms the dash at once.
    const float c = _cooldown * _modifier->DashCooldown;
    if (c > 0) {
        _cooldownTimer.SetStartTime(c);
        _cooldownTimer.Reset();
        _isOnCooldown = true;
        return;
    }
    AllowDash();
}

void GroundDash::OnCooldownEnd(const void*, const EventActionArgs&) {
    AllowDash();
}

// A dash that runs across a gap and lands goes on to its end; only an idle or cooling module is re-armed.
void GroundDash::OnLandCall(const void*, const EventActionArgs&) {
    if (_state->IsDashing()) return;
    AllowDash();
}

void GroundDash::AllowDash() {
    _state->SetCanDash(true);
    _isOnCooldown = false;
    SetEnabled(false);
}

// ---- Air dash

void AirDash::Start() {
    if (!_state->IsDashing()) SetEnabled(false);
}

void AirDash::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IAirDashController>(true))
        controller->DashCall().Add(this, &AirDash::OnDashCall);
}

void AirDash::OnDashCall(const void*, const EventActionArgs&) {
    if (_state->CanDash()) HandleDash();
}

void AirDash::HandleDash() {
    CallDashStart();
    AimByFacing();
    _duration.SetStartTime(_durationSeconds);
    _duration.Reset();
    SetEnabled(true);
    _dashing = true;
    _state->SetIsDashing(true);
    if (_physics) _physics->SetSimulateGravity(false);
}

// A member switched off mid-dash (swapped out) must not come back without gravity.
void AirDash::OnDisable() {
    if (!_dashing) return;
    _dashing = false;
    _duration.EndTime(false);
    if (_physics) _physics->SetSimulateGravity(true);
}

void AirDash::FixedUpdate() {
    // CanDash doubles as the mark that the speed is still to be given: the first physics step sets
    // the velocity and clears the flag, and later steps leave it alone.
    if (!_state->CanDash() || !_physics) return;
    _physics->SetVelocity({_power * _direction.x, 0});
    _state->SetCanDash(false);
}

void AirDash::OnDashDurationEnd(const void*, const EventActionArgs&) {
    // Cleared before SetEnabled(false), so that OnDisable sees a finished dash and returns.
    _dashing = false;
    CallDashEnd();
    SetEnabled(false);
    if (_physics) {
        _physics->SetVelocity({_stopSpeed * _direction.x, 0});
        _physics->SetSimulateGravity(true);
    }
    _state->SetIsDashing(false);
    _state->SetCanDash(false);
}

}  // namespace TorvaneEngine
