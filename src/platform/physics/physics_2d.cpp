/*
 * Answers game code's queries by passing them to the current physics world and turning the world's
 * colliders back into components. Queries go through Synced, which first takes over poses changed
 * by transform, and their results go through Hits or Colliders, which drop entries whose component
 * no longer resolves; First and FirstOf keep only the front one. The settings of layers, gravity
 * and ignored pairs go straight to the world without a sync. Whether triggers count by default is
 * a flag kept here, outside the world.
 */
#include "platform/physics/physics_2d.h"

#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody_2d.h"

namespace yk {
namespace {

// Current makes the system on first use, so a query also works before anything else has touched
// physics in this run time.
PhysicsSystem& Synced() {
    PhysicsSystem& system = PhysicsSystem::Current();
    system.Sync();
    return system;
}

// What stands for a collider in the world: its composite's identity when it is part of one.
const physics::Collider* IdentityOf(const Collider2D& collider) {
    // A collider with a handle of its own stands for itself; the composite above it is asked only
    // when there is none. The result may still be null when the composite has no handle.
    if (const physics::Collider* handle = collider.Handle()) return handle;
    if (const auto* composite = collider.Owner().GetComponentInParent<CompositeCollider2D>(true)) {
        return composite->Handle();
    }
    return nullptr;
}

// Keeps the order of the world's hits, so the nearest stays in front; hits that no longer resolve
// to a component leave no gap.
std::vector<RaycastHit2D> Hits(const std::vector<physics::RayHit>& found) {
    std::vector<RaycastHit2D> hits;
    hits.reserve(found.size());
    for (const physics::RayHit& hit : found) {
        if (Collider2D* collider = PhysicsSystem::ColliderOf(hit.collider)) {
            hits.push_back({collider, hit.point, hit.normal, hit.distance});
        }
    }
    return hits;
}

// With nothing left after the filtering, the default hit comes back, whose null collider makes it
// test false.
RaycastHit2D First(const std::vector<physics::RayHit>& found) {
    std::vector<RaycastHit2D> hits = Hits(found);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> Colliders(const std::vector<physics::Collider*>& found) {
    std::vector<Collider2D*> colliders;
    colliders.reserve(found.size());
    for (const physics::Collider* collider : found) {
        if (Collider2D* component = PhysicsSystem::ColliderOf(collider)) colliders.push_back(component);
    }
    return colliders;
}

Collider2D* FirstOf(const std::vector<physics::Collider*>& found) {
    std::vector<Collider2D*> colliders = Colliders(found);
    return colliders.empty() ? nullptr : colliders.front();
}

// Shared by the whole process: a new run time with a new world keeps the value set last.
bool g_queriesHitTriggers = true;

physics::QueryFilter Filter(std::uint32_t mask, bool triggers) {
    return {.mask = mask, .triggers = triggers};
}

}  // namespace

Rigidbody2D* RaycastHit2D::Rigidbody() const {
    return collider ? collider->AttachedRigidbody() : nullptr;
}

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t mask) {
    return Raycast(origin, direction, distance, mask, g_queriesHitTriggers);
}

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t mask,
                                bool triggers) {
    // Colliders whose components are gone are skipped, so ask for a few more than one.
    return First(Synced().World().RayCast(origin, direction, distance, Filter(mask, triggers), 4));
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                                std::uint32_t mask, std::size_t maxHits) {
    // The world applies the limit before Hits drops colliders without components, so the list can
    // be shorter than maxHits even when more lie along the ray.
    return Hits(Synced().World().RayCast(origin, direction, distance, Filter(mask, g_queriesHitTriggers), maxHits));
}

RaycastHit2D Physics2D::CircleCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance,
                                   std::uint32_t mask) {
    return First(
        Synced().World().CircleCast(origin, radius, direction, distance, Filter(mask, g_queriesHitTriggers), 4));
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(glm::vec2 origin, float radius, glm::vec2 direction, float distance,
                                                   std::uint32_t mask) {
    return Hits(Synced().World().CircleCast(origin, radius, direction, distance, Filter(mask, g_queriesHitTriggers),
                                            physics::kAllHits));
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, std::uint32_t mask) {
    return FirstOf(Synced().World().OverlapPoint(point, Filter(mask, g_queriesHitTriggers)));
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(glm::vec2 point, std::uint32_t mask) {
    return Colliders(Synced().World().OverlapPoint(point, Filter(mask, g_queriesHitTriggers)));
}

Collider2D* Physics2D::OverlapCircle(glm::vec2 center, float radius, std::uint32_t mask) {
    return FirstOf(Synced().World().OverlapCircle(center, radius, Filter(mask, g_queriesHitTriggers)));
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t mask) {
    return Colliders(Synced().World().OverlapCircle(center, radius, Filter(mask, g_queriesHitTriggers)));
}

Collider2D* Physics2D::OverlapCapsule(glm::vec2 center, glm::vec2 size, physics::CapsuleDirection direction,
                                      float angle, std::uint32_t mask) {
    // The world takes radians, so 90 degrees goes in as about 1.571.
    return FirstOf(Synced().World().OverlapCapsule(center, size, direction, glm::radians(angle),
                                                   Filter(mask, g_queriesHitTriggers)));
}

std::vector<Collider2D*> Physics2D::OverlapCapsuleAll(glm::vec2 center, glm::vec2 size,
                                                      physics::CapsuleDirection direction, float angle,
                                                      std::uint32_t mask) {
    return Colliders(Synced().World().OverlapCapsule(center, size, direction, glm::radians(angle),
                                                     Filter(mask, g_queriesHitTriggers)));
}

// No sync is made here: touches are those of the last step, and moving a transform does not change
// them until the next one.
bool Physics2D::IsTouching(const Collider2D& a, const Collider2D& b) {
    return a.IsTouching(b);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // The world stores which layers collide, the opposite of what is asked here, hence the
    // negation here and in the setter.
    return !PhysicsSystem::Current().World().LayersCollide(a, b);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsSystem::Current().World().SetLayersCollide(a, b, !ignore);
}

std::uint32_t Physics2D::GetLayerCollisionMask(int layer) {
    return PhysicsSystem::Current().World().CollisionMask(layer);
}

std::array<std::uint32_t, 32> Physics2D::LayerMatrix() {
    return PhysicsSystem::Current().World().LayerMatrix();
}

void Physics2D::SetLayerMatrix(const std::array<std::uint32_t, 32>& matrix) {
    PhysicsSystem::Current().World().SetLayerMatrix(matrix);
}

// Both sides are looked up by identity, so ignoring one part of a composite ignores the whole
// composite. If either side has no handle nothing is recorded, and the call must be made again
// once it has one.
void Physics2D::IgnoreCollision(const Collider2D& a, const Collider2D& b, bool ignore) {
    const physics::Collider* first = IdentityOf(a);
    const physics::Collider* second = IdentityOf(b);
    if (!first || !second) return;
    PhysicsSystem::Current().World().IgnoreCollision(*first, *second, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
    const physics::Collider* first = IdentityOf(a);
    const physics::Collider* second = IdentityOf(b);
    // A side with no handle cannot be in an ignored pair, so the answer is then false.
    return first && second && PhysicsSystem::Current().World().IsIgnoringCollision(*first, *second);
}

glm::vec2 Physics2D::Gravity() {
    return PhysicsSystem::Current().World().Gravity();
}

void Physics2D::SetGravity(glm::vec2 gravity) {
    PhysicsSystem::Current().World().SetGravity(gravity);
}

bool Physics2D::QueriesHitTriggers() {
    return g_queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
    g_queriesHitTriggers = hit;
}

void Physics2D::SyncTransforms() {
    Synced();
}

std::uint64_t Physics2D::StateHash() {
    // Synced first, so that poses set by transform since the last step are part of the digest.
    return Synced().World().StateHash();
}

}  // namespace yk
