// The character's reactions that are not the player's actions: the animation flags of falling and landing, the
// short loss of control after a hit, and breaking out of Frozen and Petrify by pressing left and right.
#pragma once

#include <functional>

#include "engine/player/movement/controllers.h"
#include "engine/world/combat/status_effect.h"
#include "framework/runtime/timers.h"

namespace TorvaneEngine {

/// Sets the landing flags (a gentle moving landing runs on into the jog) and closes the high-jump window on every
/// landing; it subscribes at creation so that it runs before the other landing handlers.
class PlayerLandHandler final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    using LandHook = std::function<void(PlayerAnimation*)>;
    static void Describe(yk::Type<PlayerLandHandler>& type) {
        type.Field("_velocityYLimit", &PlayerLandHandler::_velocityYLimit);
    }

    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void SetLandHandler(LandHook handle);
    float FallVelocityY() const { return _fallVelocityY; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLandCall(const void* sender, const EventActionArgs& args);
    void OnFallUpdate(const void* sender, const EventActionArgs& args);
    void LandCall(PlayerAnimation* animation);

    float _velocityYLimit = -25;
    float _fallVelocityY = 0;
    PlayerAnimation* _animation = nullptr;
    CharacterPhysics2D* _physics = nullptr;
    const IFacing* _facing = nullptr;
    IPlayerAnimationState* _animationState = nullptr;
    IHighJumpState* _highJumpState = nullptr;
    const IPlayerState* _characterState = nullptr;
    LandHook HandleLand;
    yk::Ref<yk::Component> _landController;
};

/// Chooses the fall animation when the character starts to fall.
class PlayerFallHandler final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<PlayerFallHandler>&) {}
    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;

private:
    void OnFallCall(const void* sender, const EventActionArgs& args);

    PlayerAnimation* _animation = nullptr;
    PlayerCharacterState* _characterState = nullptr;
    IPlayerAnimationState* _animationState = nullptr;
    const IFacing* _facing = nullptr;
};

/// The hit reaction: the flinch animation by the side of the hit and no control for `_flinchDuration` of the
/// character's own time; afterwards the character may attack again.
class PlayerFlinch final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<PlayerFlinch>& type) { type.Field("_flinchDuration", &PlayerFlinch::_flinchSeconds); }
    void Initialize(IPlayerModules& player) override;
    void Awake() override;
    void Update() override;

private:
    void OnFlinch(const void* sender, const FlinchEventArgs& args);
    void OnFlinchDurationEnd(const void* sender, const EventActionArgs& args);

    float _flinchSeconds = 1;
    OrvLib::Modules::CountdownTimer _flinchDuration{1};
    PlayerAnimation* _animation = nullptr;
    IBehaviourState* _behaviourState = nullptr;
    PlayerCharacterState* _state = nullptr;
    IIsolatedTime* _time = nullptr;
    const IFacing* _facing = nullptr;
    IPlayerModules* _player = nullptr;
};

class IFrozenController {
public:
    virtual ~IFrozenController() = default;
    virtual InputEvent& CallFrozenHandler() = 0;
};

class IPetrifyController {
public:
    virtual ~IPetrifyController() = default;
    virtual InputEvent& CallPetrifyHandler() = 0;
};

/// While the character is immobilised: a left or right press goes to the Petrify handler, or else to the Frozen one.
class StatusEffectController final : public yk::Component, public IFrozenController, public IPetrifyController {
public:
    static void Describe(yk::Type<StatusEffectController>&) {}
    void CallUpdate(const IStatusEffectState& state, ControllerEventArgs& eventArgs);
    InputEvent& CallFrozenHandler() override { return _callFrozenHandler; }
    InputEvent& CallPetrifyHandler() override { return _callPetrifyHandler; }

private:
    InputEvent _callFrozenHandler, _callPetrifyHandler;
};

/// Breaks Frozen or Petrify after enough presses on one side: the first press of a sequence picks the counting side
/// (the other one) and adds nothing; each counted press must follow the last within the reset time; once the meter
/// reaches the threshold the effect is cured. A pause drains the meter frame by frame.
class ImmobilityBreak final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<ImmobilityBreak>& type);

    void Initialize(IPlayerModules& player) override;
    void HandleBreak(const DirectionalInput& playerInput, StatusEffectType breakFrom);
    int BreakMeter() const { return m_breakMeter; }
    bool IsBreaking() const { return m_isBreaking; }

    void Awake() override;
    void LateUpdate() override;

private:
    void OnPetrifyHandle(const void* sender, const ControllerEventArgs& args);
    void OnFrozenHandle(const void* sender, const ControllerEventArgs& args);
    void OnInputReset(const void* sender, const EventActionArgs& args);

    int m_breakThreshold = 100;
    int m_breakSpeed = 20;
    int m_breakResetSpeed = 2;
    float m_inputResetSeconds = 0.6f;
    OrvLib::Modules::CountdownTimer m_inputResetTimer{0.6f};
    int m_breakMeter = 0;
    bool m_isBreaking = false;
    bool m_requiresRightButton = false;
    IStatusReciever* m_reciever = nullptr;
};

}  // namespace TorvaneEngine
