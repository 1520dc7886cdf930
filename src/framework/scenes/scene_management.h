// Scene transitions: a typed argument names the target; the manager covers the screen through the subclass's hooks,
// leaves the current scene, loads or reuses the target, drives its root through argument, initialise, prepare and
// enter, keeps the history, and writes one timing line per transition. Also the scene cache, appended scenes,
// background loads named by an argument, and components kept once across all scenes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/scenes/scene_base.h"
#include "framework/util/fixed_queue.h"
#include "framework/util/singleton.h"
#include "platform/assets/scene_loader.h"
#include "platform/async/routine.h"
#include "platform/render/color.h"

namespace render {
class PictureBatch;
struct ContentAhead;
}  // namespace render

namespace OrvLib::Modules::SceneManagement {

/// Measures the phases of one transition or append, in milliseconds.
class TimeDiagnostics {
public:
    enum class Measure : std::int32_t { Load = 0, Prepare = 1, Leave = 2, Total = 3, Append = 4 };

    void Begin(Measure type);
    void Finish(Measure type);
    std::optional<double> GetTime(Measure type) const;
    /// A rule, then the Leave, Load and Prepare lines that were measured, then the rule.
    std::string BuildDetailText() const;

private:
    std::map<Measure, double> _stopwatch;  // start, in steady seconds
    std::map<Measure, double> _result;
};

enum class DuplicatedActions : std::int32_t { DisableComponent = 0, DisableSceneObject = 1, DestroySceneObject = 2 };

/// How a component type that must exist once is kept and what happens to its duplicates.
struct DuplicatedSettings {
    bool RequireSuspend = false;
    DuplicatedActions DuplicateAction = DuplicatedActions::DisableComponent;
};

/// A component type of the unique-component table, with how to find it on an object.
struct UniqueComponentType {
    std::type_index type;
    std::function<std::vector<yk::Component*>(yk::GameObject& root)> findInTree;  // inactive objects included

    template <class C>
    static UniqueComponentType Of() {
        return {typeid(C), [](yk::GameObject& root) {
                    std::vector<yk::Component*> found;
                    for (C* c : root.GetComponentsInChildren<C>(true)) found.push_back(c);
                    return found;
                }};
    }
};

/// The manager without its singleton: every algorithm, with the subclass's hooks as virtuals.
class SceneManagementCore {
public:
    using InstancePtr = std::shared_ptr<SceneInstance>;

    static constexpr const char* ConsoleEventName = "Scene";
    static constexpr render::Color ConsoleEventColor{0.4f, 1.0f, 0.4f, 1.0f};

    SceneManagementCore(const SceneManagementCore&) = delete;
    SceneManagementCore& operator=(const SceneManagementCore&) = delete;
    virtual ~SceneManagementCore();

    /// Starts a transition unless one runs (then the request is dropped). Its first step is on the next frame.
    void Transition(SceneArgument sceneArgument, bool registerHistory = false);
    template <class TArgument>
        requires std::derived_from<TArgument, ISceneArgument>
    void Transition(TArgument sceneArgument, bool registerHistory = false) {
        Transition(std::make_shared<TArgument>(std::move(sceneArgument)), registerHistory);
    }
    /// Cancels any running transition and starts this one, always loading the target afresh in single mode.
    void ForceTransition(SceneArgument sceneArgument, bool registerHistory = false);
    template <class TArgument>
        requires std::derived_from<TArgument, ISceneArgument>
    void ForceTransition(TArgument sceneArgument, bool registerHistory = false) {
        ForceTransition(std::make_shared<TArgument>(std::move(sceneArgument)), registerHistory);
    }
    /// Goes back to the argument before the current one.
    void TransitionBack();
    /// Keeps only the last history entry.
    void ClearTransitionHistory();
    std::vector<SceneArgument> GetArgumentHistory() const { return _history; }

    const InstancePtr& Current() const { return _currentScene; }
    bool IsTransition() const { return _transitionRunning; }
    std::optional<Scenes> TransitionTarget() const { return _transitionTarget; }

    /// Registers the scene open at start and runs its root's phases; the first step is on the next frame.
    yk::Observable<yk::Unit> RegisterCurrentScene();
    /// Completes once every scene loaded or loading at the call has loaded.
    yk::Observable<yk::Unit> WaitBootSceneReady();
    /// Throws std::invalid_argument for the current scene.
    void UnloadScene(Scenes identifier);
    bool IsSceneLoaded(Scenes identifier) const { return FindLoaded(identifier) != nullptr; }

    yk::Observable<SceneArgument> OnPrepareAsObservable() { return Make(_onPrepare); }
    yk::Observable<SceneArgument> OnPrepareCompleteAsObservable() { return Make(_onPrepareComplete); }
    yk::Observable<SceneArgument> OnEnterAsObservable() { return Make(_onEnter); }
    yk::Observable<SceneArgument> OnEnterCompleteAsObservable() { return Make(_onEnterComplete); }
    yk::Observable<SceneArgument> OnLeaveAsObservable() { return Make(_onLeave); }
    yk::Observable<SceneArgument> OnLeaveCompleteAsObservable() { return Make(_onLeaveComplete); }
    yk::Observable<InstancePtr> OnLoadSceneAsObservable() { return Make(_onLoadScene); }
    yk::Observable<InstancePtr> OnLoadSceneCompleteAsObservable() { return Make(_onLoadSceneComplete); }
    yk::Observable<yk::Unit> OnLoadErrorAsObservable() { return Make(_onLoadError); }
    yk::Observable<InstancePtr> OnUnloadSceneAsObservable() { return Make(_onUnloadScene); }
    yk::Observable<InstancePtr> OnUnloadSceneCompleteAsObservable() { return Make(_onUnloadSceneComplete); }
    yk::Observable<yk::Unit> OnUnloadErrorAsObservable() { return Make(_onUnloadError); }

    /// Loads the argument's scene beside the current one and hands it the argument.
    yk::Observable<InstancePtr> Append(SceneArgument sceneArgument, bool activeOnLoad = true);
    yk::Observable<InstancePtr> Append(Scenes identifier, bool activeOnLoad = true);
    void UnloadAppendScene(const ISceneBase* scene);
    void UnloadAppendScene(const InstancePtr& record);
    yk::Observable<yk::Unit> UnloadAllCacheScene();

protected:
    SceneManagementCore();

    /// Builds the tables; the subclass's singleton calls it once, right after construction.
    void Create();
    /// The lifetime to which the manager ties its routines and unloads.
    virtual yk::CompositeSubscription& Lifetime() = 0;

    virtual std::vector<std::pair<UniqueComponentType, DuplicatedSettings>> UniqueComponents() = 0;
    virtual int CacheSize() { return 3; }
    /// The engine path of each scene, equal to the scene's own path.
    virtual std::map<Scenes, std::string> ScenePaths() = 0;
    virtual yk::Observable<yk::Unit> OnRegisterCurrentScene(const InstancePtr& currentInfo);
    /// Covers the screen; called with the new argument before the current scene is left.
    virtual yk::Observable<yk::Unit> TransitionStart(const SceneArgument& sceneArgument) = 0;
    /// Called after the new scene is prepared and shown, before it is entered.
    virtual yk::Observable<yk::Unit> TransitionFinish(const SceneArgument& sceneArgument) = 0;

    /// Ids that hold a transition before its finish step. Nothing here adds one.
    std::set<int> _waitEntityIds;

private:
    template <class T>
    static yk::Observable<T> Make(std::unique_ptr<yk::Subject<T>>& subject) {
        if (!subject) subject = std::make_unique<yk::Subject<T>>();
        return subject->AsObservable();
    }
    template <class T>
    static void Raise(const std::unique_ptr<yk::Subject<T>>& subject, const T& value) {
        if (subject) subject->OnNext(value);
    }

    void StartTransition(SceneArgument sceneArgument, yk::LoadSceneMode mode, bool isSceneBack, bool registerHistory);
    void TransitionCancel();
    yk::Routine TransitionCore(SceneArgument sceneArgument, yk::LoadSceneMode mode, bool isSceneBack,
                               bool registerHistory, std::uint64_t token);
    void TransitionEnded(std::uint64_t token);
    std::vector<std::string> ReadAheadAddresses(Scenes identifier, const ISceneArgument& argument);
    yk::Observable<InstancePtr> LoadScene(Scenes identifier, yk::LoadSceneMode mode, bool fresh);
    yk::Routine LoadSceneCore(yk::Observer<InstancePtr> observer, Scenes identifier, yk::LoadSceneMode mode,
                              bool fresh);
    yk::Observable<yk::Unit> UnloadScene(const InstancePtr& record);
    yk::Routine UnloadSceneCore(InstancePtr record);
    yk::Routine WaitSceneEvents(std::vector<yk::GameObject*> roots, bool load);
    yk::Routine RegisterCurrentSceneCore();
    yk::Routine AppendCore(yk::Observer<InstancePtr> observer, std::optional<Scenes> identifier, bool activeOnLoad);
    yk::Observable<yk::Unit> PreLoadScene(std::vector<Scenes> targetScenes);
    yk::Routine PreLoadCore(Scenes identifier, std::shared_ptr<std::string> builder);
    void UnloadCacheScene(const InstancePtr& record);
    void CollectUniqueComponents(const std::vector<yk::GameObject*>& rootObjects);
    void SetEnabledForCapturedComponents(bool enabled);
    static ISceneBase* FindSceneObject(yk::Scene& scene);
    static void SetSceneActive(yk::Scene* scene);
    static void CleanUp();
    static void SavePreferences();

    InstancePtr FindLoaded(Scenes identifier) const;
    void EraseLoaded(Scenes identifier, const SceneInstance* onlyThis = nullptr);

    yk::Ref<yk::GameObject> _uniqueComponentsRoot;
    std::map<std::type_index, yk::Ref<yk::Component>> _capturedComponents;
    yk::Subscription _transitionDisposable;
    bool _transitionRunning = false;
    std::uint64_t _transitionToken = 0;
    std::vector<std::pair<Scenes, InstancePtr>> _loadedScenes;  // in the order they were added
    std::unique_ptr<Extensions::FixedQueue<InstancePtr>> _cacheScenes;
    std::map<Scenes, yk::Observable<InstancePtr>> _loadingScenes;
    std::map<Scenes, yk::Observable<yk::Unit>> _unloadingScenes;
    InstancePtr _currentScene;
    SceneArgument _currentSceneArgument;
    std::vector<InstancePtr> _appendSceneInstances;
    std::vector<SceneArgument> _history;
    yk::Subscription _preLoadDisposable;
    std::optional<Scenes> _transitionTarget;
    std::shared_ptr<render::PictureBatch> _scenePictures;  // read ahead for the current scene
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    std::unique_ptr<yk::Subject<SceneArgument>> _onPrepare, _onPrepareComplete, _onEnter, _onEnterComplete, _onLeave,
        _onLeaveComplete;
    std::unique_ptr<yk::Subject<InstancePtr>> _onLoadScene, _onLoadSceneComplete, _onUnloadScene,
        _onUnloadSceneComplete;
    std::unique_ptr<yk::Subject<yk::Unit>> _onLoadError, _onUnloadError;
};

/// The game derives this once: T is the deriving class, made on first use through `Singleton<T>`.
template <class T>
class SceneManagement : public Extensions::Behaviour::Singleton<T>, public SceneManagementCore {
protected:
    void OnCreate() override { Create(); }
    yk::CompositeSubscription& Lifetime() override { return this->Disposable(); }
};

}  // namespace OrvLib::Modules::SceneManagement
