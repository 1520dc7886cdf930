// A hermit crab that walks once the player touches it, turning at ledges and in front of a player with a wall behind.
#pragma once

#include <glm/vec2.hpp>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/collision_2d.h"

namespace yk {
class BoxCollider2D;
class Rigidbody2D;
}  // namespace yk

namespace battle {

/// Idle until a player's body touches its own box; then it walks at 1 unit a second for the rest of the stage. It
/// turns when no ground lies within 1 unit below its front edge, and when a player stands within 1 unit in front
/// of it with solid ground within 4 units the same way; it does not turn at a bare wall. A turn shows in the next
/// frame's step. Its rays pass its own colliders and every trigger.
class HermitCrab final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static constexpr bool FACING_LEFT = false;
    static constexpr bool FACING_RIGHT = true;
    static constexpr float RAY_DIS_SHORT = 1;
    static constexpr float RAY_DIS_LONG = 4;

    bool IsMoving() const { return _startMoveFlg; }
    bool IsFacingRight() const { return _facing == FACING_RIGHT; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    void Moving();
    void RayUpdate();
    void RayHit();
    /// Whether the rays on one side ask for a turn.
    bool ShouldTurn(float side) const;
    bool IsOwn(const yk::Collider2D& collider) const;
    bool Hits(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t mask) const;

    bool _startMoveFlg = false;
    bool _facing = FACING_RIGHT;
    bool _facingChange = false;
    int _rayPointSide = 1;
    float _movingSpeed = 1;
    glm::vec2 _colSize{0.0f};
    glm::vec2 _sidePos{0.0f};
    glm::vec2 _sideUnderPos{0.0f};
    yk::Ref<yk::Rigidbody2D> _rigidbody;
    yk::Ref<yk::BoxCollider2D> _box;
};

}  // namespace battle
