/*
 * Applies the jump impulses and shapes the rise that follows. A ground jump opens the CanHighJump
 * window in the character state; while it is open, HighJump may cut the rising speed once when the
 * button is let go, and a double jump or a landing closes it. Both impulses come right after
 * Jump::HandleJump has zeroed the vertical speed. The calls come from controllers looked up in
 * ConnectEvents, and Initialize has to run before the first of them because the state pointers are
 * used unchecked.
 */
#include "engine/player/movement/jumps.h"

#include <cmath>

#include "engine/player/player.h"
#include "engine/player/player_animation.h"
#include "engine/world/physics/character_physics.h"
#include "platform/objects/game_object.h"
#include "platform/objects/transform.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {
namespace {

constexpr float kStandingJumpSpeed = 16;
constexpr float kStandingVelocity = 0.001f;
constexpr float kPlatformPassSeconds = 0.1f;
// One-way platforms within this reach of the feet are passed on a standing jump.
constexpr float kPlatformPassReach = 8;

}  // namespace

YK_COMPONENT(GroundJumpHandler)
YK_COMPONENT(HighJump)
YK_COMPONENT(DoubleJump)

void Jump::Initialize(IPlayerModules& player) {
    _facing = &player.Facing();
    _character = player.CharacterPhysics();
    _modifier = &player.Modifiers();
}

void Jump::HandleJump(const ControllerEventArgs&) {
    // Without this the impulse would add to the old speed: falling at 5, a push worth 20 would
    // leave only 15.
    if (_character) _character->SetVelocity(kKeep, 0);
}

// ---- Ground jump

void GroundJumpHandler::Initialize(IPlayerModules& player) {
    Jump::Initialize(player);
    _animation = player.Animation();
    _highJumpState = &player.CharacterState();
    _animationState = &player.AnimationState();
    _colliders = player.Colliders();
}

void GroundJumpHandler::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IJumpController>(true))
        controller->JumpCall().Add(this, &GroundJumpHandler::OnJumpCall);
}

void GroundJumpHandler::OnJumpCall(const void*, const ControllerEventArgs& args) {
    HandleJump(args);
}

void GroundJumpHandler::SetJumpHandler(AnimationHook handle) {
    // The hook replaces BasicJump together with its static-jump flag; an empty function brings
    // BasicJump back.
    HandleJumpAnimation = std::move(handle);
}

void GroundJumpHandler::BasicJump(PlayerAnimation* animation) {
    if (_animationState->HasAttacked() || !animation) return;
    animation->DoStaticJump(_facing->CurrentFacingDirection());
    _animationState->SetIsStaticJumping(true);
}

void GroundJumpHandler::HandleJump(const ControllerEventArgs& eventArgs) {
    if (_animationState->HasAttacked()) return;
    _highJumpState->SetCanHighJump(true);
    // Only the push needs walkable ground; the animation and the flags below follow in either
    // case.
    if (_character && _character->OnWalkableGround()) {
        _character->StopCoyoteTime();
        // Read before the standing branch writes a horizontal speed. An input of 1 then gives 16,
        // and 0 leaves a straight jump.
        const bool standing = std::abs(_character->Velocity().x) < kStandingVelocity;
        Jump::HandleJump(eventArgs);
        _character->AddForce({0, m_power * _modifier->JumpPower}, yk::ForceMode2D::Impulse);
        if (standing) {
            _character->SetVelocity(eventArgs.Input->Direction().HorizontalInput() * kStandingJumpSpeed, kKeep);
            StartRoutine(PassPlatforms());
        }
        CallJumpStart();
    }
    if (HandleJumpAnimation)
        HandleJumpAnimation(_animation);
    else
        BasicJump(_animation);
    // HasJumped lets PlayerLandHandler::LandCall accept the next contact as a landing even if no
    // fall was reported.
    _animationState->SetHasJumped(true);
    _animationState->SetHasDoubleJumped(false);
    _animationState->SetIsFromJog(false);
    _animationState->SetHasAttacked(false);
    _animationState->SetIsFromIdle(false);
}

// Only one-way platforms are passed, so that a jump facing a wall never enters it; the pass ends with the routine
// or with the player's switching off.
yk::Routine GroundJumpHandler::PassPlatforms() {
    const glm::vec2 feet = glm::vec2(Owner().GetTransform().Position());
    const int layer = yk::Layers::NameToLayer("Platforms");
    // A layer index of 8 gives mask 256; a negative index gives an empty mask instead of an
    // invalid shift.
    const std::uint32_t mask = layer >= 0 ? 1u << static_cast<unsigned>(layer) : 0u;
    std::vector<yk::Ref<yk::Collider2D>> passed;
    for (auto* platform : yk::Physics2D::OverlapCircleAll(feet, kPlatformPassReach, mask))
        if (platform->Owner().CompareTag("Droppable")) passed.emplace_back(platform);
    if (_colliders)
        for (auto& platform : passed)
            for (auto& own : _colliders->Colliders())
                if (own) yk::Physics2D::IgnoreCollision(*own, *platform, true);
    for (auto& platform : passed) _passed.push_back(platform);
    // Passes can overlap: if a second standing jump starts within the 0.1 seconds, the first
    // routine counts 2 down to 1 and restores nothing, and the second restores the platforms of
    // both.
    ++_passes;
    co_await yk::WaitForSeconds{kPlatformPassSeconds};
    if (--_passes == 0) ReapplyDroppables();
}

void GroundJumpHandler::ReapplyDroppables() {
    // A platform may be gone after the wait, so each reference is tested. One listed twice does no
    // harm, as the same switch is only set again.
    if (_colliders)
        for (auto& platform : _passed)
            if (platform)
                for (auto& own : _colliders->Colliders())
                    if (own) yk::Physics2D::IgnoreCollision(*own, *platform, false);
    _passed.clear();
}

void GroundJumpHandler::OnDisable() {
    _passes = 0;
    ReapplyDroppables();
}

// ---- High jump

void HighJump::Initialize(IPlayerModules& player) {
    _state = &player.CharacterState();
    _animationState = &player.AnimationState();
    _characterPhysics2D = player.CharacterPhysics();
}

void HighJump::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IHighJumpController>(true))
        controller->HighJumpCall().Add(this, &HighJump::OnHighJumpCall);
}

void HighJump::OnHighJumpCall(const void*, const ControllerEventArgs& args) {
    HandleHighJump(args.Input->IsJumpHeld());
    if (!_characterPhysics2D) return;
    _jumpVelocityX = std::abs(_characterPhysics2D->Velocity().x);
    // With the default threshold of 2, a sideways speed of 1.5 marks a short jump and 2 does not.
    _animationState->SetIsShortJumping(_jumpVelocityX < _movingAnimationVelocityTreshold);
}

void HighJump::HandleHighJump(bool isJumpHeld) {
    if (!_state->CanHighJump() || !_characterPhysics2D) return;
    const float vy = _characterPhysics2D->Velocity().y;
    if (isJumpHeld) {
        // Still held at the top or on the way down: the window closes, so a later release changes
        // nothing.
        if (vy <= 0) _state->SetCanHighJump(false);
        return;
    }
    if (vy <= 0) return;
    // A rise of 12 with a reduction of 3 drops to 4, and clearing the flag below keeps the next
    // call from dividing again. A reduction of 0 gives infinity, which is not applied.
    const float reduced = vy / _velocityReduction;
    if (!std::isinf(reduced)) _characterPhysics2D->SetVelocity(kKeep, reduced);
    _state->SetCanHighJump(false);
}

// ---- Double jump

void DoubleJump::Initialize(IPlayerModules& player) {
    Jump::Initialize(player);
    _state = &player.CharacterState();
    _doubleJumpState = &player.CharacterState();
}

void DoubleJump::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IDoubleJumpController>(true)) {
        controller->DoubleJumpCall().Add(this, &DoubleJump::OnDoubleJumpCall);
        controller->DoubleJumpReset().Add(this, &DoubleJump::OnDoubleJumpReset);
    }
    if (auto* land = Owner().GetComponentInParent<ILandController>(true))
        land->LandCall().Add(this, &DoubleJump::OnLandCall);
}

void DoubleJump::OnDoubleJumpCall(const void*, const EventActionArgs&) {
    if (!_character) return;
    _character->StopCoyoteTime();
    // The base ignores its argument, so empty args without an Input are enough here.
    Jump::HandleJump(ControllerEventArgs{});
    _character->AddForce({0, m_power}, yk::ForceMode2D::Impulse);
    // Letting the button go after a double jump must not cut its speed.
    _state->SetCanHighJump(false);
    _doubleJumpState->SetCanDoubleJump(false);
    _doubleJumpState->SetHasDoubleJumped(true);
    CallJumpStart();
}

void DoubleJump::OnDoubleJumpReset(const void*, const EventActionArgs&) {
    _doubleJumpState->SetCanDoubleJump(true);
}

void DoubleJump::OnLandCall(const void*, const EventActionArgs&) {
    _doubleJumpState->SetCanDoubleJump(true);
    _doubleJumpState->SetHasDoubleJumped(false);
}

}  // namespace TorvaneEngine
