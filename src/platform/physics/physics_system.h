// The physics world of a run time and its place in the frame.
#pragma once

#include <cstdint>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/objects/component.h"
#include "platform/objects/transform.h"
#include "platform/physics/physics_world.h"

namespace yk {

class Runtime;
class Rigidbody2D;
class Collider2D;
class ComponentType;
class ICollisionHandler2D;
struct Collision2D;

/// A component that mirrors its transform into the physics world. It hears of every change to its transform or a
/// parent and is brought up to date before the next step or query.
class PhysicsComponent : public Component, public TransformObserver {
public:
    void OnTransformChanged(Transform& transform) override;

    void Awake() override;
    void OnDestroy() override;

protected:
    /// Brings the physics side up to date with the transform.
    virtual void SyncPose() = 0;
    /// Asks for SyncPose before the next step or query.
    void MarkDirty();
    /// Whether it has woken and hears of its transform.
    bool Observing() const { return _observing; }
    /// Whether its transform changed since the last sync.
    bool IsDirty() const { return _dirty; }

private:
    friend class PhysicsSystem;
    bool _dirty = false;
    bool _observing = false;
};

/// One per run time, made on first use and kept in its services. It steps the world in every fixed step (hooked on
/// Phase::FixedStep, after the components' FixedUpdate): moves whatever was moved by transform, steps, writes the
/// bodies' poses back into their transforms, then delivers the step's contacts to the objects' handlers. From the
/// draw phase until the next frame begins, the transforms of interpolating bodies show a pose between the last two
/// steps, for the picture; the frame itself, logic above all, only ever sees stepped poses. A transform written in
/// that time is a teleport like any other.
class PhysicsSystem {
public:
    explicit PhysicsSystem(Runtime& runtime);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The system of the current run time, made now if it has none.
    static PhysicsSystem& Current();
    /// The system of the current run time, or none.
    static PhysicsSystem* Find();

    physics::PhysicsWorld& World() { return _world; }
    const physics::PhysicsWorld& World() const { return _world; }

    /// Moves bodies and colliders whose transforms changed since the last sync. Queries call it first.
    void Sync();
    /// What the fixed step does: sync, step, write back, deliver contacts.
    void Step();

    /// Handles that the physics world carries back in its events.
    static physics::UserHandle HandleOf(const Object& object);
    static Object* Resolve(physics::UserHandle handle);
    static Collider2D* ColliderOf(const physics::Collider* collider);

private:
    friend class PhysicsComponent;
    friend class Rigidbody2D;
    friend class Collider2D;

    // What an object's components take: the calls (bits, see CallOf) that some of them may take, and which of its
    // first 32 components take any (all bits set when it has more).
    struct Taken {
        std::uint8_t calls = 0;
        std::uint32_t takers = 0;
    };
    // What a collider's contacts may reach on its own object and on its body's, as worked out when the calls epoch
    // was `epoch`.
    struct Heard {
        std::uint32_t epoch = 0;
        Taken self;
        Taken body;
        std::uint8_t Either() const { return self.calls | body.calls; }
    };
    // A contact as the step reported it, kept by handles until the bodies have written their poses back.
    struct QueuedContact {
        physics::ContactPhase phase = physics::ContactPhase::Enter;
        bool trigger = false;
        physics::UserHandle self = 0;
        physics::UserHandle selfBody = 0;
        physics::UserHandle other = 0;
        physics::UserHandle otherBody = 0;
        glm::vec2 normal{0.0f, 0.0f};
        std::uint32_t firstPoint = 0;  // in its queue's points
        std::uint32_t pointCount = 0;
        Heard heard;  // as of the step, while no component has come or gone since
    };
    // A step's contacts; most touches are triggers without points, so the points are kept apart.
    struct ContactQueue {
        std::vector<QueuedContact> contacts;
        std::vector<glm::vec2> points;
    };

    void MarkDirty(PhysicsComponent& component);
    void Forget(PhysicsComponent& component);
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);

    void WriteBack();
    void ShowInterpolated();
    void Show(float alpha);
    void Unshow();
    void Queue(const physics::ContactEvent& event);
    void Deliver(const QueuedContact& contact, const std::vector<glm::vec2>& points);
    /// `taken` is what the receiver took when the epoch was `epoch`.
    template <class Record>
    void DeliverTo(GameObject& receiver, Taken taken, std::uint32_t epoch, const QueuedContact& contact,
                   std::uint8_t call, Collider2D* other, const Record& record);
    template <class Record>
    static void Call(ICollisionHandler2D& handler, const QueuedContact& contact, Collider2D* other,
                     const Record& record);
    // What the physics knows of a class of component: where its handler part lies in it, if it has one, so that a
    // contact costs no cast per component; and which calls it has been seen to leave empty.
    struct HandlerClass {
        std::optional<std::ptrdiff_t> offset;
        std::uint8_t leftEmpty = 0;
    };
    HandlerClass& ClassOf(Component& component);
    Taken TakenBy(const GameObject& object);
    /// What a contact of the collider may reach, on its object and on its body's: worked out from handles, or kept
    /// in the collider for its present body.
    Heard HeardBy(physics::UserHandle collider, physics::UserHandle body);
    Heard HeardBy(const physics::Collider& collider);
    /// Changes whenever what any object's components take may have changed: components came or went, or a call
    /// was found left empty.
    std::uint32_t CallsEpoch();
    static std::uint8_t CallOf(physics::ContactPhase phase, bool trigger);

    Runtime& _runtime;
    physics::PhysicsWorld _world;
    std::vector<PhysicsComponent*> _dirty;
    std::vector<Rigidbody2D*> _bodies;
    std::vector<Collider2D*> _colliders;
    ContactQueue _queued;
    ContactQueue _spare;  // the memory of the last step's contacts, for the next
    std::vector<std::pair<std::uint64_t, Rigidbody2D*>> _byDepth;  // (depth, age): reused by each write back
    std::unordered_map<const std::type_info*, HandlerClass> _handlerClasses;
    std::uint64_t _leftEmptyFound = 0;  // how many calls were found left empty
    std::uint64_t _callSerial = 0;      // counts handler calls, so that a call knows whether others ran inside it
    // By the object's slot: the calls that its components may take, as worked out for that object (its generation)
    // when components had last come or gone and calls had last been found empty.
    struct Receiver {
        std::uint32_t generation = 0;
        std::uint64_t componentChanges = 0;
        std::uint64_t leftEmptyFound = 0;
        Taken taken;
    };
    std::vector<Receiver> _receivers;
    std::uint32_t _callsEpoch = 1;
    std::uint64_t _epochComponentChanges = 0;
    std::uint64_t _epochLeftEmptyFound = 0;
    std::vector<int> _hooks;
    std::uint64_t _layerChanges = 0;   // the count of layer changes when colliders last took their objects' layers
    std::optional<float> _shownAlpha;  // interpolated poses are shown, this far between the last two steps
    bool _writing = false;             // transform changes come from the physics itself
    bool _syncing = false;
};

/// Poses as the 2D physics sees a 3D transform: its x and y, the angle of its up direction (so a half turn about y
/// is a mirror, never a rotation), and its scale, negative in x when mirrored.
namespace planar {
glm::vec2 Position(const glm::mat4& world);
float Angle(const glm::mat4& world);  // radians
/// The pose of `world` relative to a frame at `origin` turned by `angle` (no scale).
physics::Pose Relative(const glm::mat4& world, glm::vec2 origin, float angle);
}  // namespace planar

}  // namespace yk
