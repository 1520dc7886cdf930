/*
 * Ties collider components on game objects to the colliders of the physics world. A component
 * either owns one physics collider, described by its fields, its Shapes() and its pose on the
 * nearest body, or belongs to a composite and passes its changes on by asking that composite to
 * regenerate. Build creates the collider, SyncPose carries later changes of transform, body and
 * layer over to it, and Refresh resends the shapes. Setters store the field first, so a value set
 * before the collider exists is picked up by Definition when it is built.
 */
#include "platform/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/objects/game_object.h"
#include "platform/physics/rigidbody_2d.h"

namespace yk {
namespace {

// Poses closer than this (units, radians, scale) are the same: recomputing one from transforms is never exact, and
// each change rebuilds the pieces.
constexpr float kPoseTolerance = 1e-5f;

// Compares each component on its own against an absolute tolerance, so the test is equally strict
// for large and small poses.
bool Near(const physics::Pose& a, const physics::Pose& b) {
    const auto close = [](glm::vec2 x, glm::vec2 y) {
        return glm::all(glm::lessThanEqual(glm::abs(x - y), glm::vec2(kPoseTolerance)));
    };
    return close(a.position, b.position) && std::abs(a.angle - b.angle) <= kPoseTolerance && close(a.scale, b.scale);
}

glm::vec2 Apply(const glm::mat4& m, glm::vec2 p) {
    return glm::vec2(m * glm::vec4(p, 0.0f, 1.0f));
}

// A member's shape moved into the composite's space.
physics::Shape Transformed(const physics::Shape& shape, const glm::mat4& m) {
    // The first two columns are where the matrix sends the unit x and y axes, so their lengths are
    // the scales along those axes.
    const glm::vec2 xAxis(m[0]);
    const glm::vec2 yAxis(m[1]);
    // The sign of the determinant tells a mirror: axes (-1, 0) and (0, 1) give -1, while a half
    // turn, (-1, 0) and (0, -1), gives 1.
    const bool mirrored = xAxis.x * yAxis.y - xAxis.y * yAxis.x < 0.0f;
    return std::visit(
        [&](const auto& s) -> physics::Shape {
            using T = std::decay_t<decltype(s)>;
            // Becomes a polygon because the matrix may skew the box, and size, centre and angle
            // cannot express a skew. The box's own turn is applied about its centre before the
            // matrix.
            if constexpr (std::is_same_v<T, physics::BoxShape>) {
                const glm::vec2 half = s.size * 0.5f;
                const float c = std::cos(s.angle);
                const float n = std::sin(s.angle);
                physics::PolygonShape polygon;
                for (const glm::vec2 corner : {glm::vec2{-half.x, -half.y}, glm::vec2{half.x, -half.y},
                                               glm::vec2{half.x, half.y}, glm::vec2{-half.x, half.y}}) {
                    const glm::vec2 turned{c * corner.x - n * corner.y, n * corner.x + c * corner.y};
                    polygon.points.push_back(Apply(m, s.center + turned));
                }
                return polygon;
            } else if constexpr (std::is_same_v<T, physics::CircleShape>) {
                // A circle stays a circle, so the longer axis decides, as in EmitPieces: radius
                // 0.5 with axis lengths 2 and 3 becomes 1.5.
                return physics::CircleShape{.radius = s.radius * std::max(glm::length(xAxis), glm::length(yAxis)),
                                            .center = Apply(m, s.center)};
            } else if constexpr (std::is_same_v<T, physics::CapsuleShape>) {
                return physics::CapsuleShape{.size = s.size * glm::vec2(glm::length(xAxis), glm::length(yAxis)),
                                             .direction = s.direction,
                                             .center = Apply(m, s.center)};
            } else if constexpr (std::is_same_v<T, physics::PolygonShape>) {
                physics::PolygonShape polygon;
                for (const glm::vec2 point : s.points) polygon.points.push_back(Apply(m, point));
                return polygon;
            } else {
                physics::ChainShape chain{.loop = s.loop};
                for (const glm::vec2 point : s.points) chain.points.push_back(Apply(m, point));
                if (mirrored) std::ranges::reverse(chain.points);  // keeps the solid side where it was
                return chain;
            }
        },
        shape);
}

std::vector<glm::vec2> Shifted(const std::vector<glm::vec2>& points, glm::vec2 offset) {
    std::vector<glm::vec2> moved;
    moved.reserve(points.size());
    for (const glm::vec2 point : points) moved.push_back(point + offset);
    return moved;
}

// A turn about x or y would mirror or squash the collider on its body, as a scale does.
bool TurnedAboutZOnly(const Transform& transform) {
    const glm::quat rotation = transform.LocalRotation();
    // A quaternion for a turn about z alone has x and y equal to zero. The test is exact, so even
    // a slight tilt sends the collider through the ordinary sync.
    return rotation.x == 0.0f && rotation.y == 0.0f;
}

// Starts at the object itself, so its own body wins over one on a parent. Null means the collider
// goes on the world's static body.
Rigidbody2D* NearestBody(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (auto* body = o->GetComponent<Rigidbody2D>()) return body;
    }
    return nullptr;
}

}  // namespace

void Collider2D::Describe(Type<Collider2D>& type) {
    type.Field("isTrigger", &Collider2D::_isTrigger)
        .Field("offset", &Collider2D::_offset)
        .Field("friction", &Collider2D::_friction)
        .Field("bounciness", &Collider2D::_bounciness)
        .Field("oneWay", &Collider2D::_oneWay)
        .Field("usedByComposite", &Collider2D::_usedByComposite);
}

// Looked up anew at each call, so a change of parent needs no bookkeeping here. A composite gets
// null for itself, which keeps composites from nesting. A collider that is flagged but finds no
// composite gets null too, and then builds a collider of its own.
CompositeCollider2D* Collider2D::Composite() const {
    if (!_usedByComposite || dynamic_cast<const CompositeCollider2D*>(this)) return nullptr;
    return Owner().GetComponentInParent<CompositeCollider2D>(true);
}

physics::Pose Collider2D::PoseOn(Rigidbody2D* body) const {
    const glm::mat4& world = GetTransform().LocalToWorld();
    if (!body) return planar::Relative(world, {0.0f, 0.0f}, 0.0f);
    // Against the body's transform, which may have moved since the body last heard of it.
    const glm::mat4& frame = body->GetTransform().LocalToWorld();
    // Only the body's position and angle go in, because a Box2D body has no scale. Scale therefore
    // stays in the collider's pose, where the pieces are stretched by it.
    return planar::Relative(world, planar::Position(frame), planar::Angle(frame));
}

physics::ColliderDef Collider2D::Definition(Rigidbody2D* body) const {
    return {.shapes = Shapes(),
            .pose = PoseOn(body),
            .layer = Owner().Layer(),
            .sensor = _isTrigger,
            .oneWay = _oneWay,
            .friction = _friction,
            .restitution = _bounciness,
            .enabled = Takes(),
            .user = PhysicsSystem::HandleOf(*this)};
}

// Calling it again does nothing once the collider exists, so Awake and OnEnable can both call it.
// A member of a composite leaves here without a collider of its own.
void Collider2D::Build() {
    if (_collider) return;
    if (CompositeCollider2D* composite = Composite()) {
        composite->Regenerate();
        return;
    }
    PhysicsSystem& system = PhysicsSystem::Current();
    Rigidbody2D* body = NearestBody(Owner());
    _collider = system.World().CreateCollider(Definition(body), body ? &body->EnsureBody() : nullptr);
    // Remembered so that SyncPose can tell when the nearest body has become a different one.
    _attached = body;
    system.AddCollider(*this);
}

void Collider2D::Awake() {
    PhysicsComponent::Awake();
    Build();
}

void Collider2D::OnEnable() {
    if (CompositeCollider2D* composite = Composite()) {
        composite->Regenerate();
        return;
    }
    Build();
    // Comes before the switch: a disabled collider holds no fixtures, so a new pose costs nothing,
    // and enabling then makes the pieces in the right place at once.
    SyncPose();
    _collider->SetEnabled(true);
}

void Collider2D::OnDisable() {
    if (CompositeCollider2D* composite = Composite()) {
        composite->Regenerate();
        return;
    }
    // The collider is kept and only loses its fixtures, so it has the same identity when enabled
    // again.
    if (_collider) _collider->SetEnabled(false);
}

void Collider2D::OnDestroy() {
    if (_collider) {
        // Called while the collider still exists; SetUsedByComposite keeps the same order.
        PhysicsSystem::Current().RemoveCollider(*this);
        _collider.reset();
    }
    // The composite may be going away along with this object, hence the check that it is alive.
    if (CompositeCollider2D* composite = Composite(); composite && composite->IsAlive()) composite->Regenerate();
    PhysicsComponent::OnDestroy();
}

void Collider2D::SyncPose() {
    // Cleared first, so that each early return leaves the shortcut in OnTransformChanged switched
    // off.
    _atBodyOrigin = false;
    if (CompositeCollider2D* composite = Composite()) {
        composite->Regenerate();
        return;
    }
    if (!_collider) return;
    Rigidbody2D* body = NearestBody(Owner());
    // The second test catches a body component that is still the same one but now stands for
    // another physics body.
    if (body != _attached || (body && _collider->Body() != body->Body())) {
        _collider->SetBody(body ? &body->EnsureBody() : nullptr, PoseOn(body));
        _attached = body;
    } else if (const physics::Pose pose = PoseOn(body); !Near(pose, _collider->LocalPose())) {
        // SetPose may rebuild the pieces, so rounding noise from the matrices is kept away from
        // it.
        _collider->SetPose(pose);
    }
    if (_collider->Layer() != Owner().Layer()) _collider->SetLayer(Owner().Layer());
    // With the body on the same root object, collider and body share one transform. Moving the
    // object from (0, 0) to (5, 2) moves both, and the pose between them stays at the origin; only
    // the scale can still alter it, so that is what gets remembered.
    if (body && &body->Owner() == &Owner() && !Owner().Parent() && TurnedAboutZOnly(GetTransform())) {
        _atBodyOrigin = true;
        _syncedScale = GetTransform().LocalScale();
    }
}

void Collider2D::OnTransformChanged(Transform& transform) {
    // Moving or turning the object moves its body, and the body carries the collider: nothing to sync. Whatever
    // takes the body away marks the collider itself; once the object is a child it syncs as any other.
    if (_atBodyOrigin && !IsDirty() && !transform.Owner().Parent() && transform.LocalScale() == _syncedScale &&
        TurnedAboutZOnly(transform)) {
        return;
    }
    PhysicsComponent::OnTransformChanged(transform);
}

// With neither a collider nor a composite there is nothing to update yet, and Build will read the
// current fields.
void Collider2D::Refresh() {
    if (_collider) {
        _collider->SetShapes(Shapes());
        return;
    }
    if (CompositeCollider2D* composite = Composite()) composite->Regenerate();
}

// A composite's member has no collider, so its trigger flag, friction, bounciness and one-way flag
// do not reach the physics: the composite takes over shapes only and uses its own settings.
void Collider2D::SetTrigger(bool trigger) {
    _isTrigger = trigger;
    if (_collider) _collider->SetSensor(trigger);
}

void Collider2D::SetOffset(glm::vec2 offset) {
    _offset = offset;
    Refresh();
}

void Collider2D::SetFriction(float friction) {
    _friction = friction;
    if (_collider) _collider->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    if (_collider) _collider->SetRestitution(bounciness);
}

void Collider2D::SetOneWay(bool oneWay) {
    _oneWay = oneWay;
    if (_collider) _collider->SetOneWay(oneWay);
}

void Collider2D::SetUsedByComposite(bool used) {
    if (used == _usedByComposite) return;
    // Composite() reads the flag, so it has to be asked once before the change and once after.
    CompositeCollider2D* before = Composite();
    _usedByComposite = used;
    CompositeCollider2D* after = Composite();
    // The collider's own pieces go before the composite regenerates, or the same shape would be in
    // the world twice. If the flag is set but no composite is found, the collider stays as it is.
    if (after && _collider) {
        PhysicsSystem::Current().RemoveCollider(*this);
        _collider.reset();
    }
    if (!after && Observing()) Build();
    if (before) before->Regenerate();
    if (after) after->Regenerate();
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // Pending changes of transform or parent may still replace _attached, so they are applied
    // before it is read.
    if (PhysicsSystem* system = PhysicsSystem::Find()) system->Sync();
    if (CompositeCollider2D* composite = Composite()) return composite->AttachedRigidbody();
    return _attached;
}

physics::Bounds Collider2D::Bounds() const {
    if (PhysicsSystem* system = PhysicsSystem::Find()) system->Sync();
    if (CompositeCollider2D* composite = Composite()) return composite->Bounds();
    // No collider gives a value-initialised box, not one at the object's position.
    if (!_collider) return {};
    return _collider->WorldBounds();
}

// Each side is replaced by its composite if it has one, so a member answers for the whole
// composite: it counts as touching even where another member makes the contact.
bool Collider2D::IsTouching(const Collider2D& other) const {
    const Collider2D& a = Composite() ? *Composite() : *this;
    const Collider2D& b = other.Composite() ? *other.Composite() : other;
    if (!a._collider || !b._collider) return false;
    return PhysicsSystem::Current().World().IsTouching(*a._collider, *b._collider);
}

bool Collider2D::OverlapPoint(glm::vec2 point) const {
    const Collider2D& self = Composite() ? *Composite() : *this;
    if (!self._collider) return false;
    PhysicsSystem& system = PhysicsSystem::Current();
    system.Sync();
    // Asks the world for everything at the point and looks for itself in the answer. All layers
    // and triggers are let in, or the collider's own layer or trigger flag could hide it.
    const auto found = system.World().OverlapPoint(point, {.mask = physics::kAllLayers, .triggers = true});
    return std::ranges::find(found, self._collider.get()) != found.end();
}

// ---- shapes ----

void BoxCollider2D::Describe(Type<BoxCollider2D>& type) {
    type.Base<Collider2D>().Field("size", &BoxCollider2D::_size);
}

// Like the other shape setters, it sends the whole shape list again through Refresh, which
// rebuilds the pieces even if the value is the same.
void BoxCollider2D::SetSize(glm::vec2 size) {
    _size = size;
    Refresh();
}

// Size and offset are in the object's own units; the pose's scale is applied later. With scale (3,
// 1), size (1, 2) becomes 3 by 2, and an offset of (1, 0) lands 3 units along.
std::vector<physics::Shape> BoxCollider2D::Shapes() const {
    return {physics::BoxShape{.size = _size, .center = Offset()}};
}

void CircleCollider2D::Describe(Type<CircleCollider2D>& type) {
    type.Base<Collider2D>().Field("radius", &CircleCollider2D::_radius);
}

void CircleCollider2D::SetRadius(float radius) {
    _radius = radius;
    Refresh();
}

std::vector<physics::Shape> CircleCollider2D::Shapes() const {
    return {physics::CircleShape{.radius = _radius, .center = Offset()}};
}

void CapsuleCollider2D::Describe(Type<CapsuleCollider2D>& type) {
    type.Base<Collider2D>().Field("size", &CapsuleCollider2D::_size).Field("direction", &CapsuleCollider2D::_direction);
}

void CapsuleCollider2D::SetSize(glm::vec2 size) {
    _size = size;
    Refresh();
}

// Size and direction are sent separately, so changing both rebuilds twice.
void CapsuleCollider2D::SetDirection(physics::CapsuleDirection direction) {
    _direction = direction;
    Refresh();
}

std::vector<physics::Shape> CapsuleCollider2D::Shapes() const {
    return {physics::CapsuleShape{.size = _size, .direction = _direction, .center = Offset()}};
}

void PolygonCollider2D::Describe(Type<PolygonCollider2D>& type) {
    type.Base<Collider2D>().Field("points", &PolygonCollider2D::_points);
}

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
    _points = std::move(points);
    Refresh();
}

std::vector<physics::Shape> PolygonCollider2D::Shapes() const {
    // Polygons and chains have no centre field, so the offset is added to each point.
    return {physics::PolygonShape{.points = Shifted(_points, Offset())}};
}

void EdgeCollider2D::Describe(Type<EdgeCollider2D>& type) {
    type.Base<Collider2D>().Field("points", &EdgeCollider2D::_points).Field("loop", &EdgeCollider2D::_loop);
}

void EdgeCollider2D::SetPoints(std::vector<glm::vec2> points) {
    _points = std::move(points);
    Refresh();
}

void EdgeCollider2D::SetLoop(bool loop) {
    _loop = loop;
    Refresh();
}

// The order of the points picks the solid side, since a Box2D chain collides on the right of its
// direction: running from (1, 0) to (0, 0), it is solid from above.
std::vector<physics::Shape> EdgeCollider2D::Shapes() const {
    return {physics::ChainShape{.points = Shifted(_points, Offset()), .loop = _loop}};
}

void CompositeCollider2D::Describe(Type<CompositeCollider2D>& type) {
    type.Base<Collider2D>();
}

// Gathers the members' shapes in the composite's own space. Its scale is taken out by toLocal and
// comes back through its pose, so it counts once. With no members the list is empty and the
// collider has no pieces.
std::vector<physics::Shape> CompositeCollider2D::Shapes() const {
    std::vector<physics::Shape> shapes;
    const glm::mat4 toLocal = GetTransform().WorldToLocal();
    for (const Collider2D* member : Owner().GetComponentsInChildren<Collider2D>()) {
        // Leaves out children that are not flagged or that belong to another composite, as well as
        // those that take no part at the moment.
        if (member == this || member->Composite() != this || !member->Takes()) continue;
        // From member space to world to composite space: a member at (3, 0) under a composite at
        // (1, 0), both unscaled and unturned, has its points moved by (2, 0).
        const glm::mat4 placement = toLocal * member->GetTransform().LocalToWorld();
        for (const physics::Shape& shape : member->Shapes()) shapes.push_back(Transformed(shape, placement));
    }
    return shapes;
}

}  // namespace yk

YK_COMPONENT(yk::BoxCollider2D)
YK_COMPONENT(yk::CircleCollider2D)
YK_COMPONENT(yk::CapsuleCollider2D)
YK_COMPONENT(yk::PolygonCollider2D)
YK_COMPONENT(yk::EdgeCollider2D)
YK_COMPONENT(yk::CompositeCollider2D)
