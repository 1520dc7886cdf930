// Hit points, magic points and the parts of a character that attacks can strike.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/world/combat/combat_records.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/collider_2d.h"

namespace yk {
class Collider2D;
}

namespace TorvaneEngine {

using OrvLib::Modules::EventSystem::StatInfoEventArgs;

class IHealthInfo {
public:
    virtual ~IHealthInfo() = default;
    virtual std::int32_t CurrentHealth() const = 0;
    virtual std::int32_t MaxHealth() const = 0;
};

/// Hit points. Damage below 1 left raises `Death` (every time, also when already empty), then `ValueChanged`; the
/// fraction is updated after both, so a handler still reads the one from before the hit.
class Health : public yk::Component, public IHealthInfo {
public:
    static void Describe(yk::Type<Health>& type);

    std::int32_t CurrentHealth() const override { return _currentHealth; }
    float PercentHealth() const { return _percentHealth; }
    bool IsEmpty() const { return _currentHealth <= 0; }

    void Damage(std::int32_t damage);
    void Heal(std::int32_t health);
    void Reset();
    void Empty();
    void SetHealthPercentage(float percent);
    /// Not part of this pool; the maximum is set through `SetMaxHealth`.
    [[noreturn]] void SetMax(std::int32_t max);
    virtual void SetMaxHealth(std::int32_t value);

    EventAction<EventActionArgs> Death;
    EventAction<StatInfoEventArgs> MaxValueChanged, ValueChanged;

protected:
    float _percentHealth = 1;
    std::int32_t _currentHealth = 0;
};

class BasicHealth final : public Health {
public:
    static void Describe(yk::Type<BasicHealth>& type);

    std::int32_t MaxHealth() const override { return _maxHealth; }
    void SetMaxHealth(std::int32_t value) override;
    /// Raises health silently (watchers poll).
    void AddCurrentValue(std::int32_t value);

private:
    std::int32_t _maxHealth = 100;
};

/// Magic points, spent by skills.
class Magic final : public yk::Component {
public:
    static void Describe(yk::Type<Magic>& type);

    std::int32_t CurrentMagic() const { return _currentPoints; }
    std::int32_t MaxMagic() const { return _maxPoints; }
    bool IsFull() const { return _currentPoints == _maxPoints; }
    bool IsEmpty() const { return _currentPoints <= 0; }
    void Consume(std::int32_t points);
    void Regen(std::int32_t points);
    void Reset();
    void SetMax(std::int32_t value);

    EventAction<StatInfoEventArgs> ValueChanged, MaxValueChanged;

private:
    std::int32_t _maxPoints = 100;
    float _percentage = 1;
    std::int32_t _currentPoints = 100;
};

/// A part of a character that attacks can strike, with its own invulnerability and damage reduction (a fraction).
/// It is its object's colliders: the members of its composite when it has one, else its single collider.
class Hitbox final : public yk::Component {
public:
    static void Describe(yk::Type<Hitbox>& type);

    ITarget* Damageable() const { return _damageable.Get(); }
    bool IsInvulnerable() const { return _isInvulnerable; }
    float DamageReduction() const { return _damageReduction; }
    std::int64_t CompositeColliderID() const { return _compositeColliderID; }
    BodyDefense Defense() const { return _isInvulnerable ? BodyDefense(true) : BodyDefense(_damageReduction); }

    void Enable();
    void Disable();
    void SetInvulnerability(bool value) { _isInvulnerable = value; }

    void Awake() override;

private:
    std::vector<yk::Ref<yk::Collider2D>> _collider2Ds;
    std::int64_t _compositeColliderID = -1;
    bool _isInvulnerable = false;
    float _damageReduction = 0;
    yk::Ref<ITarget> _damageable;
};

}  // namespace TorvaneEngine
