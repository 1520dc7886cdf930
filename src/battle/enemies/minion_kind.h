// What the game's ordinary enemies share: stats from the master tables, behaviour routines that play one animation
// and wait for it to end, walking or flying moves, the flinch, and a brain whose decision step rests after each
// attack, checks its target and chases, approaches, turns or runs away through a destination latch.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/world/actors/ai_brain.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/health.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/isolated_physics.h"
#include "framework/runtime/probability_calclator.h"
#include "framework/runtime/timers.h"

namespace TorvaneEngine {
class ColliderDamage;
class RaySensor;
}  // namespace TorvaneEngine

/// The animation set of one minion kind, all on track 0: besides idle and death it walks (or flies forward) and
/// flinches.
class MinionKindAnimation : public TorvaneEngine::CombatCharacterAnimation {
public:
    static void Describe(yk::Type<MinionKindAnimation>& type) { type.Base<CombatCharacterAnimation>(); }
    virtual void DoMove() = 0;
    virtual void DoFlinch() = 0;
};

/// A brain that a hit provokes.
class IProvokedBrain {
public:
    virtual ~IProvokedBrain() = default;
    virtual void Provoke() = 0;
};

/// The base of the game's minion kinds. When it wakes it reads its `MonsterStatus` row (by `_statusID`) and its
/// `Monster` row (by the kind's constant id), and sets its health, speed and attack damages from them; an unknown
/// key stops the set-up there. Actions that must end before the brain decides again are routines that keep the
/// minion busy until their one animation completes. A hit starts the flinch and provokes the brain. Being driven by
/// a behaviour tree is for bosses: the tree entry points throw.
class MinionKind : public TorvaneEngine::Minion, public TorvaneEngine::IFlinch {
public:
    static void Describe(yk::Type<MinionKind>& type);

    std::uint32_t StatusID() const override { return _statusID; }
    TorvaneEngine::AttackDamage StartDamage() const override;
    TorvaneEngine::CombatCharacterAnimation* Animation() const override { return _animation.Get(); }
    const master::MonsterStatus& MonsterStatusData() const override { return _monsterStatusData; }
    const master::Monster& MonsterData() const override { return _monsterData; }
    float MoveSpeed() const { return _moveSpeed; }

    /// Plays the idle loop and stops moving, ending a running behaviour first.
    virtual void Idle();
    /// Faces the other way.
    virtual void Turn();
    /// One step of movement towards the destination.
    virtual void MoveTo(glm::vec2 destination);
    void Flinch(TorvaneEngine::RelativeDirection damageSource, TorvaneEngine::AttackType damageTypeRecieved) override;
    void TakeDamage(const TorvaneEngine::AttackInfo& attackInfo) override;

    [[noreturn]] yk::anim::TrackEntry::Handle DoBasicAttack(const std::string& animName) override;
    [[noreturn]] yk::anim::TrackEntry::Handle DoBasicDefence(const std::string& animName) override;
    [[noreturn]] void DoIdle() override;

    void Awake() override;

protected:
    MinionKind(std::string kindName, std::uint32_t monsterID, std::uint32_t statusID, bool flies);

    /// Sets the attack damages from the status row, once the rows are read.
    virtual void SetUpAttacks(const master::MonsterStatus& status) = 0;
    /// The animation that the flinch routine plays and waits for.
    virtual std::string FlinchAnimation() const = 0;
    MinionKindAnimation* KindAnimation() const { return _animation.Get(); }

    /// Stops the body: horizontally for a walker (its fall is kept), entirely for a flier.
    void Halt();
    void StopIfBusy();
    /// Resets every attack collider's list of what it struck.
    void RearmColliders();
    /// Starts an attack routine dealing `damage` that plays `animation` and waits for it.
    void StartAttack(const TorvaneEngine::AttackDamage& damage, std::string animation);
    /// Busy; stopped; plays `play` (a one-shot named `animation`); waits for it; free again.
    yk::Routine BehaviourRoutine(std::string animation, std::function<void()> play);
    yk::Routine FlinchRoutine();
    yk::Routine TurnRoutine();
    /// Cut towards zero, then times BaseATK.
    static TorvaneEngine::AttackDamage Physical(std::uint32_t baseAttack, float multiplier);

    std::uint32_t _statusID;
    yk::Ref<TorvaneEngine::RaySensor> _edgeSensor;
    const std::uint32_t _monsterID;
    std::unique_ptr<TorvaneEngine::PhysicsMovementHandler2D> _movement;
    float _moveSpeed = 0;
    std::vector<yk::Ref<TorvaneEngine::ColliderDamage>> _colliderDamages;
    master::MonsterStatus _monsterStatusData;
    master::Monster _monsterData;

private:
    std::string _kindName;
    bool _flies;
    yk::Ref<MinionKindAnimation> _animation;
};

/// The decision step that the minion kinds' brains share. Each frame, while its minion is alive and not busy, it
/// runs the kind's rule (`Decide`). Rules start with the rest cycle: the frame after an attack ends starts a rest,
/// and while resting the minion idles. A destination moves the minion only when it repeats the one of the previous
/// decision (within 1e-5 on each axis), so a target that moves every frame is never re-steered.
template <class T, class Base = TorvaneEngine::MinionAIBrain<T>>
class MinionKindBrain : public Base, public TorvaneEngine::IAITargetingBrain, public IProvokedBrain {
public:
    /// Stores the target; none forgets it.
    void SetTarget(TorvaneEngine::IEnemyTarget* target) override {
        this->_target = TorvaneEngine::Held<TorvaneEngine::IEnemyTarget>(target);
    }
    void Enable(bool enable) override {
        if (!enable) this->_target = {};
        this->SetBrainEnabled(enable);
    }
    void ResetBrain() override { this->_target = {}; }
    void Provoke() override { _isAggro = true; }

    bool IsResting() const { return _isResting; }
    bool IsAttacking() const { return _isAttacking; }
    bool IsAggro() const { return _isAggro; }
    float ChaseRange() const { return _chaseRange; }

    void Awake() override {
        Base::Awake();
        _attackRest.SetStartTime(_attackRestLength);
        _attackRest.CountdownEnd.Add([this](const void*, const TorvaneEngine::EventActionArgs&) { OnAttackRestEnd(); });
    }
    void Update() override {
        T* minion = this->_enemy.Get();
        if (!minion || minion->WaitForBehaviourEnd() || !minion->IsAlive()) return;
        Decide();
    }

protected:
    static constexpr float kSameSpot = 1e-5f;
    static constexpr float kStandingBelow = 0.3f;
    static constexpr float kRunawayStep = 3.0f;

    explicit MinionKindBrain(float attackRest, float chaseRange)
        : _attackRestLength(attackRest), _chaseRange(chaseRange) {}

    virtual void Decide() = 0;
    void OnAttackRestEnd() { _isResting = false; }

    T& Minion() const { return *this->_enemy; }

    /// True when this frame is spent on the rest cycle.
    bool RestCycle() {
        if (_isAttacking) {
            _isAttacking = false;
            _attackRest.Reset();
            _isResting = true;
            return true;
        }
        if (!_isResting) return false;
        if (auto* time = Minion().Time()) _attackRest.Tick(time->DeltaTime());
        Minion().Idle();
        return true;
    }
    /// A target is set and is not hidden by stealth.
    bool TargetValid() const {
        TorvaneEngine::IEnemyTarget* target = this->_target.Get();
        if (!target) return false;
        auto* state = target->StatusEffectState();
        return !(state && state->IsInflictedWith(TorvaneEngine::StatusEffectType::Stealth));
    }
    /// Idles when the target does not count.
    bool TargetCheck() {
        if (TargetValid()) return true;
        Minion().Idle();
        return false;
    }
    /// The hunting rules follow whoever is on the field.
    void TakeCurrentPlayer() {
        auto* party = TorvaneEngine::GameplaySystem::PlayerManager();
        auto* player = party ? dynamic_cast<TorvaneEngine::IEnemyTarget*>(party->Player()) : nullptr;
        this->_target = TorvaneEngine::Held<TorvaneEngine::IEnemyTarget>(player);
    }

    glm::vec2 TargetPosition() const { return this->_target->Position(); }
    /// From the minion's root.
    float RootDistance() const { return glm::distance(glm::vec2(this->GetTransform().Position()), TargetPosition()); }
    /// From the minion's model.
    float ModelDistance() const { return glm::distance(Minion().Position(), TargetPosition()); }
    float HealthFraction() const {
        auto* health = Minion().Health();
        return health ? health->PercentHealth() : 1.0f;
    }
    bool LooksAtTarget() const { return this->IsLookingAt(TargetPosition()); }
    bool StandsOverTarget() const { return std::fabs(Minion().Position().x - TargetPosition().x) <= kStandingBelow; }

    /// Within the chase range it approaches a target it looks at and turns to one it does not; beyond, the target
    /// is dropped.
    void ChaseStep() {
        if (RootDistance() <= _chaseRange) {
            if (LooksAtTarget())
                MoveAttackTarget();
            else
                Minion().Turn();
            return;
        }
        this->_target = {};
    }
    virtual void MoveAttackTarget() = 0;
    /// Out of reach of its attacks: waits right below or above the target, walks at it while looking at it, and
    /// turns to it otherwise.
    void ApproachTarget() {
        if (StandsOverTarget())
            Minion().Idle();
        else if (LooksAtTarget())
            SteerTo(TargetPosition());
        else
            Minion().Turn();
    }
    /// Heads 3 units ahead of itself while the target is within the chase range.
    void RunawayTarget() {
        if (ModelDistance() > _chaseRange) return;
        const float ahead = Minion().CurrentFacingDirection() == TorvaneEngine::HorizontalDirection::Right
                                ? kRunawayStep
                                : -kRunawayStep;
        SteerTo(glm::vec2(this->GetTransform().Position()) + glm::vec2(ahead, 0.0f));
    }
    /// The destination latch.
    void SteerTo(glm::vec2 position) {
        if (std::fabs(position.x - _currentDestination.x) <= kSameSpot &&
            std::fabs(position.y - _currentDestination.y) <= kSameSpot) {
            Minion().MoveTo(_currentDestination);
            return;
        }
        _currentDestination = position;
    }
    static bool Chance(float percent) {
        return OrvLib::Modules::Randoms::ProbabilityCalclator::DetectFromPercent(percent);
    }
    void StartAttackState() { _isAttacking = true; }

    float _attackRestLength;
    OrvLib::Modules::CountdownTimer _attackRest{1};
    bool _isResting = false;
    bool _isAttacking = false;
    bool _isAggro = false;
    glm::vec2 _currentDestination{std::numeric_limits<float>::quiet_NaN()};
    float _chaseRange;
};
