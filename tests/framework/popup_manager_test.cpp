/*
 * Runs a popup manager, its layers and its dialogs from small YAML templates, and checks how
 * windows stack, how the backdrop follows them and when input is locked. A window goes under the
 * in-scene or the global layer, the backdrop moves directly beneath the newest one, and after the
 * last close it fades out and returns to the global layer. Open and Close return streams that do
 * their work on subscription, which is why the tests subscribe even with a null observer. The
 * template source and the input lock are shared between tests, so the fixture clears both when it
 * ends. The last tests cover the lock itself, the log streams and the console line format.
 */
#include <gtest/gtest.h>

#include <thread>

#include "content/yaml_reader.h"
#include "framework/popups/input_protect.h"
#include "framework/popups/popup_manager.h"
#include "framework/runtime/engine_console.h"
#include "framework/scenes/scene_base.h"
#include "platform/assets/template.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_fixture.h"

namespace OrvLib::UI {
namespace {

using Modules::InputProtection::InputProtect;

yk::Data Yaml(const std::string& text) {
    return yk::content::ReadYamlText(text, "test");
}

/// The camera the popup layers are drawn by, as the title scene's "PopupCamera" carries one.
class TestPopupCamera : public yk::Component, public yk::ui::ICanvasCamera {
public:
    // 360 is half of the 720 height used by the layer templates.
    render::Camera CanvasView() const override { return render::Camera{.orthographicSize = 360}; }
};
YK_COMPONENT(TestPopupCamera)

class Dialog : public Window {
public:
    // Registers the method under the name that the dialog template's onClick entry uses; the two
    // must change together.
    static void Describe(yk::Type<Dialog>& type) { type.Base<Window>().Method("OnTapClose", &Dialog::OnTapClose); }
    void OnTapClose() { Close().Subscribe(nullptr); }
};
YK_COMPONENT(Dialog)

class GamePopups : public PopupManager<GamePopups> {
public:
    // This override replaces the base Awake, so it has to call it, and does so before Initialize.
    // Keeping the owner across scenes lets the manager outlive a scene change.
    void Awake() override {
        PopupManager::Awake();
        Initialize();
        yk::Runtime::Current().KeepAcrossScenes(Owner());
    }

protected:
    int ParentInSceneLayer() override { return 21; }
    int ParentGlobalLayer() override { return 21; }
};
YK_COMPONENT(GamePopups)

const char* kLayer = R"(
size: [1280, 720]
components:
  Canvas: {}
  CanvasScaler: {}
  PopupParent: {_canvas: ., _parent: Windows}
children:
  Windows: {size: [1280, 720]}
)";
// The image's own half-transparent color does not count in the backdrop's Alpha, which the tests
// expect to reach a full 1.
const char* kBackdrop = R"(
size: [1280, 720]
components:
  TouchBlock: {_canvasGroup: Group}
children:
  Group:
    size: [1280, 720]
    components:
      CanvasGroup: {}
      Image: {color: "#00000080"}
)";
// The close button sits 100 right and 60 off the dialog's centre; with the dialog in the middle of
// a 1280 by 720 screen, a tap at (740, 420) hits it.
const char* kDialog = R"(
size: [300, 200]
components:
  Dialog: {}
  Image: {color: "#ffffff"}
children:
  Close:
    at: [100, 60]
    size: [60, 40]
    components:
      Image: {color: "#ff0000"}
      Button: {onClick: Dialog.OnTapClose}
)";

/// A title-like scene: the popup camera, the popup manager, and a screen canvas with a button beneath the popups.
class PopupManagerTest : public yk::ui::testing::UiTest {
protected:
    PopupManagerTest() {
        // Keys are in lower case because the source below lowers each requested address, so
        // "Prefab/Popup/Layer" finds its entry.
        files = {{"prefab/popup/layer", Yaml(kLayer)},
                 {"prefab/popup/backdrop", Yaml(kBackdrop)},
                 {"prefab/common/dialog", Yaml(kDialog)}};
        // The source reads the files member through this, so the destructor clears the library
        // before that member is gone.
        yk::TemplateLibrary::Instance().SetSource([this](const std::string& address) -> std::optional<yk::Data> {
            std::string key = address;
            // The cast matters because tolower is undefined for negative char values.
            for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto it = files.find(key);
            return it == files.end() ? std::nullopt : std::optional<yk::Data>(it->second);
        });
        auto& camera = Rt().CreateObject("PopupCamera");
        camera.AddComponent<TestPopupCamera>();
        yk::Runtime::Current().KeepAcrossScenes(camera);

        // Created dormant so that the template addresses and the canvas order are loaded before
        // FinishConstruction. Awake calls Initialize, which would otherwise work with fields that
        // are not filled in yet.
        auto& managerObject = Rt().CreateDormant("PopupManager", nullptr, false);
        auto& manager = managerObject.AddComponent<GamePopups>();
        auto& fields = const_cast<yk::TypeDescription&>(yk::DescriptionOf<GamePopups>());
        yk::LoadContext context;
        fields.Load(&manager,
                    Yaml("{_parentTemplate: Prefab/Popup/Layer, _touchBlockTemplate: Prefab/Popup/Backdrop, "
                         "_sceneCanvasOrder: 100}"),
                    context);
        Rt().FinishConstruction(managerObject, nullptr, nullptr);

        sceneRoot = &Rt().CreateObject("SceneRoot");
        auto& screen = MakeCanvas(0);
        screen.GetComponent<yk::ui::Canvas>()->SetMode(yk::ui::RenderMode::ScreenSpaceCamera);
        screen.GetComponent<yk::ui::Canvas>()->SetCamera(
            yk::Ref<yk::ui::ICanvasCamera>(camera.GetComponent<TestPopupCamera>()));
        // Placed from the screen's centre: (640 - 500, 360 - 300) is (140, 60), the point the
        // tests tap to see whether the button can be reached.
        auto& button = MakeBox(screen, "Beneath", {-500, -300}, {100, 100}, yk::ui::testing::red);
        button.Owner().AddComponent<yk::ui::Button>().onClick.AddListener([this] { ++beneathTaps; });
        Popups().CreateInSceneParent(*sceneRoot);
        Step();
    }
    ~PopupManagerTest() override {
        // The lock is static, so one left held by a failed test would carry over into the next.
        InputProtect::ForceUnlock();
        yk::TemplateLibrary::Instance().Clear();
    }

    GamePopups& Popups() { return *GamePopups::Instance(); }
    Dialog& MakeDialog() {
        return *Extensions::Utility::EngineUtility::Instantiate<Dialog>(nullptr,
                                                                        std::string_view("Prefab/Common/Dialog"));
    }
    Dialog& OpenDialog(bool global = false) {
        Dialog& dialog = MakeDialog();
        GamePopups::Open(&dialog, global).Subscribe(nullptr);
        return dialog;
    }
    // A higher sibling index lies further on top within the same parent.
    int Index(const yk::Component& c) { return c.GetTransform().SiblingIndex(); }
    yk::GameObject* BackdropParent() { return Popups().Backdrop()->Owner().Parent(); }

    std::map<std::string, yk::Data> files;
    yk::GameObject* sceneRoot = nullptr;
    int beneathTaps = 0;
};

TEST_F(PopupManagerTest, LayersAreMadeFromTheTemplateAndMarked) {
    ASSERT_NE(Popups().ParentGlobal(), nullptr);
    ASSERT_NE(Popups().ParentInScene(), nullptr);
    auto& global = *Popups().ParentGlobal()->Parent();
    auto& inScene = *Popups().ParentInScene()->Parent();
    EXPECT_EQ(global.Name(), "Popup (Global)");
    EXPECT_EQ(inScene.Name(), "Popup (InScene)");
    EXPECT_EQ(global.GetComponent<yk::ui::Canvas>()->SortingOrder(), 1000);
    EXPECT_EQ(inScene.GetComponent<yk::ui::Canvas>()->SortingOrder(), 100);
    EXPECT_EQ(Popups().ParentInScene()->Layer(), 21);
    EXPECT_TRUE(inScene.GetComponent<Modules::SceneManagement::IgnoreControl>()->Ignores());

    // The reference turns false once its object is destroyed. Making the in-scene layer again
    // replaces the old one, whose removal is checked after a step.
    yk::Ref<yk::GameObject> first(inScene);
    Popups().CreateInSceneParent(*sceneRoot);
    Step();
    EXPECT_FALSE(first);
    EXPECT_NE(Popups().ParentInScene(), nullptr);
}

TEST_F(PopupManagerTest, WindowsStackWithTheBackdropBeneathTheNewest) {
    Dialog& a = OpenDialog();
    Dialog& b = OpenDialog();
    Dialog& c = OpenDialog();
    auto* block = Popups().Backdrop();
    // With three windows open the order is a, b, backdrop, c, so everything but the newest window
    // is covered.
    EXPECT_EQ(BackdropParent(), Popups().ParentInScene());
    EXPECT_EQ(Index(a), 0);
    EXPECT_EQ(Index(b), 1);
    EXPECT_EQ(Index(*block), 2);
    EXPECT_EQ(Index(c), 3);
    EXPECT_TRUE(c.Owner().ActiveSelf());

    // Closing the top window puts the backdrop under the next one, b, leaving a still covered at
    // index 0.
    c.Close().Subscribe(nullptr);
    EXPECT_EQ(Index(a), 0);
    EXPECT_EQ(Index(*block), 1);
    EXPECT_EQ(Index(b), 2);

    GamePopups::Open(&a).Subscribe(nullptr);  // again: to the top
    EXPECT_EQ(Index(b), 0);
    EXPECT_EQ(Index(*block), 1);
    EXPECT_EQ(Index(a), 2);

    // Twelve steps are enough for the fade in to finish. The fade out is caught halfway after 5
    // steps and is over after 11.
    Step(12);
    EXPECT_EQ(block->Alpha(), 1);
    a.Close().Subscribe(nullptr);
    b.Close().Subscribe(nullptr);
    Step(5);
    EXPECT_TRUE(block->Active());  // fading out
    Step(6);
    EXPECT_FALSE(block->Active());
    // Once hidden, the backdrop is back in the global layer, below any window that opens there
    // later.
    EXPECT_EQ(BackdropParent(), Popups().ParentGlobal());
    EXPECT_EQ(Index(*block), 0);
}

TEST_F(PopupManagerTest, AGlobalWindowTakesTheBackdropAboveTheSceneWindows) {
    Dialog& a = OpenDialog();
    Dialog& b = OpenDialog();
    // The scene windows stay open in their own layer. With the backdrop gone from between them, b
    // drops to index 1, right after a.
    Dialog& g = OpenDialog(true);
    EXPECT_EQ(BackdropParent(), Popups().ParentGlobal());
    EXPECT_EQ(Index(*Popups().Backdrop()), 0);
    EXPECT_EQ(Index(g), 1);
    EXPECT_EQ(a.Owner().Parent(), Popups().ParentInScene());
    EXPECT_EQ(Index(b), 1);
}

TEST_F(PopupManagerTest, TheBackdropBlocksRealTapsUntilTheLastWindowCloses) {
    // This first tap proves that the button is reachable, so an unchanged count later means the
    // backdrop took the tap.
    Tap({140, 60});
    EXPECT_EQ(beneathTaps, 1);

    Dialog& dialog = OpenDialog();
    Step(12);
    Tap({140, 60});
    EXPECT_EQ(beneathTaps, 1);

    // With DeleteOnClose set, the tap must destroy the dialog and not just hide it; the reference
    // shows which of the two happened.
    yk::Ref<Dialog> ref(dialog);
    dialog.DeleteOnClose = true;
    Tap({640 + 100, 360 + 60});  // the dialog's own close button
    Step(12);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(Popups().Backdrop()->Active());
    Tap({140, 60});
    EXPECT_EQ(beneathTaps, 2);
}

TEST_F(PopupManagerTest, OpeningDuringAFadeOutTurnsItRound) {
    Dialog& a = OpenDialog();
    Step(12);
    a.Close().Subscribe(nullptr);
    Step(4);
    // Taken in the middle of the fade out. After reopening, one step must already give a higher
    // alpha than this, which a fade restarted from zero would not.
    float partway = Popups().Backdrop()->Alpha();
    EXPECT_LT(partway, 1);
    EXPECT_GT(partway, 0);
    OpenDialog();
    Step(1);
    EXPECT_GT(Popups().Backdrop()->Alpha(), partway);
    Step(12);
    EXPECT_EQ(Popups().Backdrop()->Alpha(), 1);
}

TEST_F(PopupManagerTest, CleanDeletesSceneWindowsAndHidesTheBackdropAtOnce) {
    yk::Ref<Dialog> a(OpenDialog()), b(OpenDialog());
    Step(12);
    Popups().Clean();
    // Checked without a step in between: Clean switches the backdrop off directly instead of
    // fading it, while the windows are checked after the next step.
    EXPECT_FALSE(Popups().Backdrop()->Active());
    EXPECT_EQ(BackdropParent(), Popups().ParentGlobal());
    EXPECT_EQ(Index(*Popups().Backdrop()), 0);
    Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);

    // Clean is meant for the scene's windows, so a global window opened earlier must still have
    // its backdrop afterwards.
    OpenDialog(true);
    OpenDialog();
    Step(12);
    Popups().Clean();
    EXPECT_TRUE(Popups().Backdrop()->Active());  // the global window keeps it up
}

TEST_F(PopupManagerTest, DestroyedWindowsAndLayersAreForgotten) {
    Dialog& stale = OpenDialog();
    Step(12);
    yk::Runtime::Current().Destroy(stale.Owner());  // gone without a close, as a finished battle's result
    Step();
    // No Close ever reported the destroyed window. By the time a new layer is made and the fade
    // has run, the backdrop must be down, or it would go on swallowing taps for a window that no
    // longer exists.
    Popups().CreateInSceneParent(*sceneRoot);
    Step(12);
    EXPECT_FALSE(Popups().Backdrop()->Active());
    Tap({140, 60});
    EXPECT_EQ(beneathTaps, 1);

    // The exception comes from the call itself, before any subscription.
    EXPECT_THROW(GamePopups::Open(nullptr), std::invalid_argument);
}

TEST_F(PopupManagerTest, WithoutAnInSceneLayerWindowsGoGlobal) {
    // The immediate form removes the layer before the next line opens a window, which then has to
    // fall back to the global layer.
    yk::Runtime::Current().DestroyImmediate(*Popups().ParentInScene()->Parent());
    Dialog& dialog = OpenDialog();
    EXPECT_EQ(dialog.Owner().Parent(), Popups().ParentGlobal());
}

// ---- windows ----

TEST_F(PopupManagerTest, OpenAndCloseAreColdAndHoldTheLockUntilTheyRun) {
    Dialog& dialog = MakeDialog();
    dialog.Owner().SetActive(false);
    int opens = 0, closes = 0;
    dialog.OnOpenAsObservable().Subscribe([&](const yk::Unit&) { ++opens; });
    dialog.OnCloseAsObservable().Subscribe([&](const yk::Unit&) { ++closes; });

    // The call alone takes the input lock, but the window is activated on subscription, which also
    // releases the lock. A caller must therefore subscribe to what Open returns, or input stays
    // blocked.
    auto open = dialog.Open();
    EXPECT_TRUE(InputProtect::IsProtect());
    EXPECT_FALSE(dialog.Owner().ActiveSelf());
    int units = 0;
    bool completed = false;
    // The whole open runs inside Subscribe: one unit, then completion, with no frame step needed.
    open.Subscribe([&](const yk::Unit&) { ++units; }, nullptr, [&] { completed = true; });
    EXPECT_TRUE(dialog.Owner().ActiveSelf());
    EXPECT_FALSE(InputProtect::IsProtect());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(units, 1);
    EXPECT_TRUE(completed);

    // Opening a window that is already open still notifies, so the count rises to 2.
    dialog.Open(false).Subscribe(nullptr);
    EXPECT_EQ(opens, 2);
    EXPECT_FALSE(InputProtect::IsProtect());

    bool seenAlive = false;
    yk::Ref<Dialog> ref(dialog);
    dialog.DeleteOnClose = true;
    // Close subscribers are told before the window is deleted, so they may still use it during the
    // notification.
    dialog.OnCloseAsObservable().Subscribe([&](const yk::Unit&) { seenAlive = static_cast<bool>(ref); });
    dialog.Close().Subscribe(nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(seenAlive);
    Step();
    EXPECT_FALSE(ref);
}

TEST_F(PopupManagerTest, WaitEndsWhenTheWindowGoes) {
    Dialog& dialog = MakeDialog();
    bool done = false;
    dialog.Wait().Subscribe(nullptr, nullptr, [&] { done = true; });
    Step(3);
    EXPECT_FALSE(done);
    // The wait notices the closed window on a later step; one step is enough.
    dialog.Close(false).Subscribe(nullptr);
    Step();
    EXPECT_TRUE(done);

    bool inactiveDone = false;
    dialog.Wait().Subscribe(nullptr, nullptr, [&] { inactiveDone = true; });
    EXPECT_TRUE(inactiveDone);  // checked at once
}

TEST(InputProtectTest, LocksCountIdsAndAnExceptionClearsThem) {
    std::vector<bool> states;
    auto subscription =
        InputProtect::OnUpdateProtectAsObservable().Subscribe([&](const bool& on) { states.push_back(on); });
    {
        InputProtect::Entity first;
        InputProtect::Entity second;
        EXPECT_EQ(second.Id(), first.Id() + 1);
        EXPECT_TRUE(InputProtect::IsProtect());
    }
    // Two nested locks give one true and one false: the stream reports changes of the overall
    // state, not every single lock.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    states.clear();
    yk::Log::ResetErrorCount();
    {
        InputProtect::Entity a, b;
        // Logging an exception drops all locks at once, although both entities are still in scope.
        // Their later disposal must not send a second false.
        yk::Log::Exception(std::make_exception_ptr(std::runtime_error("boom")));
        EXPECT_FALSE(InputProtect::IsProtect());
        a.Dispose();
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    yk::Log::ResetErrorCount();
    // The stream outlives this test, while the subscriber writes to a local vector, so it has to
    // be detached.
    subscription.Dispose();
}

TEST(ApplicationLogHandlerTest, OnlyWhatTheMainThreadLogsReachesTheStreams) {
    using Handler = Modules::Devkit::Log::ApplicationLogHandler;
    std::vector<std::string> heard;
    int warnings = 0;
    auto all = Handler::Instance().OnLogReceiveAsObservable().Subscribe(
        [&heard](const Handler::LogInfo& info) { heard.push_back(info.Condition); });
    auto warned =
        Handler::Instance().OnReceiveWarningAsObservable().Subscribe([&warnings](const yk::Unit&) { ++warnings; });
    yk::Log::Warning("from the main thread");
    // Joining makes sure that the loader's warning has been logged before the checks, so its
    // absence means it was filtered out.
    std::thread([] { yk::Log::Warning("from a loader"); }).join();
    EXPECT_EQ(heard, std::vector<std::string>{"from the main thread"});
    EXPECT_EQ(warnings, 1);
    // Both subscribers hold references to locals, and the handler behind them is a shared
    // instance.
    all.Dispose();
    warned.Dispose();
}

// The lines reach a terminal, which would print markup as it stands.
TEST(EngineConsoleTest, TheTaggedLineIsWrittenPlain) {
    Debug::SetEngineFlag(true);
    Debug::ResetForNewRun();
    std::vector<std::string> lines;
    const int listener = yk::Log::AddListener([&](const yk::LogEntry& entry) { lines.push_back(entry.message); });
    // The color is passed in but leaves no trace in the line; the tag and the filled-in
    // placeholders are all that is written.
    Modules::Devkit::EngineConsole::Event("Scene", render::Color{1, 0, 0, 1}, "{0} → {1}", "Title", "Home");
    Modules::Devkit::EngineConsole::Info("x");
    yk::Log::RemoveListener(listener);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Scene] Title → Home", "[Info] x"}));
}

}  // namespace
}  // namespace OrvLib::UI
