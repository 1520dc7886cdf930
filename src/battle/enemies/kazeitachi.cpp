/*
 * Gives the wind weasel its slash, its guard pose and seven sets of decision rules. Decide picks a
 * set from the MoveType that Start copied from the status row, and the rules answer by ordering
 * the minion to turn, move, strike or guard. A hit reaches them through Provoke, which only raises
 * flags. Guard and charge phases are a flag plus a countdown: Update ticks the countdown, its end
 * clears the flag, and the two flags are not up together. AttackMult goes from brain to minion and
 * takes effect in the minion's Update.
 */
#include "battle/enemies/kazeitachi.h"

#include "framework/debug.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

using namespace TorvaneEngine;

namespace {

constexpr float kWeak = 0.25f;
constexpr float kFleeingStrikeChance = 0.15f;
constexpr int kGuardChance = 60;
constexpr std::int32_t kEnraged = 2;

}  // namespace

void Kazeitachi::SetUpAttacks(const master::MonsterStatus& status) {
    _attack01Damage = Physical(status.BaseATK, status.Attack01Mult);
    AttackMult = 1;
    ApplyAttackMult();
}

// Needs _monsterStatusData, which MinionKind::Awake fills before it calls SetUpAttacks. With
// BaseATK 40 a factor of 1 gives 40 and 2 gives 80.
void Kazeitachi::ApplyAttackMult() {
    _watchedMult = AttackMult;
    _attack01Damage = {AttackType::Physical, static_cast<std::int32_t>(_monsterStatusData.BaseATK) * AttackMult};
}

void Kazeitachi::Update() {
    if (_watchedMult != AttackMult) ApplyAttackMult();
}

void Kazeitachi::Attack01() {
    StartAttack(_attack01Damage, KazeitachiAnimation::ANIMATION_ATTACK1);
}

// Sets no active behaviour and so does not mark the minion busy; the looping pose lasts until
// another order replaces the animation.
void Kazeitachi::Defence() {
    StopIfBusy();
    if (auto* animation = dynamic_cast<KazeitachiAnimation*>(KindAnimation())) animation->DoDefence();
    Halt();
    RearmColliders();
}

void Kazeitachi::OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) {
    if (entry->Name() == KazeitachiAnimation::ANIMATION_DEATH_NO_RED) yk::Destroy(&Owner());
}

void KazeitachiBrain::Describe(yk::Type<KazeitachiBrain>& type) {
    type.Field("_castRange", &KazeitachiBrain::_castRange).Field("_chaseRange", &KazeitachiBrain::_chaseRange);
}

void KazeitachiBrain::Awake() {
    MinionKindBrain::Awake();
    // The countdowns are ticked only while their flag is up, so these handlers are what ends a
    // phase.
    _defenceRest.CountdownEnd.Add([this](const void*, const EventActionArgs&) { OnDefenceRestEnd(); });
    _moveAttackTimer.CountdownEnd.Add([this](const void*, const EventActionArgs&) { OnMoveAttackCountEnd(); });
    _isRunaway = false;
}

void KazeitachiBrain::OnDefenceRestEnd() {
    Debug::Log("EndDefence");
    _isDefence = false;
}

void KazeitachiBrain::OnMoveAttackCountEnd() {
    Debug::Log("EndMoveAttack");
    _isMoveAttack = false;
}

void KazeitachiBrain::Start() {
    if (_enemy) _moveType = _enemy->MonsterStatusData().MoveType;
}

void KazeitachiBrain::SetTarget(IEnemyTarget* target) {
    if (target) MinionKindBrain::SetTarget(target);
}

void KazeitachiBrain::Provoke() {
    _isAggro = true;
    _isRunaway = true;
}

void KazeitachiBrain::Update() {
    if (Kazeitachi* minion = _enemy.Get()) {
        const float delta = minion->Time() ? minion->Time()->DeltaTime() : 0.0f;
        if (_isDefence) _defenceRest.Tick(delta);
        if (_isMoveAttack) _moveAttackTimer.Tick(delta);
    }
    MinionKindBrain::Update();
}

void KazeitachiBrain::Decide() {
    switch (_moveType) {
        case 1: MoveType02(); break;
        case 2: MoveType03(); break;
        case 3: MoveType04(); break;
        case 4: MoveType05(); break;
        case 5: MoveType06(); break;
        case 6: MoveType07(); break;
        default: MoveType01(); break;
    }
}

void KazeitachiBrain::MoveType01() {
    if (RestCycle()) return;
    if (!TargetCheck()) {
        // Losing the target also ends the anger: the next one is left alone until the minion is
        // provoked again.
        _isAggro = false;
        return;
    }
    if (!_isAggro) return;
    if (LooksAtTarget())
        MoveAttackTarget();
    else
        Minion().Turn();
}

void KazeitachiBrain::MoveType02() {
    if (RestCycle() || !TargetCheck()) return;
    if (!_isRunaway) {
        ChaseStep();
        return;
    }
    if (Chance(kFleeingStrikeChance)) {
        Minion().Attack01();
        StartAttackState();
    } else if (RootDistance() <= _chaseRange) {
        // Fleeing needs its back to the player, so facing them costs one decision for the turn.
        if (LooksAtTarget())
            Minion().Turn();
        else
            RunawayTarget();
    } else {
        _target = {};
    }
}

void KazeitachiBrain::MoveType03() {
    // Taken ahead of the rest check, so the target stays current even while it rests.
    TakeCurrentPlayer();
    if (RestCycle()) return;
    if (!TargetValid()) {
        Minion().Idle();
        return;
    }
    if (LooksAtTarget())
        MoveAttackTarget();
    else
        Minion().Turn();
}

void KazeitachiBrain::MoveType04() {
    if (RestCycle() || !TargetCheck()) return;
    ChaseStep();
}

void KazeitachiBrain::StartGuard() {
    _isDefence = true;
    _defenceRest.Reset();
}

void KazeitachiBrain::StartCharge() {
    _isMoveAttack = true;
    _moveAttackTimer.Reset();
}

void KazeitachiBrain::MoveType05() {
    if (RestCycle() || !TargetCheck()) return;
    if (_isDefence) {
        if (RootDistance() > _chaseRange) {
            // Forgetting the target leaves the guard flag up; it falls when the countdown ends.
            _target = {};
        } else if (LooksAtTarget()) {
            MoveDefenceTarget();
        } else {
            Minion().Turn();
        }
        return;
    }
    // Reached with no guard running. At 25 of 100 health the fraction is 0.25 and counts as weak.
    // The choice uses up this decision; a charge in progress skips the roll and goes on to
    // ChaseStep.
    if (!_isMoveAttack && HealthFraction() <= kWeak) {
        if (Chance(kGuardChance)) {
            Debug::Log("Defence!");
            StartGuard();
        } else {
            Debug::Log("Attack!");
            StartCharge();
        }
        return;
    }
    ChaseStep();
}

void KazeitachiBrain::MoveType06() {
    if (RestCycle() || !TargetCheck()) return;
    if (_isDefence) {
        if (RootDistance() > _chaseRange)
            _target = {};
        else if (LooksAtTarget())
            MoveDefenceTarget();
        else
            Minion().Turn();
        return;
    }
    if (_isMoveAttack) {
        ChaseStep();
        return;
    }
    if (Chance(kGuardChance))
        StartGuard();
    else
        StartCharge();
}

void KazeitachiBrain::MoveType07() {
    if (RestCycle() || !TargetCheck()) return;
    // The factor is not lowered again here, even if health recovers. A slash started before the
    // minion's next Update still carries the old damage.
    if (HealthFraction() <= kWeak) Minion().AttackMult = kEnraged;
    ChaseStep();
}

void KazeitachiBrain::MoveAttackTarget() {
    // With the default _castRange of 3, a distance of 3 strikes and 3.1 approaches.
    if (ModelDistance() <= _castRange) {
        Minion().Attack01();
        StartAttackState();
    } else {
        ApproachTarget();
    }
}

void KazeitachiBrain::MoveDefenceTarget() {
    if (ModelDistance() <= _castRange)
        Minion().Defence();
    else if (LooksAtTarget())
        SteerTo(TargetPosition());
    else
        Minion().Turn();
}

YK_COMPONENT(KazeitachiAnimation)
YK_COMPONENT(Kazeitachi)
YK_COMPONENT(KazeitachiBrain)
