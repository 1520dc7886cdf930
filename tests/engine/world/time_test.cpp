// The world clock, isolated objects and their bodies, on the real loop and real physics.
#include <gtest/gtest.h>

#include "engine/world/physics/isolated_physics.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/runtime.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "world_fixture.h"

namespace TorvaneEngine::testing {
namespace {

class WorldTime : public WorldTest {
protected:
    WorldTime() {
        Template("Test/Crate", R"(
components:
  Rigidbody2D: {}
  IsolatedObject: {_slowFactor: 0, _fastFactor: 0}
  IsolatedObjectPhysics2D: {_simulateGravity: false}
children:
  Shape: {components: {BoxCollider2D: {size: [1, 1]}}}
)");
    }
    World& world() { return *GameplaySystem::WorldModule(); }
};

TEST_F(WorldTime, AScaleChangeWaitsForTheNextFrameAndComparesWithTheLastAlignedScale) {
    Frames(1);
    world().SetTimeScale(0.5f);
    world().SetTimeScale(1);
    Frames(1);
    EXPECT_FLOAT_EQ(world().FixedDeltaTime(), 0.02f);  // nothing was aligned: the step is the engine's

    world().SetTimeScale(2);
    EXPECT_FLOAT_EQ(world().DeltaTime(), 1.0f / 60.0f);  // not before the next frame
    Frames(1);
    EXPECT_FLOAT_EQ(world().FixedDeltaTime(), 0.04f);
    EXPECT_FLOAT_EQ(world().DeltaTime(), 2.0f / 60.0f);

    GameplaySystem::PauseGame();
    Frames(1);
    EXPECT_EQ(world().DeltaTime(), 0.0f);
    GameplaySystem::ResumeGame();
}

TEST_F(WorldTime, BodiesFollowTheWorldAndTheirOwnScale) {
    auto& fast = SpawnWith<IsolatedObjectPhysics2D>("Test/Crate", {0, 0});
    auto& slow = SpawnWith<IsolatedObjectPhysics2D>("Test/Crate", {0, 5});
    auto& slowTime = *slow.Owner().GetComponent<IsolatedObject>();
    Frames(1);
    slowTime.Slower(0.5f);
    Frames(2);  // visuals on the next frame, bodies on the next step
    fast.SetVelocity(glm::vec2(3, 0));
    slow.SetVelocity(glm::vec2(3, 0));
    EXPECT_FLOAT_EQ(fast.Velocity().x, 3);
    EXPECT_FLOAT_EQ(slow.Velocity().x, 1.5f);
    EXPECT_FLOAT_EQ(slow.mass(), 2);  // slower objects are heavier, so that their scaled forces act alike

    const float fastStart = fast.GetTransform().Position().x, slowStart = slow.GetTransform().Position().x;
    Seconds(1);
    EXPECT_NEAR(fast.GetTransform().Position().x - fastStart, 3, 0.1f);
    EXPECT_NEAR(slow.GetTransform().Position().x - slowStart, 1.5f, 0.1f);

    // Factors add: faster by the same amount brings it back.
    slowTime.Faster(0.5f);
    Frames(2);
    EXPECT_NEAR(slow.Velocity().x, 3, 1e-4f);
    EXPECT_FLOAT_EQ(slow.mass(), 1);

    // The world's scale doubles every body, realigned on the next frame from the latest actual velocity.
    world().SetTimeScale(2);
    Frames(1);
    EXPECT_NEAR(fast.Velocity().x, 6, 1e-4f);
    EXPECT_NEAR(fast.mass(), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(fast.Owner().GetComponent<IsolatedObject>()->FixedDeltaTime(), 0.04f);
}

TEST_F(WorldTime, StoppedTimeZeroesOnlyTheDurationsMovementReads) {
    auto& body = SpawnWith<IsolatedObjectPhysics2D>("Test/Crate", {0, 0});
    auto& time = *body.Owner().GetComponent<IsolatedObject>();
    body.SetSimulateGravity(true);
    Frames(2);
    time.StopTime();
    Frames(1);
    EXPECT_EQ(time.DeltaTime(), 0);
    EXPECT_EQ(time.FixedDeltaTime(), 0);
    const float y = body.Velocity().y;
    Frames(10);
    EXPECT_FLOAT_EQ(body.Velocity().y, y);  // gravity uses the object's own step
    time.ResumeTime();
    Frames(10);
    EXPECT_LT(body.Velocity().y, y);
}

TEST_F(WorldTime, AddedVelocityNaNAxesAndDrag) {
    auto& body = SpawnWith<IsolatedObjectPhysics2D>("Test/Crate", {0, 0});
    body.AddVelocity(2, kKeep);
    body.AddVelocity(2, kKeep);
    EXPECT_EQ(body.PendingVelocity(), glm::vec2(2, 0));  // the pair form replaces
    body.AddVelocity(glm::vec2(2, 1));
    EXPECT_EQ(body.PendingVelocity(), glm::vec2(4, 1));  // the vector form adds
    Frames(2);
    EXPECT_EQ(body.PendingVelocity(), glm::vec2(0));  // applied at the step

    body.SetVelocity(glm::vec2(5, 3));
    body.SetVelocity(kKeep, 7.0f);
    EXPECT_EQ(body.Velocity(), glm::vec2(5, 7));

    auto& drag = body.LinearDrag();
    drag.SetX(0.5f);
    drag.SetY(0.2f);
    drag.AddDrag(0.7f, kKeep);
    EXPECT_FLOAT_EQ(drag.X(), 1);
    EXPECT_FLOAT_EQ(drag.Y(), 0.2f);
    drag.ReduceDrag(0.7f, 0.1f);
    EXPECT_FLOAT_EQ(drag.X(), 0.3f);
    EXPECT_FLOAT_EQ(drag.Y(), 0.1f);

    drag.SetX(1);
    drag.SetY(0);
    body.SetUseLinearDrag(true);
    body.AddVelocity(glm::vec2(-4, 1));
    Frames(3);
    EXPECT_EQ(body.Velocity().x, 0);
    EXPECT_NEAR(body.Velocity().y, 8, 1e-4f);
}

TEST_F(WorldTime, ADisabledBodyLeavesTheStepAndComesBackOnce) {
    auto& body = SpawnWith<IsolatedObjectPhysics2D>("Test/Crate", {0, 0});
    const std::size_t before = world().BodyCount();
    body.Disable();
    EXPECT_EQ(world().BodyCount(), before - 1);
    body.Disable();
    body.Enable();
    body.Enable();
    EXPECT_EQ(world().BodyCount(), before);
    EXPECT_EQ(body.Velocity(), glm::vec2(0));
}

TEST_F(WorldTime, AnExplosionPushesWithAFalloffToNothingAtItsEdge) {
    Template("Test/Bomb", R"(
components:
  Rigidbody2D: {}
  IsolatedObject: {}
  IsolatedObjectPhysics2D: {_simulateGravity: false}
  CircleCollider2D: {radius: 0.2}
)");
    auto& bomb = SpawnWith<IsolatedObjectPhysics2D>("Test/Bomb", {0, 0});
    auto& near = SpawnWith<IsolatedObjectPhysics2D>("Test/Bomb", {1.5f, 0});
    auto& edge = SpawnWith<IsolatedObjectPhysics2D>("Test/Bomb", {-3.2f, 0});  // its collider just reaches 3
    Frames(1);
    bomb.AddExplosion(10, {0, 0}, 3, 0, true);
    EXPECT_NEAR(near.Velocity().x, 5, 1e-3f);  // 10 x (1 - 1.5 / 3), mass 1
    EXPECT_EQ(bomb.Velocity(), glm::vec2(0));  // immune to itself
    EXPECT_EQ(edge.Velocity(), glm::vec2(0));  // at or beyond the edge the falloff is 0
}

TEST_F(WorldTime, LeavingTheStagePutsBackTheEngineScaleAndTheLayerMatrix) {
    const int player = yk::Layers::NameToLayer("Player"), platforms = yk::Layers::NameToLayer("Platforms");
    GameplaySystem::PauseGame();
    CharacterColliders::IgnoreLayer(platforms);
    EXPECT_TRUE(yk::Physics2D::GetIgnoreLayerCollision(player, platforms));
    yk::Runtime::Current().DestroyImmediate(*hub);
    EXPECT_EQ(yk::Runtime::Current().Time().timeScale, 1);
    EXPECT_FALSE(yk::Physics2D::GetIgnoreLayerCollision(player, platforms));
    EXPECT_EQ(GameplaySystem::World(), nullptr);  // the statics hold checked handles
}

}  // namespace
}  // namespace TorvaneEngine::testing
