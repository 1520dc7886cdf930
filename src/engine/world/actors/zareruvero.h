// The engine's reference enemy: a walking minion with three attacks and a guard, driven by a brain that follows one
// of seven behaviour patterns chosen by its master data.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/world/actors/ai_brain.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/physics/isolated_physics.h"
#include "framework/runtime/probability_calclator.h"
#include "framework/runtime/timers.h"

namespace TorvaneEngine {

class ColliderDamage;
class RaySensor;
class ZareruveroBrain;

class ITerrainPatroller {
public:
    virtual ~ITerrainPatroller() = default;
    virtual bool WaitForBehaviourEnd() const = 0;
    virtual void Turn() = 0;
    virtual void Move() = 0;
};

/// Its animations, all on track 0.
class ZareruveroAnimation final : public CombatCharacterAnimation {
public:
    static constexpr const char* Wait01 = "sm1001_wait01";
    static constexpr const char* Wait02 = "sm1001_wait02";
    static constexpr const char* Walk = "sm1001_walk";
    static constexpr const char* Attack01 = "sm1001_attack01";
    static constexpr const char* Attack02 = "sm1001_attack02";
    static constexpr const char* Attack03 = "sm1001_attack03";
    static constexpr const char* Defence = "sm1001_defence";
    static constexpr const char* Die = "sm1001_die";
    static constexpr const char* DamageNoRed = "Damage_No_Red";
    static constexpr const char* Unused = "aaaa";

    static void Describe(yk::Type<ZareruveroAnimation>& type) { type.Base<CombatCharacterAnimation>(); }

    void DoIdle() override { SetAnimation(0, Wait01, true); }
    void DoMove() { SetAnimation(0, Walk, true); }
    void DoAttack1() { SetAnimation(0, Attack01, false); }
    void DoBasicAttack() { SetAnimation(0, Attack01, false); }
    void DoAttack2DownwardLaunch() { SetAnimation(0, Attack01, false); }
    void DoAttack2UpwardLaunch() { SetAnimation(0, Attack01, false); }
    void DoAttack2() { SetAnimation(0, Attack02, false); }
    void DoPoisonBreath();
    void DoAttack3() { SetAnimation(0, Attack03, false); }
    void DoDefence() { SetAnimation(0, Defence, false); }
    void DoFlinch();
    void DoFlinchNoRed();
    void DoDeath() override { SetAnimation(0, Die, false); }
    void DoDeathNoRed() { SetAnimation(0, Die, false); }
};

/// Monster 1001. Halves the hits it takes while its guard is up, and then also ignores flinches.
class Zareruvero final : public Minion, public IFlinch, public ITerrainPatroller {
public:
    static void Describe(yk::Type<Zareruvero>& type);

    AttackDamage StartDamage() const override;
    std::uint32_t StatusID() const override { return _statusID; }
    CombatCharacterAnimation* Animation() const override;
    const master::MonsterStatus& MonsterStatusData() const override { return _monsterStatusData; }
    const master::Monster& MonsterData() const override { return _monsterData; }
    bool WaitForBehaviourEnd() const override { return Enemy::WaitForBehaviourEnd(); }
    bool IsDefending() const { return _isDefence; }
    float MoveSpeed() const { return _moveSpeed; }
    const AttackDamage& Attack01Damage() const { return _attack01Damage; }
    const AttackDamage& Attack02Damage() const { return _attack02Damage; }
    const AttackDamage& Attack03Damage() const { return _attack03Damage; }

    void TakeDamage(const AttackInfo& attackInfo) override;
    void Flinch(RelativeDirection damageSource, AttackType damageTypeRecieved) override;
    void Idle();
    void Move() override;
    void MovetoDestination(glm::vec2 point, bool aggro);
    void Turn() override;
    void Patrol(glm::vec2 point);
    void MoveTo(glm::vec2 point);
    void Attack01();
    void Attack02();
    void Attack03();
    void Defence();
    void StopMoving();
    bool IsIdle() const;
    bool IsMoving() const;
    void SetTarget(glm::vec2 target) { _target = target; }
    void SetRootMotionY(bool) {}
    void EnableRoot(bool) {}
    [[noreturn]] yk::anim::TrackEntry::Handle DoBasicAttack(const std::string& animationName) override;
    [[noreturn]] yk::anim::TrackEntry::Handle DoBasicDefence(const std::string& animationName) override;
    [[noreturn]] void DoIdle() override;

    /// Raised by the brain at low health; every attack then deals BaseATK times its whole part.
    float AttackMult = 1;

    void Awake() override;
    void Update() override;

protected:
    void OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) override;

private:
    bool CanWalk() const;
    void StopIfBusy();
    void StartAttack(const AttackDamage& damage, yk::Routine routine);
    void ApplyAttackMult();
    yk::Routine AttackRoutine(std::string animation, int which);
    yk::Routine GuardRoutine();
    yk::Routine FlinchRoutine();
    yk::Routine TurnRoutine();

    std::uint32_t _statusID = 1001001;
    float _hostileMoveSpeedMult = 1.5f;
    yk::Ref<RaySensor> _edgeSensor;
    std::uint32_t _monsterID = 1001;
    yk::Ref<ZareruveroAnimation> _animation;
    std::unique_ptr<PhysicsMovementHandler2D> _movement;
    AttackDamage _attack01Damage, _attack02Damage, _attack03Damage;
    float _moveSpeed = 0;
    glm::vec2 _target{0.0f};
    std::vector<yk::Ref<ColliderDamage>> _colliderDamages;
    master::MonsterStatus _monsterStatusData;
    master::Monster _monsterData;
    bool _isDefence = false;
    std::optional<float> _watchedMult;
    yk::Ref<ZareruveroBrain> _brainComponent;
};

/// Picks one of seven patterns from `MoveType`: plain chase, chase once hit, hunt the current player, guard at low
/// health, guard often, and two that enrage. It drives the enemy only on frames when the target's position repeats
/// the previous one, and does nothing while its enemy waits for a behaviour or is dead.
class ZareruveroBrain final : public MinionAIBrain<Zareruvero>, public IAITargetingBrain {
public:
    enum class AttackTypes : std::int32_t { Attack01 = 0, Attack02 = 1, Attack03 = 2, None = 3 };

    static void Describe(yk::Type<ZareruveroBrain>& type);

    void Enable(bool enable) override;
    void ResetBrain() override { _target = {}; }
    void SetTarget(IEnemyTarget* target) override;
    void OnTakeDamage() { _isAggro = true; }
    float GetDistance() const;
    void Patrol();
    int MoveType() const { return _moveType; }
    bool IsResting() const { return _isResting; }
    bool IsDefending() const { return _isDefending; }
    AttackTypes CurrentAttack() const { return _currentAttackTypes; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool RestStart();
    /// What every pattern begins with: a rest that starts or goes on, or no target to go for, idles the yokai
    /// (and lowers its guard when `dropsGuard`); true when the pattern goes no further this frame.
    bool RestsOrHasNoTarget(bool dropsGuard);
    void RestTick();
    bool ValidTarget() const;
    void Draw();
    AttackTypes WeightedDraw() const;
    void Chase();
    void MoveAttackTarget();
    void MoveTowards(glm::vec2 q);
    float HealthFraction() const;
    void PatternOne(bool needsAggro);
    void PatternHunt();
    void PatternGuard(bool lowHealthOnly, int chance);
    void PatternEnrage(float threshold, bool forceThird);

    float _chaseRange = 12;
    [[maybe_unused]] float _invisDuration = 0, _targetFollowOffset = 0, _currentDuration = 0;  // nothing reads them
    float _attackRestDuration = 1;
    OrvLib::Modules::CountdownTimer _attackRest{1};
    int _moveType = 0;
    float _currentPatience = 0;
    bool _isResting = false;
    bool _isAttacking = false;
    bool _isDefending = false;
    bool _isAggro = false;
    glm::vec2 _currentDestination{std::numeric_limits<float>::quiet_NaN()};
    yk::Ref<WayPointPatroler> _patrol;
    float _castRange = 3;
    OrvLib::Modules::Randoms::WeightList<AttackTypes, int> _attackPerDict;
    AttackTypes _currentAttackTypes = AttackTypes::None;
};

}  // namespace TorvaneEngine
