// The party member in the test yard (a Tiled stage): clinging to and jumping off a wall, one-way platforms passed
// from below and dropped through, and the ramp.
#include <gtest/gtest.h>

#include <cmath>

#include "../player_stage.h"
#include "engine/world/physics/character_physics.h"

namespace player_test {
namespace {

using yk::input::Key;
using namespace TorvaneEngine;

class Yarded : public PlayerStage {
public:
    explicit Yarded(glm::vec2 at) {
        Yard();
        Party({"001Vessa"}, at);
        Settle();
    }
};

// Floor B, four units left of the tower's face at x = 100.
class AtTheTower : public Yarded {
public:
    AtTheTower() : Yarded({96, 2}) {}
    void JumpAtTheWall() {
        Press(Key::Right);
        Press(Key::Space);
        Frames(25);
        Release(Key::Space);
        Until([&] { return State().IsStickingToWall(); }, 2);
    }
};

TEST_F(AtTheTower, AFallPushingTheWallClingsHoldsThenSlides) {
    JumpAtTheWall();
    ASSERT_TRUE(State().IsStickingToWall());
    EXPECT_NEAR(Feet().x, 100 - 0.85, 0.05);
    const float held = Feet().y;
    Seconds(0.15f);
    EXPECT_NEAR(Feet().y, held, 0.05);
    EXPECT_FALSE(State().IsSlidingToWall());
    Seconds(0.3f);
    EXPECT_TRUE(State().IsSlidingToWall());
    EXPECT_NEAR(Velocity().y, -6, 0.2);
    // Sliding to the floor ends the cling.
    Until([&] { return State().IsGrounded(); }, 3);
    Frames(2);
    EXPECT_FALSE(State().IsStickingToWall());
    EXPECT_TRUE(Current().CharacterPhysics()->SimulateGravity());
    Release(Key::Right);
}

TEST_F(AtTheTower, FallingAlongTheWallWithoutPushingDoesNotCling) {
    Press(Key::Right);
    Press(Key::Space);
    Frames(8);
    Release(Key::Right);
    Release(Key::Space);
    EXPECT_FALSE(Until([&] { return State().IsStickingToWall(); }, 1.5f));
}

TEST_F(AtTheTower, AWallJumpLeapsAwayTurnedRoundAndReArmsTheDoubleJump) {
    JumpAtTheWall();
    ASSERT_TRUE(State().IsStickingToWall());
    const float x = Feet().x;
    Tap(Key::Space);
    EXPECT_EQ(Current().CurrentFacingDirection(), HorizontalDirection::Left);
    EXPECT_TRUE(State().CanDoubleJump());
    Seconds(0.3f);
    EXPECT_LT(Feet().x, x - 2);
    EXPECT_FALSE(State().IsStickingToWall());
    EXPECT_TRUE(Current().CharacterPhysics()->SimulateGravity());
    Release(Key::Right);
}

// A blow while clinging ends the cling whole: the character is thrown with gravity on and comes down.
TEST_F(AtTheTower, AHitWhileClingingLetsGoWithGravity) {
    JumpAtTheWall();
    ASSERT_TRUE(State().IsStickingToWall());
    Release(Key::Right);
    Hit(5, Feet() + glm::vec2(2, 1));
    Frames(1);
    EXPECT_FALSE(State().IsStickingToWall());
    EXPECT_FALSE(State().IsSlidingToWall());
    EXPECT_TRUE(Current().CharacterPhysics()->SimulateGravity());
    EXPECT_TRUE(Until([&] { return State().IsGrounded(); }, 3));
}

// Under the ledge over floor A: a one-way platform from x = 18 to 30, its top at 6.5.
class UnderTheLedge : public Yarded {
public:
    UnderTheLedge() : Yarded({24, 2}) {}
};

TEST_F(UnderTheLedge, AHeldJumpPassesUpThroughItAndCrouchAndJumpDropsThroughIt) {
    Press(Key::Space);
    Seconds(1.2f);
    Release(Key::Space);
    Settle();
    EXPECT_NEAR(Feet().y, 6.5, 0.05);
    EXPECT_TRUE(State().IsGrounded());

    Press(Key::Down);
    Frames(3);
    EXPECT_TRUE(State().CanPlatformDrop());
    Tap(Key::Space);
    Release(Key::Down);
    Seconds(1);
    EXPECT_NEAR(Feet().y, 2, 0.05);
    EXPECT_FALSE(State().IsDroppingFromPlatform());
}

TEST_F(UnderTheLedge, CrouchedOnSolidGroundThereIsNothingToDrop) {
    Press(Key::Down);
    Frames(3);
    EXPECT_TRUE(State().IsCrouched());
    EXPECT_FALSE(State().CanPlatformDrop());
}

// Before the ramp, which rises 6 over 10 units from x = 60 to the plateau at height 8.
class BeforeTheRamp : public Yarded {
public:
    BeforeTheRamp() : Yarded({52, 2}) {}
};

TEST_F(BeforeTheRamp, RunsUpAndStandsOnTheSlopeWithoutSliding) {
    Press(Key::Right);
    Until([&] { return Feet().x > 65; }, 3);
    Release(Key::Right);
    Settle();
    const glm::vec2 rest = Feet();
    EXPECT_NEAR(rest.y, 2 + (rest.x - 60) * 0.6f, 0.3);
    Seconds(1);
    EXPECT_NEAR(Feet().x, rest.x, 0.2);
    EXPECT_TRUE(State().IsGrounded());

    Press(Key::Right);
    EXPECT_TRUE(Until([&] { return Feet().x > 73 && State().IsGrounded(); }, 3));
    EXPECT_NEAR(Feet().y, 8, 0.1);
}

}  // namespace
}  // namespace player_test
