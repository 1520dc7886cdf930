// Clinging to a wall and jumping off it.
#pragma once

#include "engine/player/movement/jumps.h"
#include "framework/runtime/timers.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {

class RaySensor;
class IIsolatedTime;

/// A falling character that pushes against a wall clings to it at a fixed distance, held still without gravity for
/// a while, then slides down at a fixed speed. Losing the wall, rising, a landing or a hit ends the cling with
/// gravity back on.
class WallStick final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<WallStick>& type) {
        type.Field("_stickPositionOffset", &WallStick::_stickPositionOffset)
            .Field("_stickDuration", &WallStick::_stickDuration)
            .Field("_slideSpeed", &WallStick::_slideSpeed);
    }

    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void HandleWallStick();
    void StickToWall();
    void AttachToWall(const yk::RaycastHit2D& hit);
    bool IsSliding() const { return m_isSliding; }

    void Awake() override;
    void OnDisable() override;

private:
    void OnWallStickCall(const void* sender, const EventActionArgs& args);
    void OnUpdateCall(const void* sender, const EventActionArgs& args);
    void OnLandCall(const void* sender, const EventActionArgs& args);
    void OnCountdownEnd(const void* sender, const EventActionArgs& args);
    void Release();

    float _stickPositionOffset = 0.85f;
    float _stickDuration = 0.25f;
    OrvLib::Modules::CountdownTimer _stickTimer{0.25f};
    float _slideSpeed = 6;
    bool m_isSliding = false;
    CharacterPhysics2D* _physics = nullptr;
    CharacterColliders* _colliders = nullptr;
    RaySensor* _sensor = nullptr;
    IIsolatedTime* _time = nullptr;
    PlayerCharacterState* _wallStickState = nullptr;
    IWallJumpState* _wallJumpState = nullptr;
    const PlayerModifiers* _modifier = nullptr;
};

/// Jumps away from the wall the character faces, turns it round and takes control away for a moment.
class WallJump final : public Jump, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<WallJump>& type) {
        DescribePower(type);
        type.Field("_forwardPower", &WallJump::_forwardPower).Field("_waitBehaviourDuration", &WallJump::_waitSeconds);
    }

    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void HandleJump(const ControllerEventArgs& eventArgs) override;

    void Awake() override;
    void Update() override;

private:
    void OnUpdateCall(const void* sender, const EventActionArgs& args);
    void OnWallJumpCall(const void* sender, const EventActionArgs& args);
    void OnCountdownEnd(const void* sender, const EventActionArgs& args);

    float _forwardPower = 16;
    float _waitSeconds = 0.15f;
    OrvLib::Modules::CountdownTimer _waitBehaviourDuration{0.15f};
    IWallJumpState* _state = nullptr;
    IIsolatedTime* _time = nullptr;
};

}  // namespace TorvaneEngine
