// Where the engine's frame, physics-step and late-update callbacks enter the player: the controller loop that picks
// the status, combat, ground or air controller, the connector that wires the event modules once, and the tracker
// of the character's combat mode.
#pragma once

#include <array>

#include "engine/player/movement/player_input.h"
#include "engine/player/player_modules.h"
#include "framework/runtime/timers.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {

class GroundController;
class AirController;
class AnimationController;
class StatusEffectController;

/// The combat side of the loop: it runs first in every controllable frame, also while a behaviour holds the
/// character, and decides attacks and skills.
class ICombatController {
public:
    virtual ~ICombatController() = default;
    virtual void Initialize(IPlayerModules& player) = 0;
    virtual void CallUpdate(IPlayerState& state, ControllerEventArgs& callArgs) = 0;
};

/// Runs, each frame, the status-effect controller alone while the character is frozen or petrified; otherwise the
/// combat controller and then the ground or air controller (the latter only while nothing holds the character and
/// input is on, or on the frame of a landing). Each physics step it runs the ground or air movement step under the
/// same conditions, and after the frame's updates the animation controller unless a behaviour holds the character.
class PlayerController final : public yk::Component, public IController, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<PlayerController>&) {}

    void Initialize(IPlayerModules& player) override;
    void Enable() override;
    void Disable() override;
    bool InputEnabled() const { return _inputEnabled; }
    bool UsesStatusEffectController() const { return _useStatusEffectController; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool _inputEnabled = true;
    bool _useStatusEffectController = false;
    PlayerCharacterState* _characterState = nullptr;
    IStatusEffectState* _statusState = nullptr;
    const IMovementSkills* _skills = nullptr;
    ControllerEventArgs _callArgs;
    yk::Ref<StatusEffectController> _statusController;
    yk::Ref<yk::Component> _combatControllerComponent;
    ICombatController* _combatController = nullptr;
    yk::Ref<GroundController> _ground;
    yk::Ref<AirController> _air;
    yk::Ref<AnimationController> _animation;
    yk::Ref<PlayerInput> _input;
    int _statusListener = 0;
};

/// Connects every event module among its children (active ones), once, before the first frame.
class EventModuleConnector final : public yk::Component {
public:
    static void Describe(yk::Type<EventModuleConnector>&) {}
    void Start() override;
};

/// Puts the character in combat at its first attack or hit; while in combat a check after `_checkInterval` looks
/// for enemies within `_combatRadius` and ends the combat mode when there are none.
class PlayerCombatTracker final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<PlayerCombatTracker>& type);

    void Initialize(IPlayerModules& player) override;
    void Awake() override;
    void LateUpdate() override;

private:
    void OnEngaged(const void* sender, const EventActionArgs& args);
    void OnCheck(const void* sender, const EventActionArgs& args);

    float _combatRadius = 10;
    float _checkIntervalSeconds = 3;
    OrvLib::Modules::CountdownTimer _checkInterval{3};
    ICombatState* _state = nullptr;
    yk::Ref<yk::Component> _playerComponent;
    std::uint32_t _filter = 0;
};

}  // namespace TorvaneEngine
