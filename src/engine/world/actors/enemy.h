// Hostile characters: their health, brain link, the one behaviour they run, the damage they deal and take, and
// their death with its treasure roll; minions and bosses.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/world/actors/combat_character.h"
#include "engine/world/combat/health.h"
#include "engine/world/rig_animation.h"
#include "masterdata/memory_database.h"
#include "platform/async/routine.h"

namespace TorvaneEngine {

class BasicHealth;
class CharacterColliders;
class ISensorFaceRotation;
class WaitForWorldSeconds;

enum class EnemyType : std::int32_t { Boss = 0, Minion = 1 };

struct EnemyInfoEventArgs : IEventActionArgs {
    std::uint64_t InstanceID = 0;
    glm::vec3 Position{0.0f};
    bool IsBoss = false;
};

/// What every enemy has of its brain.
class IAIBrain {
public:
    virtual ~IAIBrain() = default;
    virtual void SetBrainEnabled(bool enabled) = 0;
    virtual void Enable(bool enable) = 0;
    virtual void ResetBrain() = 0;
};

/// The handle of the one behaviour routine an enemy runs.
class BehaviourHandler {
public:
    explicit BehaviourHandler(CombatCharacter& character) : _character(&character) {}
    void SetActiveBehaviour(yk::RoutineHandle handle) { _activeBehaviour = handle; }
    /// Clears the flag, stops the routine and forgets it; nothing at all when none is active.
    void StopActiveBehaviour(bool& waitForBehaviourEnd);
    /// Forgets the routine without stopping it.
    void Forget() { _activeBehaviour = {}; }
    bool HasActiveBehaviour() const { return static_cast<bool>(_activeBehaviour); }

private:
    yk::RoutineHandle _activeBehaviour;
    yk::Ref<CombatCharacter> _character;
};

/// The master data of the run: the game manager's database, else the one bound in the run's services.
std::shared_ptr<const master::MemoryDatabase> EngineDatabase();

/// The base of every hostile character. A hit on an enemy that is no longer alive does nothing.
class Enemy : public CombatCharacter, public IDamageDealer {
public:
    static void Describe(yk::Type<Enemy>& type);

    IAIBrain* Brain() const { return _brain.Get(); }
    BasicHealth* Health() const { return _health.Get(); }
    virtual bool WaitForBehaviourEnd() const { return _waitForBehaviourEnd; }
    virtual TorvaneEngine::EnemyType EnemyType() const = 0;
    virtual const master::MonsterStatus& MonsterStatusData() const = 0;
    virtual const master::Monster& MonsterData() const = 0;
    virtual CombatCharacterAnimation* Animation() const = 0;
    /// Brings the enemy back at its starting place with full health, or takes it off the field.
    virtual void InitializeAs(bool alive);
    virtual yk::anim::TrackEntry::Handle DoBasicAttack(const std::string& animationName) = 0;
    virtual yk::anim::TrackEntry::Handle DoBasicDefence(const std::string& animationName) = 0;
    virtual void DoIdle() = 0;
    yk::anim::SkeletonAnimation* SkeletonAnimation() const;
    const AttackDamage& CurrentDamage() const { return _currentDamage; }

    bool IsAlive() const override;
    IAttackResistance* AttackResistance() override { return nullptr; }
    IStatusEffectState* StatusEffectState() override { return nullptr; }
    void DisableController() override;
    void EnableController() override;
    void Heal(std::int32_t health) override;
    void TakeDamage(const AttackInfo& attackInfo) override;
    void SetFacing(HorizontalDirection direction) override;
    void Damage(ITarget& target, BodyDefense targetDefense) override;

    virtual void Teleport(glm::vec3 position);
    void StopActiveBehaviour();
    void SetActiveBehaviour(yk::Routine routine);
    void CallDeathEvent();
    yk::Routine TemporaryInvulnerability();
    /// -1 when no box wins; the boxes' types are not used.
    std::int32_t CurcurateDrop() const;
    virtual std::uint32_t StatusID() const = 0;

    bool TrustDorpFlag = true;
    EventAction<EnemyInfoEventArgs> Death;
    EventAction<EventActionArgs> OnDeathSE, OnDeathFX;

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void OnDeath();
    virtual void OnTakeDamage();
    virtual void OnAnimationComplete(const yk::anim::TrackEntry::Handle&) {}
    void RollDrop();
    void HideHealthBar();
    virtual void ResetValues() {}
    /// Passes every track of the skeleton that completes to `OnAnimationComplete` until the enemy is destroyed;
    /// nothing without a skeleton, or when it listens already.
    void ListenForCompletions();

    yk::Ref<BasicHealth> _health;
    HorizontalDirection _initializeDirection = HorizontalDirection::Left;
    yk::Ref<IAIBrain> _brain;
    std::unique_ptr<BehaviourHandler> _behaviour;
    yk::Ref<CharacterColliders> _colliders;
    bool _waitForBehaviourEnd = false;
    AttackDamage _currentDamage;
    std::unique_ptr<WaitForWorldSeconds> _hitboxDisableWait;
    std::vector<yk::Ref<ISensorFaceRotation>> _rotatableSensors;
    glm::vec2 _initialPosition{0.0f};
    int _completeListener = 0;
};

/// A normal enemy: faces its starting side when it starts, vanishes 1 s after its death and is destroyed when its
/// death animation ends.
class Minion : public Enemy {
public:
    static void Describe(yk::Type<Minion>& type) { type.Base<Enemy>(); }
    TorvaneEngine::EnemyType EnemyType() const override { return EnemyType::Minion; }
    virtual AttackDamage StartDamage() const = 0;

    void Start() override;

protected:
    void OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) override;
    void OnDeath() override;
};

/// A boss: stays after death; its body colliders go off when its death animation ends.
class Boss : public Enemy {
public:
    static void Describe(yk::Type<Boss>& type) { type.Base<Enemy>(); }
    TorvaneEngine::EnemyType EnemyType() const override { return EnemyType::Boss; }
    virtual AttackDamage startDamage() const = 0;

    void Awake() override;
    void Start() override;

protected:
    void OnAnimationComplete(const yk::anim::TrackEntry::Handle& entry) override;
    void OnDeath() override;
};

}  // namespace TorvaneEngine
