// The jumps: the ground jump, its variable height, and the one extra jump in the air.
#pragma once

#include <functional>

#include "engine/player/movement/controllers.h"
#include "platform/async/routine.h"
#include "platform/physics/collider_2d.h"

namespace TorvaneEngine {

class CharacterPhysics2D;

/// The base of every jump: an impulse up after the vertical speed is zeroed. `JumpStart` follows every applied
/// impulse.
class Jump : public yk::Component {
public:
    template <class T>
    static void DescribePower(yk::Type<T>& type) {
        type.Field("m_power", &T::m_power);
    }

    virtual void Initialize(IPlayerModules& player);
    virtual void HandleJump(const ControllerEventArgs& eventArgs);
    void CallJumpStart() { JumpStart.Invoke(this, EventActionArgs::Empty()); }
    void CallJumpEnd() { JumpEnd.Invoke(this, EventActionArgs::Empty()); }
    float Power() const { return m_power; }

    EventAction<EventActionArgs> JumpStart, JumpEnd;

protected:
    float m_power = 1;
    CharacterPhysics2D* _character = nullptr;
    const PlayerModifiers* _modifier = nullptr;
    IFacingConfigurator* _facing = nullptr;
};

/// The jump from the ground. A standing jump (no horizontal speed) also takes the stick's direction at full speed
/// and passes up through one-way platforms for a moment.
class GroundJumpHandler final : public Jump, public IPlayerExternalModule, public IEventModule {
public:
    using AnimationHook = std::function<void(PlayerAnimation*)>;
    static void Describe(yk::Type<GroundJumpHandler>& type) { DescribePower(type); }

    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void HandleJump(const ControllerEventArgs& eventArgs) override;
    void SetJumpHandler(AnimationHook handle);
    void BasicJump(PlayerAnimation* animation);

    void OnDisable() override;

private:
    void OnJumpCall(const void* sender, const ControllerEventArgs& args);
    yk::Routine PassPlatforms();
    void ReapplyDroppables();

    PlayerAnimation* _animation = nullptr;
    IHighJumpState* _highJumpState = nullptr;
    IPlayerAnimationState* _animationState = nullptr;
    CharacterColliders* _colliders = nullptr;
    AnimationHook HandleJumpAnimation;
    std::vector<yk::Ref<yk::Collider2D>> _passed;
    int _passes = 0;
};

/// The height of a ground jump follows the held button: an early release divides the rising speed once.
class HighJump final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<HighJump>& type) {
        type.Field("_velocityReduction", &HighJump::_velocityReduction)
            .Field("_movingAnimationVelocityTreshold", &HighJump::_movingAnimationVelocityTreshold);
    }
    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void HandleHighJump(bool isJumpHeld);

private:
    void OnHighJumpCall(const void* sender, const ControllerEventArgs& args);

    float _velocityReduction = 1;
    float _movingAnimationVelocityTreshold = 2;
    float _jumpVelocityX = 0;
    IHighJumpState* _state = nullptr;
    IPlayerAnimationState* _animationState = nullptr;
    CharacterPhysics2D* _characterPhysics2D = nullptr;
};

/// One extra jump per stay in the air, armed by a landing or a wall jump.
class DoubleJump final : public Jump, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<DoubleJump>& type) { DescribePower(type); }
    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;

private:
    void OnDoubleJumpCall(const void* sender, const EventActionArgs& args);
    void OnDoubleJumpReset(const void* sender, const EventActionArgs& args);
    void OnLandCall(const void* sender, const EventActionArgs& args);

    IHighJumpState* _state = nullptr;
    IDoubleJumpState* _doubleJumpState = nullptr;
};

}  // namespace TorvaneEngine
