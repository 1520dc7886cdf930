/*
 * Carries a skill's damage into the stage, either on a flying shot or on an effect with damage
 * colliders. The skill's number enters through SetAttackDamage: the shot stores it as it is, while
 * the effect spreads it once and then rolls for a critical on every hit. A shot ends through
 * BulletDestroy, whether it struck something or its time ran out. The effect's hits go through the
 * combat manager, and listeners of TargetDamaged get the result.
 */
#include "battle/skills/simple_player_skill_objects.h"

#include <cmath>

#include "engine/player/delayed_call.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/actors/loot.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/actors/pools.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/gameplay_system.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"

namespace TorvaneEngine {
namespace {

constexpr float kDestroyDelay = 10;  // seconds a hidden shot waits before it goes
constexpr int kCriticalChance = 10;  // percent
constexpr float kSpreadMin = 0.95f;
constexpr float kSpreadMax = 1.05f;

// With no party, or a player that has no facing, the answer is false, so callers treat the player
// as facing left.
bool CurrentPlayerFacesRight() {
    auto* party = GameplaySystem::PlayerManager();
    auto* facing = party ? dynamic_cast<IFacing*>(party->Player()) : nullptr;
    return facing && facing->CurrentFacingDirection() == HorizontalDirection::Right;
}

}  // namespace

void SimplePlayerProjectile::Describe(yk::Type<SimplePlayerProjectile>& type) {
    type.Base<AttackProjectile>()
        .Field("_lifetime", &SimplePlayerProjectile::_lifetime)
        .Field("_hitEffectSe", &SimplePlayerProjectile::_hitEffectSe)
        .Field("_hitEffect", &SimplePlayerProjectile::_hitEffect)
        .Field("_hitEffectOffset", &SimplePlayerProjectile::_hitEffectOffset)
        .Field("_hitEnvironmentEffectSe", &SimplePlayerProjectile::_hitEnvironmentEffectSe)
        .Field("_hitEnvironmentEffect", &SimplePlayerProjectile::_hitEnvironmentEffect)
        .Field("_hitEnvironmentEffectOffset", &SimplePlayerProjectile::_hitEnvironmentEffectOffset)
        .Method("BulletDestroy", &SimplePlayerProjectile::BulletDestroy);
}

void SimplePlayerProjectile::Start() {
    if (_lifetime == 0) return;
    // The shot may be gone before its time runs out, so the callback holds a reference it can test
    // instead of a bare pointer.
    yk::Ref<SimplePlayerProjectile> self(this);
    AfterScaledSeconds(*this, _lifetime, [self] {
        if (self) self->BulletDestroy();
    });
}

void SimplePlayerProjectile::SetAttackDamage(std::int32_t damage) {
    SetDamage({AttackDamage{AttackType::Physical, damage}});
}

// A hit and the life time can each lead here. Hiding twice changes nothing, and the check in the
// callback skips an object that an earlier call has already destroyed.
void SimplePlayerProjectile::BulletDestroy() {
    Owner().SetActive(false);
    yk::Ref<yk::GameObject> object(&Owner());
    AfterScaledSeconds(*this, kDestroyDelay, [object] {
        if (object) yk::Destroy(object.Get());
    });
}

void SimplePlayerProjectile::Collide() {
    ShowHit(_hitEffect, _hitEffectSe, _hitEffectOffset);
    BulletDestroy();
}

void SimplePlayerProjectile::CollideEnvironment() {
    ShowHit(_hitEnvironmentEffect, _hitEnvironmentEffectSe, _hitEnvironmentEffectOffset);
    BulletDestroy();
}

void SimplePlayerProjectile::ShowHit(const yk::TemplateRef& effect, const std::shared_ptr<audio::AudioClip>& sound,
                                     glm::vec3 offset) {
    // The effect decides for both: a sound set without an effect stays silent.
    if (!effect) return;
    PlaySe(sound);
    // The side follows the player at the moment of the hit, not the shot's own heading.
    const glm::vec3 at = GetTransform().Position();
    // Offsets are written for a player facing right. With the shot at (10, 2, 0) and an offset of
    // (1, 0.5, 0), the effect appears at (11, 2.5, 0), or at (9, 2.5, 0) when the player faces
    // left. The z offset is mirrored as well.
    const glm::vec3 position =
        CurrentPlayerFacesRight() ? at + offset : glm::vec3(at.x - offset.x, at.y + offset.y, at.z - offset.z);
    if (auto* effects = GameplaySystem::FXManager()) effects->InstantiateFX(effect, position);
}

void SimplePlayerDamageEffect::Describe(yk::Type<SimplePlayerDamageEffect>& type) {
    type.Field("_statusInflictionInfos", &SimplePlayerDamageEffect::_statusInflictionInfos)
        .Field("_damage", &SimplePlayerDamageEffect::_damage);
}

void SimplePlayerDamageEffect::SetAttackDamage(std::int32_t damage) {
    const float factor = yk::Random::Shared().Range(kSpreadMin, kSpreadMax);
    // The cast drops the fraction: a damage of 10 with a factor of 0.96 gives 9.6 and is stored as
    // 9.
    _damage = {AttackType::Physical, static_cast<std::int32_t>(factor * static_cast<float>(damage))};
    for (auto* collider : Owner().GetComponentsInChildren<ColliderDamage>(true)) collider->ResetIgnoreList();
}

void SimplePlayerDamageEffect::Damage(ITarget& target, BodyDefense targetDefense) {
    auto* combat = GameplaySystem::CombatManager();
    if (!combat) return;
    // Resolving the hit can remove the target, so it is held by a reference that is tested again
    // before the event and before the statuses.
    yk::Ref<ITarget> struck(&target);
    if (!targetDefense.IsInvulnerable) {
        float critChance = 0;
        AttackDamage damage = _damage;
        // The roll is made here, and combat is told the outcome as a chance of 100 or 0. Doubling
        // works on a copy, so a stored 103 strikes for 206 once and the next hit starts from 103
        // again.
        if (yk::Random::Shared().Range(0, 100) < kCriticalChance) {
            critChance = 100;
            damage.damage *= 2;
        }
        const AttackInfo attack{glm::vec2(GetTransform().Position()), critChance, 1, damage};
        const DamageInfo result = combat->ResolveConflict(attack, {&target, targetDefense.DamageReduction});
        if (TargetDamaged.HasHandlers() && struck)
            TargetDamaged.Invoke(this, CombatConclusionEventArgs(attack, struck.Get(), result));
    }
    // This stands outside the invulnerability check on purpose of the rule that statuses still
    // land on an enemy whose damage was refused.
    if (_statusInflictionInfos.empty() || !struck) return;
    if (auto* enemy = dynamic_cast<Enemy*>(struck.Get())) combat->InflictStatusTo(*enemy, _statusInflictionInfos);
}

YK_COMPONENT(SimplePlayerProjectile)
YK_COMPONENT(SimplePlayerDamageEffect)

}  // namespace TorvaneEngine
