/*
 * Turns contact with a hazard into damage for the player. A zone hands the targets of entering and
 * leaving hit boxes to the obstacle above it, which strikes its whole list each time its interval
 * timer ends. Obstacle::Damage then decides whether a strike counts, has the combat manager
 * resolve it and reports the result to listeners. Traps are separate: their trigger only calls the
 * trap on its own object.
 */
#include "engine/world/combat/obstacle.h"

#include <algorithm>

#include "engine/world/actors/player_link.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/world.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"

namespace TorvaneEngine {

AttackInfo Obstacle::Attack() const {
    return {glm::vec2(GetTransform().Position()), 0, 1, damage()};
}

void Obstacle::Damage(ITarget& target, BodyDefense targetDefense) {
    if (!dynamic_cast<IPlayerCharacter*>(&target)) return;
    if (!target.IsAlive()) return;
    if (target.CompareTag("Enemy") || targetDefense.IsInvulnerable) return;
    // Counted before the combat manager is looked up, so a hit adds to the total even when no
    // manager resolves it.
    ++GameplaySystem::PlayerTrapHitCount;
    const AttackInfo attack = Attack();
    auto* combat = GameplaySystem::CombatManager();
    if (!combat) return;
    const DamageInfo result = combat->ResolveConflict(attack, {&target, targetDefense.DamageReduction});
    if (_targetDamaged.HasHandlers()) _targetDamaged.Invoke(this, CombatConclusionEventArgs(attack, &target, result));
}

void DPSObstacle::Awake() {
    _toDamage.clear();
    _damageInterval.SetStartTime(_interval);
    _damageInterval.CountdownEnd.Add([this](const void*, const EventActionArgs&) { OnIntervalEnd(); });
    SetEnabled(false);
}

void DPSObstacle::Update() {
    if (auto* time = GameplaySystem::Time()) _damageInterval.Tick(time->DeltaTime());
}

void DPSObstacle::Add(ITarget& target) {
    // A target with several hit boxes may enter more than once, yet is listed once and struck once
    // per pulse.
    if (std::ranges::any_of(_toDamage, [&](const auto& t) { return t.Get() == &target; })) return;
    _toDamage.emplace_back(&target);
    if (_toDamage.size() == 1) {
        _damageInterval.Reset();
        SetEnabled(true);
    }
}

void DPSObstacle::Remove(ITarget& target) {
    auto it = std::ranges::find_if(_toDamage, [&](const auto& t) { return t.Get() == &target; });
    if (it == _toDamage.end()) return;
    _toDamage.erase(it);
    // Targets destroyed inside the zone are dropped too, or their empty references would keep the
    // timer running.
    std::erase_if(_toDamage, [](const auto& t) { return !t; });
    if (!_toDamage.empty()) return;
    SetEnabled(false);
    _damageInterval.Reset();
}

void DPSObstacle::OnIntervalEnd() {
    _damageInterval.Reset();
    const AttackInfo attack = Attack();
    // A strike can make targets enter or leave, so the loop walks a copy; its check skips a target
    // destroyed earlier in the same pulse.
    auto targets = _toDamage;
    for (auto& target : targets)
        if (target) Damage(*target, attack);
}

void DPSObstacle::Damage(ITarget& toDamage, const AttackInfo&) {
    const Hitbox* hitbox = toDamage.FirstHitbox();
    Obstacle::Damage(toDamage, hitbox ? hitbox->Defense() : BodyDefense(0.0f));
}

void DPSZone::Awake() {
    _obstacle = yk::Ref<DPSObstacle>(Owner().GetComponentInParent<DPSObstacle>(true));
}

void DPSZone::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other || !_obstacle) return;
    // Enemies are listed as well and keep the timer running; Obstacle::Damage turns them away at
    // the strike.
    if (auto* hitbox = other->Owner().GetComponent<Hitbox>())
        if (auto* target = hitbox->Damageable()) _obstacle->Add(*target);
}

void DPSZone::OnTriggerExit2D(yk::Collider2D* other) {
    if (!other || !_obstacle) return;
    if (auto* hitbox = other->Owner().GetComponent<Hitbox>())
        if (auto* target = hitbox->Damageable()) _obstacle->Remove(*target);
}

void BasicTrapTrigger::Start() {
    _trap = yk::Ref<ITrap>(Owner().GetComponent<ITrap>());
}

void BasicTrapTrigger::OnTriggerEnter2D(yk::Collider2D*) {
    if (_trap) _trap->TriggerTrap();
}

YK_COMPONENT(SimpleObstacle)
YK_COMPONENT(DPSZone)
YK_COMPONENT(BasicTrapTrigger)

}  // namespace TorvaneEngine
