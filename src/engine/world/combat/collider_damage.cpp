/*
 * Turns trigger contacts and circle queries into hits on Hitbox objects. ColliderDamage filters a
 * contact in Strikable, has its IDamageDealer deal the damage in Strike, then records the hitbox,
 * starts the effect and raises OnHit in AfterStrike; KnockBackColliderDamage puts a push of the
 * player between the last two. SmartColliderDamage instead queues contacts and settles them in
 * Update, so that several hitboxes can be weighed together. AOETargetHandler deals no damage
 * itself: it reduces a set of hitboxes to those its validator does not report as invulnerable.
 */
#include "engine/world/combat/collider_damage.h"

#include <algorithm>
#include <cmath>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/actors/pools.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/physics/isolated_physics.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {
namespace {

constexpr const char* kDamageColliderTag = "DamageCollider";
constexpr float kHitDepth = -3.0f;
constexpr float kKnockBackCoolDown = 1.0f;
constexpr float kRisingTooFast = 10.0f;

// Belongs to the player, not to the collider that threw it (which may be gone within the second), and runs on even
// while the player is off the field, so that the flag always clears.
yk::Routine KnockBackCoolDown(yk::Ref<IPlayerCharacter> player) {
    player->SetIsKnockBack(true);
    co_await yk::WaitForSeconds{kKnockBackCoolDown};
    if (player) player->SetIsKnockBack(false);
}

}  // namespace

void ColliderDamage::Describe(yk::Type<ColliderDamage>& type) {
    type.Field("_alwaysActive", &ColliderDamage::_alwaysActive).Field("_hitFx", &ColliderDamage::_hitFx);
}

void ColliderDamage::Awake() {
    _damageDealer = yk::Ref<IDamageDealer>(Owner().GetComponentInParent<IDamageDealer>(true));
    // Goes up to the actor and down again to its hitbox, so that Strikable can refuse the
    // attacker's own; without an actor above, no hitbox is exempt.
    if (auto* owner = Owner().GetComponentInParent<Actor>(true))
        _hitbox = yk::Ref<Hitbox>(owner->Owner().GetComponentInChildren<Hitbox>(true));
}

bool ColliderDamage::HasStruck(const Hitbox& hitbox) const {
    return std::ranges::find(_ignoreInstanceID, hitbox.InstanceId()) != _ignoreInstanceID.end();
}

// Returns the hitbox to strike or null. A non-null result also promises a damage dealer and a
// damageable, which Strike dereferences unchecked, so call this first.
Hitbox* ColliderDamage::Strikable(yk::Collider2D* other) const {
    if (!other || other->Owner().CompareTag(kDamageColliderTag)) return nullptr;
    auto* hitbox = other->Owner().GetComponent<Hitbox>();
    if (!hitbox || hitbox == _hitbox.Get()) return nullptr;
    // A collider that is not always active strikes each recorded hitbox once, however often it
    // enters again; an always active one ignores the record.
    if (!_alwaysActive && HasStruck(*hitbox)) return nullptr;
    if (!_damageDealer || !hitbox->Damageable()) return nullptr;
    return hitbox;
}

void ColliderDamage::Strike(Hitbox& hitbox) {
    _damageDealer->Damage(*hitbox.Damageable(), hitbox.Defense());
}

void ColliderDamage::AfterStrike(Hitbox& hitbox, yk::Collider2D& other) {
    // Recorded by instance id rather than by reference, so the entry stays valid after the hitbox
    // is destroyed.
    _ignoreInstanceID.push_back(hitbox.InstanceId());
    if (_hitFx)
        if (auto* effects = GameplaySystem::FXManager()) effects->InstantiateFX(_hitFx, GetTransform().Position());
    if (OnHit.HasHandlers()) {
        EventActionArgsOf<glm::vec3> args;
        const glm::vec3 at = other.GetTransform().Position();
        args.Set({at.x, at.y, kHitDepth});
        OnHit.Invoke(this, args);
    }
}

void ColliderDamage::OnTriggerEnter2D(yk::Collider2D* other) {
    Hitbox* hitbox = Strikable(other);
    if (!hitbox) return;
    // Dealing damage can destroy the hitbox or the collider, so both are held as references that
    // are tested again before AfterStrike uses them.
    yk::Ref<Hitbox> struck(hitbox);
    yk::Ref<yk::Collider2D> entering(other);
    Strike(*hitbox);
    if (struck && entering) AfterStrike(*struck, *entering);
}

void KnockBackColliderDamage::Describe(yk::Type<KnockBackColliderDamage>& type) {
    type.Base<ColliderDamage>()
        .Field("_knockBackPower", &KnockBackColliderDamage::_knockBackPower)
        .Field("_knockBackVector", &KnockBackColliderDamage::_knockBackVector);
}

void KnockBackColliderDamage::OnTriggerEnter2D(yk::Collider2D* other) {
    Hitbox* hitbox = Strikable(other);
    if (!hitbox) return;
    yk::Ref<Hitbox> struck(hitbox);
    yk::Ref<yk::Collider2D> entering(other);
    Strike(*hitbox);
    // Needs only the collider, so the push still happens when the strike has removed the hitbox.
    if (entering) KnockBack(*entering);
    if (struck && entering) AfterStrike(*struck, *entering);
}

void KnockBackColliderDamage::KnockBack(yk::Collider2D& other) {
    auto* player = other.Owner().GetComponentInParent<IPlayerCharacter>(true);
    // While the flag from an earlier push is up, further contacts do damage but do not push, so
    // impulses cannot pile up within the cooldown.
    if (!player || player->IsKnockBack()) return;
    auto* physics = player->Physics();
    auto* character = dynamic_cast<yk::Component*>(player);
    if (!physics || !character) return;
    const float dy = std::fabs(character->GetTransform().Position().y - GetTransform().Position().y);
    const glm::vec2 push = glm::vec2(_knockBackVector) * _knockBackPower;
    glm::vec2 impulse;
    if (dy >= 1) {
        // The push weakens with vertical distance: a push of 12 becomes 4 at a height difference
        // of 3. Below 1 it is applied whole, since dividing would magnify it and fail at 0.
        impulse = push / dy;
    } else {
        // A player close by who already rises at this speed gets no impulse, and no cooldown
        // starts either, so the next contact may push.
        if (physics->Velocity().y >= kRisingTooFast) return;
        impulse = push;
    }
    physics->AddForce(impulse, yk::ForceMode2D::Impulse);
    yk::Runtime::Current().Routines().Start(KnockBackCoolDown(yk::Ref<IPlayerCharacter>(player)), nullptr);
}

void SmartColliderDamage::Awake() {
    _damageDealer = yk::Ref<IDamageDealer>(Owner().GetComponentInParent<IDamageDealer>(true));
}

void SmartColliderDamage::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other || other->Owner().CompareTag(kDamageColliderTag)) return;
    if (auto* hitbox = other->Owner().GetComponent<Hitbox>()) {
        _processingHitbox.emplace_back(hitbox);
        _processTargets = true;
    }
}

void SmartColliderDamage::Update() {
    if (!_processTargets) return;
    std::vector<Hitbox*> waiting;
    // Hitboxes destroyed since they were queued drop out here.
    for (auto& hitbox : _processingHitbox)
        if (hitbox) waiting.push_back(hitbox.Get());
    std::vector<yk::Ref<Hitbox>> toStrike;
    // Only a choice between several goes to the combat manager; a lone hitbox is struck without
    // asking it.
    if (waiting.size() > 1) {
        if (auto* combat = GameplaySystem::CombatManager())
            for (auto* hitbox : combat->GetValidTargets(glm::vec2(GetTransform().Position()), waiting))
                toStrike.emplace_back(hitbox);
    } else if (waiting.size() == 1) {
        toStrike.emplace_back(waiting.front());
    }
    // Emptied before any damage is dealt, so a contact that arrives during the strikes waits for
    // the next Update instead of being wiped with this batch.
    _processingHitbox.clear();
    _processTargets = false;
    // Held as references because one strike may destroy a later target in the list or the dealer
    // itself; both are tested afresh each time round.
    for (auto& hitbox : toStrike)
        if (hitbox && _damageDealer && hitbox->Damageable())
            _damageDealer->Damage(*hitbox->Damageable(), hitbox->Defense());
}

// The result is a member that the next call overwrites, so copy it if it must last longer.
const std::vector<Hitbox*>& AOETargetHandler::ValidateTargets(glm::vec2 source, const std::vector<Hitbox*>& hitboxes) {
    _processingInfo.clear();
    _targetList.clear();
    for (auto* hitbox : hitboxes) {
        if (!hitbox) continue;
        const auto id = hitbox->InstanceId();
        // One hitbox can be found through several colliders; it is kept once, so it cannot be hit
        // twice by the same blast.
        if (std::ranges::any_of(_targetList, [&](const auto& entry) { return entry.first == id; })) continue;
        _processingInfo.emplace_back(*hitbox);
        // Both lists grow in step, because InfoIndex is used on this one: from A, null, A, B they
        // hold A and B, and index 1 means B.
        _targetList.emplace_back(id, yk::Ref<Hitbox>(hitbox));
    }
    _hitboxes.clear();
    for (const auto& result : _targetValidator.ValidateToDamage(source, _processingInfo))
        if (!result.IsInvulnerable)
            if (auto* hitbox = _targetList.at(result.InfoIndex).second.Get()) _hitboxes.push_back(hitbox);
    return _hitboxes;
}

const std::vector<Hitbox*>& AOETargetHandler::GetValidTargetsOfCircleAOE(glm::vec2 source, float radius,
                                                                         std::uint32_t mask) {
    std::vector<Hitbox*> found;
    for (auto* collider : yk::Physics2D::OverlapCircleAll(source, radius, mask)) {
        if (collider->Owner().CompareTag(kDamageColliderTag)) continue;
        // Unlike the trigger handlers, this looks for the hitbox up the parents too, so a collider
        // on a child object counts for it.
        if (auto* hitbox = collider->Owner().GetComponentInParent<Hitbox>()) found.push_back(hitbox);
    }
    return ValidateTargets(source, found);
}

void ParticleColliderDamage::Awake() {
    _attackProjectile = yk::Ref<AttackProjectile>(Owner().GetComponentInParent<AttackProjectile>(true));
}

YK_COMPONENT(ColliderDamage)
YK_COMPONENT(KnockBackColliderDamage)
YK_COMPONENT(SmartColliderDamage)
YK_COMPONENT(AOETargetHandler)
YK_COMPONENT(ParticleColliderDamage)

}  // namespace TorvaneEngine
