/*
 * Feeds raw key, gamepad and on-screen button events to an Input on the test runtime and checks
 * what PlayerInput reports after each step. An event only sits in the queue until Frame() runs, so
 * a test queues first, steps once, then reads. Pressed flags last for the frame that reads the
 * press, while held flags stay until the release has been read in a later frame.
 */
#include "engine/player/movement/player_input.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/objects/game_object.h"
#include "platform/runtime_fixture.h"

namespace TorvaneEngine {
namespace {

using yk::input::Key;
using yk::input::KeyEvent;

class PlayerInputTest : public yk::testing::RuntimeTest {
protected:
    PlayerInputTest() : player(Rt().CreateObject("player").AddComponent<PlayerInput>()) {}

    void Press(Key key, bool down = true) { input.Queue(KeyEvent{key, down}); }
    void Release(Key key) { Press(key, false); }
    void Stick(float x, float y) {
        // The connection is queued ahead of the axes on each call, so pad 0 is announced before
        // its values come through.
        input.Queue(yk::input::GamepadConnectionEvent{0, true});
        input.Queue(yk::input::GamepadAxisEvent{0, yk::input::GamepadAxis::LeftX, x});
        input.Queue(yk::input::GamepadAxisEvent{0, yk::input::GamepadAxis::LeftY, y});
    }
    void Frame() { Rt().Frame(); }

    // Members are built in declaration order, so the Input exists before the constructor adds the
    // PlayerInput. Keep it above player.
    yk::input::Input input{Rt()};
    PlayerInput& player;
};

TEST_F(PlayerInputTest, JumpReadsPressedForOneFrameAndHeldUntilRelease) {
    Press(Key::Space);
    Frame();
    EXPECT_TRUE(player.IsJumpPressed());
    EXPECT_TRUE(player.IsJumpHeld());
    Frame();
    EXPECT_FALSE(player.IsJumpPressed());
    EXPECT_TRUE(player.IsJumpHeld());
    Release(Key::Space);
    Frame();
    EXPECT_FALSE(player.IsJumpHeld());
}

TEST_F(PlayerInputTest, ArrowPressSetsTheSidePressedOnceAndHeldAfter) {
    Press(Key::Right);
    Frame();
    EXPECT_TRUE(player.Direction().IsRightPressed());
    EXPECT_TRUE(player.Direction().IsRightHeld());
    EXPECT_FALSE(player.Direction().IsLeftHeld());
    EXPECT_FLOAT_EQ(player.Direction().HorizontalInput(), 1);
    Frame();
    EXPECT_FALSE(player.Direction().IsRightPressed());
    EXPECT_TRUE(player.Direction().IsHorizontalHeld());
}

TEST_F(PlayerInputTest, DownHeldZeroesTheHorizontalValueFromTheNextFrame) {
    Press(Key::Right);
    Press(Key::Down);
    Frame();
    EXPECT_TRUE(player.Direction().IsDownPressed());
    EXPECT_FLOAT_EQ(player.Direction().HorizontalInput(), 1);
    // Both keys arrive together and the first frame still reads 1. Only this one reads 0, although
    // the right key stays held, so a zero value does not mean that no side is held.
    Frame();
    EXPECT_FLOAT_EQ(player.Direction().HorizontalInput(), 0);
    EXPECT_TRUE(player.Direction().IsRightHeld());
}

TEST_F(PlayerInputTest, ShallowDownTiltHoldsNothing) {
    Stick(0, -0.45f);
    Frame();
    // The raw tilt of -0.45 must come out between -0.35 and 0. The two asserts matter: with a
    // reading of exactly 0, the hold checks below would prove nothing about shallow tilts.
    const float v = player.Direction().VerticalInput();
    ASSERT_LT(v, 0);
    ASSERT_GT(v, -0.35f);
    EXPECT_FALSE(player.Direction().IsDownHeld());
    EXPECT_FALSE(player.Direction().IsVerticalHeld());
}

TEST_F(PlayerInputTest, SkillAttackAndDashButtonsReadPressedThisFrame) {
    for (auto key : {Key::J, Key::LeftShift, Key::U, Key::I, Key::O}) Press(key);
    Frame();
    EXPECT_TRUE(player.Combat().IsMainHandPressed());
    EXPECT_TRUE(player.Skill().IsDashPressed());
    EXPECT_TRUE(player.Skill().IsPrimarySkillPressed());
    EXPECT_TRUE(player.Skill().IsSecondarySkillPressed());
    EXPECT_TRUE(player.Skill().IsTertiarySkillPressed());
    Frame();
    EXPECT_FALSE(player.Combat().IsMainHandPressed());
    EXPECT_FALSE(player.Skill().IsDashPressed());
    EXPECT_FALSE(player.Skill().IsPrimarySkillPressed());
}

TEST_F(PlayerInputTest, OnScreenButtonsFeedTheSameNames) {
    yk::input::VirtualButton jump(input, "Jump");
    jump.Press();
    Frame();
    EXPECT_TRUE(player.IsJumpPressed());
}

TEST_F(PlayerInputTest, DisableClearsEverythingAndStopsSampling) {
    Press(Key::Space);
    Press(Key::Left);
    Press(Key::J);
    Frame();
    player.Disable();
    EXPECT_FALSE(player.IsJumpHeld());
    EXPECT_FALSE(player.IsJumpPressed());
    EXPECT_FALSE(player.Direction().IsLeftHeld());
    EXPECT_FLOAT_EQ(player.Direction().HorizontalInput(), 0);
    EXPECT_FALSE(player.Combat().IsMainHandPressed());
    // The keys are still down here, so a PlayerInput that went on sampling would report the jump
    // as held again.
    Frame();
    EXPECT_FALSE(player.IsJumpHeld());

    // The releases are queued before Enable but read in the frame after it, so that first frame
    // must find no hold left over from before Disable.
    Release(Key::Space);
    Release(Key::Left);
    Release(Key::J);
    player.Enable();
    Frame();
    EXPECT_FALSE(player.IsJumpHeld());
    EXPECT_FALSE(player.Direction().IsHorizontalHeld());
    EXPECT_FLOAT_EQ(player.Direction().HorizontalInput(), 0);
}

}  // namespace
}  // namespace TorvaneEngine
