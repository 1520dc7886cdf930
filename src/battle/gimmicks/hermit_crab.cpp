/*
 * Walks the crab back and forth once a player has touched it. Each frame moves first, then places
 * the ray origins at the front edge, then casts the rays. A turn found by the rays is only noted
 * in `_facingChange` and carried out by the next frame's move, which flips rotation, speed and ray
 * side together.
 */
#include "battle/gimmicks/hermit_crab.h"

#include "engine/world/actors/player_link.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"

namespace battle {
namespace {

constexpr float kGroundProbe = 1;

// An unknown layer gives an empty mask, because shifting by a negative index is undefined. Index 3
// gives 8.
std::uint32_t Bit(std::string_view layer) {
    const int index = yk::Layers::NameToLayer(layer);
    return index < 0 ? 0u : 1u << index;
}

}  // namespace

// Climbs from the collider through its parents, so colliders on child objects count as the crab's
// own.
bool HermitCrab::IsOwn(const yk::Collider2D& collider) const {
    for (const auto* at = &collider.GetTransform(); at; at = at->Parent())
        if (at == &GetTransform()) return true;
    return false;
}

void HermitCrab::Awake() {
    _startMoveFlg = false;
    _rayPointSide = 1;
    _movingSpeed = 1;
    for (auto* box : Owner().GetComponentsInChildren<yk::BoxCollider2D>(true))
        if (box->Owner().Name() == "Guard") {
            // A mirrored object has a negative scale, hence the absolute value: a box 2 wide at
            // scale -1.5 measures 3. Without a "Guard" box the size stays zero and the rays start
            // at the crab's centre.
            const glm::vec3 scale = box->GetTransform().LossyScale();
            _colSize = box->Size() * glm::abs(glm::vec2(scale));
            break;
        }
    _facing = FACING_RIGHT;
    _facingChange = false;
    _rigidbody = yk::Ref<yk::Rigidbody2D>(Owner().GetComponent<yk::Rigidbody2D>());
    _box = yk::Ref<yk::BoxCollider2D>(Owner().GetComponent<yk::BoxCollider2D>());
}

void HermitCrab::OnTriggerEnter2D(yk::Collider2D* other) {
    if (_startMoveFlg || !other || !_box) return;
    auto* player = other->Owner().GetComponentInParent<TorvaneEngine::IPlayerCharacter>(true);
    auto* playerObject = dynamic_cast<yk::Component*>(player);
    if (!playerObject) return;
    auto* capsule = playerObject->Owner().GetComponentInChildren<yk::CapsuleCollider2D>(true);
    // Entering some trigger of the crab is not enough: the player's capsule must be touching this
    // very box.
    if (capsule && yk::Physics2D::IsTouching(*_box, *capsule)) _startMoveFlg = true;
}

void HermitCrab::Update() {
    if (!_startMoveFlg) return;
    Moving();
    RayUpdate();
    RayHit();
}

// `_facing` was already switched by RayHit; flipping the ray side here brings the two back in step
// before the next rays are cast.
void HermitCrab::Moving() {
    if (_facingChange) {
        auto angles = GetTransform().LocalEulerAngles();
        angles.y += 180.0f;
        GetTransform().SetLocalEulerAngles(angles);
        _facingChange = false;
        _movingSpeed = -_movingSpeed;
        _rayPointSide = -_rayPointSide;
    }
    if (_rigidbody) _rigidbody->SetVelocity({_movingSpeed, 0.0f});
}

// At (5, 2) with a size of 2 by 1 and side 1, the side point is (6, 2) and the point below it (6,
// 1.5).
void HermitCrab::RayUpdate() {
    const glm::vec2 at(GetTransform().Position());
    _sidePos = {at.x + _colSize.x * 0.5f * static_cast<float>(_rayPointSide), at.y};
    _sideUnderPos = {_sidePos.x, at.y - _colSize.y * 0.5f};
}

void HermitCrab::RayHit() {
    if (_facing == FACING_RIGHT) {
        if (ShouldTurn(1.0f)) {
            _facing = FACING_LEFT;
            _facingChange = true;
        }
        return;
    }
    if (ShouldTurn(-1.0f)) {
        _facing = FACING_RIGHT;
        _facingChange = true;
    }
}

bool HermitCrab::ShouldTurn(float side) const {
    const glm::vec2 ahead(side, 0.0f);
    bool turn = false;
    if (Hits(_sidePos, ahead, RAY_DIS_SHORT, Bit("Player")) &&
        Hits(_sidePos, ahead, RAY_DIS_LONG, Bit("Platforms") | Bit("BoneFloor")))
        turn = true;
    // The inverted mask takes every layer but these two as ground, so a player or an enemy under
    // the edge does not hide a ledge.
    if (!Hits(_sideUnderPos, {0.0f, -1.0f}, kGroundProbe, ~(Bit("Player") | Bit("Enemy")))) turn = true;
    return turn;
}

bool HermitCrab::Hits(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t mask) const {
    // All hits are walked, not just the nearest, so a trigger or the crab's own collider does not
    // hide what lies behind it.
    for (const auto& hit : yk::Physics2D::RaycastAll(origin, direction, distance, mask)) {
        if (hit.collider->IsTrigger()) continue;
        if (IsOwn(*hit.collider)) continue;
        return true;
    }
    return false;
}

YK_COMPONENT(HermitCrab)

}  // namespace battle
