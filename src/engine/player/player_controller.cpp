/*
 * Turns the engine's callbacks into calls on the player's controllers, connects the event modules
 * and keeps the combat mode up to date. PlayerController's Initialize finds the components and
 * stores pointers to the player's state; until then its update callbacks return at once, and
 * Update and FixedUpdate also wait for the input that Start stores. From there the shared
 * character flags choose which controller runs. The combat tracker writes InCombat into that same
 * state and is enabled only while a fight is being timed.
 */
#include "engine/player/player_controller.h"

#include "engine/player/animation_controller.h"
#include "engine/player/movement/controllers.h"
#include "engine/player/movement/landing.h"
#include "engine/player/player.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/world.h"
#include "platform/objects/game_object.h"
#include "platform/physics/layers.h"

namespace TorvaneEngine {

YK_COMPONENT(PlayerController)
YK_COMPONENT(EventModuleConnector)
YK_COMPONENT(PlayerCombatTracker)

// ---- Controller loop

void PlayerController::Initialize(IPlayerModules& player) {
    _statusController = yk::Ref<StatusEffectController>(Owner().GetComponent<StatusEffectController>());
    _animation = yk::Ref<AnimationController>(Owner().GetComponent<AnimationController>());
    _ground = yk::Ref<GroundController>(Owner().GetComponent<GroundController>());
    _air = yk::Ref<AirController>(Owner().GetComponent<AirController>());
    _combatController = Owner().GetComponent<ICombatController>();
    _combatControllerComponent = yk::Ref<yk::Component>(dynamic_cast<yk::Component*>(_combatController));
    _input = yk::Ref<PlayerInput>(Owner().GetComponentInParent<PlayerInput>(true));
    if (_combatController) _combatController->Initialize(player);
    _characterState = &player.CharacterState();
    _statusState = &player.EffectState();
    _skills = &player.MovementSkills();
    _statusListener =
        player.EffectState().StateChange().Add([this](const void*, const StatusEffectAfflictionEventArgs& change) {
            // Other effects leave the switch alone, so a character under them stays with the
            // normal controllers.
            if (change.Type == StatusEffectType::Frozen || change.Type == StatusEffectType::Petrify)
                _useStatusEffectController = change.IsAffected;
        });
}

void PlayerController::OnDestroy() {
    // The listener captures this object, so it must be removed before the object goes away. An id
    // of 0 means Initialize never subscribed.
    if (auto* player = Owner().GetComponentInParent<Player>(true); player && _statusListener)
        player->EffectState().StateChange().Remove(_statusListener);
}

void PlayerController::Start() {
    if (_input) _callArgs.Input = _input.Get();
}

void PlayerController::FixedUpdate() {
    if (!_characterState || !_callArgs.Input) return;
    // Unlike Update, this makes no exception for HasLanded: a held character gets no physics step
    // even on its landing frame.
    if (_useStatusEffectController || _characterState->WaitForBehaviour() || !_inputEnabled) return;
    if (_characterState->IsGrounded()) {
        if (_ground) _ground->CallFixedUpdate(*_characterState, *_skills, _callArgs);
    } else if (_air) {
        _air->CallFixedUpdate(*_characterState, *_skills, _callArgs);
    }
}

void PlayerController::Update() {
    if (!_characterState || !_callArgs.Input) return;
    if (_useStatusEffectController) {
        if (_statusController) _statusController->CallUpdate(*_statusState, _callArgs);
        return;
    }
    if (_combatController && _combatControllerComponent) _combatController->CallUpdate(*_characterState, _callArgs);
    // With HasLanded and WaitForBehaviour both true the test is false and the ground or air update
    // still runs; with HasLanded false, either a hold or disabled input ends the frame here.
    // Combat has already run by this point.
    if (!_characterState->HasLanded() && (_characterState->WaitForBehaviour() || !_inputEnabled)) return;
    if (_characterState->IsGrounded()) {
        if (_ground) _ground->CallUpdate(*_characterState, *_skills, _callArgs);
    } else if (_air) {
        _air->CallUpdate(*_characterState, *_skills, _callArgs);
    }
}

void PlayerController::LateUpdate() {
    // Neither the frozen state nor disabled input is tested, so animation goes on in both.
    if (!_characterState || _characterState->WaitForBehaviour()) return;
    if (_animation) _animation->CallLateUpdate(*_characterState);
}

void PlayerController::Enable() {
    if (_input) _input->Enable();
    _inputEnabled = true;
}

void PlayerController::Disable() {
    if (_input) _input->Disable();
    // A plain flag, not a count: one Enable undoes any number of Disable calls.
    _inputEnabled = false;
}

// ---- Event modules

void EventModuleConnector::Start() {
    for (auto* component : Owner().GetComponentsInChildren<yk::Component>(true))
        if (auto* module = dynamic_cast<IEventModule*>(component)) module->ConnectEvents();
}

// ---- Combat mode

void PlayerCombatTracker::Describe(yk::Type<PlayerCombatTracker>& type) {
    type.Field("_combatRadius", &PlayerCombatTracker::_combatRadius)
        .Field("_checkInterval", &PlayerCombatTracker::_checkIntervalSeconds);
}

void PlayerCombatTracker::Awake() {
    // Turns the layer's index into a bit mask; index 8, for example, would give 256.
    _filter = 1u << static_cast<unsigned>(yk::Layers::NameToLayer("Enemy"));
    // Applied here so that the described field's value replaces the 3 seconds the timer was
    // constructed with.
    _checkInterval.SetStartTime(_checkIntervalSeconds);
    _checkInterval.CountdownEnd.Add(this, &PlayerCombatTracker::OnCheck);
    SetEnabled(false);
}

void PlayerCombatTracker::Initialize(IPlayerModules& player) {
    _state = &player.CharacterState();
    Player& self = player.Self();
    _playerComponent = yk::Ref<yk::Component>(&self);
    self.Attacks.Add(this, &PlayerCombatTracker::OnEngaged);
    self.Damaged.Add(this, &PlayerCombatTracker::OnEngaged);
}

void PlayerCombatTracker::OnEngaged(const void*, const EventActionArgs&) {
    if (!_state) return;
    // The countdown restarts only on entering combat. With a 3 second interval, a fight begun at 0
    // is checked at 3 even if another hit lands at 2.
    if (!_state->InCombat()) {
        _checkInterval.Reset();
        _state->SetInCombat(true);
    }
    SetEnabled(true);
}

void PlayerCombatTracker::LateUpdate() {
    if (auto* time = GameplaySystem::Time()) _checkInterval.Tick(time->DeltaTime());
}

void PlayerCombatTracker::OnCheck(const void*, const EventActionArgs&) {
    auto* player = dynamic_cast<Player*>(_playerComponent.Get());
    if (!player || !_state) return;
    const auto hits = yk::Physics2D::CircleCastAll(player->Position(), _combatRadius, {1, 1},
                                                   std::numeric_limits<float>::infinity(), _filter);
    bool found = false;
    // Trigger colliders do not count, so an enemy's trigger area alone cannot prolong combat.
    for (const auto& hit : hits)
        if (hit.collider && !hit.collider->IsTrigger()) found = true;
    if (found) return;
    _state->SetInCombat(false);
    // Stops the LateUpdate ticks until OnEngaged enables the component again.
    SetEnabled(false);
}

}  // namespace TorvaneEngine
