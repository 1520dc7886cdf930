// The dashes: a short burst of fixed speed the way the character faces, along the ground or straight through the
// air, one per contact with the ground.
#pragma once

#include <glm/vec2.hpp>

#include "engine/player/movement/controllers.h"
#include "framework/runtime/timers.h"

namespace TorvaneEngine {

class CharacterPhysics2D;
class IIsolatedTime;

/// The dash's length runs on the character's own time; the module works only while a dash or cool-down runs.
class Dash : public yk::Component, public IPlayerExternalModule {
public:
    template <class T>
    static void DescribeDash(yk::Type<T>& type) {
        type.Field("_power", &T::_power).Field("_duration", &T::_durationSeconds);
    }

    void Awake() override;
    void Update() override;
    void Initialize(IPlayerModules& player) override;
    void CallDashStart() { DashStart.Invoke(this, EventActionArgs::Empty()); }
    void CallDashEnd() { DashEnd.Invoke(this, EventActionArgs::Empty()); }

    EventAction<EventActionArgs> DashStart, DashEnd;

protected:
    virtual void OnDashDurationEnd(const void* sender, const EventActionArgs& eventArgs) = 0;
    void AimByFacing();

    float _power = 1;
    float _durationSeconds = 0.2f;
    OrvLib::Modules::CountdownTimer _duration{0.2f};
    CharacterPhysics2D* _physics = nullptr;
    IIsolatedTime* _time = nullptr;
    const IFacingConfigurator* _facing = nullptr;
    glm::vec2 _direction{1, 0};
    IDashState* _state = nullptr;
    const PlayerModifiers* _modifier = nullptr;
};

/// Follows the ground's slope; a cool-down of world time follows it, which a landing ends early.
class GroundDash final : public Dash, public IEventModule {
public:
    static void Describe(yk::Type<GroundDash>& type) {
        DescribeDash(type);
        type.Field("_cooldown", &GroundDash::_cooldown);
    }
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void ConnectEvents() override;
    void HandleDash();
    bool IsOnCooldown() const { return _isOnCooldown; }

protected:
    void OnDashDurationEnd(const void* sender, const EventActionArgs& eventArgs) override;

private:
    void OnDashCall(const void* sender, const EventActionArgs& args);
    void OnLandCall(const void* sender, const EventActionArgs& args);
    void OnCooldownEnd(const void* sender, const EventActionArgs& args);
    void HandleCooldown();
    void AllowDash();

    float _cooldown = 0.35f;
    float _modifiedDashPower = 0;
    OrvLib::Modules::CountdownTimer _cooldownTimer{0.35f};
    bool _isOnCooldown = false;
    bool _started = false;
};

/// Flies straight with gravity off, and leaves the character with `_stopSpeed` the same way.
class AirDash final : public Dash, public IEventModule {
public:
    static void Describe(yk::Type<AirDash>& type) {
        DescribeDash(type);
        type.Field("_stopSpeed", &AirDash::_stopSpeed);
    }
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void ConnectEvents() override;
    void HandleDash();

protected:
    void OnDashDurationEnd(const void* sender, const EventActionArgs& eventArgs) override;

private:
    void OnDashCall(const void* sender, const EventActionArgs& args);

    float _stopSpeed = 14;
    bool _dashing = false;
};

}  // namespace TorvaneEngine
