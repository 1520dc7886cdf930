/*
 * Takes a blow from its raw amount to its effect on the target. The two resolving calls carry one
 * `DamageInfo` through reduction, resistance and the target's reaction, in that order, and then
 * hand the outcome over; the reflecting call rolls for a critical before all of that, the plain
 * one does not roll. `Damage` is the shorter route for harm without an attacker, with the player's
 * defence in place of the reaction. Taking a hit may start another one inside the first, which is
 * why the resolving calls share `_cacheTarget`. `Initialize` looks up the status and area helpers;
 * without them those requests do nothing or return an empty list.
 */
#include "engine/world/combat/combat_manager.h"

#include <cmath>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/combat/health.h"
#include "engine/world/physics/ray_sensor.h"
#include "engine/world/rig_animation.h"
#include "platform/objects/game_object.h"
#include "platform/os/random.h"

namespace TorvaneEngine {

// Must run before reduction and resistance, since it scales the amount they start from. With the
// default multiplier, 7 damage and a modifier of 1 give floor(10.5) = 10.
void CriticalDamageHandler::Execute(DamageInfo& info, float chance, float modifier) const {
    // Written as a negation so that a NaN chance also leaves the blow as it is.
    if (!(chance > 0)) return;
    // A roll equal to the chance still counts, so a chance of 100 makes every roll critical.
    if (yk::Random::Shared().Range(0.0f, 100.0f) > chance) return;
    info.SetDamage(static_cast<std::int32_t>(std::floor(_critModifier * static_cast<float>(info.Damage()) * modifier)));
    info.SetIsCrit(true);
}

// For 7 damage, a factor of 0.5 gives floor(3.5) = 3, -1 gives 14 and 2 gives -7, which is marked
// as a heal. Floor goes towards minus infinity, so a factor of 1.5 turns -3.5 into a heal of 4. An
// exact 0 is not a heal.
void ResistanceHandler::CalculatateResistanceReduction(const IAttackResistance& targetResistance, DamageInfo& info) {
    const float r = targetResistance.GetResistance(info.DamageType());
    const auto d = static_cast<float>(info.Damage());
    info.SetDamage(static_cast<std::int32_t>(std::floor(d - r * d)));
    info.SetIsHeal(info.Damage() < 0);
}

float AttackResistance::ConvertToFloat(AttackResistanceType resistance) {
    switch (resistance) {
        case AttackResistanceType::None: return 0.0f;
        case AttackResistanceType::Weak: return -1.0f;
        case AttackResistanceType::Strong: return 0.5f;
        case AttackResistanceType::Immune: return 1.0f;
        case AttackResistanceType::Absorb: return 2.0f;
    }
    // A value outside the enumeration ends up as immune, not neutral.
    return 1.0f;
}

// The two amounts are summed without a clamp: a stored 0.5 plus an added 0.5 makes the target
// immune, and anything more makes it absorb. Looking up with `find` keeps a query from inserting
// an entry.
float ExtendedAttackResistance::GetResistance(AttackType type) const {
    auto it = _additionalResistance.find(type);
    return Stored(type) + (it == _additionalResistance.end() ? 0.0f : it->second);
}

StatusResistanceType StatusResistance::GetResistance(StatusEffectType type) const {
    auto it = _resistanceInfo.find(type);
    return it == _resistanceInfo.end() ? StatusResistanceType::None : it->second;
}

void PlayerCombatHandler::Describe(yk::Type<PlayerCombatHandler>& type) {
    type.Field("_lowestDamageReceivePercentage", &PlayerCombatHandler::_lowestDamageReceivePercentage)
        .Field("_knockBackPower", &PlayerCombatHandler::_knockBackPower)
        .Field("_invulnerabilityDuration", &PlayerCombatHandler::_invulnerabilityDuration)
        .Field("_inputDisableDuration", &PlayerCombatHandler::_inputDisableDuration);
}

// A target that is not an `IPlayerCombat` is left alone. One that is no `IPlayerCharacter` cannot
// be asked whether it may flinch and is therefore thrown back.
void PlayerCombatHandler::ResolveDamageRecieved(ITarget& player, glm::vec2 damageSource) {
    auto* combat = dynamic_cast<IPlayerCombat*>(&player);
    if (!combat) return;
    auto* state = dynamic_cast<IPlayerCharacter*>(&player);
    if (!state || state->CanFlinch()) {
        // The push goes away from the source and upwards; a source at the very same x pushes to
        // the right.
        const glm::vec2 force = damageSource.x > player.Position().x ? glm::vec2(-1.0f, 1.0f) * _knockBackPower
                                                                     : glm::vec2(1.0f, 1.0f) * _knockBackPower;
        combat->Displace(force);
    }
    StartRoutine(Invulnerability(yk::Ref<IPlayerCombat>(combat)));
}

yk::Routine PlayerCombatHandler::Invulnerability(yk::Ref<IPlayerCombat> player) {
    player->BecomeInvulnerable(true);
    WaitForWorldSeconds wait(_invulnerabilityDuration);
    co_await wait;
    // The player may have been destroyed during the wait, so the reference is tested again before
    // it is used.
    if (player) player->BecomeInvulnerable(false);
}

// May leave a negative amount: 5 damage against a defence of 8 gives -3. The caller has to clamp
// it, as `Damage` does when it builds its record.
void PlayerCombatHandler::FactorDefense(const IDefenseStats& player, DamageInfo& info) {
    if (info.DamageType() == AttackType::Poison) return;
    info.SetDamage(info.Damage() - (info.IsMagicalDamage() ? player.MagicDefense() : player.Defense()));
}

// Defence can never take the blow below a share of its raw amount, rounded up. With the default
// share of 0.3, 9 damage against a defence of 8 gives max(1, 3) = 3.
std::int32_t PlayerCombatHandler::ReduceDamageByDefense(std::int32_t damage, std::int32_t defense) const {
    return std::max(damage - defense,
                    static_cast<std::int32_t>(std::ceil(_lowestDamageReceivePercentage * static_cast<float>(damage))));
}

// Splits the magic defence evenly over the kinds, leaving one Physical entry out of the count. A
// magic defence of 10 with Physical and two other kinds gives 10 / 2 = 5; integer division drops
// the remainder. An empty list or Physical alone gives 0, which also avoids dividing by zero.
std::int32_t PlayerCombatHandler::CalculateMagicDamageReduction(const IDefenseStats& player,
                                                                const std::vector<AttackType>& kinds) {
    int count = static_cast<int>(kinds.size());
    if (std::ranges::find(kinds, AttackType::Physical) != kinds.end()) --count;
    return count <= 0 ? 0 : player.MagicDefense() / count;
}

void PlayerCombatHandler::DisableInputTemporarily(IPlayerCombat& player) {
    StartRoutine(InputDisabled(yk::Ref<IPlayerCombat>(&player)));
}

yk::Routine PlayerCombatHandler::InputDisabled(yk::Ref<IPlayerCombat> player) {
    player->DisableController();
    WaitForWorldSeconds wait(_inputDisableDuration);
    co_await wait;
    if (player) player->EnableController();
}

// Groups the hit boxes by target, then casts a ray to each vulnerable one. Invulnerable hit boxes
// get no result of their own and act only as shields for their group. Results come out group by
// group, not in input order: targets 1, 2, 1 yield the indexes 0, 2, 1, so callers must go back
// through `InfoIndex`. The returned list is overwritten by the next call.
const std::vector<TargetValidator::Result>& TargetValidator::ValidateToDamage(glm::vec2 source,
                                                                              const std::vector<HitboxInfo>& infos) {
    _results.clear();
    _categorizedInfo.clear();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        auto it = std::ranges::find_if(_categorizedInfo,
                                       [&](const auto& g) { return g.TargetInstanceID == infos[i].TargetID; });
        if (it == _categorizedInfo.end()) {
            _categorizedInfo.push_back({infos[i].TargetID, {}, {}});
            // `push_back` may have moved the storage, so the iterator is taken anew.
            it = std::prev(_categorizedInfo.end());
        }
        it->Add(i, infos[i]);
    }
    for (const auto& group : _categorizedInfo) {
        for (const auto& [index, info] : group.VulnerableHitbox) {
            bool blocked = false;
            if (!group.InvulnerableHitboxIDs.empty()) {
                const glm::vec2 d = info.Position - source;
                const float distance = glm::length(d);
                // A source right on the hit box has no direction to cast in, and dividing by 0
                // would spoil the vector; the hit box then counts as exposed.
                if (distance > 0)
                    for (const auto& hit : Raycaster::CastAll(source, d / distance, distance))
                        if (hit.collider && std::ranges::find(group.InvulnerableHitboxIDs,
                                                              static_cast<std::int64_t>(hit.collider->InstanceId())) !=
                                                group.InvulnerableHitboxIDs.end())
                            blocked = true;
            }
            _results.push_back({group.TargetInstanceID, blocked, index});
        }
    }
    return _results;
}

void CombatManager::Describe(yk::Type<CombatManager>& type) {
    type.Field("_criticalDamageHandler", &CombatManager::_criticalDamageHandler)
        .Field("_uiHandler", &CombatManager::_uiHandler)
        .Field("_blindSprite", &CombatManager::_blindSprite)
        .Field("_statusEffectManager", &CombatManager::_statusEffectManager)
        .Field("_aOETargetHandler", &CombatManager::_aOETargetHandler);
}

void CombatManager::Initialize() {
    _uiHandler.Initialize(Owner().GetScene());
    // Helpers that are already set are kept; the search among the children only fills the gaps.
    if (!_statusEffectManager)
        _statusEffectManager = yk::Ref<StatusEffectManager>(Owner().GetComponentInChildren<StatusEffectManager>(true));
    if (!_aOETargetHandler)
        _aOETargetHandler = yk::Ref<AOETargetHandler>(Owner().GetComponentInChildren<AOETargetHandler>(true));
    if (_statusEffectManager) _statusEffectManager->Initialize();
    _playerCombatHandler = yk::Ref<PlayerCombatHandler>(Owner().GetComponent<PlayerCombatHandler>());
    _validator = std::make_unique<TargetValidator>();
}

void CombatManager::LateUpdate() {
    if (GameSystem::ShowDamageValues()) _uiHandler.Release();
}

// The part taken off is rounded down, so the rest is rounded up: 10 damage with a reduction of
// 0.25 loses floor(2.5) = 2 and leaves 8. A reduction of zero or below never raises the damage.
void CombatManager::ApplyReduction(DamageInfo& info, float reduction) {
    if (!(reduction > 0)) return;
    const std::int32_t d = info.Damage();
    info.SetDamage(d - static_cast<std::int32_t>(std::floor(reduction * static_cast<float>(d))));
}

// Keeps the attacker's other data and replaces just the damage. The clamp keeps a negative,
// absorbed amount from reaching `TakeDamage`.
AttackInfo CombatManager::Resolved(const AttackInfo& attacker, const DamageInfo& info) {
    AttackInfo record = attacker;
    record.Damage = {info.DamageType(), std::max(0, info.Damage())};
    return record;
}

void CombatManager::ShowHealAt(ITarget& target, std::int32_t amount) {
    if (!GameSystem::ShowDamageValues()) return;
    if (const Hitbox* hitbox = target.FirstHitbox())
        _uiHandler.ShowHealValues(hitbox->GetTransform().Position(), amount, false);
}

// Resistance works on what the reduction has left over, and both come before the reaction because
// the flinch needs the kind in `info`. The reaction runs before the damage is handed over.
void CombatManager::ReduceAndReact(ITarget& target, float reduction, glm::vec2 from, DamageInfo& info) {
    ApplyReduction(info, reduction);
    if (auto* resistance = target.AttackResistance())
        ResistanceHandler::CalculatateResistanceReduction(*resistance, info);
    if (dynamic_cast<IPlayerCombat*>(&target)) {
        if (_playerCombatHandler) _playerCombatHandler->ResolveDamageRecieved(target, from);
        FlinchTarget(target, target.Position(), from, info.DamageType());
    }
}

// Returns the outcome as computed, so a heal comes back as a negative amount. A null target
// throws, and a dead one returns 0 without any reaction.
DamageInfo CombatManager::ResolveConflict(const AttackInfo& attacker, const TargetInfo& targetInfo) {
    if (!targetInfo.Target) throw std::invalid_argument("ResolveConflict needs a target");
    ITarget& target = *targetInfo.Target;
    DamageInfo info(attacker.Damage);
    if (!target.IsAlive()) {
        info.SetDamage(0);
        return info;
    }
    yk::Ref<ITarget> held(&target);
    // Has to be set before the target is touched: a hit that starts inside `TakeDamage` overwrites
    // it, and the flinch below reads whatever is there by then.
    _cacheTarget = held;
    ReduceAndReact(target, targetInfo.DamageReduction, attacker.Position, info);
    // The reaction may have destroyed the target; `target` would then dangle, so nothing more is
    // done with it.
    if (!held) return info;
    if (info.IsHeal()) {
        // The amount is negative here, and `Heal` gets it with the sign turned: -7 heals 7.
        target.Heal(-info.Damage());
        ShowHealAt(target, -info.Damage());
    } else {
        target.TakeDamage(Resolved(attacker, info));
    }
    if (ITarget* flinching = _cacheTarget.Get(); flinching && dynamic_cast<IFlinch*>(flinching))
        FlinchTarget(*flinching, flinching->Position(), attacker.Position, info.DamageType());
    return info;
}

// Has no healing branch: an absorbed blow reaches `TakeDamage` as 0, while the returned info keeps
// its negative amount. Setting `_cacheTarget` here is what redirects the flinch of an outer
// `ResolveConflict` to this target.
DamageInfo CombatManager::ResolveConflictReflect(const AttackInfo& attacker, const TargetInfo& targetInfo) {
    if (!targetInfo.Target) throw std::invalid_argument("ResolveConflictReflect needs a target");
    ITarget& target = *targetInfo.Target;
    DamageInfo info(attacker.Damage);
    if (!target.IsAlive()) {
        info.SetDamage(0);
        return info;
    }
    yk::Ref<ITarget> held(&target);
    _cacheTarget = held;
    _criticalDamageHandler.Execute(info, attacker.CritChance, attacker.CritDamageModifier);
    ReduceAndReact(target, targetInfo.DamageReduction, attacker.Position, info);
    if (held) target.TakeDamage(Resolved(attacker, info));
    return info;
}

// Does nothing for a target that the blow has just killed, or that lacks either `IFlinch` or
// `IFacing`.
void CombatManager::FlinchTarget(ITarget& target, glm::vec2 targetPosition, glm::vec2 attackerPosition,
                                 AttackType attackType) {
    if (!target.IsAlive()) return;
    auto* flinch = dynamic_cast<IFlinch*>(&target);
    auto* facing = dynamic_cast<IFacing*>(&target);
    if (!flinch || !facing) return;
    const HorizontalDirection direction = facing->CurrentFacingDirection();
    // A target at x = 2 facing left and struck from x = 5 is hit in the back. At equal x, one
    // facing left is hit in the back and one facing right in the front.
    const bool behind = (direction == HorizontalDirection::Left && targetPosition.x <= attackerPosition.x) ||
                        (direction == HorizontalDirection::Right && targetPosition.x > attackerPosition.x);
    flinch->Flinch(behind ? RelativeDirection::Back : RelativeDirection::Front, attackType);
}

void CombatManager::InflictStatusTo(IStatusReciever& receiver, StatusEffectType type) {
    if (_statusEffectManager) _statusEffectManager->InflictStatusTo(receiver, type);
}

void CombatManager::InflictStatusTo(IStatusReciever& receiver, std::span<const StatusInflictionInfo> infos) {
    if (_statusEffectManager) _statusEffectManager->InflictStatusTo(receiver, infos);
}

void CombatManager::CureStatusOf(IStatusReciever& receiver, StatusEffectType type) {
    if (_statusEffectManager) _statusEffectManager->CureStatusOf(receiver, type);
}

// Returns a copy, because the handler reuses its own list on the next call.
std::vector<Hitbox*> CombatManager::GetValidTargets(glm::vec2 source, const std::vector<Hitbox*>& hitboxes) {
    if (!_aOETargetHandler) return {};
    return _aOETargetHandler->ValidateTargets(source, hitboxes);
}

std::vector<Hitbox*> CombatManager::GetValidTargetsOfCircleAOE(glm::vec2 source, float radius, std::uint32_t mask) {
    if (!_aOETargetHandler) return {};
    return _aOETargetHandler->GetValidTargetsOfCircleAOE(source, radius, mask);
}

std::vector<TargetValidator::Result> CombatManager::ProcessTargetsToDamage(glm::vec2 source,
                                                                           const std::vector<HitboxInfo>& infos) {
    // Lets the check work even before `Initialize` has run.
    if (!_validator) _validator = std::make_unique<TargetValidator>();
    return _validator->ValidateToDamage(source, infos);
}

// Resistance comes first, then defence: 10 damage at a factor of 0.5 against a defence of 3 leaves
// 5 - 3 = 2. Absorbed damage is clamped to 0 and does not heal. With no attacker, the record
// carries the target's own place as its position.
void CombatManager::Damage(IDamageable& damageable, AttackDamage attackDamage) {
    if (!damageable.IsAlive()) return;
    DamageInfo info(attackDamage);
    if (auto* resistance = damageable.AttackResistance())
        ResistanceHandler::CalculatateResistanceReduction(*resistance, info);
    if (auto* player = dynamic_cast<IPlayerCombat*>(&damageable)) PlayerCombatHandler::FactorDefense(*player, info);
    const Hitbox* hitbox = damageable.FirstHitbox();
    const AttackInfo record{hitbox ? glm::vec2(hitbox->GetTransform().Position()) : damageable.Position(),
                            0,
                            0,
                            {info.DamageType(), std::max(0, info.Damage())}};
    damageable.TakeDamage(record);
}

void CombatManager::Heal(IHealable& healable, std::int32_t health) {
    healable.Heal(health);
    if (!GameSystem::ShowDamageValues()) return;
    // For anything but a player the inner cast gives null and so does the outer one, so the number
    // is shown. A player whose object is inactive is healed without a number.
    if (auto* player = dynamic_cast<yk::Component*>(dynamic_cast<IPlayerCharacter*>(&healable));
        player && !player->Owner().ActiveInHierarchy())
        return;
    _uiHandler.ShowHealValues({healable.Position(), 0.0f}, health, false);
}

// The position passed in is ignored in favour of the target's first hit box, or its own position
// if it has none. A critical hit on a player is shown as a plain one.
void CombatManager::ShowDamageValue(glm::vec3, AttackDamage damage, bool isCrit, IDamageable& damageable) {
    const Hitbox* hitbox = damageable.FirstHitbox();
    const glm::vec3 at = hitbox ? hitbox->GetTransform().Position() : glm::vec3(damageable.Position(), 0.0f);
    if (dynamic_cast<IPlayerCharacter*>(&damageable))
        _uiHandler.ShowPlayerDamageValues(at, damage, false);
    else
        _uiHandler.ShowEnemyDamageValues(at, damage, isCrit);
}

void CombatManager::SetBlind(bool enable) {
    if (_blindSprite) _blindSprite->SetActive(enable);
}

YK_COMPONENT(BasicAttackResistance)
YK_COMPONENT(ExtendedAttackResistance)
YK_COMPONENT(StatusResistance)
YK_COMPONENT(PlayerCombatHandler)
YK_COMPONENT(CombatManager)

}  // namespace TorvaneEngine
