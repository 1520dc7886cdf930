// The oil imp: a walking minion with a close swipe and a longer throw, whose brain chases the player, rests after
// each attack and, once weak, runs away for the rest of its life.
#pragma once

#include "battle/enemies/minion_kind.h"
#include "engine/world/actors/zareruvero.h"

/// Its animations, all on track 0.
class AburawarashiAnimation final : public MinionKindAnimation {
public:
    static constexpr const char* ANIMATION_IDLE = "sm1002_wait01";
    static constexpr const char* ANIMATION_MOVE = "sm1002_walk";
    static constexpr const char* ANIMATION_DAMAGE = "sm1002_wait02";
    static constexpr const char* ANIMATION_ATTACK1 = "sm1002_attack01";
    static constexpr const char* ANIMATION_ATTACK2 = "sm1002_attack02";
    static constexpr const char* ANIMATION_DEATH_NO_RED = "sm1002_die";

    static void Describe(yk::Type<AburawarashiAnimation>& type) { type.Base<MinionKindAnimation>(); }

    void DoIdle() override { SetAnimation(0, ANIMATION_IDLE, true); }
    void DoMove() override { SetAnimation(0, ANIMATION_MOVE, true); }
    void DoFlinch() override { SetAnimation(0, ANIMATION_DAMAGE, false); }
    void DoAttack1() { SetAnimation(0, ANIMATION_ATTACK1, false); }
    void DoAttack2() { SetAnimation(0, ANIMATION_ATTACK2, false); }
    void DoDeath() override { SetAnimation(0, ANIMATION_DEATH_NO_RED, false); }
};

/// Monster 1002. Both attacks deal BaseATK times the whole part of their multiplier.
class Aburawarashi final : public MinionKind, public TorvaneEngine::ITerrainPatroller {
public:
    static void Describe(yk::Type<Aburawarashi>& type) { type.Base<MinionKind>(); }
    Aburawarashi() : MinionKind("Aburawarashi", 1002, 1006001, false) {}

    const TorvaneEngine::AttackDamage& Attack01Damage() const { return _attack01Damage; }
    const TorvaneEngine::AttackDamage& Attack02Damage() const { return _attack02Damage; }
    bool WaitForBehaviourEnd() const override { return MinionKind::WaitForBehaviourEnd(); }
    void Turn() override { MinionKind::Turn(); }
    [[noreturn]] void Move() override;
    void Attack01();
    void Attack02();

    void Awake() override;

protected:
    void SetUpAttacks(const master::MonsterStatus& status) override;
    std::string FlinchAnimation() const override { return AburawarashiAnimation::ANIMATION_DAMAGE; }

private:
    TorvaneEngine::AttackDamage _attack01Damage, _attack02Damage;
};

/// Chases the player within `_chaseRange`, strikes within `_meleRange`, throws within `_castRange` and rests 1 s
/// after each attack. At a quarter of its health or less each decision turns it into a runner with an 80 % chance;
/// a runner only heads 3 units ahead of itself while the player is near, and never attacks again.
class AburawarashiBrain final : public MinionKindBrain<Aburawarashi> {
public:
    static void Describe(yk::Type<AburawarashiBrain>& type);
    AburawarashiBrain() : MinionKindBrain(1, 10) {}

    bool IsRunaway() const { return _isRunaway; }

    void Awake() override;

protected:
    void Decide() override;
    void MoveAttackTarget() override;

private:
    bool _isRunaway = false;
    float _castRange = 4.5f;
    float _meleRange = 1.6f;
};
