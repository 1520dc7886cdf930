/*
 * Moves the game between scenes with coroutines that run over several frames. TransitionCore
 * leaves the old scene, finds or loads the target, hands it the argument and prepares it while
 * hidden, then unloads the old scene unless that one is cached or is the target itself, and enters
 * the target. Loads and unloads pass through LoadScene and UnloadScene, which share one stream per
 * scene under way, so transitions, appended scenes and pre-loads can wait on the same work. These
 * routines share the loaded records, the cache queue, the history and the current scene. Create
 * has to run before them, because it makes the cache queue.
 */
#include "framework/scenes/scene_management.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "framework/debug.h"
#include "framework/runtime/engine_console.h"
#include "framework/runtime/stream_routines.h"
#include "framework/util/engine_utility.h"
#include "platform/assets/content.h"
#include "platform/async/worker.h"
#include "platform/audio/audio_clip.h"
#include "platform/os/clock.h"
#include "platform/os/preferences.h"
#include "platform/render/content_assets.h"

namespace OrvLib::Modules::SceneManagement {

using Devkit::EngineConsole;
using Extensions::Utility::EngineUtility;
using Measure = TimeDiagnostics::Measure;

namespace {

constexpr std::string_view kRule = "--------------------------------------";  // 38

// In seconds; callers multiply differences by 1000 to get milliseconds.
double Now() {
    return yk::Clock::Current().Steady();
}

std::string Name(const std::optional<Scenes>& identifier) {
    return identifier ? std::string(ToString(*identifier)) : std::string();
}

// Compares byte by byte without regard to case, so "Scenes/Home" matches "scenes/home", while
// paths of different length do not match. The casts matter because std::tolower is undefined for
// negative char values, which bytes of non-ASCII text can be.
bool SamePath(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

/// Scenes loaded from scene files: the kept objects' scene and the run time's empty fallback scene left out.
std::vector<yk::Scene*> GameScenes() {
    std::vector<yk::Scene*> scenes;
    auto& runtime = yk::Runtime::Current();
    for (auto& scene : runtime.Scenes())
        if (scene.get() != &runtime.PersistentScene() && !scene->Path().empty()) scenes.push_back(scene.get());
    return scenes;
}

/// Runs a callable when the routine that holds it ends, however it ends.
struct AtEnd {
    explicit AtEnd(std::function<void()> f) : run(std::move(f)) {}
    // A copy would run the callable a second time, so copying is ruled out.
    AtEnd(const AtEnd&) = delete;
    AtEnd& operator=(const AtEnd&) = delete;
    std::function<void()> run;
    ~AtEnd() {
        if (run) run();
    }
};

}  // namespace

// ---- TimeDiagnostics ----

void TimeDiagnostics::Begin(Measure type) {
    _stopwatch[type] = Now();
}

// Begin at 12.50 s and Finish at 12.75 s give 250.0 ms. A Finish without a Begin does nothing, and
// since the start is erased, a second Finish leaves the first result in place.
void TimeDiagnostics::Finish(Measure type) {
    auto it = _stopwatch.find(type);
    if (it == _stopwatch.end()) return;
    _result[type] = (Now() - it->second) * 1000.0;
    _stopwatch.erase(it);
}

// A phase that was not finished, or whose result is -1, has no time; BuildDetailText then leaves
// its line out, as with Leave when there was no previous scene.
std::optional<double> TimeDiagnostics::GetTime(Measure type) const {
    auto it = _result.find(type);
    if (it == _result.end() || it->second == -1) return std::nullopt;
    return it->second;
}

std::string TimeDiagnostics::BuildDetailText() const {
    std::string text = fmt::format("{}\n", kRule);
    if (auto t = GetTime(Measure::Leave)) text += fmt::format("Leave    : {:.2f}ms\n", *t);
    if (auto t = GetTime(Measure::Load)) text += fmt::format("Load      : {:.2f}ms\n", *t);
    if (auto t = GetTime(Measure::Prepare)) text += fmt::format("Prepare : {:.2f}ms\n", *t);
    text += fmt::format("{}\n", kRule);
    return text;
}

// ---- set-up ----

SceneManagementCore::SceneManagementCore() = default;

SceneManagementCore::~SceneManagementCore() {
    *_alive = false;
}

// The queue must exist before the first transition, load or pre-load, as those use it without a
// check. Records that it pushes out arrive at UnloadCacheScene.
void SceneManagementCore::Create() {
    _cacheScenes = std::make_unique<Extensions::FixedQueue<InstancePtr>>(CacheSize());
    Lifetime().Add(_cacheScenes->OnExtrudedAsObservable().Subscribe(
        [this](const InstancePtr& record) { UnloadCacheScene(record); }));
}

// The default hook has nothing to wait for and completes at once.
yk::Observable<yk::Unit> SceneManagementCore::OnRegisterCurrentScene(const InstancePtr&) {
    return yk::Return(yk::Unit{});
}

SceneManagementCore::InstancePtr SceneManagementCore::FindLoaded(Scenes identifier) const {
    for (auto& [id, record] : _loadedScenes)
        if (id == identifier) return record;
    return nullptr;
}

// With onlyThis null, every record of the scene goes. With it set, a newer record under the same
// identifier stays, which matters when an unload ends after the scene has been loaded again.
void SceneManagementCore::EraseLoaded(Scenes identifier, const SceneInstance* onlyThis) {
    std::erase_if(_loadedScenes, [&](auto& entry) {
        return entry.first == identifier && (!onlyThis || entry.second.get() == onlyThis);
    });
}

// ---- transitions ----

void SceneManagementCore::Transition(SceneArgument sceneArgument, bool registerHistory) {
    // A request made during a transition is dropped, not queued.
    if (IsTransition()) return;
    StartTransition(std::move(sceneArgument), yk::LoadSceneMode::Additive, false, registerHistory);
}

void SceneManagementCore::ForceTransition(SceneArgument sceneArgument, bool registerHistory) {
    // The running transition has to be stopped first, so that two routines do not change the
    // current scene and the history together. The Single mode passed below also makes
    // TransitionCore load the target afresh.
    TransitionCancel();
    StartTransition(std::move(sceneArgument), yk::LoadSceneMode::Single, false, registerHistory);
}

void SceneManagementCore::TransitionBack() {
    if (_transitionTarget) return;
    if (_history.size() <= 1) return;
    SceneArgument previous = _history[_history.size() - 2];
    // With history A, B, C and C shown, B is taken out here, which leaves A, C. TransitionCore
    // then pops C because registerHistory is false, and pushes B once its scene has loaded, so the
    // history ends as A, B.
    _history.erase(std::ranges::find(_history, previous));
    StartTransition(std::move(previous), yk::LoadSceneMode::Additive, true, false);
}

void SceneManagementCore::ClearTransitionHistory() {
    // The last entry belongs to the scene shown and is kept, so TransitionBack finds a single
    // entry and does nothing.
    if (_history.size() > 1) _history.erase(_history.begin(), _history.end() - 1);
}

void SceneManagementCore::TransitionCancel() {
    // Disposing stops the routine through the subscription made in StartTransition. The state is
    // then reset here as well, so the result does not depend on when the routine's own end handler
    // runs.
    _transitionDisposable.Dispose();
    _transitionDisposable = {};
    _transitionRunning = false;
    _transitionTarget.reset();
}

void SceneManagementCore::StartTransition(SceneArgument sceneArgument, yk::LoadSceneMode mode, bool isSceneBack,
                                          bool registerHistory) {
    // Each transition gets its own token, by which TransitionEnded tells the current routine from
    // an earlier one.
    std::uint64_t token = ++_transitionToken;
    _transitionRunning = true;
    auto handle = yk::Runtime::Current().Routines().Start(
        TransitionCore(std::move(sceneArgument), mode, isSceneBack, registerHistory, token), nullptr);
    bool running = yk::Runtime::Current().Routines().IsRunning(handle);
    // The handle is captured by value, and the runtime is checked first, because the subscription
    // also belongs to the manager's lifetime and may be disposed when the runtime is already gone.
    _transitionDisposable = yk::Subscription([handle] {
        if (yk::Runtime::Exists()) yk::Runtime::Current().Routines().Stop(handle);
    });
    Lifetime().Add(_transitionDisposable);
    // If the routine was over before Start returned, its end handler ran before the subscription
    // was stored above; the state is cleared again so that no finished transition stays recorded.
    if (!running) TransitionEnded(token);
}

void SceneManagementCore::TransitionEnded(std::uint64_t token) {
    // A routine that ends after a newer one has started must not clear the newer one's state.
    if (token != _transitionToken) return;
    _transitionRunning = false;
    _transitionDisposable = {};
    _transitionTarget.reset();
}

yk::Routine SceneManagementCore::TransitionCore(SceneArgument sceneArgument, yk::LoadSceneMode mode, bool isSceneBack,
                                                bool registerHistory, std::uint64_t token) {
    // The routine's frame can outlive the manager. The weak pointer expires with the manager's
    // _alive, and the end handler then leaves the members alone.
    std::weak_ptr<bool> alive = _alive;
    AtEnd ended{[this, alive, token] {
        if (!alive.expired()) TransitionEnded(token);
    }};
    // The rest runs from the next frame on, so the caller of Transition gets control back before
    // any hook is raised or any scene changes.
    co_await yk::NextFrame();

    std::optional<Scenes> identifier = sceneArgument ? sceneArgument->Identifier() : std::nullopt;
    // A null argument ends here too, so the code below can dereference sceneArgument without
    // asking again.
    if (!identifier) co_return;
    // Pre-loads started for the last scene are let go only now that a target is known; a
    // transition without one does not touch them.
    _preLoadDisposable.Dispose();
    _preLoadDisposable = {};
    _transitionTarget = identifier;

    // Kept before it is overwritten: the leave events and the question whether the old scene is
    // cached need the argument of the scene being left.
    SceneArgument prevArgument = _currentSceneArgument;
    _currentSceneArgument = sceneArgument;
    TimeDiagnostics diagnostics;
    InstancePtr prev = _currentScene;
    // Without registration the target takes the place of the scene being left: from A, B a move to
    // C ends as A, C instead of A, B, C. The target's own entry is pushed further down, after its
    // scene has loaded.
    if (!registerHistory && !_history.empty()) _history.pop_back();
    diagnostics.Begin(Measure::Total);

    // The target's pictures decode on the loader threads while the screen is covered and the old scene leaves; the
    // load waits for them below, so that no frame of it decodes a picture. They stay held while the scene is shown,
    // for what it opens later, and the last scene's go back to the store's keeping.
    const std::vector<std::string> addresses = ReadAheadAddresses(*identifier, *sceneArgument);
    // Addresses "a" and "b" give "a|b". The same name goes to ReadAhead here and to EnterScene
    // later, so both calls must use this string.
    const std::string sceneName = fmt::format("{}", fmt::join(addresses, "|"));
    const render::ContentAhead ahead = render::LookAhead(addresses);
    auto& store = render::PictureStore::Instance();
    // The scene left stays loaded, hidden, until the target has prepared. Unless it stays for good (cached, or the
    // target itself), it lets go of its pictures once it has left, before the target's reach their textures.
    const bool releasePrev = prev && !(prevArgument && prevArgument->Cache()) &&
                             (mode == yk::LoadSceneMode::Single || FindLoaded(*identifier) != prev);
    // Null when the old scene keeps its pictures. Otherwise the hold ends at the reset below, or
    // with the coroutine's frame if the transition is stopped before that.
    std::shared_ptr<void> uploadHold = releasePrev ? store.HoldUploads() : nullptr;
    std::shared_ptr<render::PictureBatch> pictures = store.ReadAhead(ahead.pictures, sceneName);
    _scenePictures = pictures;
    // Its sounds decode on a worker likewise, held here until the load has taken them.
    auto clips = std::make_shared<std::vector<std::shared_ptr<audio::AudioClip>>>();
    std::optional<yk::Task<>> sounds;
    if (!ahead.sounds.empty())
        sounds = yk::RunOnWorker([addresses = ahead.sounds, clips] {
            // The lambda shares ownership of the list, so the list outlives a transition that is
            // stopped while the worker is still loading. The routine itself does not touch the
            // list while the worker fills it.
            for (const auto& address : addresses) clips->push_back(yk::Resources::Load<audio::AudioClip>(address));
        });

    co_await yk::Await(yk::Guarded([&] { return TransitionStart(sceneArgument); }));

    if (prev) {
        diagnostics.Begin(Measure::Leave);
        Raise(_onLeave, prevArgument);
        // The root may have been destroyed while its scene stayed loaded; the other leave steps
        // run all the same.
        if (ISceneBase* root = prev->Instance()) co_await yk::Await(yk::Guarded([root] { return root->Leave(); }));
        SavePreferences();
        Raise(_onLeaveComplete, prevArgument);
        prev->Disable();
        diagnostics.Finish(Measure::Leave);
    }

    if (mode == yk::LoadSceneMode::Additive) {
        // In an additive transition a loaded scene stays if it is the target, the scene being
        // left, in the cache, or named by the argument for pre-loading. A record whose root is
        // gone is unloaded even when one of these holds.
        std::vector<Scenes> keep = sceneArgument->PreLoadScenes();
        std::vector<InstancePtr> unwanted;
        for (auto& [id, record] : _loadedScenes) {
            bool rootless = record->Instance() == nullptr;
            bool wanted = id == *identifier || record == prev || _cacheScenes->Contains(record) ||
                          std::ranges::find(keep, id) != keep.end();
            if (rootless || !wanted) unwanted.push_back(record);
        }
        // The records were collected first because unloading erases entries from _loadedScenes,
        // which would break a loop running over that list.
        for (auto& record : unwanted) {
            co_await yk::Await(UnloadScene(record));
            // UnloadSceneCore returns before its own erase when the scene is already gone or is
            // the last one loaded, so the entry is removed here in any case.
            if (record->Identifier()) EraseLoaded(*record->Identifier(), record.get());
        }
    }

    if (releasePrev) {
        if (yk::Scene* scene = prev->GetScene()) scene->ReleasePictures();
        CleanUp();  // what the scene left had loaded, and nobody holds now, goes with its pictures
    }
    // From here the target's pictures may reach their textures. This has to come before the wait
    // for the batch and after the release of the old scene's pictures, which is what the hold was
    // for.
    uploadHold.reset();
    if (!pictures->Done()) co_await yk::WaitUntil{[pictures] { return pictures->Done(); }};
    if (sounds && !sounds->IsDone()) co_await yk::WaitUntil{[task = *sounds] { return task.IsDone(); }};
    // What the target loads by itself from here on is its own.
    store.EnterScene(sceneName);

    diagnostics.Begin(Measure::Load);
    // A forced transition always loads afresh: a finished battle restarted must not be reused.
    bool fresh = mode == yk::LoadSceneMode::Single;
    InstancePtr next = fresh ? nullptr : FindLoaded(*identifier);
    if (!next) {
        auto load = co_await yk::Await(LoadScene(*identifier, mode, fresh));
        if (load.Failed()) co_return;
        next = load.last.value_or(nullptr);
        // Only a scene loaded just now is queued; a reused one is not queued a second time. If
        // this pushes out the scene being left, UnloadCacheScene still sees it as _currentScene,
        // because that changes further down.
        if (next && sceneArgument->Cache()) _cacheScenes->Enqueue(next);
    }
    // A load can end without failing and still bring no record, when no loaded scene matched the
    // expected path.
    if (!next || !next->GetScene()) {
        Debug::LogErrorFormat("[ {0} ] : Scene情報の取得に失敗しました.", Name(identifier));
        co_return;
    }
    if (!next->Instance()) {
        Debug::LogErrorFormat("[ {0} ] : SceneBase継承クラスが存在しません.", next->GetScene()->Path());
        co_return;
    }
    SetSceneActive(next->GetScene());
    next->Instance()->SetArgument(sceneArgument);
    _currentScene = next;
    // Pushed only after the scene and its root have been found, so a transition that ended early
    // adds no entry that TransitionBack could return to.
    _history.push_back(_currentSceneArgument);

    co_await yk::NextFrame();
    diagnostics.Finish(Measure::Load);

    diagnostics.Begin(Measure::Prepare);
    Raise(_onPrepare, _currentSceneArgument);
    // Asked for again because a frame has passed since the argument was set, and the root may have
    // been destroyed in it.
    if (ISceneBase* root = _currentScene->Instance())
        co_await yk::Await(yk::Guarded([root, isSceneBack] { return root->Prepare(isSceneBack); }));
    Raise(_onPrepareComplete, _currentSceneArgument);
    diagnostics.Finish(Measure::Prepare);

    // When the loaded target was reused and is also the scene left, prev equals next and must
    // stay. A null prev is accepted by UnloadScene, which then completes at once.
    if (!(prevArgument && prevArgument->Cache()) && prev != next) co_await yk::Await(UnloadScene(prev));
    CleanUp();
    // The target stays hidden, though prepared, until the last waiting id has been taken out of
    // the set.
    if (!_waitEntityIds.empty()) co_await yk::WaitUntil{[this] { return _waitEntityIds.empty(); }};

    next->Enable();
    _transitionTarget.reset();
    co_await yk::Await(yk::Guarded([&] { return TransitionFinish(_currentSceneArgument); }));

    Raise(_onEnter, _currentSceneArgument);
    if (ISceneBase* root = _currentScene->Instance()) {
        // An exception from Enter is logged and goes no further, so _onEnterComplete and the
        // pre-loads below still follow.
        try {
            root->Enter(isSceneBack);
        } catch (...) {
            yk::Log::Exception(std::current_exception());
        }
    }
    Raise(_onEnterComplete, _currentSceneArgument);

    diagnostics.Finish(Measure::Total);
    EngineConsole::Event(ConsoleEventName, ConsoleEventColor, "{0} → {1} ({2:.2f}ms)\n\n{3}",
                         prev ? Name(prev->Identifier()) : std::string(), Name(_currentScene->Identifier()),
                         diagnostics.GetTime(Measure::Total).value_or(0), diagnostics.BuildDetailText());

    // Held through a shared pointer so that the completion callback can look at its own
    // subscription, which does not exist yet when the callback is made.
    auto preLoad = std::make_shared<yk::Subscription>();
    *preLoad = PreLoadScene(sceneArgument->PreLoadScenes()).Subscribe(nullptr, nullptr, [this, alive, preLoad] {
        // A later transition disposes this subscription and may store another in
        // _preLoadDisposable, so a disposed one must not clear the member.
        if (!alive.expired() && preLoad && !preLoad->Disposed()) _preLoadDisposable = {};
    });
    _preLoadDisposable = *preLoad;
    Lifetime().Add(*preLoad);
}

// ---- loading ----

std::vector<std::string> SceneManagementCore::ReadAheadAddresses(Scenes identifier, const ISceneArgument& argument) {
    // The scene's own path comes first: path "S" and extra address "x" give "S", "x". A scene
    // without a path contributes only the argument's addresses.
    std::vector<std::string> addresses = argument.ReadAhead();
    auto paths = ScenePaths();
    if (auto it = paths.find(identifier); it != paths.end()) addresses.insert(addresses.begin(), it->second);
    return addresses;
}

yk::Observable<SceneManagementCore::InstancePtr> SceneManagementCore::LoadScene(Scenes identifier,
                                                                                yk::LoadSceneMode mode, bool fresh) {
    // A pre-load still under way and a transition to the same scene meet here: the second caller
    // gets the first one's stream, and the scene is not loaded twice.
    if (auto it = _loadingScenes.find(identifier); it != _loadingScenes.end()) return it->second;
    auto stream = yk::ShareReplayLast(
        yk::FromCoroutine<InstancePtr>([this, identifier, mode, fresh](yk::Observer<InstancePtr> o) {
            return LoadSceneCore(std::move(o), identifier, mode, fresh);
        }));
    // Entered before the stream is handed out, because LoadSceneCore removes the entry itself when
    // it ends.
    _loadingScenes.emplace(identifier, stream);
    return stream;
}

yk::Routine SceneManagementCore::LoadSceneCore(yk::Observer<InstancePtr> observer, Scenes identifier,
                                               yk::LoadSceneMode mode, bool fresh) {
    std::weak_ptr<bool> alive = _alive;
    // The load leaves the table when it delivers and when it fails, so a later load can start anew.
    AtEnd forget{[this, alive, identifier] {
        if (!alive.expired()) _loadingScenes.erase(identifier);
    }};

    if (!fresh) {
        // A scene already loaded is delivered hidden, without a new load. The load events and
        // Initialize do not run again, which keeps them at once per load.
        if (InstancePtr loaded = FindLoaded(identifier)) {
            loaded->Disable();
            observer.OnNext(loaded);
            observer.OnCompleted();
            co_return;
        }
    }
    auto paths = ScenePaths();
    std::string path = paths.contains(identifier) ? paths.at(identifier) : std::string();
    // Captured components that ask for it are switched off while the new scene comes in. Both the
    // failure branch and the normal path below must switch them on again.
    SetEnabledForCapturedComponents(false);

    // The load callback writes the record and the routine reads it later. It lives on the heap
    // because the callback may still be held after the routine's frame is gone.
    auto record = std::make_shared<InstancePtr>();
    auto onLoaded = [this, alive, identifier, mode, path, record](yk::Scene& scene) {
        // The callback acts only on the scene asked for. The record has to be made before the
        // roots are hidden, since it notes the roots active at that moment and would otherwise
        // have nothing to show later.
        if (alive.expired() || !SamePath(scene.Path(), path)) return;
        *record = std::make_shared<SceneInstance>(identifier, FindSceneObject(scene), scene);
        // Records of the scenes that a single load replaces go here. The new record is added to
        // _loadedScenes later, after the load is done, so this does not drop it.
        if (mode == yk::LoadSceneMode::Single) {
            _loadedScenes.clear();
            _cacheScenes->Clear();
        }
        (*record)->Disable();
        Raise(_onLoadScene, *record);
    };
    // A load can fail by throwing at the call or through its task; both kinds are gathered here
    // and handled once below.
    std::exception_ptr failure;
    yk::Task<yk::Scene*> load;
    try {
        load = yk::SceneLoader::LoadAsync(path, mode, onLoaded);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_await yk::WaitUntil{[load] { return load.IsDone(); }};
        failure = load.Error();
    }
    if (failure) {
        // In every build: the game's listener tells the player, and the log says which scene and why.
        yk::Log::Exception(failure, path);
        Raise(_onLoadError, yk::Unit{});
        SetEnabledForCapturedComponents(true);
        observer.OnError(failure);
        co_return;
    }

    InstancePtr loaded = *record;
    if (loaded && loaded->GetScene()) {
        std::vector<yk::GameObject*> roots = loaded->GetScene()->RootObjects();
        // Runs before the first wait after the load, so that duplicates of unique components are
        // dealt with before further frames pass.
        CollectUniqueComponents(roots);
        _loadedScenes.emplace_back(identifier, loaded);
        co_await yk::WaitForEndOfFrame{};
        Raise(_onLoadSceneComplete, loaded);
        co_await WaitSceneEvents(roots, true);
    }
    SetEnabledForCapturedComponents(true);
    if (loaded) {
        if (ISceneBase* root = loaded->Instance())
            co_await yk::Await(yk::Guarded([root] { return root->Initialize(); }));
    }
    // Delivered last, so whoever waits gets the record after the scene events and Initialize have
    // ended.
    observer.OnNext(loaded);
    observer.OnCompleted();
}

yk::Routine SceneManagementCore::WaitSceneEvents(std::vector<yk::GameObject*> roots, bool load) {
    // Weak references are kept because each event is waited for, and roots or components may be
    // destroyed in the meantime; those are passed over. The events run one after another, not side
    // by side.
    std::vector<yk::Ref<yk::GameObject>> kept(roots.begin(), roots.end());
    for (auto& root : kept) {
        if (!root) continue;
        std::vector<yk::Ref<ISceneEvent>> events;
        for (ISceneEvent* event : EngineUtility::FindObjectsOfInterface<ISceneEvent>(root.Get()))
            events.emplace_back(event);
        for (auto& event : events) {
            ISceneEvent* target = event.Get();
            if (!target) continue;
            co_await yk::Await(yk::Guarded([target, load] {
                return load ? target->OnLoadSceneAsObservable() : target->OnUnloadSceneAsObservable();
            }));
        }
    }
}

ISceneBase* SceneManagementCore::FindSceneObject(yk::Scene& scene) {
    for (auto* root : scene.RootObjects())
        if (auto* found = EngineUtility::FindObjectOfInterface<ISceneBase>(root)) return found;
    return nullptr;
}

void SceneManagementCore::SetSceneActive(yk::Scene* scene) {
    if (scene) yk::Runtime::Current().SetActiveScene(*scene);
}

void SceneManagementCore::CleanUp() {
    yk::Resources::UnloadUnused();  // garbage collection has nothing more to do here
}

void SceneManagementCore::SavePreferences() {
    auto preferences = yk::Runtime::Current().Services().TryResolve<yk::Preferences>();
    // The service is optional, and a failed save is logged so that it does not stop the scene from
    // being left.
    if (!preferences) return;
    try {
        preferences->Save();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

// ---- unloading ----

yk::Observable<yk::Unit> SceneManagementCore::UnloadScene(const InstancePtr& record) {
    // The table of unloads is keyed by identifier, so a record without one, such as a start scene
    // whose path is not listed, is not unloaded here.
    if (!record || !record->Identifier()) return yk::Return(yk::Unit{});
    Scenes identifier = *record->Identifier();
    if (auto it = _unloadingScenes.find(identifier); it != _unloadingScenes.end()) return it->second;
    auto stream = yk::ShareReplayLast(yk::FromCoroutine([this, record] { return UnloadSceneCore(record); }));
    _unloadingScenes.emplace(identifier, stream);
    return stream;
}

yk::Routine SceneManagementCore::UnloadSceneCore(InstancePtr record) {
    std::weak_ptr<bool> alive = _alive;
    Scenes identifier = *record->Identifier();
    AtEnd forget{[this, alive, identifier] {
        if (!alive.expired()) _unloadingScenes.erase(identifier);
    }};
    yk::Scene* scene = record->GetScene();
    // The last loaded scene is never unloaded.
    if (!scene || !scene->IsLoaded() || GameScenes().size() <= 1) co_return;

    co_await WaitSceneEvents(scene->RootObjects(), false);
    // Looked up again because the unload events may have taken several frames, in which the scene
    // could have gone.
    scene = record->GetScene();
    if (!scene) co_return;

    yk::Task<> unload;
    try {
        unload = yk::SceneLoader::UnloadAsync(*scene);
    } catch (...) {
        Debug::LogException(std::current_exception());
        Raise(_onUnloadError, yk::Unit{});
        co_return;
    }
    co_await yk::WaitUntil{[unload] { return unload.IsDone(); }};
    // Limited to this record, as a new load of the same scene may have added another while the
    // unload was waited for.
    EraseLoaded(identifier, record.get());
    // A scene pushed out of the cache has left it already; removing it again would enqueue the rest anew and,
    // with the cache one over its size after the current scene was put back, push out one more.
    if (_cacheScenes->Contains(record)) _cacheScenes->Remove(record);
    Raise(_onUnloadScene, record);
    Raise(_onUnloadSceneComplete, record);
}

void SceneManagementCore::UnloadScene(Scenes identifier) {
    // Throws for the scene shown. For a scene that is not loaded FindLoaded gives null, and the
    // call has no effect.
    if (_currentScene && _currentScene->Identifier() == identifier)
        throw std::invalid_argument("The current scene can not be unloaded");
    Lifetime().Add(UnloadScene(FindLoaded(identifier)).Subscribe(nullptr));
}

// ---- start-up ----

yk::Observable<yk::Unit> SceneManagementCore::RegisterCurrentScene() {
    return yk::FromCoroutine([this] { return RegisterCurrentSceneCore(); }, true);
}

yk::Routine SceneManagementCore::RegisterCurrentSceneCore() {
    if (_currentScene) co_return;
    auto scenes = GameScenes();
    if (scenes.empty()) {
        Debug::LogError("Current scene not found.");
        co_return;
    }
    // The scene is remembered by its handle and searched for anew, because a pointer could dangle
    // if the scene were unloaded during the wait. The wait also ends when the scene has gone.
    int handle = scenes.front()->Handle();
    auto find = [handle]() -> yk::Scene* {
        for (auto* s : GameScenes())
            if (s->Handle() == handle) return s;
        return nullptr;
    };
    co_await yk::WaitUntil{[find] { return !find() || find()->IsLoaded(); }};
    yk::Scene* scene = find();
    if (!scene) {
        Debug::LogError("Current scene not found.");
        co_return;
    }

    // Stays empty when no listed path matches; the scene is still registered and gets its history
    // entry.
    std::optional<Scenes> identifier;
    for (auto& [id, path] : ScenePaths())
        if (SamePath(path, scene->Path())) {
            identifier = id;
            break;
        }
    ISceneBase* instance = EngineUtility::FindObjectOfInterface<ISceneBase>();
    CollectUniqueComponents(scene->RootObjects());
    if (instance) {
        _currentScene = std::make_shared<SceneInstance>(identifier, instance, *scene);
        _history.push_back(std::make_shared<BootSceneArgument>(identifier));
    }
    if (!_currentScene || !_currentScene->Instance()) {
        Debug::LogError("Current scene not found.");
        co_return;
    }
    // A transition may replace _currentScene while the phases are waited for; the copy keeps all
    // of them on the start scene. The root is asked for before each phase in case it was destroyed
    // in the last one.
    InstancePtr current = _currentScene;
    co_await yk::Await(yk::Guarded([&] { return OnRegisterCurrentScene(current); }));
    if (ISceneBase* root = current->Instance()) co_await yk::Await(yk::Guarded([root] { return root->Initialize(); }));
    if (ISceneBase* root = current->Instance())
        co_await yk::Await(yk::Guarded([root] { return root->Prepare(false); }));
    if (ISceneBase* root = current->Instance()) root->Enter(false);
}

yk::Observable<yk::Unit> SceneManagementCore::WaitBootSceneReady() {
    std::vector<yk::Observable<yk::Unit>> loads;
    // Takes the loads under way at the time of the call; loads started afterwards are not waited
    // for.
    for (auto& [id, stream] : _loadingScenes)
        loads.push_back(yk::Observable<yk::Unit>([stream](yk::Observer<yk::Unit> o) {
            // A failed load has finished loading too.
            return stream.Subscribe(yk::Observer<InstancePtr>{nullptr,
                                                              [o](std::exception_ptr) {
                                                                  o.OnNext(yk::Unit{});
                                                                  o.OnCompleted();
                                                              },
                                                              [o] { o.OnCompleted(); }});
        }));
    return yk::WhenAll(std::move(loads));
}

// ---- appended scenes, pre-loads and the cache ----

yk::Observable<SceneManagementCore::InstancePtr> SceneManagementCore::Append(SceneArgument sceneArgument,
                                                                             bool activeOnLoad) {
    std::optional<Scenes> identifier = sceneArgument ? sceneArgument->Identifier() : std::nullopt;
    return yk::FromCoroutine<InstancePtr>([this, identifier, activeOnLoad](yk::Observer<InstancePtr> o) {
               return AppendCore(std::move(o), identifier, activeOnLoad);
           })
        .Do([sceneArgument](const InstancePtr& record) {
            // Runs as the record passes to the subscriber, so the argument arrives after
            // Initialize and, with activeOnLoad, after the roots are shown.
            if (record && record->Instance()) record->Instance()->SetArgument(sceneArgument);
        });
}

yk::Observable<SceneManagementCore::InstancePtr> SceneManagementCore::Append(Scenes identifier, bool activeOnLoad) {
    return yk::FromCoroutine<InstancePtr>([this, identifier, activeOnLoad](yk::Observer<InstancePtr> o) {
        return AppendCore(std::move(o), identifier, activeOnLoad);
    });
}

yk::Routine SceneManagementCore::AppendCore(yk::Observer<InstancePtr> observer, std::optional<Scenes> identifier,
                                            bool activeOnLoad) {
    if (!identifier) co_return;
    TimeDiagnostics diagnostics;
    diagnostics.Begin(Measure::Append);
    auto load = co_await yk::Await(LoadScene(*identifier, yk::LoadSceneMode::Additive, false));
    // A failed load gives a null record, which is not listed as appended but is still delivered to
    // the observer.
    InstancePtr record = load.last.value_or(nullptr);
    if (record) {
        _appendSceneInstances.push_back(record);
        diagnostics.Finish(Measure::Append);
        EngineConsole::Event(ConsoleEventName, ConsoleEventColor, "{0} ({1:.2f}ms)(Additive)", Name(identifier),
                             diagnostics.GetTime(Measure::Append).value_or(0));
        if (activeOnLoad) record->Enable();
    }
    observer.OnNext(record);
}

void SceneManagementCore::UnloadAppendScene(const ISceneBase* scene) {
    for (auto& record : _appendSceneInstances)
        if (record->Instance() == scene) {
            // The copy is needed: the other overload takes a reference and erases the matching
            // element of this very vector, so a reference to that element would not survive. For
            // the same reason the loop is left at once.
            UnloadAppendScene(InstancePtr(record));
            return;
        }
}

void SceneManagementCore::UnloadAppendScene(const InstancePtr& record) {
    auto it = std::ranges::find(_appendSceneInstances, record);
    if (it == _appendSceneInstances.end()) return;
    // Hidden now, as the unload waits for scene events and can take several frames.
    record->Disable();
    _appendSceneInstances.erase(it);
    Lifetime().Add(UnloadScene(record).Subscribe(nullptr));
}

yk::Observable<yk::Unit> SceneManagementCore::UnloadAllCacheScene() {
    // Each unload starts now, whoever waits for the result.
    std::vector<yk::Observable<yk::Unit>> unloads;
    // Loops over a copy, because each finished unload removes its record from the queue.
    for (auto& record : _cacheScenes->ToArray()) {
        auto unload = UnloadScene(record);
        // The subscription starts the unload. The stream is shared, so WhenAll below joins the
        // same run and does not begin a second one.
        Lifetime().Add(unload.Subscribe(nullptr));
        unloads.push_back(std::move(unload));
    }
    return yk::WhenAll(std::move(unloads));
}

yk::Observable<yk::Unit> SceneManagementCore::PreLoadScene(std::vector<Scenes> targetScenes) {
    if (targetScenes.empty()) return yk::Return(yk::Unit{});
    auto builder = std::make_shared<std::string>();
    std::vector<yk::Observable<yk::Unit>> loads;
    for (Scenes identifier : targetScenes) {
        // Cached scenes are already loaded and are skipped. If that leaves nothing to load, the
        // result completes at once and no log entry is written.
        bool cached = std::ranges::any_of(*_cacheScenes, [&](auto& r) { return r->Identifier() == identifier; });
        if (cached) continue;
        loads.push_back(yk::FromCoroutine([this, identifier, builder] { return PreLoadCore(identifier, builder); }));
    }
    if (loads.empty()) return yk::Return(yk::Unit{});
    double start = Now();
    return yk::WhenAll(std::move(loads)).Do([start, builder](const yk::Unit&) {
        EngineConsole::Event(ConsoleEventName, ConsoleEventColor, "PreLoad Complete ({0:.2f}ms)\n\n{1}",
                             (Now() - start) * 1000.0, *builder);
    });
}

yk::Routine SceneManagementCore::PreLoadCore(Scenes identifier, std::shared_ptr<std::string> builder) {
    double start = Now();
    // The outcome is not looked at: a failed load also adds its line to the text. Lines appear in
    // the order in which the loads end.
    co_await yk::Await(LoadScene(identifier, yk::LoadSceneMode::Additive, false));
    *builder += fmt::format("{0} ({1:.2f}ms)\n", ToString(identifier), (Now() - start) * 1000.0);
}

void SceneManagementCore::UnloadCacheScene(const InstancePtr& record) {
    // The scene on screen must not be unloaded, so it goes back into the queue, which may push out
    // another record and lead here again.
    if (record == _currentScene) {
        _cacheScenes->Enqueue(record);
        return;
    }
    // Taken out of the list before the unload starts, so that a transition in the meantime loads
    // the scene anew instead of finding a record about to disappear.
    if (record->Identifier()) EraseLoaded(*record->Identifier());
    Lifetime().Add(UnloadScene(record).Subscribe(nullptr));
}

// ---- unique components ----

void SceneManagementCore::CollectUniqueComponents(const std::vector<yk::GameObject*>& rootObjects) {
    auto& runtime = yk::Runtime::Current();
    // The holder survives scene changes, and so do the components moved below it. It is made on
    // first use, and again if it was destroyed.
    if (!_uniqueComponentsRoot) {
        auto& holder = runtime.CreateObject("UniqueComponents");
        runtime.KeepAcrossScenes(holder);
        _uniqueComponentsRoot = yk::Ref<yk::GameObject>(holder);
    }
    for (auto& [type, settings] : UniqueComponents()) {
        for (yk::GameObject* root : rootObjects) {
            if (EngineUtility::IsNull(root)) continue;
            std::vector<yk::Component*> found = type.findInTree(*root);
            if (found.empty()) continue;
            // The first component found of a type becomes the kept one for later scenes. If scene
            // A brings K and scene B later brings K2, K stays and K2 is treated as the duplicate.
            if (!_capturedComponents.contains(type.type)) {
                yk::Component* kept = found.front();
                _capturedComponents.emplace(type.type, yk::Ref<yk::Component>(kept));
                // Climbs the parents to see whether the object is already under the holder; if so,
                // it keeps its place in the hierarchy.
                bool below = false;
                for (auto* at = kept->Owner().Parent(); at; at = at->Parent())
                    if (at == _uniqueComponentsRoot.Get()) below = true;
                if (!below) kept->GetTransform().SetParent(&_uniqueComponentsRoot->GetTransform(), false);
            }
            yk::Component* kept = _capturedComponents.at(type.type).Get();
            if (found.size() == 1 && found.front() == kept) continue;
            for (yk::Component* duplicate : found) {
                // Duplicates that are already disabled are left as they are, whatever the action
                // says.
                if (duplicate == kept || !duplicate->Enabled()) continue;
                // The actions reach differently far: the first turns off the component alone, the
                // second deactivates its whole object, the third removes that object.
                switch (settings.DuplicateAction) {
                    case DuplicatedActions::DisableComponent: duplicate->SetEnabled(false); break;
                    case DuplicatedActions::DisableSceneObject: duplicate->Owner().SetActive(false); break;
                    case DuplicatedActions::DestroySceneObject: EngineUtility::SafeDelete(&duplicate->Owner()); break;
                }
            }
        }
    }
}

void SceneManagementCore::SetEnabledForCapturedComponents(bool enabled) {
    for (auto& [type, settings] : UniqueComponents()) {
        // LoadSceneCore calls this with false before a load and with true after it; types that do
        // not ask to be suspended stay on throughout.
        if (!settings.RequireSuspend) continue;
        auto it = _capturedComponents.find(type.type);
        if (it == _capturedComponents.end()) continue;
        if (yk::Component* kept = it->second.Get()) kept->SetEnabled(enabled);
    }
}

}  // namespace OrvLib::Modules::SceneManagement
