/*
 * Tests colliders in small scenes: sliding over jointed ground, turning round, scaling, hollow and
 * looped outlines, moving and one-way platforms, and a collider that outlives its body. Colliders
 * carry user handles, the world is stepped, and the contact events gathered by the fixture are
 * counted by phase and by pair of handles. Two tests settle the scene and clear the events first,
 * so that the counts cover only the move under test. A step is 0.02 s, from which the expected
 * distances follow.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physics::testing {
namespace {

constexpr UserHandle kGround = 100;
constexpr UserHandle kPlatform = 200;
constexpr UserHandle kLeg = 1;
constexpr UserHandle kTorso = 2;

constexpr float kLegX = 0.3f;  // off centre, so that turning round moves it

/// A body shaped like the player: origin at the feet, a frictionless capsule starting 0.1 above them and a leg circle
/// at the feet off to one side.
struct Actor {
    // The capsule is 4 tall around y = 2.1, so it ends 0.1 above the feet, while the circle of
    // radius 0.6 around y = 0.6 reaches them. On flat ground the leg alone touches, and its
    // friction alone counts.
    Actor(PhysicsWorld& world, glm::vec2 feet, float legFriction = 0.8f)
        : body(world.CreateBody(
              {.position = feet, .gravityScale = 3.0f, .fixedRotation = true, .bullet = true, .neverSleep = true})),
          torso(world.CreateCollider({.shapes = {CapsuleShape{.size = {1.6f, 4.0f}}},
                                      .pose = {.position = {0.0f, 2.1f}},
                                      .friction = 0.0f,
                                      .user = kTorso},
                                     body.get())),
          leg(world.CreateCollider({.shapes = {CircleShape{.radius = 0.6f}},
                                    .pose = {.position = {kLegX, 0.6f}},
                                    .friction = legFriction,
                                    .user = kLeg},
                                   body.get())) {}

    // As the object layer would pass it after setting the root's x scale to -1 or back.
    void Face(float side) {
        torso->SetPose({.position = {0.0f, 2.1f}, .scale = {side, 1.0f}});
        leg->SetPose({.position = {kLegX * side, 0.6f}, .scale = {side, 1.0f}});
    }

    // Declared before the colliders: members are built in this order and both take its pointer.
    // They are destroyed in reverse, so the colliders go before the body they hang on.
    std::unique_ptr<Body> body;
    std::unique_ptr<Collider> torso;
    std::unique_ptr<Collider> leg;
};

// Flat ground at y = 0 from x = -100 to 100, drawn right to left so that it is solid below, with a joint every unit.
std::unique_ptr<Collider> JoinedGround(PhysicsWorld& world, float friction) {
    ChainShape chain;
    for (int x = 100; x >= -100; --x) chain.points.emplace_back(static_cast<float>(x), 0.0f);
    return world.CreateCollider({.shapes = {chain}, .friction = friction, .user = kGround});
}

using Terrain = PhysicsTest;

struct Slider {
    const char* name;
    Shape shape;
    // Chosen so that the shape's lowest point is on y = 0: half the box, the circle's radius, half
    // the capsule.
    glm::vec2 start;

    friend void PrintTo(const Slider& value, std::ostream* os) { *os << value.name; }
};

class SlidingOnJoinedTerrain : public PhysicsTest, public ::testing::WithParamInterface<Slider> {};

TEST_P(SlidingOnJoinedTerrain, KeepsItsSpeedAndItsOneContact) {
    const auto ground = JoinedGround(world, 0.0f);
    // Neither side has friction and the body cannot turn, so a loss of speed or a hop can only
    // come from a joint.
    const auto body = world.CreateBody({.position = GetParam().start, .fixedRotation = true, .bullet = true});
    const auto slider =
        world.CreateCollider({.shapes = {GetParam().shape}, .friction = 0.0f, .user = kLeg}, body.get());
    Steps(10);
    body->SetVelocity({16.0f, 0.0f});

    // 250 steps at 16 units/s lead from x = -90 to -10, well short of the ground's end.
    for (int step = 0; step < 250; ++step) {  // 80 joints
        world.Step();
        ASSERT_GT(body->Velocity().x, 15.99f) << "snagged at x = " << body->Position().x;
        ASSERT_LT(std::abs(body->Velocity().y), 0.05f) << "hopped at x = " << body->Position().x;
    }
    // Contacts are reported for the pair of colliders, not for the segments, so moving on to the
    // next segment is neither an exit nor an enter.
    EXPECT_EQ(Count(ContactPhase::Enter, kLeg, kGround), 1);
    EXPECT_EQ(Count(ContactPhase::Exit), 0);
}

INSTANTIATE_TEST_SUITE_P(, SlidingOnJoinedTerrain,
                         ::testing::Values(Slider{"Box", BoxShape{}, {-90.0f, 0.5f}},
                                           Slider{"Circle", CircleShape{.radius = 0.6f}, {-90.0f, 0.6f}},
                                           Slider{"Capsule", CapsuleShape{.size = {1.6f, 4.0f}}, {-90.0f, 2.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Terrain, TurningRoundKeepsTheGroundContactWithoutANewEnter) {
    const auto ground = JoinedGround(world, 0.8f);
    Actor actor(world, {0.0f, 0.0f});
    Steps(30);
    ASSERT_EQ(Count(ContactPhase::Enter, kLeg, kGround), 1);
    const float standingY = actor.body->Position().y;
    events.clear();

    for (int turn = 0; turn < 8; ++turn) {
        actor.Face(turn % 2 == 0 ? -1.0f : 1.0f);
        // Asked before any step: the contact has to hold from the moment the pose is set.
        EXPECT_TRUE(world.IsTouching(*actor.leg, *ground));
        Steps(5);
        EXPECT_NEAR(actor.leg->WorldBounds().Center().x, actor.body->Position().x + (turn % 2 == 0 ? -kLegX : kLegX),
                    1e-4f);
    }
    EXPECT_EQ(Count(ContactPhase::Enter), 0);
    EXPECT_EQ(Count(ContactPhase::Exit), 0);
    EXPECT_EQ(Count(ContactPhase::Stay, kLeg, kGround), 40);
    EXPECT_NEAR(actor.body->Position().y, standingY, 0.01f);
    EXPECT_NEAR(actor.body->Velocity().y, 0.0f, 0.05f);
}

TEST_F(Terrain, AScaleSetAfterCreationRebuildsTheShapes) {
    // A quarter turn, which lays the capsule on its side and points the body's own up axis to -x.
    const auto body = world.CreateBody({.position = {3.0f, 1.0f}, .angle = 1.5707964f, .gravityScale = 0.0f});
    const auto capsule = world.CreateCollider({.shapes = {CapsuleShape{.size = {1.6f, 4.0f}}}}, body.get());
    const Bounds before = capsule->WorldBounds();
    EXPECT_NEAR(before.Size().x, 4.0f, 1e-4f);  // turned on its side by the body
    EXPECT_NEAR(before.Size().y, 1.6f, 1e-4f);

    capsule->SetPose({.position = {0.0f, 1.0f}, .scale = {-20.0f, 20.0f}});
    const Bounds after = capsule->WorldBounds();
    EXPECT_NEAR(after.Size().x, 80.0f, 1e-3f);
    EXPECT_NEAR(after.Size().y, 32.0f, 1e-3f);
    // The offset (0, 1) turned by the body becomes (-1, 0), hence 3 - 1 = 2.
    EXPECT_NEAR(after.Center().x, 2.0f, 1e-4f);
    // The capsule now runs from x = -38 to 42, so the query finds the rebuilt shape far outside
    // the old one.
    EXPECT_EQ(world.OverlapPoint({-30.0f, 1.0f}).size(), 1u);
}

TEST_F(Terrain, AConcavePolygonKeepsItsHollow) {
    // A cup: its pocket runs from y = 1 to 4 between x = -2 and 2.
    const auto cup = world.CreateCollider(
        {.shapes = {PolygonShape{.points = {{-3, 0}, {3, 0}, {3, 4}, {2, 4}, {2, 1}, {-2, 1}, {-2, 4}, {-3, 4}}}},
         .user = kGround});
    const auto body = DynamicBody({0.0f, 6.0f});
    const auto ball = world.CreateCollider({.shapes = {CircleShape{.radius = 0.5f}}, .user = kLeg}, body.get());
    Steps(100);
    // The pocket's floor at 1 plus the radius 0.5. An outline filled in to its convex hull would
    // hold the ball at 4.5.
    EXPECT_NEAR(body->Position().y, 1.5f, 0.02f);
    EXPECT_EQ(Count(ContactPhase::Enter, kLeg, kGround), 1);
}

TEST_F(Terrain, ALoopIsSolidFromOutsideOnlyAlsoWhenMirrored) {
    // Counter-clockwise, so solid inside; the mirror must not turn that round.
    const auto loop =
        world.CreateCollider({.shapes = {ChainShape{.points = {{0, 0}, {6, 0}, {6, 4}, {0, 4}}, .loop = true}},
                              .pose = {.position = {3.0f, 0.0f}, .scale = {-1.0f, 1.0f}},
                              .user = kGround});
    // Mirrored about its position, the loop spans x = -3 to 3, so one ball falls onto its top edge
    // and the other starts within it.
    const auto above = DynamicBody({0.0f, 6.0f}, 1);
    const auto aboveBall = world.CreateCollider({.shapes = {CircleShape{}}, .user = 1}, above.get());
    const auto inside = DynamicBody({0.0f, 2.0f}, 2);
    const auto insideBall = world.CreateCollider({.shapes = {CircleShape{}}, .user = 2}, inside.get());
    Steps(100);
    EXPECT_NEAR(above->Position().y, 4.5f, 0.02f);
    // The ball that begins inside meets the bottom edge from its open side and drops through.
    EXPECT_LT(inside->Position().y, -5.0f);
}

TEST_F(Terrain, AMovingPlatformCarriesWhatStandsOnIt) {
    const auto platformBody = world.CreateBody({.type = BodyType::Kinematic});
    const auto platform = world.CreateCollider(
        {.shapes = {BoxShape{.size = {10.0f, 1.0f}, .center = {0.0f, -0.5f}}}, .friction = 0.8f, .user = kPlatform},
        platformBody.get());
    Actor actor(world, {0.0f, 0.3f});

    const auto offset = [&] { return actor.body->Position() - platformBody->Position(); };
    Steps(30);
    const glm::vec2 standing = offset();

    // Moved by teleport, as a parent object carries its children.
    for (int step = 0; step < 20; ++step) {
        // Both bodies get the same shift, so the offset must not change; twenty of them add (1,
        // 0.4) to the platform's position.
        const glm::vec2 by{0.05f, 0.02f};
        platformBody->SetPosition(platformBody->Position() + by);
        actor.body->SetPosition(actor.body->Position() + by);
        world.Step();
    }
    EXPECT_NEAR(offset().x, standing.x, 1e-3f);
    EXPECT_NEAR(offset().y, standing.y, 0.01f);

    // Moved by velocity, sideways at 3 units/s and then up at 2 units/s: friction carries the actor.
    glm::vec2 settled{};
    for (int step = 0; step < 200; ++step) {
        const glm::vec2 velocity = step < 120 ? glm::vec2{3.0f, 0.0f} : glm::vec2{0.0f, 2.0f};
        platformBody->MovePosition(platformBody->Position() + velocity * PhysicsWorld::kStepSeconds);
        world.Step();
        // Taken after the slip at the start: friction 0.8 under triple gravity needs about 0.13 s,
        // some seven steps, to bring the actor to 3 units/s.
        if (step == 40) settled = offset();
    }
    // 1 from the teleports plus 120 * 0.06 = 7.2; likewise 0.4 + 80 * 0.04 = 3.6 for y.
    EXPECT_NEAR(platformBody->Position().x, 8.2f, 1e-3f);
    EXPECT_NEAR(platformBody->Position().y, 3.6f, 1e-3f);
    EXPECT_NEAR(offset().x, settled.x, 0.05f);
    EXPECT_NEAR(offset().y, settled.y, 0.05f);
    EXPECT_EQ(Count(ContactPhase::Enter, kLeg, kPlatform), 1);
    EXPECT_EQ(Count(ContactPhase::Exit), 0);
}

TEST_F(Terrain, AOneWayPlatformIsPassedFromBelowAndStoodOnFromAbove) {
    const auto floor = Floor(kGround);
    const auto platform = StaticBox({0.0f, 4.0f}, {8.0f, 0.3f}, kPlatform);
    platform->SetOneWay(true);
    Actor actor(world, {0.0f, 0.0f});
    // At the actor's own scale of 3 a jump at 13 units/s would peak near 2.9, under the platform;
    // at 1 it reaches about 8.6.
    actor.body->SetGravityScale(1.0f);
    Steps(10);
    events.clear();

    // Rising through it reports nothing; landing on top is the one enter.
    actor.body->SetVelocity({0.0f, 13.0f});
    for (int step = 0; step < 150; ++step) {
        world.Step();
        if (Count(ContactPhase::Enter, kLeg, kPlatform) == 0) continue;
        EXPECT_GE(actor.body->Position().y, 4.1f);
    }
    EXPECT_EQ(Count(ContactPhase::Enter, kTorso, kPlatform), 0);
    EXPECT_EQ(Count(ContactPhase::Enter, kLeg, kPlatform), 1);
    EXPECT_EQ(Count(ContactPhase::Exit, kLeg, kPlatform), 0);
    EXPECT_NEAR(actor.body->Position().y, 4.15f, 0.02f);

    // Rays see it only from above.
    const QueryFilter onlyPlatform{.mask = LayerBit(0), .triggers = false};
    const auto down = world.RayCast({2.0f, 8.0f}, {0.0f, -1.0f}, 10.0f, onlyPlatform);
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.front().collider, platform.get());
    // x = 3.5 is within the platform's -4 to 4 and clear of the actor, so the ray does cross the
    // platform, from below.
    const auto up = world.RayCast({3.5f, 1.0f}, {0.0f, 1.0f}, 10.0f, onlyPlatform);
    EXPECT_TRUE(std::ranges::none_of(up, [&](const RayHit& hit) { return hit.collider == platform.get(); }));

    // Dropping through is an ignored pair for each of the body's colliders.
    world.IgnoreCollision(*actor.leg, *platform);
    world.IgnoreCollision(*actor.torso, *platform);
    Steps(60);
    EXPECT_LT(actor.body->Position().y, 0.1f);
    EXPECT_EQ(Count(ContactPhase::Exit, kLeg, kPlatform), 1);
}

TEST_F(Terrain, AOneWayPlatformIsPassedSideways) {
    const auto platform = StaticBox({0.0f, 0.0f}, {4.0f, 1.0f}, kPlatform);
    platform->SetOneWay(true);
    const auto body = world.CreateBody({.position = {-5.0f, 0.0f}, .velocity = {10.0f, 0.0f}, .gravityScale = 0.0f});
    // Lower than the platform is thick, so the box meets the side edge squarely and not the top.
    const auto box = world.CreateCollider({.shapes = {BoxShape{.size = {1.0f, 0.6f}}}, .user = kLeg}, body.get());
    Steps(100);
    EXPECT_GT(body->Position().x, 10.0f);
    EXPECT_TRUE(events.empty());
}

// Only a shape that comes onto the top from above lands: a body that appears partway through the platform, or runs
// into its edge at the height of its middle, goes on through instead of being held up by it.
TEST_F(Terrain, AOneWayPlatformHoldsNoBodyThatIsPartwayThroughIt) {
    const auto floor = Floor(kGround);
    const auto platform = StaticBox({0.0f, 4.0f}, {8.0f, 0.3f}, kPlatform);
    platform->SetOneWay(true);
    {
        // The leg spans 3.4 to 4.6 and the torso begins at 3.5, so both overlap the platform's
        // 3.85 to 4.15 from the start.
        Actor inside(world, {-2.0f, 3.4f});
        inside.body->SetGravityScale(1.0f);
        Steps(120);
        EXPECT_LT(inside.body->Position().y, 0.1f);
    }

    Actor running(world, {-12.0f, 2.5f});
    running.body->SetGravityScale(0.0f);
    // 0.76 units a step: 30 steps lead from -12 to 10.8, past the platform's right edge at 4. The
    // platform meets the upright side of the capsule, which spans 2.6 to 6.6.
    running.body->SetVelocity({38.0f, 0.0f});
    Steps(30);
    EXPECT_GT(running.body->Position().x, 4.0f);
    EXPECT_NEAR(running.body->Position().y, 2.5f, 0.05f);
}

TEST_F(Terrain, AColliderLeftByItsBodyStaysWhereItWas) {
    auto body = world.CreateBody({.position = {5.0f, 2.0f}, .angle = 1.5707964f, .gravityScale = 0.0f});
    const auto box = world.CreateCollider(
        {.shapes = {BoxShape{.size = {2.0f, 1.0f}}}, .pose = {.position = {1.0f, 0.0f}}}, body.get());
    const Bounds before = box->WorldBounds();
    // The collider keeps the world pose it had: (5, 2) plus the offset (1, 0) turned to (0, 1), so
    // its centre is still at y = 3.
    body.reset();
    EXPECT_EQ(box->Body(), nullptr);
    const Bounds after = box->WorldBounds();
    EXPECT_NEAR(after.Center().x, before.Center().x, 1e-4f);
    EXPECT_NEAR(after.Center().y, 3.0f, 1e-4f);
    EXPECT_NEAR(after.Size().y, before.Size().y, 1e-4f);
}

}  // namespace
}  // namespace physics::testing
