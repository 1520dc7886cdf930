// A player character's equipment and the numbers derived from its attributes and equipment: maximum health and
// magic, defences, and the damage entries its attacks deal, kept current as attributes or the weapon change.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/player/attributes.h"
#include "engine/world/combat/combat_records.h"
#include "engine/world/combat/status_effect.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

class BasicHealth;
class Magic;

namespace Equipments {

class Armor final : public IDefenseStats, public IValueChange {
public:
    static void Describe(yk::Type<Armor>& type) {
        type.Field("_defense", &Armor::_defense).Field("_magicDefense", &Armor::_magicDefense);
    }
    std::int32_t Defense() const override { return _defense; }
    std::int32_t MagicDefense() const override { return _magicDefense; }
    EventAction<EventActionArgs>& ValueChanged() override { return _valueChanged; }

private:
    std::int32_t _defense = 0;
    std::int32_t _magicDefense = 0;
    EventAction<EventActionArgs> _valueChanged;
};

class IWeapon {
public:
    virtual ~IWeapon() = default;
    virtual void AddDamage(AttackType type, std::int32_t value) = 0;
    virtual void ReduceDamage(AttackType type, std::int32_t value) = 0;
    virtual bool CanInflictStatusEffects() const = 0;
    virtual std::vector<StatusInflictionInfo> StatusToInflict() const = 0;
    virtual void AddStatusInfliction(StatusEffectType type, float chance) = 0;
    virtual void ReduceStatusInfliction(StatusEffectType type, float chance) = 0;
};

/// Damage entries and status inflictions. Every damage change is announced; infliction changes are not.
class Weapon final : public IWeapon, public IAttackStats, public IValueChange {
public:
    static void Describe(yk::Type<Weapon>& type) {
        type.Field("_damageList", &Weapon::_damageList).Field("_statusToInflict", &Weapon::_statusToInflict);
    }
    std::vector<AttackDamage> DamageList() const override { return _damageList; }
    void AddDamage(AttackType type, std::int32_t value) override;
    /// An entry that would drop to 0 or below is removed.
    void ReduceDamage(AttackType type, std::int32_t value) override;
    bool CanInflictStatusEffects() const override { return !_statusToInflict.empty(); }
    std::vector<StatusInflictionInfo> StatusToInflict() const override { return _statusToInflict; }
    void AddStatusInfliction(StatusEffectType type, float chance) override;
    void ReduceStatusInfliction(StatusEffectType type, float chance) override;
    EventAction<EventActionArgs>& ValueChanged() override { return _valueChanged; }

private:
    std::vector<AttackDamage> _damageList;
    std::vector<StatusInflictionInfo> _statusToInflict;
    EventAction<EventActionArgs> _valueChanged;
};

}  // namespace Equipments

class Equipment final {
public:
    static void Describe(yk::Type<Equipment>& type) {
        type.Field("_armor", &Equipment::_armor).Field("_weapon", &Equipment::_weapon);
    }
    Equipments::Armor& Armor() { return _armor; }
    Equipments::Weapon& Weapon() { return _weapon; }

private:
    Equipments::Armor _armor;
    Equipments::Weapon _weapon;
};

/// The battle's numbers for one member: its attribute values and its movement-skill switches (not used by the load).
struct PlayerCharacterData {
    PlayerAttributeData AttributeData;
    PlayerSkillsData Skills;
};

/// Derived numbers. Every setter of the record announces the change with a copy of the record.
class PlayerCharacterStats {
public:
    static constexpr float BaseCritChance = 0.25f;
    static constexpr float BaseStatusChance = 0.35f;

    struct Stats {
        std::int32_t _attack = 0, _magicAttack = 0, _defense = 0, _magicDefense = 0;
        float _critChance = 0, _statusChance = 0;
        std::int32_t Attack() const { return _attack; }
        std::int32_t MagicAttack() const { return _magicAttack; }
        std::int32_t Defense() const { return _defense; }
        std::int32_t MagicDefense() const { return _magicDefense; }
        float CritChance() const { return _critChance; }
        float StatusChance() const { return _statusChance; }
    };

    /// Sets the maxima to 100 (filling health), then applies every attribute.
    PlayerCharacterStats(CharacterAttributes& attributes, Equipment& equipment, BasicHealth* health, Magic* magic);
    PlayerCharacterStats(const PlayerCharacterStats&) = delete;
    PlayerCharacterStats& operator=(const PlayerCharacterStats&) = delete;
    ~PlayerCharacterStats();

    Stats StatsInfo() const { return _totalStats; }
    const std::vector<AttackDamage>& Damages() const { return _damages; }
    void AddDefense(std::int32_t value);
    void ReduceDefense(std::int32_t value);
    /// The total stays within 0.25 and 1.
    void AddCritChance(float value);
    void ReduceCritChance(float value);
    void AddAttack(std::int32_t value);
    void ReduceAttack(std::int32_t value);
    void AddMagicAttack(std::int32_t value);
    void ReduceMagicAttack(std::int32_t value);

    void SubscribeListeners();
    void UnsubscribeListeners();
    void ApplyAttributes();

    EventAction<EventActionArgs> StatsChanged;

private:
    void UpdateHealth();
    void UpdateMagic();
    void UpdateDefenses();
    void UpdateDamages();
    void UpdateChances();
    void Changed();

    CharacterAttributes& _attributes;
    Equipment& _equipment;
    BasicHealth* _health;
    Magic* _magic;
    Stats _additionalStats;
    Stats _totalStats;
    std::vector<AttackDamage> _damages;
    int _weaponListener = 0;
    int _vitalityListener = 0, _strengthListener = 0, _intelligenceListener = 0, _luckListener = 0;
    bool _subscribed = false;
};

}  // namespace TorvaneEngine
