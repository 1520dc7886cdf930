/*
 * Splits an enemy into a brain that decides and a body that turns each attack order into a stored
 * damage value and an animation. Decide rests, flees or chases, while MoveAttackTarget picks an
 * attack by distance. SetUpAttacks has to fill the damage values before an attack uses them. The
 * _isRunaway flag is set in Decide and cleared in Awake.
 */
#include "battle/enemies/aburawarashi.h"

#include "framework/debug.h"
#include "framework/util/mathf.h"

using namespace TorvaneEngine;

namespace {

constexpr float kWeak = 0.25f;
constexpr int kRunawayChance = 80;

}  // namespace

void Aburawarashi::Awake() {
    MinionKind::Awake();
    Debug::LogFormat("{}", _statusID);
}

void Aburawarashi::SetUpAttacks(const master::MonsterStatus& status) {
    _attack01Damage = Physical(status.BaseATK, status.Attack01Mult);
    _attack02Damage = Physical(status.BaseATK, status.Attack02Mult);
}

void Aburawarashi::Move() {
    throw OrvLib::NotImplementedError("Aburawarashi.Move");
}

void Aburawarashi::Attack01() {
    StartAttack(_attack01Damage, AburawarashiAnimation::ANIMATION_ATTACK1);
}

void Aburawarashi::Attack02() {
    StartAttack(_attack02Damage, AburawarashiAnimation::ANIMATION_ATTACK2);
}

void AburawarashiBrain::Describe(yk::Type<AburawarashiBrain>& type) {
    type.Field("_castRange", &AburawarashiBrain::_castRange)
        .Field("_meleRange", &AburawarashiBrain::_meleRange)
        .Field("_chaseRange", &AburawarashiBrain::_chaseRange);
}

void AburawarashiBrain::Awake() {
    MinionKindBrain::Awake();
    _isRunaway = false;
}

void AburawarashiBrain::Decide() {
    if (RestCycle()) return;
    if (_isRunaway) {
        if (_target) RunawayTarget();
        return;
    }
    if (!TargetCheck()) return;
    const float distance = RootDistance();
    // The roll is repeated at each decision that gets this far, so a weak minion that fails it
    // keeps chasing and may still flee next time.
    if (HealthFraction() <= kWeak && Chance(kRunawayChance)) {
        if (distance <= _chaseRange) {
            if (LooksAtTarget())
                Minion().Turn();
            else
                RunawayTarget();
        } else {
            // Without a target the runaway branch above does nothing, so the minion stops fleeing
            // until a target is set again.
            _target = {};
        }
        _isRunaway = true;
        return;
    }
    ChaseStep();
}

void AburawarashiBrain::MoveAttackTarget() {
    const float distance = ModelDistance();
    Debug::LogFormat("{}", distance);
    // The shorter range is tested first because the longer one covers it too: with 1.6 and 4.5, a
    // distance of 1 gives Attack01, 3 gives Attack02 and 5 approaches.
    if (distance <= _meleRange) {
        Minion().Attack01();
        StartAttackState();
    } else if (distance <= _castRange) {
        Minion().Attack02();
        StartAttackState();
    } else {
        ApproachTarget();
    }
}

YK_COMPONENT(AburawarashiAnimation)
YK_COMPONENT(Aburawarashi)
YK_COMPONENT(AburawarashiBrain)
