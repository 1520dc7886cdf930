// The body of every moving character and object: the world steps its own gravity and drag, and every velocity and
// force that game code gives it is scaled by its object's total time scale.
#pragma once

#include <limits>

#include <glm/vec2.hpp>

#include "engine/world/world.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/rigidbody_2d.h"

namespace TorvaneEngine {

/// NaN in a component of a velocity or drag means "leave this axis".
inline constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

class IGravity2D {
public:
    virtual ~IGravity2D() = default;
    virtual float GravityScale() const = 0;
    virtual void SetGravityScale(float scale) = 0;
    virtual void SetAngle(glm::vec2 direction) = 0;
    /// One step of gravity at once; the argument has no effect.
    virtual void AddGravity(float scale) = 0;
};

/// Gravity of one body: 9.87 along its direction, times its scale, divided by the (time-scaled) mass, per step of
/// the object's own time.
class GravitySimulator2D final : public IGravity2D {
public:
    static constexpr float GRAVITYFORCE = 9.87f;
    static void Describe(yk::Type<GravitySimulator2D>& type) {
        type.Field("_gravityScale", &GravitySimulator2D::_gravityScale);
    }

    void Bind(yk::Rigidbody2D* body, const IIsolatedTime* time) {
        _rigidbody = body;
        _time = time;
    }
    float GravityScale() const override { return _gravityScale; }
    void SetGravityScale(float scale) override { _gravityScale = scale; }
    void SetAngle(glm::vec2 direction) override { _direction = direction; }
    glm::vec2 Direction() const { return _direction; }
    void AddGravity(float scale) override;

private:
    float _gravityScale = 1;
    glm::vec2 _direction{0.0f, -1.0f};
    yk::Rigidbody2D* _rigidbody = nullptr;
    const IIsolatedTime* _time = nullptr;
};

class ILinearDrag {
public:
    virtual ~ILinearDrag() = default;
    virtual void SetX(float x) = 0;
    virtual void SetY(float y) = 0;
    virtual float X() const = 0;
    virtual float Y() const = 0;
    /// Each non-NaN value is added, capped at 1.
    virtual void AddDrag(float x, float y) = 0;
    /// Each non-NaN value is subtracted, floored at 0.
    virtual void ReduceDrag(float x, float y) = 0;
};

/// The fraction of the velocity removed per physics step on each axis.
class LinearDrag final : public ILinearDrag {
public:
    static void Describe(yk::Type<LinearDrag>& type) { type.Field("_x", &LinearDrag::_x).Field("_y", &LinearDrag::_y); }
    void SetX(float x) override { _x = x; }
    void SetY(float y) override { _y = y; }
    float X() const override { return _x; }
    float Y() const override { return _y; }
    void AddDrag(float x, float y) override;
    void ReduceDrag(float x, float y) override;
    void SetClampedX(float x);
    void SetClampedY(float y);
    glm::vec2 ApplyDrag(glm::vec2 v) const { return {v.x - v.x * _x, v.y - v.y * _y}; }

private:
    float _x = 0, _y = 0;
};

struct ExplosionInfo {
    float _radius = 1, _force = 1, _upliftModifier = 0;
    float Radius() const { return _radius; }
    float Force() const { return _force; }
    float UpliftModifier() const { return _upliftModifier; }
    static void Describe(yk::Type<ExplosionInfo>& type) {
        type.Field("_radius", &ExplosionInfo::_radius)
            .Field("_force", &ExplosionInfo::_force)
            .Field("_upliftModifier", &ExplosionInfo::_upliftModifier);
    }
};

/// A body with the engine's own gravity, drag and added velocity, stepped by the world once per physics step while
/// it is enabled. It needs a rigid body and an isolated object on its object; the rigid body's own gravity is off.
class IsolatedPhysics2D : public yk::Component, public IIsolatedPhysics {
public:
    static void Describe(yk::Type<IsolatedPhysics2D>& type);

    /// As the rigid body holds it (already scaled); writing it applies no scale.
    virtual glm::vec2 Velocity() const = 0;
    virtual void SetRawVelocity(glm::vec2 velocity) = 0;
    virtual glm::vec2 Up() const = 0;

    float mass() const { return _rigidbody ? _rigidbody->Mass() : 1.0f; }
    IGravity2D& Gravity() { return _gravity; }
    ILinearDrag& LinearDrag() { return _linearDrag; }
    void SetSimulateGravity(bool simulate) { _simulateGravity = simulate; }
    bool SimulateGravity() const { return _simulateGravity; }
    void SetUseLinearDrag(bool use) { _useLinearDrag = use; }
    yk::Rigidbody2D* Rigidbody() const { return _rigidbody.Get(); }
    IIsolatedPhysicsTime* PhysicsTime() const { return _physicsTime.Get(); }

    /// A dynamic body at rest with rotation frozen, enabled; nothing when already enabled.
    void Enable();
    /// A kinematic body at rest, frozen, disabled; nothing when already disabled.
    void Disable();

    void SetVelocity(glm::vec2 velocity);
    /// A component whose scaled value is NaN keeps the current one.
    void SetVelocity(float x, float y);
    /// Adds to the velocity applied at the next step.
    virtual void AddVelocity(glm::vec2 velocity);
    /// Replaces each component of the pending velocity, except a NaN one.
    virtual void AddVelocity(float x, float y);
    virtual void AddForce(glm::vec2 force, yk::ForceMode2D mode);
    /// Pushes every body within the radius (on the layers this body's layer meets) away from the point, with a
    /// falloff to 0 at the edge, plus an uplift along this body's up.
    virtual void AddExplosion(float force, glm::vec2 explosionPosition, float radius, float upliftModified,
                              bool selfImmune);
    void AddExplosion(const ExplosionInfo& info, glm::vec2 explosionPosition, bool selfImmune) {
        AddExplosion(info.Force(), explosionPosition, info.Radius(), info.UpliftModifier(), selfImmune);
    }
    virtual void SetAngularVelocity(float degreesPerSecond);
    glm::vec2 PendingVelocity() const { return _addedVelocity; }

    void UpdatePhysics() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The explosion point as this body sees it.
    virtual glm::vec2 ExplosionPoint(glm::vec2 point) const { return point; }
    float TotalScale() const;

    bool _simulateGravity = true;
    GravitySimulator2D _gravity;
    bool _useLinearDrag = false;
    TorvaneEngine::LinearDrag _linearDrag;
    yk::Ref<yk::Rigidbody2D> _rigidbody;
    glm::vec2 _addedVelocity{0.0f};
    Held<IIsolatedPhysicsTime> _physicsTime;
    yk::Ref<IsolatedObject> _object;
};

class ObjectPhysics2D : public IsolatedPhysics2D {
public:
    bool IsSleeping() const { return _rigidbody && !_rigidbody->IsAwake(); }
};

/// The body of things that are not characters: velocity as the rigid body has it, up along +y.
class IsolatedObjectPhysics2D final : public ObjectPhysics2D {
public:
    static void Describe(yk::Type<IsolatedObjectPhysics2D>& type) { type.Base<IsolatedPhysics2D>(); }
    glm::vec2 Velocity() const override { return _rigidbody ? _rigidbody->Velocity() : glm::vec2(0.0f); }
    void SetRawVelocity(glm::vec2 velocity) override {
        if (_rigidbody) _rigidbody->SetVelocity(velocity);
    }
    glm::vec2 Up() const override { return {0.0f, 1.0f}; }
    void Awake() override;
};

/// Steers a walking or flying enemy's body.
class PhysicsMovementHandler2D {
public:
    PhysicsMovementHandler2D(IsolatedPhysics2D& physics, yk::Transform& transform)
        : _physics(&physics), _transform(&transform) {}
    void MoveTo(glm::vec2 target, float speed);
    void MoveOnGround(glm::vec2 target, float speed);
    void MoveTowards(glm::vec2 direction, float speed);
    void Stop();
    void AirStop();

private:
    yk::Ref<IsolatedPhysics2D> _physics;
    yk::Ref<yk::Transform> _transform;
    static constexpr glm::vec2 _forwardGroundDirection{1.0f, 0.0f};
    static constexpr glm::vec2 _backwardGroundDirection{-1.0f, 0.0f};
};

}  // namespace TorvaneEngine
