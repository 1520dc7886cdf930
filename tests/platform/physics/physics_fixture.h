// A world with a recording contact handler and helpers to make the usual bodies.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"

namespace physics::testing {

// Keeps plain copies of a contact event's values, so a test can read them after the colliders
// involved are gone. `otherAlive` stores only whether the event still had its other collider, not
// a pointer to it.
struct Recorded {
    ContactPhase phase;
    UserHandle self;
    UserHandle other;
    bool trigger;
    glm::vec2 normal;
    int pointCount;
    bool otherAlive;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        // The lambda captures `this`, so the world calls back into this very fixture. Each event
        // is recorded before `onEvent` runs, so a test's callback already finds its own event at
        // the back of `events`.
        world.SetContactHandler([this](const ContactEvent& event) {
            events.push_back({event.phase, event.selfHandle, event.otherHandle, event.trigger, event.normal,
                              event.pointCount, event.other != nullptr});
            if (onEvent) onEvent(event);
        });
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) world.Step();
    }

    // Matches the pair in this order only: an event recorded with self and other swapped is not
    // counted.
    int Count(ContactPhase phase, UserHandle self, UserHandle other) const {
        return static_cast<int>(std::ranges::count_if(
            events, [&](const Recorded& e) { return e.phase == phase && e.self == self && e.other == other; }));
    }

    int Count(ContactPhase phase) const {
        return static_cast<int>(std::ranges::count(events, phase, &Recorded::phase));
    }

    // `center` is the middle of the box, so a top at y = 0 with height 1 needs a centre at y =
    // -0.5. The caller owns the collider and must hold the pointer for as long as the box should
    // exist.
    std::unique_ptr<Collider> StaticBox(glm::vec2 center, glm::vec2 size, UserHandle user, int layer = 0) {
        return world.CreateCollider(
            {.shapes = {BoxShape{.size = size}}, .pose = {.position = center}, .layer = layer, .user = user});
    }

    // A long floor whose top is at y = 0.
    std::unique_ptr<Collider> Floor(UserHandle user = 100) { return StaticBox({0.0f, -0.5f}, {400.0f, 1.0f}, user); }

    std::unique_ptr<Body> DynamicBody(glm::vec2 position, UserHandle user = 0) {
        return world.CreateBody({.position = position, .fixedRotation = true, .user = user});
    }

    PhysicsWorld world;
    std::vector<Recorded> events;
    std::function<void(const ContactEvent&)> onEvent;
};

}  // namespace physics::testing
