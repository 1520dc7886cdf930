// The goal marker of a stage that ends at the goal.
#pragma once

#include <memory>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/collision_2d.h"

namespace audio {
class AudioClip;
}

namespace battle {

/// Lights its fire and tells the player it reached the goal the first time a player's collider (not an attack's)
/// enters it, in a stage cleared by the goal; in other stages it does nothing.
class Goal final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<Goal>& type);
    bool IsGoal() const { return _isGoal; }
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    yk::Ref<yk::GameObject> _fireSprite;
    std::shared_ptr<audio::AudioClip> _mapFire;
    bool _isGoal = false;
};

}  // namespace battle
