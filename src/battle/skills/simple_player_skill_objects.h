// What a hero's combo skill leaves in the stage to carry its damage: a flying shot, and an effect (a slash, a burst)
// whose damage collider hurts what it touches. The skill sets their damage right after spawning them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/player/combat/skill_damage.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/combat/combat_records.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/physics/isolated_physics.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/component.h"

namespace TorvaneEngine {

/// A skill's shot. It deals its one damage entry per hit box, as every shot does, and on its first stage hit or
/// non-piercing target hit shows an optional effect and sound, hides itself and goes 10 s later. A life time of 0
/// keeps it until it hits something.
class SimplePlayerProjectile final : public AttackProjectile, public IPlayerSkillDamage {
public:
    static void Describe(yk::Type<SimplePlayerProjectile>& type);

    float AttackMulti() const override { return 1; }
    void Collide() override;
    void CollideEnvironment() override;

    /// The damage list becomes one physical entry of `damage`.
    void SetAttackDamage(std::int32_t damage) override;
    void BulletDestroy();

    void Start() override;

private:
    void ShowHit(const yk::TemplateRef& effect, const std::shared_ptr<audio::AudioClip>& sound, glm::vec3 offset);

    float _lifetime = 0;
    std::shared_ptr<audio::AudioClip> _hitEffectSe;
    yk::TemplateRef _hitEffect;
    glm::vec3 _hitEffectOffset{0.0f};
    std::shared_ptr<audio::AudioClip> _hitEnvironmentEffectSe;
    yk::TemplateRef _hitEnvironmentEffect;
    glm::vec3 _hitEnvironmentEffectOffset{0.0f};
};

/// The dealer of a skill effect's damage colliders. Its damage is drawn once per spawn with a spread of 5 % either
/// way; each hit is critical (twice the damage) one time in ten. Statuses reach enemies only, and reach them also
/// through invulnerability.
class SimplePlayerDamageEffect final : public yk::Component, public IDamageDealer, public IPlayerSkillDamage {
public:
    static void Describe(yk::Type<SimplePlayerDamageEffect>& type);

    /// Stores the spread damage and lets every damage collider of the effect strike afresh, since pooled effects
    /// come back remembering whom they struck.
    void SetAttackDamage(std::int32_t damage) override;
    const AttackDamage& Damage() const { return _damage; }
    void Damage(ITarget& target, BodyDefense targetDefense) override;

    EventAction<CombatConclusionEventArgs> TargetDamaged;

private:
    std::vector<StatusInflictionInfo> _statusInflictionInfos;
    AttackDamage _damage{AttackType::Physical, 1};
};

}  // namespace TorvaneEngine
