/*
 * Steps a body's own gravity, drag and queued velocity, and scales what game code gives it by its
 * object's time. Velocities and forces pass through TotalScale() on the way in, while
 * SetRawVelocity() and Velocity() work in the already scaled units of the rigid body.
 * AddVelocity() only queues; UpdatePhysics() later applies the queue, then gravity, then drag.
 * Awake() has to run first, because it fetches the rigid body and the isolated object that the
 * other methods rely on.
 */
#include "engine/world/physics/isolated_physics.h"

#include <algorithm>
#include <cmath>

#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {

// Same formula as the gravity step in UpdatePhysics(), applied at once. With mass 1, gravity scale
// 1 and a step of 0.02 it adds 9.87 * 0.02 = 0.1974 along the direction. While the object's time
// is stopped, FixedDeltaTime() is 0 and the velocity stays as it was.
void GravitySimulator2D::AddGravity(float) {
    if (!_rigidbody || !_time) return;
    _rigidbody->SetVelocity(_rigidbody->Velocity() +
                            _direction * GRAVITYFORCE * _gravityScale / _rigidbody->Mass() * _time->FixedDeltaTime());
}

void LinearDrag::AddDrag(float x, float y) {
    // The cap matters because ApplyDrag() removes this fraction: 0.75 + 0.5 is held at 1, which
    // stops the axis, whereas 1.25 would reverse it.
    if (!std::isnan(x)) _x = std::min(1.0f, _x + x);
    if (!std::isnan(y)) _y = std::min(1.0f, _y + y);
}

void LinearDrag::ReduceDrag(float x, float y) {
    if (!std::isnan(x)) _x = std::max(0.0f, _x - x);
    if (!std::isnan(y)) _y = std::max(0.0f, _y - y);
}

void LinearDrag::SetClampedX(float x) {
    _x = std::clamp(x, 0.0f, 1.0f);
}
void LinearDrag::SetClampedY(float y) {
    _y = std::clamp(y, 0.0f, 1.0f);
}

void IsolatedPhysics2D::Describe(yk::Type<IsolatedPhysics2D>& type) {
    type.Field("_simulateGravity", &IsolatedPhysics2D::_simulateGravity)
        .Field("_gravity", &IsolatedPhysics2D::_gravity)
        .Field("_useLinearDrag", &IsolatedPhysics2D::_useLinearDrag)
        .Field("_linearDrag", &IsolatedPhysics2D::_linearDrag);
}

void IsolatedPhysics2D::Awake() {
    _rigidbody = yk::Ref<yk::Rigidbody2D>(Owner().GetComponent<yk::Rigidbody2D>());
    _object = yk::Ref<IsolatedObject>(Owner().GetComponent<IsolatedObject>());
    // The same component as _object, held through its scaling interface. Without one, TotalScale()
    // is 1 and UpdatePhysics() skips gravity.
    _physicsTime = Held<IIsolatedPhysicsTime>(_object.Get());
    _gravity.Bind(_rigidbody.Get(), _object.Get());
    if (_rigidbody) {
        // The engine's own gravity is replaced by this body's; it never sleeps so that the world keeps stepping it.
        // Moving bodies are swept against the terrain (as every dynamic body is), not against each other: sweeping
        // every pair of moving bodies would cost the square of their number.
        _rigidbody->SetGravityScale(0);
        _rigidbody->SetNeverSleep(true);
        _rigidbody->SetFreezeRotation(true);
    }
}

void IsolatedPhysics2D::OnEnable() {
    if (auto* world = GameplaySystem::World()) world->Register(static_cast<IIsolatedPhysics&>(*this));
}

void IsolatedPhysics2D::OnDisable() {
    if (auto* world = GameplaySystem::World()) world->Unregister(static_cast<IIsolatedPhysics&>(*this));
}

float IsolatedPhysics2D::TotalScale() const {
    // The scale of the object, not the zero of a stopped object: a stopped object keeps its bodies' scale.
    return _physicsTime ? _physicsTime->GetRelativeForce(1.0f) : 1.0f;
}

void IsolatedPhysics2D::Enable() {
    // Without this return, a second call would zero the velocity of a body already in motion.
    if (Enabled()) return;
    if (_rigidbody) {
        _rigidbody->SetBodyType(yk::RigidbodyType2D::Dynamic);
        SetVelocity(glm::vec2(0.0f));
        _rigidbody->SetFreeze(false, false);
        _rigidbody->SetFreezeRotation(true);
    }
    SetEnabled(true);
}

void IsolatedPhysics2D::Disable() {
    if (!Enabled()) return;
    if (_rigidbody) {
        _rigidbody->SetBodyType(yk::RigidbodyType2D::Kinematic);
        SetVelocity(glm::vec2(0.0f));
        _rigidbody->SetFreeze(true, true);
        _rigidbody->SetFreezeRotation(true);
    }
    SetEnabled(false);
}

void IsolatedPhysics2D::SetVelocity(glm::vec2 velocity) {
    SetRawVelocity(velocity * TotalScale());
}

void IsolatedPhysics2D::SetVelocity(float x, float y) {
    const glm::vec2 current = Velocity();
    const float scale = TotalScale();
    // NaN survives the multiplication, so kKeep can be tested after scaling. The kept component is
    // already scaled and goes back untouched: at scale 0.5 with current velocity (1, -3), the call
    // (4, kKeep) sets (2, -3).
    const float sx = x * scale, sy = y * scale;
    SetRawVelocity({std::isnan(sx) ? current.x : sx, std::isnan(sy) ? current.y : sy});
}

void IsolatedPhysics2D::AddVelocity(glm::vec2 velocity) {
    _addedVelocity += velocity;
}

void IsolatedPhysics2D::AddVelocity(float x, float y) {
    if (!std::isnan(x)) _addedVelocity.x = x;
    if (!std::isnan(y)) _addedVelocity.y = y;
}

void IsolatedPhysics2D::AddForce(glm::vec2 force, yk::ForceMode2D mode) {
    if (_rigidbody) _rigidbody->AddForce(force * TotalScale(), mode);
}

void IsolatedPhysics2D::AddExplosion(float force, glm::vec2 explosionPosition, float radius, float upliftModified,
                                     bool selfImmune) {
    const glm::vec2 point = ExplosionPoint(explosionPosition);
    const std::uint32_t mask = yk::Physics2D::GetLayerCollisionMask(Owner().Layer());
    std::vector<IsolatedPhysics2D*> bodies;
    for (auto* collider : yk::Physics2D::OverlapCircleAll(point, radius, mask)) {
        auto* body = collider->Owner().GetComponentInParent<IsolatedPhysics2D>();
        if (!body || (body == this && selfImmune)) continue;
        bodies.push_back(body);
    }
    for (auto* body : bodies) {
        // Falloff is linear: with radius 4, force 10 and a body 1 away it is 0.75, giving an
        // impulse of 7.5, which the target's AddForce() then multiplies by the target's own time
        // scale. A body exactly at the point has no direction to be pushed in and gets only the
        // uplift.
        const glm::vec2 d = glm::vec2(body->GetTransform().Position()) - point;
        const float falloff = std::max(0.0f, 1.0f - glm::length(d) / radius);
        const glm::vec2 away = glm::length(d) > 0 ? glm::normalize(d) : glm::vec2(0.0f);
        body->AddForce(away * force * falloff, yk::ForceMode2D::Impulse);
        body->AddForce(Up() * upliftModified * falloff, yk::ForceMode2D::Impulse);
    }
}

void IsolatedPhysics2D::SetAngularVelocity(float degreesPerSecond) {
    if (_rigidbody) _rigidbody->SetAngularVelocity(degreesPerSecond);
}

void IsolatedPhysics2D::UpdatePhysics() {
    if (!_rigidbody) return;
    _rigidbody->SetVelocity(_rigidbody->Velocity() + _addedVelocity * TotalScale());
    // Cleared once applied, so a queued velocity counts for a single step.
    _addedVelocity = glm::vec2(0.0f);
    if (_simulateGravity && _object) {
        const glm::vec2 direction = _gravity.Direction();
        _rigidbody->SetVelocity(_rigidbody->Velocity() + direction * GravitySimulator2D::GRAVITYFORCE *
                                                             _gravity.GravityScale() / _rigidbody->Mass() *
                                                             _object->FixedDeltaTime());
    }
    // Drag comes last and so also reduces what this step added: a drag of 0.25 turns a velocity of
    // 4 into 3.
    if (_useLinearDrag) SetRawVelocity(_linearDrag.ApplyDrag(Velocity()));
}

void IsolatedObjectPhysics2D::Awake() {
    IsolatedPhysics2D::Awake();
    _gravity.SetAngle({0.0f, -1.0f});
}

void PhysicsMovementHandler2D::MoveTo(glm::vec2 target, float speed) {
    // Normalizing a zero vector would give NaN, so a body already at the target gets zero velocity
    // instead.
    const glm::vec2 d = target - glm::vec2(_transform->Position());
    _physics->SetVelocity((glm::length(d) > 0 ? glm::normalize(d) : glm::vec2(0.0f)) * speed);
}

void PhysicsMovementHandler2D::MoveOnGround(glm::vec2 target, float speed) {
    // An equal x counts as backward.
    _physics->SetVelocity((target.x > _transform->Position().x ? _forwardGroundDirection : _backwardGroundDirection) *
                          speed);
}

void PhysicsMovementHandler2D::MoveTowards(glm::vec2 direction, float speed) {
    // The direction is not normalized, so its length multiplies the speed: (3, 4) at speed 2 moves
    // at 10.
    _physics->SetVelocity(direction * speed);
}

void PhysicsMovementHandler2D::Stop() {
    _physics->SetVelocity(glm::vec2(0.0f, _physics->Velocity().y));
}

void PhysicsMovementHandler2D::AirStop() {
    _physics->SetVelocity(glm::vec2(0.0f));
}

YK_COMPONENT(IsolatedObjectPhysics2D)

}  // namespace TorvaneEngine
