// The vocabulary of a hit: damage kinds, the records that carry an attack from its dealer through the combat manager
// to its target and back, and the small interfaces that characters, hazards and shots implement.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "framework/runtime/event_action.h"
#include "platform/objects/type.h"

namespace yk {
class GameObject;
class Transform;
}  // namespace yk

namespace TorvaneEngine {

using OrvLib::Modules::EventSystem::EventAction;
using OrvLib::Modules::EventSystem::EventActionArgs;
using OrvLib::Modules::EventSystem::EventActionArgsOf;
using OrvLib::Modules::EventSystem::IEventActionArgs;

/// No kind has the value 0, so a zeroed record holds none; every kind but `Physical` counts as magical.
enum class AttackType : std::int32_t {
    Physical = 1,
    Fire = 2,
    Lightning = 3,
    Ice = 4,
    Holy = 5,
    Dark = 6,
    Corrosion = 7,
    Poison = 8,
    Reflection = 9,
    True = 10,
    _COUNT = 11,
};

inline std::span<const std::pair<AttackType, const char*>> EnumNames(AttackType) {
    static constexpr std::pair<AttackType, const char*> names[] = {{AttackType::Physical, "Physical"},
                                                                   {AttackType::Fire, "Fire"},
                                                                   {AttackType::Lightning, "Lightning"},
                                                                   {AttackType::Ice, "Ice"},
                                                                   {AttackType::Holy, "Holy"},
                                                                   {AttackType::Dark, "Dark"},
                                                                   {AttackType::Corrosion, "Corrosion"},
                                                                   {AttackType::Poison, "Poison"},
                                                                   {AttackType::Reflection, "Reflection"},
                                                                   {AttackType::True, "True"},
                                                                   {AttackType::_COUNT, "_COUNT"}};
    return names;
}

enum class AttackResistanceType : std::int32_t { None = 0, Weak = 1, Strong = 2, Immune = 3, Absorb = 4 };
enum class StatusResistanceType : std::int32_t { None = 0, Immune = 1 };
/// Where an attacker stands, seen from the facing of the one it struck.
enum class RelativeDirection : std::int32_t { Front = 0, Back = 1 };
/// A facing; the value is the sign of the horizontal axis. A character that was never turned faces neither way (0).
enum class HorizontalDirection : std::int32_t { Left = -1, Right = 1 };

inline std::span<const std::pair<AttackResistanceType, const char*>> EnumNames(AttackResistanceType) {
    static constexpr std::pair<AttackResistanceType, const char*> names[] = {{AttackResistanceType::None, "None"},
                                                                             {AttackResistanceType::Weak, "Weak"},
                                                                             {AttackResistanceType::Strong, "Strong"},
                                                                             {AttackResistanceType::Immune, "Immune"},
                                                                             {AttackResistanceType::Absorb, "Absorb"}};
    return names;
}
inline std::span<const std::pair<StatusResistanceType, const char*>> EnumNames(StatusResistanceType) {
    static constexpr std::pair<StatusResistanceType, const char*> names[] = {{StatusResistanceType::None, "None"},
                                                                             {StatusResistanceType::Immune, "Immune"}};
    return names;
}
inline std::span<const std::pair<HorizontalDirection, const char*>> EnumNames(HorizontalDirection) {
    static constexpr std::pair<HorizontalDirection, const char*> names[] = {{HorizontalDirection::Left, "Left"},
                                                                            {HorizontalDirection::Right, "Right"}};
    return names;
}

/// One damage component: a kind and an amount of hit points. Templates store it as {type, damage}.
struct AttackDamage {
    AttackType type{};
    std::int32_t damage = 0;

    static void Describe(yk::Type<AttackDamage>& t) {
        t.Field("type", &AttackDamage::type).Field("damage", &AttackDamage::damage);
    }

    static bool IsMagicAttack(AttackType kind) { return kind != AttackType::Physical; }
    /// Each returns a new list whose amounts are combined with `value` in 32-bit integers; the input stays as it is.
    static std::vector<AttackDamage> Add(std::span<const AttackDamage> list, std::int32_t value);
    static std::vector<AttackDamage> Subtract(std::span<const AttackDamage> list, std::int32_t value);
    static std::vector<AttackDamage> Multiply(std::span<const AttackDamage> list, std::int32_t value);
    /// Truncates toward zero; a divisor of 0 gives amounts of 0.
    static std::vector<AttackDamage> Divide(std::span<const AttackDamage> list, std::int32_t value);
};

/// An attack as it reaches a target: where the attacker stands, its critical chance (percent) and multiplier, and one
/// damage component.
struct AttackInfo {
    glm::vec2 Position{0.0f};
    float CritChance = 0;
    float CritDamageModifier = 1;
    AttackDamage Damage;
};

class ITarget;

/// The struck target and the fraction of the damage its hit box removes.
struct TargetInfo {
    ITarget* Target = nullptr;
    float DamageReduction = 0;
};

/// The outcome of one attack; below zero when the target absorbs the kind.
class DamageInfo {
public:
    explicit DamageInfo(AttackDamage damage)
        : _damage(damage.damage), _type(damage.type), _isMagical(AttackDamage::IsMagicAttack(damage.type)) {}

    std::int32_t Damage() const { return _damage; }
    void SetDamage(std::int32_t value) { _damage = value; }
    AttackType DamageType() const { return _type; }
    bool IsMagicalDamage() const { return _isMagical; }
    bool IsCrit() const { return _isCrit; }
    void SetIsCrit(bool value) { _isCrit = value; }
    bool IsHeal() const { return _isHeal; }
    void SetIsHeal(bool value) { _isHeal = value; }

private:
    std::int32_t _damage;
    AttackType _type;
    bool _isMagical;
    bool _isCrit = false;
    bool _isHeal = false;
};

/// What a struck hit box tells the dealer: invulnerable (with no reduction), or the fraction it removes.
struct BodyDefense {
    explicit BodyDefense(float damageReduction) : DamageReduction(damageReduction) {}
    explicit BodyDefense(bool invulnerable) : IsInvulnerable(invulnerable) {}
    bool IsInvulnerable = false;
    float DamageReduction = 0;
};

class Hitbox;

/// A snapshot of one hit box for area targeting. Identities are the engine's instance ids; -1 for no composite.
struct HitboxInfo {
    explicit HitboxInfo(const Hitbox& hitbox);
    std::uint64_t TargetID = 0;
    glm::vec2 Position{0.0f};
    bool IsInvulnerable = false;
    std::int64_t ColliderIDs = -1;
};

struct CombatConclusionEventArgs : IEventActionArgs {
    CombatConclusionEventArgs(AttackInfo attacker, ITarget* target, DamageInfo result)
        : Attacker(attacker), Target(target), Result(result) {}
    AttackInfo Attacker;
    ITarget* Target;
    DamageInfo Result;
};

class IStatusReciever;
struct StatusRecieverEventArgs : IEventActionArgs {
    explicit StatusRecieverEventArgs(IStatusReciever* reciever) : Reciever(reciever) {}
    IStatusReciever* Reciever;
};

/// A tally of what one attack dealt, for callers that want one.
class CombatInfo {
public:
    std::int32_t PhysicalDamage = 0, MagicDamage = 0, TotalDamage = 0;
    std::vector<AttackType> AttackerDamageType;
    std::vector<AttackDamage> DamageDealt;
    std::int32_t Heals = 0;
    bool IsCrit = false;

    void Reset();
    void RecordDamageDealt(std::span<const AttackDamage> damage);
    void RecordDamage(AttackType type, std::int32_t value);
};

// ---- Interfaces -------------------------------------------------------------------------------------------------

class IAttackResistance {
public:
    virtual ~IAttackResistance() = default;
    virtual float GetResistance(AttackType type) const = 0;
    virtual void SetResistance(AttackType type, AttackResistanceType resistance) = 0;
};

/// Anything attacks can strike: every combat character. Everything combat keeps of a target is a checked handle.
class ITarget {
public:
    virtual ~ITarget() = default;
    virtual glm::vec2 Position() const = 0;
    virtual bool IsAlive() const = 0;
    /// None when the target has no table.
    virtual IAttackResistance* AttackResistance() = 0;
    /// Lowers health by the amount of the record and queues the damage number.
    virtual void TakeDamage(const AttackInfo& attackInfo) = 0;
    virtual void Heal(std::int32_t health) = 0;
    virtual std::uint64_t GetInstanceID() const = 0;
    virtual bool CompareTag(std::string_view tag) const = 0;
    /// The first hit box among the target's children, inactive ones included; numbers appear there.
    virtual Hitbox* FirstHitbox() const = 0;
};
using IDamageable = ITarget;
using IHealable = ITarget;

class IDamageDealer {
public:
    virtual ~IDamageDealer() = default;
    /// Called by a damage collider for a hit box it touches.
    virtual void Damage(ITarget& target, BodyDefense targetDefense) = 0;
};

/// Raises `TargetDamaged` after each of its hits has been resolved.
class IAttacker {
public:
    virtual ~IAttacker() = default;
    virtual EventAction<CombatConclusionEventArgs>& TargetDamaged() = 0;
};

class IFlinch {
public:
    virtual ~IFlinch() = default;
    virtual void Flinch(RelativeDirection damageSource, AttackType damageTypeRecieved) = 0;
};

class IFacing {
public:
    virtual ~IFacing() = default;
    virtual HorizontalDirection CurrentFacingDirection() const = 0;
};

class IDefenseStats {
public:
    virtual ~IDefenseStats() = default;
    virtual std::int32_t Defense() const = 0;
    virtual std::int32_t MagicDefense() const = 0;
};

/// The player as combat sees it.
class IPlayerCombat : public IDefenseStats {
public:
    virtual void Displace(glm::vec2 force) = 0;
    virtual void EnableHitboxes() = 0;
    virtual void DisableHitboxes() = 0;
    virtual void EnableController() = 0;
    virtual void DisableController() = 0;
    virtual void BecomeInvulnerable(bool value) = 0;
};

class IAttackStats {
public:
    virtual ~IAttackStats() = default;
    virtual std::vector<AttackDamage> DamageList() const = 0;
};

class IStatusEffectState;
class IStatusResistance;

/// What carries status effects. It raises `ReceiverDestroyed` once, when it is destroyed.
class IStatusReciever {
public:
    virtual ~IStatusReciever() = default;
    virtual yk::Transform& ReceiverTransform() const = 0;
    virtual IStatusEffectState* StatusEffectState() = 0;
    virtual IStatusResistance* StatusResistance() = 0;
    virtual EventAction<StatusRecieverEventArgs>& ReceiverDestroyed() = 0;
};

/// What a brain needs of its target.
class IEnemyTarget {
public:
    virtual ~IEnemyTarget() = default;
    virtual glm::vec2 Position() const = 0;
    virtual HorizontalDirection CurrentFacingDirection() const = 0;
    virtual IStatusEffectState* StatusEffectState() = 0;
};

}  // namespace TorvaneEngine
