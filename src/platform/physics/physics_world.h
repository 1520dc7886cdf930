#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"

class b2World;
class b2Body;

namespace physics {

class ContactTracker;

using ContactHandler = std::function<void(const ContactEvent&)>;
/// Whether a stay of `self` (a trigger pair or not) is wanted by anyone on its side.
using StayFilter = std::function<bool(const Collider& self, bool trigger)>;

/// The 2D simulation, stepped at a fixed 0.02 s. On top of the solver it keeps 32 layers with a collision matrix that
/// may change in play, ignores between two given colliders, and contact events per collider pair: enter, stay on
/// every later step while either body is awake, and exit, each raised once however many pieces touch. Events wait until
/// the step is over and go to the handler one side at a time, so a handler may change or destroy bodies and colliders;
/// an enter or stay whose collider was disabled or destroyed in the meantime is dropped. Only pairs with a dynamic body
/// ever touch.
///
/// Queries see the world as the last change left it: moving a body moves it for queries at once.
class PhysicsWorld {
public:
    static constexpr float kStepSeconds = 0.02f;

    explicit PhysicsWorld(glm::vec2 gravity = {0.0f, -9.81f});
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    std::unique_ptr<Body> CreateBody(const BodyDef& def);
    /// `body` null puts the collider on the world's static body, at `def.pose` in the world.
    std::unique_ptr<Collider> CreateCollider(const ColliderDef& def, Body* body = nullptr);

    /// Advances by kStepSeconds, then delivers the step's contact events and any raised since the last step.
    void Step();
    void SetContactHandler(ContactHandler handler) { _handler = std::move(handler); }
    /// A stay that the filter turns down is neither described nor handed to the handler, for that side. It is asked
    /// when the step's stays are queued and again as each is handed out, and must answer the same both times: what
    /// the handler does to the earlier events may not change what the filter reads.
    void SetStayFilter(StayFilter filter) { _stayFilter = std::move(filter); }

    glm::vec2 Gravity() const;
    void SetGravity(glm::vec2 gravity);

    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    /// The layers that `layer` collides with.
    LayerMask CollisionMask(int layer) const { return _matrix.at(layer); }
    const std::array<LayerMask, kLayerCount>& LayerMatrix() const { return _matrix; }
    void SetLayerMatrix(const std::array<LayerMask, kLayerCount>& matrix);

    /// Takes effect on existing contacts at the next step.
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

    /// Hits sorted nearest first, one per collider, at most `maxHits` (or kAllHits). `distance` may be kUnlimited. A
    /// ray that starts inside a collider hits it at distance 0 with the normal against the ray; a zero-length ray only
    /// finds those.
    std::vector<RayHit> RayCast(glm::vec2 origin, glm::vec2 direction, float distance = kUnlimited,
                                const QueryFilter& filter = {}, std::size_t maxHits = 16) const;
    /// A circle swept along a line: hits as for RayCast, the point where the circle first touches.
    std::vector<RayHit> CircleCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance = kUnlimited,
                                   const QueryFilter& filter = {}, std::size_t maxHits = 16) const;

    /// Colliders that overlap or touch the shape, ordered by id.
    std::vector<Collider*> OverlapPoint(glm::vec2 point, const QueryFilter& filter = {}) const;
    std::vector<Collider*> OverlapCircle(glm::vec2 center, float radius, const QueryFilter& filter = {}) const;
    std::vector<Collider*> OverlapCapsule(glm::vec2 center, glm::vec2 size, CapsuleDirection direction, float angle,
                                          const QueryFilter& filter = {}) const;

    /// Whether the two are in contact as of the last step (a trigger pair counts).
    bool IsTouching(const Collider& a, const Collider& b) const;

    Collider* FindCollider(ColliderId id) const;
    /// A digest of every body's position, angle and velocities, for comparing runs.
    std::uint64_t StateHash() const;

private:
    friend class Body;
    friend class Collider;
    friend class ContactTracker;

    std::vector<RayHit> ShapeCast(glm::vec2 origin, float radius, glm::vec2 direction, float distance,
                                  const QueryFilter& filter, std::size_t maxHits) const;
    void RefilterLayer(int layer);

    std::unique_ptr<b2World> _world;
    std::unique_ptr<ContactTracker> _contacts;
    b2Body* _ground = nullptr;
    std::array<LayerMask, kLayerCount> _matrix;
    std::unordered_set<std::uint64_t> _ignored;
    std::map<BodyId, Body*> _bodies;
    std::vector<Body*> _hooked;  // bodies with work before and after a step, in the order they asked
    std::map<ColliderId, Collider*> _colliders;
    BodyId _lastBodyId = 0;
    ColliderId _lastColliderId = 0;
    ContactHandler _handler;
    StayFilter _stayFilter;
};

}  // namespace physics
