/*
 * Wraps a Box2D world: it makes bodies and colliders, advances them in fixed steps, decides which
 * layers and pairs may touch, and answers ray, circle and overlap queries. A query first gathers
 * pieces from Box2D's tree, filters them by layer and sensor flag, measures them exactly, then
 * reduces the pieces to one result per collider in a repeatable order. Contacts go another way:
 * the tracker listens while Box2D steps, and its events reach the handler once the step is over.
 * Owners hold bodies and colliders by unique_ptr, while the world keeps plain pointers to them by
 * id.
 */
#include "platform/physics/physics_world.h"

#include <bit>
#include <cmath>

#include "platform/physics/contact_tracker.h"

namespace physics {
namespace {

// Solver passes per step. Changing either number changes how every simulation plays out, and so
// the values StateHash gives.
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// An unlimited cast stops here (units); far hits are then measured again over a short stretch for precision.
constexpr float kUnlimitedLength = 100000.0f;
// Hits farther than this are measured again by a ray that starts one stretch before the hit and
// ends one stretch after it.
constexpr float kRemeasureBeyond = 100.0f;
constexpr float kRemeasureStretch = 1.0f;

b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}
glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

// Whether a query takes the piece, judged from the piece alone: it carries its collider's layer and sensor flag.
bool Passes(const b2Fixture& fixture, const QueryFilter& filter) {
    // With mask 0b0101 only pieces on layers 0 and 2 pass. Sensors must pass the mask too, and are
    // then dropped unless the filter asks for triggers.
    return (filter.mask & LayerBit(LayerOf(fixture))) != 0 && (filter.triggers || !fixture.IsSensor());
}

// A one-way collider only stops what meets it from its up side.
bool MeetsSolidSide(const Collider& collider, glm::vec2 normal) {
    // The dot product is compared with a cosine, so `normal` has to be of unit length and point
    // out of the collider towards the query.
    return !collider.IsOneWay() || glm::dot(normal, collider.WorldUp()) >= kOneWayMinCos;
}

// The corners may come in any order, since min and max sort them. With a == b and no margin the
// box is a single point, which still overlaps the boxes that contain it.
b2AABB Around(glm::vec2 a, glm::vec2 b, float margin) {
    b2AABB box;
    box.lowerBound = ToB2(glm::min(a, b) - glm::vec2(margin));
    box.upperBound = ToB2(glm::max(a, b) + glm::vec2(margin));
    return box;
}

/// One hit per collider, the nearest, with what is needed to measure it again.
struct Candidate {
    RayHit hit;
    const b2Fixture* fixture = nullptr;
    int32 child = 0;
};

// Equal distances fall back to the id, so the order of hits never depends on the order in which
// the tree was walked.
bool NearestFirst(const Candidate& a, const Candidate& b) {
    if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
    return a.hit.collider->Id() < b.hit.collider->Id();
}

// A query meets few colliders, so they are kept in a plain list, each once.
class Candidates {
public:
    // A collider cut into several pieces is offered once per piece met. Only a strictly nearer
    // piece replaces the kept one, so a hit at distance 0 stays whatever the ray meets later.
    void Offer(Collider* collider, const Candidate& candidate) {
        const auto it = std::ranges::find(_nearest, collider, [](const Candidate& c) { return c.hit.collider; });
        if (it == _nearest.end()) {
            _nearest.push_back(candidate);
        } else if (candidate.hit.distance < it->hit.distance) {
            *it = candidate;
        }
    }

    // Sorts in place and hands out the list itself, so the reference lives no longer than this
    // object. Whoever changes distances through it has to sort again.
    std::vector<Candidate>& Sorted() {
        std::ranges::sort(_nearest, NearestFirst);
        return _nearest;
    }

private:
    std::vector<Candidate> _nearest;
};

// Over a long ray a fraction is coarse; a short ray across the hit gives the distance to within float precision.
void Remeasure(Candidate& candidate, glm::vec2 origin, glm::vec2 unit) {
    // A coarse hit at 500 gives a ray from 499 to 501; if that hits at fraction 0.25, the distance
    // becomes 499 + 0.25 * 2 = 499.5. Callers pass only hits beyond kRemeasureBeyond, so the start
    // never falls behind the origin.
    const float start = candidate.hit.distance - kRemeasureStretch;
    const b2RayCastInput input{ToB2(origin + unit * start), ToB2(origin + unit * (start + 2.0f * kRemeasureStretch)),
                               1.0f};
    std::optional<b2RayCastOutput> best;
    // Box2D's ray callback names the fixture but not the child, so each child is tried and the
    // smallest fraction wins.
    for (int32 child = 0; child < candidate.fixture->GetShape()->GetChildCount(); ++child) {
        b2RayCastOutput output;
        if (candidate.fixture->RayCast(&output, input, child) && (!best || output.fraction < best->fraction)) {
            best = output;
        }
    }
    // The short ray may miss, for instance when it grazes a corner; the coarse hit then stands as
    // it was.
    if (!best) return;
    candidate.hit.distance = start + best->fraction * 2.0f * kRemeasureStretch;
    candidate.hit.point = origin + unit * candidate.hit.distance;
    candidate.hit.normal = ToGlm(best->normal);
}

// Cuts the list from its far end, so the candidates must already be sorted. A `maxHits` of 0 gives
// an empty list.
std::vector<RayHit> Take(std::vector<Candidate>& candidates, std::size_t maxHits) {
    std::vector<RayHit> hits;
    for (const Candidate& candidate : candidates) {
        if (hits.size() >= maxHits) break;
        hits.push_back(candidate.hit);
    }
    return hits;
}

/// Calls `visit(fixture, child)` for every piece whose box overlaps `box`.
template <class Visit>
void ForEachPiece(const b2World& world, const b2AABB& box, Visit&& visit) {
    struct Query {
        bool QueryCallback(int32 proxyId) {
            // The tree stores enlarged boxes, so what it finds is tested again against the proxy's
            // own box before the visitor sees it. Returning true keeps the walk going to the end.
            // The visitor must not add or remove fixtures, as the tree is being walked.
            const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            if (b2TestOverlap(proxy->aabb, box)) (*visit)(proxy->fixture, proxy->childIndex);
            return true;
        }
        const b2BroadPhase* broadPhase;
        b2AABB box;
        std::remove_reference_t<Visit>* visit;
    };
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    Query query{&broadPhase, box, &visit};
    broadPhase.Query(&query, box);
}

}  // namespace

PhysicsWorld::PhysicsWorld(glm::vec2 gravity)
    : _world(std::make_unique<b2World>(ToB2(gravity))), _contacts(std::make_unique<ContactTracker>(*this)) {
    // Until told otherwise, every layer collides with every layer.
    _matrix.fill(kAllLayers);
    _world->SetContactListener(_contacts.get());
    _world->SetContactFilter(_contacts.get());
    // A default definition gives a static body at the origin. It is made directly in Box2D and
    // takes no id from the world's count.
    const b2BodyDef ground;
    _ground = _world->CreateBody(&ground);
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies and colliders that outlive the world become inert.
    _world->SetContactListener(nullptr);
    // Colliders are detached before the bodies they may belong to.
    for (const auto& [id, collider] : _colliders) collider->Detach();
    for (const auto& [id, body] : _bodies) body->Detach();
}

std::unique_ptr<Body> PhysicsWorld::CreateBody(const BodyDef& def) {
    // The count is raised before use, so the first id is 1 and 0 stays free to mean none. The
    // caller owns the result.
    return std::unique_ptr<Body>(new Body(*this, ++_lastBodyId, def));
}

// `body` may be null for a collider that belongs to the world itself. Collider ids are counted
// apart from body ids, so the two may share numbers.
std::unique_ptr<Collider> PhysicsWorld::CreateCollider(const ColliderDef& def, Body* body) {
    return std::unique_ptr<Collider>(new Collider(*this, ++_lastColliderId, def, body));
}

// The order matters. Hooked bodies prepare before the solver runs and finish after it, and only
// then are those that no longer need hooking dropped, in a pass of their own so that the list is
// not changed while it is walked. Events go out last: Box2D locks its world during its step, and
// handlers that run afterwards find it unlocked.
void PhysicsWorld::Step() {
    for (Body* body : _hooked) body->BeforeStep();
    _contacts->BeginStep();
    _world->Step(kStepSeconds, kVelocityIterations, kPositionIterations);
    for (Body* body : _hooked) body->AfterStep();
    std::erase_if(_hooked, [](Body* body) { return !body->KeepHooked(); });
    _contacts->EndStep();
    _contacts->Deliver(_handler);
}

glm::vec2 PhysicsWorld::Gravity() const {
    return ToGlm(_world->GetGravity());
}

void PhysicsWorld::SetGravity(glm::vec2 gravity) {
    _world->SetGravity(ToB2(gravity));
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // Both layers must lie in 0 to 31. Row `a` holds one bit for each layer it collides with.
    return (_matrix.at(a) & LayerBit(b)) != 0;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    // The early return is what makes the flips below right: they toggle bits, so they may run only
    // when the setting really changes. For layers 3 and 5 that is bit 5 of row 3 and bit 3 of row
    // 5, which keeps the matrix symmetric. A layer paired with itself has a single bit, and a
    // second flip would undo the first.
    if (LayersCollide(a, b) == collide) return;
    _matrix.at(a) ^= LayerBit(b);
    if (a != b) _matrix.at(b) ^= LayerBit(a);
    RefilterLayer(a);
    if (a != b) RefilterLayer(b);
}

void PhysicsWorld::SetLayerMatrix(const std::array<LayerMask, kLayerCount>& matrix) {
    // The whole matrix is checked before anything is stored, so a throw leaves the old rules in
    // force.
    for (int a = 0; a < kLayerCount; ++a) {
        for (int b = 0; b < kLayerCount; ++b) {
            if (((matrix[a] >> b) & 1u) != ((matrix[b] >> a) & 1u)) {
                throw std::invalid_argument(fmt::format("layer matrix is not symmetric at {} and {}", a, b));
            }
        }
    }
    // The new matrix is stored whole before any refilter, so no layer is refiltered against a half
    // changed one. Only colliders on layers whose row differs are touched.
    const std::array<LayerMask, kLayerCount> previous = _matrix;
    _matrix = matrix;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (previous[layer] != matrix[layer]) RefilterLayer(layer);
    }
}

// Walks all colliders of the world for each call, so the cost grows with their number and not with
// the size of the layer.
void PhysicsWorld::RefilterLayer(int layer) {
    for (const auto& [id, collider] : _colliders) {
        if (collider->Layer() == layer) collider->Refilter();
    }
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const std::uint64_t key = PairKey(a.Id(), b.Id());
    // Both branches tell whether the set really changed, so repeating a call costs no refilter.
    // Since ids are never reused, a pair kept here cannot come to mean a later collider.
    const bool changed = ignore ? _ignored.insert(key).second : _ignored.erase(key) > 0;
    if (!changed) return;
    const_cast<Collider&>(a).Refilter();
    const_cast<Collider&>(b).Refilter();
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
    return _ignored.contains(PairKey(a.Id(), b.Id()));
}

std::vector<RayHit> PhysicsWorld::RayCast(glm::vec2 origin, glm::vec2 direction, float distance,
                                          const QueryFilter& filter, std::size_t maxHits) const {
    const float directionLength = glm::length(direction);
    // A zero direction has no unit vector; it leaves a length of 0, and the query only reports
    // what lies at the origin. Negative distances count as 0, and an infinite one is cut to
    // kUnlimitedLength.
    const glm::vec2 unit = directionLength > 0.0f ? direction / directionLength : glm::vec2{0.0f, 0.0f};
    const float length = directionLength > 0.0f ? std::min(std::max(distance, 0.0f), kUnlimitedLength) : 0.0f;
    Candidates candidates;

    // The solver's rays pass out of a shape they start in: report that shape at distance 0.
    ForEachPiece(*_world, Around(origin, origin, 0.0f), [&](const b2Fixture* fixture, int32 child) {
        if (!Passes(*fixture, filter)) return;
        Collider* collider = ColliderOf(fixture);
        // One-way colliders are left out here, because a ray that starts inside has not met their
        // up side.
        if (collider->IsOneWay() || !fixture->TestPoint(ToB2(origin))) return;
        candidates.Offer(collider, {.hit = {collider, origin, -unit, 0.0f}, .fixture = fixture, .child = child});
    });

    // Box2D requires a ray of some length, so an empty one must not reach it.
    if (length > 0.0f) {
        struct Callback final : b2RayCastCallback {
            float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                float fraction) override {
                // Box2D reads -1 as "ignore this fixture and go on".
                if (!Passes(*fixture, filter)) return -1.0f;
                Collider* collider = ColliderOf(fixture);
                if (!MeetsSolidSide(*collider, ToGlm(normal))) return -1.0f;
                candidates.Offer(
                    collider, {.hit = {collider, ToGlm(point), ToGlm(normal), fraction * length}, .fixture = fixture});
                // Returning 1 keeps the ray at full length, so colliders behind this one are
                // reported too. Returning `fraction` would clip the ray here and lose the farther
                // hits that `maxHits` may ask for.
                return 1.0f;
            }
            const QueryFilter& filter;
            Candidates& candidates;
            float length;

            Callback(const QueryFilter& f, Candidates& c, float l) : filter(f), candidates(c), length(l) {}
        } callback(filter, candidates, length);
        _world->RayCast(&callback, ToB2(origin), ToB2(origin + unit * length));
    }

    std::vector<Candidate>& sorted = candidates.Sorted();
    if (length > kRemeasureBeyond) {
        for (Candidate& candidate : sorted) {
            if (candidate.hit.distance > kRemeasureBeyond) Remeasure(candidate, origin, unit);
        }
        // Measuring again can swap hits that lay close together, so the order is made anew before
        // the list is cut.
        std::ranges::sort(sorted, NearestFirst);
    }
    return Take(sorted, maxHits);
}

std::vector<RayHit> PhysicsWorld::CircleCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance,
                                             const QueryFilter& filter, std::size_t maxHits) const {
    return ShapeCast(origin, radius, direction, distance, filter, maxHits);
}

std::vector<RayHit> PhysicsWorld::ShapeCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance,
                                            const QueryFilter& filter, std::size_t maxHits) const {
    const float directionLength = glm::length(direction);
    const glm::vec2 unit = directionLength > 0.0f ? direction / directionLength : glm::vec2{0.0f, 0.0f};
    const float length = directionLength > 0.0f ? std::min(std::max(distance, 0.0f), kUnlimitedLength) : 0.0f;
    const glm::vec2 end = origin + unit * length;

    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform start(ToB2(origin), b2Rot(0.0f));
    Candidates candidates;
    // The box covers the whole sweep, both end positions grown by the radius. For a slanted cast
    // it takes in pieces far from the path, which the exact tests below reject.
    ForEachPiece(*_world, Around(origin, end, radius), [&](const b2Fixture* fixture, int32 child) {
        if (!Passes(*fixture, filter)) return;
        Collider* collider = ColliderOf(fixture);
        const b2Transform& transform = fixture->GetBody()->GetTransform();
        // Overlap at the start is settled before the cast, and ends the matter for this piece. An
        // ordinary collider is hit at distance 0 with a normal against the motion; a one-way piece
        // is passed through, so a circle that starts within it is not stopped by it.
        if (b2TestOverlap(fixture->GetShape(), child, &circle, 0, transform, start)) {
            if (!collider->IsOneWay()) {
                candidates.Offer(collider,
                                 {.hit = {collider, origin, -unit, 0.0f}, .fixture = fixture, .child = child});
            }
            return;
        }
        if (length <= 0.0f) return;

        b2ShapeCastInput input;
        input.proxyA.Set(fixture->GetShape(), child);
        input.proxyB.Set(&circle, 0);
        // The piece is A and stays at rest, while the circle is B and moves by the full
        // translation. `lambda` is then the share of the way covered: over a length of 10, a
        // lambda of 0.25 means 2.5 units travelled.
        input.transformA = transform;
        input.transformB = start;
        input.translationB = ToB2(end - origin);
        b2ShapeCastOutput output;
        if (!b2ShapeCast(&output, &input)) return;
        const float travelled = output.lambda * length;
        const glm::vec2 point = ToGlm(output.point);
        const glm::vec2 center = origin + unit * travelled;
        const glm::vec2 away = center - point;
        // The normal runs from the touching point to the circle's centre at that moment. When the
        // two coincide, as they can with a radius of 0, there is no such direction and the reverse
        // of the motion stands in.
        const glm::vec2 normal = glm::dot(away, away) > 0.0f ? glm::normalize(away) : -unit;
        if (!MeetsSolidSide(*collider, normal)) return;
        candidates.Offer(collider, {.hit = {collider, point, normal, travelled}, .fixture = fixture, .child = child});
    });
    return Take(candidates.Sorted(), maxHits);
}

namespace {

// A collider found through several pieces appears several times. Sorting by id brings the repeats
// together for `unique`, and makes the result independent of the tree's order.
std::vector<Collider*> SortedUnique(std::vector<Collider*> found) {
    std::ranges::sort(found, {}, &Collider::Id);
    const auto [first, last] = std::ranges::unique(found);
    found.erase(first, last);
    return found;
}

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapPoint(glm::vec2 point, const QueryFilter& filter) const {
    std::vector<Collider*> found;
    ForEachPiece(*_world, Around(point, point, 0.0f), [&](const b2Fixture* fixture, int32 /*child*/) {
        if (Passes(*fixture, filter) && fixture->TestPoint(ToB2(point))) found.push_back(ColliderOf(fixture));
    });
    return SortedUnique(std::move(found));
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(glm::vec2 center, float radius, const QueryFilter& filter) const {
    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform at(ToB2(center), b2Rot(0.0f));
    std::vector<Collider*> found;
    ForEachPiece(*_world, Around(center, center, radius), [&](const b2Fixture* fixture, int32 child) {
        if (!Passes(*fixture, filter)) return;
        Collider* collider = ColliderOf(fixture);
        if (b2TestOverlap(fixture->GetShape(), child, &circle, 0, fixture->GetBody()->GetTransform(), at)) {
            found.push_back(collider);
        }
    });
    return SortedUnique(std::move(found));
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(glm::vec2 center, glm::vec2 size, CapsuleDirection direction,
                                                    float angle, const QueryFilter& filter) const {
    const bool vertical = direction == CapsuleDirection::Vertical;
    // A vertical capsule of 1.6 x 4 gets radius 0.8 and half spine 2 - 0.8 = 1.2: circles at y =
    // 1.2 and -1.2 with a box of 1.6 x 2.4 between them. When the length is no more than the
    // width, the half spine is 0 and both circles fall together into one.
    const float radius = 0.5f * (vertical ? size.x : size.y);
    const float halfSpine = std::max(0.0f, 0.5f * (vertical ? size.y : size.x) - radius);
    const b2Transform at(ToB2(center), b2Rot(angle));

    std::array<b2CircleShape, 2> ends;
    ends[0].m_radius = ends[1].m_radius = radius;
    ends[0].m_p = vertical ? b2Vec2(0.0f, halfSpine) : b2Vec2(halfSpine, 0.0f);
    ends[1].m_p = -ends[0].m_p;
    b2PolygonShape spine;
    spine.SetAsBox(vertical ? radius : halfSpine, vertical ? halfSpine : radius);
    // Box2D gives polygons a thin skin by default; without it the box ends exactly where the
    // circles' sides do.
    spine.m_radius = 0.0f;
    // A box without width or height is no valid polygon, so it is left out and the circles alone
    // decide.
    const bool hasSpine = halfSpine > 0.0f && radius > 0.0f;

    // The distance from the centre to the farthest tip, 2 in the example above, so the search box
    // holds the capsule at any angle.
    const float reach = radius + halfSpine;
    std::vector<Collider*> found;
    ForEachPiece(*_world, Around(center, center, reach), [&](const b2Fixture* fixture, int32 child) {
        if (!Passes(*fixture, filter)) return;
        Collider* collider = ColliderOf(fixture);
        const b2Shape* shape = fixture->GetShape();
        const b2Transform& transform = fixture->GetBody()->GetTransform();
        const bool overlaps = b2TestOverlap(shape, child, &ends[0], 0, transform, at) ||
                              b2TestOverlap(shape, child, &ends[1], 0, transform, at) ||
                              (hasSpine && b2TestOverlap(shape, child, &spine, 0, transform, at));
        if (overlaps) found.push_back(collider);
    });
    return SortedUnique(std::move(found));
}

// Answers from the contacts the tracker keeps, without measuring the shapes anew.
bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
    return _contacts->IsTouching(a.Id(), b.Id());
}

// Gives null for an id that is not registered, so an id can be kept where a pointer might outlive
// its collider.
Collider* PhysicsWorld::FindCollider(ColliderId id) const {
    const auto it = _colliders.find(id);
    return it == _colliders.end() ? nullptr : it->second;
}

std::uint64_t PhysicsWorld::StateHash() const {
    // FNV-1a over the exact bits, body by body in the order they were made.
    std::uint64_t hash = 14695981039346656037ull;
    // Feeds the word in byte by byte, lowest first, so the result does not depend on the machine's
    // byte order.
    const auto mix = [&hash](std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    // Only bodies count: colliders, layers and gravity leave no trace in the hash. Floats enter by
    // their bits, so even 0.0 and -0.0 differ, and the awake flag tells apart bodies that match in
    // pose and velocity.
    for (const auto& [id, body] : _bodies) {
        mix(id);
        const b2Body& b = *body->_body;
        for (const float value : {b.GetPosition().x, b.GetPosition().y, body->Angle(), b.GetLinearVelocity().x,
                                  b.GetLinearVelocity().y, b.GetAngularVelocity()}) {
            mix(std::bit_cast<std::uint32_t>(value));
        }
        mix(b.IsAwake() ? 1u : 0u);
    }
    return hash;
}

}  // namespace physics
