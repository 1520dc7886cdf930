/*
 * Counts the Box2D contacts between each pair of colliders and turns changes in that count into
 * enter, stay and exit events. The solver's callbacks only update pairs, mark them dirty or put a
 * contact on the list of those let through a one-way collider. After the step, EndStep judges the
 * dirty pairs by their final count and queues events, and Deliver then calls the handler and frees
 * the slots of ended pairs. A pair that ends outside both a step and a hold queues its exit at
 * once, for the next Deliver. Queued events name a slot and a serial, so one raised for a pair
 * that has since ended or restarted is dropped.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physics {
namespace {

// Something lands on a one-way collider only when it is not rising faster than this (units/s) relative to it: a body
// resting on one wobbles by less.
constexpr float kOneWayRiseTolerance = 0.1f;
// How deep below a one-way top a shape may first touch it and still land (units), beyond one step of its fall.
constexpr float kOneWayLandingDepth = 0.3f;
// Seconds of relative motion added to the landing depth: at 10 units/s along the up direction the
// allowance is 0.3 + 10 * 0.02 = 0.5 units.
constexpr float kOneWayStep = 0.02f;

glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

// 0 stands for a collider without a body.
UserHandle BodyHandleOf(const Collider& collider) {
    return collider.Body() ? collider.Body()->User() : 0;
}

}  // namespace

// The same key for either order of the ids: 7 and 3 both ways give 3 in the high half and 7 in the
// low one. The ids must fit in 32 bits, or the halves would overlap.
std::uint64_t PairKey(ColliderId a, ColliderId b) {
    const auto [low, high] = std::minmax(a, b);
    return (std::uint64_t{low} << 32) | high;
}

// The cast drops const only because the solver's getter is not const; nothing is written.
Collider* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// A false answer keeps the solver from making a contact, so such a pair never reaches
// BeginContact. The ignore list is by collider, so it covers all pieces of both.
bool ContactTracker::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    if ((_world._matrix[LayerOf(*fixtureA)] & LayerBit(LayerOf(*fixtureB))) == 0) return false;
    if (_world._ignored.empty()) return true;
    return !_world._ignored.contains(PairKey(ColliderOf(fixtureA)->Id(), ColliderOf(fixtureB)->Id()));
}

// Asked once, when the contact begins, and the answer holds until that contact ends. If both
// colliders are one-way, `a` counts as the platform.
bool ContactTracker::PassesOneWay(b2Contact* contact, const Collider& a, const Collider& b) const {
    // Must come before the manifold is read: the solver computes no contact points for sensors.
    if (a.IsSensor() || b.IsSensor()) return false;
    const Collider* platform = a.IsOneWay() ? &a : (b.IsOneWay() ? &b : nullptr);
    if (platform == nullptr) return false;
    // A body that is partway through the platform passes it whole: a shape of it that comes down onto the top
    // while another is still inside must not hold the body up by its middle.
    const b2Body* rider = platform == &a ? contact->GetFixtureB()->GetBody() : contact->GetFixtureA()->GetBody();
    for (const b2Contact* passing : _passing) {
        const b2Fixture* first = passing->GetFixtureA();
        const b2Fixture* second = passing->GetFixtureB();
        if ((ColliderOf(first) == platform && second->GetBody() == rider) ||
            (ColliderOf(second) == platform && first->GetBody() == rider))
            return true;
    }

    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const bool platformIsA = ColliderOf(contact->GetFixtureA()) == platform;
    // The solver's normal runs from A to B, so it is turned to point from the platform to the
    // rider whichever side the platform is on.
    const glm::vec2 towardRider = ToGlm(platformIsA ? manifold.normal : -manifold.normal);
    const glm::vec2 up = platform->WorldUp();
    // Standing on top gives a cosine of 1 and is solid, a 45 degree slope about 0.71 and is solid
    // too; a side hit gives 0 and a hit from below -1, and both pass.
    if (glm::dot(towardRider, up) < kOneWayMinCos) return true;

    const b2Body* platformBody = platformIsA ? contact->GetFixtureA()->GetBody() : contact->GetFixtureB()->GetBody();
    const b2Body* riderBody = platformIsA ? contact->GetFixtureB()->GetBody() : contact->GetFixtureA()->GetBody();
    const b2Vec2 point = manifold.points[0];
    // Taken at the contact point, so spin and a moving platform count: a rider rising at 1.5 on a
    // platform rising at 2 has -0.5 along up and may still land.
    const glm::vec2 relative =
        ToGlm(riderBody->GetLinearVelocityFromWorldPoint(point) - platformBody->GetLinearVelocityFromWorldPoint(point));
    if (glm::dot(relative, up) > kOneWayRiseTolerance) return true;

    // Only a shape that was above the top lands on it: one that comes in from the side, or from below with its
    // lower end already past the top, goes through. The depth allowed grows with what one step of the fall covers.
    const b2Fixture* platformFixture = platformIsA ? contact->GetFixtureA() : contact->GetFixtureB();
    const b2Fixture* riderFixture = platformIsA ? contact->GetFixtureB() : contact->GetFixtureA();
    // The child index picks the one edge of a chain that is touched, so the height of its other
    // edges plays no part.
    const b2AABB& top = platformFixture->GetAABB(platformIsA ? contact->GetChildIndexA() : contact->GetChildIndexB());
    const b2AABB& shape = riderFixture->GetAABB(platformIsA ? contact->GetChildIndexB() : contact->GetChildIndexA());
    // The highest or lowest reach of a box along `up`, found from its four corners because `up`
    // may be tilted.
    auto along = [&](const b2AABB& box, bool highest) {
        float best = highest ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        for (float x : {box.lowerBound.x, box.upperBound.x})
            for (float y : {box.lowerBound.y, box.upperBound.y}) {
                const float d = glm::dot(glm::vec2(x, y), up);
                best = highest ? std::max(best, d) : std::min(best, d);
            }
        return best;
    };
    const float allowed = kOneWayLandingDepth + std::abs(glm::dot(relative, up)) * kOneWayStep;
    // With the top at 5 and an allowance of 0.5, a shape whose lowest reach is 4.6 lands and one
    // at 4.4 passes.
    return along(shape, false) < along(top, true) - allowed;
}

// Contacts let through are kept apart and never counted, so a one-way pass raises no event. Any
// other contact joins the pair of its two colliders, which is created with the first one.
void ContactTracker::BeginContact(b2Contact* contact) {
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    if (PassesOneWay(contact, *a, *b)) {
        _passing.insert(contact);
        return;
    }

    const std::uint64_t key = PairKey(a->Id(), b->Id());
    const auto [found, added] = _slots.try_emplace(key, 0);
    if (added) {
        // `_pairs` and `_contacts` are indexed by the same slot, so they must grow together.
        if (_freeSlots.empty()) {
            found->second = static_cast<std::uint32_t>(_pairs.size());
            _pairs.emplace_back();
            _contacts.emplace_back();
        } else {
            found->second = _freeSlots.back();
            _freeSlots.pop_back();
        }
        _byAge.push_back(found->second);
    }
    Pair& pair = _pairs[found->second];
    std::vector<b2Contact*>& contacts = _contacts[found->second];
    // A pair that ended but is not swept yet still has its slot and its place in `_byAge`. It
    // starts over there with a new serial, which makes events queued for its former run stale.
    if (added || pair.ended) {
        // Ordered by id, so side 0 is the same collider whichever way round the solver reports the
        // fixtures.
        if (a->Id() > b->Id()) std::swap(a, b);
        pair = Pair{.colliders = {a, b}, .key = key, .serial = ++_serial};
        contacts.clear();
    }
    contacts.push_back(contact);
    pair.touching = static_cast<std::uint32_t>(contacts.size());
    // In the solver's order, which may differ from that of `colliders`; they are only asked
    // whether they are awake, so the order does not matter.
    pair.bodies = {contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody()};
    MarkDirty(pair);
}

// Only the last contact to go can end the pair.
void ContactTracker::EndContact(b2Contact* contact) {
    if (_passing.erase(contact) > 0) return;

    Pair* found = Find(PairKey(ColliderOf(contact->GetFixtureA())->Id(), ColliderOf(contact->GetFixtureB())->Id()));
    if (found == nullptr || found->ended) return;
    Pair& pair = *found;
    std::vector<b2Contact*>& contacts = _contacts[&pair - _pairs.data()];
    std::erase(contacts, contact);
    pair.touching = static_cast<std::uint32_t>(contacts.size());
    if (pair.touching > 0) return;

    // Another piece may begin touching before the step is over. A ball rolling over a joint takes
    // the count from 1 to 0 and back to 1, and EndStep then finds nothing to report.
    if (_inStep || _holding > 0) {
        MarkDirty(pair);
        return;
    }
    End(pair);
}

// The solver enables a contact again each time it updates it, so a passing one must be disabled in
// every step.
void ContactTracker::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    if (_passing.contains(contact)) contact->SetEnabled(false);
}

// Must run while the collider still exists, since End reads ids and handles through the pair's
// pointers. Waiting pairs are always in `_dirty`, so no others need a look. End does not add to
// that list, which keeps the loop valid.
void ContactTracker::Forget(const Collider& collider) {
    for (const std::uint64_t key : _dirty) {
        Pair* found = Find(key);
        if (found == nullptr) continue;
        Pair& pair = *found;
        const bool involved = pair.colliders[0] == &collider || pair.colliders[1] == &collider;
        if (involved && !pair.ended && pair.touching == 0) End(pair);
    }
}

// True from the first counted contact, before the enter is delivered, and still true while a pair
// without contacts waits for the end of a step. A one-way pass does not count.
bool ContactTracker::IsTouching(ColliderId a, ColliderId b) const {
    const Pair* pair = Find(PairKey(a, b));
    return pair != nullptr && !pair->ended;
}

// The pointer is good only until a new pair makes `_pairs` grow.
ContactTracker::Pair* ContactTracker::Find(std::uint64_t key) {
    const auto it = _slots.find(key);
    return it == _slots.end() ? nullptr : &_pairs[it->second];
}

const ContactTracker::Pair* ContactTracker::Find(std::uint64_t key) const {
    const auto it = _slots.find(key);
    return it == _slots.end() ? nullptr : &_pairs[it->second];
}

// The flag keeps a key from being listed twice however often its count changes in a step.
void ContactTracker::MarkDirty(Pair& pair) {
    if (pair.dirty) return;
    pair.dirty = true;
    _dirty.push_back(pair.key);
}

// The slot stays taken until Sweep, because queued events may still refer to it.
void ContactTracker::End(Pair& pair) {
    pair.ended = true;
    _ended.push_back(pair.key);
    // Neither side heard of an enter, so neither is owed an exit: a touch that begins and ends
    // within one step goes unreported.
    if (!pair.entered[0] && !pair.entered[1]) return;

    Exit exit;
    // Copied now because either collider may be gone by the time the exit is delivered.
    for (int side = 0; side < 2; ++side) {
        const Collider& collider = *pair.colliders[side];
        exit.trigger = exit.trigger || collider.IsSensor();
        exit.sides[side] = {collider.Id(), collider.User(), BodyHandleOf(collider), pair.entered[side]};
    }
    _exits.push_back(exit);
    _queue.push_back({.phase = ContactPhase::Exit, .exit = _exits.size() - 1});
}

// Enters and exits are queued before the stays. A new pair gets its first stay in a later step, as
// `entered` is set only on delivery.
void ContactTracker::EndStep() {
    _inStep = false;
    for (const std::uint64_t key : _dirty) {
        const auto it = _slots.find(key);
        if (it == _slots.end() || _pairs[it->second].ended) continue;
        Pair& pair = _pairs[it->second];
        pair.dirty = false;
        if (pair.touching == 0) {
            End(pair);
        } else if (pair.fresh) {
            // Cleared so that later changes in the number of contacts raise no second enter.
            pair.fresh = false;
            _queue.push_back({.phase = ContactPhase::Enter, .pair = it->second, .serial = pair.serial});
        }
    }
    _dirty.clear();

    // Like the solver, stays rest with the bodies: a pair of sleeping or static bodies raises none.
    for (const std::uint32_t slot : _byAge) {
        const Pair& pair = _pairs[slot];
        if (pair.ended || pair.touching == 0 || (!pair.entered[0] && !pair.entered[1])) continue;
        if (!pair.bodies[0]->IsAwake() && !pair.bodies[1]->IsAwake()) continue;
        if (!Wanted(pair)) continue;
        _queue.push_back({.phase = ContactPhase::Stay, .pair = slot, .serial = pair.serial});
    }
}

// Only sides that were told of the enter are asked about; without a filter every stay is wanted.
bool ContactTracker::Wanted(const Pair& pair) const {
    if (!_world._stayFilter) return true;
    const bool trigger = pair.colliders[0]->IsSensor() || pair.colliders[1]->IsSensor();
    for (int side = 0; side < 2; ++side)
        if (pair.entered[side] && _world._stayFilter(*pair.colliders[side], trigger)) return true;
    return false;
}

void ContactTracker::Deliver(const ContactHandler& handler) {
    // Handlers may queue more (an exit for a collider they disable), which are delivered in the same pass.
    for (std::size_t i = 0; i < _queue.size(); ++i) {
        // A copy, since a handler can make `_queue` grow and move its elements.
        const Queued queued = _queue[i];
        if (queued.phase == ContactPhase::Exit) {
            const Exit exit = _exits[queued.exit];  // a handler may add more
            DeliverExit(exit, handler);
        } else {
            DeliverEnterOrStay(queued, handler);
        }
    }
    _queue.clear();
    _exits.clear();
    // Last, because the events above look up their pairs by slot.
    Sweep();
}

// Frees the slots of ended pairs for reuse.
void ContactTracker::Sweep() {
    if (_ended.empty()) return;
    std::erase_if(_byAge, [this](std::uint32_t slot) { return _pairs[slot].ended; });
    for (const std::uint64_t key : _ended) {
        const auto it = _slots.find(key);
        // The key may be listed twice, or its pair may have begun again since it ended; a living
        // pair must keep its slot.
        if (it == _slots.end() || !_pairs[it->second].ended) continue;
        Pair& pair = _pairs[it->second];
        pair.serial = 0;
        pair.touching = 0;
        _contacts[it->second].clear();
        _freeSlots.push_back(it->second);
        _slots.erase(it);
    }
    _ended.clear();
}

// Calls the handler for side 0, then for side 1. An event whose pair has ended, restarted or has a
// disabled collider is dropped for the sides still to come.
void ContactTracker::DeliverEnterOrStay(const Queued& queued, const ContactHandler& handler) {
    std::optional<ContactEvent> event;
    for (int side = 0; side < 2; ++side) {
        // Looked at again for the second side: the first side's handler may have ended the pair, or begun others.
        Pair& pair = _pairs[queued.pair];
        if (pair.ended || pair.serial != queued.serial) return;
        if (!pair.colliders[0]->Enabled() || !pair.colliders[1]->Enabled()) return;
        if (queued.phase == ContactPhase::Enter) {
            // Set before the call, so that a handler ending the pair here still gets its exit. If
            // side 0 does so, side 1 has heard nothing and gets neither enter nor exit.
            pair.entered[side] = true;
        } else if (!pair.entered[side]) {
            continue;
        }
        if (!handler) continue;
        if (queued.phase == ContactPhase::Stay && _world._stayFilter &&
            !_world._stayFilter(*pair.colliders[side], pair.colliders[0]->IsSensor() || pair.colliders[1]->IsSensor()))
            continue;

        // Built once, as side 0 sees it, and only when a side really is to be called; side 1 gets
        // the same record turned round.
        if (!event) event = Describe(pair, queued.phase);
        if (side == 1) {
            std::swap(event->self, event->other);
            std::swap(event->selfHandle, event->otherHandle);
            std::swap(event->selfBodyHandle, event->otherBodyHandle);
            event->normal = -event->normal;
        }
        handler(*event);
    }
}

// Works from the copied ids and handles. A side is called only if it was told of the enter and its
// collider can still be found, while the other collider may be null, with its handles still filled
// in.
void ContactTracker::DeliverExit(const Exit& exit, const ContactHandler& handler) {
    for (int side = 0; side < 2; ++side) {
        const Side& self = exit.sides[side];
        const Side& other = exit.sides[1 - side];
        Collider* selfCollider = _world.FindCollider(self.id);
        if (!self.entered || selfCollider == nullptr || !handler) continue;
        handler(ContactEvent{.phase = ContactPhase::Exit,
                             .trigger = exit.trigger,
                             .self = selfCollider,
                             .other = _world.FindCollider(other.id),
                             .selfHandle = self.handle,
                             .selfBodyHandle = self.bodyHandle,
                             .otherHandle = other.handle,
                             .otherBodyHandle = other.bodyHandle});
    }
}

// As the first collider of the pair sees it.
ContactEvent ContactTracker::Describe(const Pair& pair, ContactPhase phase) const {
    Collider* self = pair.colliders[0];
    Collider* other = pair.colliders[1];
    ContactEvent event{.phase = phase,
                       .trigger = self->IsSensor() || other->IsSensor(),
                       .self = self,
                       .other = other,
                       .selfHandle = self->User(),
                       .selfBodyHandle = BodyHandleOf(*self),
                       .otherHandle = other->User(),
                       .otherBodyHandle = BodyHandleOf(*other)};
    // A trigger event carries no points and leaves the normal at its default.
    if (event.trigger) return event;

    glm::vec2 normalSum{0.0f, 0.0f};
    for (b2Contact* contact : _contacts[&pair - _pairs.data()]) {
        const int count = contact->GetManifold()->pointCount;
        // Without points the solver leaves the world manifold unfilled, so it must not be read.
        if (count == 0) continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // The solver's normal points from piece A to piece B.
        const bool selfIsA = ColliderOf(contact->GetFixtureA()) == self;
        // Turned to point at `self` before summing, as the pieces may come in either order.
        normalSum += selfIsA ? -ToGlm(manifold.normal) : ToGlm(manifold.normal);
        // Points beyond the limit are left out, but their contact's normal still counts in the
        // sum.
        for (int i = 0; i < count && event.pointCount < kMaxContactPoints; ++i) {
            event.points[event.pointCount++] = ToGlm(manifold.points[i]);
        }
    }
    // Normals (1, 0) and (0, 1) average to about (0.71, 0.71). Opposite ones cancel out, and
    // normalizing a zero vector would give NaN, so the default stays.
    if (glm::dot(normalSum, normalSum) > 0.0f) event.normal = glm::normalize(normalSum);
    return event;
}

}  // namespace physics
