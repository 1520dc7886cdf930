// The wind weasel: a walking minion with one slash and a guard stance, whose brain plays one of seven characters
// chosen by the `MoveType` of its status row.
#pragma once

#include <optional>

#include "battle/enemies/minion_kind.h"

/// Its animations, all on track 0.
class KazeitachiAnimation final : public MinionKindAnimation {
public:
    static constexpr const char* ANIMATION_IDLE = "sm1006_wait01";
    static constexpr const char* ANIMATION_MOVE = "sm1006_walk";
    static constexpr const char* ANIMATION_DAMAGE = "sm1006_wait02";
    static constexpr const char* ANIMATION_ATTACK1 = "sm1006_attack01";
    static constexpr const char* ANIMATION_DEFENCE = "sm1006_defence";
    static constexpr const char* ANIMATION_DEATH_NO_RED = "sm1006_die";

    static void Describe(yk::Type<KazeitachiAnimation>& type) { type.Base<MinionKindAnimation>(); }

    void DoIdle() override { SetAnimation(0, ANIMATION_IDLE, true); }
    void DoMove() override { SetAnimation(0, ANIMATION_MOVE, true); }
    void DoFlinch() override { SetAnimation(0, ANIMATION_DAMAGE, false); }
    void DoAttack1() { SetAnimation(0, ANIMATION_ATTACK1, false); }
    void DoDefence() { SetAnimation(0, ANIMATION_DEFENCE, true); }
    void DoDeath() override { SetAnimation(0, ANIMATION_DEATH_NO_RED, false); }
};

/// Monster 1006. Its slash deals BaseATK times `AttackMult`, which its brain may raise; the damage follows a change
/// on the next frame. The guard stance is a look only: it blocks nothing and keeps the minion free.
class Kazeitachi final : public MinionKind {
public:
    static void Describe(yk::Type<Kazeitachi>& type) { type.Base<MinionKind>(); }
    Kazeitachi() : MinionKind("Kazeitachi", 1006, 1006001, false) {}

    const TorvaneEngine::AttackDamage& Attack01Damage() const { return _attack01Damage; }
    void Attack01();
    void Defence();

    /// The enrage factor.
    std::int32_t AttackMult = 1;

    void Update() override;

protected:
    void SetUpAttacks(const master::MonsterStatus& status) override;
    std::string FlinchAnimation() const override { return KazeitachiAnimation::ANIMATION_DAMAGE; }
    void OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) override;

private:
    void ApplyAttackMult();

    TorvaneEngine::AttackDamage _attack01Damage;
    std::optional<std::int32_t> _watchedMult;
};

/// The rules by `_moveType`: 0 (and above 6) attacks only once provoked, at any distance; 1 chases until hit, then
/// flees for good; 2 hunts whoever is on the field; 3 chases; 4 guards or charges in phases of 3 s once weak; 5
/// always does; 6 doubles its damage once weak. Phase timers run on while the minion is busy. Leaving the aggro
/// sensor does not make it forget the player.
class KazeitachiBrain final : public MinionKindBrain<Kazeitachi> {
public:
    static void Describe(yk::Type<KazeitachiBrain>& type);
    KazeitachiBrain() : MinionKindBrain(1, 30) {}

    /// Keeps the current target when given none.
    void SetTarget(TorvaneEngine::IEnemyTarget* target) override;
    void Provoke() override;

    int MoveType() const { return _moveType; }
    bool IsRunaway() const { return _isRunaway; }
    bool IsDefence() const { return _isDefence; }
    bool IsMoveAttack() const { return _isMoveAttack; }

    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    void Decide() override;
    void MoveAttackTarget() override;

private:
    void MoveDefenceTarget();
    void MoveType01();  // attacks once provoked
    void MoveType02();  // flees once hit
    void MoveType03();  // hunts
    void MoveType04();  // chases
    void MoveType05();  // guards or charges once weak
    void MoveType06();  // guards or charges
    void MoveType07();  // enrages once weak
    void OnDefenceRestEnd();
    void OnMoveAttackCountEnd();
    void StartGuard();
    void StartCharge();

    OrvLib::Modules::CountdownTimer _defenceRest{3};
    OrvLib::Modules::CountdownTimer _moveAttackTimer{3};
    int _moveType = 0;
    bool _isRunaway = false;
    bool _isMoveAttack = false;
    bool _isDefence = false;
    float _castRange = 3;
};
