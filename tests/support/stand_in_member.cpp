/*
 * Reads every health answer from the `BasicHealth` its owner carries at the moment of the call, so
 * a member without one counts as alive, ignores healing and has a maximum of 0.
 */
#include "support/stand_in_member.h"

#include "engine/world/physics/isolated_object.h"
#include "engine/world/physics/isolated_physics.h"
#include "platform/objects/game_object.h"

namespace yk::testing {

using namespace TorvaneEngine;

bool StandInMember::IsAlive() const {
    auto* health = Health();
    return !health || health->CurrentHealth() > 0;
}

void StandInMember::Heal(std::int32_t health) {
    if (auto* pool = Health()) pool->AddCurrentValue(health);
}

int StandInMember::MaxHealth() const {
    return Health() ? Health()->MaxHealth() : 0;
}

IsolatedPhysics2D* StandInMember::Physics() {
    return Owner().GetComponent<IsolatedPhysics2D>();
}

BasicHealth* StandInMember::Health() const {
    return Owner().GetComponent<BasicHealth>();
}

void StandInMember::Awake() {
    // Emptied first, so that a second Awake does not list the same hit boxes twice.
    _hitboxes.clear();
    for (auto* hitbox : Owner().GetComponentsInChildren<Hitbox>(true)) _hitboxes.emplace_back(hitbox);
    _objectTime = Ref<IsolatedObject>(Owner().GetComponent<IsolatedObject>());
    _facing = HorizontalDirection::Right;
    if (auto* health = Health()) health->Reset();
}

}  // namespace yk::testing
