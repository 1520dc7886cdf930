/*
 * Moves a character onto a wall, down it and off it, driven by controller events and two countdown
 * timers. WallStick's update handler decides whether the character clings, its stick handler runs
 * the hold and then the slide, and the timer's end switches from one to the other. WallJump reads
 * the cling flag from the shared character state, launches the body away and keeps a wait flag up
 * until its own timer ends. Initialize must run before events arrive, since the handlers use the
 * state pointers unchecked.
 */
#include "engine/player/movement/wall.h"

#include "engine/player/movement/placement.h"
#include "engine/player/player.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/isolated_object.h"
#include "engine/world/physics/ray_sensor.h"
#include "platform/objects/game_object.h"
#include "platform/objects/transform.h"
#include "platform/physics/collider_2d.h"

namespace TorvaneEngine {

YK_COMPONENT(WallStick)
YK_COMPONENT(WallJump)

// ---- Clinging

void WallStick::Awake() {
    _stickTimer.CountdownEnd.Add(this, &WallStick::OnCountdownEnd);
}

void WallStick::Initialize(IPlayerModules& player) {
    _physics = player.CharacterPhysics();
    _colliders = player.Colliders();
    _sensor = player.Sensors() ? player.Sensors()->WallStickSensor() : nullptr;
    _time = player.Time();
    // Both pointers refer to the one character state, seen through different types, which is how a
    // new cling can end a wall jump.
    _wallStickState = &player.CharacterState();
    _wallJumpState = &player.CharacterState();
    _modifier = &player.Modifiers();
}

void WallStick::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IWallStickController>(true)) {
        controller->WallStickCall().Add(this, &WallStick::OnWallStickCall);
        controller->UpdateCall().Add(this, &WallStick::OnUpdateCall);
    }
    if (auto* land = Owner().GetComponentInParent<ILandController>(true))
        land->LandCall().Add(this, &WallStick::OnLandCall);
}

void WallStick::Release() {
    m_isSliding = false;
    _wallStickState->SetIsSlidingToWall(false);
    _wallStickState->SetIsStickingToWall(false);
    if (_physics) _physics->SetSimulateGravity(true);
}

void WallStick::OnUpdateCall(const void*, const EventActionArgs&) {
    if (!_physics || !_sensor) return;
    if (!_wallStickState->IsMoving() || _wallStickState->IsDroppingFromPlatform()) return;
    if (_colliders && _colliders->AreCollidersIntersecting()) return;
    // A rising character never clings, and one that was clinging lets go whole.
    if (_physics->Velocity().y > 0) {
        if (_wallStickState->IsStickingToWall() || m_isSliding) Release();
        _wallStickState->SetIsStickingToWall(false);
        return;
    }
    _sensor->Cast();
    // One ray passing over the edge of the wall is enough to end the cling.
    const bool all = _sensor->AllRaysDetecting();
    const bool wasClinging = _wallStickState->IsStickingToWall();
    if (all) {
        const auto hits = _sensor->GetValidHits();
        if (!hits.empty() && hits.front().collider && !hits.front().collider->Owner().CompareTag("Droppable")) {
            // The position is corrected on each update against the wall, but StickToWall runs only
            // when the cling begins. Repeating it would restart the timer every time, and the
            // slide would never start.
            AttachToWall(hits.front());
            if (!wasClinging) StickToWall();
        }
    } else if (wasClinging) {
        m_isSliding = false;
        _wallStickState->SetIsSlidingToWall(false);
        _physics->SetSimulateGravity(true);
    }
    _wallStickState->SetIsStickingToWall(all);
}

// Places the character on the side it came from. At x = 3 a hit at 4 gives 4 - 0.85 = 3.15, and a
// hit at 2 gives 2.85. Height is left alone, so a slide continues.
void WallStick::AttachToWall(const yk::RaycastHit2D& hit) {
    yk::Transform& transform = _physics->GetTransform();
    glm::vec3 p = transform.Position();
    const float x = hit.point.x;
    p.x = x < p.x ? x + _stickPositionOffset : x - _stickPositionOffset;
    transform.SetPosition(p);
}

void WallStick::StickToWall() {
    _wallJumpState->SetIsWallJumping(false);
    // The modifier is read at each new cling: 0.25 seconds with a factor of 2 holds for 0.5. A
    // change during a hold counts from the next one.
    _stickTimer.SetStartTime(_stickDuration * _modifier->StickDuration);
    _stickTimer.Reset();
    _physics->SetVelocity({0, 0});
    _physics->SetSimulateGravity(false);
    m_isSliding = false;
    _wallStickState->SetIsSlidingToWall(false);
}

void WallStick::OnWallStickCall(const void*, const EventActionArgs&) {
    HandleWallStick();
}

void WallStick::HandleWallStick() {
    if (!_physics) return;
    // The slide velocity is set again on each call, which keeps the descent at _slideSpeed
    // although gravity is back on. With no time source the timer ticks by 0, so the hold does not
    // run out.
    if (m_isSliding)
        _physics->SetVelocity({0, -_slideSpeed});
    else
        _stickTimer.Tick(_time ? _time->DeltaTime() : 0.0f);
}

void WallStick::OnCountdownEnd(const void*, const EventActionArgs&) {
    m_isSliding = true;
    _wallStickState->SetIsSlidingToWall(true);
    if (_physics) _physics->SetSimulateGravity(true);
}

void WallStick::OnLandCall(const void*, const EventActionArgs&) {
    m_isSliding = false;
    _wallStickState->SetIsSlidingToWall(false);
    _wallJumpState->SetIsWallJumping(false);
    _wallStickState->SetIsStickingToWall(false);
    if (_physics) {
        _physics->SetVelocity({0, 0});
        _physics->SetSimulateGravity(true);
    }
}

// A member swapped out while clinging comes back with gravity.
void WallStick::OnDisable() {
    _stickTimer.EndTime(false);
    m_isSliding = false;
    if (_physics) _physics->SetSimulateGravity(true);
}

// ---- Wall jump

void WallJump::Awake() {
    _waitBehaviourDuration.SetStartTime(_waitSeconds);
    _waitBehaviourDuration.CountdownEnd.Add(this, &WallJump::OnCountdownEnd);
    // Update does nothing but tick the wait timer, so the component stays off until a jump arms
    // it.
    SetEnabled(false);
}

void WallJump::Initialize(IPlayerModules& player) {
    Jump::Initialize(player);
    _state = &player.CharacterState();
    _time = player.Time();
}

void WallJump::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IWallJumpController>(true)) {
        controller->UpdateCall().Add(this, &WallJump::OnUpdateCall);
        controller->WallJumpCall().Add(this, &WallJump::OnWallJumpCall);
    }
}

void WallJump::OnUpdateCall(const void*, const EventActionArgs&) {
    // Refreshed on every controller update, so the permission to jump lasts as long as the cling
    // flag does.
    _state->SetCanWallJump(_state->IsStickingToWall());
}

void WallJump::OnWallJumpCall(const void*, const EventActionArgs&) {
    if (_state->CanWallJump()) HandleJump(ControllerEventArgs{});
}

void WallJump::HandleJump(const ControllerEventArgs& eventArgs) {
    if (!_character) return;
    Jump::HandleJump(eventArgs);
    _character->AddForce({0, m_power}, yk::ForceMode2D::Impulse);
    // Facing left means the wall is on the left, so the push is 16 * 1 to the right; facing right
    // gives -16. This has to be read before TurnCharacter at the end of the method.
    const float away = _facing->CurrentFacingDirection() == HorizontalDirection::Left ? 1.0f : -1.0f;
    _character->SetVelocity(_forwardPower * away, kKeep);
    _character->SetSimulateGravity(true);
    CallJumpStart();
    // Player::Flinch returns early while this flag is up, so a hit in this short window does not
    // interrupt the jump.
    _state->SetWaitForBehaviour(true);
    _state->SetIsWallJumping(true);
    _waitBehaviourDuration.SetStartTime(_waitSeconds);
    _waitBehaviourDuration.Reset();
    SetEnabled(true);
    _facing->TurnCharacter();
}

void WallJump::Update() {
    _waitBehaviourDuration.Tick(_time ? _time->DeltaTime() : 0.0f);
}

void WallJump::OnCountdownEnd(const void*, const EventActionArgs&) {
    // Only the wait ends here. The wall jumping flag stays up until WallStick clears it at the
    // next cling or landing.
    _state->SetWaitForBehaviour(false);
    SetEnabled(false);
}

}  // namespace TorvaneEngine
