/*
 * Wraps one Box2D body and adds what the solver does not keep by itself: a set mass, frozen axes,
 * moves to a target and cheap turns on the spot. Most calls pass straight through, and those that
 * disturb the mass or the velocity put the kept rule back afterwards. A body with a frozen axis or
 * a pending move enters the world's hooked list. For such a body, BeforeStep must run just before
 * a solver step and AfterStep just after it, as the second undoes what the first set up.
 */
#include "platform/physics/body.h"

#include "platform/physics/collider.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_world.h"

namespace physics {
namespace {

b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}
glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

b2BodyType ToB2(BodyType type) {
    switch (type) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_dynamicBody;
}

}  // namespace

Body::Body(PhysicsWorld& world, BodyId id, const BodyDef& def)
    : _world(&world), _id(id), _user(def.user), _type(def.type), _mass(def.mass) {
    b2BodyDef bodyDef;
    bodyDef.type = ToB2(def.type);
    bodyDef.position = ToB2(def.position);
    bodyDef.angle = def.angle;
    bodyDef.linearVelocity = ToB2(def.velocity);
    bodyDef.gravityScale = def.gravityScale;
    bodyDef.linearDamping = def.linearDamping;
    bodyDef.angularDamping = def.angularDamping;
    bodyDef.fixedRotation = def.fixedRotation;
    bodyDef.bullet = def.bullet;
    bodyDef.allowSleep = !def.neverSleep;
    // Lets code that holds only the solver's body find its way back to this object.
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _body = _world->_world->CreateBody(&bodyDef);
    _world->_bodies.emplace(_id, this);
    // Needs the solver body and the world's lists in place. It also strips the starting velocity
    // from a frozen axis.
    SetFreeze(def.freezeX, def.freezeY);
    ApplyMass();
}

Body::~Body() {
    // After Detach there is no world or solver body left to touch.
    if (_world == nullptr) return;
    // The colliders stay where they are, on the static body.
    SettleTurn();
    const b2Transform transform = _body->GetTransform();
    // Loops over a copy, so SetBody may change the body's own list meanwhile.
    for (Collider* collider : std::vector<Collider*>(_colliders)) {
        const Pose local = collider->LocalPose();
        // Turns the collider's local place into a world one: with the body at (2, 0) turned by 90
        // degrees, a collider at (1, 0) ends up at (2, 1).
        const b2Vec2 position = b2Mul(transform, ToB2(local.position));
        collider->SetBody(
            nullptr, Pose{.position = ToGlm(position), .angle = _body->GetAngle() + local.angle, .scale = local.scale});
    }
    if (_hooked) std::erase(_world->_hooked, this);
    _world->_bodies.erase(_id);
    // Must follow the loop, because the solver destroys the fixtures still attached to a body
    // along with it.
    _world->_world->DestroyBody(_body);
}

void Body::Detach() {
    _world = nullptr;
    _body = nullptr;
}

void Body::ApplyMass() {
    if (_type != BodyType::Dynamic) return;
    // Goes back to the mass the shapes give; without this, the next line would read the mass set
    // by an earlier call.
    _body->ResetMassData();
    b2MassData shapes;
    _body->GetMassData(&shapes);
    // Keep the centre the shapes give, and their spread of inertia, at the mass that was asked for.
    b2MassData wanted{.mass = _mass, .center = b2Vec2_zero, .I = 0.0f};
    if (shapes.mass > 0.0f) {
        // The solver gives inertia about the body's origin, so the part due to the centre's offset
        // is taken off, the rest scaled, and the offset added again at the new mass. Shapes of
        // mass 2, centre (1, 0) and inertia 3 have 1 about their centre; at mass 4 that makes 1 *
        // 2 + 4 * 1 = 6.
        const float centralInertia = shapes.I - shapes.mass * b2Dot(shapes.center, shapes.center);
        wanted.center = shapes.center;
        wanted.I = centralInertia * (_mass / shapes.mass) + _mass * b2Dot(shapes.center, shapes.center);
    }
    _body->SetMassData(&wanted);
}

void Body::SetType(BodyType type) {
    if (type == _type) return;
    // The solver drops and remakes every contact of the body; pairs that still touch afterwards go on.
    const HoldPairs hold(*_world->_contacts);
    _type = type;
    _body->SetType(ToB2(type));
    // The solver's SetType recomputes the mass from the shapes, so the set mass has to go back on
    // after it.
    ApplyMass();
}

glm::vec2 Body::Position() const {
    return ToGlm(_body->GetPosition());
}

void Body::SetPosition(glm::vec2 position) {
    SetTransform(position, Angle());
}

float Body::Angle() const {
    if (!_turn) return _body->GetAngle();
    const auto [angle, solverAngle] = *_turn;
    // Adds what the solver has turned since the turn was kept. Given 1.0 while the solver stood at
    // 0.2, a solver angle of 0.5 now reads as 1.3.
    const float turned = _body->GetAngle() - solverAngle;
    return turned == 0.0f ? angle : angle + turned;
}

void Body::SetAngle(float angle) {
    SetTransform(Position(), angle);
}

void Body::SetTransform(glm::vec2 position, float angle) {
    // Moving a body in the solver costs a pass over everything it might touch; a turn on the spot of one that turns
    // freely (a round shot that faces where it flies) changes nothing there, so it is only kept.
    if (ToB2(position) == _body->GetPosition() && TurnsFreely()) {
        _turn = {angle, _body->GetAngle()};
    } else {
        _body->SetTransform(ToB2(position), angle);
        _turn.reset();
    }
    // A teleport takes the frozen place along; otherwise AfterStep would pull the body back to the
    // old one.
    _frozenAt = position;
    if (_type != BodyType::Static) _body->SetAwake(true);
}

void Body::MovePosition(glm::vec2 position) {
    // Only noted until the next BeforeStep, so the last of several calls before a step wins.
    _moveTarget = position;
    Hook();
}

glm::vec2 Body::Velocity() const {
    return ToGlm(_body->GetLinearVelocity());
}

void Body::SetVelocity(glm::vec2 velocity) {
    _body->SetLinearVelocity(ToB2(velocity));
    // Keeps a frozen axis from gaining speed through the new velocity.
    ApplyFreeze();
}

float Body::AngularVelocity() const {
    return _body->GetAngularVelocity();
}

void Body::SetAngularVelocity(float velocity) {
    _body->SetAngularVelocity(velocity);
}

void Body::AddForce(glm::vec2 force) {
    _body->ApplyForceToCenter(ToB2(force), true);
}

void Body::AddImpulse(glm::vec2 impulse) {
    _body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    ApplyFreeze();
}

void Body::SetMass(float mass) {
    _mass = mass;
    ApplyMass();
}

float Body::GravityScale() const {
    return _body->GetGravityScale();
}
void Body::SetGravityScale(float scale) {
    _body->SetGravityScale(scale);
}
float Body::LinearDamping() const {
    return _body->GetLinearDamping();
}
void Body::SetLinearDamping(float damping) {
    _body->SetLinearDamping(damping);
}
float Body::AngularDamping() const {
    return _body->GetAngularDamping();
}
void Body::SetAngularDamping(float damping) {
    _body->SetAngularDamping(damping);
}

bool Body::FixedRotation() const {
    return _body->IsFixedRotation();
}

void Body::SetFixedRotation(bool fixed) {
    _body->SetFixedRotation(fixed);
    ApplyMass();  // the solver recomputes the mass from the shapes here
}

bool Body::Bullet() const {
    return _body->IsBullet();
}
void Body::SetBullet(bool bullet) {
    _body->SetBullet(bullet);
}
bool Body::NeverSleeps() const {
    return !_body->IsSleepingAllowed();
}
void Body::SetNeverSleep(bool never) {
    _body->SetSleepingAllowed(!never);
}
bool Body::Awake() const {
    return _body->IsAwake();
}
void Body::SetAwake(bool awake) {
    _body->SetAwake(awake);
}

void Body::SetFreeze(bool x, bool y) {
    _freezeX = x;
    _freezeY = y;
    // An axis freezes where the body is now.
    _frozenAt = Position();
    ApplyFreeze();
    if (x || y) Hook();
}

void Body::Hook() {
    // The flag keeps the body from entering the list twice.
    if (_hooked) return;
    _hooked = true;
    _world->_hooked.push_back(this);
}

bool Body::KeepHooked() {
    // Refreshes the flag only; taking the body out of the list is left to the caller. A pending
    // move keeps it in until AfterStep clears the target.
    _hooked = _freezeX || _freezeY || _moveTarget.has_value();
    return _hooked;
}

void Body::ApplyFreeze() {
    if (!_freezeX && !_freezeY) return;
    b2Vec2 velocity = _body->GetLinearVelocity();
    if (_freezeX) velocity.x = 0.0f;
    if (_freezeY) velocity.y = 0.0f;
    _body->SetLinearVelocity(velocity);
}

bool Body::TurnsFreely() const {
    for (const b2Fixture* fixture = _body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        const b2Shape* shape = fixture->GetShape();
        // A circle off the origin would swing around it, so it does not count. A body without
        // fixtures turns freely.
        if (shape->GetType() != b2Shape::e_circle || static_cast<const b2CircleShape*>(shape)->m_p != b2Vec2_zero)
            return false;
    }
    return true;
}

void Body::SettleTurn() {
    if (!_turn) return;
    // Read before the reset, since Angle needs the kept turn.
    const float angle = Angle();
    _turn.reset();
    _body->SetTransform(_body->GetPosition(), angle);
}

bool Body::Enabled() const {
    return _body->IsEnabled();
}
void Body::SetEnabled(bool enabled) {
    _body->SetEnabled(enabled);
}

void Body::BeforeStep() {
    if (_moveTarget) {
        _velocityBeforeMove = Velocity();
        // Picks the speed that covers the distance in one step: 0.1 away with a step of 0.02 would
        // give 5.
        _body->SetLinearVelocity(ToB2((*_moveTarget - Position()) / PhysicsWorld::kStepSeconds));
        _body->SetAwake(true);
        _moving = true;
    }
    // Runs after the move has set its velocity, so a move cannot carry the body along a frozen
    // axis.
    ApplyFreeze();
}

void Body::AfterStep() {
    if (_moving) {
        // A kinematic body lands exactly on its target; a dynamic one may have been stopped short.
        if (_type == BodyType::Kinematic) _body->SetTransform(ToB2(*_moveTarget), _body->GetAngle());
        // The speed that made the move is not kept; the body goes on with the one it had before
        // the step.
        _body->SetLinearVelocity(ToB2(_velocityBeforeMove));
        _moveTarget.reset();
        _moving = false;
    }
    if (!_freezeX && !_freezeY) return;
    glm::vec2 position = Position();
    if (_freezeX) position.x = _frozenAt.x;
    if (_freezeY) position.y = _frozenAt.y;
    // The solver may still shift a body along a frozen axis when it pushes overlapping shapes
    // apart, so that coordinate is put back. It is handed the solver's own angle, not Angle(), so
    // that a kept turn is not counted twice.
    if (position != Position()) _body->SetTransform(ToB2(position), _body->GetAngle());
    _frozenAt = position;
    ApplyFreeze();
}

}  // namespace physics
