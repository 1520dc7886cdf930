/*
 * Queues device events, runs a frame and reads the state that the input then reports: held keys
 * and buttons, the edges of presses and releases, axes, pointer events and touches. Edges and
 * events belong to the frame that took them in, whereas held state lasts until a release, a loss
 * of focus or a disconnection ends it. The pump tests put one step in front: pushed events go
 * through the platform's queue, Poll moves them into the input, and the frame after it makes them
 * visible.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/input/event_pump.h"
#include "platform/runtime_fixture.h"

namespace yk::input {
namespace {

class InputTest : public testing::RuntimeTest {
protected:
    // The member `input` does not get in the way of `input::Key`, since a name before :: is looked
    // up among namespaces and types only.
    void SendKey(input::Key key, bool down) { input.Queue(KeyEvent{key, down}); }
    void Frame() { Rt().Frame(); }

    Input input{Rt()};
};

TEST_F(InputTest, PressAndReleaseWithinOneFrameIsDownForThatFrameOnly) {
    SendKey(Key::Space, true);
    SendKey(Key::Space, false);
    Frame();
    // Comparing only the state at the ends of two frames would lose such a short tap. Both edges
    // are therefore reported in the same frame, while the held state is that after the last event.
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButton("Jump"));

    Frame();
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetButtonDown("Jump"));
}

TEST_F(InputTest, HeldKeyIsDownOnceHeldThroughoutAndUpOnRelease) {
    SendKey(Key::J, true);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Atack"));
    input.Queue(KeyEvent{Key::J, true, true});  // the system's auto-repeat
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Atack"));
    EXPECT_TRUE(input.GetButton("Atack"));
    // The list covers the latest frame only: the first press is gone and the repeat stands alone.
    // A repeat is listed as a press but makes no new down edge.
    ASSERT_EQ(input.KeyPresses().size(), 1u);
    EXPECT_TRUE(input.KeyPresses()[0].repeat);
    SendKey(Key::J, false);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Atack"));
    EXPECT_FALSE(input.GetButton("Atack"));
}

TEST_F(InputTest, NamedButtonsAnswerTheirKeysAndPadButtons) {
    struct Case {
        std::string_view button;
        input::Key key;
        std::optional<GamepadButton> pad;
    };
    // Dash comes twice because two keys answer it; its pad button is tried with the first. The
    // axis rows pair opposite directions, such as Up with DpadDown, because a press towards either
    // end counts as the named button.
    const Case cases[] = {
        {"Jump", Key::Space, GamepadButton::A},
        {"Atack", Key::J, GamepadButton::X},
        {"Dash", Key::LeftShift, GamepadButton::B},
        {"Dash", Key::RightShift, std::nullopt},
        {"PrimarySkill", Key::U, GamepadButton::Y},
        {"SecondarySkill", Key::I, GamepadButton::LeftShoulder},
        {"TertiarySkill", Key::O, GamepadButton::RightShoulder},
        {"Swap1", Key::Alpha1, std::nullopt},
        {"Swap2", Key::Alpha2, std::nullopt},
        {"Horizontal", Key::A, GamepadButton::DpadRight},
        {"Vertical", Key::Up, GamepadButton::DpadDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.button, KeyName(c.key)));
        SendKey(c.key, true);
        Frame();
        EXPECT_TRUE(input.GetButtonDown(c.button));
        // The key has to be up again before the pad is tried, or the button would still be held
        // and the pad could make no new down edge.
        SendKey(c.key, false);
        Frame();
        EXPECT_FALSE(input.GetButton(c.button));
        if (!c.pad) continue;
        // No connection event comes before this one: a button event from pad 7 is enough for it to
        // count.
        input.Queue(GamepadButtonEvent{7, *c.pad, true});
        Frame();
        EXPECT_TRUE(input.GetButtonDown(c.button));
        input.Queue(GamepadButtonEvent{7, *c.pad, false});
        Frame();
        EXPECT_TRUE(input.GetButtonUp(c.button));
    }
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    // A misspelt name throws instead of quietly answering false.
    EXPECT_THROW((void)input.GetButton("Jupm"), std::invalid_argument);
}

TEST_F(InputTest, GamepadStickHasADeadZoneAndNoJumpBeyondIt) {
    struct Case {
        float raw, axis;
    };
    // The dead zone ends at 0.2 and the rest is stretched to reach 1: 0.6 gives (0.6 - 0.2) / 0.8
    // = 0.5. A raw value of exactly 0.2 either way still counts as rest.
    const Case cases[] = {{0.0f, 0.0f}, {0.05f, 0.0f}, {-0.2f, 0.0f}, {0.6f, 0.5f}, {-0.6f, -0.5f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        input.Queue(GamepadAxisEvent{0, GamepadAxis::LeftX, c.raw});
        input.Queue(GamepadAxisEvent{0, GamepadAxis::LeftY, c.raw});
        Frame();
        EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), c.axis);
        EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), c.axis);
    }
    // Just outside the zone the result is 0.001 / 0.8 = 0.00125, so the axis grows from zero and
    // does not leap to 0.2.
    EXPECT_GT(Input::ApplyDeadZone(0.201f), 0.0f);
    EXPECT_LT(Input::ApplyDeadZone(0.201f), 0.01f);
}

TEST_F(InputTest, AxesAreExactlyZeroAtRestAndTheStrongestSourceWins) {
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);

    SendKey(Key::Left, true);
    SendKey(Key::D, true);  // both ways at once cancel
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);

    SendKey(Key::D, false);
    // The stick's 0.6 becomes 0.5 after the dead zone. The Left key alone gives -1, which is
    // further from zero and wins outright; adding the two would give -0.5.
    input.Queue(GamepadAxisEvent{0, GamepadAxis::LeftX, 0.6f});
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);

    SendKey(Key::Left, false);
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.5f);
    EXPECT_FALSE(input.GetButtonDown("Horizontal")) << "the stick is past half way since the last frame";
}

TEST_F(InputTest, ScrollWheelIsATenthPerNotchNegativeTowardsTheUser) {
    input.Queue(WheelEvent{{0, -1}});
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), -0.1f);
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    EXPECT_EQ(input.PointerEvents()[0].kind, PointerEvent::Kind::Scroll);
    // A wheel turn counts for the frame it arrived in; without a new event the axis falls back to
    // zero.
    Frame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputTest, PointerPositionIsInReferencePixelsOfTheLetterBoxedPicture) {
    // A tall window of 640x500 points on a screen of two pixels per point: bars of 140 pixels above and below.
    input.SetScreen({.windowSize = {640, 500}, .drawableSize = {1280, 1000}, .viewport = {0, 140, 1280, 720}});
    input.Queue(MouseButtonEvent{MouseButton::Left, true, {320, 250}});
    input.Queue(MouseMoveEvent{{0, 70}});
    Frame();
    // The move to (0, 70) in points is (0, 140) in pixels, the upper left corner of the picture.
    // It reads as y = 720 because the mouse position counts y upwards from the bottom.
    EXPECT_EQ(input.MousePosition(), glm::vec2(0, 720));
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].kind, PointerEvent::Kind::Down);
    // The left mouse button has a negative pointer id, apart from the touch ids, which begin at 1.
    EXPECT_EQ(input.PointerEvents()[0].pointerId, -1);
    // Points are doubled to pixels and the bar is taken off: (320, 250) becomes (640, 500), less
    // (0, 140) is (640, 360). ToWindow below goes the same way back.
    EXPECT_EQ(input.PointerEvents()[0].position, glm::vec2(640, 360));
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    EXPECT_EQ(input.Screen().ToWindow({640, 360}), glm::vec2(320, 250));
}

TEST_F(InputTest, TouchesTakeTheLowestFreeIdAndAQuickTapShowsBothEnds) {
    input.Queue(TouchEvent{501, TouchPhase::Began, {0.5f, 0.5f}});
    input.Queue(TouchEvent{502, TouchPhase::Began, {0.25f, 0.5f}});
    input.Queue(TouchEvent{501, TouchPhase::Ended, {0.5f, 0.5f}});
    Frame();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].id, 1);
    // Touch 501 began and ended within this frame. Only its beginning is shown now and its end is
    // kept for the next frame, so that a reader looking once a frame sees both.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.Touches()[1].id, 2);
    EXPECT_EQ(input.Touches()[0].position, glm::vec2(640, 360));

    input.Queue(TouchEvent{502, TouchPhase::Moved, {0.5f, 0.25f}});
    Frame();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Moved);
    // Touch positions arrive as fractions with y downwards. From (0.25, 0.5) to (0.5, 0.25) is
    // 0.25 * 1280 = 320 to the right and 0.25 * 720 = 180 up, and up is positive here.
    EXPECT_EQ(input.Touches()[1].delta, glm::vec2(320, 180));

    input.Queue(TouchEvent{503, TouchPhase::Began, {0.1f, 0.1f}});
    Frame();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Stationary);
    // Id 1 is given out again once the frame that showed its end has passed. The new touch stands
    // behind the older one, so the list follows arrival and not the ids.
    EXPECT_EQ(input.Touches()[1].id, 1) << "the first id is free again";
}

TEST_F(InputTest, OnScreenControlsFeedTheNamedButtonsAndAxes) {
    // These two are held by pointer so that the test can destroy them while the input lives on.
    auto jump = std::make_unique<VirtualButton>(input, "Jump");
    auto stick = std::make_unique<VirtualAxis>(input, "Horizontal");
    VirtualAxis extra(input, "Aim");
    jump->Press();
    jump->Release();
    stick->Update(-0.3f);
    // Values outside the range are clamped: 2 reads back as 1.
    extra.Update(2);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButton("Jump"));
    // The dead zone is for sticks: a control's -0.3 arrives unchanged, where the stick's would
    // shrink to -0.125.
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.3f);
    EXPECT_EQ(input.GetAxis("Aim"), 1.0f);

    jump->Press();
    Frame();
    EXPECT_TRUE(input.GetButton("Jump"));
    jump.reset();
    stick.reset();
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Jump")) << "a control that goes lets go of its button";
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_THROW((void)input.GetAxis("Aimm"), std::invalid_argument);
}

TEST_F(InputTest, LosingFocusOrAPadLetsGoOfWhatWasHeld) {
    SendKey(Key::D, true);
    input.Queue(MouseButtonEvent{MouseButton::Right, true, {10, 10}});
    input.Queue(GamepadButtonEvent{3, GamepadButton::A, true});
    Frame();
    input.Queue(FocusEvent{false});
    input.Queue(GamepadConnectionEvent{3, false});
    Frame();
    EXPECT_TRUE(input.GetKeyUp(Key::D));
    EXPECT_FALSE(input.GetKey(Key::D));
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Right));
    // Pad button A was holding Jump, and the disconnection of pad 3 releases it with a proper up
    // edge, as the loss of focus does for the key and the mouse button.
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    // The pointer gets a Cancel and no Up, so a press cut short can be told apart from a completed
    // click.
    EXPECT_EQ(input.PointerEvents()[0].kind, PointerEvent::Kind::Cancel);
    Frame();
    EXPECT_TRUE(input.Gamepads().empty());
}

class EventPumpTest : public InputTest {
protected:
    EventPumpTest() { pump.Poll(); }  // whatever an earlier test left in the platform's queue

    // Poll has to come first: it fills the input's queue, which the frame then takes in. The other
    // way round, events would show one frame late.
    WindowReport PollAndFrame() {
        WindowReport report = pump.Poll();
        Frame();
        return report;
    }

    EventPump pump{input};
};

TEST_F(EventPumpTest, PushedEventsTakeThePlatformQueueIntoTheInput) {
    pump.PushKey(Key::U, true);
    pump.PushKey(Key::U, false);
    pump.PushGamepadAxis(4, GamepadAxis::LeftY, 0.1f);
    pump.PushGamepadAxis(4, GamepadAxis::LeftX, -1.0f);
    pump.PushWheel({0, -2});
    pump.PushMouseButton(MouseButton::Left, true, {100, 200});
    const WindowReport report = PollAndFrame();
    EXPECT_FALSE(report.quit);
    EXPECT_TRUE(input.GetButtonDown("PrimarySkill"));
    EXPECT_FALSE(input.GetButton("PrimarySkill"));
    // The 0.1 pushed for the stick lies inside the dead zone and so reads as exactly zero.
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), -0.2f);
    EXPECT_EQ(input.MousePosition(), glm::vec2(100, 200));

    pump.PushKey(Key::F11, true);
    pump.PushQuit();
    const WindowReport second = PollAndFrame();
    EXPECT_TRUE(second.toggleFullscreen);
    EXPECT_TRUE(second.quit);
    // F11 is passed on as an ordinary key as well as being reported as a fullscreen toggle.
    EXPECT_TRUE(input.GetKeyDown(Key::F11));
}

TEST_F(EventPumpTest, LongTextArrivesWholeAndCompositionsPassThrough) {
    const std::string text = "宵の灯りを頼りに、長い坂道をゆっくりと歩いていく";
    pump.PushComposition("よいあか", 4);
    pump.PushComposition("", 0);
    pump.PushText(text);
    PollAndFrame();
    std::string joined;
    // The text takes 72 bytes in UTF-8 and comes as more than one piece, so a reader has to join
    // the pieces of a frame in order to get it whole.
    for (const auto& piece : input.Texts()) joined += piece;
    EXPECT_EQ(joined, text);
    EXPECT_GT(input.Texts().size(), 1u);
    ASSERT_EQ(input.Compositions().size(), 2u);
    EXPECT_EQ(input.Compositions()[0].utf8, "よいあか");
    EXPECT_EQ(input.Compositions()[0].cursor, 4);
    EXPECT_EQ(input.Compositions()[1].utf8, "");
}

TEST(KeyNames, ReadBothWaysAndIgnoreCase) {
    EXPECT_EQ(KeyFromName("space"), Key::Space);
    // The plain name stands for the left key of the pair.
    EXPECT_EQ(KeyFromName("Shift"), Key::LeftShift);
    EXPECT_EQ(KeyFromName("1"), Key::Alpha1);
    EXPECT_EQ(KeyFromName("f11"), Key::F11);
    EXPECT_EQ(KeyFromName("Spacebar"), std::nullopt);
    // Every key from value 1 on must have a name that leads back to it, so a key added without a
    // name, or with the name of another, fails here.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<input::Key>(i))), static_cast<input::Key>(i));
}

}  // namespace
}  // namespace yk::input
