// A floor of bones that gives way under a player who stands on it too long, and comes back.
#pragma once

#include <glm/vec3.hpp>

#include "engine/world/combat/obstacle.h"
#include "platform/async/routine.h"
#include "platform/physics/collision_2d.h"

namespace yk {
class BoxCollider2D;
class Rigidbody2D;
}  // namespace yk
namespace yk::anim {
class Animator;
}

namespace battle {

/// Counts the physics time a player's hit box spends in its trigger; past `_waitTime` it drops straight down, and
/// `_aliveTime` after each drop starts it is back in its place, frozen. Leaving the trigger starts the count anew.
class BoneFloor final : public TorvaneEngine::SimpleObstacle, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<BoneFloor>& type);

    float StayTime() const { return _stayTime; }

    void Start() override;
    void OnTriggerStay2D(yk::Collider2D* other) override;
    void OnTriggerExit2D(yk::Collider2D* other) override;

private:
    yk::Routine Alive();

    yk::Ref<yk::BoxCollider2D> _collider;
    float _waitTime = 1;
    float _aliveTime = 3;
    float _stayTime = 0;
    yk::Ref<yk::Rigidbody2D> _rigidbody;
    glm::vec3 originPos{0.0f};
    yk::Ref<yk::anim::Animator> _animator;
};

}  // namespace battle
