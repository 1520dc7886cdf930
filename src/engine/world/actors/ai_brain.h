// The generic parts of enemy brains: the target they hold and the spatial questions they ask, the aggro sensor that
// hands them a target, and tools for patrols and teleports.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/world/actors/enemy.h"
#include "engine/world/held.h"
#include "engine/world/physics/ray_sensor.h"
#include "platform/objects/component.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collision_2d.h"

namespace TorvaneEngine {

class IAITargetingBrain {
public:
    virtual ~IAITargetingBrain() = default;
    /// None forgets the target.
    virtual void SetTarget(IEnemyTarget* target) = 0;
};

/// The base of a brain that drives one enemy of type T (on the same object). It holds the target by checked handle.
template <class T>
class EnemyAIBrain : public yk::Component, public IAIBrain {
public:
    void SetBrainEnabled(bool enabled) override { this->SetEnabled(enabled); }

    IEnemyTarget* Target() const { return _target.Get(); }
    /// The distance from the brain's object to the target is at most `range`.
    bool IsTargetInRange(float range) const {
        return _target && glm::distance(glm::vec2(this->GetTransform().Position()), _target->Position()) <= range;
    }
    glm::vec2 GetDirectionToTarget() const {
        if (!_target) return glm::vec2(0.0f);
        const glm::vec2 d = _target->Position() - glm::vec2(this->GetTransform().Position());
        return glm::length(d) > 0 ? glm::normalize(d) : d;
    }
    /// Level with the enemy or to its left counts as looked at only when it faces left.
    virtual bool IsLookingAt(glm::vec2 point) const {
        if (!_enemy) return false;
        if (_enemy->Position().x < point.x) return _enemy->CurrentFacingDirection() == HorizontalDirection::Right;
        return _enemy->CurrentFacingDirection() == HorizontalDirection::Left;
    }

    void Awake() override { _enemy = yk::Ref<T>(this->Owner().template GetComponent<T>()); }

protected:
    yk::Ref<T> _enemy;
    Held<IEnemyTarget> _target;
};

template <class T>
class MinionAIBrain : public EnemyAIBrain<T> {};

template <class T>
class BossAIBrain : public EnemyAIBrain<T> {};

class IMovingEnemy {
public:
    virtual ~IMovingEnemy() = default;
    virtual void MoveTo(glm::vec2 destination) = 0;
};

template <class T>
class FlyingMinionAIBrain : public MinionAIBrain<T> {
public:
    virtual void MoveTo(glm::vec2) {}
};

class AISensor : public yk::Component {};

class AggroSensor : public AISensor {
protected:
    Held<IAITargetingBrain> _brain;
};

/// Hands its brain every target on the layer "Player" that stays inside its trigger, and forgets it when it leaves.
class BasicAggroSensor final : public AggroSensor, public yk::ICollisionHandler2D {
public:
    void Start() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override { OnTriggerStay2D(other); }
    void OnTriggerStay2D(yk::Collider2D* other) override;
    void OnTriggerExit2D(yk::Collider2D* other) override;

private:
    IEnemyTarget* TargetOf(yk::Collider2D* other);

    int _playerLayer = -1;
    // The target each collider seen inside stands for, looked up once per collider.
    std::vector<std::pair<const yk::Collider2D*, Held<IEnemyTarget>>> _seen;
};

/// Where a character stands and which way it looks, at one moment.
struct CombatCharacterVisualInfo {
    glm::vec2 Position{0.0f};
    HorizontalDirection CurrentFacingDirection{};
    static CombatCharacterVisualInfo Of(const IEnemyTarget& target) {
        return {target.Position(), target.CurrentFacingDirection()};
    }
};

/// Walks back and forth along a list of way points. With fewer than two points the walker stands still.
class WayPointPatroler final : public yk::Component {
public:
    enum class Iteration : std::int32_t { Forward = 1, Backward = -1 };
    struct PatrolInfo {
        glm::vec2 Destination{0.0f};
        glm::vec2 MoveDirection{0.0f};
    };

    static void Describe(yk::Type<WayPointPatroler>& type);

    void Initialize();
    PatrolInfo GetInfo(glm::vec2 position);
    void NextPatrolPoint();
    bool IsNear(glm::vec2 position, glm::vec2 destination) const;
    int CurrentIndex() const { return m_currentIndex; }
    bool isNearDestination = false;

    void Awake() override;

private:
    bool m_useX = true;
    bool m_useY = false;
    float m_nearDistanceTolerance = 0.1f;
    std::int32_t m_startIndex = 0;
    Iteration m_startIteration = Iteration::Forward;
    std::vector<glm::vec2> m_wayPoints;
    std::int32_t m_currentIndex = 0;
    Iteration m_iteration = Iteration::Forward;
};

inline std::span<const std::pair<WayPointPatroler::Iteration, const char*>> EnumNames(WayPointPatroler::Iteration) {
    static constexpr std::pair<WayPointPatroler::Iteration, const char*> names[] = {
        {WayPointPatroler::Iteration::Forward, "Forward"}, {WayPointPatroler::Iteration::Backward, "Backward"}};
    return names;
}

/// Tells a walker when to stick to a wall or snap to a ledge, from its ground, edge and wall sensors.
class PlatformPatrolSensor final : public yk::Component {
public:
    static void Describe(yk::Type<PlatformPatrolSensor>& type);
    bool ShouldSnapToWall = false;
    glm::vec2 SnapToWallPosition{0.0f};
    glm::vec2 SnapToLedgePosition{0.0f};
    bool ShouldSnapToLedge = false;
    void ResetSensor() { ShouldSnapToWall = ShouldSnapToLedge = false; }

    void Start() override;
    void OnDestroy() override;

private:
    yk::Ref<RaySensor> _groundSensor, _edgeWallSensor, _wallSensor;
    int _groundListener = 0, _wallListener = 0;
};

/// Finds a place beside a target to teleport to: standing on `_toLandOn`, clear of `_toAvoid` and with headroom.
class TeleportDestinationPicker {
public:
    static void Describe(yk::Type<TeleportDestinationPicker>& type);

    void Initialize() { _multiRaycast.Initialize(); }
    void SetDistanceCast(float distance) { _distanceCast = std::max(1.0f, distance); }
    void SetDistanceCast(yk::LayerMask mask) { _toAvoid = mask; }
    bool CanTeleportTo(glm::vec2 destination, float entityWidth, float entityHeight);
    /// The landing point of the first trial that succeeds; when none does, the target's position if the last probe
    /// missed, else that probe's landing point.
    glm::vec2 GetDestination(const CombatCharacterVisualInfo& target, RelativeDirection side, float entityWidth,
                             float entityHeight);

private:
    yk::LayerMask _toAvoid{0}, _toLandOn{0}, _heightCheck{0};
    std::int32_t _maxTrials = 5;
    float _distanceCast = 10;
    float _offsetIncrements = 1;
    MultiRaycast _multiRaycast;
    std::vector<yk::RaycastHit2D> m_hitBuffer;
};

}  // namespace TorvaneEngine
