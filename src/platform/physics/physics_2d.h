// Queries and settings of the current run time's physics world.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/physics_types.h"

namespace yk {

class Collider2D;
class Rigidbody2D;

/// One hit of a ray or a swept circle. Tests false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec2 point{0.0f, 0.0f};
    glm::vec2 normal{0.0f, 0.0f};
    float distance = 0.0f;

    explicit operator bool() const { return collider != nullptr; }
    Rigidbody2D* Rigidbody() const;
};

/// The physics world of the current run time, as game code asks it things. Every query first moves whatever was
/// moved by transform, so it sees the world as the code left it. Masks are of layers; `triggers` says whether
/// trigger colliders count (by default as QueriesHitTriggers says).
class Physics2D {
public:
    static constexpr std::uint32_t kAllLayers = physics::kAllLayers;
    static constexpr float kUnlimited = physics::kUnlimited;

    /// The nearest hit. A ray that starts inside a collider hits it at distance 0; a zero-length ray finds only those.
    static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance = kUnlimited,
                                std::uint32_t mask = kAllLayers);
    static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t mask,
                                bool triggers);
    /// Every hit, nearest first, one per collider, at most `maxHits`.
    static std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance = kUnlimited,
                                                std::uint32_t mask = kAllLayers,
                                                std::size_t maxHits = physics::kAllHits);
    static RaycastHit2D CircleCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance = kUnlimited,
                                   std::uint32_t mask = kAllLayers);
    static std::vector<RaycastHit2D> CircleCastAll(glm::vec2 origin, float radius, glm::vec2 direction,
                                                   float distance = kUnlimited, std::uint32_t mask = kAllLayers);

    /// The first collider by age that overlaps the shape, or none; the All forms give every one, oldest first.
    static Collider2D* OverlapPoint(glm::vec2 point, std::uint32_t mask = kAllLayers);
    static std::vector<Collider2D*> OverlapPointAll(glm::vec2 point, std::uint32_t mask = kAllLayers);
    static Collider2D* OverlapCircle(glm::vec2 center, float radius, std::uint32_t mask = kAllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t mask = kAllLayers);
    /// `angle` in degrees.
    static Collider2D* OverlapCapsule(glm::vec2 center, glm::vec2 size, physics::CapsuleDirection direction,
                                      float angle, std::uint32_t mask = kAllLayers);
    static std::vector<Collider2D*> OverlapCapsuleAll(glm::vec2 center, glm::vec2 size,
                                                      physics::CapsuleDirection direction, float angle,
                                                      std::uint32_t mask = kAllLayers);

    /// Whether the two touch as of the last step (two triggers count).
    static bool IsTouching(const Collider2D& a, const Collider2D& b);

    /// The layer matrix, symmetric. Changes reach existing contacts at the next step.
    static bool GetIgnoreLayerCollision(int a, int b);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static std::uint32_t GetLayerCollisionMask(int layer);
    static std::array<std::uint32_t, 32> LayerMatrix();
    static void SetLayerMatrix(const std::array<std::uint32_t, 32>& matrix);

    /// Ignores between two colliders, in place until undone or either goes; they reach existing contacts at the next
    /// step.
    static void IgnoreCollision(const Collider2D& a, const Collider2D& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

    static glm::vec2 Gravity();
    static void SetGravity(glm::vec2 gravity);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// Moves whatever was moved by transform now.
    static void SyncTransforms();
    /// A digest of every body's pose and velocity, for comparing runs.
    static std::uint64_t StateHash();
};

}  // namespace yk
