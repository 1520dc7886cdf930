// The run time: owns the scenes and their objects and runs the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <map>

#include "platform/async/main_queue.h"
#include "platform/objects/container.h"
#include "platform/objects/game_object.h"

namespace yk {

class Scene;
class RoutineScheduler;

/// Times of the current frame. Game frames always last 1/60 s; physics steps are 0.02 s of scaled time.
struct FrameTime {
    std::int64_t frameCount = 0;
    float deltaTime = 0;          // scaled; 0.02 inside a physics step
    float unscaledDeltaTime = 0;  // 1/60
    double time = 0;              // scaled time since start
    double unscaledTime = 0;
    double fixedTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    bool inFixedStep = false;
};

/// The steps of a frame, in order. Systems (physics, input, layout, sound, drawing) hook into them.
enum class Phase : std::uint8_t {
    Posted,     // completions posted from other threads, due timers
    FixedStep,  // once per due physics step, after the components' FixedUpdate
    Input,
    Start,
    Update,
    Routines,
    LateUpdate,
    Layout,
    Sound,
    Draw,
    EndOfFrame,
    Destroy,
};

/// One per run (tests may make many in turn). Everything that lives in a scene is reached from here. Only the main
/// thread touches it, except `Post`.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();
    /// Runs once when the current run time is torn down, after its objects are gone: process-wide services of one
    /// run forget their state here, so that the next run starts afresh.
    static void AtTeardown(std::function<void()> step);

    /// Ends the run: destroys every object, ends every routine, timer, frame step and posted work (the coroutine
    /// frames that wait on them go with them), runs the teardown steps and frees what was destroyed, until nothing
    /// is left. It is done while everything they reach still stands, so the owner of the systems that the game talks
    /// to calls it before taking them down; the destructor calls it again for what came since. No frame runs after.
    void Shutdown();

    /// A new object, active, under the parent or as a root of the active scene. Components added to it wake at once.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr, bool rect = false);
    /// An object made in construction mode: nothing wakes until `FinishConstruction` (used by templates).
    GameObject& CreateDormant(std::string name, GameObject* parent, bool rect);
    void FinishConstruction(GameObject& root, GameObject* parent, Scene* scene);

    /// Destroys at the end of the frame (children too). Repeated calls do nothing.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Destroys now: callbacks run, handles test false at once; memory still waits for the frame's end.
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);

    /// Scenes. The persistent scene holds objects kept across scene loads.
    Scene& CreateScene(std::string name, std::string path = {});
    Scene& PersistentScene() { return *_persistent; }
    Scene* ActiveScene() const { return _active; }
    void SetActiveScene(Scene& scene);
    /// Destroys every object of the scene and forgets it.
    void RemoveScene(Scene& scene);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
    void KeepAcrossScenes(GameObject& object);
    /// The scene a root belongs to.
    void MoveToScene(GameObject& root, Scene& scene);

    /// Runs one frame.
    void Frame();
    const FrameTime& Time() const { return _time; }
    void SetTimeScale(float scale) { _time.timeScale = scale < 0 ? 0 : scale; }

    /// Queues work for the main thread's next Posted phase. Safe from any thread.
    void Post(std::function<void()> work);
    /// Runs `work` on the main thread once `seconds` of real (steady) time have passed.
    void After(double seconds, std::function<void()> work);
    /// Adds a system step to a phase; lower `order` runs first. The returned id removes it.
    int AddHook(Phase phase, std::function<void()> step, int order = 0);
    void RemoveHook(int id);

    RoutineScheduler& Routines() { return *_routines; }
    Container& Services() { return *_services; }

    /// Finds by type without scanning the scene: the run time indexes components by type.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    /// An active object by name, at any depth, in any scene.
    GameObject* Find(std::string_view name);
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// Sends an application pause or resume to every active component.
    void SendApplicationPause(bool paused);

    /// Calls a component hook inside the safety net: an exception is logged with the object's path.
    static void Guard(const Component& component, const char* hook, const std::function<void()>& call);

    std::size_t LiveObjectCount() const { return _liveObjects; }
    const std::shared_ptr<MainQueue>& Queue() const { return _queue; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct UpdateItem {
        int order;
        std::uint64_t sequence;
        Component* component;
    };
    struct UpdateList {
        std::vector<UpdateItem> items;  // sorted by (order, sequence)
        std::vector<UpdateItem> pending;
        bool iterating = false;
        bool holes = false;
    };
    struct Hook {
        int id;
        int order;
        std::function<void()> step;
    };

    // Life cycle, called by GameObject and Component.
    void Activate(GameObject& root);
    void Deactivate(GameObject& root);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component, bool deactivating);
    void AwakeComponent(Component& component);
    void QueueStart(Component& component);
    void RegisterUpdates(Component& component);
    void UnregisterUpdates(Component& component);
    void IndexComponent(Component& component);
    void UnindexComponent(Component& component);
    void FinishDestroy(GameObject& object);
    void FinishDestroy(Component& component);

    void Insert(UpdateList& list, Component* component);
    void Remove(UpdateList& list, Component* component);
    template <class F>
    void Run(UpdateList& list, F&& call);
    void RunHooks(Phase phase);
    void RunStarts();
    void RunPosted();
    void CollectGarbage();
    /// One round of the shutdown; whether it found anything to end.
    bool ShutdownRound();

    std::vector<Component*> CandidatesFor(std::type_index type, const std::function<bool(Component*)>& is);

    FrameTime _time;
    double _fixedAccumulator = 0;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::vector<std::unique_ptr<Scene>> _retiredScenes;
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    UpdateList _update, _fixed, _late;
    std::vector<Ref<Component>> _starts;
    std::vector<GameObject*> _destroyObjects;
    std::vector<Component*> _destroyComponents;
    std::vector<std::unique_ptr<GameObject>> _graveyard;
    std::vector<std::unique_ptr<Component>> _componentGraveyard;
    std::vector<std::vector<Hook>> _hooks;
    int _nextHook = 1;
    struct Timer {
        double due;
        std::function<void()> work;
    };
    std::vector<Timer> _timers;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<Container> _services;
    std::uint64_t _nextSequence = 1;
    std::size_t _liveObjects = 0;
    // Components by exact type, for lookups by type; and which types answer a query type.
    struct TypeList {
        std::vector<Component*> items;  // nullptr where one has gone
        std::size_t holes = 0;
    };
    std::unordered_map<std::type_index, TypeList> _byType;
    std::map<std::pair<std::type_index, std::type_index>, bool> _isA;  // (query, exact type) -> answers
    std::vector<std::unique_ptr<GameObject>> _dormant;                 // templates being built
    std::shared_ptr<MainQueue> _queue;
    bool _tearingDown = false;
};

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    for (auto& [type, list] : _byType) {
        Component* sample = nullptr;
        for (auto* c : list.items)
            if (c) {
                sample = c;
                break;
            }
        if (!sample) continue;
        auto key = std::make_pair(std::type_index(typeid(T)), type);
        auto it = _isA.find(key);
        if (it == _isA.end()) it = _isA.emplace(key, dynamic_cast<T*>(sample) != nullptr).first;
        if (!it->second) continue;
        for (auto* c : list.items)
            if (c && !c->_destroyed &&
                (includeInactive ? c->Owner().GetScene() != nullptr : c->Owner().ActiveInHierarchy()))
                found.push_back(dynamic_cast<T*>(c));
    }
    return found;
}

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) {
    T* best = nullptr;
    std::uint64_t bestSequence = UINT64_MAX;
    for (T* c : FindObjectsOfType<T>(includeInactive)) {
        auto* component = dynamic_cast<Component*>(c);
        if (component->_sequence < bestSequence) {
            bestSequence = component->_sequence;
            best = c;
        }
    }
    return best;
}

/// Destroys an object or component at the end of the frame; nothing for an empty handle.
void Destroy(GameObject* object);
void Destroy(Component* component);

}  // namespace yk
