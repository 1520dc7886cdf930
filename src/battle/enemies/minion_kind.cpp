/*
 * Supplies what the minion kinds share: loading their master rows, carrying out orders to stand,
 * turn, move and attack, and reacting to hits. Orders go through one active behaviour and a busy
 * flag: an order first stops a busy behaviour, then acts at once or sets a coroutine that stays
 * busy until its animation or frame is over. Walkers and fliers share this path and differ in how
 * they stop, turn and move. Awake has to run first, as it fills the rows, the speed and the
 * movement handler.
 */
#include "battle/enemies/minion_kind.h"

#include <stdexcept>

#include "engine/world/combat/collider_damage.h"
#include "engine/world/physics/ray_sensor.h"
#include "framework/debug.h"
#include "framework/util/mathf.h"
#include "platform/objects/game_object.h"

using namespace TorvaneEngine;

void MinionKind::Describe(yk::Type<MinionKind>& type) {
    type.Base<Minion>().Field("_statusID", &MinionKind::_statusID).Field("_edgeSensor", &MinionKind::_edgeSensor);
}

MinionKind::MinionKind(std::string kindName, std::uint32_t monsterID, std::uint32_t statusID, bool flies)
    : _statusID(statusID), _monsterID(monsterID), _kindName(std::move(kindName)), _flies(flies) {}

void MinionKind::Awake() {
    Minion::Awake();
    if (auto* physics = Owner().GetComponent<IsolatedPhysics2D>())
        _movement = std::make_unique<PhysicsMovementHandler2D>(*physics, GetTransform());
    _animation = yk::Ref<MinionKindAnimation>(Owner().GetComponent<MinionKindAnimation>());
    auto db = EngineDatabase();
    if (!db) throw std::runtime_error(_kindName + " needs the master data");
    _monsterStatusData = *db->Table<master::MonsterStatus>().FindByID(_statusID);
    _monsterData = *db->Table<master::Monster>().FindById(_monsterID);
    // Comes after the rows are stored, because the kinds' overrides read _monsterStatusData as
    // well as the argument.
    SetUpAttacks(_monsterStatusData);
    _moveSpeed = static_cast<float>(_monsterStatusData.BaseSPD);
    _colliderDamages.clear();
    for (auto* collider : Owner().GetComponentsInChildren<ColliderDamage>(true))
        _colliderDamages.emplace_back(collider);
    if (_health) _health->SetMaxHealth(static_cast<std::int32_t>(_monsterStatusData.HP));
}

AttackDamage MinionKind::Physical(std::uint32_t baseAttack, float multiplier) {
    // Truncates the multiplier, not the product: base 40 at 1.9 gives 40, not 76.
    return {AttackType::Physical,
            static_cast<std::int32_t>(baseAttack) * static_cast<std::int32_t>(std::trunc(multiplier))};
}

AttackDamage MinionKind::StartDamage() const {
    return {AttackType::Physical, static_cast<std::int32_t>(_monsterStatusData.BaseATK)};
}

void MinionKind::Halt() {
    if (!_movement) return;
    if (_flies)
        _movement->AirStop();
    else
        _movement->Stop();
}

void MinionKind::StopIfBusy() {
    if (WaitForBehaviourEnd()) StopActiveBehaviour();
}

void MinionKind::RearmColliders() {
    // Clears what the colliders have come to ignore, so a new attack can hit the same target
    // again.
    for (auto& collider : _colliderDamages)
        if (collider) collider->ResetIgnoreList();
}

void MinionKind::Idle() {
    StopIfBusy();
    if (auto* animation = KindAnimation()) animation->DoIdle();
    Halt();
}

void MinionKind::Turn() {
    StopIfBusy();
    if (_flies) {
        TurnCharacter();
        return;
    }
    SetActiveBehaviour(TurnRoutine());
}

void MinionKind::MoveTo(glm::vec2 destination) {
    StopIfBusy();
    if (_flies) {
        if (auto* animation = KindAnimation()) animation->DoMove();
        if (_movement) _movement->MoveTo(destination, _moveSpeed);
        return;
    }
    // A walker whose sensor finds nothing stands still instead of stepping on; without a sensor no
    // check is made.
    if (_edgeSensor) {
        _edgeSensor->Cast();
        if (!_edgeSensor->IsDetecting()) {
            Idle();
            return;
        }
    }
    if (auto* animation = KindAnimation()) animation->DoMove();
    // Walkers go at twice the figure fliers use: a BaseSPD of 3 moves them at 6.
    if (_movement) _movement->MoveOnGround(destination, 2 * _moveSpeed);
}

void MinionKind::Flinch(RelativeDirection, AttackType) {
    // Stops the active behaviour whether busy or not, unlike the orders, which go through
    // StopIfBusy.
    StopActiveBehaviour();
    SetActiveBehaviour(FlinchRoutine());
}

void MinionKind::TakeDamage(const AttackInfo& attackInfo) {
    Enemy::TakeDamage(attackInfo);
    if (auto* brain = dynamic_cast<IProvokedBrain*>(Brain())) brain->Provoke();
}

void MinionKind::StartAttack(const AttackDamage& damage, std::string animation) {
    StopIfBusy();
    RearmColliders();
    _currentDamage = damage;
    yk::Ref<MinionKindAnimation> set = _animation;
    SetActiveBehaviour(BehaviourRoutine(animation, [set, animation] {
        if (set) set->SetAnimation(0, animation, false);
    }));
}

yk::Routine MinionKind::BehaviourRoutine(std::string animation, std::function<void()> play) {
    _waitForBehaviourEnd = true;
    Halt();
    // Has to precede the loop, which would otherwise find the old animation on track 0 and give up
    // with the busy flag still up.
    play();
    // Stopped on every frame of the attack, as an idle enemy is, so that a member running into it does not shove it.
    // A hit forgets the attack without stopping it; once its animation is replaced, what replaced it owns the enemy.
    TorvaneEngine::WaitForAnimationComplete done(SkeletonAnimation(), animation);
    while (!done.IsDone()) {
        if (auto* set = KindAnimation(); set && set->GetCurrentAnimation(0) != animation) co_return;
        Halt();
        co_await yk::NextFrame{};
    }
    _waitForBehaviourEnd = false;
    _behaviour->Forget();
}

yk::Routine MinionKind::FlinchRoutine() {
    _waitForBehaviourEnd = true;
    Halt();
    if (auto* animation = KindAnimation()) animation->DoFlinch();
    // FlinchAnimation must name what DoFlinch plays, or the wait follows the wrong animation.
    TorvaneEngine::WaitForAnimationComplete done(SkeletonAnimation(), FlinchAnimation());
    co_await done;
    StopActiveBehaviour();
}

yk::Routine MinionKind::TurnRoutine() {
    _waitForBehaviourEnd = true;
    if (auto* animation = KindAnimation()) animation->DoIdle();
    // The idle pose shows for one frame before the flip, and the walker counts as busy until then.
    co_await yk::NextFrame{};
    TurnCharacter();
    StopActiveBehaviour();
}

// Kinds attack through StartAttack; unless overridden, this entry point and the two below throw
// with the kind's name, as in Kazeitachi.DoBasicAttack.
yk::anim::TrackEntry::Handle MinionKind::DoBasicAttack(const std::string&) {
    throw OrvLib::NotImplementedError(_kindName + ".DoBasicAttack");
}

yk::anim::TrackEntry::Handle MinionKind::DoBasicDefence(const std::string&) {
    throw OrvLib::NotImplementedError(_kindName + ".DoBasicDefence");
}

void MinionKind::DoIdle() {
    throw OrvLib::NotImplementedError(_kindName + ".DoIdle");
}
