// The story scene played by the driver: the real content, the real sheets, taps and skip, and the retry dialog of a
// file that fails to load.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "content/yaml_reader.h"

#include "framework/motion/particle_player.h"
#include "framework/sound/novel_sound_manager.h"
#include "platform/animation/animator.h"
#include "platform/assets/content.h"
#include "platform/assets/data_io.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"
#include "platform/render/image.h"
#include "platform/stage/camera.h"
#include "platform/ui/canvas.h"
#include "resources/asset_file_manager.h"
#include "shell/core/scene_args.h"
#include "story/log_capture.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/backlog.h"
#include "story/presentation/dicing.h"
#include "story/presentation/effect_manager.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/graphic_object.h"
#include "story/presentation/image_effects.h"
#include "story/presentation/lib/novel_text.h"
#include "story/presentation/page.h"
#include "story/presentation/tween_player.h"
#include "story/presentation/ui_manager.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/commands.h"
#include "story/scenario/ml_core.h"
#include "story/scenario/scenario_data.h"
#include "story/scenario/scenario_player.h"
#include "story/scenario/sheet_file.h"
#include "story/scenario/story_scene.h"
#include "story/scenario/string_grid.h"
#include "support/driver_test.h"

namespace story {
namespace {

constexpr int MaxTaps = 200;

class StorySceneTest : public yk::testing::DriverTest {
protected:
    StorySceneTest() { options.firstScene = "Scenes/Story"; }

    /// Where a test's pictures go: its own data folder, removed with it, so that runs side by side never share one.
    std::string Shots() const { return (*options.game.dataDir / "").string(); }

    /// Opens the scene on a label as the scene manager would, with a sound front kept beside it as the game
    /// manager keeps one.
    StoryScene& Open(const std::string& label) {
        auto& rt = Drive().Rt();
        Drive().WaitFor("the story scene", [&rt] { return rt.FindObjectOfType<StoryScene>() != nullptr; });
        if (!rt.FindObjectOfType<Mirrorleaf::NovelSoundManager>()) {
            auto& sound = rt.CreateObject("Sound");
            sound.AddComponent<Mirrorleaf::NovelSoundManager>();
            rt.KeepAcrossScenes(sound);
        }
        auto* scene = rt.FindObjectOfType<StoryScene>();
        auto argument = std::make_shared<Constants::SceneArgs::ToStory>();
        argument->SetStoryTitle(label);
        scene->SetArgument(argument);
        scene->Initialize().Subscribe();
        scene->Prepare(false).Subscribe();
        scene->Enter(false);
        return *scene;
    }

    /// Taps the screen until the scene leaves for stage select; the number of taps it took.
    int TapToEnd(StoryScene& scene) {
        int taps = 0;
        while (!scene.LeftForStageSelect() && taps < MaxTaps) {
            Frames(30);
            if (scene.LeftForStageSelect()) break;
            Drive().Tap("Story/Engine/UI/Background");
            ++taps;
        }
        return taps;
    }

    /// Runs frames. Until the stage-select scene is in the game, leaving for it logs that it is missing: that one
    /// error is the scene's way out and is expected.
    void Frames(int count) {
        try {
            Drive().RunFrames(count);
        } catch (const yk::drive::DriveError& error) {
            if (yk::SceneLoader::Exists("Scenes/Sortie") ||
                std::string(error.what()).find("Scenes/Sortie") == std::string::npos)
                throw;
            ExpectErrors(1);
        }
    }
};

TEST_F(StorySceneTest, FirstStoryPlaysByTapsToItsEnd) {
    StoryScene& scene = Open("main01010101");
    Frames(120);
    Drive().Shot(Shots() + "story_first.png");
    for (int i = 0; i < 6; ++i) {
        Drive().Tap("Story/Engine/UI/Background");
        Frames(60);
    }
    Drive().Shot(Shots() + "story_first_2.png");
    const int taps = TapToEnd(scene);
    EXPECT_TRUE(scene.Engine()->IsEndScenario());
    EXPECT_GT(taps, 10);
}

TEST_F(StorySceneTest, EverySheetCommandPlaysByTapsThenBySkipTwiceInOneRun) {
    StoryScene& scene = Open("event01010101");
    Frames(90);
    for (int i = 0; i < 2; ++i) {
        Drive().Tap("Story/Engine/UI/Background");
        Frames(40);
    }
    Drive().Shot(Shots() + "story_event.png");
    EXPECT_GT(TapToEnd(scene), 3);
    EXPECT_TRUE(scene.LeftForStageSelect());

    // The scene once more, loaded afresh as a visit from the stage list loads it, now skipped: the second boot of
    // the run replaces the first one's evaluators.
    yk::SceneLoader::LoadNow("Scenes/Story", yk::LoadSceneMode::Single);
    StoryScene& again = Open("event01010101");
    ASSERT_NE(&again, &scene);
    Frames(60);
    Drive().Tap("Story/Engine/UI/Skip");
    int frames = 0;
    while (!again.LeftForStageSelect() && frames < 600) {
        Frames(10);
        frames += 10;
    }
    EXPECT_TRUE(again.LeftForStageSelect());
    EXPECT_LT(frames, 300) << "skip sends every page at once";
}

// The rays of the lantern fair shine behind the characters, so that no face is washed out, and go with the
// background they belong to.
TEST_F(StorySceneTest, TheFairsRaysStandBehindTheCharactersUntilTheBackgroundGoes) {
    StoryScene& scene = Open("event01010101");
    Frames(90);
    GraphicManager& graphics = scene.Engine()->GraphicManager();
    bool seen = false, gone = false;
    for (int tap = 0; tap < 40 && !scene.LeftForStageSelect() && !gone; ++tap) {
        Drive().Tap("Story/Engine/UI/Background");
        Frames(40);
        GraphicObject* rays = graphics.FindObject("rays");
        if (!rays) {
            gone = seen;
            continue;
        }
        if (!seen) Drive().Shot(Shots() + "story_rays.png");
        seen = true;
        const int order = rays->Layer()->SettingData()->Order;
        for (const char* character : {"Vessa", "Dovi", "Lantern"})
            if (GraphicObject* face = graphics.FindObject(character))
                EXPECT_LT(order, face->Layer()->SettingData()->Order) << character << " after tap " << tap;
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gone) << "the rays stay to the end";
}

TEST_F(StorySceneTest, TextIsSentAtTheReadersSpeedAndReadPagesShowInTheBacklog) {
    StoryScene& scene = Open("event01010101");
    Frames(90);
    AdvEngine& engine = *scene.Engine();
    engine.Config().SetMessageSpeed(0.5f);
    const float perCharacter = engine.Config().GetTimeSendChar(false);
    ASSERT_GT(perCharacter, 0);
    Drive().Tap("Story/Engine/UI/Background");  // past the opening film to the first page
    Frames(4);
    const int start = engine.Page().CurrentTextLength();
    Frames(30);
    const float expected = 30.0f / 60.0f / perCharacter;
    EXPECT_NEAR(static_cast<float>(engine.Page().CurrentTextLength() - start), expected, 1.5f)
        << "characters sent in half a second";
    const std::string folder = Shots();
    // The pages with ruby, an emoji and emphasis marks, each once it is sent.
    for (const char* name :
         {"story_text_first", "story_text_ruby", "story_text_plain", "story_text_emoji", "story_text_emphasis"}) {
        Frames(120);
        Drive().Shot(folder + name + ".png");
        Drive().Tap("Story/Engine/UI/Background");
    }
    Frames(60);
    Drive().Tap("Story/Engine/UI/MessageWindowManager/MessageWindow/Root/Log");
    Drive().WaitFor("the backlog", [this] { return Drive().Find("Story/Engine/UI/Backlog") != nullptr; });
    Frames(30);
    Drive().Shot(folder + "story_backlog.png");
    EXPECT_GE(engine.BacklogManager().Backlogs().size(), 5u);
}

// The event story ends its music and its wind with one stop that fades them: a stop of a group already fading
// would cut it.
TEST_F(StorySceneTest, TheEventStoryFadesItsMusicAndWindOutAtItsEnd) {
    StoryScene& scene = Open("event01010101");
    Frames(90);
    auto* front = Drive().Rt().FindObjectOfType<Mirrorleaf::NovelSoundManager>();
    ASSERT_NE(front, nullptr);
    // Whether a sound of the group is fading out now.
    const auto fading = [front](std::string_view group) {
        bool found = false;
        if (auto* at = front->GetTransform().Find(group))
            at->Owner().ForEachInTree([&](yk::GameObject& object) {
                auto* sound = object.GetComponent<OrvLib::Modules::SoundAudio>();
                found = found || (sound && !sound->Ended() &&
                                  sound->Status() == OrvLib::Modules::SoundAudio::SoundStreamStatus::FadeOut);
            });
        return found;
    };
    std::map<std::string, int> fadingFrames;
    for (int tap = 0; tap < MaxTaps && !scene.LeftForStageSelect(); ++tap) {
        Drive().Tap("Story/Engine/UI/Background");
        for (int frame = 0; frame < 30 && !scene.LeftForStageSelect(); ++frame) {
            Frames(1);
            for (const char* group : {"Bgm", "Ambience"}) fadingFrames[group] += fading(group);
        }
    }
    EXPECT_TRUE(scene.LeftForStageSelect());
    EXPECT_GE(fadingFrames["Bgm"], 20) << "the music fades for half a second";
    EXPECT_GE(fadingFrames["Ambience"], 20) << "and the wind with it";
}

/// The lowest and highest world y of a rectangle.
std::pair<float, float> VerticalSpan(const yk::GameObject& object) {
    const auto corners = object.GetRectTransform()->WorldCorners();
    float low = corners[0].y, high = corners[0].y;
    for (const auto& corner : corners) low = std::min(low, corner.y), high = std::max(high, corner.y);
    return {low, high};
}

TEST_F(StorySceneTest, ThePageEndMarkShowsBehindTheTextExactlyWhileThePageWaitsForATap) {
    StoryScene& scene = Open("event01010101");  // a wait inside a page among the page ends
    AdvEngine& engine = *scene.Engine();
    // Found below the engine: the window's body is hidden until the first text comes.
    const auto find = [&engine](const char* path) -> yk::GameObject* {
        auto* found = engine.Owner().GetTransform().Find(path);
        return found ? &found->Owner() : nullptr;
    };
    yk::GameObject* text = find("UI/MessageWindowManager/MessageWindow/Root/Text");
    yk::GameObject* mark = find("UI/MessageWindowManager/MessageWindow/Root/Text/PageEnd");
    ASSERT_TRUE(mark && text);
    const char* background = "Story/Engine/UI/Background";
    Drive().WaitFor("the story screen", [&] { return Drive().Find(background) != nullptr; });
    // The window has no mark of its own for a wait inside the page, so the page-end mark stands for both waits.
    int inPage = 0;
    int pageEnd = 0;
    int sending = 0;
    for (int tap = 0; tap < 16 && !scene.LeftForStageSelect(); ++tap) {
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            const Page& page = engine.Page();
            const bool waits =
                engine.UiManager()->IsShowingMessageWindow() && (page.IsWaitInputInPage() || page.IsWaitBrPage());
            ASSERT_EQ(mark->ActiveSelf(), waits) << "tap " << tap << ", frame " << frame;
            if (waits) {
                ++(page.IsWaitBrPage() ? pageEnd : inPage);
                EXPECT_EQ(mark->GetRectTransform()->anchoredPosition,
                          text->GetComponent<NovelText>()->CurrentEndPosition());
            } else if (page.IsSendChar()) {
                ++sending;
            }
        }
        if (!scene.LeftForStageSelect()) Drive().Tap(background);
    }
    EXPECT_GT(inPage, 0);
    EXPECT_GT(pageEnd, 0);
    EXPECT_GT(sending, 0);
}

TEST_F(StorySceneTest, OnlyATapAFullWheelStepDownOrReturnAdvancesTheTextAndATapFirstStopsSkipOrShowsTheWindow) {
    using Status = UiManager::UiStatus;
    StoryScene& scene = Open("main01010101");
    AdvEngine& engine = *scene.Engine();
    const UiManager& ui = *engine.UiManager();
    yk::input::EventPump& pump = Drive().Host().Pump();
    const char* background = "Story/Engine/UI/Background";
    Drive().WaitFor("the story screen", [&] { return Drive().Find(background) != nullptr; });
    const glm::vec2 centre = Drive().RectOf(background).Center();
    const auto waits = [&engine] { return engine.Page().IsWaitBrPage() || engine.Page().IsWaitInputInPage(); };
    const auto press = [&](auto push) {
        push(true);
        Frames(1);
        push(false);
        Frames(1);
    };
    const auto wheel = [&](float notches) {
        return [&, notches] {
            press([&](bool down) {
                if (down) pump.PushWheel({0, notches});  // a wheel has no release
            });
        };
    };
    struct Step {
        const char* what;
        std::function<void()> input;
        bool advances;
        Status status;
    };
    const Step steps[] = {
        {"a wheel step up", wheel(1), false, Status::Default},
        {"a short wheel step down", wheel(-0.5f), false, Status::Default},
        {"the right button",
         [&] { press([&](bool down) { pump.PushMouseButton(yk::input::MouseButton::Right, down, centre); }); }, false,
         Status::HideMessageWindow},
        {"a tap on the hidden window", [&] { Drive().Tap(background); }, false, Status::Default},
        {"a tap while skipping",
         [&] {
             // Skip on with its toggle, but not for unread pages, so that this page still waits.
             engine.Config().SetIsSkip(true);
             engine.Config().SkipToggle()->SetIsOnWithoutNotify(true);
             Drive().Tap(background);
         },
         false, Status::Default},
        {"Return", [&] { Drive().Key("Return", 1); }, true, Status::Default},
        {"a wheel step down", wheel(-1), true, Status::Default},
        {"a tap", [&] { Drive().Tap(background); }, true, Status::Default},
    };
    for (const Step& step : steps) {
        Drive().WaitFor("a wait for the reader", waits);
        ASSERT_FALSE(scene.LeftForStageSelect());
        step.input();
        EXPECT_EQ(!waits(), step.advances) << step.what;
        EXPECT_EQ(ui.Status(), step.status) << step.what;
        EXPECT_FALSE(engine.Config().IsSkip() || engine.Config().SkipToggle()->IsOn()) << step.what;
    }
}

TEST_F(StorySceneTest, TheBacklogScrollsDownToItsOldestPage) {
    StoryScene& scene = Open("main01010101");
    Frames(120);
    for (int i = 0; i < 14; ++i) {
        Drive().Tap("Story/Engine/UI/Background");
        Frames(60);
    }
    ASSERT_EQ(scene.Engine()->BacklogManager().Backlogs().size(), 10u);
    Drive().Tap("Story/Engine/UI/MessageWindowManager/MessageWindow/Root/Log");
    Drive().WaitFor("the backlog", [this] { return Drive().Find("Story/Engine/UI/Backlog") != nullptr; });
    Frames(10);
    const yk::GameObject& list = *Drive().Find("Story/Engine/UI/Backlog/List");
    const auto& items = list.GetTransform().Find("Content")->Owner().Children();
    ASSERT_EQ(items.size(), 10u);
    const auto [listBottom, listTop] = VerticalSpan(list);
    EXPECT_LT(VerticalSpan(*items.back()).first, listBottom) << "ten pages do not fit: the oldest starts hidden";
    for (int i = 0; i < 4; ++i) Drive().Drag("Story/Engine/UI/Backlog/List", "Story/Engine/UI/Backlog/Back");
    Frames(60);
    EXPECT_GE(VerticalSpan(*items.back()).first, listBottom - 1) << "dragged up, the oldest page comes into view";
    Drive().Shot(Shots() + "story_backlog_oldest.png");
}

/// How much two pictures differ: the mean of every channel's difference, 0 to 255.
double Difference(const render::Image& a, const render::Image& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / static_cast<double>(a.pixels.size());
}

TEST_F(StorySceneTest, EachImageEffectChangesThePicture) {
    StoryScene& scene = Open("event01010101");
    Frames(90);
    Drive().Tap("Story/Engine/UI/Background");  // past the opening film
    Frames(60);
    const std::string folder = Shots();
    Drive().Shot(folder + "effect_none.png");
    const render::Image plain = render::LoadImage(folder + "effect_none.png");
    yk::GameObject* camera = scene.Engine()->EffectManager().FindTarget(EffectTargetTypes::Camera, "SpriteCamera");
    ASSERT_NE(camera, nullptr);
    auto* cameraObject = &camera->GetComponentInChildren<yk::stage::Camera>(true)->Owner();
    for (const char* type : {"ColorFade", "Bloom", "Blur", "Mosaic", "GrayScale", "MotionBlur", "ScreenOverlay",
                             "Sepia", "NegaPosi", "FishEye", "Twirl", "Vortex", "Fog"}) {
        bool alreadyEnabled = true;
        ImageEffectBase* effect =
            ImageEffectUtility::TryGetComonentCreateIfMissing(type, alreadyEnabled, *cameraObject);
        ASSERT_NE(effect, nullptr) << type;
        EXPECT_FALSE(alreadyEnabled) << type;
        if (auto* fade = dynamic_cast<ColorFade*>(effect)) fade->SetColor({0.9f, 0.3f, 0.1f, 1});
        if (auto* overlay = dynamic_cast<ScreenOverlay*>(effect))
            overlay->SetTexture(std::make_shared<render::Texture>(render::Image(2, 2, {255, 160, 64, 255})));
        if (auto* strength = dynamic_cast<IImageEffectStrength*>(effect)) strength->SetStrength(1);
        effect->SetEnabled(true);
        Frames(6);
        const std::string file = folder + "effect_" + type + ".png";
        Drive().Shot(file);
        // A still picture blurred by motion is the same picture.
        if (std::string_view(type) != "MotionBlur")
            EXPECT_GT(Difference(render::LoadImage(file), plain), 0.5) << type << " leaves the picture as it was";
        yk::Runtime::Current().DestroyImmediate(*effect);
        Frames(1);
    }
}

TEST_F(StorySceneTest, AnImageEffectRowPlaysItsSheetClipOnTheCameraAndAnOffRowRemovesTheEffectAfterItsClip) {
    StoryScene& scene = Open("event01010101");
    Frames(90);
    Drive().Tap("Story/Engine/UI/Background");
    Frames(60);
    AdvEngine& engine = *scene.Engine();
    SettingDataManager& data = engine.DataManager().GetSettingDataManager();
    data.GetAnimationSetting().ParseGrid(ParseSheetText("Animation.tsv",
                                                        "*MosaicIn\n\t0\t0.5\nMosaic.size\t40\t2\n\n"
                                                        "*MosaicOut\n\t0\t0.5\nMosaic.size\t2\t30\n"));
    const auto rows = ParseSheetText("Effects.tsv",
                                     "Command\tArg1\tArg2\tArg3\n"
                                     "ImageEffect\tSpriteCamera\tMosaic\tMosaicIn\n"
                                     "ImageEffectOff\tSpriteCamera\tMosaic\tMosaicOut\n");
    auto on = std::make_shared<CommandImageEffect>(rows->Rows().at(1), data);
    on->OnParse(data);
    on->DoCommand(engine);
    yk::GameObject* root = engine.EffectManager().FindTarget(EffectTargetTypes::Camera, "SpriteCamera");
    ASSERT_NE(root, nullptr);
    yk::GameObject& camera = root->GetComponentInChildren<yk::stage::Camera>(true)->Owner();
    auto* mosaic = camera.GetComponent<Mosaic>();
    ASSERT_NE(mosaic, nullptr);
    Frames(15);
    EXPECT_NEAR(mosaic->Size(), 21, 3) << "the sheet's custom row drives the effect's setting";
    Drive().Shot(Shots() + "mosaic_in.png");
    Frames(30);
    EXPECT_NEAR(mosaic->Size(), 2, 0.01f);

    auto off = std::make_shared<CommandImageEffectOff>(rows->Rows().at(2), data);
    off->OnParse(data);
    off->DoCommand(engine);
    Frames(15);
    ASSERT_EQ(camera.GetComponent<Mosaic>(), mosaic) << "the effect stays while its clip plays";
    EXPECT_NEAR(mosaic->Size(), 16, 3);
    Frames(40);
    EXPECT_EQ(camera.GetComponent<Mosaic>(), nullptr) << "and goes when it ends";
}

/// A click handler on a graphic object, as a selection would add one.
class ClickHandler : public yk::Component, public IAdvClickEvent {
public:
    void RemoveClickEvent() override { ++removed; }
    int removed = 0;
};
YK_COMPONENT(ClickHandler)

TEST_F(StorySceneTest, RemovingAnObjectsClickEventReachesTheHandlerBelowIt) {
    StoryScene& scene = Open("event01010101");
    Frames(90);
    Drive().Tap("Story/Engine/UI/Background");
    Frames(60);
    GraphicManager& graphics = scene.Engine()->GraphicManager();
    GraphicObject* dovi = graphics.FindObject("Dovi");
    ASSERT_NE(dovi, nullptr);
    ASSERT_GT(dovi->GetTransform().ChildCount(), 0);
    auto& handler = dovi->GetTransform().Child(0)->Owner().AddComponent<ClickHandler>();
    graphics.RemoveClickEvent("Nobody");
    EXPECT_EQ(handler.removed, 0);
    graphics.RemoveClickEvent("Dovi");
    EXPECT_EQ(handler.removed, 1);
}

TEST_F(StorySceneTest, EachTweenKindMovesTurnsScalesOrColoursItsTarget) {
    StoryScene& scene = Open("event01010101");
    Frames(90);
    Drive().Tap("Story/Engine/UI/Background");
    Frames(60);
    yk::GameObject* target = scene.Engine()->GraphicManager().FindObjectOrLayer("Dovi");
    ASSERT_NE(target, nullptr);
    struct Case {
        const char *type, *arg;
    };
    const Case cases[] = {
        {"ColorFrom", "color=red"},   {"ColorTo", "color=blue"},     {"MoveAdd", "x=120"},
        {"MoveBy", "y=80"},           {"MoveFrom", "x=-200"},        {"MoveTo", "x=0 y=100"},
        {"PunchPosition", "x=60"},    {"PunchRotation", "z=30"},     {"PunchScale", "x=0.5 y=0.5"},
        {"RotateAdd", "z=45"},        {"RotateBy", "z=90"},          {"RotateFrom", "z=-60"},
        {"RotateTo", "z=30"},         {"ScaleAdd", "x=0.5 y=0.5"},   {"ScaleBy", "x=1.5 y=1.5"},
        {"ScaleFrom", "x=0.5 y=0.5"}, {"ScaleTo", "x=1.4 y=0.8"},    {"ShakePosition", "x=40 y=20"},
        {"ShakeRotation", "z=20"},    {"ShakeScale", "x=0.3 y=0.3"},
    };
    const auto state = [target] {
        const auto& t = target->GetTransform();
        const auto color = target->GetComponent<EffectColor>()->MulColor();
        return std::vector<float>{t.LocalPosition().x,
                                  t.LocalPosition().y,
                                  t.LocalScale().x,
                                  t.LocalScale().y,
                                  t.LocalEulerAngles().z,
                                  color.r,
                                  color.g,
                                  color.b};
    };
    for (const auto& c : cases) {
        const auto before = state();
        auto& player = target->AddComponent<TweenPlayer>();
        bool done = false;
        player.Init(std::make_shared<TweenData>(c.type, std::string(c.arg) + " time=1", "", ""), true,
                    scene.Engine()->GraphicManager().PixelsToUnits(), 0, [&done](TweenPlayer&) { done = true; });
        player.Play();
        Frames(20);
        EXPECT_NE(state(), before) << c.type << " changed nothing part-way";
        Drive().Shot(Shots() + "tween_" + c.type + ".png");
        Frames(60);
        EXPECT_TRUE(done) << c.type;
        // Back to the start for the next kind.
        if (auto* rect = target->GetRectTransform()) rect->anchoredPosition = {0, 0};
        target->GetTransform().SetLocalPosition({before[0], before[1], target->GetTransform().LocalPosition().z});
        target->GetTransform().SetLocalScale({before[2], before[3], 1});
        target->GetTransform().SetLocalEulerAngles({0, 0, before[4]});
        target->GetComponent<EffectColor>()->SetTweenColor(render::Color::White());
    }
}

TEST_F(StorySceneTest, TheFacadePointsTheStarterAtAProjectAndLoadsOnlyAnEngineBootedElsewhere) {
    StoryScene& scene = Open("main01010101");
    Frames(120);
    EXPECT_THROW(MLCore::CreateOrGet("yoiakari", {}), std::logic_error);
    scene.Owner().AddComponent<MLCore>();

    MLCore& core = MLCore::CreateOrGet("yoiakari", {"01", "02", "01"});
    AdvEngineStarter& starter = *core.Starter();
    EXPECT_EQ(starter.StrageType(), AdvEngineStarter::StrageTypes::Server);
    EXPECT_EQ(starter.RootResourceDir(), "yoiakari");
    EXPECT_TRUE(starter.UseChapter());
    EXPECT_EQ(starter.ChapterNames(), (std::vector<std::string>{"yoiakari_01", "yoiakari_02"}));
    EXPECT_EQ(core.Engine(), scene.Engine());
    int completed = 0;
    core.LoadScenario([&completed] { ++completed; });
    EXPECT_EQ(completed, 0);
    Frames(2);
    EXPECT_EQ(completed, 1) << "the scene had booted the engine";

    // Pointed again, it ends the story and drops the scenarios; the server storage never boots the engine.
    MLCore::CreateOrGet("yoiakari", {"03"});
    EXPECT_FALSE(starter.UseChapter()) << "one chapter counts as none";
    EXPECT_FALSE(starter.Scenarios());
    EXPECT_TRUE(scene.Engine()->IsWaitBootLoading());
    core.LoadScenario([&completed] { ++completed; });
    EXPECT_THROW(Drive().RunFrames(1), yk::drive::DriveError) << "the starter has no scenarios to load";
    ExpectErrors(1);
    Frames(60);
    EXPECT_EQ(completed, 1);
}

namespace ER = OrvLib::Modules::ExternalResources;

constexpr std::string_view VessaNormal = "Texture/Character/001Vessa/001vessa_normal";
constexpr std::string_view NightSky = "Texture/BG/night_sky";
// A character row names its file from the content's root; the file manager knows it by that address, once.
const std::string VessaFile = "Texture/Character/001Vessa/001vessa_normal.png";
const std::string VessaMessage = "Load Error : " + VessaFile;
const std::string VessaFailed = "Load Failed :" + VessaMessage;
const std::string VessaStandIn = "Load Failed. Dummy file loaded:" + VessaMessage;

/// The story scene on a copy of the compiled content whose files a test can take away and put back, as a damaged
/// install would leave them. The copy links to the build's files, so it copies nothing but the catalogue. The game
/// runs as a debug build, so that the file manager's own error lines are written.
class StoryFileRetryTest : public StorySceneTest {
protected:
    StoryFileRetryTest() {
        const std::filesystem::path built = _built = options.content;
        std::filesystem::create_directories(_content);
        std::filesystem::copy_file(built / "catalog", _content / "catalog");
        std::filesystem::create_directory_symlink(built / "Master", _content / "Master");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(built / "files")) {
            const auto target = _content / std::filesystem::relative(entry.path(), built);
            if (entry.is_directory())
                std::filesystem::create_directories(target);
            else
                std::filesystem::create_symlink(entry.path(), target);
        }
        options.content = _content;
        options.game.debug = true;
        _listener = yk::Log::AddListener([this](const yk::LogEntry& entry) {
            if (entry.type == yk::LogType::Error) errors.push_back(entry.message);
        });
    }
    ~StoryFileRetryTest() override {
        yk::Log::RemoveListener(_listener);
        std::error_code ignored;
        std::filesystem::remove_all(_content, ignored);
    }

    /// Takes the compiled file of an address away, or puts it back. The game starts first: it mounts the content.
    void TakeAway(std::string_view address) {
        Drive();
        std::filesystem::remove(FileOf(address));
    }
    void PutBack(std::string_view address) {
        std::filesystem::create_symlink(_built / std::filesystem::relative(FileOf(address), _content), FileOf(address));
    }

    /// Runs frames in which loads may fail: the errors that their failures log are expected.
    void FramesFailing(int count) {
        const int before = Drive().ErrorCount();
        for (int frame = 0; frame < count; ++frame) {
            try {
                Drive().RunFrames(1);
            } catch (const yk::drive::DriveError& error) {
                if (std::string(error.what()).find("Load Error : ") == std::string::npos) throw;
            }
        }
        ExpectErrors(Drive().ErrorCount() - before);
    }

    /// Reads the opened first story up to its third line, whose command brings Vessa on and asks for her picture.
    void ReachVessasFirstLine() {
        FramesFailing(120);
        for (int tap = 0; tap < MaxTaps && !Requested(VessaFile); ++tap) {
            Drive().Tap("Story/Engine/UI/Background");
            FramesFailing(30);
        }
        FramesFailing(60);
    }

    /// The file of the name is in use, loaded or not.
    static ER::AssetFileBase* Requested(const std::string& name) {
        for (const auto& file : ER::AssetFileManager::GetInstance()->UsingFileList())
            if (file->FileName() == name) return file.get();
        return nullptr;
    }
    static bool FileLoaded(const std::string& name) { return Requested(name) && Requested(name)->IsLoadEnd(); }

    /// The errors logged with exactly this text.
    int Count(const std::string& text) const { return static_cast<int>(std::ranges::count(errors, text)); }

    std::vector<std::string> errors;

private:
    std::filesystem::path FileOf(std::string_view address) const {
        const yk::ContentEntry* entry = yk::Content::Find(address);
        if (!entry) throw std::runtime_error("no content at " + std::string(address));
        return _content / entry->file;
    }

    std::filesystem::path _built;
    std::filesystem::path _content =
        std::filesystem::path(::testing::TempDir()) /
        fmt::format("yoiakari-content-{}-{}", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    ::getpid());
    int _listener = 0;
};

TEST_F(StoryFileRetryTest, AFailedFileAsksToRetryAndARetryThatLoadsItShowsIt) {
    TakeAway(VessaNormal);
    Open("main01010101");
    ReachVessasFirstLine();
    ASSERT_TRUE(Drive().Find(R"("Retry")")) << "no retry dialog";
    EXPECT_TRUE(Drive().Find("\"" + VessaMessage + "\"")) << "the dialog names the file once";
    Drive().Shot(Shots() + "story_retry.png");
    EXPECT_EQ(Count(VessaFailed), 1);
    EXPECT_EQ(Count(VessaMessage), 1);
    EXPECT_THROW(Drive().Tap("Story/Engine/UI/Background"), yk::drive::DriveError)
        << "the dialog's backdrop takes the story's taps";

    // Nothing is tried again until the player answers.
    FramesFailing(120);
    EXPECT_EQ(Count(VessaFailed), 1);

    PutBack(VessaNormal);
    ASSERT_TRUE(Run(R"(tap "Retry"
wait-gone Story/Engine/SystemUI/Dialog1Button
wait Story/Engine/GraphicManager/CharaCenter/Vessa
frames 60)"));
    EXPECT_EQ(Count(VessaFailed), 1);
    EXPECT_TRUE(FileLoaded(VessaFile));
    EXPECT_FALSE(ER::AssetFileManager::GetInstance()->IsWaitingRetry());
    Drive().Shot(Shots() + "story_retried.png");
}

// A file that a retry cannot load either (a damaged install) gives way to a blank stand-in, and the story plays on
// to its end without it.
TEST_F(StoryFileRetryTest, AFileThatFailsItsRetryAsWellIsLeftBlankAndTheStoryPlaysToItsEnd) {
    TakeAway(VessaNormal);
    StoryScene& scene = Open("main01010101");
    ReachVessasFirstLine();
    ASSERT_TRUE(Drive().Find(R"("Retry")"));
    Drive().Tap(R"("Retry")");
    FramesFailing(60);
    EXPECT_FALSE(Drive().Find(R"("Retry")")) << "asked a second time";
    EXPECT_EQ(Count(VessaFailed), 1);
    EXPECT_EQ(Count(VessaStandIn), 1);
    EXPECT_TRUE(FileLoaded(VessaFile));
    Drive().Shot(Shots() + "story_stand_in.png");

    TapToEnd(scene);
    EXPECT_TRUE(scene.Engine()->IsEndScenario());
}

TEST_F(StoryFileRetryTest, AFileThatFailsWhileTheDialogIsOpenWaitsForItAndIsTriedAgainWhenItCloses) {
    TakeAway(VessaNormal);
    TakeAway(NightSky);
    Open("main01010101");
    ReachVessasFirstLine();
    ASSERT_TRUE(Drive().Find(R"("Retry")"));

    // A second file fails under the open dialog: it opens none of its own and waits for the player's answer.
    const int user = 0;
    const auto sky = ER::AssetFileManager::Load("Texture/BG/night_sky.png", &user);
    const std::string skyFailed = "Load Failed :Load Error : Texture/BG/night_sky.png";
    FramesFailing(120);
    EXPECT_EQ(Count(skyFailed), 1);
    EXPECT_TRUE(Drive().Find("\"" + VessaMessage + "\"")) << "the dialog still asks for the first file";

    // The press tries both again: the sky, which is back, loads; Vessa, still gone, is left blank.
    PutBack(NightSky);
    Drive().Tap(R"("Retry")");
    FramesFailing(30);
    EXPECT_TRUE(sky->IsLoadEnd());
    EXPECT_EQ(Count(skyFailed), 1);
    EXPECT_EQ(Count(VessaStandIn), 1);
    EXPECT_FALSE(Drive().Find(R"("Retry")"));
    EXPECT_TRUE(ER::AssetFileManager::GetInstance()->LoadingFileList().empty());
}

TEST_F(StoryFileRetryTest, WithoutTheDialogLayerAFailedFileIsTriedAgainAtOnceAndThenLeftBlank) {
    TakeAway(VessaNormal);
    Open("main01010101");
    yk::Destroy(Drive().Find("Story/Engine/SystemUI"));
    ReachVessasFirstLine();
    EXPECT_FALSE(Drive().Find(R"("Retry")"));
    EXPECT_EQ(Count(VessaFailed), 1);
    EXPECT_EQ(Count(VessaStandIn), 1);
    EXPECT_TRUE(FileLoaded(VessaFile));
}

/// The game from its title, as a player reaches a story: through a stage list.
class StoryFromStageListTest : public yk::testing::DriverTest {
protected:
    /// As the story scene's tests: the pictures go to the test's own data folder.
    std::string Shots() const { return (*options.game.dataDir / "").string(); }
    bool InScene(std::string_view name) {
        auto* active = Drive().Rt().ActiveScene();
        return active && active->Name().find(name) != std::string::npos;
    }

    /// From home to the lantern fair's story stage, and into the story.
    void OpenFairStory() {
        ASSERT_TRUE(Run("tap Valentine\nwait-scene Valentine\nframes 30"));
        // The fair's tutorial greets the first visit.
        ASSERT_TRUE(CloseAnyTutorial());
        ASSERT_TRUE(Run("tap Stages\nwait Stage1010\nframes 10\ntap Stage1010\nwait-scene Story"));
    }
};

TEST_F(StoryFromStageListTest, TheFairStoryPlaysFromItsStageListToItsEndAndBackTwice) {
    ASSERT_TRUE(Run(yk::testing::kRestartedAtHome));
    ASSERT_TRUE(Run(yk::testing::kCloseBonus));
    ASSERT_TRUE(Run("frames 30"));

    // Read by taps: every page, the film and the diced lantern, to the stage select.
    OpenFairStory();
    int taps = 0;
    bool shotLantern = false;
    Drive().RunFrames(150);
    Drive().Shot(Shots() + "story_fair_video.png");
    while (!InScene("Sortie") && taps < MaxTaps) {
        if (Drive().Find("Story/Engine/UI/Background")) Drive().Tap("Story/Engine/UI/Background");
        ++taps;
        Drive().RunFrames(40);
        const auto* lantern = Drive().Rt().FindObjectOfType<DicingImage>();
        if (!shotLantern && lantern && lantern->PatternName() == "lantern_lit") {
            Drive().RunFrames(40);
            Drive().Shot(Shots() + "story_fair_lantern.png");
            shotLantern = true;
        }
    }
    ASSERT_TRUE(InScene("Sortie")) << "after " << taps << " taps";
    EXPECT_GT(taps, 8);
    EXPECT_TRUE(shotLantern) << "the lit lantern was drawn";

    // And once more, skipped, after going home; the map's tutorial shows on this first visit.
    ASSERT_TRUE(Run("frames 60"));
    ASSERT_TRUE(Run(yk::testing::kCloseTutorial));
    ASSERT_TRUE(Run(yk::testing::kTapHome));
    ASSERT_TRUE(Run("frames 30"));
    OpenFairStory();
    ASSERT_TRUE(Run("frames 60\ntap Story/Engine/UI/Skip"));
    int frames = 0;
    while (!InScene("Sortie") && frames < 1200) {
        Drive().RunFrames(10);
        frames += 10;
    }
    EXPECT_TRUE(InScene("Sortie"));
    EXPECT_LT(frames, 600) << "skip sends every page at once";
}

/// The debug build's story test scene, reached from the title's debug menu.
class StoryDebugSceneTest : public yk::testing::DriverTest {
protected:
    StoryDebugSceneTest() { options.game.debug = true; }
    std::string Shots() const { return (*options.game.dataDir / "").string(); }
};

TEST_F(StoryDebugSceneTest, TheDebugMenuOpensTheStoryTestSceneWhichShowsItselfAndPlaysThePickedSheet) {
    ASSERT_TRUE(
        Run("wait-scene Title\nframes 240\ntap Debug\nwait OpenAll\ntap \"ストーリー確認\"\n"
            "wait-scene Debug/StoryDebug\nwait-gone Cover\nexpect \"ChapterChapter01\"\nexpect \"main01010101\""));
    EXPECT_NE(Drive().Rt().FindObjectOfType<StoryDebugScene>(), nullptr);
    Drive().Shot(Shots() + "story_debug.png");
    // The second chapter, then one of its sheets: the starter is told each pick, and the button plays it.
    ASSERT_TRUE(
        Run("tap Chapter/List\nframes 10\ntap \"ChapterChapter02\"\nframes 10\ntap Sheet/List\nframes 10\n"
            "tap \"main01020401\"\nframes 10\ntap \"再生\"\nwait-gone Select/Window\nwait NamePlate"));
    EXPECT_EQ(Drive().Rt().FindObjectOfType<AdvEngineStarter>()->StartScenario(), "main01020401");
    Drive().Shot(Shots() + "story_debug_play.png");
}

TEST_F(StoryDebugSceneTest, PlaysTheSheetThatItsListShowsBeforeAnyPickAndAfterAChapterChange) {
    ASSERT_TRUE(
        Run("wait-scene Title\nframes 240\ntap Debug\nwait OpenAll\ntap \"ストーリー確認\"\n"
            "wait-scene Debug/StoryDebug\nwait-gone Cover\nexpect \"main01010101\""));
    const auto* starter = Drive().Rt().FindObjectOfType<AdvEngineStarter>();
    EXPECT_EQ(starter->StartScenario(), "main01010101") << "the first sheet shows, and is the one to play";
    // A new chapter's list shows its first sheet, which a pick of that same row would not announce.
    ASSERT_TRUE(
        Run("tap Chapter/List\nframes 10\ntap \"ChapterChapter02\"\nframes 10\nexpect \"main01020101\"\n"
            "tap \"再生\"\nwait-gone Select/Window\nwait NamePlate\nframes 30"));
    EXPECT_EQ(starter->StartScenario(), "main01020101");
}

/// A page of two voiced lines, as the page would record it: Dovi's, then Vessa's on the next line.
Backlog TwoVoicedLines(AdvEngine& engine) {
    auto grid = std::make_shared<StringGrid>("two voices");
    grid->AddRow(std::vector<std::string>{"Command", "Arg1", "Arg2", "Text", "PageCtrl", "Voice"});
    grid->AddRow(
        std::vector<std::string>{"", "Dovi", "smile", "灯り市だよ", "Br", "Sound/Voice/Dovi/sys_0004dovi_501.ogg"});
    grid->AddRow(
        std::vector<std::string>{"", "Vessa", "smile", "行こう", "", "Sound/Voice/Vessa/sys_0001vessa_501.ogg"});
    grid->InitLink();
    grid->ParseHeader();
    SettingDataManager& settings = engine.DataManager().GetSettingDataManager();
    Backlog page;
    for (int row : {1, 2}) {
        auto text = std::make_shared<CommandText>(grid->Rows()[row], settings);
        page.AddData(*text, CharacterInfo::Create(*text, settings).get());
    }
    return page;
}

/// Where the middle of a rectangle in a text's own space shows on the screen.
glm::vec2 ScreenCentre(const NovelText& text, const render::Rect& area) {
    const yk::RectTransform& rect = text.Rect();
    const glm::vec4 local = rect.Rect();
    const glm::vec2 t = (glm::vec2(area.x + area.width / 2, area.y + area.height / 2) - glm::vec2(local.x, local.y)) /
                        glm::vec2(local.z, local.w);
    const auto corners = rect.WorldCorners();  // lower left first, counter-clockwise
    const glm::vec3 world = corners[0] + t.x * (corners[1] - corners[0]) + t.y * (corners[3] - corners[0]);
    return *text.Owner().GetComponentInParent<yk::ui::Canvas>()->WorldToScreen(world);
}

TEST_F(StoryFromStageListTest, ATapOnAVoicedBacklogEntryPlaysItsVoiceAndOnAPageOfTwoEachLinePlaysItsOwn) {
    ASSERT_TRUE(Run(yk::testing::kRestartedAtHome));
    ASSERT_TRUE(Run(yk::testing::kCloseBonus));
    ASSERT_TRUE(Run("frames 30"));
    OpenFairStory();
    // Past the film to Dovi's voiced page, and its voice stilled before the backlog opens.
    ASSERT_TRUE(Run("frames 150\ntap Story/Engine/UI/Background\nframes 120"));
    auto& engine = *Drive().Rt().FindObjectOfType<AdvEngine>();
    auto& sound = *engine.SoundManager();
    sound.StopVoice(0);
    ASSERT_TRUE(
        Run("frames 10\ntap Story/Engine/UI/MessageWindowManager/MessageWindow/Root/Log\n"
            "wait Story/Engine/UI/Backlog\nframes 30"));
    ASSERT_FALSE(sound.IsPlayingVoice("Dovi"));
    Drive().Shot(Shots() + "story_backlog_voice.png");
    ASSERT_TRUE(Run("tap Content/BacklogItem\nframes 5"));
    EXPECT_TRUE(sound.IsPlayingVoice("Dovi")) << "the entry's voice";

    // A page of two voices: the entry's text takes the tap, and each voiced line plays its own voice.
    sound.StopVoice(0);
    ASSERT_TRUE(Run("tap \"もどる\"\nwait-gone Story/Engine/UI/Backlog\nframes 10"));
    engine.BacklogManager().AddLog(TwoVoicedLines(engine));
    ASSERT_TRUE(
        Run("tap Story/Engine/UI/MessageWindowManager/MessageWindow/Root/Log\n"
            "wait Story/Engine/UI/Backlog\nframes 30"));
    Drive().Shot(Shots() + "story_backlog_two_voices.png");
    NovelText* text = nullptr;
    for (auto* entry : Drive().Rt().FindObjectsOfType<CanvasBacklog>())
        for (auto* candidate : entry->Owner().GetComponentsInChildren<NovelText>())
            if (candidate->TextGenerator().HitGroupLists().size() == 2) text = candidate;
    ASSERT_NE(text, nullptr) << "an entry with two voiced lines";
    for (const auto& [line, speaker] : {std::pair{1, "Vessa"}, std::pair{0, "Dovi"}}) {
        const auto& area = text->TextGenerator().HitGroupLists()[line];
        ASSERT_FALSE(area.HitAreaList.empty());
        const glm::vec2 at = ScreenCentre(*text, area.HitAreaList.front());
        sound.StopVoice(0);
        auto& pump = Drive().Host().Pump();
        pump.PushMouseMove(at);
        pump.PushMouseButton(yk::input::MouseButton::Left, true, at);
        Drive().RunFrames(1);
        pump.PushMouseButton(yk::input::MouseButton::Left, false, at);
        Drive().RunFrames(5);
        EXPECT_TRUE(sound.IsPlayingVoice(speaker)) << speaker << "'s line";
    }
}

/// A template kind of the test's own: it shows each copy as it is made.
class PlainTemplateKind : public GraphicObjectPrefabBase {
public:
    int copies = 0;

protected:
    void ChangeResourceOnDrawSub(const GraphicInfo& /*grapic*/) override { ++copies; }
};
YK_COMPONENT(PlainTemplateKind)

/// The test's own templates, served ahead of the game's, and the hook that draws rows of the file types "Emotion",
/// "Plain" and the Object sheet's through the template kinds. Both go back as they were at the end.
class OwnTemplates {
public:
    explicit OwnTemplates(const std::map<std::string, std::string>& yaml) {
        for (const auto& [address, text] : yaml)
            _templates[yk::Content::Key(address)] = yk::content::ReadYamlText(text, address + ".yaml");
        yk::TemplateLibrary::Instance().SetSource([this](const std::string& address) -> std::optional<yk::Data> {
            if (auto own = _templates.find(yk::Content::Key(address)); own != _templates.end()) return own->second;
            const yk::ContentEntry* entry = yk::Content::Find(address);
            if (!entry || (entry->kind != "template" && entry->kind != "scene")) return std::nullopt;
            return yk::DecodeData(yk::Content::Read(*entry));
        });
        GraphicInfo::CallbackCreateCustom = [](std::string_view fileType) -> std::optional<GraphicComponentType> {
            if (fileType == "Emotion") return GraphicComponentType::Of<GraphicObjectEmotion>();
            if (fileType == "Plain" || fileType == GraphicInfo::FileTypeOtherObject)
                return GraphicComponentType::Of<PlainTemplateKind>();
            return std::nullopt;
        };
    }
    ~OwnTemplates() {
        GraphicInfo::CallbackCreateCustom = nullptr;
        yk::UseMountedContent();
    }
    OwnTemplates(const OwnTemplates&) = delete;
    OwnTemplates& operator=(const OwnTemplates&) = delete;

private:
    std::map<std::string, yk::Data> _templates;
};

/// An emotion over its banner, which the animator's Shown state fades in. Emotions are laid out in the layer's
/// pixels: their command puts the kind back at scale one.
constexpr char EmotionTemplate[] = R"(
size: [0, 0]
components:
  AnimationPlayer: {animatorController: Data/Anim/StageClearFade.yaml}
children:
  Banner:
    size: [300, 100]
    components:
      CanvasGroup: {alpha: 0}
      Image: {color: "#ff8020"}
)";

/// An emotion that shows nothing, with a canvas and a particle player below it whose orders it shifts.
constexpr char QuietTemplate[] = R"(
components:
  AnimationPlayer: {animatorController: Data/Anim/StageClearFade.yaml}
children:
  Over: {size: [10, 10], components: {Canvas: {overrideSorting: false, sortingOrder: 5}}}
  Sparks: {components: {ParticlePlayer: {_sortingOrder: 2}}}
)";

class StoryTemplateTest : public StorySceneTest {
protected:
    /// The event story open and waiting on its first line, with the test's templates served and these sheets added
    /// to its tables.
    AdvEngine& Start(const std::map<std::string, std::string>& templates, const std::string& characters,
                     const std::string& objects = "") {
        StoryScene& scene = Open("event01010101");
        Frames(90);
        Drive().Tap("Story/Engine/UI/Background");
        Frames(60);
        _templates.emplace(templates);  // the game, now started, has pointed the library at its content
        AdvEngine& engine = *scene.Engine();
        SettingDataManager& data = Data(engine);
        data.GetCharacterSetting().ParseGrid(ParseSheetText("Character.tsv", characters));
        data.GetCharacterSetting().BootInit(data);
        if (!objects.empty()) {
            data.OtherObjectSetting().ParseGrid(ParseSheetText("Object.tsv", objects));
            data.OtherObjectSetting().BootInit(data);
        }
        return engine;
    }
    static SettingDataManager& Data(AdvEngine& engine) { return engine.DataManager().GetSettingDataManager(); }

    std::shared_ptr<GraphicInfo> Graphic(AdvEngine& engine, const std::string& label, const std::string& pattern) {
        auto row = Data(engine).GetCharacterSetting().GetCharacterData(label, pattern);
        return row ? row->Graphic->Main() : nullptr;
    }
    /// Loads a row's file as a page loads the files of its commands before it runs them.
    void Preload(const GraphicInfo& graphic) {
        OrvLib::Modules::ExternalResources::AssetFileManager::Load(graphic.FilePath(), this);
        Frames(3);
    }
    /// A command row of the sheet "Emotions.tsv" with the columns Command, Arg1 to Arg6.
    std::shared_ptr<StringGridRow> Row(const std::string& cells) {
        _sheets.push_back(ParseSheetText("Emotions.tsv", "Command\tArg1\tArg2\tArg3\tArg4\tArg5\tArg6\n" + cells));
        return _sheets.back()->Rows().at(1);
    }

private:
    std::vector<std::shared_ptr<StringGrid>> _sheets;
    std::optional<OwnTemplates> _templates;
};

TEST_F(StoryTemplateTest, AnEmotionShowsItsTemplateCopyPlaysItsRowsAnimationMovesAndHidesWhenItFades) {
    AdvEngine& engine = Start({{"Test/Story/Surprise", EmotionTemplate}, {"Test/Story/Quiet", QuietTemplate}},
                              "CharacterName\tPattern\tFileName\tFileType\tSubFileName\n"
                              "Surprise\tshown\tTest/Story/Surprise.prefab\tEmotion\tShown\n"
                              "Quiet\tquiet\tTest/Story/Quiet.prefab\tEmotion\t\n");
    SettingDataManager& data = Data(engine);
    Preload(*Graphic(engine, "Surprise", "shown"));
    Preload(*Graphic(engine, "Quiet", "quiet"));

    CommandEmotion(Row("Emotion\tSurprise\tshown\tSprite\t\t\t0.2"), data).DoCommand(engine);
    GraphicObject* surprise = engine.GraphicManager().FindObject("Surprise");
    ASSERT_NE(surprise, nullptr);
    auto* emotion = dynamic_cast<GraphicObjectEmotion*>(surprise->TargetObject());
    ASSERT_NE(emotion, nullptr) << "the hook chose the kind";
    yk::GameObject* copy = emotion->Instance();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, emotion->CurrentObject());
    EXPECT_EQ(copy->Parent(), &emotion->Owner());
    EXPECT_EQ(copy->Layer(), emotion->Owner().Layer());
    EXPECT_TRUE(emotion->Owner().ActiveInHierarchy()) << "its row names an animation";
    EXPECT_EQ(emotion->GetTransform().LocalScale(), glm::vec3(1)) << "the command put the kind back at scale one";
    ASSERT_NE(emotion->AnimationController(), nullptr);
    Frames(60);
    auto* animator = copy->GetComponent<yk::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "Shown") << "the row's SubFileName";
    auto* banner = copy->GetTransform().Find("Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_NEAR(banner->Owner().GetComponent<yk::ui::CanvasGroup>()->Alpha(), 1, 0.01f);
    const std::string picture = Shots() + "template_emotion.png";
    Drive().Shot(picture);
    const render::Image shot = render::LoadImage(picture);
    const render::Color32 middle = shot.At(shot.width / 2, shot.height / 2);
    EXPECT_EQ(middle.r, 255) << "the banner is drawn in the middle of the sprite layer";
    EXPECT_NEAR(middle.g, 128, 3);
    EXPECT_NEAR(middle.b, 32, 3);

    // The same row again with a place: the kind goes back to its own place and the copy moves; no second copy.
    CommandEmotion(Row("Emotion\tSurprise\tshown\tSprite\t200\t-120\t0.2"), data).DoCommand(engine);
    EXPECT_EQ(emotion->GetTransform().ChildCount(), 1);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(200, -120, 0));
    EXPECT_EQ(emotion->GetTransform().LocalPosition(), glm::vec3(0));
    Frames(2);
    Drive().Shot(Shots() + "template_emotion_moved.png");

    // Another emotion takes the layer: the shown one starts to fade out, which hides its copy at once.
    const yk::Ref<GraphicObject> fading(surprise);
    CommandEmotion(Row("Emotion\tQuiet\tquiet\tSprite\t\t\t0.5"), data).DoCommand(engine);
    Frames(2);
    ASSERT_TRUE(fading) << "still fading";
    EXPECT_LT(fading->GetEffectColor().MulColor().a, 1);
    EXPECT_FALSE(copy->ActiveSelf());
    GraphicObject* quiet = engine.GraphicManager().FindObject("Quiet");
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(dynamic_cast<GraphicObjectEmotion*>(quiet->TargetObject()), nullptr);
    EXPECT_FALSE(quiet->TargetObject()->Owner().ActiveSelf()) << "a row without an animation shows nothing";
    auto& quietEmotion = dynamic_cast<GraphicObjectEmotion&>(*quiet->TargetObject());
    quietEmotion.SetSortingOrder(10, "Ignored");
    const auto* over = quietEmotion.CurrentObject()->GetTransform().Find("Over");
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->Owner().GetComponent<yk::ui::Canvas>()->OverrideSorting());
    EXPECT_EQ(over->Owner().GetComponent<yk::ui::Canvas>()->SortingOrder(), 15);
    const auto* sparks = quietEmotion.CurrentObject()->GetTransform().Find("Sparks");
    EXPECT_EQ(sparks->Owner().GetComponent<OrvLib::Modules::Particle::ParticlePlayer>()->SortingOrder(), 12);
    Frames(40);
    EXPECT_FALSE(fading) << "faded out and gone";
}

TEST_F(StoryTemplateTest, ATemplateKindCrossFadesItsAnimatorToTheCommandsStateAndKeepsItsCopyForTheSameRow) {
    AdvEngine& engine = Start({{"Test/Story/Floor", R"(
size: [0, 0]
components:
  GraphicObject: {}
  Animator: {_controller: Data/Anim/BoneFloor.yaml}
children:
  Picture: {size: [1, 1], components: {Image: {color: "#40c0ff"}}}
)"},
                               {"Test/Story/Surprise", EmotionTemplate}},
                              "CharacterName\tPattern\tFileName\tFileType\tX\tY\tScale\n"
                              "Floor\tRattle\tTest/Story/Floor.prefab\tPlain\t30\t-10\t0.5\n"
                              "Surprise\tshown\tTest/Story/Surprise.prefab\tEmotion\n");
    SettingDataManager& data = Data(engine);
    const auto floor = Graphic(engine, "Floor", "Rattle");
    const auto surprise = Graphic(engine, "Surprise", "shown");
    std::shared_ptr<const yk::TemplateNode> prefab;
    EXPECT_FALSE(floor->TryGetAdvGraphicObjectPrefab(prefab)) << "not loaded yet";
    Preload(*floor);
    Preload(*surprise);
    EXPECT_TRUE(floor->TryGetAdvGraphicObjectPrefab(prefab));
    EXPECT_NE(prefab, nullptr);
    EXPECT_FALSE(surprise->TryGetAdvGraphicObjectPrefab(prefab)) << "its template carries no graphic object";
    EXPECT_EQ(prefab, nullptr);
    const auto village = Data(engine).GetTextureSetting().LabelToGraphic("village")->Main();
    EXPECT_FALSE(village->TryGetAdvGraphicObjectPrefab(prefab)) << "a picture is no template";

    // The pattern of an emotion row is the state the kind's animator goes to, over the row's Arg6 seconds.
    CommandEmotion(Row("Emotion\tFloor\tRattle\tSprite\t\t\t0.3"), data).DoCommand(engine);
    GraphicObject* object = engine.GraphicManager().FindObject("Floor");
    ASSERT_NE(object, nullptr);
    auto* kind = dynamic_cast<PlainTemplateKind*>(object->TargetObject());
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->copies, 1);
    ASSERT_NE(kind->GetAnimator(), nullptr);
    EXPECT_EQ(kind->AnimationStateName(), "Rattle");
    EXPECT_EQ(kind->GetAnimator()->CurrentState(), "Rattle");
    EXPECT_TRUE(kind->GetAnimator()->IsInTransition());
    EXPECT_EQ(kind->GetTransform().LocalPosition(), glm::vec3(30, -10, 0)) << "the row's place, whatever the layer";
    EXPECT_EQ(kind->GetTransform().LocalScale(), glm::vec3(50));
    Frames(30);
    EXPECT_FALSE(kind->GetAnimator()->IsInTransition());
    EXPECT_FALSE(kind->CheckFailedCrossFade(*floor));
    EXPECT_TRUE(kind->CheckFailedCrossFade(*surprise));

    // The same row draws no second copy; an empty state only forgets the name.
    CommandEmotion(Row("Emotion\tFloor\tRattle\tSprite"), data).DoCommand(engine);
    EXPECT_EQ(kind->copies, 1);
    kind->ChangeAnimationState("", 0);
    EXPECT_EQ(kind->AnimationStateName(), "");
    EXPECT_EQ(kind->GetAnimator()->CurrentState(), "Rattle");

    testing::LogCapture log;
    int completed = 0;
    kind->RuleFadeIn(engine, TransitionArgs{}, [&completed] { ++completed; });
    kind->RuleFadeOut(engine, TransitionArgs{}, [&completed] { ++completed; });
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(log.HasError("Test/Story/Floor.prefab is not support RuleFadeIn"));
    EXPECT_TRUE(log.HasError("Test/Story/Floor.prefab is not support RuleFadeOut"));
}

TEST_F(StoryTemplateTest, TheSlashDrawsItsTemplateOnTheLayerPlaysItsClipAndTakesItAwayAfter) {
    AdvEngine& engine =
        Start({{"Test/Story/Slash", R"(
size: [0, 0]
components:
  ClipPlayer: {_clips: Data/Clips/StageNode.yaml, _playOnAwake: NewStageNodeAnim}
children:
  Face: {size: [2, 2], components: {Image: {color: "#ffffff"}}}
)"}},
              "CharacterName\tPattern\tFileName\n", "Label\tFileName\neff_AdvSlash01\tTest/Story/Slash.prefab\n");
    const auto slash = Data(engine).OtherObjectSetting().LabelToGraphic("eff_AdvSlash01");
    Preload(*slash);
    testing::LogCapture log;
    CommandSlash command(Row("Slash\t\t\tSprite"), Data(engine));
    command.DoCommand(engine);
    EXPECT_FALSE(command.Wait(engine));
    Frames(20);
    GraphicObject* object = engine.GraphicManager().FindObject("eff_AdvSlash01");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Layer()->Owner().Name(), "Sprite");
    auto* player = object->Owner().GetComponentInChildren<yk::anim::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsPlaying());
    const std::string picture = Shots() + "template_slash.png";
    Drive().Shot(picture);
    Frames(60);
    EXPECT_EQ(engine.GraphicManager().FindObject("eff_AdvSlash01"), nullptr) << "taken away once its clip ended";
    EXPECT_NE(std::ranges::find(log.infos, "Anim End"), log.infos.end());
    EXPECT_TRUE(log.errors.empty()) << ::testing::PrintToString(log.errors);
}

}  // namespace
}  // namespace story
