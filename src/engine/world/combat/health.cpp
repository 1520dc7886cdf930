/*
 * Keeps the health and magic pools within their limits and ties a hit box to its target and
 * colliders. Health reads its maximum through the virtual MaxHealth, so a derived class decides
 * where that number lives. Damage, Heal, Consume and Regen announce changes through events, while
 * Reset, Empty and SetHealthPercentage are silent. Hit boxes gather their colliders in Awake, and
 * Enable and Disable act on that list alone.
 */
#include "engine/world/combat/health.h"

#include <algorithm>
#include <cmath>

#include "framework/util/mathf.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"

namespace TorvaneEngine {

void Health::Describe(yk::Type<Health>& type) {
    type.Field("_currentHealth", &Health::_currentHealth);
}

// With 30 points left, a hit of 50 gives -20, which becomes 0 before Death is raised. Health is
// read again afterwards, so if a Death handler refills the pool, ValueChanged and the fraction
// report the refilled amount.
void Health::Damage(std::int32_t damage) {
    _currentHealth -= damage;
    if (_currentHealth <= 0) {
        _currentHealth = 0;
        Death.Invoke(this, EventActionArgs::Empty());
    }
    ValueChanged.Invoke(this, StatInfoEventArgs(_currentHealth, MaxHealth()));
    _percentHealth = static_cast<float>(_currentHealth) / static_cast<float>(MaxHealth());
}

// Stops at the maximum: 90 + 30 of 100 gives 100. An empty pool can be healed too; nothing here
// checks for death.
void Health::Heal(std::int32_t health) {
    _currentHealth = std::min(_currentHealth + health, MaxHealth());
    ValueChanged.Invoke(this, StatInfoEventArgs(_currentHealth, MaxHealth()));
    _percentHealth = static_cast<float>(_currentHealth) / static_cast<float>(MaxHealth());
}

void Health::Reset() {
    _currentHealth = MaxHealth();
    _percentHealth = 1;
}

void Health::Empty() {
    _currentHealth = 0;
    _percentHealth = 0;
}

// Takes a fraction, not 0 to 100. Rounding up keeps a tiny positive share alive: 0.001 of 100 is
// 0.1 and becomes 1 point. The fraction is stored as given, so 0.5 of 25 yields 13 points but
// still reads 0.5.
void Health::SetHealthPercentage(float percent) {
    _percentHealth = percent;
    _currentHealth = static_cast<std::int32_t>(std::ceil(static_cast<float>(MaxHealth()) * percent));
}

void Health::SetMax(std::int32_t) {
    throw OrvLib::NotImplementedError("Health.SetMax");
}

// Stores nothing and only announces, so an override must set its maximum before calling this.
void Health::SetMaxHealth(std::int32_t) {
    if (MaxValueChanged.HasHandlers()) MaxValueChanged.Invoke(this, StatInfoEventArgs(_currentHealth, MaxHealth()));
}

void BasicHealth::Describe(yk::Type<BasicHealth>& type) {
    type.Base<Health>().Field("_maxHealth", &BasicHealth::_maxHealth);
}

// Also refills the pool: 40 of 100 with a new maximum of 150 becomes 150 of 150.
void BasicHealth::SetMaxHealth(std::int32_t value) {
    _maxHealth = value;
    _currentHealth = value;
    _percentHealth = 1;
    Health::SetMaxHealth(value);
}

void BasicHealth::AddCurrentValue(std::int32_t value) {
    _currentHealth = std::min(_maxHealth, _currentHealth + value);
    _percentHealth = static_cast<float>(_currentHealth) / static_cast<float>(_maxHealth);
}

void Magic::Describe(yk::Type<Magic>& type) {
    type.Field("_maxPoints", &Magic::_maxPoints).Field("_currentPoints", &Magic::_currentPoints);
}

// Spending more than is left ends at 0 without reporting failure, so callers must check the points
// first. Unlike in Health, the fraction is updated before the event.
void Magic::Consume(std::int32_t points) {
    _currentPoints = std::max(0, _currentPoints - points);
    _percentage = static_cast<float>(_currentPoints) / static_cast<float>(_maxPoints);
    ValueChanged.Invoke(this, StatInfoEventArgs(_currentPoints, _maxPoints));
}

void Magic::Regen(std::int32_t points) {
    _currentPoints = std::min(_maxPoints, _currentPoints + points);
    _percentage = static_cast<float>(_currentPoints) / static_cast<float>(_maxPoints);
    ValueChanged.Invoke(this, StatInfoEventArgs(_currentPoints, _maxPoints));
}

void Magic::Reset() {
    _currentPoints = _maxPoints;
    _percentage = 1;
}

// Points above the new maximum are cut, so 80 with a maximum of 50 becomes 50; raising the maximum
// adds none.
void Magic::SetMax(std::int32_t value) {
    _maxPoints = value;
    _currentPoints = std::min(value, _currentPoints);
    MaxValueChanged.Invoke(this, StatInfoEventArgs(_currentPoints, _maxPoints));
}

void Hitbox::Describe(yk::Type<Hitbox>& type) {
    type.Field("_isInvulnerable", &Hitbox::_isInvulnerable).Field("_damageReduction", &Hitbox::_damageReduction);
}

void Hitbox::Awake() {
    _damageable = yk::Ref<ITarget>(Owner().GetComponentInParent<ITarget>(true));
    _collider2Ds.clear();
    if (auto* composite = Owner().GetComponent<yk::CompositeCollider2D>()) {
        _compositeColliderID = static_cast<std::int64_t>(composite->InstanceId());
        // The composite itself is left out, so enabling and disabling touch only its members.
        for (auto* collider : Owner().GetComponentsInChildren<yk::Collider2D>(true))
            if (collider != composite) _collider2Ds.emplace_back(collider);
    } else {
        _compositeColliderID = -1;
        if (auto* collider = Owner().GetComponent<yk::Collider2D>()) _collider2Ds.emplace_back(collider);
    }
}

void Hitbox::Enable() {
    for (auto& collider : _collider2Ds)
        if (collider) collider->SetEnabled(true);
}

// Switches colliders only; the invulnerability flag and damage reduction keep their values.
void Hitbox::Disable() {
    for (auto& collider : _collider2Ds)
        if (collider) collider->SetEnabled(false);
}

YK_COMPONENT(BasicHealth)
YK_COMPONENT(Magic)
YK_COMPONENT(Hitbox)

}  // namespace TorvaneEngine
