// Stage hazards, which hurt only the player, and the triggers that spring traps.
#pragma once

#include <vector>

#include "engine/world/combat/combat_records.h"
#include "framework/runtime/timers.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/collision_2d.h"

namespace TorvaneEngine {

/// The damage dealer of a hazard. It strikes only a living player that is not invulnerable, and counts every such
/// hit in the stage's trap counter.
class Obstacle : public yk::Component, public IAttacker, public IDamageDealer {
public:
    EventAction<CombatConclusionEventArgs>& TargetDamaged() override { return _targetDamaged; }
    virtual AttackDamage damage() const = 0;
    void Damage(ITarget& target, BodyDefense targetDefense) override;

protected:
    AttackInfo Attack() const;

private:
    EventAction<CombatConclusionEventArgs> _targetDamaged;
};

class SimpleObstacle : public Obstacle {
public:
    static void Describe(yk::Type<SimpleObstacle>& type) { type.Field("_damage", &SimpleObstacle::_damage); }
    AttackDamage damage() const override { return _damage; }

protected:
    AttackDamage _damage{AttackType::Physical, 10};
};

/// Works on everything inside its zone at a fixed interval of world time; idle while the zone is empty. The
/// interval starts in full when the first target enters. At each pulse every listed target is struck as by
/// `Obstacle::Damage`, with the defence of its first hit box.
class DPSObstacle : public Obstacle {
public:
    static void Describe(yk::Type<DPSObstacle>& type) { type.Field("_damageInterval", &DPSObstacle::_interval); }

    void Add(ITarget& target);
    void Remove(ITarget& target);
    std::size_t TargetCount() const { return _toDamage.size(); }

    void Awake() override;
    void Update() override;

    using Obstacle::Damage;

protected:
    virtual void Damage(ITarget& toDamage, const AttackInfo& info);

private:
    void OnIntervalEnd();

    float _interval = 1;
    OrvLib::Modules::CountdownTimer _damageInterval{1};
    std::vector<yk::Ref<ITarget>> _toDamage;
};

/// The trigger of a damage zone: hit boxes that enter and leave are handed to the obstacle above it.
class DPSZone final : public yk::Component, public yk::ICollisionHandler2D {
public:
    void Awake() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;
    void OnTriggerExit2D(yk::Collider2D* other) override;

private:
    yk::Ref<DPSObstacle> _obstacle;
};

class ITrap {
public:
    virtual ~ITrap() = default;
    virtual void TriggerTrap() = 0;
};

/// Springs the trap on its object whenever anything enters its trigger.
class BasicTrapTrigger final : public yk::Component, public yk::ICollisionHandler2D {
public:
    void Start() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    yk::Ref<ITrap> _trap;
};

}  // namespace TorvaneEngine
