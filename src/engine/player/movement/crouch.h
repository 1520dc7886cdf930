// Crouching, and dropping through a one-way platform from a crouch.
#pragma once

#include "engine/player/movement/movement.h"
#include "framework/runtime/timers.h"

namespace yk {
class Collider2D;
}

namespace TorvaneEngine {

class RaySensor;
class IIsolatedTime;

/// Down held crouches; under a low ceiling the crouch stays after down is released.
class Crouch final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<Crouch>&) {}
    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    bool HandleCrouch(bool input);
    void StopCrouch() { _state->SetIsCrouched(false); }

private:
    void OnCrouchCall(const void* sender, const ControllerEventArgs& args);

    RaySensor* _headSensor = nullptr;
    ICrouchState* _state = nullptr;
};

/// Crouched movement with its own handler; it answers a crouched move call, which the ground controller does not
/// raise (the jog runs instead).
class CrouchMovement final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<CrouchMovement>& type) { type.Field("_moveHandler", &CrouchMovement::_moveHandler); }
    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void Move(float direction);

private:
    void OnCrouchMoveCall(const void* sender, const ControllerEventArgs& args);

    GroundMoveHandler _moveHandler;
    CharacterPhysics2D* _characterPhysics2D = nullptr;
    ICrouchState* _state = nullptr;
    IFacingConfigurator* _facingConfig = nullptr;
};

/// Keeps `CanPlatformDrop` current while crouched: whether most ground rays hit a "Droppable" platform.
class DropPlatformDetector final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<DropPlatformDetector>&) {}
    void Initialize(IPlayerModules& player) override;
    void Update() override;

private:
    RaySensor* _groundSensor = nullptr;
    IPlatformDropState* _state = nullptr;
};

/// Passes through the one platform under the feet for `_ignoreColliderDuration` of the character's own time; a
/// double jump ends the pass at once.
class PlatformDrop final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<PlatformDrop>& type) {
        type.Field("_ignoreColliderDuration", &PlatformDrop::_ignoreSeconds);
    }
    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void DropFromPlatform();
    void ReapplyPlatformCollision(yk::Collider2D* platformCollider);
    yk::Collider2D* PlatformCollider() const { return _platformCollider.Get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPlatformDropCall(const void* sender, const ControllerEventArgs& args);
    void OnDoubleJumpCall(const void* sender, const EventActionArgs& args);
    void OnIgnoreColliderEnd(const void* sender, const EventActionArgs& args);
    void EndDrop();

    float _ignoreSeconds = 0.3f;
    OrvLib::Modules::CountdownTimer _ignoreColliderDuration{0.3f};
    CharacterColliders* _playerColliders = nullptr;
    IPlatformDropState* _state = nullptr;
    yk::Ref<yk::Collider2D> _platformCollider;
    RaySensor* _groundSensor = nullptr;
    IIsolatedTime* _time = nullptr;
};

}  // namespace TorvaneEngine
