/*
 * Supplies the shared parts of a fighting character: its position, its turn, switching its
 * hitboxes, raising its events, and the red flash its animation set plays on a hit. Events go to
 * their listeners with the character as sender. DoDamage starts the flash as a routine that
 * recolours the skeleton frame by frame, and the stored handle lets a new hit replace a flash that
 * is still running.
 */
#include "engine/world/actors/combat_character.h"

#include <algorithm>

#include "engine/world/combat/health.h"
#include "engine/world/physics/isolated_object.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine {

glm::vec2 CombatCharacter::Position() const {
    // Falls back to the character's own transform when no model is set; z is dropped either way.
    const yk::Transform* model = _model.Get();
    return glm::vec2((model ? *model : GetTransform()).Position());
}

Hitbox* CombatCharacter::FirstHitbox() const {
    return Owner().GetComponentInChildren<Hitbox>(true);
}

void CombatCharacter::TurnCharacter() {
    SetFacing(_facing == HorizontalDirection::Left ? HorizontalDirection::Right : HorizontalDirection::Left);
}

IIsolatedTime* CombatCharacter::Time() const {
    return _objectTime.Get();
}

void CombatCharacter::EnableHitboxes() {
    for (auto& hitbox : _hitboxes)
        if (hitbox) hitbox->Enable();
}

void CombatCharacter::DisableHitboxes() {
    for (auto& hitbox : _hitboxes)
        if (hitbox) hitbox->Disable();
}

void CombatCharacter::CallAttackerAttacked(const CombatConclusionEventArgs& args) {
    if (_targetDamaged.HasHandlers()) _targetDamaged.Invoke(this, args);
}

void CombatCharacter::CallDamaged() {
    Damaged.Invoke(this, EventActionArgs::Empty());
}

void CombatCharacter::OnDestroy() {
    if (_destroyedRaised) return;
    // Set before the event is raised, so a listener that leads back here cannot raise it twice.
    _destroyedRaised = true;
    _receiverDestroyed.Invoke(this, StatusRecieverEventArgs(this));
}

void CombatCharacterAnimation::Awake() {
    RigRootAnimation::Awake();
    _damageColor = {1, 0, 0, 1};
    _originalColor = {1, 1, 1, 1};
    // Green and blue climb from 0 to 1 at 1 / 0.25 = 4 per second; red and alpha already match the
    // target, so their speed is 0.
    _colorLerpSpeed = {0, (1 - 0) / DAMAGEROUTINE_DURATION, (1 - 0) / DAMAGEROUTINE_DURATION, 0};
}

void CombatCharacterAnimation::ApplyColor(render::Color color) {
    if (auto* skeleton = SkeletonAnimation(); skeleton && skeleton->Valid()) skeleton->SetColor(color);
}

void CombatCharacterAnimation::DoDamage() {
    // The flash is the only routine this component runs; stopping it by its handle rather than stopping all of
    // them keeps a hit's cost independent of how many routines the stage runs.
    if (_damageRoutine) StopRoutine(_damageRoutine);
    _damageRoutine = StartRoutine(DamageFlash());
}

yk::Routine CombatCharacterAnimation::DamageFlash() {
    _flashing = true;
    render::Color color = _damageColor;
    ApplyColor(color);
    co_await yk::NextFrame{};
    // Exact comparison can end the loop because the clamp lands green and blue on exactly 1. At 60
    // frames a second a step adds about 0.067, so white takes about 15 steps. The speeds must lead
    // towards _originalColor, or the loop never ends.
    const auto differs = [this](const render::Color& c) {
        return c.r != _originalColor.r || c.g != _originalColor.g || c.b != _originalColor.b || c.a != _originalColor.a;
    };
    while (differs(color)) {
        const float dt = yk::Runtime::Current().Time().deltaTime;
        color.r = std::clamp(color.r + _colorLerpSpeed.r * dt, 0.0f, 1.0f);
        color.g = std::clamp(color.g + _colorLerpSpeed.g * dt, 0.0f, 1.0f);
        color.b = std::clamp(color.b + _colorLerpSpeed.b * dt, 0.0f, 1.0f);
        color.a = std::clamp(color.a + _colorLerpSpeed.a * dt, 0.0f, 1.0f);
        ApplyColor(color);
        co_await yk::NextFrame{};
    }
    // An empty handle tells DoDamage that there is no flash left to stop.
    _damageRoutine = {};
    _flashing = false;
}

YK_COMPONENT(CombatCharacterAnimation)

}  // namespace TorvaneEngine
