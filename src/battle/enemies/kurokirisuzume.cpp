/*
 * Runs the black-mist sparrow's dive, flinch and death, and the brain that picks one of six rule
 * sets from MoveType. The body works through one active behaviour at a time: a dive, a flinch or a
 * death takes the slot from what ran before and marks the minion busy. The brain steers by health,
 * distance and facing, starts a dive and then calls StartAttackState, and can raise AttackMult,
 * which the minion turns into damage in its own Update.
 */
#include "battle/enemies/kurokirisuzume.h"

#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

using namespace TorvaneEngine;

namespace {

constexpr float kHalf = 0.5f;
constexpr float kWeak = 0.25f;
constexpr float kDesperateDiveChance = 0.15f;
constexpr float kEnraged = 2;

}  // namespace

void Kurokirisuzume::SetUpAttacks(const master::MonsterStatus& status) {
    _attack01Damage = Physical(status.BaseATK, status.Attack01Mult);
    AttackMult = 1;
    ApplyAttackMult();
}

void Kurokirisuzume::ApplyAttackMult() {
    _watchedMult = AttackMult;
    // Physical cuts the factor to its whole part: with BaseATK 30, 2 gives 60, 1.9 gives 30 and
    // 0.9 gives no damage.
    _attack01Damage = Physical(_monsterStatusData.BaseATK, AttackMult);
}

void Kurokirisuzume::Update() {
    if (_watchedMult != AttackMult) ApplyAttackMult();
}

void Kurokirisuzume::StingerDive() {
    StartAttack(_attack01Damage, KurokirisuzumeAnimation::ANIMATION_STINGERDIVE);
}

void Kurokirisuzume::Flinch(RelativeDirection, AttackType) {
    // Has to come before the stop: stopping the running flinch here would keep it from lowering
    // _isFlinch, and later hits would start no flinch either.
    if (_isFlinch) return;
    StopActiveBehaviour();
    _isFlinch = true;
    SetActiveBehaviour(KurokirisuzumeFlinch());
}

// A second hit has dropped the handle without starting a flinch of its own, so this one clears its flags itself.
yk::Routine Kurokirisuzume::KurokirisuzumeFlinch() {
    _waitForBehaviourEnd = true;
    Halt();
    if (auto* animation = KindAnimation()) animation->DoFlinch();
    TorvaneEngine::WaitForAnimationComplete done(SkeletonAnimation(), KurokirisuzumeAnimation::ANIMATION_DAMAGE);
    co_await done;
    _waitForBehaviourEnd = false;
    _behaviour->Forget();
    _isFlinch = false;
}

void Kurokirisuzume::OnDeath() {
    MinionKind::OnDeath();
    // Stopped first, so that a dive or flinch still in the slot does not run on beside the death.
    StopActiveBehaviour();
    SetActiveBehaviour(DeathRoutine());
}

yk::Routine Kurokirisuzume::DeathRoutine() {
    _waitForBehaviourEnd = true;
    if (auto* animation = KindAnimation()) animation->DoDeath();
    // Busy for good: the object goes when the animation ends or a second after the death, whichever comes first.
    co_await yk::WaitUntil{[] { return false; }};
}

void Kurokirisuzume::OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) {
    if (entry->Name() == KurokirisuzumeAnimation::ANIMATION_DEATH_NO_RED) yk::Destroy(&Owner());
}

void KurokirisuzumeBrain::Describe(yk::Type<KurokirisuzumeBrain>& type) {
    type.Field("m_stingAttackRange", &KurokirisuzumeBrain::m_stingAttackRange)
        .Field("_chaseRange", &KurokirisuzumeBrain::_chaseRange)
        .Field("m_attackRest", &KurokirisuzumeBrain::_attackRestLength);
}

void KurokirisuzumeBrain::Start() {
    if (_enemy) _moveType = _enemy->MonsterStatusData().MoveType;
}

void KurokirisuzumeBrain::ResetBrain() {
    // Idle also stops a busy behaviour, so a reset cuts a dive short.
    if (_enemy) _enemy->Idle();
    _target = {};
}

void KurokirisuzumeBrain::Decide() {
    switch (_moveType) {
        case 0: MoveType01(); break;
        case 1: MoveType02(); break;
        case 2: MoveType03(); break;
        case 3: MoveType04(); break;
        case 4: MoveType05(); break;
        case 5: MoveType06(); break;
        default: break;
    }
}

void KurokirisuzumeBrain::TurnOrRunAway() {
    if (LooksAtTarget())
        Minion().Turn();
    else
        RunawayTarget();
}

void KurokirisuzumeBrain::MoveType01() {
    if (RestCycle() || !TargetCheck()) return;
    // Exactly half health already counts as fleeing: 50 of 100 gives 0.5, which is not above
    // kHalf.
    if (HealthFraction() > kHalf) {
        ChaseStep();
        return;
    }
    if (RootDistance() > _chaseRange)
        _target = {};
    else
        TurnOrRunAway();
}

void KurokirisuzumeBrain::MoveType02() {
    if (RestCycle()) return;
    if (!TargetCheck()) {
        _isAggro = false;
        return;
    }
    if (_isAggro) ChaseStep();
}

void KurokirisuzumeBrain::MoveType03() {
    TakeCurrentPlayer();
    if (RestCycle()) return;
    if (!TargetValid()) {
        Minion().Idle();
        return;
    }
    // Facing a player beyond _chaseRange, it gets no new order yet keeps the target.
    if (!LooksAtTarget())
        Minion().Turn();
    else if (RootDistance() <= _chaseRange)
        MoveAttackTarget();
}

void KurokirisuzumeBrain::MoveType04() {
    if (RestCycle() || !TargetCheck()) return;
    ChaseStep();
}

void KurokirisuzumeBrain::MoveType05() {
    if (RestCycle() || !TargetCheck()) return;
    if (HealthFraction() > kWeak) {
        ChaseStep();
        return;
    }
    if (Chance(kDesperateDiveChance)) {
        // A flier turns at once without a behaviour, so the dive can follow in the same decision;
        // a turn that ran as a behaviour would be stopped by StartAttack.
        Minion().Turn();
        Minion().StingerDive();
        StartAttackState();
    } else if (RootDistance() <= _chaseRange) {
        TurnOrRunAway();
    }
}

void KurokirisuzumeBrain::MoveType06() {
    if (RestCycle() || !TargetCheck()) return;
    // Repeating this at each decision changes nothing after the first, since Update recomputes
    // only when the factor differs.
    if (HealthFraction() <= kWeak) Minion().AttackMult = kEnraged;
    ChaseStep();
}

void KurokirisuzumeBrain::MoveAttackTarget() {
    if (ModelDistance() <= m_stingAttackRange) {
        Minion().StingerDive();
        StartAttackState();
    } else {
        ApproachTarget();
    }
}

YK_COMPONENT(KurokirisuzumeAnimation)
YK_COMPONENT(Kurokirisuzume)
YK_COMPONENT(KurokirisuzumeBrain)
