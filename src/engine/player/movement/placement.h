// Where the character stands: the placement flags from the body's ground contact, the character's ray sensors and
// their turning with the facing, the ledge nudge, the slope gravity and a per-axis velocity clamp.
#pragma once

#include <limits>

#include <glm/vec2.hpp>

#include "engine/player/player_modules.h"
#include "engine/world/physics/ray_sensor.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace yk {
class Rigidbody2D;
}

namespace TorvaneEngine {

class CharacterPhysics2D;
class RaySensor;
class ISensorFaceRotation;

/// Writes `IsGrounded`, `IsFalling` and `HasLanded` each physics step. `HasLanded` is raised by the step in which an
/// airborne character reaches walkable ground and lasts until the end of that frame.
class PlacementTracker final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<PlacementTracker>& type) {
        type.Field("_velocityThreshold", &PlacementTracker::_velocityThreshold);
    }
    void Initialize(IPlayerModules& player) override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    float _velocityThreshold = -1;
    IPlacementState* _state = nullptr;
    CharacterPhysics2D* _physics = nullptr;
};

/// The character's five ray sensors, turned with its facing.
class PlayerSensors final : public yk::Component {
public:
    static void Describe(yk::Type<PlayerSensors>& type);

    RaySensor* GroundSensor() const { return _groundSensor.Get(); }
    RaySensor* HeadSensor() const { return _headSensor.Get(); }
    RaySensor* WallStickSensor() const { return _wallStickSensor.Get(); }
    RaySensor* EdgeSensor() const { return _edgeSensor.Get(); }
    RaySensor* SlopeSensor() const { return _slopeSensor.Get(); }
    void SetDirection(HorizontalDirection facing);

    void Awake() override;

private:
    yk::Ref<RaySensor> _groundSensor, _headSensor, _wallStickSensor, _edgeSensor, _slopeSensor;
    std::vector<yk::Ref<yk::Component>> m_rotatableSensors;
};

/// Sets `IsNearEdge` on the ground and nudges a character that pushes over a ledge by 0.5 at once. Not on the
/// shipped characters: with a keyboard the nudge teleports at every ledge.
class EdgeDetector final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<EdgeDetector>&) {}
    void Initialize(IPlayerModules& player) override { _modules = &player; }
    void Start() override { _velocityLimit = 20; }
    void Update() override;

private:
    float _velocityLimit = 20;
    IPlayerModules* _modules = nullptr;
};

/// Full gravity on flat ground, none at the steepest walkable angle, linear between.
class CalculateSlope final : public yk::Component {
public:
    static void Describe(yk::Type<CalculateSlope>&) {}
    static float CalculateGravity(float walkableAngle, float groundAngle, float defaultGravity) {
        return defaultGravity - groundAngle / walkableAngle * defaultGravity;
    }
};

/// Lowers gravity on slopes so that a standing character does not slide down them; it alone restores the default
/// gravity scale on the ground.
class SlopeAssist final : public yk::Component {
public:
    static void Describe(yk::Type<SlopeAssist>& type) { type.Field("_slopeSensor", &SlopeAssist::_slopeSensor); }
    void Start() override;
    void FixedUpdate() override;

private:
    yk::Ref<RaySensor> _slopeSensor;
    yk::Ref<CharacterPhysics2D> _characterPhysics;
    float _defaultGravity = 1;
};

/// Clamps its body's velocity per axis each physics step.
class VelocityRestrictor final : public yk::Component {
public:
    static void Describe(yk::Type<VelocityRestrictor>& type) {
        type.Field("_minVelocity", &VelocityRestrictor::_minVelocity)
            .Field("_maxVelocity", &VelocityRestrictor::_maxVelocity);
    }
    /// An axis given as NaN keeps its value.
    void SetMinVelocity(float x, float y);
    void SetMinVelocity(glm::vec2 velocity) { _minVelocity = velocity; }
    void SetMaxVelocity(float x, float y);
    void SetMaxVelocity(glm::vec2 velocity) { _maxVelocity = velocity; }
    glm::vec2 MinVelocity() const { return _minVelocity; }
    glm::vec2 MaxVelocity() const { return _maxVelocity; }

    void Start() override;
    void FixedUpdate() override;

private:
    glm::vec2 _minVelocity{-std::numeric_limits<float>::infinity()};
    glm::vec2 _maxVelocity{std::numeric_limits<float>::infinity()};
    yk::Ref<yk::Rigidbody2D> _rigidbody;
};

}  // namespace TorvaneEngine
