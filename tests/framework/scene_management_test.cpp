/*
 * Runs a scene manager through whole transitions in a simulated runtime and checks the order of
 * their phases. TestScene and the hooks of TestSceneManager append to one shared journal, so scene
 * callbacks and screen covering compare as a single sequence. The fixture answers load requests
 * from data built in memory, and a scene can load only while its address is in `available`. A test
 * registers the start scene first, then starts a transition and steps frames until it has ended,
 * clearing the journal before the stretch it compares. The last tests use TimeDiagnostics and
 * SceneInstance directly, without a transition.
 */
#include <gtest/gtest.h>

#include "framework/scenes/scene_management.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::Modules::SceneManagement {
namespace {

// Global because the runtime builds the scenes from data, so they have no link to the fixture. It
// outlives a test, so the fixture constructor clears it.
std::vector<std::string> journal;

/// A scene root that writes every phase into the journal, and can be told to fail its prepare.
class TestScene : public SceneBase {
public:
    // Binds the data key "label" to the member; the fixture's scene data fills it, and each
    // journal entry starts with it.
    static void Describe(yk::Type<TestScene>& type) { type.Field("label", &TestScene::label); }
    // Static so that a test can set it before the scene it is meant for exists. The fixture
    // constructor resets it, or the failure would leak into the next test.
    static inline bool failPrepare = false;

    void SetArgument(SceneArgument) override { Note("argument"); }
    yk::Observable<yk::Unit> Initialize() override {
        Note("initialize");
        return yk::Return(yk::Unit{});
    }
    yk::Observable<yk::Unit> Prepare(bool back) override {
        Note(back ? "prepare back" : "prepare");
        // Thrown from the call itself, not sent through the returned stream, and after the note,
        // so "prepare" is in the journal even when it fails.
        if (failPrepare) throw std::runtime_error("prepare failed");
        return yk::Return(yk::Unit{});
    }
    void Enter(bool back) override {
        Note(back ? "enter back" : "enter");
        startsBeforeEnter = starts;
    }
    yk::Observable<yk::Unit> Leave() override {
        Note("leave");
        return yk::Return(yk::Unit{});
    }
    void Reload() override {}
    void Start() override { ++starts; }
    void OnReleasePictures() override { releasedPictures = true; }

    std::string label;
    bool releasedPictures = false;
    int starts = 0;
    // Holds the value of starts at the moment of Enter: -1 means never entered, 0 means entered
    // before Start, 1 or more means Start came first.
    int startsBeforeEnter = -1;

private:
    void Note(const std::string& what) { journal.push_back(label + " " + what); }
};
YK_COMPONENT(TestScene)

struct ToScene : ISceneArgument {
    // A target of nullopt makes an argument that leads to no scene. With cache set, the scene
    // stays loaded but hidden after it is left.
    ToScene(std::optional<Scenes> target, bool cache = false) : target(target), cache(cache) {}
    std::optional<Scenes> target;
    bool cache;
    std::optional<Scenes> Identifier() const override { return target; }
    std::vector<Scenes> PreLoadScenes() const override { return {}; }
    bool Cache() const override { return cache; }
};

// Both transition hooks finish at once, so covering and uncovering add a journal entry but no
// waiting of their own.
class TestSceneManager : public SceneManagement<TestSceneManager> {
public:
    // Public so that a test can add scenes; this is done before registering, while the manager has
    // not started its work.
    std::map<Scenes, std::string> paths = {{Scenes::Title, "Assets/Scenes/Title"},
                                           {Scenes::Home, "Assets/Scenes/Home"},
                                           {Scenes::Story, "Assets/Scenes/Story"},
                                           {Scenes::Battle, "Assets/Scenes/Battle"}};

protected:
    std::vector<std::pair<UniqueComponentType, DuplicatedSettings>> UniqueComponents() override { return {}; }
    std::map<Scenes, std::string> ScenePaths() override { return paths; }
    yk::Observable<yk::Unit> TransitionStart(const SceneArgument&) override {
        journal.push_back("cover");
        return yk::Return(yk::Unit{});
    }
    yk::Observable<yk::Unit> TransitionFinish(const SceneArgument&) override {
        journal.push_back("uncover");
        return yk::Return(yk::Unit{});
    }

private:
    // The constructor is private, so the singleton base needs this to create the instance.
    friend class Extensions::Behaviour::Singleton<TestSceneManager>;
    TestSceneManager() = default;
};

/// Scenes as content would give them: a root object with the scene's root component, and a second, plain root.
class SceneManagementTest : public yk::testing::RuntimeTest {
protected:
    // The source has to be set before LoadNow, which takes the title's data from it. The title is
    // loaded without the manager, so each test begins with a scene the manager has yet to
    // register.
    SceneManagementTest() {
        journal.clear();
        TestScene::failPrepare = false;
        // Reads `available` at every request, so erasing or inserting an address changes the
        // outcome of later loads. It captures the fixture and must not be called once that is
        // gone.
        yk::TemplateLibrary::Instance().SetSource([this](const std::string& address) -> std::optional<yk::Data> {
            if (!available.contains(address)) return std::nullopt;
            // Takes what follows the last slash: "Assets/Scenes/Home" gives "Home". Without a
            // slash, npos + 1 wraps to 0 and the whole address is the label.
            std::string label = address.substr(address.rfind('/') + 1);
            auto root = yk::Data::Map(
                {{"components", yk::Data::Map({{"TestScene", yk::Data::Map({{"label", yk::Data::String(label)}})}})}});
            return yk::Data::Map({{"children", yk::Data::Map({{"SceneRoot", root}, {"Backdrop", yk::Data::Map({})}})}});
        });
        yk::SceneLoader::LoadNow("Assets/Scenes/Title", yk::LoadSceneMode::Single);
    }
    // The manager and the library are shared instances that outlive a test; without this the next
    // one would start with this one's scenes, history and source.
    ~SceneManagementTest() override {
        TestSceneManager::ReleaseInstance();
        yk::TemplateLibrary::Instance().Clear();
    }

    TestSceneManager& Manager() { return TestSceneManager::Instance(); }
    // Two frames are enough for the start scene to be initialised, prepared and entered, so tests
    // can rely on it being current afterwards.
    void Register() {
        Manager().RegisterCurrentScene().Subscribe(nullptr);
        Frames(2);
    }
    /// Frames until no transition runs (at most 30).
    void Settle() {
        // The limit turns a transition that never ends into failed expectations instead of a
        // hanging test.
        for (int i = 0; i < 30 && Manager().IsTransition(); ++i) Frames(1);
        // This frame runs even if no transition was under way, so a call that should be ignored
        // still gets time to show a wrong effect.
        Frames(1);
    }
    // Passing true finds inactive objects too, which tests need to inspect hidden scenes. The
    // result is null when no such scene is loaded, and the pointer lasts only as long as the
    // scene, so look it up again after a transition.
    TestScene* Root(std::string_view label) {
        for (auto* scene : Rt().FindObjectsOfType<TestScene>(true))
            if (scene->label == label) return scene;
        return nullptr;
    }
    // Scenes without a path did not come from an asset and are left out of the count.
    int SceneCount() {
        return static_cast<int>(std::ranges::count_if(Rt().Scenes(), [](auto& s) { return !s->Path().empty(); }));
    }

    std::set<std::string> available = {"Assets/Scenes/Title", "Assets/Scenes/Home", "Assets/Scenes/Story",
                                       "Assets/Scenes/Battle"};
};

TEST_F(SceneManagementTest, StartSceneThenTransitionWithTheDefaultHistory) {
    Register();
    EXPECT_EQ(journal, (std::vector<std::string>{"Title initialize", "Title prepare", "Title enter"}));
    auto history = Manager().GetArgumentHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]->Identifier(), Scenes::Title);
    // The start scene was not reached through Transition, so its history entry is a
    // BootSceneArgument and its journal has no "argument" step.
    EXPECT_NE(dynamic_cast<const BootSceneArgument*>(history[0].get()), nullptr);

    journal.clear();
    Manager().Transition(ToScene(Scenes::Home));
    EXPECT_TRUE(Manager().IsTransition());
    EXPECT_TRUE(journal.empty());  // the first step is on the next frame
    Settle();
    EXPECT_EQ(journal, (std::vector<std::string>{"cover", "Title leave", "Home initialize", "Home argument",
                                                 "Home prepare", "uncover", "Home enter"}));
    EXPECT_EQ(Root("Title"), nullptr);  // unloaded after Home prepared
    ASSERT_NE(Root("Home"), nullptr);
    EXPECT_TRUE(Root("Home")->Owner().ActiveInHierarchy());
    EXPECT_EQ(Root("Home")->startsBeforeEnter, 0);  // entered before its own Start
    EXPECT_EQ(Root("Home")->starts, 1);
    EXPECT_EQ(Manager().Current()->Identifier(), Scenes::Home);
    // Without the second parameter of Transition, the new argument replaces the current entry:
    // Title's is gone and the size stays 1.
    ASSERT_EQ(Manager().GetArgumentHistory().size(), 1u);
    EXPECT_EQ(Manager().GetArgumentHistory()[0]->Identifier(), Scenes::Home);
    EXPECT_FALSE(Manager().TransitionTarget());
}

TEST_F(SceneManagementTest, TheSceneLeftStaysHiddenWithoutItsPicturesUntilTheNextHasPrepared) {
    Register();
    // Each starts at the opposite of what is expected, so the test also fails if the observer
    // never runs.
    bool homeVisibleDuringPrepare = true, titleVisibleDuringPrepare = true, titleReleasedItsPictures = false;
    int scenesDuringPrepare = 0;
    Manager().OnPrepareAsObservable().Subscribe([&](const SceneArgument&) {
        if (scenesDuringPrepare > 0) return;  // the first transition's
        homeVisibleDuringPrepare = Root("Home")->Owner().ActiveInHierarchy();
        // A failed ASSERT returns from the lambda only; the values below it then keep their
        // failing defaults and the expectations after Settle report it.
        ASSERT_NE(Root("Title"), nullptr);
        titleVisibleDuringPrepare = Root("Title")->Owner().ActiveInHierarchy();
        titleReleasedItsPictures = Root("Title")->releasedPictures;
        // Set last because a value above 0 also marks the first transition as seen. The second one
        // would find no Title and fail the assertion above.
        scenesDuringPrepare = SceneCount();
    });
    Manager().Transition(ToScene(Scenes::Home));
    Settle();
    EXPECT_FALSE(homeVisibleDuringPrepare);
    EXPECT_EQ(scenesDuringPrepare, 2) << "the title is still loaded while Home prepares";
    EXPECT_FALSE(titleVisibleDuringPrepare);
    EXPECT_TRUE(titleReleasedItsPictures);
    EXPECT_EQ(SceneCount(), 1);
    EXPECT_FALSE(Root("Home")->releasedPictures);

    // A scene that stays (the target itself) keeps its pictures.
    Manager().Transition(ToScene(Scenes::Home));
    Settle();
    EXPECT_FALSE(Root("Home")->releasedPictures);
}

TEST_F(SceneManagementTest, ATransitionDuringAnotherIsDroppedAndAForcedOneWins) {
    Register();
    Manager().Transition(ToScene(Scenes::Home));
    // Dropped, not queued: after the first transition ends, Home is current and Story is never
    // visited.
    Manager().Transition(ToScene(Scenes::Story));
    Settle();
    EXPECT_EQ(Manager().Current()->Identifier(), Scenes::Home);

    Manager().Transition(ToScene(Scenes::Story));
    // The first step comes one frame after the call, so this frame makes the forced transition
    // interrupt one that is really under way. The scene count of 1 below shows that the abandoned
    // Story leaves nothing loaded.
    Frames(1);
    Manager().ForceTransition(ToScene(Scenes::Battle));
    Settle();
    EXPECT_EQ(Manager().Current()->Identifier(), Scenes::Battle);
    EXPECT_EQ(SceneCount(), 1);
    EXPECT_NE(Root("Battle"), nullptr);
    EXPECT_TRUE(Root("Battle")->Owner().ActiveInHierarchy());
}

TEST_F(SceneManagementTest, AForcedTransitionToTheCurrentSceneLoadsItAfresh) {
    Register();
    Manager().Transition(ToScene(Scenes::Battle));
    Settle();
    // A Ref turns false once its object is destroyed. A raw pointer would dangle, and the new root
    // could even have the same address.
    yk::Ref<TestScene> first(Root("Battle"));
    journal.clear();
    Manager().ForceTransition(ToScene(Scenes::Battle));
    Settle();
    EXPECT_FALSE(first);
    ASSERT_NE(Root("Battle"), nullptr);
    EXPECT_TRUE(Root("Battle")->Owner().ActiveInHierarchy());
    // "Battle initialize" is what tells a fresh load from reuse; a plain transition to the current
    // scene has no such entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"cover", "Battle leave", "Battle initialize", "Battle argument",
                                                 "Battle prepare", "uncover", "Battle enter"}));
    EXPECT_EQ(SceneCount(), 1);
}

TEST_F(SceneManagementTest, APlainTransitionToTheCurrentSceneReusesIt) {
    Register();
    Manager().Transition(ToScene(Scenes::Home));
    Settle();
    journal.clear();
    Manager().Transition(ToScene(Scenes::Home));
    Settle();
    // The same instance is left, given the new argument and prepared again, so there is no "Home
    // initialize".
    EXPECT_EQ(journal, (std::vector<std::string>{"cover", "Home leave", "Home argument", "Home prepare", "uncover",
                                                 "Home enter"}));
    EXPECT_TRUE(Root("Home")->Owner().ActiveInHierarchy());
}

TEST_F(SceneManagementTest, HistoryAndGoingBack) {
    Register();
    // Passing true adds the argument to the history instead of replacing the current entry.
    Manager().Transition(ToScene(Scenes::Home), true);
    Settle();
    Manager().Transition(ToScene(Scenes::Story), true);
    Settle();
    ASSERT_EQ(Manager().GetArgumentHistory().size(), 3u);  // boot, home, story
    journal.clear();
    // Drops Story's entry and returns to the one before it, so the size goes from 3 to 2 and Home
    // gets back = true in both Prepare and Enter.
    Manager().TransitionBack();
    Settle();
    auto history = Manager().GetArgumentHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->Identifier(), Scenes::Title);
    EXPECT_EQ(history[1]->Identifier(), Scenes::Home);
    EXPECT_EQ(Manager().Current()->Identifier(), Scenes::Home);
    EXPECT_NE(std::ranges::find(journal, "Home prepare back"), journal.end());
    EXPECT_NE(std::ranges::find(journal, "Home enter back"), journal.end());

    // The entry of the current scene survives the clearing, which leaves one and so no earlier
    // scene to return to.
    Manager().ClearTransitionHistory();
    ASSERT_EQ(Manager().GetArgumentHistory().size(), 1u);
    journal.clear();
    Manager().TransitionBack();  // nothing to go back to
    Settle();
    EXPECT_TRUE(journal.empty());
}

TEST_F(SceneManagementTest, AFailedLoadEndsTheTransitionAndTheSceneCanLoadLater) {
    Register();
    // The source now returns nullopt for this address, which makes the load fail.
    available.erase("Assets/Scenes/Story");
    int loadErrors = 0;
    Manager().OnLoadErrorAsObservable().Subscribe([&](const yk::Unit&) { ++loadErrors; });
    ExpectErrors(1);
    Manager().Transition(ToScene(Scenes::Story));
    Settle();
    EXPECT_EQ(loadErrors, 1);
    EXPECT_FALSE(Manager().IsTransition());
    EXPECT_FALSE(Manager().TransitionTarget());
    // The title stays current after the failed load, so a later transition still has a valid scene
    // to leave.
    EXPECT_EQ(Manager().Current()->Identifier(), Scenes::Title);

    // The failed attempt must leave no record of Story behind, or this second request could not
    // load it.
    available.insert("Assets/Scenes/Story");
    Manager().Transition(ToScene(Scenes::Story));
    Settle();
    EXPECT_EQ(Manager().Current()->Identifier(), Scenes::Story);
    EXPECT_TRUE(Root("Story")->Owner().ActiveInHierarchy());
}

TEST_F(SceneManagementTest, AFailedPrepareStillEntersTheScene) {
    Register();
    // Set after Register, so the title prepares normally and the one expected error comes from
    // Home.
    TestScene::failPrepare = true;
    ExpectErrors(1);
    Manager().Transition(ToScene(Scenes::Home));
    Settle();
    EXPECT_NE(std::ranges::find(journal, "Home enter"), journal.end());
    EXPECT_TRUE(Root("Home")->Owner().ActiveInHierarchy());
}

TEST_F(SceneManagementTest, ACachedSceneIsKeptHiddenAndReusedWithoutInitialising) {
    Register();
    Manager().Transition(ToScene(Scenes::Home, true));
    Settle();
    Manager().Transition(ToScene(Scenes::Story));
    Settle();
    ASSERT_NE(Root("Home"), nullptr);
    EXPECT_FALSE(Root("Home")->Owner().ActiveInHierarchy());
    EXPECT_TRUE(Manager().IsSceneLoaded(Scenes::Home));
    journal.clear();
    // This argument does not ask for caching; reuse depends on Home still being loaded, not on the
    // new argument. Home is prepared again but not initialised.
    Manager().Transition(ToScene(Scenes::Home));
    Settle();
    EXPECT_EQ(std::ranges::count(journal, "Home initialize"), 0);
    EXPECT_EQ(std::ranges::count(journal, "Home prepare"), 1);
    EXPECT_TRUE(Root("Home")->Owner().ActiveInHierarchy());
    // Home is current here, and the manager refuses to unload the current scene by throwing.
    EXPECT_THROW(Manager().UnloadScene(Scenes::Home), std::invalid_argument);
}

// The cache of three holds one more once it has put the current scene back; a scene it pushed out leaves nothing
// behind when it unloads, so the next push-out takes one scene only.
TEST_F(SceneManagementTest, TheCachePushesOutOneSceneAtATimeAndKeepsTheCurrentOne) {
    // A new scene needs both a path in the manager and an address the source accepts; with only
    // one of them it could not load.
    for (auto [scene, path] :
         {std::pair{Scenes::Sortie, "Assets/Scenes/Sortie"}, {Scenes::Quest, "Assets/Scenes/Quest"}}) {
        Manager().paths[scene] = path;
        available.insert(path);
    }
    Register();
    // Home comes first and again fourth. Of the five cached scenes only Story is gone at the end,
    // so the second visit keeps Home in. Title was never cached and is unloaded as well.
    for (Scenes scene : {Scenes::Home, Scenes::Story, Scenes::Battle, Scenes::Home, Scenes::Sortie, Scenes::Quest}) {
        Manager().Transition(ToScene(scene, true));
        Settle();
        // Gives a pushed-out scene time to finish unloading before the next transition, since what
        // such an unload might leave behind is the point of the test.
        Frames(5);
    }
    std::vector<Scenes> loaded;
    for (Scenes scene : {Scenes::Title, Scenes::Home, Scenes::Story, Scenes::Battle, Scenes::Sortie, Scenes::Quest})
        if (Manager().IsSceneLoaded(scene)) loaded.push_back(scene);
    EXPECT_EQ(loaded, (std::vector<Scenes>{Scenes::Home, Scenes::Battle, Scenes::Sortie, Scenes::Quest}));
    // Counts the runtime's own scenes, so a scene the manager has forgotten but not unloaded would
    // show up here.
    EXPECT_EQ(SceneCount(), 4);
}

TEST_F(SceneManagementTest, UnloadingAllCachedScenesStartsAtTheCallAndTheStreamTellsTheEnd) {
    Register();
    Manager().Transition(ToScene(Scenes::Home, true));
    Settle();
    Manager().Transition(ToScene(Scenes::Battle, true));
    Settle();
    // Moves on to a third scene so that Home and Battle are both merely cached. The current scene
    // is not part of the unloading and must survive it.
    Manager().Transition(ToScene(Scenes::Story));
    Settle();
    ASSERT_TRUE(Manager().IsSceneLoaded(Scenes::Home));
    ASSERT_TRUE(Manager().IsSceneLoaded(Scenes::Battle));

    auto unloaded = Manager().UnloadAllCacheScene();  // nobody waits for it
    Frames(10);
    EXPECT_FALSE(Manager().IsSceneLoaded(Scenes::Home));
    EXPECT_FALSE(Manager().IsSceneLoaded(Scenes::Battle));
    EXPECT_EQ(Root("Home"), nullptr);
    EXPECT_TRUE(Manager().IsSceneLoaded(Scenes::Story));
    bool done = false;
    // No frame runs between subscribing and the check, so the completion has to arrive inside
    // Subscribe itself.
    unloaded.Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_TRUE(done) << "a late subscriber hears the end at once";
}

TEST_F(SceneManagementTest, AnArgumentWithoutTargetChangesNothing) {
    Register();
    journal.clear();
    Manager().Transition(ToScene(std::nullopt));
    Settle();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(Manager().IsTransition());
}

TEST_F(SceneManagementTest, TheTimingLineNamesBothScenes) {
    std::vector<std::string> lines;
    int listener = yk::Log::AddListener([&](const yk::LogEntry& entry) { lines.push_back(entry.message); });
    Register();
    Manager().Transition(ToScene(Scenes::Home));
    Settle();
    // The listener refers to the local `lines`, so it is removed before the ASSERT below can
    // return early.
    yk::Log::RemoveListener(listener);
    // Takes the first such line. Registering the start scene must therefore log none, or the
    // comparison with Title → Home would fail.
    auto line = std::ranges::find_if(lines, [](auto& l) { return l.find("[Scene]") != std::string::npos; });
    ASSERT_NE(line, lines.end());
    EXPECT_TRUE(line->starts_with("[Scene] Title → Home (")) << *line;  // plain: it reaches a terminal
    EXPECT_NE(line->find("Load      : "), std::string::npos);
    EXPECT_NE(line->find("Prepare : "), std::string::npos);
}

TEST(TimeDiagnosticsTest, DetailTextHoldsOnlyWhatWasMeasured) {
    TimeDiagnostics diagnostics;
    diagnostics.Finish(TimeDiagnostics::Measure::Leave);  // never begun: nothing recorded
    diagnostics.Begin(TimeDiagnostics::Measure::Load);
    diagnostics.Finish(TimeDiagnostics::Measure::Load);
    EXPECT_FALSE(diagnostics.GetTime(TimeDiagnostics::Measure::Leave));
    std::string text = diagnostics.BuildDetailText();
    std::string rule(38, '-');
    // The measured line follows the first rule directly, so the step that was finished but never
    // begun does not appear before it.
    EXPECT_TRUE(text.starts_with(rule + "\nLoad      : "));
    EXPECT_TRUE(text.ends_with("ms\n" + rule + "\n"));
}

class Keeper : public yk::Component {};
YK_COMPONENT(Keeper)

TEST_F(SceneManagementTest, SceneRecordsHideAndShowOnlyTheirOwnActiveRoots) {
    yk::Scene& scene = *Rt().ActiveScene();
    // Inactive before the record is made, so Enable must not switch it on: the record restores
    // only roots that it hid itself.
    auto& off = Rt().CreateObject("Off");
    off.SetActive(false);
    auto& kept = Rt().CreateObject("Layer");
    // A root marked this way is exempt from hiding, although it is in the scene when the record is
    // made.
    kept.AddComponent<IgnoreControl>().Type = IgnoreControl::IgnoreType::ActiveControl;
    // The record covers the roots present at this point. "Later" is created afterwards, so Disable
    // leaves it active.
    SceneInstance record(Scenes::Title, Root("Title"), scene);
    auto& later = Rt().CreateObject("Later");

    EXPECT_TRUE(record.Disable());
    // A second Disable succeeds too, but must not note the hidden roots as inactive, or Enable
    // would not bring the title back.
    EXPECT_TRUE(record.Disable());
    EXPECT_FALSE(Root("Title")->Owner().ActiveSelf());
    EXPECT_TRUE(kept.ActiveSelf());
    EXPECT_TRUE(later.ActiveSelf());
    // Destroys a root the record still knows; Enable has to skip it and restore the rest.
    Rt().DestroyImmediate(*scene.RootObjects()[1]);  // the plain root
    EXPECT_TRUE(record.Enable());
    EXPECT_TRUE(Root("Title")->Owner().ActiveSelf());
    EXPECT_FALSE(off.ActiveSelf());

    yk::SceneLoader::LoadNow("Assets/Scenes/Home", yk::LoadSceneMode::Single);
    // The recorded scene is gone after the single load, so Disable reports false and the record
    // keeps the enabled state from before.
    EXPECT_FALSE(record.Disable());
    EXPECT_TRUE(record.Enabled());
}

}  // namespace
}  // namespace OrvLib::Modules::SceneManagement
