#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace physics {
namespace {

// Something lands on a one-way collider only when it is not rising faster than this (units/s) relative to it: a body
// resting on one wobbles by less.
constexpr float kOneWayRiseTolerance = 0.1f;

glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

UserHandle BodyHandleOf(const Collider& collider) {
    return collider.Body() ? collider.Body()->User() : 0;
}

}  // namespace

std::uint64_t PairKey(ColliderId a, ColliderId b) {
    const auto [low, high] = std::minmax(a, b);
    return (std::uint64_t{low} << 32) | high;
}

Collider* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool ContactTracker::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const Collider* a = ColliderOf(fixtureA);
    const Collider* b = ColliderOf(fixtureB);
    if ((_world._matrix[a->Layer()] & LayerBit(b->Layer())) == 0) return false;
    return !_world._ignored.contains(PairKey(a->Id(), b->Id()));
}

bool ContactTracker::PassesOneWay(b2Contact* contact, const Collider& a, const Collider& b) const {
    if (a.IsSensor() || b.IsSensor()) return false;
    const Collider* platform = a.IsOneWay() ? &a : (b.IsOneWay() ? &b : nullptr);
    if (platform == nullptr) return false;

    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const bool platformIsA = ColliderOf(contact->GetFixtureA()) == platform;
    const glm::vec2 towardRider = ToGlm(platformIsA ? manifold.normal : -manifold.normal);
    const glm::vec2 up = platform->WorldUp();
    if (glm::dot(towardRider, up) < kOneWayMinCos) return true;

    const b2Body* platformBody = platformIsA ? contact->GetFixtureA()->GetBody() : contact->GetFixtureB()->GetBody();
    const b2Body* riderBody = platformIsA ? contact->GetFixtureB()->GetBody() : contact->GetFixtureA()->GetBody();
    const b2Vec2 point = manifold.points[0];
    const glm::vec2 relative =
        ToGlm(riderBody->GetLinearVelocityFromWorldPoint(point) - platformBody->GetLinearVelocityFromWorldPoint(point));
    return glm::dot(relative, up) > kOneWayRiseTolerance;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    const Collider& a = *ColliderOf(contact->GetFixtureA());
    const Collider& b = *ColliderOf(contact->GetFixtureB());
    if (PassesOneWay(contact, a, b)) {
        _passing.insert(contact);
        return;
    }

    const std::uint64_t key = PairKey(a.Id(), b.Id());
    auto [it, created] = _pairs.try_emplace(key);
    Pair& pair = it->second;
    if (created) {
        pair.ids = {std::min(a.Id(), b.Id()), std::max(a.Id(), b.Id())};
        pair.serial = ++_serial;
    }
    pair.contacts.push_back(contact);
    MarkDirty(key, pair);
}

void ContactTracker::EndContact(b2Contact* contact) {
    if (_passing.erase(contact) > 0) return;

    const std::uint64_t key =
        PairKey(ColliderOf(contact->GetFixtureA())->Id(), ColliderOf(contact->GetFixtureB())->Id());
    const auto it = _pairs.find(key);
    if (it == _pairs.end()) return;
    Pair& pair = it->second;
    std::erase(pair.contacts, contact);
    if (!pair.contacts.empty()) return;

    if (_inStep || _holding > 0) {
        MarkDirty(key, pair);
        return;
    }
    End(it);
}

void ContactTracker::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    if (_passing.contains(contact)) contact->SetEnabled(false);
}

void ContactTracker::MarkDirty(std::uint64_t key, Pair& pair) {
    if (pair.dirty) return;
    pair.dirty = true;
    _dirty.push_back(key);
}

void ContactTracker::End(Pairs::iterator it) {
    const Pair& pair = it->second;
    if (pair.entered[0] || pair.entered[1]) {
        Queued exit{.phase = ContactPhase::Exit, .key = it->first, .serial = pair.serial};
        for (int side = 0; side < 2; ++side) {
            const Collider& collider = *_world.FindCollider(pair.ids[side]);
            exit.trigger = exit.trigger || collider.IsSensor();
            exit.sides[side] = {pair.ids[side], collider.User(), BodyHandleOf(collider), pair.entered[side]};
        }
        _queue.push_back(exit);
    }
    _pairs.erase(it);
}

void ContactTracker::EndStep() {
    _inStep = false;
    for (const std::uint64_t key : _dirty) {
        const auto it = _pairs.find(key);
        if (it == _pairs.end()) continue;
        Pair& pair = it->second;
        pair.dirty = false;
        if (pair.contacts.empty()) {
            End(it);
        } else if (pair.fresh) {
            pair.fresh = false;
            _queue.push_back({.phase = ContactPhase::Enter, .key = key, .serial = pair.serial});
        }
    }
    _dirty.clear();

    for (const auto& [key, pair] : _pairs) {
        if (pair.entered[0] || pair.entered[1]) {
            _queue.push_back({.phase = ContactPhase::Stay, .key = key, .serial = pair.serial});
        }
    }
}

void ContactTracker::Deliver(const ContactHandler& handler) {
    // Handlers may queue more (an exit for a collider they disable), which are delivered in the same pass.
    for (std::size_t i = 0; i < _queue.size(); ++i) {
        const Queued queued = _queue[i];
        if (queued.phase == ContactPhase::Exit) {
            DeliverExit(queued, handler);
        } else {
            DeliverEnterOrStay(queued, handler);
        }
    }
    _queue.clear();
}

void ContactTracker::DeliverEnterOrStay(const Queued& queued, const ContactHandler& handler) {
    for (int side = 0; side < 2; ++side) {
        // Looked up again for each side: the first side's handler may have ended the pair.
        const auto it = _pairs.find(queued.key);
        if (it == _pairs.end() || it->second.serial != queued.serial) return;
        Pair& pair = it->second;
        const Collider* self = _world.FindCollider(pair.ids[side]);
        const Collider* other = _world.FindCollider(pair.ids[1 - side]);
        if (!self->Enabled() || !other->Enabled()) return;

        if (queued.phase == ContactPhase::Enter) {
            pair.entered[side] = true;
        } else if (!pair.entered[side]) {
            continue;
        }
        if (handler) handler(Describe(pair, side, queued.phase));
    }
}

void ContactTracker::DeliverExit(const Queued& queued, const ContactHandler& handler) {
    for (int side = 0; side < 2; ++side) {
        const Side& self = queued.sides[side];
        const Side& other = queued.sides[1 - side];
        Collider* selfCollider = _world.FindCollider(self.id);
        if (!self.entered || selfCollider == nullptr || !handler) continue;
        handler(ContactEvent{.phase = ContactPhase::Exit,
                             .trigger = queued.trigger,
                             .self = selfCollider,
                             .other = _world.FindCollider(other.id),
                             .selfHandle = self.handle,
                             .selfBodyHandle = self.bodyHandle,
                             .otherHandle = other.handle,
                             .otherBodyHandle = other.bodyHandle});
    }
}

ContactEvent ContactTracker::Describe(const Pair& pair, int side, ContactPhase phase) const {
    Collider* self = _world.FindCollider(pair.ids[side]);
    Collider* other = _world.FindCollider(pair.ids[1 - side]);
    ContactEvent event{.phase = phase,
                       .trigger = self->IsSensor() || other->IsSensor(),
                       .self = self,
                       .other = other,
                       .selfHandle = self->User(),
                       .selfBodyHandle = BodyHandleOf(*self),
                       .otherHandle = other->User(),
                       .otherBodyHandle = BodyHandleOf(*other)};
    if (event.trigger) return event;

    glm::vec2 normalSum{0.0f, 0.0f};
    for (b2Contact* contact : pair.contacts) {
        const int count = contact->GetManifold()->pointCount;
        if (count == 0) continue;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // The solver's normal points from piece A to piece B.
        const bool selfIsA = ColliderOf(contact->GetFixtureA()) == self;
        normalSum += selfIsA ? -ToGlm(manifold.normal) : ToGlm(manifold.normal);
        for (int i = 0; i < count && event.pointCount < kMaxContactPoints; ++i) {
            event.points[event.pointCount++] = ToGlm(manifold.points[i]);
        }
    }
    if (glm::dot(normalSum, normalSum) > 0.0f) event.normal = glm::normalize(normalSum);
    return event;
}

}  // namespace physics
