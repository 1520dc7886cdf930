// The goal marker in the world's small stage.
#include <gtest/gtest.h>

#include "battle/scene/goal.h"
#include "engine/world/world_fixture.h"
#include "platform/objects/game_object.h"

namespace battle {
namespace {

using TorvaneEngine::GameplaySystem;

class GoalMarker : public TorvaneEngine::testing::WorldTest {
protected:
    GoalMarker() {
        Ground(0, 0, {60, 1});
        // The fire starts inactive, so finding it active later shows that the goal lit it.
        Template("Test/Goal", R"(
components:
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [2, 6], isTrigger: true}
  Goal: {_fireSprite: Fire}
children:
  Fire: {active: false}
)");
        Template("Test/Slash", R"(
components:
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [1, 1], isTrigger: true}
  ColliderDamage: {}
)");
    }
};

TEST_F(GoalMarker, OnlyAPlayerLightsItOnceAndOnlyInAStageClearedByTheGoal) {
    auto& player = Player({-20, 0});
    auto& goal = SpawnWith<Goal>("Test/Goal", {0, 3});
    Frames(2);

    Spawn("Test/Slash", {0, 3});  // an attack reaching the goal
    // Under this clear type neither the attack nor the player standing in the trigger may light
    // the goal.
    GameplaySystem::StageClearType = 1;
    player.GetTransform().SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_FALSE(goal.IsGoal());

    // The player steps well out of the two-unit-wide trigger before the clear type changes, so the
    // next touch is a new contact.
    player.GetTransform().SetPosition({-20, 0, 0});
    Frames(3);
    GameplaySystem::StageClearType = 0;
    player.GetTransform().SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_TRUE(goal.IsGoal());
    EXPECT_TRUE(goal.GetTransform().Find("Fire")->Owner().ActiveSelf());
    EXPECT_EQ(player.goals, 1);

    // Leaving and coming back makes a second contact with a goal already reached; the player's
    // count must stay at 1, or one stage would be cleared twice.
    player.GetTransform().SetPosition({-20, 0, 0});
    Frames(3);
    player.GetTransform().SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_EQ(player.goals, 1);
}

}  // namespace
}  // namespace battle
