// The plain records shared by the physics world, its bodies and its colliders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace physics {

class Body;
class Collider;

/// An opaque value that the owner of a body or collider stores with it, so that events can be mapped back.
using UserHandle = std::uint64_t;

/// Serial numbers, never reused within a world. 0 means none.
using ColliderId = std::uint32_t;
using BodyId = std::uint32_t;

inline constexpr int kLayerCount = 32;
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

constexpr LayerMask LayerBit(int layer) {
    return LayerMask{1} << layer;
}

inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();
inline constexpr std::size_t kAllHits = std::numeric_limits<std::size_t>::max();

/// An axis-aligned box, size by centre.
struct BoxShape {
    glm::vec2 size{1.0f, 1.0f};
    glm::vec2 center{0.0f, 0.0f};
    float angle = 0.0f;  // radians
};

struct CircleShape {
    float radius = 0.5f;
    glm::vec2 center{0.0f, 0.0f};
};

enum class CapsuleDirection { Vertical, Horizontal };

/// A box with a half circle on each end, inside `size`: a vertical capsule 1.6 x 4 has radius 0.8.
struct CapsuleShape {
    glm::vec2 size{1.0f, 2.0f};
    CapsuleDirection direction = CapsuleDirection::Vertical;
    glm::vec2 center{0.0f, 0.0f};
};

/// A simple polygon of any winding, convex or not. It is cut into convex pieces of at most 8 corners.
struct PolygonShape {
    std::vector<glm::vec2> points;
};

/// A hollow line that collides on its right-hand side going from point to point, so that the solid side lies on the
/// left: a counter-clockwise loop is solid inside. Joints between its edges never catch a sliding shape.
struct ChainShape {
    std::vector<glm::vec2> points;
    bool loop = false;
};

using Shape = std::variant<BoxShape, CircleShape, CapsuleShape, PolygonShape, ChainShape>;

/// Places a collider's shapes relative to its body (or to the world when it has none): a shape point p lands at
/// position + rotate(angle, scale * p). A negative scale mirrors.
struct Pose {
    glm::vec2 position{0.0f, 0.0f};
    float angle = 0.0f;  // radians
    glm::vec2 scale{1.0f, 1.0f};

    bool operator==(const Pose&) const = default;
};

struct Bounds {
    glm::vec2 min{0.0f, 0.0f};
    glm::vec2 max{0.0f, 0.0f};

    glm::vec2 Center() const { return (min + max) * 0.5f; }
    glm::vec2 Size() const { return max - min; }
};

enum class ContactPhase { Enter, Stay, Exit };

/// At most this many contact points are kept per event; a pair touching through more fixtures reports the first ones.
inline constexpr int kMaxContactPoints = 8;

/// One side of a contact between two colliders, as its receiver `self` sees it.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;       // either collider is a sensor: no points and no normal then
    Collider* self = nullptr;   // alive during the call
    Collider* other = nullptr;  // null only on an exit after the other collider was destroyed
    UserHandle selfHandle = 0;
    UserHandle selfBodyHandle = 0;  // of the body that self belongs to, 0 for none
    UserHandle otherHandle = 0;
    UserHandle otherBodyHandle = 0;
    glm::vec2 normal{0.0f, 0.0f};  // unit, pointing at self: up for something standing on the other
    int pointCount = 0;
    std::array<glm::vec2, kMaxContactPoints> points{};
};

/// What a query looks at: colliders on layers in `mask`, and sensors only when `triggers` is set.
struct QueryFilter {
    LayerMask mask = kAllLayers;
    bool triggers = true;
};

struct RayHit {
    Collider* collider = nullptr;
    glm::vec2 point{0.0f, 0.0f};
    glm::vec2 normal{0.0f, 0.0f};
    float distance = 0.0f;
};

}  // namespace physics
