/*
 * Drives the buttons, press streams, faders and floating text with simulated input, one frame at a
 * time. Mouse and key events are queued on the pump and take effect in the next Step, so the tests
 * measure time by counting frames at 60 a second. Button tests check which clicks, presses and
 * holds get through and which button the escape key reaches. Fader tests check how alpha moves,
 * when a fade completes and what a fade in the opposite direction does to a running one.
 */
#include <gtest/gtest.h>

#include "framework/ui/faders.h"
#include "framework/ui/orv_button.h"
#include "framework/ui/ui_parts.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace OrvLib::UI {
namespace {

using yk::ui::testing::red;
// The middle of the 1280x720 screen, where a box placed at {0, 0} on a canvas lies. Adding a box's
// canvas position to it gives the point to tap.
constexpr glm::vec2 centre{640, 360};

class WidgetsTest : public yk::ui::testing::UiTest {
protected:
    // The Escape helper merely pushes key events; this is what makes the buttons in this runtime
    // answer them.
    WidgetsTest() { OrvButton::WatchEscapeKey(Rt()); }
    // The listener keeps the clicks pointer, so the counter has to outlive the button. Null makes
    // a button without a click listener.
    OrvButton& MakeButton(yk::GameObject& canvas, glm::vec2 at, int* clicks) {
        auto& image = MakeBox(canvas, "Button", at, {100, 60}, red);
        auto& button = image.Owner().AddComponent<OrvButton>();
        if (clicks) button.onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
    // Uses up one frame and leaves the button down, so a hold lasts one frame more than the Step
    // that follows it.
    void Press(glm::vec2 at) {
        pump.PushMouseMove(at);
        pump.PushMouseButton(yk::input::MouseButton::Left, true, at);
        Step();
    }
    void Release(glm::vec2 at) {
        pump.PushMouseButton(yk::input::MouseButton::Left, false, at);
        Step();
    }
    /// A plain button with its label, as the kit makes them.
    void MakeLabelled(yk::GameObject& canvas, glm::vec2 at, const char* label, int* clicks) {
        auto& image = MakeBox(canvas, label, at, {100, 60}, red);
        image.Owner().AddComponent<yk::ui::Button>().onClick.AddListener([clicks] { ++*clicks; });
        auto& text = MakeRect(image.Owner(), "Label", {0, 0}, {100, 60}).AddComponent<yk::ui::Text>();
        // The label covers the whole button. As a raycast target it would take the hit in place of
        // the image beneath it.
        text.SetRaycastTarget(false);
        text.SetText(label);
    }
    // Key down and key up get a frame each, so a second call counts as a new key press and not as
    // the same one held.
    void Escape() {
        pump.PushKey(yk::input::Key::Escape, true);
        Step();
        pump.PushKey(yk::input::Key::Escape, false);
        Step();
    }
};

// A second tap on the spot of the last click may fall on a button that the click uncovered there; a tap elsewhere
// is the player's next choice.
TEST_F(WidgetsTest, RapidClicksOnTheSameSpotAreDroppedForTwelveFramesAndATapElsewherePasses) {
    auto& canvas = MakeCanvas();
    int a = 0, b = 0, under = 0;
    MakeButton(canvas, {0, 0}, &a);
    auto& second = MakeButton(canvas, {300, 0}, &b);
    Step(20);
    Tap(centre);
    EXPECT_EQ(a, 1);
    Tap(centre + glm::vec2(300, 0));  // 2 frames later, far from the last click
    EXPECT_EQ(b, 1);
    // That button gives way to one under it, on the same spot.
    second.Owner().SetActive(false);
    // The box is 100 wide and centred at 320, so it spans 270 to 370 and the tap at 300 lands on
    // it.
    MakeButton(canvas, {320, 0}, &under);
    Step(8);
    Tap(centre + glm::vec2(300, 0));  // 10 frames after the last click, on its spot
    EXPECT_EQ(under, 0);
    // The dropped tap does not start the wait again: the next one comes only 4 frames after it but
    // 14 after the last real click, and it passes.
    Step(2);
    Tap(centre + glm::vec2(300, 0));  // 14 frames after
    EXPECT_EQ(under, 1);
}

TEST_F(WidgetsTest, HoldAndRepeatFollowTheHeldTime) {
    auto& canvas = MakeCanvas();
    int clicks = 0, presses = 0, holds = 0;
    auto& button = MakeButton(canvas, {0, 0}, &clicks);
    button.SetEventType(static_cast<int>(OrvButton::EventType::Press));
    // Repeats once a second. Press and the Step below hold for 1 + 149 = 150 frames, or 2.5 s, so
    // presses come at 0, 1 and 2 s.
    button.SetPressRepeat(true, 1);
    button.onPress().AddListener([&] { ++presses; });
    button.onHold().AddListener([&] { ++holds; });
    Step(20);
    Press(centre);
    Step(149);  // 2.5 s held
    Release(centre);
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(holds, 0);
    EXPECT_EQ(clicks, 0);  // no Click flag: no click

    presses = 0;
    // The event types are bit flags, joined here so that one button reports all three kinds.
    button.SetEventType(static_cast<int>(OrvButton::EventType::Click) | static_cast<int>(OrvButton::EventType::Press) |
                        static_cast<int>(OrvButton::EventType::Hold));
    // The hold falls due at 1 s, the same moment as the first repeat, and the hold wins. The 91
    // frames held reach about 1.5 s, well past that point.
    button.SetHoldThreshold(1);
    Step(20);
    Press(centre);
    Step(90);
    Release(centre);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(presses, 1);  // the hold ends the press: no repeat follows
    EXPECT_EQ(clicks, 1);   // a hold still clicks on release
}

TEST_F(WidgetsTest, EscapeClicksTheTopMostClickableClosingButton) {
    auto& low = MakeCanvas(0);
    auto& high = MakeCanvas(1);
    int lowClicks = 0, highClicks = 0;
    auto& bottom = MakeButton(low, {-300, 0}, &lowClicks);
    bottom.SetClickOnEscape(true);
    bottom.SetEnabled(false);
    bottom.SetEnabled(true);
    auto& top = MakeButton(high, {300, 0}, &highClicks);
    top.SetClickOnEscape(true);
    top.SetEnabled(false);  // the flag is read when the button is enabled
    top.SetEnabled(true);
    Step(20);
    // Both buttons are set to answer the key, but one key press clicks just one of them, the one
    // on the canvas with the higher order.
    Escape();
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(lowClicks, 0);

    auto& cover = MakeCanvas(2);
    // The 200x200 cover hides the 100x60 button at the same place, which then no longer counts as
    // clickable. It spans 200 to 400 across, so the lower button at -300 stays clear and gets the
    // key.
    MakeBox(cover, "Cover", {300, 0}, {200, 200}, red);
    Step(20);
    Escape();
    EXPECT_EQ(lowClicks, 1);
    EXPECT_EQ(highClicks, 1);

    // A plain button that reads "back" counts as a closing one; one that reads anything else does not.
    auto& window = MakeCanvas(3);
    int backClicks = 0, okClicks = 0;
    // Found by its label alone, with no escape setting. Its canvas lies above the others, so it
    // also comes before the lower button, whose count stays at 1.
    MakeLabelled(window, {0, -200}, "もどる", &backClicks);
    MakeLabelled(window, {0, 200}, "決定", &okClicks);
    Step(20);
    Escape();
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(okClicks, 0);
    EXPECT_EQ(lowClicks, 1);
}

TEST_F(WidgetsTest, AnEscapeThatEndsATextEditClosesNothing) {
    auto& canvas = MakeCanvas();
    int closeClicks = 0;
    // The label reads "close", which marks a plain button as a closing one just as "back" does.
    MakeLabelled(canvas, {0, -200}, "閉じる", &closeClicks);
    auto& field = MakeBox(canvas, "Field", {0, 100}, {400, 56}, red).Owner().AddComponent<yk::ui::InputField>();
    Step(20);
    Tap(centre + glm::vec2(0, 100));
    ASSERT_TRUE(field.IsFocused());
    // The focused field uses up this key press to leave the edit. With no field focused, the next
    // one reaches the button.
    Escape();
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(closeClicks, 0);
    Escape();
    EXPECT_EQ(closeClicks, 1);
}

TEST_F(WidgetsTest, TriggerStreamsPressReleaseLongPressAndCancel) {
    auto& canvas = MakeCanvas();
    auto& button = MakeButton(canvas, {0, 0}, nullptr);
    std::vector<std::string> log;
    // The subscriptions last for the whole test, so each later part logs through these as well as
    // through the ones it adds.
    Extensions::ButtonExtensions::OnPressAsObservable(button).Subscribe(
        [&](const yk::Unit&) { log.push_back("press"); });
    Extensions::ButtonExtensions::OnReleaseAsObservable(button).Subscribe(
        [&](const float& held) { log.push_back(fmt::format("release {:.2f}", held)); });
    Extensions::ButtonExtensions::OnCancelAsObservable(button).Subscribe(
        [&](const yk::Unit&) { log.push_back("cancel"); });
    Step();
    Press(centre);
    // Held for 1 + 5 = 6 frames, which is 0.10 s.
    Step(5);
    Release(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "release 0.10"}));

    log.clear();
    Extensions::ButtonExtensions::OnLongPressAsObservable(button).Subscribe(
        [&](const yk::Unit&) { log.push_back("long"); });
    Extensions::ButtonExtensions::OnLongPressReleaseAsObservable(button).Subscribe(
        [&](const float& held) { log.push_back(fmt::format("long release {:.2f}", held)); });
    Press(centre);
    // 1 + 59 = 60 frames make the full second at which the long press fires. Its release is then
    // reported on the long-press stream alone: the plain release stream is still subscribed but
    // logs nothing.
    Step(59);
    Release(centre);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "long", "long release 1.00"}));

    log.clear();
    Press(centre);
    // Leaving the button while it is held cancels the press at once, and the release that follows
    // outside adds no entry.
    pump.PushMouseMove({10, 10});
    Step();
    Release({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"press", "cancel"}));
}

// ---- faders ----

class FaderTest : public yk::ui::testing::UiTest {
protected:
    // Builds a canvas with a CanvasGroup child and a CanvasFade that works on it. The field is
    // filled through the type description, by the child's name.
    FaderTest() {
        auto& canvas = MakeCanvas();
        auto& groupObject = MakeRect(canvas, "Group", {0, 0}, {100, 100});
        group = &groupObject.AddComponent<yk::ui::CanvasGroup>();
        fade = &canvas.AddComponent<Modules::UI::CanvasFade>();
        yk::LoadContext context;
        auto fields = yk::Data::Map({{"canvasGroup", yk::Data::String("Group")}});
        // The group is set as a template would set it.
        const_cast<yk::TypeDescription&>(yk::DescriptionOf<Modules::UI::CanvasFade>()).Load(fade, fields, context);
        // The name "Group" is resolved when the deferred work runs, and the search starts from
        // this root, so it has to be set before that call.
        context.root = &canvas;
        context.RunDeferred();
    }
    yk::ui::CanvasGroup* group = nullptr;
    Modules::UI::CanvasFade* fade = nullptr;
};

TEST_F(FaderTest, CanvasFadeStepsPerFrameAndSwitchesItsGroupOff) {
    // Alpha is limited to the range 0 to 1: 1.7 is stored as 1 and -0.2 as 0. Reaching 0 also
    // switches the group's object off.
    fade->SetAlpha(1.7f);
    EXPECT_EQ(fade->Alpha(), 1);
    fade->SetAlpha(-0.2f);
    EXPECT_EQ(fade->Alpha(), 0);
    EXPECT_FALSE(group->Owner().ActiveSelf());

    int steps = 0;
    bool done = false;
    fade->FadeIn().Subscribe(nullptr, nullptr, [&] { done = true; });
    // The limit of 20 lets the test fail instead of looping for ever if the fade does not
    // complete.
    while (!done && steps < 20) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 10);  // ten changes, the first at the subscription; the end on the eleventh step
    EXPECT_EQ(fade->Alpha(), 1);
    EXPECT_EQ(group->Alpha(), 1);

    bool out = false;
    fade->FadeOut().Subscribe(nullptr, nullptr, [&] { out = true; });
    Step(11);
    EXPECT_TRUE(out);
    EXPECT_FALSE(group->Owner().ActiveSelf());

    bool atZero = false;
    fade->FadeOut().Subscribe(nullptr, nullptr, [&] { atZero = true; });
    EXPECT_TRUE(atZero);  // already at 0: the object comes on and the fade ends at once
    EXPECT_TRUE(group->Owner().ActiveSelf());
}

TEST_F(FaderTest, ACoverBegunDuringARevealEndsTheReveal) {
    // Starts fully covered so that the reveal has a whole fade to run and is still under way after
    // three steps.
    fade->SetAlpha(1);
    bool revealed = false, covered = false;
    fade->FadeOut().Subscribe(nullptr, nullptr, [&] { revealed = true; });
    Step(3);
    fade->FadeIn().Subscribe(nullptr, nullptr, [&] { covered = true; });
    Step(1);
    EXPECT_TRUE(revealed);  // ended, not left fighting
    // With the step above this makes eleven, enough even for a full fade, so the cover finishes
    // although it began partway.
    Step(10);
    EXPECT_TRUE(covered);
    EXPECT_EQ(fade->Alpha(), 1);
}

TEST_F(FaderTest, UIFaderFadesByDurationAndEndsTheOppositeFade) {
    auto& fader = Rt().CreateObject("Fader", nullptr, true).AddComponent<UIFader>();
    int ends = 0;
    fader.onTransitionComplete.AddListener([&] { ++ends; });
    Step();  // the step is fixed from the calling frame's time
    fader.Play(false, 0.5f, true);
    fader.FadeIn();
    // 15 frames are 0.25 s, half of the 0.5 s duration, so alpha is near 0.5.
    Step(15);
    EXPECT_NEAR(fader.Alpha(), 0.5f, 0.05f);
    fader.FadeOut();  // the fade-in routine ends
    // 40 frames are more than the 30 that a full 0.5 s fade takes. The single completion counted
    // below belongs to this fade; the interrupted fade-in reports none.
    Step(40);
    EXPECT_EQ(fader.Alpha(), 0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(fader.IsFading());

    fader.Play(true, 0, true);  // no duration: straight to the end
    fader.FadeOut();
    Step(2);
    EXPECT_EQ(fader.Alpha(), 0);

    bool done = false;
    fader.Play(true, 10, true);
    fader.FadeOutRx().Subscribe(nullptr, nullptr, [&] { done = true; });
    // Ten frames are about 0.17 s against a duration of 10, so this stream can complete long
    // before that duration has passed.
    Step(10);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace OrvLib::UI

namespace OrvLib::UI {
namespace {

TEST_F(WidgetsTest, RecoveryTogglesTheButtonAcrossAFrame) {
    auto& canvas = MakeCanvas();
    auto& image = MakeBox(canvas, "Icon", {0, 0}, {100, 100}, yk::ui::testing::red);
    auto& button = image.Owner().AddComponent<yk::ui::Button>();
    auto& element = image.Owner().AddComponent<Modules::UI::Element::UIButton>();
    // Asked for before the object is switched off and on: coming back, the button is disabled at
    // first and usable again one frame later.
    element.WaitRecovery();
    image.Owner().SetActive(false);
    image.Owner().SetActive(true);
    EXPECT_FALSE(button.Enabled());
    Step();
    EXPECT_TRUE(button.Enabled());
}

TEST_F(WidgetsTest, FloatingTextGoesAfterOnePlayOfItsClip) {
    // One state playing a clip of 0.5 s, or 30 frames. The object must still be there after 25
    // frames and gone after 35.
    auto controller = yk::anim::AnimatorController::Parse(
        yk::Data::Map({{"clips", yk::Data::Map({{"Pop", yk::Data::Map({{"length", yk::Data::Float(0.5)}})}})},
                       {"states", yk::Data::Map({{"Pop", yk::Data::Map({{"clip", yk::Data::String("Pop")}})}})}}));
    auto& object = Rt().CreateObject("Damage");
    object.AddComponent<yk::anim::Animator>().SetController(controller);
    object.AddComponent<FloatingText>();
    // The reference turns false once its object is destroyed, so it can still be tested when the
    // object itself may no longer be touched.
    yk::Ref<yk::GameObject> ref(object);
    Step(25);
    EXPECT_TRUE(ref);
    Step(10);
    EXPECT_FALSE(ref);

    // Without an animator there is no clip to wait for, and the object goes within two frames.
    auto& bare = Rt().CreateObject("Bare").AddComponent<FloatingText>();
    yk::Ref<yk::GameObject> bareRef(bare.Owner());
    Step(2);
    EXPECT_FALSE(bareRef);
}

}  // namespace
}  // namespace OrvLib::UI
