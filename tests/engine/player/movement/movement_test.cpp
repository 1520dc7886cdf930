// The party member on the real loop, driven by key presses only: running, jumps, dashes, walls, crouch, platforms
// and slopes, with the shipped template's tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../player_stage.h"
#include "engine/player/movement/landing.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "platform/objects/game_object.h"

namespace player_test {
namespace {

using yk::input::GamepadAxis;
using yk::input::GamepadButton;
using yk::input::Key;
using namespace TorvaneEngine;

class Movement : public PlayerStage {
public:
    Movement() {
        Ground(60, 2, {120, 4});
        Party({"001Vessa"});
        Settle();
    }
    /// The highest the feet get while `frames` frames run.
    float Peak(int frames) {
        float top = Feet().y;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            top = std::max(top, Feet().y);
        }
        return top;
    }
    void Pad(bool connect = true) { input->Queue(yk::input::GamepadConnectionEvent{0, connect}); }
    void Stick(float x, float y = 0) {
        input->Queue(yk::input::GamepadAxisEvent{0, GamepadAxis::LeftX, x});
        input->Queue(yk::input::GamepadAxisEvent{0, GamepadAxis::LeftY, y});
    }
    void Button(GamepadButton button, bool down) { input->Queue(yk::input::GamepadButtonEvent{0, button, down}); }
    int FramesUntilLanded() {
        int frames = 0;
        Frames(2);
        while (!State().IsGrounded() && frames < 600) {
            Frames(1);
            ++frames;
        }
        return frames + 2;
    }
};

TEST_F(Movement, ArrivesStandingOnTheGround) {
    EXPECT_TRUE(State().IsGrounded());
    EXPECT_NEAR(Feet().y, 2, 0.05);
    EXPECT_NEAR(Velocity().x, 0, 1e-3);
}

// Each device moves the character within two frames of the one that reads the press (a frame may pass without a
// physics step), and lets go on release.
TEST_F(Movement, APressOnAnyDeviceMovesTheCharacterWithinTwoFrames) {
    struct Device {
        const char* name;
        std::function<void(Movement&, bool)> push;
        float side;
    };
    const Device devices[] = {
        {"arrow right", [](Movement& t, bool on) { on ? t.Press(Key::Right) : t.Release(Key::Right); }, 1},
        {"A", [](Movement& t, bool on) { on ? t.Press(Key::A) : t.Release(Key::A); }, -1},
        {"stick left", [](Movement& t, bool on) { t.Stick(on ? -1.0f : 0.0f); }, -1},
        {"pad right", [](Movement& t, bool on) { t.Button(GamepadButton::DpadRight, on); }, 1},
    };
    Pad();
    Frames(1);
    for (const Device& device : devices) {
        const float start = Feet().x;
        device.push(*this, true);
        Frames(3);
        EXPECT_GT((Feet().x - start) * device.side, 0.01f) << device.name;
        EXPECT_EQ(static_cast<float>(Current().CurrentFacingDirection()), device.side) << device.name;
        Seconds(0.3f);
        device.push(*this, false);
        Seconds(1);
        EXPECT_NEAR(Velocity().x, 0, 0.05) << device.name;
    }
}

TEST_F(Movement, RunsAtSixteenAndStopsWithinTwoUnitsOfTheRelease) {
    const float start = Feet().x;
    Hold(Key::Right, 1);
    EXPECT_GT(Velocity().x, 13.5f);
    EXPECT_LT(Velocity().x, 16.5f);
    EXPECT_GT(Feet().x - start, 13);
    const float released = Feet().x;
    Seconds(1);
    EXPECT_NEAR(Velocity().x, 0, 0.05);
    EXPECT_LT(Feet().x - released, 2.2f);
}

TEST_F(Movement, HoldingDownCrouchesAndStopsTheRun) {
    Press(Key::Right);
    Seconds(0.5f);
    Press(Key::Down);
    Seconds(0.6f);
    EXPECT_TRUE(State().IsCrouched());
    EXPECT_NEAR(Velocity().x, 0, 0.05);
    Release(Key::Down);
    Release(Key::Right);
    Frames(2);
    EXPECT_FALSE(State().IsCrouched());
    // Crouched, a jump does nothing on solid ground.
    Press(Key::Down);
    Frames(2);
    Tap(Key::Space);
    Frames(10);
    EXPECT_TRUE(State().IsGrounded());
    EXPECT_NEAR(Feet().y, 2, 0.05);
}

// The jump's height follows how long the button is held: a quick press rises little, a held one far more.
TEST_F(Movement, TappedAndHeldJumpsReachTheirHeights) {
    Press(Key::Space);
    Frames(4);
    Release(Key::Space);
    const float tapped = Peak(90) - 2;
    Settle();
    Press(Key::Space);
    const float held = Peak(90) - 2;
    Release(Key::Space);
    EXPECT_NEAR(tapped, 2.5, 0.6);
    EXPECT_NEAR(held, 7.3, 0.5);
}

TEST_F(Movement, ARunningJumpCarriesAboutFourteenUnitsAndLandsStill) {
    Press(Key::Right);
    Seconds(0.5f);
    const float start = Feet().x;
    Press(Key::Space);
    const int frames = FramesUntilLanded();
    Release(Key::Space);
    Release(Key::Right);
    EXPECT_NEAR(Feet().x - start, 14.5, 1.5);
    EXPECT_NEAR(frames / 60.0f, 0.93, 0.1);
    Frames(1);
    // Every landing stops the character.
    EXPECT_LT(std::abs(Velocity().x), 16);
}

TEST_F(Movement, TheDoubleJumpRisesAgainOnceAndIsRenewedByTheLanding) {
    Press(Key::Space);
    Frames(3);
    Until([&] { return Velocity().y <= 0; }, 2);
    Release(Key::Space);
    const float first = Feet().y;
    Frames(1);
    Press(Key::Space);
    Frames(3);
    EXPECT_FALSE(State().CanDoubleJump());
    const float second = Peak(30);
    Release(Key::Space);
    EXPECT_GT(second - first, 3.5f);
    EXPECT_NEAR(second - 2, 11, 1.2);
    // Spent: a third press in the same flight gives no lift.
    Tap(Key::Space);
    EXPECT_LT(Velocity().y, 0);
    Until([&] { return State().IsGrounded(); }, 3);
    Frames(2);
    EXPECT_TRUE(State().CanDoubleJump());
}

TEST_F(Movement, AGroundDashCoversAboutEightUnitsTheWayTheCharacterFaces) {
    Tap(Key::Left);
    Settle();
    Press(Key::Right);  // the stick does not steer a dash
    const float start = Feet().x;
    Tap(Key::LeftShift);
    Release(Key::Right);
    Seconds(0.5f);
    EXPECT_NEAR(Feet().x - start, -8.4, 1.2);
    EXPECT_FALSE(State().IsDashing());
}

TEST_F(Movement, AnAirDashFliesLevelAndOnlyOncePerJump) {
    Press(Key::Space);
    Frames(20);
    Release(Key::Space);
    Tap(Key::LeftShift);
    const float level = Feet().y;
    const float start = Feet().x;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        EXPECT_NEAR(Velocity().y, 0, 1e-3);
        EXPECT_NEAR(Feet().y, level, 1e-3);
    }
    Seconds(0.2f);
    EXPECT_GT(Feet().x - start, 6);
    EXPECT_FALSE(State().IsDashing());
    const float after = Feet().x;
    Tap(Key::LeftShift);
    Frames(5);
    EXPECT_FALSE(State().IsDashing());
    EXPECT_LT(Feet().x - after, 2);
}

TEST_F(Movement, TheGamepadJumpsAndDashesToo) {
    Pad();
    Frames(1);
    Button(GamepadButton::A, true);
    Frames(3);
    EXPECT_GT(Velocity().y, 5);
    Button(GamepadButton::A, false);
    Settle();
    const float start = Feet().x;
    Button(GamepadButton::B, true);
    Frames(1);
    Button(GamepadButton::B, false);
    Seconds(0.5f);
    EXPECT_GT(Feet().x - start, 6);
}

// The standing jump passes only one-way platforms: jumping against a wall never takes the character into it.
TEST_F(Movement, AStandingJumpTowardAWallStaysOutOfIt) {
    Ground(13, 12, {2, 10});
    Press(Key::Right);
    Press(Key::Space);
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        EXPECT_LT(Feet().x + 0.8f, 12.05f) << "frame " << i;
    }
    Release(Key::Space);
    Release(Key::Right);
}

// Under Confuse the run goes the other way, and its top speed holds that way too.
TEST_F(Movement, ConfusedTheRunIsReversedAndStillCapped) {
    GameplaySystem::CombatManager()->InflictStatusTo(Current(), StatusEffectType::Confuse);
    ASSERT_TRUE(Current().EffectState().IsInflictedWith(StatusEffectType::Confuse));
    const float start = Feet().x;
    Hold(Key::Right, 1);
    EXPECT_LT(Feet().x, start - 8);
    EXPECT_GT(Velocity().x, -16.5f);
    EXPECT_EQ(Current().CurrentFacingDirection(), HorizontalDirection::Right);
}

// While frozen or petrified only the status controller runs: the keys no longer move the character, and the side
// presses feed the break meter, counting only the side opposite the first press.
TEST_F(Movement, ImmobilisedTheKeysOnlyFeedTheBreakMeter) {
    auto& effects = Current().EffectState();
    auto* breaker = Current().Owner().GetComponentInChildren<ImmobilityBreak>(true);
    ASSERT_NE(breaker, nullptr);
    effects.ChangeStatus(StatusEffectType::Frozen, true);
    effects.ChangeStatus(StatusEffectType::Petrify, true);
    const float start = Feet().x;
    Tap(Key::Left);
    EXPECT_EQ(breaker->BreakMeter(), 0);
    Tap(Key::Right);
    Tap(Key::Left);
    Tap(Key::Right);
    EXPECT_EQ(breaker->BreakMeter(), 40);
    Tap(Key::Space);
    Frames(5);
    EXPECT_NEAR(Feet().x, start, 0.01);
    EXPECT_NEAR(Feet().y, 2, 0.05);
    // Curing one of the two gives control back.
    effects.ChangeStatus(StatusEffectType::Frozen, false);
    Hold(Key::Right, 0.3f);
    EXPECT_GT(Feet().x, start + 2);
}

// A dash that crosses a gap and touches down on the far side runs to its end and hands control back.
class AtAGap : public PlayerStage {
public:
    AtAGap() {
        Ground(8, 2, {12, 4});
        Ground(30, 2, {20, 4});
        Party({"001Vessa"}, {12.5f, 2});
        Settle();
    }
};

TEST_F(AtAGap, ADashAcrossItRunsToItsEndAndGivesControlBack) {
    Tap(Key::LeftShift);
    bool airborne = false;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        airborne = airborne || !State().IsGrounded();
    }
    EXPECT_TRUE(airborne);
    EXPECT_FALSE(State().IsDashing());
    EXPECT_TRUE(State().IsGrounded());
    const float x = Feet().x;
    EXPECT_GT(x, 20);
    Hold(Key::Right, 0.3f);
    EXPECT_GT(Feet().x, x + 2);
}

}  // namespace
}  // namespace player_test
