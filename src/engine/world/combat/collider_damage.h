// Attack colliders: what they strike and whom they ask to deal the hit, and the picking of exposed hit boxes for
// attacks that touch many at once.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/health.h"
#include "platform/assets/template.h"
#include "platform/objects/component.h"
#include "platform/physics/collision_2d.h"

namespace TorvaneEngine {

class AttackProjectile;

/// A trigger collider of an attack. It strikes each hit box once until `ResetIgnoreList` (every entry when
/// `_alwaysActive`), never its owner's own hit box and never another attack. Its dealer is the first one on its
/// object or above; when the dealer is gone it does nothing.
class ColliderDamage : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<ColliderDamage>& type);

    void ResetIgnoreList() { _ignoreInstanceID.clear(); }
    bool HasStruck(const Hitbox& hitbox) const;

    /// Raised once per hit with the struck position (z is always -3).
    EventAction<EventActionArgsOf<glm::vec3>> OnHit;

    void Awake() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;

protected:
    /// The hit box that the entering collider stands for, when it may be struck at all.
    Hitbox* Strikable(yk::Collider2D* other) const;
    void Strike(Hitbox& hitbox);
    void AfterStrike(Hitbox& hitbox, yk::Collider2D& other);

    bool _alwaysActive = false;
    yk::TemplateRef _hitFx;
    yk::Ref<IDamageDealer> _damageDealer;
    yk::Ref<Hitbox> _hitbox;
    std::vector<std::uint64_t> _ignoreInstanceID;
};

/// Also throws the player back, unless a knock-back is cooling down on the player (1 s of engine time).
class KnockBackColliderDamage final : public ColliderDamage {
public:
    static void Describe(yk::Type<KnockBackColliderDamage>& type);
    float KnockBackPower() const { return _knockBackPower; }
    void SetKnockBackPower(float power) { _knockBackPower = power; }
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    void KnockBack(yk::Collider2D& other);

    float _knockBackPower = 10;
    glm::vec3 _knockBackVector{1.0f, 1.0f, 0.0f};
};

/// Gathers what it touched during a frame and strikes only the hit boxes that the combat manager finds exposed
/// (blocked ones are left out); one hit box alone is struck without the check. No memory between frames.
class SmartColliderDamage final : public yk::Component, public yk::ICollisionHandler2D {
public:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    yk::Ref<IDamageDealer> _damageDealer;
    std::vector<yk::Ref<Hitbox>> _processingHitbox;
    bool _processTargets = false;
};

/// Picks, from many hit boxes, those an area attack really reaches: once per hit box, and not through the
/// target's own invulnerable hit boxes. The returned list is reused by the next call.
class AOETargetHandler final : public yk::Component {
public:
    const std::vector<Hitbox*>& ValidateTargets(glm::vec2 source, const std::vector<Hitbox*>& hitboxes);
    const std::vector<Hitbox*>& GetValidTargetsOfCircleAOE(glm::vec2 source, float radius, std::uint32_t mask);

private:
    std::vector<HitboxInfo> _processingInfo;
    std::vector<std::pair<std::uint64_t, yk::Ref<Hitbox>>> _targetList;  // by hit box identity
    TargetValidator _targetValidator;
    std::vector<Hitbox*> _hitboxes;
};

/// Marks a particle skill; its damage comes from its projectile.
class ParticleColliderDamage final : public yk::Component {
public:
    void Awake() override;

private:
    yk::Ref<AttackProjectile> _attackProjectile;
};

}  // namespace TorvaneEngine
