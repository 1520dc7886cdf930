// The black-mist sparrow: a flying minion that moves in any direction, turns at once and strikes with a stinger
// dive, and its brain, which plays one of six characters chosen by the `MoveType` of its status row.
#pragma once

#include <optional>

#include "battle/enemies/minion_kind.h"

/// Its animations, all on track 0. The great sparrow boss plays the same set.
class KurokirisuzumeAnimation final : public MinionKindAnimation {
public:
    static constexpr const char* ANIMATION_FORWARD = "sm1003_walk";
    static constexpr const char* ANIMATION_DAMAGE = "sm1003_wait02";
    static constexpr const char* ANIMATION_STINGERDIVE = "sm1003_attack01";
    static constexpr const char* ANIMATION_DEATH_NO_RED = "sm1003_die_boss";

    static void Describe(yk::Type<KurokirisuzumeAnimation>& type) { type.Base<MinionKindAnimation>(); }

    void DoIdle() override { SetAnimation(0, "sm1003_wait01", true); }
    void DoIdle2() { SetAnimation(0, "sm1003_wait01", true); }
    void DoForward() { SetAnimation(0, ANIMATION_FORWARD, true); }
    void DoMove() override { DoForward(); }
    /// Cut in at once, with no blend from what played.
    void DoFlinch() override { SetAnimation(0, ANIMATION_DAMAGE, false, 0); }
    void DoStingerDive() { SetAnimation(0, ANIMATION_STINGERDIVE, false); }
    void DoDeath() override { SetAnimation(0, ANIMATION_DEATH_NO_RED, false); }
};

/// Monster 1003. Its dive deals BaseATK times the whole part of `AttackMult`, which its brain may raise; the damage
/// follows a change on the next frame. Hits during a flinch start no new one. Once dead it stays busy until it is
/// removed.
class Kurokirisuzume final : public MinionKind, public TorvaneEngine::IMovingEnemy {
public:
    static void Describe(yk::Type<Kurokirisuzume>& type) { type.Base<MinionKind>(); }
    Kurokirisuzume() : MinionKind("Kurokirisuzume", 1003, 1003001, true) {}

    const TorvaneEngine::AttackDamage& Attack01Damage() const { return _attack01Damage; }
    bool IsFlinching() const { return _isFlinch; }
    void MoveTo(glm::vec2 destination) override { MinionKind::MoveTo(destination); }
    void Flinch(TorvaneEngine::RelativeDirection damageSource, TorvaneEngine::AttackType damageTypeRecieved) override;
    /// The attack: the body stops and the animation itself lunges.
    void StingerDive();

    /// The enrage factor.
    float AttackMult = 1;

    void Update() override;

protected:
    void SetUpAttacks(const master::MonsterStatus& status) override;
    std::string FlinchAnimation() const override { return KurokirisuzumeAnimation::ANIMATION_DAMAGE; }
    void OnDeath() override;
    void OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) override;

private:
    void ApplyAttackMult();
    yk::Routine KurokirisuzumeFlinch();
    yk::Routine DeathRoutine();

    TorvaneEngine::AttackDamage _attack01Damage;
    bool _isFlinch = false;
    std::optional<float> _watchedMult;
};

/// The rules by `_moveType`: 0 runs away at half health; 1 chases only once provoked; 2 hunts whoever is on the
/// field; 3 chases; 4, once weak, flees and now and then dives at the player; 5 doubles its damage once weak. Any
/// other value makes no decision at all. Ranges and the rest length come from its template.
class KurokirisuzumeBrain final
    : public MinionKindBrain<Kurokirisuzume, TorvaneEngine::FlyingMinionAIBrain<Kurokirisuzume>> {
public:
    static void Describe(yk::Type<KurokirisuzumeBrain>& type);
    KurokirisuzumeBrain() : MinionKindBrain(1, 10) {}

    /// Only switches the brain; the target stays.
    void Enable(bool enable) override { SetBrainEnabled(enable); }
    void ResetBrain() override;
    void MoveTo(glm::vec2 position) override { SteerTo(position); }
    int MoveType() const { return _moveType; }

    void Start() override;

protected:
    void Decide() override;
    void MoveAttackTarget() override;

private:
    void MoveType01();  // runs away at half health
    void MoveType02();  // chases once provoked
    void MoveType03();  // hunts
    void MoveType04();  // chases
    void MoveType05();  // dives or flees once weak
    void MoveType06();  // enrages once weak
    /// Away from a target it looks at, else off.
    void TurnOrRunAway();

    float m_stingAttackRange = 2;
    int _moveType = 0;
};
