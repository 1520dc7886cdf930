/*
 * Cuts a collider's shapes into Box2D circles, convex polygons and chains, and keeps the fixtures
 * made from them in step with the collider's settings. EmitPieces is the one path from shapes and
 * pose to pieces: it hands each piece to a callback, which makes a fixture, compares the piece
 * with one already held, or measures its box. Setters either patch the fixtures in place or
 * rebuild them. _fixtures keeps the pieces in the order they were emitted, and the comparison
 * relies on that order. Once Detach has cleared the world pointer, setters no longer touch any
 * fixture.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/physics/body.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/convex_decomposition.h"
#include "platform/physics/physics_world.h"

namespace physics {
namespace {

// Pieces thinner than this (units) are left out: the solver cannot hold them.
constexpr float kMinExtent = b2_linearSlop;
// Chain points closer than this are one point; the solver refuses shorter edges.
constexpr float kChainWeld = 2.0f * b2_linearSlop;

b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}

/// Maps shape points into the space of the body that carries the collider.
struct Placement {
    explicit Placement(const Pose& pose)
        : position(pose.position),
          cos(std::cos(pose.angle)),
          sin(std::sin(pose.angle)),
          scale(pose.scale),
          angle(pose.angle) {}

    // Scales, then turns, then moves. With scale (2, 1), a quarter turn and position (5, 0), the
    // point (1, 0) goes to (2, 0), then (0, 2), then (5, 2).
    glm::vec2 Apply(glm::vec2 p) const { return position + Rotate(scale * p); }
    glm::vec2 Rotate(glm::vec2 q) const { return {cos * q.x - sin * q.y, sin * q.x + cos * q.y}; }
    // Two negative scales make a half turn, not a mirror: (-1, -1) multiplies to 1 and gives
    // false.
    bool Mirrors() const { return scale.x * scale.y < 0.0f; }

    glm::vec2 position;
    float cos;
    float sin;
    glm::vec2 scale;
    float angle;
};

// Screens out what b2PolygonShape::Set would assert on or weld together. The absolute area lets
// both windings through, because a mirrored pose turns the order round and Set builds its own
// counter-clockwise hull. The upper limit on the count also bounds the array in EmitPolygon.
bool UsablePolygon(std::span<const glm::vec2> points) {
    if (points.size() < 3 || points.size() > b2_maxPolygonVertices) return false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            if (glm::distance(points[i], points[j]) < kMinExtent) return false;
        }
    }
    return std::abs(SignedArea2(points)) > kMinExtent * kMinExtent;
}

template <class Emit>
void EmitPolygon(std::span<const glm::vec2> points, Emit& emit) {
    if (!UsablePolygon(points)) return;
    std::array<b2Vec2, b2_maxPolygonVertices> vertices;
    for (std::size_t i = 0; i < points.size(); ++i) vertices[i] = ToB2(points[i]);
    b2PolygonShape polygon;
    polygon.Set(vertices.data(), static_cast<int32>(points.size()));
    emit(polygon);
}

template <class Emit>
void EmitCircle(glm::vec2 center, float radius, Emit& emit) {
    if (radius < kMinExtent) return;
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    emit(circle);
}

// Goes by way of four corners because a box turned by its own angle and then stretched unevenly is
// no longer a rectangle: a square at 45 degrees under scale (2, 1) becomes a rhombus, which
// SetAsBox cannot describe.
template <class Emit>
void EmitBox(const BoxShape& box, const Placement& place, Emit& emit) {
    const glm::vec2 half = box.size * 0.5f;
    const Placement local(Pose{.position = box.center, .angle = box.angle});
    const std::array<glm::vec2, 4> corners{
        place.Apply(local.Apply({-half.x, -half.y})), place.Apply(local.Apply({half.x, -half.y})),
        place.Apply(local.Apply({half.x, half.y})), place.Apply(local.Apply({-half.x, half.y}))};
    EmitPolygon(corners, emit);
}

// Builds two end circles and a box between them. A vertical capsule of size (2, 6) at scale 1 gets
// radius 1 and halfSpine 3 - 1 = 2, so its circles sit 2 above and 2 below the centre. When it is
// wider than long, as with (2, 1), halfSpine is held at 0 and a single circle remains.
template <class Emit>
void EmitCapsule(const CapsuleShape& capsule, const Placement& place, Emit& emit) {
    // Absolute sizes, and a spine that is turned but not scaled, make a mirrored capsule emit the
    // same pieces in the same order, so HoldsPiecesOf can match them if the centre stays put.
    const glm::vec2 size = glm::abs(capsule.size * place.scale);
    const bool vertical = capsule.direction == CapsuleDirection::Vertical;
    const float radius = 0.5f * (vertical ? size.x : size.y);
    const float halfSpine = std::max(0.0f, 0.5f * (vertical ? size.y : size.x) - radius);
    const glm::vec2 center = place.Apply(capsule.center);
    const glm::vec2 spine = place.Rotate(vertical ? glm::vec2{0.0f, halfSpine} : glm::vec2{halfSpine, 0.0f});

    EmitCircle(center + spine, radius, emit);
    if (halfSpine < kMinExtent) return;
    EmitCircle(center - spine, radius, emit);
    // The box is inset by the solver's skin so that its sides run flush with the end circles.
    const float halfWidth = radius - b2_polygonRadius;
    if (halfWidth < kMinExtent) return;
    b2PolygonShape box;
    box.SetAsBox(vertical ? halfWidth : halfSpine, vertical ? halfSpine : halfWidth, ToB2(center), place.angle);
    emit(box);
}

template <class Emit>
void EmitChain(const ChainShape& chain, const Placement& place, Emit& emit) {
    std::vector<b2Vec2> points;
    for (const glm::vec2 point : chain.points) {
        const glm::vec2 placed = place.Apply(point);
        // Each point is measured against the last one kept, not against its neighbour in the
        // input: at 0, 1.5 and 2.5 times b2_linearSlop along a line, the second is dropped and the
        // third stays, being 2.5 from the first.
        if (points.empty() || glm::distance(glm::vec2{points.back().x, points.back().y}, placed) >= kChainWeld) {
            points.push_back(ToB2(placed));
        }
    }
    // CreateLoop joins the last point to the first itself, so an outline that repeats its first
    // point at the end must lose the repeat.
    if (chain.loop) {
        while (points.size() > 1 && b2Distance(points.front(), points.back()) < kChainWeld) points.pop_back();
    }
    // A mirror would turn the solid side round.
    if (place.Mirrors()) std::ranges::reverse(points);

    b2ChainShape shape;
    if (chain.loop) {
        if (points.size() < 3) return;
        shape.CreateLoop(points.data(), static_cast<int32>(points.size()));
    } else {
        if (points.size() < 2) return;
        // Straight on past the ends, so the end edges behave like the others.
        const b2Vec2 before = points[0] + (points[0] - points[1]);
        // For points (0, 0), (1, 0), (3, 0) this gives (5, 0), and before is (-1, 0). Both only
        // inform the solver about the neighbouring edge; nothing collides with them.
        const b2Vec2 after = points.back() + (points.back() - points[points.size() - 2]);
        shape.CreateChain(points.data(), static_cast<int32>(points.size()), before, after);
    }
    emit(shape);
}

// The piece handed to emit is a local of the emitter, so a callback that needs it later must copy
// it. The last branch takes whatever alternative is not named above it, so a new kind of shape
// needs its own branch before that one.
template <class Emit>
void EmitPieces(const Shape& shape, const Pose& pose, Emit&& emit) {
    const Placement place(pose);
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, BoxShape>) {
                EmitBox(s, place, emit);
            } else if constexpr (std::is_same_v<T, CircleShape>) {
                // Box2D has no ellipse, so the larger scale wins: radius 1 under scale (2, -3)
                // becomes 3.
                EmitCircle(place.Apply(s.center), s.radius * std::max(std::abs(pose.scale.x), std::abs(pose.scale.y)),
                           emit);
            } else if constexpr (std::is_same_v<T, CapsuleShape>) {
                EmitCapsule(s, place, emit);
            } else if constexpr (std::is_same_v<T, PolygonShape>) {
                std::vector<glm::vec2> placed;
                for (const glm::vec2 point : s.points) placed.push_back(place.Apply(point));
                // The points are placed before the cut, so EmitPolygon tests the pieces at their
                // final size and drops a sliver that the scale has made too thin.
                for (const auto& piece : DecomposeConvex(placed, b2_maxPolygonVertices)) EmitPolygon(piece, emit);
            } else {
                EmitChain(s, place, emit);
            }
        },
        shape);
}

// Looks for each vertex of a among those of b. With equal counts and distinct vertices, one
// direction is enough. Equality is exact, so a piece that is off by rounding counts as different
// and costs a rebuild.
bool SamePoints(const b2PolygonShape& a, const b2PolygonShape& b) {
    if (a.m_count != b.m_count) return false;
    // A mirror reverses the winding, so the same outline may start anywhere.
    for (int i = 0; i < a.m_count; ++i) {
        bool found = false;
        for (int j = 0; j < b.m_count && !found; ++j) found = a.m_vertices[i] == b.m_vertices[j];
        if (!found) return false;
    }
    return true;
}

bool SamePiece(const b2Shape& held, const b2Shape& piece) {
    if (held.GetType() != piece.GetType() || held.m_radius != piece.m_radius) return false;
    switch (held.GetType()) {
        case b2Shape::e_circle:
            return static_cast<const b2CircleShape&>(held).m_p == static_cast<const b2CircleShape&>(piece).m_p;
        case b2Shape::e_polygon:
            return SamePoints(static_cast<const b2PolygonShape&>(held), static_cast<const b2PolygonShape&>(piece));
        // Chains end up here, so a chain collider is rebuilt whenever its pose changes.
        default: return false;
    }
}

}  // namespace

Collider::Collider(PhysicsWorld& world, ColliderId id, const ColliderDef& def, physics::Body* body)
    : _world(&world),
      _body(body),
      _user(def.user),
      _id(id),
      _layer(def.layer),
      _sensor(def.sensor),
      _oneWay(def.oneWay),
      _enabled(def.enabled),
      _friction(def.friction),
      _restitution(def.restitution),
      _shapes(def.shapes),
      _pose(def.pose) {
    // Checked before anything is registered: a constructor that throws runs no destructor, so
    // entries in the world and the body would be left pointing at a dead object.
    if (_layer < 0 || _layer >= kLayerCount) throw std::out_of_range(fmt::format("no physics layer {}", _layer));
    _world->_colliders.emplace(_id, this);
    if (_body) _body->_colliders.push_back(this);
    if (_enabled) CreateFixtures();
    // Box2D recomputes a body's mass as fixtures with density come and go, so ApplyMass has to
    // follow the last such change.
    if (_body) _body->ApplyMass();
}

Collider::~Collider() {
    if (_world == nullptr) return;
    // Box2D ends touching contacts while it destroys their fixtures, so Forget comes after the
    // last of these.
    DestroyFixtures();
    _world->_contacts->Forget(*this);
    if (_body) {
        std::erase(_body->_colliders, this);
        _body->ApplyMass();
    }
    // A key packs two collider ids, one in each 32-bit half: (3 << 32) | 7 names the pair 3 and 7,
    // and goes when either collider does.
    std::erase_if(_world->_ignored, [this](std::uint64_t key) {
        return static_cast<ColliderId>(key >> 32) == _id || static_cast<ColliderId>(key) == _id;
    });
    _world->_colliders.erase(_id);
}

// Appends to _fixtures, so callers must have left it empty. Box2D refuses new fixtures while it is
// stepping, which rules out calling this from a contact callback.
void Collider::CreateFixtures() {
    if (_body) _body->SettleTurn();
    b2Body* host = _body ? _body->_body : _world->_ground;
    b2FixtureDef def;
    def.friction = _friction;
    def.restitution = _restitution;
    def.isSensor = _sensor;
    // Only the centre of mass comes from the shapes: the body sets its own mass.
    def.density = _sensor ? 0.0f : 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.filter.groupIndex = static_cast<int16>(_layer);
    for (const Shape& shape : _shapes) {
        EmitPieces(shape, _pose, [&](const b2Shape& piece) {
            // CreateFixture clones the shape, so this pointer need only last for the call.
            def.shape = &piece;
            _fixtures.push_back(host->CreateFixture(&def));
        });
    }
}

void Collider::DestroyFixtures() {
    // Asks the fixture for its body, because SetBody has already replaced _body by the time this
    // runs.
    for (b2Fixture* fixture : _fixtures) fixture->GetBody()->DestroyFixture(fixture);
    _fixtures.clear();
}

void Collider::Rebuild() {
    if (_world == nullptr) return;
    // Lives to the end of the function, so it spans both the removal of the old pieces and the
    // making of the new ones.
    const HoldPairs hold(*_world->_contacts);
    // Whatever touched it must look again at the next step even if asleep, or the held pair would end.
    for (b2Fixture* fixture : _fixtures) {
        for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
            const b2Contact* contact = edge->contact;
            if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) edge->other->SetAwake(true);
        }
        fixture->GetBody()->SetAwake(true);
    }
    // The contacts go with the fixtures, so the wake-up above had to walk them first.
    DestroyFixtures();
    if (_enabled) CreateFixtures();
    if (_body) _body->ApplyMass();
}

// Patches the filter without a rebuild. Box2D does not update a contact while both its bodies
// sleep, hence the wake-up.
void Collider::Refilter() {
    for (b2Fixture* fixture : _fixtures) {
        fixture->GetBody()->SetAwake(true);
        b2Filter filter = fixture->GetFilterData();
        filter.groupIndex = static_cast<int16>(_layer);
        fixture->SetFilterData(filter);  // which also looks at its pairs again
    }
}

// Drops the fixture pointers without destroying the fixtures. From here on the null world makes
// the destructor and Rebuild return at once.
void Collider::Detach() {
    _world = nullptr;
    _body = nullptr;
    _memo = {};
    _fixtures.clear();
}

void Collider::SetBody(physics::Body* body, const Pose& pose) {
    if (body == _body) {
        SetPose(pose);
        return;
    }
    physics::Body* previous = _body;
    if (previous) std::erase(previous->_colliders, this);
    _body = body;
    _memo = {};
    _pose = pose;
    if (_body) _body->_colliders.push_back(this);
    Rebuild();
    // Only now are the old fixtures off the previous body, so its centre of mass can be worked out
    // without them.
    if (previous) previous->ApplyMass();
}

void Collider::SetPose(const Pose& pose) {
    if (pose == _pose) return;
    const bool unchanged = HoldsPiecesOf(pose);
    // Stored even when the pieces match, since WorldUp reads the scale: a centred box going from
    // scale.y 1 to -1 keeps its corners, but its up direction turns over.
    _pose = pose;
    // Rebuilding costs the solver a pass over everything moved since its last step: a character turning round
    // would pay it for each of its colliders.
    if (!unchanged) Rebuild();
}

// Emission cannot be stopped early, so after a mismatch the callback merely counts on. The bound
// on index covers more pieces than fixtures, the final test covers fewer.
bool Collider::HoldsPiecesOf(const Pose& pose) const {
    if (_world == nullptr || !_enabled || _fixtures.empty()) return false;
    std::size_t index = 0;
    bool same = true;
    for (const Shape& shape : _shapes) {
        EmitPieces(shape, pose, [&](const b2Shape& piece) {
            same = same && index < _fixtures.size() && SamePiece(*_fixtures[index]->GetShape(), piece);
            ++index;
        });
    }
    return same && index == _fixtures.size();
}

void Collider::SetShapes(std::vector<Shape> shapes) {
    _shapes = std::move(shapes);
    Rebuild();
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) throw std::out_of_range(fmt::format("no physics layer {}", layer));
    if (layer == _layer) return;
    _layer = layer;
    Refilter();
}

void Collider::SetSensor(bool sensor) {
    if (sensor == _sensor) return;
    _sensor = sensor;
    // The density depends on the flag too, so the fixtures are made anew.
    Rebuild();
}

void Collider::SetFriction(float friction) {
    _friction = friction;
    for (b2Fixture* fixture : _fixtures) {
        fixture->SetFriction(friction);
        // Contacts keep the mix they were made with.
        for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
            b2Contact* contact = edge->contact;
            // A body's list holds the contacts of all its fixtures, hence the filter. The reset
            // mixes both sides again: 0.4 against 0.9 gives the root of 0.36, which is 0.6.
            if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) contact->ResetFriction();
        }
    }
}

void Collider::SetRestitution(float restitution) {
    _restitution = restitution;
    for (b2Fixture* fixture : _fixtures) {
        fixture->SetRestitution(restitution);
        for (b2ContactEdge* edge = fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
            b2Contact* contact = edge->contact;
            // Box2D takes the larger of the two values here: 0.2 against 0.5 gives 0.5.
            if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture) contact->ResetRestitution();
        }
    }
}

// There is no HoldPairs here, unlike in Rebuild, so switching off ends what the collider was
// touching.
void Collider::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (_world == nullptr) return;
    if (_enabled) {
        CreateFixtures();
    } else {
        DestroyFixtures();
    }
    if (_body) _body->ApplyMass();
}

// Emits the pieces afresh instead of reading _fixtures, which is empty while disabled. A chain has
// one child for each edge, so the boxes of all children are combined.
Bounds Collider::WorldBounds() const {
    const b2Body* host = _body ? _body->_body : (_world ? _world->_ground : nullptr);
    const b2Transform transform = host ? host->GetTransform() : b2Transform(b2Vec2_zero, b2Rot(0.0f));
    std::optional<b2AABB> total;
    for (const Shape& shape : _shapes) {
        EmitPieces(shape, _pose, [&](const b2Shape& piece) {
            for (int32 child = 0; child < piece.GetChildCount(); ++child) {
                b2AABB box;
                piece.ComputeAABB(&box, transform, child);
                if (total) {
                    total->Combine(box);
                } else {
                    total = box;
                }
            }
        });
    }
    // Without any piece the result is a box of no size at the host's origin; the collider's own
    // pose plays no part.
    if (!total) return {{transform.p.x, transform.p.y}, {transform.p.x, transform.p.y}};
    return {{total->lowerBound.x, total->lowerBound.y}, {total->upperBound.x, total->upperBound.y}};
}

glm::vec2 Collider::WorldUp() const {
    const float bodyAngle = _body ? _body->Angle() : 0.0f;
    const float angle = bodyAngle + _pose.angle;
    const float sign = _pose.scale.y < 0.0f ? -1.0f : 1.0f;
    // The local y axis after the turn: a quarter turn gives (-1, 0), and a negative scale.y flips
    // that to (1, 0).
    return {-std::sin(angle) * sign, std::cos(angle) * sign};
}

}  // namespace physics
