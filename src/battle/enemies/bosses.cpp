/*
 * Gives tree-driven bosses the actions that the tree's tasks call: attack, guard, idle and
 * teleport. TreeBoss loads its master data in Awake and returns track entries, which the tasks
 * poll to learn when a clip is over. Zidorirer adds a guard that reflects hits and a teleport,
 * both run as routines that share the _waitForBehaviourEnd flag. The brains look up handlers in
 * Awake, and ZidorirerBrain hands its teleporter to the tree in Start.
 */
#include "battle/enemies/bosses.h"

#include <stdexcept>

#include "engine/world/actors/pools.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/combat/health.h"
#include "platform/objects/game_object.h"

using namespace TorvaneEngine;

namespace {

constexpr std::int32_t kBlow = 300;
constexpr std::int32_t kDesperateBlow = 600;
constexpr float kDesperate = 0.05f;
constexpr float kGuardOpens = 1.3f;
constexpr float kGuardLasts = 1.4f;
constexpr float kTeleportSeconds = 1.0f;

}  // namespace

void TreeBoss::Describe(yk::Type<TreeBoss>& type) {
    type.Base<Boss>().Field("_statusID", &TreeBoss::_statusID);
}

void TreeBoss::Awake() {
    Boss::Awake();
    auto db = EngineDatabase();
    // The boss cannot be set up without its tables, so Awake stops here with the boss's name
    // instead of going on with empty data.
    if (!db) throw std::runtime_error(_name + " needs the master data");
    _monsterStatusData = *db->Table<master::MonsterStatus>().FindByID(_statusID);
    _monsterData = *db->Table<master::Monster>().FindById(_monsterID);
    if (_health) _health->SetMaxHealth(static_cast<std::int32_t>(_monsterStatusData.HP));
}

AttackDamage TreeBoss::startDamage() const {
    // The test is strict and made on each call: with 1000 maximum health, 50 left still deals 300
    // and 49 deals 600. A boss without a health component deals 300.
    const bool desperate = _health && _health->PercentHealth() < kDesperate;
    return {AttackType::Physical, desperate ? kDesperateBlow : kBlow};
}

yk::anim::TrackEntry::Handle TreeBoss::DoBasicAttack(const std::string& animName) {
    auto* animation = Animation();
    // The clip plays once, because a looping one would be restarted rather than left to end. A
    // null result counts as completed in the tasks.
    return animation ? animation->SetAnimation(0, animName, false) : nullptr;
}

void TreeBoss::DoIdle() {
    // A recorded behaviour that is still running is stopped first, so that it does not carry on
    // beneath the idle clip.
    if (WaitForBehaviourEnd()) StopActiveBehaviour();
    if (auto* animation = Animation()) animation->DoIdle();
}

void TreeBoss::OnDeath() {
    Boss::OnDeath();
    // Without this the tree could go on giving orders to a dead boss.
    if (auto* brain = dynamic_cast<IBehaviourTreeBrain*>(Brain())) brain->DisableBT();
}

void Zidorirer::Describe(yk::Type<Zidorirer>& type) {
    type.Base<TreeBoss>().Field("_effTeleport", &Zidorirer::_effTeleport);
}

void Zidorirer::Awake() {
    TreeBoss::Awake();
    _animation = yk::Ref<ZidorirerAnimation>(Owner().GetComponent<ZidorirerAnimation>());
}

void Zidorirer::TakeDamage(const AttackInfo& attackInfo) {
    if (!_isDefence) {
        Enemy::TakeDamage(attackInfo);
        return;
    }
    // While the guard is open the hit is not passed to Enemy::TakeDamage. The reflection goes to
    // the player found through the manager, whatever attackInfo says about the source, and if part
    // of this chain is missing the hit has no further effect here.
    auto* party = GameplaySystem::PlayerManager();
    auto* player = party ? dynamic_cast<yk::Component*>(party->Player()) : nullptr;
    auto* hitbox = player ? player->Owner().GetComponentInChildren<Hitbox>(true) : nullptr;
    if (!hitbox || !hitbox->Damageable()) return;
    // Half the damage goes back, rounded down by integer division: 301 returns 150 and 1 returns
    // 0.
    ReflectDamage(*hitbox->Damageable(), hitbox->Defense(), attackInfo.Damage.damage / 2, AttackType::Reflection);
}

void Zidorirer::ReflectDamage(ITarget& target, BodyDefense defense, std::int32_t damage, AttackType type) {
    auto* combat = GameplaySystem::CombatManager();
    if (!combat) return;
    const AttackInfo attack{Position(), 0, 1, {type, damage}};
    const DamageInfo result = combat->ResolveConflictReflect(attack, {&target, defense.DamageReduction});
    CallAttackerAttacked(CombatConclusionEventArgs(attack, &target, result));
}

yk::anim::TrackEntry::Handle Zidorirer::DoBasicDefence(const std::string& animName) {
    StopActiveBehaviour();
    // Only the routine that follows the animation is recorded as the active behaviour. GuardWindow
    // runs beside it on its own clock, so the guard's timing does not depend on the clip's length.
    SetActiveBehaviour(DefenceRoutine());
    StartRoutine(GuardWindow());
    return _animation ? _animation->SetAnimation(0, animName, false) : nullptr;
}

yk::Routine Zidorirer::DefenceRoutine() {
    _waitForBehaviourEnd = true;
    // The wait is tied to ANIMATION_DEFENCE, not to the animName that DoBasicDefence plays.
    WaitForAnimationComplete done(SkeletonAnimation(), ZidorirerAnimation::ANIMATION_DEFENCE);
    co_await done;
    _waitForBehaviourEnd = false;
    _behaviour->Forget();
}

// Hits are reflected only between 1.3 s and 2.7 s after the start: one at 1 s hurts, one at 2 s is
// reflected and one at 3 s hurts again. _isDefenceMotion covers the whole 2.7 s.
yk::Routine Zidorirer::GuardWindow() {
    _isDefenceMotion = true;
    co_await yk::WaitForSeconds{kGuardOpens};
    _isDefence = true;
    co_await yk::WaitForSeconds{kGuardLasts};
    _isDefence = false;
    _isDefenceMotion = false;
}

// Not recorded as the running behaviour, so that the idling of a wait in the tree does not cut it short.
void Zidorirer::Teleport(glm::vec3 position) {
    StartRoutine(TeleportRoutine(position));
}

yk::Routine Zidorirer::TeleportRoutine(glm::vec3 destination) {
    _waitForBehaviourEnd = true;
    ShowTeleportEffect(GetTransform().Position());
    ShowModel(false);
    co_await yk::WaitForSeconds{kTeleportSeconds};
    // The move comes while the model is hidden and before it is shown again, so the boss is not
    // seen sliding or flashing up at the old place.
    GetTransform().SetPosition(destination);
    ShowTeleportEffect(destination);
    ShowModel(true);
    _waitForBehaviourEnd = false;
    _behaviour->Forget();
}

void Zidorirer::ShowModel(bool shown) {
    yk::Transform* model = _model.Get();
    // The model's object is switched off only when it is separate from the boss's own. Otherwise
    // just the skeleton is disabled, so the object that carries this component stays active.
    if (model && &model->Owner() != &Owner()) {
        model->Owner().SetActive(shown);
        return;
    }
    if (auto* skeleton = SkeletonAnimation()) skeleton->SetEnabled(shown);
}

void Zidorirer::ShowTeleportEffect(glm::vec3 at) {
    if (!_effTeleport) return;
    if (auto* effects = GameplaySystem::FXManager()) effects->InstantiateFX(_effTeleport, at);
}

void Zidorirer::OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) {
    if (entry->Name() == ZidorirerAnimation::ANIMATION_DEATH && _animation)
        _animation->SetAnimation(0, ZidorirerAnimation::ANIMATION_FLINCH, true);
}

void BossKurokiri::Awake() {
    TreeBoss::Awake();
    _animation = yk::Ref<KurokirisuzumeAnimation>(Owner().GetComponent<KurokirisuzumeAnimation>());
    _diveHandler = yk::Ref<DiveHandler>(Owner().GetComponent<DiveHandler>());
}

void ZidorirerBrain::Awake() {
    BossTreeBrain::Awake();
    _teleporter = yk::Ref<TeleportationHandler>(Owner().GetComponent<TeleportationHandler>());
}

void ZidorirerBrain::Start() {
    BossTreeBrain::Start();
    // The variable name has to match the one the tree uses. BtTeleport fails while its Teleporter
    // is empty, so the handler is looked up in Awake, ahead of this step.
    if (_behaviorTree) _behaviorTree->Variables().Set("Teleporter", _teleporter.Get());
}

void BossKurokiriBrain::Awake() {
    BossTreeBrain::Awake();
    _diveHandler = yk::Ref<DiveHandler>(Owner().GetComponent<DiveHandler>());
}

YK_COMPONENT(ZidorirerAnimation)
YK_COMPONENT(Zidorirer)
YK_COMPONENT(ZidorirerBrain)
YK_COMPONENT(BossKurokiri)
YK_COMPONENT(BossKurokiriBrain)
