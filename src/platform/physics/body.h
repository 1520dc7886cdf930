#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/physics/physics_types.h"

class b2Body;

namespace physics {

class PhysicsWorld;

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    glm::vec2 position{0.0f, 0.0f};
    float angle = 0.0f;  // radians
    glm::vec2 velocity{0.0f, 0.0f};
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool fixedRotation = false;
    bool bullet = false;  // swept against other moving bodies too, not only against static ones
    bool neverSleep = false;
    bool freezeX = false;
    bool freezeY = false;
    UserHandle user = 0;
};

/// A rigid body that colliders attach to. Its mass is whatever was set, never what its shapes add up to, and it is
/// kept through every change of shapes or type. A frozen axis neither moves nor keeps velocity. Moving the body by
/// position is a teleport that keeps its velocity and its contacts.
///
/// Made by PhysicsWorld::CreateBody; destroying it moves its colliders onto the world's static body where they are.
class Body {
public:
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body();

    BodyId Id() const { return _id; }
    UserHandle User() const { return _user; }
    void SetUser(UserHandle user) { _user = user; }

    BodyType Type() const { return _type; }
    void SetType(BodyType type);

    glm::vec2 Position() const;
    void SetPosition(glm::vec2 position);
    float Angle() const;
    void SetAngle(float angle);
    void SetTransform(glm::vec2 position, float angle);

    /// Moves a kinematic (or any) body to `position` over the next step, so that what it touches is pushed or carried.
    void MovePosition(glm::vec2 position);

    glm::vec2 Velocity() const;
    void SetVelocity(glm::vec2 velocity);
    float AngularVelocity() const;
    void SetAngularVelocity(float velocity);

    /// Acts during the next step only.
    void AddForce(glm::vec2 force);
    /// Changes the velocity at once.
    void AddImpulse(glm::vec2 impulse);

    float Mass() const { return _mass; }
    void SetMass(float mass);
    float GravityScale() const;
    void SetGravityScale(float scale);
    float LinearDamping() const;
    void SetLinearDamping(float damping);
    float AngularDamping() const;
    void SetAngularDamping(float damping);

    bool FixedRotation() const;
    void SetFixedRotation(bool fixed);
    bool Bullet() const;
    void SetBullet(bool bullet);
    bool NeverSleeps() const;
    void SetNeverSleep(bool never);
    bool Awake() const;
    void SetAwake(bool awake);

    bool FreezeX() const { return _freezeX; }
    bool FreezeY() const { return _freezeY; }
    void SetFreeze(bool x, bool y);

    /// A disabled body leaves the simulation, with exits for everything it touched.
    bool Enabled() const;
    void SetEnabled(bool enabled);

    const std::vector<Collider*>& Colliders() const { return _colliders; }

private:
    friend class PhysicsWorld;
    friend class Collider;

    Body(PhysicsWorld& world, BodyId id, const BodyDef& def);

    void ApplyMass();
    void ApplyFreeze();
    /// Whether turning it on the spot changes nothing the solver sees: its pieces are circles about its origin.
    bool TurnsFreely() const;
    /// Hands a turn kept here to the solver, before a piece that would feel it is made.
    void SettleTurn();
    void Hook();
    bool KeepHooked();
    void BeforeStep();
    void AfterStep();
    void Detach();

    PhysicsWorld* _world;
    b2Body* _body = nullptr;
    BodyId _id;
    UserHandle _user;
    BodyType _type;
    float _mass;
    bool _freezeX = false;
    bool _freezeY = false;
    glm::vec2 _frozenAt{0.0f, 0.0f};
    std::optional<glm::vec2> _moveTarget;
    glm::vec2 _velocityBeforeMove{0.0f, 0.0f};
    bool _moving = false;
    bool _hooked = false;
    std::vector<Collider*> _colliders;
    // A turn on the spot of a body that turns freely is kept here instead of in the solver: the angle it was given,
    // and the solver's angle then (which the solver's own turning moves on from).
    std::optional<std::pair<float, float>> _turn;
};

}  // namespace physics
