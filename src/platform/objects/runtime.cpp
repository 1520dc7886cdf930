/*
 * Owns the scenes and drives the life of their objects, from creation through waking, starting and
 * updating to destruction. Activation calls Awake and OnEnable, a queue delays Start until the
 * next frame reaches it, and only started components enter the sorted update lists. Frame runs the
 * phases in a fixed order and carries out queued destruction at its end. Destroyed objects are
 * first detached and retired, while their memory waits in a graveyard, so loops here can hold raw
 * pointers across hooks. The shared state is for one thread, and one run time exists at a time.
 */
#include "platform/objects/runtime.h"

#include <algorithm>

#include "platform/async/routine.h"
#include "platform/objects/layer_names.h"
#include "platform/objects/scene.h"
#include "platform/os/clock.h"
#include "platform/os/log.h"

namespace yk {
namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kStepEpsilon = 1e-7;  // a step is due when the accumulator is within this of 0.02
// Bounds the rounds in which one Start enables further components, so that an endless chain cannot
// hang a frame.
constexpr int kMaxStartRounds = 16;
constexpr int kMaxShutdownRounds = 16;

Runtime* g_current = nullptr;

/// Tells the parent's components that a child came or went.
void TellChildrenChanged(GameObject& parent) {
    // Copied first, because a hook may add or remove components. A removed one keeps its memory
    // for now, so it can still be asked whether it is alive.
    std::vector<Component*> components;
    for (const auto& c : parent.Components()) components.push_back(c.get());
    for (Component* c : components)
        if (c->IsAlive()) Runtime::Guard(*c, "OnTransformChildrenChanged", [&] { c->OnTransformChildrenChanged(); });
}

// Kept outside the run time, so a step can be registered without an instance.
std::vector<std::function<void()>>& TeardownSteps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}
std::weak_ptr<MainQueue> g_queue;

}  // namespace

std::weak_ptr<MainQueue> detail::CurrentQueue() {
    return g_queue;
}

Runtime::Runtime() : _hooks(static_cast<std::size_t>(Phase::Destroy) + 1), _queue(std::make_shared<MainQueue>()) {
    // Throwing here leaves the first run time current, since the destructor of an object whose
    // constructor failed does not run.
    if (g_current) throw std::logic_error("a run time already exists");
    g_current = this;
    g_queue = _queue;
    _routines = std::make_unique<RoutineScheduler>();
    // CreateScene hands each scene a pointer to this container, so it must exist before the two
    // scenes below.
    _services = std::make_unique<Container>();
    _persistent = &CreateScene("DontDestroyOnLoad");
    _active = &CreateScene("Main");
}

// Shutdown runs again after each group of owners is released, because their destructors may leave
// new work. The scheduler goes last, as objects and services may still reach it.
Runtime::~Runtime() {
    Shutdown();
    _queue->Close();
    // Memory now: the last owners of what the objects held may still reach the services and the scheduler.
    _scenes.clear();
    _dormant.clear();
    _persistent = _active = nullptr;
    Shutdown();
    _services.reset();
    Shutdown();
    _routines.reset();
    // Stays set until here, so destructors run by the resets above can still call
    // Runtime::Current.
    g_current = nullptr;
    g_queue.reset();
}

void Runtime::Shutdown() {
    // From now on DestroyImmediate no longer tells parents that a child has gone.
    _tearingDown = true;
    // Each round may leave more behind: an OnDestroy that makes an object, a frame whose locals post work.
    for (int round = 0; round < kMaxShutdownRounds; ++round)
        if (!ShutdownRound()) return;
    Log::Error("the run did not come to rest in {} rounds of its end", kMaxShutdownRounds);
}

// Ends everything present at the moment and returns whether there was anything. Shutdown repeats
// it until one round finds nothing.
bool Runtime::ShutdownRound() {
    bool found = false;
    // Gathered first, since destroying a root takes it out of the list it came from.
    std::vector<GameObject*> roots;
    for (auto& scene : _scenes) std::ranges::copy(scene->RootObjects(), std::back_inserter(roots));
    for (auto& dormant : _dormant) roots.push_back(dormant.get());
    for (GameObject* root : roots)
        if (!root->_destroyed) {
            DestroyImmediate(*root);
            found = true;
        }
    // These lists hold raw pointers, so they are emptied before CollectGarbage below frees the
    // memory behind them.
    _destroyObjects.clear();
    _destroyComponents.clear();
    _starts.clear();
    // The call stands to the left of the or, so it runs even when something was already found.
    found = _routines->EndAll() || found;
    // Moved out before being dropped: a closure's destructor may add a timer, which then lands in
    // the member list and is met by the next round. The work itself is not run.
    auto timers = std::move(_timers);
    _timers.clear();
    found = found || !timers.empty();
    timers.clear();
    for (auto& phase : _hooks) {
        auto hooks = std::move(phase);
        phase.clear();
        found = found || !hooks.empty();
    }
    found = _queue->Discard() || found;
    auto steps = std::move(TeardownSteps());
    TeardownSteps().clear();
    for (auto& step : steps) {
        try {
            step();
        } catch (...) {
            Log::Exception(std::current_exception(), "teardown");
        }
    }
    found = found || !steps.empty();
    steps.clear();
    // Must be read before the clearing below, since freeing that memory can run destructors that
    // leave more work.
    found = found || !_graveyard.empty() || !_componentGraveyard.empty() || !_retiredScenes.empty();
    CollectGarbage();
    _retiredScenes.clear();
    return found;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no run time");
    return *g_current;
}

void Runtime::AtTeardown(std::function<void()> step) {
    TeardownSteps().push_back(std::move(step));
}

bool Runtime::Exists() {
    return g_current != nullptr;
}

// Stops an exception from a component's hook here and logs it with the component's path, so the
// remaining hooks and the frame go on.
void Runtime::Guard(const Component& component, const char* hook, const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        Log::Exception(std::current_exception(), component.Path() + " (" + hook + ")");
    }
}

// ---- objects ----

GameObject& Runtime::CreateObject(std::string name, GameObject* parent, bool rect) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), rect));
    GameObject& object = *owned;
    ++_liveObjects;
    if (parent) {
        object._parent = parent;
        parent->_children.push_back(std::move(owned));
        if (parent->_activeInHierarchy) Activate(object);
    } else {
        _active->Put(std::move(owned));
        Activate(object);
    }
    return object;
}

// Makes an object without activating it, even under an active parent. Components attached to it
// are indexed but not woken, because its hierarchy flag stays false. Only a root enters the
// dormant list, where FinishConstruction looks for it.
GameObject& Runtime::CreateDormant(std::string name, GameObject* parent, bool rect) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), rect));
    GameObject& object = *owned;
    ++_liveObjects;
    if (parent) {
        object._parent = parent;
        parent->_children.push_back(std::move(owned));
    } else {
        _dormant.push_back(std::move(owned));
    }
    return object;
}

void Runtime::FinishConstruction(GameObject& root, GameObject* parent, Scene* scene) {
    // Only a dormant root passes; a child made by CreateDormant is already owned by its parent and
    // would throw here.
    auto it = std::find_if(_dormant.begin(), _dormant.end(), [&](auto& d) { return d.get() == &root; });
    if (it == _dormant.end()) throw std::logic_error("not an object under construction");
    auto owned = std::move(*it);
    _dormant.erase(it);
    if (parent) {
        root._parent = parent;
        parent->_children.push_back(std::move(owned));
        root.GetTransform().Invalidate();
        if (parent->_activeInHierarchy && root._activeSelf) Activate(root);
        // As for a child moved in or destroyed: a layout group places what it receives.
        TellChildrenChanged(*parent);
    } else {
        (scene ? scene : _active)->Put(std::move(owned));
        if (root._activeSelf) Activate(root);
    }
}

// Works in two passes: the flags of the whole branch are set first, then the hooks run, so an
// Awake already sees its children as active. A child whose own flag is off is left out with
// everything below it.
void Runtime::Activate(GameObject& root) {
    if (!root._activeSelf || root._destroyed) return;
    std::vector<GameObject*> objects;
    auto collect = [&](auto& self, GameObject& object) -> void {
        if (!object._activeSelf || object._destroyed || object._activeInHierarchy) return;
        object._activeInHierarchy = true;
        objects.push_back(&object);
        for (auto& child : object._children) self(self, *child);
    };
    collect(collect, root);
    for (GameObject* object : objects) {
        std::vector<Component*> components;
        // A hook may add components, which would disturb a loop over the live list. Those added
        // now are woken by Attach, since the object's flag is already set.
        for (auto& c : object->_components) components.push_back(c.get());
        for (Component* c : components) {
            // An earlier hook may have switched this object off again, in which case the rest of
            // its components stay asleep.
            if (!object->_activeInHierarchy) break;
            if (c->_destroyed) continue;
            if (!c->_awoken) AwakeComponent(*c);
            // The call flag is tested because an earlier hook may already have enabled this
            // component.
            if (c->_enabled && !c->_enableCalled && !c->_destroyed && object->_activeInHierarchy) EnableComponent(*c);
        }
    }
}

// The mirror of Activate: the flags of the branch are cleared first, so each OnDisable finds the
// whole branch inactive.
void Runtime::Deactivate(GameObject& root) {
    std::vector<GameObject*> objects;
    auto collect = [&](auto& self, GameObject& object) -> void {
        if (!object._activeInHierarchy) return;
        object._activeInHierarchy = false;
        objects.push_back(&object);
        for (auto& child : object._children) self(self, *child);
    };
    collect(collect, root);
    for (GameObject* object : objects) {
        std::vector<Component*> components;
        for (auto& c : object->_components) components.push_back(c.get());
        for (Component* c : components) {
            ++c->_epoch;  // its routines are over
            if (c->_enableCalled) DisableComponent(*c, true);
        }
    }
}

void Runtime::AwakeComponent(Component& c) {
    // Set before the call, so an Awake that throws is not repeated and the component still gets
    // its OnDestroy.
    c._awoken = true;
    Guard(c, "Awake", [&] { c.Awake(); });
}

void Runtime::EnableComponent(Component& c) {
    c._enableCalled = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c._enableCalled) return;  // disabled again inside
    // The first time, updates must wait until Start has run; after that, enabling puts the
    // component straight back into the lists.
    if (!c._started)
        QueueStart(c);
    else
        RegisterUpdates(c);
}

void Runtime::DisableComponent(Component& c, bool /*deactivating*/) {
    if (!c._enableCalled) return;
    // Cleared before the hook, so disabling again from inside OnDisable returns at the check
    // above.
    c._enableCalled = false;
    UnregisterUpdates(c);
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::QueueStart(Component& c) {
    if (c._startQueued) return;
    c._startQueued = true;
    // Held as a handle, so a component destroyed while waiting resolves to null in RunStarts.
    _starts.push_back(Ref<Component>(&c));
}

// Runs queued Starts in rounds. A component enabled by a Start joins the emptied queue and has its
// turn in the next round of the same frame; after 16 rounds the rest wait for the next frame.
void Runtime::RunStarts() {
    for (int round = 0; round < kMaxStartRounds && !_starts.empty(); ++round) {
        auto starts = std::move(_starts);
        _starts.clear();
        for (auto& ref : starts) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the tests below, so a component skipped because it is disabled can be
            // queued again when it is next enabled.
            c->_startQueued = false;
            if (c->_started || !c->_enableCalled || !c->IsActiveAndEnabled()) continue;
            // Set before the call, so Start runs at most once even if it throws or toggles the
            // component.
            c->_started = true;
            Guard(*c, "Start", [&] { c->Start(); });
            // Start may have disabled or destroyed its own component, which must then stay out of
            // the lists.
            if (c->_enableCalled && !c->_destroyed) RegisterUpdates(*c);
        }
    }
}

void Runtime::RegisterUpdates(Component& c) {
    // Makes registering repeatable: a component that was disabled and enabled inside its Start
    // arrives here twice but is entered once.
    if (c._updating) return;
    c._updating = true;
    const ComponentType& type = c.GetComponentType();
    if (type.hasUpdate) Insert(_update, &c);
    if (type.hasFixedUpdate) Insert(_fixed, &c);
    if (type.hasLateUpdate) Insert(_late, &c);
}

void Runtime::UnregisterUpdates(Component& c) {
    if (!c._updating) return;
    c._updating = false;
    const ComponentType& type = c.GetComponentType();
    if (type.hasUpdate) Remove(_update, &c);
    if (type.hasFixedUpdate) Remove(_fixed, &c);
    if (type.hasLateUpdate) Remove(_late, &c);
}

namespace {
// Lower execution order goes first, then the older component: order 0 with sequence 7 comes after
// order 0 with sequence 4 and before order 10 with sequence 3.
bool Before(int order, std::uint64_t sequence, int otherOrder, std::uint64_t otherSequence) {
    return order != otherOrder ? order < otherOrder : sequence < otherSequence;
}
}  // namespace

void Runtime::Insert(UpdateList& list, Component* c) {
    UpdateItem item{c->GetComponentType().ExecutionOrder(), c->_sequence, c};
    // Inserting now would shift the entries under the index in Run. The item waits, so a component
    // registered during a pass is first called in the next one.
    if (list.iterating) {
        list.pending.push_back(item);
        return;
    }
    auto it = std::lower_bound(
        list.items.begin(), list.items.end(), item,
        [](const UpdateItem& a, const UpdateItem& b) { return Before(a.order, a.sequence, b.order, b.sequence); });
    // Sequences are unique, so an equal one is this component's own entry, left empty by Remove
    // since the last pass. It is refilled rather than doubled.
    if (it != list.items.end() && it->sequence == item.sequence) {
        it->component = c;
        return;
    }
    list.items.insert(it, item);
}

void Runtime::Remove(UpdateList& list, Component* c) {
    // A component added and removed within one pass is still only pending, so it must be dropped
    // here too.
    std::erase_if(list.pending, [&](const UpdateItem& i) { return i.component == c; });
    UpdateItem key{c->GetComponentType().ExecutionOrder(), c->_sequence, c};
    auto it = std::lower_bound(list.items.begin(), list.items.end(), key, [](const UpdateItem& a, const UpdateItem& b) {
        return Before(a.order, a.sequence, b.order, b.sequence);
    });
    if (it != list.items.end() && it->sequence == key.sequence) {
        // The entry is emptied, not erased: indexes in a running pass stay right, and its order
        // and sequence keep the list sorted for the binary search.
        it->component = nullptr;
        list.holes = true;
    }
}

// Calls each component in order. An exception is logged and the pass goes on; a component removed
// by an earlier call shows up as null and is skipped.
template <class F>
void Runtime::Run(UpdateList& list, F&& call) {
    list.iterating = true;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        Component* c = list.items[i].component;
        if (!c) continue;
        try {
            call(*c);
        } catch (...) {
            Log::Exception(std::current_exception(), c->Path());
        }
    }
    // Must be false before the pending items are inserted below, or Insert would send them back to
    // pending.
    list.iterating = false;
    if (list.holes) {
        std::erase_if(list.items, [](const UpdateItem& i) { return i.component == nullptr; });
        list.holes = false;
    }
    if (!list.pending.empty()) {
        auto pending = std::move(list.pending);
        list.pending.clear();
        for (auto& item : pending)
            if (item.component) Insert(list, item.component);
    }
}

// Remembers the component's position in its type's list, so that UnindexComponent finds it without
// a search.
void Runtime::IndexComponent(Component& c) {
    auto& list = _byType[c.GetComponentType().id];
    c._indexSlot = static_cast<std::uint32_t>(list.items.size());
    list.items.push_back(&c);
}

void Runtime::UnindexComponent(Component& c) {
    auto it = _byType.find(c.GetComponentType().id);
    if (it == _byType.end()) return;
    auto& list = it->second;
    if (c._indexSlot < list.items.size() && list.items[c._indexSlot] == &c) {
        list.items[c._indexSlot] = nullptr;
        ++list.holes;
    }
    // Closes the gaps once there are more than 32 and they fill over half the list: 33 holes in 65
    // entries are cleared out, 33 in 66 are not yet.
    if (list.holes > 32 && list.holes * 2 > list.items.size()) {
        std::erase(list.items, nullptr);
        list.holes = 0;
        // Every position has moved, and a stale one would fail the test above and leave a pointer
        // to a destroyed component in the list.
        for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->_indexSlot = static_cast<std::uint32_t>(i);
    }
}

// ---- destruction ----

void Runtime::Destroy(GameObject& object) {
    // Only queues the object, and once however often it is asked; the end of Frame does the work.
    // Until then the object stays active and its handles resolve.
    if (object._destroyQueued || object._destroyed) return;
    object._destroyQueued = true;
    _destroyObjects.push_back(&object);
}

void Runtime::Destroy(Component& component) {
    if (component._destroyQueued || component._destroyed) return;
    if (&component == &component.Owner().GetTransform()) return;  // a transform goes with its object
    component._destroyQueued = true;
    _destroyComponents.push_back(&component);
}

// Ends a whole branch in order: OnDisable, then OnDestroy from the parents down, then retirement
// and detaching. Handles into the branch still resolve during OnDestroy, since nothing is retired
// until those hooks have run.
void Runtime::DestroyImmediate(GameObject& object) {
    if (object._destroyed) return;
    if (object._activeInHierarchy) Deactivate(object);
    std::vector<GameObject*> objects;
    object.ForEachInTree([&](GameObject& o) { objects.push_back(&o); });
    for (GameObject* o : objects) {
        // Set before the hooks, so destroying the same object again from its own OnDestroy returns
        // at once.
        o->_destroyed = true;
        for (auto& c : o->_components) {
            if (c->_destroyed) continue;
            // A new epoch ends the component's routines, also in objects that were inactive and so
            // not covered by Deactivate.
            ++c->_epoch;
            if (c->_awoken) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    for (GameObject* o : objects) {
        for (auto& c : o->_components) {
            if (c->_destroyed) continue;
            c->_destroyed = true;
            UnindexComponent(*c);
            c->Retire();
        }
        o->Retire();
        --_liveObjects;
    }
    // Detach, keeping the memory until the frame's end.
    std::unique_ptr<GameObject> owned;
    if (GameObject* parent = object._parent) {
        auto& siblings = parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
        // Told after the erase, so the parent's components see the list without the lost child.
        if (!_tearingDown) TellChildrenChanged(*parent);
    } else if (Scene* scene = object._scene) {
        owned = scene->Take(object);
    } else {
        auto it = std::find_if(_dormant.begin(), _dormant.end(), [&](auto& d) { return d.get() == &object; });
        if (it != _dormant.end()) {
            owned = std::move(*it);
            _dormant.erase(it);
        }
    }
    if (owned) _graveyard.push_back(std::move(owned));
}

void Runtime::DestroyImmediate(Component& c) {
    if (c._destroyed) return;
    // The object keeps a raw pointer to its transform, so the two can only go together.
    if (&c == &c.Owner().GetTransform()) return;
    if (c._enableCalled) DisableComponent(c, true);
    ++c._epoch;
    if (c._awoken) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    // Set after OnDestroy, so GetComponent still finds the component while that hook runs.
    c._destroyed = true;
    UnindexComponent(c);
    c.Retire();
    auto& list = c.Owner()._components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        _componentGraveyard.push_back(std::move(*it));
        list.erase(it);
        NoteComponentChange();
    }
}

void Runtime::FinishDestroy(GameObject& object) {
    DestroyImmediate(object);
}
void Runtime::FinishDestroy(Component& component) {
    DestroyImmediate(component);
}

// Null is ignored, and so is an object already retired.
void Destroy(GameObject* object) {
    if (object && object->IsAlive()) Runtime::Current().Destroy(*object);
}
void Destroy(Component* component) {
    if (component && component->IsAlive()) Runtime::Current().Destroy(*component);
}

// Frees what DestroyImmediate set aside. Loops in this class may hold raw pointers to it, so this
// must not be called from inside a hook.
void Runtime::CollectGarbage() {
    _graveyard.clear();
    _componentGraveyard.clear();
}

// ---- scenes ----

Scene& Runtime::CreateScene(std::string name, std::string path) {
    // Shared by successive run times, so a scene handle does not repeat within the process.
    static int nextHandle = 1;
    _scenes.push_back(std::make_unique<Scene>(std::move(name), std::move(path), nextHandle++, _services.get()));
    // The list holds pointers, so this reference stays valid when more scenes are added.
    return *_scenes.back();
}

void Runtime::SetActiveScene(Scene& scene) {
    _active = &scene;
}

void Runtime::RemoveScene(Scene& scene) {
    if (&scene == _persistent) throw std::logic_error("the persistent scene stays");
    for (auto* root : scene.RootObjects()) DestroyImmediate(*root);
    scene.SetLoaded(false);
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == &scene; });
    if (_active == &scene) _active = nullptr;
    // The scene object itself is kept until the frame's end, with its roots' memory.
    if (it != _scenes.end()) {
        _retiredScenes.push_back(std::move(*it));
        _scenes.erase(it);
    }
    // The loop does not stop at its first hit, so the last remaining scene other than the
    // persistent one becomes active. With none left, a new one is made, so there is an active
    // scene afterwards.
    if (!_active)
        for (auto& s : _scenes)
            if (s.get() != _persistent) _active = s.get();
    if (!_active) _active = &CreateScene("Main");
}

void Runtime::KeepAcrossScenes(GameObject& object) {
    MoveToScene(object.Root(), *_persistent);
}

void Runtime::MoveToScene(GameObject& root, Scene& scene) {
    if (root._parent) throw std::logic_error("only roots move between scenes");
    Scene* from = root._scene;
    if (from == &scene) return;
    // A root that no scene holds yields nothing here and stays where it is.
    auto owned = from ? from->Take(root) : nullptr;
    if (owned) scene.Put(std::move(owned));
}

// ---- finding ----

GameObject* Runtime::Find(std::string_view name) {
    GameObject* found = nullptr;
    for (auto& scene : _scenes) {
        scene->ForEachObject([&](GameObject& o) {
            // The visit cannot be broken off, so the test for an earlier hit keeps the first match
            // from being overwritten.
            if (!found && o._activeInHierarchy && o.Name() == name) found = &o;
        });
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (auto& scene : _scenes)
        scene->ForEachObject([&](GameObject& o) {
            if (o._activeInHierarchy && o.Tag() == tag) found.push_back(&o);
        });
    return found;
}

void Runtime::SendApplicationPause(bool paused) {
    // Collected as handles before any hook runs, because a hook may create or destroy objects;
    // those destroyed meanwhile are skipped below.
    std::vector<Ref<Component>> targets;
    for (auto& scene : _scenes)
        scene->ForEachObject([&](GameObject& o) {
            if (!o._activeInHierarchy) return;
            for (auto& c : o._components)
                if (c->_enabled && !c->_destroyed) targets.emplace_back(c.get());
        });
    for (auto& ref : targets)
        if (auto* c = ref.Get()) Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

// ---- the frame ----

void Runtime::Post(std::function<void()> work) {
    _queue->Post(std::move(work));
}

void Runtime::After(double seconds, std::function<void()> work) {
    // Due by the steady clock, not by frame time, so neither the time scale nor the fixed frame
    // length affects it.
    _timers.push_back({Clock::Current().Steady() + seconds, std::move(work)});
}

int Runtime::AddHook(Phase phase, std::function<void()> step, int order) {
    auto& hooks = _hooks[static_cast<std::size_t>(phase)];
    int id = _nextHook++;
    // Goes after hooks of equal order, so these run as added: with orders 0, 0 and 10 present, a
    // new 0 takes the third place.
    auto it = std::upper_bound(hooks.begin(), hooks.end(), order, [](int o, const Hook& h) { return o < h.order; });
    hooks.insert(it, Hook{id, order, std::move(step)});
    return id;
}

void Runtime::RemoveHook(int id) {
    for (auto& hooks : _hooks)
        for (auto& hook : hooks)
            if (hook.id == id) hook.step = nullptr;
}

void Runtime::RunHooks(Phase phase) {
    auto& hooks = _hooks[static_cast<std::size_t>(phase)];
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        if (!hooks[i].step) continue;
        auto step = hooks[i].step;  // a hook may remove itself
        try {
            step();
        } catch (...) {
            Log::Exception(std::current_exception(), "frame step");
        }
    }
    std::erase_if(hooks, [](const Hook& h) { return !h.step; });
}

void Runtime::RunPosted() {
    _queue->Drain();
    if (_timers.empty()) return;
    double now = Clock::Current().Steady();
    // Due timers are moved out before any runs, since their work may call After and change the
    // list. A timer added by that work waits for a later call, even with a delay of zero.
    std::vector<Timer> due;
    std::erase_if(_timers, [&](Timer& t) {
        if (t.due > now) return false;
        due.push_back(std::move(t));
        return true;
    });
    for (auto& timer : due) {
        try {
            timer.work();
        } catch (...) {
            Log::Exception(std::current_exception(), "timer");
        }
    }
}

// Advances the game by one sixtieth of a second per call, whatever the clock says. The order
// matters: posted work, fixed steps, starts, updates, routines, late updates, the output phases
// and, last, destruction.
void Runtime::Frame() {
    ++_time.frameCount;
    _time.unscaledDeltaTime = kFrameSeconds;
    // A time scale of 0 gives a zero step: updates still run, but no fixed steps build up.
    _time.deltaTime = kFrameSeconds * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += kFrameSeconds;
    std::int64_t frame = _time.frameCount;

    RunPosted();
    RunHooks(Phase::Posted);

    _fixedAccumulator += _time.deltaTime;
    // With a step of 0.02, frames of 0.016667 run no step in the first frame and one in each of
    // the next five, so six frames give five steps. The sixth frame's sum is 0.02 only up to
    // rounding, which the epsilon absorbs.
    while (_fixedAccumulator + kStepEpsilon >= _time.fixedDeltaTime) {
        _fixedAccumulator -= _time.fixedDeltaTime;
        _time.inFixedStep = true;
        float frameDelta = _time.deltaTime;
        // Code in the fixed step reads the step's length as its delta; the frame's own value is
        // put back afterwards.
        _time.deltaTime = _time.fixedDeltaTime;
        _time.fixedTime += _time.fixedDeltaTime;
        Run(_fixed, [](Component& c) { c.FixedUpdate(); });
        RunHooks(Phase::FixedStep);
        _routines->Step(WaitPhase::FixedStep, frame, _time.fixedDeltaTime, _time.fixedDeltaTime);
        _time.deltaTime = frameDelta;
        _time.inFixedStep = false;
    }

    RunHooks(Phase::Input);
    // Comes before the update pass, so a component started now gets its first Update in this same
    // frame.
    RunStarts();
    RunHooks(Phase::Start);
    Run(_update, [](Component& c) { c.Update(); });
    RunHooks(Phase::Update);
    _routines->Step(WaitPhase::Frame, frame, _time.deltaTime, _time.unscaledDeltaTime);
    RunHooks(Phase::Routines);
    Run(_late, [](Component& c) { c.LateUpdate(); });
    RunHooks(Phase::LateUpdate);
    RunHooks(Phase::Layout);
    RunHooks(Phase::Sound);
    RunHooks(Phase::Draw);
    _routines->Step(WaitPhase::EndOfFrame, frame, _time.deltaTime, _time.unscaledDeltaTime);
    RunHooks(Phase::EndOfFrame);

    // Destruction, until nothing more is asked for (OnDestroy may destroy others).
    for (int round = 0; round < 8 && (!_destroyObjects.empty() || !_destroyComponents.empty()); ++round) {
        // Taken out before the loop, since an OnDestroy may queue more, which then falls to the
        // next round.
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (Component* c : components)
            if (!c->_destroyed && c->Owner().IsAlive()) FinishDestroy(*c);
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        // If a parent and its child are both queued, destroying the parent retires the child too;
        // the child's handle then resolves to null and it is not destroyed twice.
        std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
        for (auto& ref : refs)
            if (auto* o = ref.Get()) FinishDestroy(*o);
    }
    RunHooks(Phase::Destroy);
    // Memory is freed only after the hooks of the last phase, which may still look at what was
    // destroyed.
    CollectGarbage();
    _retiredScenes.clear();
}

}  // namespace yk
