/*
 * Keeps the pose of a scene object and that of its low-level body in agreement. A pose written to
 * the transform reaches the body through SyncPose, and a stepped pose returns to the transform
 * through TookStep. Between steps ShowInterpolated may put a blended pose on the transform, which
 * ShowStepped takes off again before it can be mistaken for a real move. EnsureBody makes the body
 * on first need from the stored settings, so a setter called before Awake creates it.
 */
#include "platform/physics/rigidbody_2d.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"

namespace yk {
namespace {

physics::BodyType ToPhysics(RigidbodyType2D type) {
    // Without a default case a compiler can warn about an enumerator that has no mapping; the
    // return below the switch covers values outside the enumerators.
    switch (type) {
        case RigidbodyType2D::Dynamic: return physics::BodyType::Dynamic;
        case RigidbodyType2D::Kinematic: return physics::BodyType::Kinematic;
        case RigidbodyType2D::Static: return physics::BodyType::Static;
    }
    return physics::BodyType::Dynamic;
}

}  // namespace

// Only settings are registered. The body and the pose history are rebuilt from them and the
// transform in EnsureBody.
void Rigidbody2D::Describe(Type<Rigidbody2D>& type) {
    type.Field("bodyType", &Rigidbody2D::_bodyType)
        .Field("mass", &Rigidbody2D::_mass)
        .Field("gravityScale", &Rigidbody2D::_gravityScale)
        .Field("drag", &Rigidbody2D::_drag)
        .Field("angularDrag", &Rigidbody2D::_angularDrag)
        .Field("freezeRotation", &Rigidbody2D::_freezeRotation)
        .Field("freezeX", &Rigidbody2D::_freezeX)
        .Field("freezeY", &Rigidbody2D::_freezeY)
        .Field("bullet", &Rigidbody2D::_bullet)
        .Field("neverSleep", &Rigidbody2D::_neverSleep)
        .Field("interpolate", &Rigidbody2D::_interpolate);
}

// Const because getters need the body too: `_body` is mutable, while the pose history and the
// registration go through the const_cast. Angles given to the body are in radians.
physics::Body& Rigidbody2D::EnsureBody() const {
    if (_body) return *_body;
    auto& self = const_cast<Rigidbody2D&>(*this);
    PhysicsSystem& system = PhysicsSystem::Current();
    const glm::mat4& world = GetTransform().LocalToWorld();
    _body = system.World().CreateBody({.type = ToPhysics(_bodyType),
                                       .position = planar::Position(world),
                                       .angle = planar::Angle(world),
                                       .mass = _mass,
                                       .gravityScale = _gravityScale,
                                       .linearDamping = _drag,
                                       .angularDamping = _angularDrag,
                                       .fixedRotation = _freezeRotation,
                                       .bullet = _bullet,
                                       .neverSleep = _neverSleep,
                                       .freezeX = _freezeX,
                                       .freezeY = _freezeY,
                                       .user = PhysicsSystem::HandleOf(*this)});
    // A getter may create the body while the component is inactive; it must then stay out of the
    // simulation until OnEnable.
    _body->SetEnabled(IsActiveAndEnabled());
    // Both poses start equal, so nothing is blended from the zero defaults before the first step.
    self._previousPosition = self._steppedPosition = _body->Position();
    self._previousAngle = self._steppedAngle = _body->Angle();
    system.AddBody(self);
    return *_body;
}

void Rigidbody2D::Awake() {
    PhysicsComponent::Awake();
    EnsureBody();
}

void Rigidbody2D::OnEnable() {
    physics::Body& body = EnsureBody();
    // The object may have moved while the body was disabled. Taking over its pose before enabling
    // keeps the body from coming back at the old place.
    SyncPose();
    body.SetEnabled(true);
    ReattachColliders();
}

void Rigidbody2D::OnDisable() {
    if (_body) _body->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
    if (_body) {
        // Unregistered while the body still exists; RemoveBody is the counterpart of AddBody in
        // EnsureBody.
        PhysicsSystem::Current().RemoveBody(*this);
        // Its colliders stay where they are until they find their new body at the next sync.
        _body.reset();
        ReattachColliders();
    }
    PhysicsComponent::OnDestroy();
}

void Rigidbody2D::ReattachColliders() {
    for (Collider2D* collider : Owner().GetComponentsInChildren<Collider2D>(true)) {
        if (collider->Observing()) collider->MarkDirty();
    }
}

// Copies the transform's pose to the body, and does nothing before there is one. An unchanged pose
// skips SetTransform.
void Rigidbody2D::SyncPose() {
    if (!_body) return;
    const glm::mat4& world = GetTransform().LocalToWorld();
    const glm::vec2 position = planar::Position(world);
    const float angle = planar::Angle(world);
    if (position != _body->Position() || angle != _body->Angle()) _body->SetTransform(position, angle);
    // Both poses are set to the new one, so a teleport is not drawn as a slide: from x = 0 to x =
    // 10 would otherwise show x = 5 at alpha 0.5.
    _previousPosition = _steppedPosition = _body->Position();
    _previousAngle = _steppedAngle = _body->Angle();
}

// Needs a body, and is meaningful only before TookStep, which makes the stepped pose equal to the
// body's.
bool Rigidbody2D::Moved() const {
    return _body->Position() != _steppedPosition || _body->Angle() != _steppedAngle;
}

// Shifts the history by one step: with the stepped x at 1.0 and the body now at 1.2, previous
// becomes 1.0 and stepped 1.2. A body that did not move leaves the transform unwritten. Needs a
// body.
void Rigidbody2D::TookStep() {
    _previousPosition = _steppedPosition;
    _previousAngle = _steppedAngle;
    _steppedPosition = _body->Position();
    _steppedAngle = _body->Angle();
    if (_steppedPosition != _previousPosition || _steppedAngle != _previousAngle) {
        MoveTransformTo(_steppedPosition, _steppedAngle);
    }
}

// Takes a planar pose with the angle in radians and leaves z alone. The rotation is changed by the
// difference: an object at 30 degrees asked for 45 is turned by 15 on top of what it has.
void Rigidbody2D::MoveTransformTo(glm::vec2 position, float angle) {
    Transform& transform = GetTransform();
    const glm::vec3 current = transform.Position();
    if (glm::vec2(current) != position) transform.SetPosition({position, current.z});
    // Turned about z only, so that a half turn about y (a mirror) survives.
    const float turn = angle - planar::Angle(transform.LocalToWorld());
    if (turn != 0.0f) transform.SetRotation(glm::angleAxis(turn, glm::vec3(0, 0, 1)) * transform.Rotation());
}

void Rigidbody2D::ShowInterpolated(float alpha) {
    if (!_interpolate || !_body || !_body->Enabled() || _bodyType == RigidbodyType2D::Static) return;
    // Equal poses mean the body rested or was teleported, so there is nothing to blend.
    if (_previousPosition == _steppedPosition && _previousAngle == _steppedAngle) return;
    // Alpha 0 gives the previous pose and 1 the stepped one; x from 2 to 3 at 0.25 shows 2.25. The
    // angle is mixed as a plain number, so 350 to 370 degrees passes through 360.
    MoveTransformTo(glm::mix(_previousPosition, _steppedPosition, alpha),
                    _previousAngle + (_steppedAngle - _previousAngle) * alpha);
    _showingInterpolated = true;
}

// Undoes ShowInterpolated. If SyncPose read the blended pose instead, it would teleport the body
// back to it.
void Rigidbody2D::ShowStepped() {
    if (!_showingInterpolated) return;
    // Cleared before the dirty check, so that a later call cannot overwrite the pose that won.
    _showingInterpolated = false;
    if (IsDirty()) return;  // written meanwhile: that pose wins
    MoveTransformTo(_steppedPosition, _steppedAngle);
}

// As in the setters below, the field is stored first: if EnsureBody has to create the body, it
// already builds it with the new value.
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    _bodyType = type;
    EnsureBody().SetType(ToPhysics(type));
}

void Rigidbody2D::SetMass(float mass) {
    _mass = mass;
    EnsureBody().SetMass(mass);
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    EnsureBody().SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    _drag = drag;
    EnsureBody().SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    _angularDrag = drag;
    EnsureBody().SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    _freezeRotation = freeze;
    EnsureBody().SetFixedRotation(freeze);
}

// Sets both axes; to change one, pass the current value of the other, as in SetFreeze(true,
// FreezeY()).
void Rigidbody2D::SetFreeze(bool x, bool y) {
    _freezeX = x;
    _freezeY = y;
    EnsureBody().SetFreeze(x, y);
}

void Rigidbody2D::SetBullet(bool bullet) {
    _bullet = bullet;
    EnsureBody().SetBullet(bullet);
}

void Rigidbody2D::SetNeverSleep(bool never) {
    _neverSleep = never;
    EnsureBody().SetNeverSleep(never);
}

glm::vec2 Rigidbody2D::Velocity() const {
    return EnsureBody().Velocity();
}

void Rigidbody2D::SetVelocity(glm::vec2 velocity) {
    EnsureBody().SetVelocity(velocity);
}

// The body works in radians per second, so its 1.5708 is reported as about 90 degrees.
float Rigidbody2D::AngularVelocity() const {
    return glm::degrees(EnsureBody().AngularVelocity());
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    EnsureBody().SetAngularVelocity(glm::radians(degreesPerSecond));
}

// Syncs first, so that a transform written since the last step is already in the answer.
glm::vec2 Rigidbody2D::Position() const {
    PhysicsSystem::Current().Sync();
    return EnsureBody().Position();
}

float Rigidbody2D::Rotation() const {
    PhysicsSystem::Current().Sync();
    return glm::degrees(EnsureBody().Angle());
}

// Writes only the transform; the body follows when the pose is next synced. Passing the current
// angle back leaves the rotation as it is.
void Rigidbody2D::SetPosition(glm::vec2 position) {
    MoveTransformTo(position, planar::Angle(GetTransform().LocalToWorld()));
}

void Rigidbody2D::SetRotation(float degrees) {
    MoveTransformTo(glm::vec2(GetTransform().Position()), glm::radians(degrees));
}

// A pending teleport is applied first, so the move starts from the pose last written.
void Rigidbody2D::MovePosition(glm::vec2 position) {
    PhysicsSystem::Current().Sync();
    EnsureBody().MovePosition(position);
}

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
    if (mode == ForceMode2D::Impulse) {
        EnsureBody().AddImpulse(force);
    } else {
        EnsureBody().AddForce(force);
    }
}

bool Rigidbody2D::IsAwake() const {
    return EnsureBody().Awake();
}

void Rigidbody2D::WakeUp() {
    EnsureBody().SetAwake(true);
}

void Rigidbody2D::Sleep() {
    EnsureBody().SetAwake(false);
}

// False when no collider is attached.
bool Rigidbody2D::IsTouching(const Collider2D& other) const {
    return std::ranges::any_of(AttachedColliders(), [&](const Collider2D* mine) { return mine->IsTouching(other); });
}

std::vector<Collider2D*> Rigidbody2D::AttachedColliders() const {
    PhysicsSystem::Current().Sync();
    std::vector<Collider2D*> colliders;
    for (const physics::Collider* collider : EnsureBody().Colliders()) {
        // Colliders without a component behind them are left out, so the list holds no nulls.
        if (Collider2D* component = PhysicsSystem::ColliderOf(collider)) colliders.push_back(component);
    }
    return colliders;
}

}  // namespace yk

YK_COMPONENT(yk::Rigidbody2D)
