#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/physics_types.h"

class b2Fixture;

namespace physics {

class PhysicsWorld;

struct ColliderDef {
    std::vector<Shape> shapes;
    Pose pose;  // relative to the body, or in the world for a collider without one
    int layer = 0;
    bool sensor = false;
    /// Solid only for what arrives from the collider's local up side and is not rising; anything else passes through
    /// unreported for as long as it keeps touching. Rays too meet it from above only.
    bool oneWay = false;
    float friction = 0.4f;  // two colliders combine as the square root of the product
    float restitution = 0.0f;
    bool enabled = true;
    UserHandle user = 0;
};

/// One identity for one or more shapes, with its own layer, switch and pose on a body. Events and queries report it
/// once however many pieces its shapes are cut into. Changing its shapes, pose, body or sensor flag rebuilds its
/// pieces in place: what it was touching stays touched, with no new enter. Disabling or destroying it raises exit for
/// everything it touched; enabling it inside something raises enter after the next step.
///
/// Made by PhysicsWorld::CreateCollider. A collider without a body sits on the world's static body.
class Collider {
public:
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;
    ~Collider();

    ColliderId Id() const { return _id; }
    UserHandle User() const { return _user; }
    void SetUser(UserHandle user) {
        _user = user;
        _memo = {};
    }
    /// Two words that the collider's user may keep what it likes in, next to what a contact reads anyway; the
    /// physics never reads them, and clears them whenever the collider's user or body changes.
    const std::array<std::uint64_t, 2>& Memo() const { return _memo; }
    void SetMemo(const std::array<std::uint64_t, 2>& memo) const { _memo = memo; }

    /// Null for a collider on the world's static body.
    physics::Body* Body() const { return _body; }
    void SetBody(physics::Body* body, const Pose& pose);

    const Pose& LocalPose() const { return _pose; }
    void SetPose(const Pose& pose);
    const std::vector<Shape>& Shapes() const { return _shapes; }
    void SetShapes(std::vector<Shape> shapes);

    int Layer() const { return _layer; }
    void SetLayer(int layer);
    bool IsSensor() const { return _sensor; }
    void SetSensor(bool sensor);
    bool IsOneWay() const { return _oneWay; }
    void SetOneWay(bool oneWay) { _oneWay = oneWay; }
    float Friction() const { return _friction; }
    void SetFriction(float friction);
    float Restitution() const { return _restitution; }
    void SetRestitution(float restitution);

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    /// The world box around its shapes where it stands now, also while disabled.
    Bounds WorldBounds() const;
    /// The world direction of its local up, which a one-way collider is solid from.
    glm::vec2 WorldUp() const;

private:
    friend class PhysicsWorld;
    friend class physics::Body;
    friend class ContactTracker;

    Collider(PhysicsWorld& world, ColliderId id, const ColliderDef& def, physics::Body* body);

    void CreateFixtures();
    void DestroyFixtures();
    void Rebuild();
    /// Whether `pose` gives exactly the pieces the solver holds now (a mirror of a shape centred on the mirror
    /// line does), so that nothing needs rebuilding.
    bool HoldsPiecesOf(const Pose& pose) const;
    void Refilter();
    void Detach();

    // What a contact reads of its colliders comes first, within one cache line.
    PhysicsWorld* _world;
    physics::Body* _body;
    UserHandle _user;
    mutable std::array<std::uint64_t, 2> _memo{};
    ColliderId _id;
    int _layer;
    bool _sensor;
    bool _oneWay;
    bool _enabled;
    float _friction;
    float _restitution;
    std::vector<Shape> _shapes;
    Pose _pose;
    std::vector<b2Fixture*> _fixtures;
};

}  // namespace physics
