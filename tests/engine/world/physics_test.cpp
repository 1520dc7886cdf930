// Character bodies on ground, slopes and ledges; ray sensors and ray triggers; moving platforms.
#include <gtest/gtest.h>

#include "engine/world/moving_platform.h"
#include "engine/world/physics/ray_sensor.h"
#include "platform/objects/runtime.h"
#include "platform/physics/physics_2d.h"
#include "world_fixture.h"

namespace TorvaneEngine::testing {
namespace {

using Character = WorldTest;

CharacterPhysics2D& BodyOf(TestPlayer& player) {
    return *player.Owner().GetComponent<CharacterPhysics2D>();
}

yk::PolygonCollider2D& Ramp(yk::Runtime& rt, std::vector<glm::vec2> points) {
    yk::GameObject& object = rt.CreateObject("Ramp");
    object.SetLayer(yk::Layers::NameToLayer("Platforms"));
    auto& ramp = object.AddComponent<yk::PolygonCollider2D>();
    ramp.SetPoints(std::move(points));
    ramp.SetFriction(0.8f);
    return ramp;
}

TEST_F(Character, StandsOnFlatGroundAndKeepsAGracePeriodPastALedge) {
    Ground(0, 0, {10, 1});
    TestPlayer& player = Player({0, 0.05f});
    auto& body = BodyOf(player);
    Seconds(0.5f);
    ASSERT_TRUE(body.OnWalkableGround());
    EXPECT_TRUE(body.InContactWithGround());
    EXPECT_NEAR(body.GroundAngle(), 0, 0.5f);
    EXPECT_NEAR(body.MoveAlongGround().x, 1, 1e-3f);

    // Carried off the edge: on walkable ground for the 0.1 s of grace, then falling.
    body.Rigidbody()->SetVelocity({30, 0});
    int graceFrames = 0;
    bool left = false;
    for (int frame = 0; frame < 60 && !(left && !body.OnWalkableGround()); ++frame) {
        Frames(1);
        if (!body.InContactWithGround()) left = true;
        if (left && body.OnWalkableGround()) ++graceFrames;
    }
    EXPECT_NEAR(graceFrames, 6, 1);  // 0.1 s of 60 Hz frames
    EXPECT_FALSE(body.OnWalkableGround());
    EXPECT_FALSE(body.IsFalling());  // not yet below -15 units a second
    Seconds(1);
    EXPECT_TRUE(body.IsFalling());
}

TEST_F(Character, AWalkableSlopeGivesItsAngleAndDirectionAndASteepOneNoGrace) {
    Ramp(Rt(), {{-10, -10}, {10, -10}, {10, 1.547f}, {-10, -10 + 0.0f}});  // about 30 degrees
    TestPlayer& player = Player({0, -3.5f});
    auto& body = BodyOf(player);
    Seconds(0.5f);
    ASSERT_TRUE(body.InContactWithGround());
    EXPECT_NEAR(body.GroundAngle(), 30, 1.5f);
    EXPECT_TRUE(body.AcceptableAngle().InRange(body.GroundAngle()));
    EXPECT_GT(body.MoveAlongGround().y, 0.4f);  // along the ground, uphill to the right

    // Too steep for the range: it counts as walkable while touched, but leaving it gives no grace.
    yk::Runtime::Current().DestroyImmediate(*Rt().Find("Ramp"));
    Ramp(Rt(), {{-5, -10}, {5, -10}, {5, 7.32f}});      // 60 degrees
    player.GetTransform().SetPosition({0, -1.34f, 0});  // the feet on the slope; held there
    body.Rigidbody()->SetVelocity({0, 0});
    body.Rigidbody()->SetFreeze(true, true);
    int steepFrames = 0;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        if (!body.InContactWithGround() || body.GroundAngle() < 55) continue;
        ++steepFrames;
        EXPECT_TRUE(body.OnWalkableGround());
    }
    ASSERT_GT(steepFrames, 12);  // long enough for the grace period to run out
    body.Rigidbody()->SetFreeze(false, false);
    player.GetTransform().SetPosition({20, 0, 0});
    Frames(2);
    EXPECT_FALSE(body.InContactWithGround());
    EXPECT_FALSE(body.OnWalkableGround());
}

TEST_F(Character, GroundOnALayerOutsideTheMaskIsNeverStored) {
    auto& box = Ground(0, 0, {10, 1});
    box.Owner().SetLayer(yk::Layers::NameToLayer("Props"));
    TestPlayer& player = Player({0, 0.05f});
    Seconds(0.3f);
    EXPECT_EQ(BodyOf(player).LegCollision()->CollisionCount(), 0);
    EXPECT_FALSE(BodyOf(player).InContactWithGround());
}

TEST_F(Character, ATakeOffForgetsTheGroundAndAContinuingContactComesBackOnlyWhenNotRising) {
    Ground(0, 0, {10, 1});
    TestPlayer& player = Player({0, 0.05f});
    auto& body = BodyOf(player);
    Seconds(0.3f);
    ASSERT_TRUE(body.OnWalkableGround());
    body.StopCoyoteTime();
    EXPECT_FALSE(body.OnWalkableGround());
    EXPECT_EQ(body.LegCollision()->CollisionCount(), 0);
    // The jump never happened (the body did not rise): the still-touching floor is taken back at the next stay.
    Frames(3);
    EXPECT_EQ(body.LegCollision()->CollisionCount(), 1);
    EXPECT_TRUE(body.OnWalkableGround());
}

class Sensors : public WorldTest {
protected:
    Sensors() {
        Template("Test/Sensor", R"(
components:
  RaySensor:
    _multiRaycast:
      _config: {_count: 3, _castDistance: 5, _mask: [Platforms], _ignoreTrigger: true, _offsets: [-0.5, 0, 0.5]}
)");
    }
};

TEST_F(Sensors, ARowOfRaysAnswersWhatItHitAndWhichColliderWasMostHit) {
    EXPECT_EQ(MultiRayCastData::CalculateOffsets(3, 1), (std::vector<float>{-0.5f, 0, 0.5f}));
    EXPECT_EQ(MultiRayCastData::CalculateOffsets(1, 4), std::vector<float>{0});

    auto& sensor = SpawnWith<RaySensor>("Test/Sensor", {0, 0});
    auto& high = Ground(3, 0.8f, {1, 0.6f}, "High");  // spans y 0.2 to 0.8: only the upper ray
    auto& wall = Ground(4, -0.1f, {1, 1}, "Wall");    // spans y -1.1 to -0.1: the middle and lower rays
    int casts = 0;
    sensor.SensorCast.Add([&](const void*, const RaySensorCastEventArgs&) { ++casts; });
    sensor.Cast();
    EXPECT_EQ(casts, 1);
    ASSERT_EQ(sensor.GetHits().size(), 3u);
    // Cast to the right, positive offsets lie below the origin.
    EXPECT_EQ(sensor.GetHits()[0].collider, &high);
    EXPECT_EQ(sensor.GetHits()[1].collider, nullptr);
    EXPECT_EQ(sensor.GetHits()[2].collider, &wall);
    EXPECT_TRUE(sensor.IsDetecting());
    EXPECT_FALSE(sensor.AllRaysDetecting());
    EXPECT_EQ(sensor.GetValidHits().size(), 2u);
    EXPECT_EQ(sensor.GetUniqueHits().size(), 3u);        // the misses count once
    EXPECT_EQ(sensor.GetProminentHitCollider(), &high);  // A then B: the first to get there

    wall.Owner().GetTransform().SetPosition({4, -0.1f + 0.55f, 0});  // now the upper and middle rays
    yk::Physics2D::SyncTransforms();
    sensor.Cast();
    EXPECT_EQ(sensor.GetProminentHitCollider(), &high);  // high is nearer on the top ray; wall on the middle only

    // Turning casts at once; the same angle again does nothing.
    sensor.SetRotation(180);
    EXPECT_EQ(casts, 3);
    sensor.SetRotation(180);
    EXPECT_EQ(casts, 3);
    EXPECT_FALSE(sensor.IsDetecting());
}

TEST_F(Sensors, ARayTriggerReportsAColliderOnlyOnceItIsInSight) {
    Template("Test/Watch", R"(
components:
  BoxCollider2D: {size: [20, 4], isTrigger: true}
  RayTrigger: {_rayCount: 1, _layerMask: [Platforms, Player], _offsets: [0]}
)");
    auto& watch = SpawnWith<RayTrigger>("Test/Watch", {0, 0});
    int seen = 0;
    watch.TriggerEnter.Add([&](const void*, const RayTriggerEventArgs&) { ++seen; });
    auto& wall = Ground(3, 1, {0.5f, 2}, "Wall");
    yk::GameObject& target = Rt().CreateObject("Target");
    target.SetLayer(yk::Layers::NameToLayer("Player"));
    target.GetTransform().SetPosition({6, 0, 0});
    target.AddComponent<yk::Rigidbody2D>().SetGravityScale(0);
    target.AddComponent<yk::CircleCollider2D>().SetRadius(0.5f);
    Frames(5);
    EXPECT_EQ(seen, 0);  // behind the wall
    wall.Owner().SetActive(false);
    Frames(3);
    EXPECT_EQ(seen, 1);
    Frames(10);
    EXPECT_EQ(seen, 1);  // once per entry
}

class Platforms : public WorldTest {};

TEST_F(Platforms, PingPongAndLoopVisitTheirWaypointsAndWaitAtEach) {
    const auto route = [&](const char* kind) {
        Template("Test/Platform", std::string(R"(
components:
  BoxCollider2D: {size: [3, 0.5]}
  MovingPlatform:
    _sequenceType: )") + kind + R"(
    _speed: 6
    _sequences: [{Position: [0, 0], WaitDuration: 0.1}, {Position: [2, 0], WaitDuration: 0.1}, {Position: [4, 0], WaitDuration: 0.1}]
)");
        auto& platform = SpawnWith<MovingPlatform>("Test/Platform", {0, 0});
        std::vector<int> visited;
        for (int frame = 0; frame < 400 && visited.size() < 6; ++frame) {
            const bool was = platform.HasReachedDestination();
            Frames(1);
            if (!was && platform.HasReachedDestination()) visited.push_back(platform.CurrentSequenceIndex());
        }
        yk::Destroy(&platform.Owner());
        return visited;
    };
    EXPECT_EQ(route("PingPong"), (std::vector<int>{1, 2, 1, 0, 1, 2}));
    EXPECT_EQ(route("Loop"), (std::vector<int>{1, 2, 0, 1, 2, 0}));
}

TEST_F(Platforms, CarriesTheActorStandingOnItAndLetsGoWhenItLeaves) {
    Template("Test/Lift", R"(
layer: 8
components:
  BoxCollider2D: {size: [6, 0.5], friction: 0.8}
  MovingPlatform:
    _speed: 2
    _sequences: [{Position: [0, -0.25], WaitDuration: 0}, {Position: [20, -0.25], WaitDuration: 0}]
)");
    auto& lift = SpawnWith<MovingPlatform>("Test/Lift", {0, -0.25f});
    TestPlayer& player = Player({0, 0.05f});
    Seconds(0.5f);
    ASSERT_EQ(player.GetTransform().Parent(), &lift.GetTransform());
    const float start = player.GetTransform().Position().x;
    Seconds(1);
    EXPECT_NEAR(player.GetTransform().Position().x - start, 2, 0.3f);

    player.GetTransform().SetParent(nullptr, true);
    player.GetTransform().SetPosition({-30, 5, 0});
    Seconds(0.3f);
    EXPECT_EQ(player.GetTransform().Parent(), nullptr);
}

}  // namespace
}  // namespace TorvaneEngine::testing
