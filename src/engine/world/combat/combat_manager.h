// Where a hit becomes its outcome: reduction, resistance, the player's knock-back and invulnerability, damage or
// healing, and the flinch; plus damage without an attacker, heals, damage numbers and the blindness overlay.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/world/combat/combat_records.h"
#include "engine/world/combat/combat_ui.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/gameplay_system.h"
#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

class Hitbox;
class AOETargetHandler;

/// The critical step: with a positive chance and a roll in [0, 100] at most the chance, the amount becomes
/// floor(multiplier x amount x modifier) and the result is critical.
struct CriticalDamageHandler {
    float _critModifier = 1.5f;
    static void Describe(yk::Type<CriticalDamageHandler>& type) {
        type.Field("_critModifier", &CriticalDamageHandler::_critModifier);
    }
    void Execute(DamageInfo& info, float chance, float modifier) const;
};

/// The resistance step: the amount becomes floor(D - r x D) in 32-bit floats; below zero it is a heal.
struct ResistanceHandler {
    static void CalculatateResistanceReduction(const IAttackResistance& targetResistance, DamageInfo& info);
};

/// Resistance factors per damage kind: 0 neutral, 1 immune, above 1 absorbing, below 0 weak.
class AttackResistance : public yk::Component, public IAttackResistance {
public:
    static void Describe(yk::Type<AttackResistance>& type) {
        type.Field("_resistanceInfo", &AttackResistance::_resistanceInfo);
    }
    void SetResistance(AttackType type, AttackResistanceType resistance) override {
        _resistanceInfo[type] = ConvertToFloat(resistance);
    }
    static float ConvertToFloat(AttackResistanceType resistance);

protected:
    float Stored(AttackType type) const {
        auto it = _resistanceInfo.find(type);
        return it == _resistanceInfo.end() ? 0.0f : it->second;
    }
    std::map<AttackType, float> _resistanceInfo;
};

class BasicAttackResistance final : public AttackResistance {
public:
    static void Describe(yk::Type<BasicAttackResistance>& type) { type.Base<AttackResistance>(); }
    float GetResistance(AttackType type) const override { return Stored(type); }
};

/// The player's: stored factors plus amounts added and taken away at run time.
class ExtendedAttackResistance final : public AttackResistance {
public:
    static void Describe(yk::Type<ExtendedAttackResistance>& type) { type.Base<AttackResistance>(); }
    float GetResistance(AttackType type) const override;
    void AddResistance(AttackType type, float amount) { _additionalResistance[type] += amount; }
    void ReduceResistance(AttackType type, float amount) { _additionalResistance[type] -= amount; }

private:
    std::map<AttackType, float> _additionalResistance;
};

class IStatusResistance {
public:
    virtual ~IStatusResistance() = default;
    virtual StatusResistanceType GetResistance(StatusEffectType type) const = 0;
    virtual void SetResistance(StatusEffectType type, StatusResistanceType resistance) = 0;
};

class StatusResistance final : public yk::Component, public IStatusResistance {
public:
    static void Describe(yk::Type<StatusResistance>& type) {
        type.Field("_resistanceInfo", &StatusResistance::_resistanceInfo);
    }
    StatusResistanceType GetResistance(StatusEffectType type) const override;
    void SetResistance(StatusEffectType type, StatusResistanceType resistance) override {
        _resistanceInfo[type] = resistance;
    }

private:
    std::map<StatusEffectType, StatusResistanceType> _resistanceInfo;
};

/// The player's reaction to being struck: a knock-back when it may flinch, and always a spell of invulnerability on
/// world time. Overlapping hits run overlapping spells; the first to end makes the player vulnerable again.
class PlayerCombatHandler final : public yk::Component {
public:
    static void Describe(yk::Type<PlayerCombatHandler>& type);

    void ResolveDamageRecieved(ITarget& player, glm::vec2 damageSource);
    /// Unless the kind is Poison, the player's defence (magic defence for magical kinds) is taken off, unbounded.
    static void FactorDefense(const IDefenseStats& player, DamageInfo& info);
    std::int32_t ReduceDamageByDefense(std::int32_t damage, std::int32_t defense) const;
    static std::int32_t CalculateMagicDamageReduction(const IDefenseStats& player,
                                                      const std::vector<AttackType>& kinds);
    void DisableInputTemporarily(IPlayerCombat& player);

private:
    yk::Routine Invulnerability(yk::Ref<IPlayerCombat> player);
    yk::Routine InputDisabled(yk::Ref<IPlayerCombat> player);

    float _lowestDamageReceivePercentage = 0.3f;
    float _knockBackPower = 10;
    float _invulnerabilityDuration = 1;
    float _inputDisableDuration = 0.3f;
};

/// The line-of-sight check of area attacks: a target shielded by its own invulnerable hit boxes is marked blocked.
class TargetValidator {
public:
    struct Result {
        std::uint64_t InstanceID = 0;
        bool IsInvulnerable = false;
        std::size_t InfoIndex = 0;  // the hit box of the checked list that this result stands for
    };
    const std::vector<Result>& ValidateToDamage(glm::vec2 source, const std::vector<HitboxInfo>& infos);

private:
    struct GroupedHitboxInfo {
        std::uint64_t TargetInstanceID = 0;
        std::vector<std::pair<std::size_t, HitboxInfo>> VulnerableHitbox;
        std::vector<std::int64_t> InvulnerableHitboxIDs;
        void Add(std::size_t index, const HitboxInfo& info) {
            if (info.IsInvulnerable)
                InvulnerableHitboxIDs.push_back(info.ColliderIDs);
            else
                VulnerableHitbox.emplace_back(index, info);
        }
    };
    std::vector<Result> _results;
    std::vector<GroupedHitboxInfo> _categorizedInfo;  // in the order their first hit box came
};

struct StatusInflictionInfo;

class ICombatManager {
public:
    virtual ~ICombatManager() = default;
    virtual DamageInfo ResolveConflict(const AttackInfo& attacker, const TargetInfo& targetInfo) = 0;
    virtual DamageInfo ResolveConflictReflect(const AttackInfo& attacker, const TargetInfo& targetInfo) = 0;
    virtual void InflictStatusTo(IStatusReciever& receiver, StatusEffectType type) = 0;
    virtual void CureStatusOf(IStatusReciever& receiver, StatusEffectType type) = 0;
    virtual std::vector<Hitbox*> GetValidTargets(glm::vec2 source, const std::vector<Hitbox*>& hitboxes) = 0;
    virtual std::vector<Hitbox*> GetValidTargetsOfCircleAOE(glm::vec2 source, float radius, std::uint32_t mask) = 0;
    virtual void InflictStatusTo(IStatusReciever& receiver, std::span<const StatusInflictionInfo> infos) = 0;
    virtual void Damage(IDamageable& damageable, AttackDamage attackDamage) = 0;
    virtual void Heal(IHealable& healable, std::int32_t health) = 0;
    virtual void ShowDamageValue(glm::vec3 position, AttackDamage damage, bool isCrit, IDamageable& damageable) = 0;
};

/// The stage's one combat manager. A target that is not alive is left alone by every resolving operation, so a hit
/// that lands on a dead character (a second entry of a shot, a reflected blow) repeats nothing. The flinch after a
/// hit goes to the target of the latest hit begun: when a target answers a blow with a hit of its own (a guard that
/// sends it back), the one who struck flinches with the kind of its own blow.
class CombatManager final : public yk::Component,
                            public ICombatManager,
                            public IGameplaySystemModule,
                            public IGameplayInitializable {
public:
    static void Describe(yk::Type<CombatManager>& type);

    DamageInfo ResolveConflict(const AttackInfo& attacker, const TargetInfo& targetInfo) override;
    DamageInfo ResolveConflictReflect(const AttackInfo& attacker, const TargetInfo& targetInfo) override;
    void InflictStatusTo(IStatusReciever& receiver, StatusEffectType type) override;
    void CureStatusOf(IStatusReciever& receiver, StatusEffectType type) override;
    std::vector<Hitbox*> GetValidTargets(glm::vec2 source, const std::vector<Hitbox*>& hitboxes) override;
    std::vector<Hitbox*> GetValidTargetsOfCircleAOE(glm::vec2 source, float radius, std::uint32_t mask) override;
    void InflictStatusTo(IStatusReciever& receiver, std::span<const StatusInflictionInfo> infos) override;
    void Damage(IDamageable& damageable, AttackDamage attackDamage) override;
    void Heal(IHealable& healable, std::int32_t health) override;
    void ShowDamageValue(glm::vec3 position, AttackDamage damage, bool isCrit, IDamageable& damageable) override;

    void Initialize() override;
    void SetBlind(bool enable);
    std::vector<TargetValidator::Result> ProcessTargetsToDamage(glm::vec2 source, const std::vector<HitboxInfo>& infos);
    CombatUIHandler& UIHandler() { return _uiHandler; }
    StatusEffectManager* StatusEffects() const { return _statusEffectManager.Get(); }

    void LateUpdate() override;

private:
    void FlinchTarget(ITarget& target, glm::vec2 targetPosition, glm::vec2 attackerPosition, AttackType attackType);
    static void ApplyReduction(DamageInfo& info, float reduction);
    static AttackInfo Resolved(const AttackInfo& attacker, const DamageInfo& info);
    /// Takes the target's reduction and resistance off a blow from `from`; a player also answers it and flinches.
    void ReduceAndReact(ITarget& target, float reduction, glm::vec2 from, DamageInfo& info);
    void ShowHealAt(ITarget& target, std::int32_t amount);

    CriticalDamageHandler _criticalDamageHandler;
    CombatUIHandler _uiHandler;
    yk::Ref<yk::GameObject> _blindSprite;
    yk::Ref<StatusEffectManager> _statusEffectManager;
    std::unique_ptr<TargetValidator> _validator;
    yk::Ref<PlayerCombatHandler> _playerCombatHandler;
    yk::Ref<AOETargetHandler> _aOETargetHandler;
    yk::Ref<ITarget> _cacheTarget;  // the target of the latest hit begun, read back after the target has taken it
};

}  // namespace TorvaneEngine
