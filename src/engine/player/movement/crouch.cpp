/*
 * Handles crouching, moving while crouched and dropping through platforms, as modules that meet
 * only through the shared character state. The crouch flag set by the first gates the movement and
 * the platform detection; the detector's result is the flag the ground controller checks before it
 * raises the drop event. A drop switches off collision between the character and one platform for
 * a short time, then restores it. `Initialize` has to run before any event arrives, since the
 * handlers use the state it stores.
 */
#include "engine/player/movement/crouch.h"

#include <cmath>

#include "engine/player/movement/placement.h"
#include "engine/player/player.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/isolated_object.h"
#include "engine/world/physics/ray_sensor.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {

YK_COMPONENT(Crouch)
YK_COMPONENT(CrouchMovement)
YK_COMPONENT(DropPlatformDetector)
YK_COMPONENT(PlatformDrop)

// ---- Crouch

void Crouch::Initialize(IPlayerModules& player) {
    _headSensor = player.Sensors() ? player.Sensors()->HeadSensor() : nullptr;
    _state = &player.CharacterState();
    // Off while standing; `HandleCrouch` turns it on for as long as the crouch lasts.
    if (_headSensor) _headSensor->SetSensorEnabled(false);
}

void Crouch::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<ICrouchController>(true))
        controller->CrouchCall().Add(this, &Crouch::OnCrouchCall);
}

void Crouch::OnCrouchCall(const void*, const ControllerEventArgs& args) {
    HandleCrouch(args.Input->Direction().IsDownHeld());
}

// Called on every crouch event, held or not, because standing up may have to wait. On release the
// head sensor is cast afresh: under a ceiling the crouch stays and the next call tries again,
// otherwise the flag clears. The sensor itself is turned off one call later, by the last branch.
// Without a head sensor the character stands up at once.
bool Crouch::HandleCrouch(bool input) {
    if (input) {
        if (_headSensor) _headSensor->SetSensorEnabled(true);
        _state->SetIsCrouched(true);
    } else if (_state->IsCrouched()) {
        bool ceiling = false;
        if (_headSensor) {
            _headSensor->Cast();
            ceiling = _headSensor->IsDetecting();
        }
        if (!ceiling) _state->SetIsCrouched(false);
    } else if (_headSensor) {
        _headSensor->SetSensorEnabled(false);
    }
    return _state->IsCrouched();
}

// ---- Crouched movement

void CrouchMovement::Initialize(IPlayerModules& player) {
    _characterPhysics2D = player.CharacterPhysics();
    _state = &player.CharacterState();
    _facingConfig = &player.Facing();
    _moveHandler.SetPhysics(_characterPhysics2D);
    _moveHandler.SetStatusEffectState(&player.EffectState());
}

void CrouchMovement::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<ICrouchController>(true))
        controller->CrouchMoveCall().Add(this, &CrouchMovement::OnCrouchMoveCall);
}

void CrouchMovement::OnCrouchMoveCall(const void*, const ControllerEventArgs& args) {
    Move(args.Input->Direction().HorizontalInput());
}

void CrouchMovement::Move(float direction) {
    if (!_state->IsCrouched()) return;
    // Input up to 0.2 either way counts as released. Beyond that only the sign matters: 0.25 and
    // 1.0 both give a direction of 1, and -0.5 gives -1.
    if (direction == 0 || std::abs(direction) <= 0.2f) {
        _moveHandler.Deccelerate();
        _state->SetIsMoving(false);
        return;
    }
    _moveHandler.SetDirection({direction > 0 ? 1.0f : -1.0f, 0.0f});
    _moveHandler.Accelerate();
    _state->SetIsMoving(true);
    _facingConfig->SetFacing(direction > 0 ? HorizontalDirection::Right : HorizontalDirection::Left);
}

// ---- Drop detection

void DropPlatformDetector::Initialize(IPlayerModules& player) {
    _groundSensor = player.Sensors() ? player.Sensors()->GroundSensor() : nullptr;
    _state = &player.CharacterState();
}

void DropPlatformDetector::Update() {
    if (!_state) return;
    // Cleared as soon as the character stands, so a flag from an earlier crouch can't carry over
    // into the next one.
    if (!_state->IsCrouched()) {
        _state->SetCanPlatformDrop(false);
        return;
    }
    if (!_groundSensor) return;
    _groundSensor->Cast();
    if (auto* collider = _groundSensor->GetProminentHitCollider())
        _state->SetCanPlatformDrop(collider->Owner().CompareTag("Droppable"));
}

// ---- Drop

void PlatformDrop::Awake() {
    _ignoreColliderDuration.SetStartTime(_ignoreSeconds);
    _ignoreColliderDuration.CountdownEnd.Add(this, &PlatformDrop::OnIgnoreColliderEnd);
    // Stays disabled until a drop starts, as `Update` has nothing to do but run the countdown.
    SetEnabled(false);
}

void PlatformDrop::Initialize(IPlayerModules& player) {
    _playerColliders = player.Colliders();
    _state = &player.CharacterState();
    _groundSensor = player.Sensors() ? player.Sensors()->GroundSensor() : nullptr;
    _time = player.Time();
}

void PlatformDrop::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IPlatformDropController>(true))
        controller->PlatformDropCall().Add(this, &PlatformDrop::OnPlatformDropCall);
    if (auto* controller = Owner().GetComponentInParent<IDoubleJumpController>(true))
        controller->DoubleJumpCall().Add(this, &PlatformDrop::OnDoubleJumpCall);
}

// The flag can outlive the platform (a sensor that saw nothing keeps it), so a drop without a platform under the
// feet does nothing.
void PlatformDrop::OnPlatformDropCall(const void*, const ControllerEventArgs&) {
    // Only one platform is remembered, so collision with the previous one must come back before
    // the reference is replaced; otherwise a second drop during the countdown would leave the
    // first platform ignored for good.
    if (_platformCollider) ReapplyPlatformCollision(_platformCollider.Get());
    _platformCollider = {};
    yk::Collider2D* platform = _groundSensor ? _groundSensor->GetProminentHitCollider() : nullptr;
    if (!platform) return;
    _platformCollider = yk::Ref<yk::Collider2D>(platform);
    DropFromPlatform();
}

void PlatformDrop::DropFromPlatform() {
    if (!_platformCollider || !_playerColliders) return;
    // The ignore is set pair by pair, so each of the character's colliders needs its own call, and
    // `ReapplyPlatformCollision` has to walk the same list to undo it.
    for (auto& own : _playerColliders->Colliders())
        if (own) yk::Physics2D::IgnoreCollision(*own, *_platformCollider, true);
    _ignoreColliderDuration.SetStartTime(_ignoreSeconds);
    _ignoreColliderDuration.Reset();
    SetEnabled(true);
    _state->SetIsDroppingFromPlatform(true);
}

void PlatformDrop::ReapplyPlatformCollision(yk::Collider2D* platformCollider) {
    if (!platformCollider || !_playerColliders) return;
    for (auto& own : _playerColliders->Colliders())
        if (own) yk::Physics2D::IgnoreCollision(*own, *platformCollider, false);
}

void PlatformDrop::Update() {
    // Without a time source the countdown stands still, and the drop then lasts until a double
    // jump ends it.
    _ignoreColliderDuration.Tick(_time ? _time->DeltaTime() : 0.0f);
}

// Ends a drop on timeout or on a double jump. It may run with no drop under way, as every double
// jump calls it: the platform is then null and the collision step does nothing. The reference is
// cleared only after the collision has been restored from it.
void PlatformDrop::EndDrop() {
    ReapplyPlatformCollision(_platformCollider.Get());
    _state->SetIsDroppingFromPlatform(false);
    _platformCollider = {};
    SetEnabled(false);
}

void PlatformDrop::OnIgnoreColliderEnd(const void*, const EventActionArgs&) {
    EndDrop();
}

void PlatformDrop::OnDoubleJumpCall(const void*, const EventActionArgs&) {
    EndDrop();
}

void PlatformDrop::OnDestroy() {
    // Covers destruction in the middle of a drop, when the countdown can no longer restore the
    // collision.
    ReapplyPlatformCollision(_platformCollider.Get());
}

}  // namespace TorvaneEngine
