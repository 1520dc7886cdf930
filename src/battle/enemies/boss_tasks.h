// The tasks that the bosses' behaviour trees are made of: attacks, techniques and guards that play one animation,
// a delayed shot from a bone, moves, dives and teleports, waits, and questions about distance, health and facing.
// Trees name the boss in a variable holding an enemy and the player in one holding a scene object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/enemies/boss_movement.h"
#include "engine/world/actors/enemy.h"
#include "platform/ai/behaviour_tree.h"
#include "platform/assets/template.h"

using SharedEnemy = yk::ai::Shared<TorvaneEngine::Enemy>;
using SharedDiveHandler = yk::ai::Shared<DiveHandler>;
using SharedTeleportationHandler = yk::ai::Shared<TeleportationHandler>;
using SharedGameObject = yk::ai::Shared<yk::GameObject>;

/// Plays an animation through the enemy when it starts and succeeds once that animation has completed. No entry,
/// or one that was replaced before it could complete, counts as completed.
class BtAnimationTask : public yk::ai::TreeTask {
public:
    yk::ai::TaskStatus OnUpdate() override;

protected:
    bool AnimationCompleted() const;

    std::string AnimName;
    yk::anim::TrackEntry::Handle _entry;
};

/// An attack of the enemy by animation name.
class BtBasicAttack final : public BtAnimationTask {
public:
    static void Describe(yk::Type<BtBasicAttack>& type);
    void OnStart() override;

private:
    SharedEnemy target;
};

/// A technique: played as an attack is.
class BtBasicTechnique final : public BtAnimationTask {
public:
    static void Describe(yk::Type<BtBasicTechnique>& type);
    void OnStart() override;

private:
    SharedEnemy target;
};

/// The enemy's guard by animation name; an enemy without one has nothing to wait for.
class BtBasicDefence final : public BtAnimationTask {
public:
    static void Describe(yk::Type<BtBasicDefence>& type);
    void OnStart() override;

private:
    SharedEnemy target;
};

/// Fires a shot from a bone of the enemy's skeleton at the target after a delay in real milliseconds, while the
/// animation plays. Nothing is fired when there is no target when it starts or once the delay is over, nor once the
/// tree's object is gone.
class BtProjectileAttack final : public BtAnimationTask {
public:
    static void Describe(yk::Type<BtProjectileAttack>& type);
    void OnStart() override;

private:
    std::string SpawnBoneName;
    /// The shot's template address (the tree's data check runs without the templates).
    std::string ProjectileObj;
    float Speed = 10;
    std::int32_t ProjectileDelayTime = 0;
    SharedEnemy Enemy;
    SharedGameObject Target;
};

/// Glides the tree's object towards a point at a speed while the animation plays.
class BtMove final : public BtAnimationTask {
public:
    static void Describe(yk::Type<BtMove>& type);
    void OnStart() override;
    yk::ai::TaskStatus OnUpdate() override;

private:
    glm::vec3 CenterPos{0.0f};
    SharedEnemy Enemy;
    float Speed = 1;
};

/// One dive of the enemy's dive handler to a point of the next zone; it idles once its animation has ended and
/// succeeds when the dive does. Fails without a dive handler.
class BtDive final : public BtAnimationTask {
public:
    static void Describe(yk::Type<BtDive>& type);
    void OnStart() override;
    yk::ai::TaskStatus OnUpdate() override;

private:
    SharedDiveHandler Diver;
    SharedEnemy Enemy;
    std::vector<glm::vec3> Left, Center, Right;
};

/// Sends the enemy to a place 10 units beside the target, drawing until one lies within the limits (which apply to
/// x - 40 and y - 3), at most 100 times. Fails without a teleporter.
class BtTeleport final : public yk::ai::TreeTask {
public:
    static void Describe(yk::Type<BtTeleport>& type);
    yk::ai::TaskStatus OnUpdate() override;

private:
    SharedTeleportationHandler Teleporter;
    SharedGameObject Target;
    SharedEnemy Enemy;
    float MaxValueX = 0, MinValueX = 0, MaxValueY = 0;
};

class BtTurnCharacter final : public yk::ai::TreeTask {
public:
    static void Describe(yk::Type<BtTurnCharacter>& type);
    yk::ai::TaskStatus OnUpdate() override;

private:
    SharedEnemy Enemy;
};

/// Idles for `waitSec` seconds of frame time, then succeeds; each run waits the full time again.
class BtWait final : public yk::ai::TreeTask {
public:
    static void Describe(yk::Type<BtWait>& type);
    yk::ai::TaskStatus OnUpdate() override;

private:
    SharedEnemy Enemy;
    float waitSec = 1;
    float _counter = 0;
};

/// Succeeds when the target is at most `SuccessDistance` from the enemy.
class BtCheckDistance final : public yk::ai::TreeTask {
public:
    static void Describe(yk::Type<BtCheckDistance>& type);
    yk::ai::TaskStatus OnUpdate() override;

private:
    std::int32_t SuccessDistance = 0;
    SharedEnemy Enemy;
    SharedGameObject Target;
};

/// Succeeds when the enemy's health is at most `SuccessPercentHealth` percent.
class BtCheckHealth final : public yk::ai::TreeTask {
public:
    static void Describe(yk::Type<BtCheckHealth>& type);
    yk::ai::TaskStatus OnUpdate() override;

private:
    std::int32_t SuccessPercentHealth = 0;
    SharedEnemy Enemy;
};

/// Succeeds when the enemy faces away from the target, fails when it faces it (or there is no target).
class BtIsLookingAt final : public yk::ai::TreeTask {
public:
    static void Describe(yk::Type<BtIsLookingAt>& type);
    yk::ai::TaskStatus OnUpdate() override;

private:
    SharedGameObject Target;
    SharedEnemy Enemy;
};

/// Succeeds when the enemy is outside the box.
class BtIsNotRangePosition final : public yk::ai::TreeTask {
public:
    static void Describe(yk::Type<BtIsNotRangePosition>& type);
    yk::ai::TaskStatus OnUpdate() override;

private:
    SharedEnemy Enemy;
    float MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
};
