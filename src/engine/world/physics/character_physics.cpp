/*
 * Works out what a character stands on before its body moves, and turns bodies whose up faces
 * another side. Collision callbacks fill a CollisionDetector's records;
 * CharacterPhysics2D::UpdatePhysics prunes them, derives the ground's angle and direction from the
 * first one, then settles groundedness, with CoyoteTimeModule bridging short gaps. That module's
 * timer runs in Update, apart from UpdatePhysics. WorldShifter converts vectors between the
 * world's axes and the character's, and CharacterColliders acts on the character's colliders as a
 * group.
 */
#include "engine/world/physics/character_physics.h"

#include <algorithm>
#include <cmath>

#include "framework/util/mathf.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {
namespace {

// The result is in degrees, 0 to 180, and a zero vector gives 0. Rounding can push the cosine just
// past 1, where acos returns NaN, hence the clamp.
float UnsignedAngle(glm::vec2 a, glm::vec2 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la == 0 || lb == 0) return 0;
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}

}  // namespace

// Callers may repeat this at every step: a running period is not restarted, and a finished one
// stays finished until Reset.
void CoyoteTimeModule::Begin() {
    if (_isActive || _isOver) return;
    _isActive = true;
    _timer = _duration;
}

void CoyoteTimeModule::CountDown(float duration) {
    if (!_isActive) return;
    _timer -= duration;
    // With the default duration of 0.1 and frames of 0.04 the timer goes 0.06, 0.02, -0.02, so the
    // period ends in the third frame.
    if (_timer <= 0) {
        _isActive = false;
        _isOver = true;
    }
}

void CollisionDetector::Describe(yk::Type<CollisionDetector>& type) {
    type.Field("_collisionMask", &CollisionDetector::_collisionMask)
        .Field("_recordsContactPoints", &CollisionDetector::_recordsContactPoints);
}

void CollisionDetector::Awake() {
    _collider = yk::Ref<yk::Collider2D>(Owner().GetComponent<yk::Collider2D>());
}

const yk::Collision2D* CollisionDetector::GetCollision(int index) const {
    if (_collisions.empty()) return nullptr;
    return &_collisions.at(static_cast<std::size_t>(index));
}

void CollisionDetector::ClearCollisions() {
    _collisions.clear();
    _otherColliders.clear();
}

void CollisionDetector::Prune() {
    const auto gone = [](const yk::Collision2D& c) { return !c.collider || !c.collider->IsActiveAndEnabled(); };
    std::erase_if(_collisions, gone);
    std::erase_if(_otherColliders, [](const auto& c) { return !c || !c->IsActiveAndEnabled(); });
}

void CollisionDetector::Enable() {
    if (_collider) _collider->SetEnabled(true);
}

void CollisionDetector::Disable() {
    if (_collider) _collider->SetEnabled(false);
    // The records go at once, without waiting for exits; after Enable the list fills again from
    // new enters and stays.
    ClearCollisions();
}

bool CollisionDetector::Counts(const yk::Collision2D& collision) const {
    return collision.gameObject && _collisionMask.Contains(collision.gameObject->Layer());
}

void CollisionDetector::Record(const yk::Collision2D& collision) {
    // Points are taken from every enter and stay, whatever the mask says, and pile up until
    // ClearContactPoints; exits and ClearCollisions leave them alone.
    if (_recordsContactPoints) _contacts.insert(_contacts.end(), collision.points.begin(), collision.points.end());
}

void CollisionDetector::Store(const yk::Collision2D& collision) {
    _collisions.push_back(collision);
    if (std::ranges::none_of(_otherColliders, [&](const auto& c) { return c == collision.collider; }))
        _otherColliders.push_back(collision.collider);
}

void CollisionDetector::OnCollisionEnter2D(const yk::Collision2D& collision) {
    Record(collision);
    if (Counts(collision)) Store(collision);
}

void CollisionDetector::OnCollisionStay2D(const yk::Collision2D& collision) {
    Record(collision);
    auto it = std::ranges::find_if(_collisions, [&](const auto& c) { return c.gameObject == collision.gameObject; });
    if (it != _collisions.end()) {
        *it = collision;
        return;
    }
    const auto* body = _collider ? _collider->AttachedRigidbody() : nullptr;
    // StopCoyoteTime clears the records while the leg may still touch the ground. Without the
    // velocity test the next stay would store the ground again during the take-off, and walkable
    // ground would then reset the grace period.
    if (Counts(collision) && (!body || body->Velocity().y <= 0)) Store(collision);
}

void CollisionDetector::OnCollisionExit2D(const yk::Collision2D& collision) {
    // Pruning comes first so that dead or switched off colliders are dropped even when this exit
    // matches no record.
    Prune();
    auto it = std::ranges::find_if(_collisions, [&](const auto& c) { return c.gameObject == collision.gameObject; });
    if (it == _collisions.end()) return;
    // Copied before the erase, which invalidates the iterator.
    const auto other = it->collider;
    _collisions.erase(it);
    std::erase_if(_otherColliders, [&](const auto& c) { return c == other; });
}

bool CapsuleColliderDetector::IsIntersecting() {
    throw OrvLib::NotImplementedError("CapsuleColliderDetector.IsIntersecting()");
}

bool CapsuleColliderDetector::IsIntersecting(const yk::Collider2D& collider) {
    const auto bounds = collider.Bounds();
    // The capsule runs along the longer side: bounds of 1 by 2 give a vertical one, and equal
    // sides a horizontal one.
    const glm::vec2 size = bounds.max - bounds.min;
    const auto direction =
        size.x < size.y ? physics::CapsuleDirection::Vertical : physics::CapsuleDirection::Horizontal;
    const float angle = collider.GetTransform().EulerAngles().z;
    auto* found = yk::Physics2D::OverlapCapsule((bounds.min + bounds.max) * 0.5f, size, direction, angle, _mask.value);
    // A hit adds to the list and a miss empties it, so the returned value is the outcome of this
    // very test.
    if (found)
        _intersectingColliders.emplace_back(found);
    else
        _intersectingColliders.clear();
    return !_intersectingColliders.empty();
}

void CharacterPhysics2D::Describe(yk::Type<CharacterPhysics2D>& type) {
    type.Base<IsolatedPhysics2D>()
        .Field("_coyoteTime", &CharacterPhysics2D::_coyoteTime)
        .Field("_acceptableWalkableAngle", &CharacterPhysics2D::_acceptableWalkableAngle)
        .Field("_legCollision", &CharacterPhysics2D::_legCollision);
}

void CharacterPhysics2D::Awake() {
    IsolatedPhysics2D::Awake();
    if (_legCollision) _legCollider = yk::Ref<yk::Collider2D>(_legCollision->Owner().GetComponent<yk::Collider2D>());
    _legColliderDetector =
        yk::Ref<ColliderIntersectDetector>(Owner().GetComponentInChildren<CapsuleColliderDetector>(true));
}

void CharacterPhysics2D::StopCoyoteTime() {
    _coyoteTime.Stop();
    // If the old contact stayed in the list, the next UpdatePhysics would find ground under the
    // character and could reset the period just ended.
    if (_legCollision) _legCollision->ClearCollisions();
    _onWalkableGround = false;
}

void CharacterPhysics2D::UpdateGroundAngle() {
    glm::vec2 n = Up();
    if (_legCollision && _legCollision->CollisionCount() > 0) n = _legCollision->GetCollision(0)->normal;
    _groundAngle = UnsignedAngle(Up(), n);
    // The normal turned a quarter clockwise. A slope with normal (-0.6, 0.8) under an upright
    // character gives the direction (0.8, 0.6) and an angle of about 36.9 degrees, inside the
    // default range of 0 to 50.
    _moveAlongGround = {n.y, -n.x};
}

void CharacterPhysics2D::UpdateGroundedness() {
    const auto coyoteStep = [this] {
        if (!_coyoteTime.IsAvailable()) return;
        _onWalkableGround = true;
        _coyoteTime.Begin();
    };
    if (_legCollision && _legCollision->CollisionCount() > 0) {
        _onWalkableGround = _inContactWithGround = true;
        // Ground in the accepted range refills the grace period. On other ground the countdown
        // starts while the leg still touches it; its end changes nothing until contact is lost,
        // since _onWalkableGround was already set above.
        if (_acceptableWalkableAngle.InRange(_groundAngle))
            _coyoteTime.Reset();
        else
            coyoteStep();
        return;
    }
    _onWalkableGround = _inContactWithGround = false;
    // In the air this turns _onWalkableGround back on until the period is over, while
    // _inContactWithGround stays false.
    coyoteStep();
}

void CharacterPhysics2D::UpdatePhysics() {
    // The order matters: a stale record must not serve as ground, UpdateGroundedness reads the
    // angle computed just before it, and the base step runs last, with the ground state already
    // current.
    if (_legCollision) _legCollision->Prune();
    UpdateGroundAngle();
    UpdateGroundedness();
    IsolatedPhysics2D::UpdatePhysics();
}

void CharacterPhysics2D::Update() {
    _coyoteTime.CountDown(yk::Runtime::Current().Time().deltaTime);
}

void IsolatedCharacterPhysics2D::Awake() {
    CharacterPhysics2D::Awake();
    _gravity.SetAngle({0.0f, -1.0f});
}

glm::vec2 WorldShifter::Up() const {
    if (!_enable) return {0.0f, 1.0f};
    switch (_orientation) {
        case WorldOrientation::Up: return {0.0f, 1.0f};
        case WorldOrientation::Down: return {0.0f, -1.0f};
        case WorldOrientation::Left: return {-1.0f, 0.0f};
        case WorldOrientation::Right: return {1.0f, 0.0f};
    }
    return {0.0f, 1.0f};
}

glm::vec2 WorldShifter::Convert(glm::vec2 v, WorldOrientation from, WorldOrientation to) const {
    using O = WorldOrientation;
    if (!_enable || from == to) return v;
    const auto opposite = [](O o) {
        switch (o) {
            case O::Up: return O::Down;
            case O::Down: return O::Up;
            case O::Left: return O::Right;
            case O::Right: return O::Left;
        }
        return O::Up;
    };
    if (opposite(from) == to) return -v;
    const bool clockwise = (from == O::Up && to == O::Right) || (from == O::Down && to == O::Left) ||
                           (from == O::Left && to == O::Up) || (from == O::Right && to == O::Down);
    // A quarter turn either way. From Up to Right, (0, 1) becomes (1, 0); from Up to Left it
    // becomes (-1, 0).
    return clockwise ? glm::vec2(v.y, -v.x) : glm::vec2(-v.y, v.x);
}

void WorldShifter::SetOrientation(WorldOrientation orientation) {
    // The velocity is converted while _orientation still holds the old side, so that motion keeps
    // its direction relative to the character. Gravity comes after the change because Up() reads
    // the new side.
    if (_rigidbody) _rigidbody->SetVelocity(Convert(_rigidbody->Velocity(), _orientation, orientation));
    _orientation = orientation;
    if (_gravity) _gravity->SetAngle(-Up());
}

void ShiftingCharacterPhysics2D::Describe(yk::Type<ShiftingCharacterPhysics2D>& type) {
    type.Base<CharacterPhysics2D>().Field("_worldShifter", &ShiftingCharacterPhysics2D::_worldShifter);
}

void ShiftingCharacterPhysics2D::Awake() {
    CharacterPhysics2D::Awake();
    _worldShifter.Bind(_rigidbody.Get(), &_gravity);
    // Passing the current orientation leaves the velocity as it is but applies the starting side
    // to gravity and to the transform's rotation.
    SetOrientation(_worldShifter.Orientation());
}

glm::vec2 ShiftingCharacterPhysics2D::Velocity() const {
    if (!_rigidbody) return glm::vec2(0.0f);
    // With an enabled shifter facing Right, a body moving at (3, 0) in the world reads as (0, 3),
    // which is rising for this character.
    return _worldShifter.Convert(_rigidbody->Velocity(), _worldShifter.Orientation(), WorldOrientation::Up);
}

void ShiftingCharacterPhysics2D::SetRawVelocity(glm::vec2 velocity) {
    // The inverse of Velocity(): facing Right, a wanted (2, 0) reaches the body as (0, -2).
    if (_rigidbody)
        _rigidbody->SetVelocity(_worldShifter.Convert(velocity, WorldOrientation::Up, _worldShifter.Orientation()));
}

void ShiftingCharacterPhysics2D::AddForce(glm::vec2 force, yk::ForceMode2D mode) {
    IsolatedPhysics2D::AddForce(_worldShifter.Convert(force, WorldOrientation::Up, _worldShifter.Orientation()), mode);
}

glm::vec2 ShiftingCharacterPhysics2D::ExplosionPoint(glm::vec2 point) const {
    return _worldShifter.Convert(point, WorldOrientation::Up, _worldShifter.Orientation());
}

void ShiftingCharacterPhysics2D::SetOrientation(WorldOrientation orientation) {
    _worldShifter.SetOrientation(orientation);
    // Indexed by the values of WorldOrientation, so the order of both must match. Left is -270,
    // the same as 90 counterclockwise, which turns the up axis to (-1, 0).
    static constexpr float angles[] = {0.0f, -180.0f, -270.0f, -90.0f};
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angles[static_cast<int>(orientation)]});
}

void CharacterColliders::Awake() {
    _colliders.clear();
    for (auto* collider : Owner().GetComponentsInChildren<yk::Collider2D>(true)) _colliders.emplace_back(collider);
    _detectors.clear();
    for (auto* detector : Owner().GetComponentsInChildren<ColliderIntersectDetector>(true))
        _detectors.emplace_back(detector);
}

void CharacterColliders::IgnoreCollider(const yk::Collider2D& collider) {
    for (auto& own : _colliders)
        if (own) yk::Physics2D::IgnoreCollision(*own, collider, true);
    // Remembered so that the ignoring can be undone later; the reference list needs a non-const
    // pointer.
    _ignoredCollisions.emplace_back(const_cast<yk::Collider2D*>(&collider));
}

void CharacterColliders::ClearIgnoredCollider(const yk::Collider2D&) {
    for (auto& ignored : _ignoredCollisions)
        if (ignored)
            for (auto& own : _colliders)
                if (own) yk::Physics2D::IgnoreCollision(*own, *ignored, false);
    _ignoredCollisions.clear();
}

void CharacterColliders::IgnoreLayer(int layer) {
    yk::Physics2D::IgnoreLayerCollision(yk::Layers::NameToLayer("Player"), layer, true);
}

void CharacterColliders::ClearIgnoreLayer(int layer) {
    yk::Physics2D::IgnoreLayerCollision(yk::Layers::NameToLayer("Player"), layer, false);
}

bool CharacterColliders::AreCollidersIntersecting() {
    if (_colliders.empty() || !_colliders.front()) return false;
    for (auto& detector : _detectors)
        if (detector && detector->IntersectingColliderCount() > 0 && detector->IsIntersecting(*_colliders.front()))
            return true;
    return false;
}

// Switches on every collider that still exists, including those that were already off before
// Disable, as no earlier state is kept.
void CharacterColliders::Enable() {
    for (auto& collider : _colliders)
        if (collider) collider->SetEnabled(true);
}

void CharacterColliders::Disable() {
    for (auto& collider : _colliders)
        if (collider) collider->SetEnabled(false);
}

YK_COMPONENT(CollisionDetector)
YK_COMPONENT(CapsuleColliderDetector)
YK_COMPONENT(IsolatedCharacterPhysics2D)
YK_COMPONENT(ShiftingCharacterPhysics2D)
YK_COMPONENT(CharacterColliders)

}  // namespace TorvaneEngine
