/*
 * Runs the physics world for one run time: it feeds transform changes in, steps, writes poses back
 * and hands contacts to components. Changed components collect in a dirty list that Sync drains
 * before a step, a draw or a query. Step then moves the world, whose events Queue stores; only
 * after WriteBack has placed the objects does Deliver call the handlers. Bodies may show
 * interpolated poses for drawing, which Unshow takes out before poses are read. Which contact
 * calls an object takes is cached, and counters of component changes tell when that is stale.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <optional>

#include "platform/objects/game_object.h"
#include "platform/objects/layer_names.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody_2d.h"

namespace yk {
namespace {

// Interpolated poses go in before anything draws and stay for the picture, which the host renders between frames;
// they come out before anything else happens in the next frame.
constexpr int kShowInterpolatedOrder = -1000;
constexpr int kShowSteppedOrder = -1000;
constexpr std::uint8_t kAllCalls = 0x3f;  // enter, stay and exit, of touches and of triggers

// The system made last, with the run time it belongs to; Find compares the two so that a system
// never serves another run time.
PhysicsSystem* g_system = nullptr;
const Runtime* g_runtime = nullptr;

glm::vec2 Rotate(glm::vec2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// While the physics writes poses back, the changes are its own: no observer needs to hear of them.
class Writing {
public:
    // The old flag is kept so that a Writing inside another leaves the outer one's flag up when it
    // ends.
    explicit Writing(bool& flag) : _flag(flag), _was(flag) {
        _flag = true;
        Transform::HoldObservers();
    }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
    ~Writing() {
        Transform::ReleaseObservers();
        _flag = _was;
    }

private:
    bool& _flag;
    bool _was;
};

int DepthOf(const GameObject& object) {
    int depth = 0;
    for (const GameObject* parent = object.Parent(); parent; parent = parent->Parent()) ++depth;
    return depth;
}

}  // namespace

namespace planar {

glm::vec2 Position(const glm::mat4& world) {
    return {world[3].x, world[3].y};
}

// A turn by a puts the y axis at (-sin a, cos a), so this gives a back. The x axis is left out
// because mirroring flips it and would turn the angle by 180 degrees.
float Angle(const glm::mat4& world) {
    return std::atan2(-world[1].x, world[1].y);
}

// Gives a transform as seen from a body at origin, turned by angle. For a body at (0, 0) turned by
// 90 degrees, a position of (0, 2) in the world comes out at (2, 0). The y scale is a length and
// so never negative; a mirror shows up in x alone.
physics::Pose Relative(const glm::mat4& world, glm::vec2 origin, float angle) {
    const glm::vec2 position = Rotate(glm::vec2(world[3]) - origin, -angle);
    const glm::vec2 xAxis = Rotate(glm::vec2(world[0]), -angle);
    const glm::vec2 yAxis = Rotate(glm::vec2(world[1]), -angle);
    const float localAngle = std::atan2(-yAxis.x, yAxis.y);
    const float scaleX = Rotate(xAxis, -localAngle).x;  // negative when mirrored
    return {.position = position, .angle = localAngle, .scale = {scaleX, glm::length(yAxis)}};
}

}  // namespace planar

// ---- components ----

void PhysicsComponent::OnTransformChanged(Transform& /*transform*/) {
    // Poses the physics writes itself must not come back as changes, or each step would mark its
    // own bodies dirty. Find is used so that a moving transform does not create a system.
    if (PhysicsSystem* system = PhysicsSystem::Find(); system && !system->_writing) system->MarkDirty(*this);
}

void PhysicsComponent::Awake() {
    if (_observing) return;
    GetTransform().AddObserver(*this);
    _observing = true;
}

void PhysicsComponent::OnDestroy() {
    if (_observing) GetTransform().RemoveObserver(*this);
    _observing = false;
    // Find, not Current, so that tearing an object down does not create a system; Forget takes the
    // pointer out of the dirty list before the component goes.
    if (PhysicsSystem* system = PhysicsSystem::Find()) system->Forget(*this);
}

void PhysicsComponent::MarkDirty() {
    PhysicsSystem::Current().MarkDirty(*this);
}

// ---- system ----

PhysicsSystem::PhysicsSystem(Runtime& runtime) : _runtime(runtime) {
    // The ignored pairs are read once, here; a layer table set later does not reach this world.
    for (const auto& [a, b] : Layers::IgnoredPairs()) _world.SetLayersCollide(a, b, false);
    _world.SetContactHandler([this](const physics::ContactEvent& event) { Queue(event); });
    _world.SetStayFilter([this](const physics::Collider& self, bool trigger) {
        return (HeardBy(self).Either() & CallOf(physics::ContactPhase::Stay, trigger)) != 0;
    });
    _hooks.push_back(_runtime.AddHook(Phase::FixedStep, [this] { Step(); }));
    _hooks.push_back(_runtime.AddHook(Phase::Draw, [this] { ShowInterpolated(); }, kShowInterpolatedOrder));
    _hooks.push_back(_runtime.AddHook(Phase::Posted, [this] { Unshow(); }, kShowSteppedOrder));
    g_system = this;
    g_runtime = &runtime;
}

PhysicsSystem::~PhysicsSystem() {
    for (int hook : _hooks) _runtime.RemoveHook(hook);
    if (g_system == this) {
        g_system = nullptr;
        g_runtime = nullptr;
    }
}

PhysicsSystem* PhysicsSystem::Find() {
    if (!g_system || !Runtime::Exists() || &Runtime::Current() != g_runtime) return nullptr;
    return g_system;
}

PhysicsSystem& PhysicsSystem::Current() {
    if (PhysicsSystem* system = Find()) return *system;
    Runtime& runtime = Runtime::Current();
    auto system = std::make_shared<PhysicsSystem>(runtime);
    runtime.Services().BindInstance(system);
    return *system;
}

// Slot in the upper half, generation in the lower: slot 3, generation 5 is 0x0000000300000005.
// Unlike a pointer, a handle can outlive its object, because Resolve looks it up by both numbers.
physics::UserHandle PhysicsSystem::HandleOf(const Object& object) {
    return (physics::UserHandle{object.Slot()} << 32) | object.Generation();
}

Object* PhysicsSystem::Resolve(physics::UserHandle handle) {
    if (handle == 0) return nullptr;
    return detail::Resolve(static_cast<std::uint32_t>(handle >> 32), static_cast<std::uint32_t>(handle));
}

Collider2D* PhysicsSystem::ColliderOf(const physics::Collider* collider) {
    if (!collider) return nullptr;
    return static_cast<Collider2D*>(Resolve(collider->User()));
}

void PhysicsSystem::MarkDirty(PhysicsComponent& component) {
    // The flag keeps a component in the list at most once, however often it moves between syncs.
    if (component._dirty) return;
    component._dirty = true;
    _dirty.push_back(&component);
}

void PhysicsSystem::Forget(PhysicsComponent& component) {
    if (component._dirty) std::erase(_dirty, &component);
    component._dirty = false;
}

void PhysicsSystem::AddBody(Rigidbody2D& body) {
    _bodies.push_back(&body);
}

void PhysicsSystem::RemoveBody(Rigidbody2D& body) {
    // Its object keeps the stepped pose, not a drawn one.
    {
        const Writing writing(_writing);
        body.ShowStepped();
    }
    std::erase(_bodies, &body);
}

void PhysicsSystem::AddCollider(Collider2D& collider) {
    collider._systemIndex = static_cast<std::uint32_t>(_colliders.size());
    _colliders.push_back(&collider);
}

void PhysicsSystem::RemoveCollider(Collider2D& collider) {
    // The order of the list means nothing, so the last one takes the leaver's place.
    const std::size_t index = collider._systemIndex;
    // Does nothing for a collider that is not in the list. Taking A out of A, B, C leaves C, B,
    // and C's index must become 0 or its own removal would miss.
    if (index >= _colliders.size() || _colliders[index] != &collider) return;
    _colliders[index] = _colliders.back();
    _colliders[index]->_systemIndex = static_cast<std::uint32_t>(index);
    _colliders.pop_back();
}

void PhysicsSystem::Sync() {
    if (_syncing || _dirty.empty()) return;
    _syncing = true;
    // Poses are read from transforms, so the interpolated ones step aside meanwhile.
    const std::optional<float> shown = _shownAlpha;
    Unshow();
    std::vector<PhysicsComponent*> dirty;
    // Swapping lets SyncPose mark components dirty while the batch is walked; they land in the
    // emptied list and are taken in the next round. The flag is cleared before the call so that
    // the component itself can be marked again.
    while (!_dirty.empty()) {
        dirty.swap(_dirty);
        for (PhysicsComponent* component : dirty) {
            component->_dirty = false;
            Runtime::Guard(*component, "physics sync", [component] { component->SyncPose(); });
        }
        dirty.clear();
    }
    if (_dirty.capacity() < dirty.capacity()) _dirty.swap(dirty);
    if (shown) Show(*shown);
    _syncing = false;
}

void PhysicsSystem::Step() {
    Sync();
    // An object's layer may change without telling its colliders; a step is where it starts to count.
    if (const std::uint64_t changes = LayerChanges(); changes != _layerChanges) {
        _layerChanges = changes;
        for (Collider2D* collider : _colliders) {
            physics::Collider* handle = collider->Handle();
            if (handle && handle->Layer() != collider->Owner().Layer()) handle->SetLayer(collider->Owner().Layer());
        }
    }
    _world.Step();
    WriteBack();
    // The contacts are handed out from a queue of their own, which a handler that steps the world again leaves alone;
    // the queues keep their memory from step to step.
    ContactQueue step = std::move(_spare);
    std::swap(step, _queued);
    for (const QueuedContact& contact : step.contacts) Deliver(contact, step.points);
    step.contacts.clear();
    step.points.clear();
    if (_spare.contacts.capacity() < step.contacts.capacity()) _spare = std::move(step);
}

void PhysicsSystem::WriteBack() {
    const Writing writing(_writing);
    // Parents first, so that a body below another is written where its own body put it. Bodies that did not move
    // only note so.
    _byDepth.clear();
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody2D* body = _bodies[i];
        if (!body->Body() || !body->Body()->Enabled()) continue;
        if (!body->Moved()) {
            body->TookStep();
            continue;
        }
        // Depth in the upper half and list index in the lower: the body at index 5, two levels
        // down, gets 0x0000000200000005. Bodies of one depth keep their list order, so the outcome
        // does not hang on the sort.
        _byDepth.emplace_back((std::uint64_t(DepthOf(body->Owner())) << 32) | i, body);
    }
    std::ranges::sort(_byDepth, {}, &std::pair<std::uint64_t, Rigidbody2D*>::first);
    for (const auto& [order, body] : _byDepth) body->TookStep();
}

void PhysicsSystem::ShowInterpolated() {
    Sync();
    const FrameTime& time = _runtime.Time();
    // The share of a fixed step that has passed since the last one: time 1.03, fixed time 1.02 and
    // a step of 0.02 give 0.5. The clamp holds the share at 1 when time runs more than a step
    // ahead.
    Show(static_cast<float>(std::clamp((time.time - time.fixedTime) / time.fixedDeltaTime, 0.0, 1.0)));
}

void PhysicsSystem::Show(float alpha) {
    {
        const Writing writing(_writing);
        for (Rigidbody2D* body : _bodies) body->ShowInterpolated(alpha);
    }
    _shownAlpha = alpha;
}

void PhysicsSystem::Unshow() {
    if (!_shownAlpha) return;
    {
        const Writing writing(_writing);
        for (Rigidbody2D* body : _bodies) body->ShowStepped();
    }
    _shownAlpha.reset();
}

// ---- contacts ----

void PhysicsSystem::Queue(const physics::ContactEvent& event) {
    // Stays are the most of a step's touches, and most reach no one who takes them: those end here.
    // A stay is of the collider's present body, which its memo is kept for.
    const bool stay = event.phase == physics::ContactPhase::Stay;
    const Heard heard = stay ? HeardBy(*event.self) : HeardBy(event.selfHandle, event.selfBodyHandle);
    if (stay && (heard.Either() & CallOf(event.phase, event.trigger)) == 0) return;
    QueuedContact& contact = _queued.contacts.emplace_back();
    contact.heard = heard;
    contact.phase = event.phase;
    contact.trigger = event.trigger;
    contact.self = event.selfHandle;
    contact.selfBody = event.selfBodyHandle;
    // Handles are stored instead of pointers, as a handler may destroy either side before this
    // contact is delivered. A handle of 0 resolves to null.
    contact.other = event.other ? event.otherHandle : 0;
    contact.otherBody = event.other ? event.otherBodyHandle : 0;
    contact.normal = event.normal;
    // The points of all contacts share one list, and a contact notes its start and count: with 6
    // points stored, one with 2 points gets firstPoint 6 and the next starts at 8.
    contact.firstPoint = static_cast<std::uint32_t>(_queued.points.size());
    contact.pointCount = static_cast<std::uint32_t>(event.pointCount);
    _queued.points.insert(_queued.points.end(), event.points.begin(), event.points.begin() + event.pointCount);
}

void PhysicsSystem::Deliver(const QueuedContact& contact, const std::vector<glm::vec2>& points) {
    const std::uint8_t call = CallOf(contact.phase, contact.trigger);
    Heard heard = contact.heard;
    // The cheapest way out: while the epoch holds, what was worked out when the contact was queued
    // is still right and no handle needs resolving.
    if (heard.epoch == CallsEpoch() && (heard.Either() & call) == 0) return;
    auto* self = static_cast<Collider2D*>(Resolve(contact.self));
    if (!self) return;
    if (heard.epoch != CallsEpoch()) {
        // Components came or went since the step.
        heard = HeardBy(contact.self, contact.selfBody);
        if ((heard.Either() & call) == 0) return;
    }
    auto* other = static_cast<Collider2D*>(Resolve(contact.other));
    // A handler before this one may have switched either side off: the touch is then over.
    if (contact.phase != physics::ContactPhase::Exit) {
        const auto takes = [](const Collider2D* c) { return c && c->Handle() && c->Handle()->Enabled(); };
        // Exits skip this test and go out even when the other side is off or gone; other may then
        // be null.
        if (!takes(self) || !takes(other)) return;
    }
    auto* selfBody = static_cast<Rigidbody2D*>(Resolve(contact.selfBody));

    // Held as a Ref because the handlers of the collider's own object, called first, may destroy
    // the body's object.
    const Ref<GameObject> bodyObject = selfBody ? &selfBody->Owner() : nullptr;
    // Made once, and only when someone wants it.
    std::optional<Collision2D> collision;
    const auto record = [&]() -> const Collision2D& {
        if (!collision) {
            collision.emplace();
            if (!contact.trigger) {
                collision->collider = other;
                collision->otherCollider = self;
                collision->rigidbody = static_cast<Rigidbody2D*>(Resolve(contact.otherBody));
                collision->otherRigidbody = selfBody;
                if (other) collision->gameObject = &other->Owner();
                collision->normal = contact.normal;
                const auto first = points.begin() + contact.firstPoint;
                collision->points.assign(first, first + contact.pointCount);
            }
        }
        return *collision;
    };
    DeliverTo(self->Owner(), heard.self, heard.epoch, contact, call, other, record);
    // When collider and body sit on one object, it has had its call already and must not get a
    // second.
    if (GameObject* receiver = bodyObject.Get(); receiver && receiver != &self->Owner()) {
        DeliverTo(*receiver, heard.body, heard.epoch, contact, call, other, record);
    }
}

template <class Record>
void PhysicsSystem::DeliverTo(GameObject& receiver, Taken taken, std::uint32_t epoch, const QueuedContact& contact,
                              std::uint8_t call, Collider2D* other, const Record& record) {
    if (epoch != CallsEpoch()) taken = TakenBy(receiver);
    if ((taken.calls & call) == 0) return;
    const Ref<GameObject> alive = &receiver;
    const Ref<Collider2D> otherAlive = other;
    const auto& components = receiver.Components();
    // Goes by index and reads the size again each time round, since a handler may add or remove
    // components of this very object.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!alive || !receiver.ActiveInHierarchy()) return;
        // While no component has come or gone, only those that take anything are looked at.
        if (i < 32 && epoch == CallsEpoch()) {
            // Jumps to the next taker. With takers 0b10010 the loop visits components 1 and 4, and
            // at 5 nothing is left, so it returns.
            const std::uint32_t ahead = taken.takers >> i;
            if (ahead == 0) return;
            i += static_cast<std::size_t>(std::countr_zero(ahead));
            if (i >= components.size()) return;
        }
        Component& component = *components[i];
        const HandlerClass& kind = ClassOf(component);
        if (!kind.offset || (kind.leftEmpty & call) != 0 || !component.IsAlive()) continue;
        auto& handler =
            *reinterpret_cast<ICollisionHandler2D*>(reinterpret_cast<std::byte*>(&component) + *kind.offset);
        // Taken before the call, since the handler may destroy the component; the type_info itself
        // lives as long as the program.
        const std::type_info* type = &typeid(component);
        const std::uint64_t serial = ++_callSerial;
        detail::g_contactCallLeftEmpty = false;
        // The run time's safety net, without making a function object for every contact.
        try {
            Call(handler, contact, otherAlive.Get(), record);
        } catch (...) {
            Log::Exception(std::current_exception(), component.Path() + " (contact)");
            continue;
        }
        // Only a call with no other inside it tells of its own class.
        if (detail::g_contactCallLeftEmpty && serial == _callSerial) {
            // If the handler led to further contact calls, the serial has moved on and the flag
            // may be theirs. Otherwise the class is noted as leaving this call empty and is
            // skipped from now on; the raised count makes older caches stale.
            _handlerClasses.at(type).leftEmpty |= call;
            ++_leftEmptyFound;
        }
    }
}

std::uint8_t PhysicsSystem::CallOf(physics::ContactPhase phase, bool trigger) {
    // Touches take bits 0 to 2 and triggers bits 3 to 5: a phase of value 1 gives 0x02 for a touch
    // and 0x10 for a trigger.
    const int shift = static_cast<int>(phase) + (trigger ? 3 : 0);
    return static_cast<std::uint8_t>(1u << shift);
}

std::uint32_t PhysicsSystem::CallsEpoch() {
    // Joins two counters into one number that fits in a collider's memo; it moves on when asked
    // after either has changed.
    if (ComponentChanges() != _epochComponentChanges || _leftEmptyFound != _epochLeftEmptyFound) {
        _epochComponentChanges = ComponentChanges();
        _epochLeftEmptyFound = _leftEmptyFound;
        ++_callsEpoch;
    }
    return _callsEpoch;
}

PhysicsSystem::Heard PhysicsSystem::HeardBy(physics::UserHandle collider, physics::UserHandle body) {
    const auto* self = static_cast<Collider2D*>(Resolve(collider));
    const auto* owner = static_cast<Rigidbody2D*>(Resolve(body));
    return {.epoch = CallsEpoch(),
            .self = self ? TakenBy(self->Owner()) : Taken{},
            .body = owner ? TakenBy(owner->Owner()) : Taken{}};
}

PhysicsSystem::Heard PhysicsSystem::HeardBy(const physics::Collider& collider) {
    // The memo holds the epoch and the calls of each side, then which components of each side take them; the
    // collider clears it when it changes bodies.
    const std::uint32_t epoch = CallsEpoch();
    const auto& [calls, takers] = collider.Memo();
    // The first word holds the collider's own calls in bits 0 to 7, the body's in 8 to 15 and the
    // epoch from 16 up: own calls 0x02 and body calls 0x10 at epoch 7 are stored as 0x71002.
    if (static_cast<std::uint32_t>(calls >> 16) == epoch) {
        return {.epoch = epoch,
                .self = {static_cast<std::uint8_t>(calls), static_cast<std::uint32_t>(takers)},
                .body = {static_cast<std::uint8_t>(calls >> 8), static_cast<std::uint32_t>(takers >> 32)}};
    }
    const Heard heard = HeardBy(collider.User(), collider.Body() ? collider.Body()->User() : 0);
    collider.SetMemo({(std::uint64_t{epoch} << 16) | (std::uint64_t{heard.body.calls} << 8) | heard.self.calls,
                      (std::uint64_t{heard.body.takers} << 32) | heard.self.takers});
    return heard;
}

PhysicsSystem::Taken PhysicsSystem::TakenBy(const GameObject& object) {
    if (object.Slot() >= _receivers.size()) _receivers.resize(object.Slot() + 1);
    Receiver& receiver = _receivers[object.Slot()];
    // Entries are kept by slot, and a slot may pass to another object, so the generation must
    // match as well as both change counters; otherwise the entry is worked out again.
    if (receiver.generation != object.Generation() || receiver.componentChanges != ComponentChanges() ||
        receiver.leftEmptyFound != _leftEmptyFound) {
        Taken taken;
        const auto& components = object.Components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            const HandlerClass& kind = ClassOf(*components[i]);
            const auto calls = static_cast<std::uint8_t>(~kind.leftEmpty & kAllCalls);
            if (!kind.offset || calls == 0) continue;
            taken.calls |= calls;
            // The mask has 32 bits; an object with more components gets all of them set below, so
            // that DeliverTo skips none and looks at each itself.
            taken.takers |= i < 32 ? 1u << i : 0u;
        }
        if (components.size() > 32) taken.takers = ~0u;
        receiver = {.generation = object.Generation(),
                    .componentChanges = ComponentChanges(),
                    .leftEmptyFound = _leftEmptyFound,
                    .taken = taken};
    }
    return receiver.taken;
}

template <class Record>
void PhysicsSystem::Call(ICollisionHandler2D& handler, const QueuedContact& contact, Collider2D* other,
                         const Record& record) {
    using physics::ContactPhase;
    if (contact.trigger) {
        switch (contact.phase) {
            case ContactPhase::Enter: handler.OnTriggerEnter2D(other); break;
            case ContactPhase::Stay: handler.OnTriggerStay2D(other); break;
            case ContactPhase::Exit: handler.OnTriggerExit2D(other); break;
        }
        return;
    }
    switch (contact.phase) {
        case ContactPhase::Enter: handler.OnCollisionEnter2D(record()); break;
        case ContactPhase::Stay: handler.OnCollisionStay2D(record()); break;
        case ContactPhase::Exit: handler.OnCollisionExit2D(record()); break;
    }
}

PhysicsSystem::HandlerClass& PhysicsSystem::ClassOf(Component& component) {
    // Within an object of one class every base lies at the same place, so the cast is made once per class.
    auto it = _handlerClasses.find(&typeid(component));
    if (it == _handlerClasses.end()) {
        // A class that is no handler is stored too, without an offset, so the failed cast is not
        // repeated.
        HandlerClass kind;
        if (auto* handler = dynamic_cast<ICollisionHandler2D*>(&component)) {
            kind.offset = reinterpret_cast<std::byte*>(handler) - reinterpret_cast<std::byte*>(&component);
        }
        it = _handlerClasses.emplace(&typeid(component), kind).first;
    }
    return it->second;
}

}  // namespace yk
