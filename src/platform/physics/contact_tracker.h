// Internal to the physics folder: the only header besides the .cpp files that sees the solver.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "platform/physics/physics_world.h"

namespace physics {

/// A one-way collider is solid only where the contact normal lies within about 72 degrees of its up.
inline constexpr float kOneWayMinCos = 0.3f;

std::uint64_t PairKey(ColliderId a, ColliderId b);
Collider* ColliderOf(const b2Fixture* fixture);
/// The layer of the piece's collider, which every piece carries in its filter so that filtering reads no collider.
inline int LayerOf(const b2Fixture& fixture) {
    return fixture.GetFilterData().groupIndex;
}

/// Turns the solver's contacts between pieces into contacts between colliders. A pair begins when its first piece
/// touches and ends when its last one stops, judged after the whole step, so a shape rolling from one edge of a chain
/// onto the next never ends and restarts. It also filters pairs by layer and ignore list and lets one-way colliders
/// be passed.
class ContactTracker final : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactTracker(PhysicsWorld& world) : _world(world) {}

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    void BeginStep() { _inStep = true; }
    /// Queues the step's enters, exits and stays.
    void EndStep();
    /// Hands every queued event to `handler` (which may be empty), including those that handlers raise meanwhile.
    void Deliver(const ContactHandler& handler);

    /// While held, a pair whose last piece goes away waits for the next step to find out whether the new pieces
    /// touch again, instead of ending at once.
    void Hold() { ++_holding; }
    void Release() { --_holding; }
    /// Ends at once the held pairs of a collider that is going away.
    void Forget(const Collider& collider);
    bool IsTouching(ColliderId a, ColliderId b) const;

private:
    struct Side {
        ColliderId id = 0;
        UserHandle handle = 0;
        UserHandle bodyHandle = 0;
        bool entered = false;
    };

    // A pair keeps its slot until the end of the next delivery after it ended, so that queued events can point at it
    // and tell by its serial whether it is still the pair they were raised for. A free slot has serial 0.
    // What the pass for stays reads is all there is of it; its pieces' contacts lie apart, in `_contacts`.
    struct Pair {
        std::array<Collider*, 2> colliders{};   // by id
        std::array<const b2Body*, 2> bodies{};  // as of the latest contact
        std::uint64_t key = 0;
        std::uint32_t serial = 0;
        std::uint32_t touching = 0;  // how many contacts of pieces it has
        bool fresh = true;           // its enter is not queued yet
        bool dirty = false;
        bool ended = false;
        std::array<bool, 2> entered{};
    };

    struct Exit {
        bool trigger = false;
        std::array<Side, 2> sides{};
    };

    struct Queued {
        ContactPhase phase = ContactPhase::Enter;
        std::uint32_t pair = 0;  // enters and stays: the pair's slot
        std::uint32_t serial = 0;
        std::size_t exit = 0;  // exits: index into _exits
    };

    bool PassesOneWay(b2Contact* contact, const Collider& a, const Collider& b) const;
    void MarkDirty(Pair& pair);
    void End(Pair& pair);
    // Whether the stay filter lets the pair's stay through for either side that entered: a stay that it turns down
    // for both is not queued at all. The filter is asked again at delivery, and answers the same there.
    bool Wanted(const Pair& pair) const;
    void DeliverEnterOrStay(const Queued& queued, const ContactHandler& handler);
    void DeliverExit(const Exit& exit, const ContactHandler& handler);
    ContactEvent Describe(const Pair& pair, ContactPhase phase) const;
    void Sweep();
    Pair* Find(std::uint64_t key);
    const Pair* Find(std::uint64_t key) const;

    PhysicsWorld& _world;
    // The pairs lie in one array, which every step walks for its stays, and are found by key through the index.
    // Handlers may begin pairs, which can move the array: events hold slots, never pointers.
    std::vector<Pair> _pairs;
    std::vector<std::vector<b2Contact*>> _contacts;  // by slot, kept with their memory when the slot is freed
    std::vector<std::uint32_t> _freeSlots;
    std::unordered_map<std::uint64_t, std::uint32_t> _slots;
    std::vector<std::uint32_t> _byAge;  // the slots of the pairs in the order they began, for stays
    std::vector<std::uint64_t> _dirty;
    std::vector<std::uint64_t> _ended;
    std::unordered_set<b2Contact*> _passing;  // one-way contacts let through for as long as they last
    std::vector<Queued> _queue;
    std::vector<Exit> _exits;
    std::uint32_t _serial = 0;
    bool _inStep = false;
    int _holding = 0;
};

/// Holds pairs for the duration of a rebuild.
class HoldPairs {
public:
    explicit HoldPairs(ContactTracker& tracker) : _tracker(tracker) { _tracker.Hold(); }
    HoldPairs(const HoldPairs&) = delete;
    HoldPairs& operator=(const HoldPairs&) = delete;
    ~HoldPairs() { _tracker.Release(); }

private:
    ContactTracker& _tracker;
};

}  // namespace physics
