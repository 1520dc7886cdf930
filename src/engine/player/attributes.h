// The five attributes a player character's numbers derive from, their holder and the record the battle fills them
// from, the multipliers and offsets that movement and attack modules read, and the movement-skill switches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/runtime/event_action.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

using OrvLib::Modules::EventSystem::EventAction;
using OrvLib::Modules::EventSystem::EventActionArgs;

/// Anything whose value change others follow.
class IValueChange {
public:
    virtual ~IValueChange() = default;
    virtual EventAction<EventActionArgs>& ValueChanged() = 0;
};

namespace GamePlay::Characters::Players::Attributes {

/// An attribute's value (1 until set) and the bonuses derived from it. Setting the value recomputes the bonuses
/// before the change is announced, so listeners read the new bonuses.
class Attribute : public IValueChange {
public:
    template <class T>
    static void DescribeValue(yk::Type<T>& type) {
        type.Field("_value", &T::_value);
    }

    int Value() const { return _value; }
    void SetValue(int value);
    virtual void CalculateBonuses() = 0;
    EventAction<EventActionArgs>& ValueChanged() override { return _valueChanged; }

protected:
    int _value = 1;

private:
    EventAction<EventActionArgs> _valueChanged;
};

}  // namespace GamePlay::Characters::Players::Attributes

using GamePlay::Characters::Players::Attributes::Attribute;

// Every division below rounds toward zero, as integer division does.

class Vitality final : public Attribute {
public:
    static void Describe(yk::Type<Vitality>& type) { DescribeValue(type); }
    void CalculateBonuses() override;
    int ToHealth() const { return _toHealth; }
    int BonusHealth() const { return _bonusHealth; }
    int BonusDefense() const { return _bonusDefense; }
    int BonusMagicDefense() const { return _bonusMagicDefense; }

private:
    int _toHealth = 1;
    int _bonusHealth = 0;
    int _bonusDefense = 0;
    int _bonusMagicDefense = 0;
};

class Intelligence final : public Attribute {
public:
    static void Describe(yk::Type<Intelligence>& type) { DescribeValue(type); }
    void CalculateBonuses() override;
    int ToMagic() const { return _toMagic; }
    int BonusMagic() const { return _bonusMagic; }
    int BonusMagicAttack() const { return _bonusMagicAttack; }
    int BonusMagicDefense() const { return _bonusMagicDefense; }

private:
    int _toMagic = 5;
    int _bonusMagic = 0;
    int _bonusMagicAttack = 0;
    int _bonusMagicDefense = 0;
};

class Strength final : public Attribute {
public:
    static void Describe(yk::Type<Strength>& type) { DescribeValue(type); }
    void CalculateBonuses() override;
    int ToAttack() const { return _toAttack; }
    int BonusAttack() const { return _bonusAttack; }

private:
    int _toAttack = 1;
    int _bonusAttack = 0;
};

/// The chances are fractions (0.31 is 31 %); the critical one is computed in single precision, so luck 100 gives
/// 0.31 rather than 0.30.
class Luck final : public Attribute {
public:
    static void Describe(yk::Type<Luck>& type) { DescribeValue(type); }
    void CalculateBonuses() override;
    float CritChance() const { return _critChance; }
    float StatusChance() const { return _statusChance; }

private:
    float _critChance = 0.01f;
    float _statusChance = 0;
};

/// The factor by which ground movement scales its speed.
class Speed final : public Attribute {
public:
    static void Describe(yk::Type<Speed>& type) { DescribeValue(type); }
    void CalculateBonuses() override;
    int ToSpeed() const { return _toSpeed; }
    int BonusSoeed() const { return 0; }

private:
    int _toSpeed = 1;
};

/// The battle's numbers for one member, copied into the attributes by `CharacterAttributes::LoadData`.
struct PlayerAttributeData {
    int _vitality = 0;
    int _intelligence = 0;
    int _strength = 0;
    int _luck = 0;
    int _spd = 0;

    int Vitality() const { return _vitality; }
    int Intelligence() const { return _intelligence; }
    int Strength() const { return _strength; }
    int Luck() const { return _luck; }
    int Spd() const { return _spd; }
    void SetVitality(int value) { _vitality = value; }
    void SetStrength(int value) { _strength = value; }
    void SetSpd(int value) { _spd = value; }
};

class ICharacterAttributes {
public:
    virtual ~ICharacterAttributes() = default;
    virtual TorvaneEngine::Intelligence& Intelligence() = 0;
    virtual TorvaneEngine::Luck& Luck() = 0;
    virtual TorvaneEngine::Strength& Strength() = 0;
    virtual TorvaneEngine::Vitality& Vitality() = 0;
    virtual TorvaneEngine::Speed& Speed() = 0;
};

/// One object of each attribute. Speed is not part of the template: it is made with the holder.
class CharacterAttributes final : public ICharacterAttributes {
public:
    static void Describe(yk::Type<CharacterAttributes>& type);

    TorvaneEngine::Intelligence& Intelligence() override { return _intelligence; }
    TorvaneEngine::Luck& Luck() override { return _luck; }
    TorvaneEngine::Strength& Strength() override { return _strength; }
    TorvaneEngine::Vitality& Vitality() override { return _vitality; }
    TorvaneEngine::Speed& Speed() override { return _speed; }

    /// Sets each attribute (each announcing its change), then recomputes all bonuses.
    void LoadData(const PlayerAttributeData& data);
    void CalculateBonuses();

private:
    TorvaneEngine::Vitality _vitality;
    TorvaneEngine::Intelligence _intelligence;
    TorvaneEngine::Strength _strength;
    TorvaneEngine::Luck _luck;
    TorvaneEngine::Speed _speed;
};

/// Multipliers (start 1) and the flat damage offset (start 0) that modules read at use.
struct PlayerModifiers {
    float CritDamageModifier = 1;
    int DamageModifier = 0;
    float MagicRequirement = 1;
    float DashDistance = 1;
    float DashCooldown = 1;
    float StickDuration = 1;
    float ShadowMagicRequirement = 1;
    float JumpPower = 1;
};

enum class MovementSkill : std::int32_t { DoubleJump = 0, WallJump = 1, Dash = 2, _COUNT = 3 };

struct PlayerSkillsData {
    std::array<bool, static_cast<std::size_t>(MovementSkill::_COUNT)> MovementSkills{};
};

/// Which movement skills a character may use; all off until the player or the data switch them on.
class Skills {
public:
    bool IsEnabled(MovementSkill skill) const { return _movementSkillEnabled.at(static_cast<std::size_t>(skill)); }
    void Enable(MovementSkill skill, bool enableSkill) {
        _movementSkillEnabled.at(static_cast<std::size_t>(skill)) = enableSkill;
    }
    void LoadData(const PlayerSkillsData& data) { _movementSkillEnabled = data.MovementSkills; }

private:
    std::array<bool, static_cast<std::size_t>(MovementSkill::_COUNT)> _movementSkillEnabled{};
};

}  // namespace TorvaneEngine
