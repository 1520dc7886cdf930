/*
 * These tests step a physics world and check which contact events its handler receives, in what
 * number and order. Most scenes put a body on a floor or inside a zone, step the world, and count
 * the recorded events by phase and by the handles of both sides. A pair that begins to touch is
 * reported to each side as an enter, then as stays on later steps, and finally as an exit. Changes
 * made between steps show up as events only during the next step, so many tests clear the record,
 * make a change and step again. The last part runs a larger scene twice and compares digests to
 * show that the simulation is repeatable.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physics::testing {
namespace {

// Colliders are created with these handles as their user value, and events carry them back as self
// and other, so a count can name one direction of a pair.
constexpr UserHandle kFloor = 100;
constexpr UserHandle kActor = 1;

using ContactEvents = PhysicsTest;

// Several pieces of one collider may touch at once, yet the pair counts as one: a single enter per
// side and a single run of stays.
TEST_F(ContactEvents, ACompositeColliderEntersOnceStaysEveryStepAndExitsWhenDisabled) {
    const auto floor = Floor(kFloor);
    // Kept awake because sleeping bodies raise no stays, and the count below needs them to go on.
    const auto body = world.CreateBody({.position = {0.0f, 2.05f}, .neverSleep = true});
    // A capsule is three pieces, all of which touch the floor once it has fallen over.
    const auto capsule = world.CreateCollider(
        {.shapes = {CapsuleShape{.size = {1.6f, 4.0f}}}, .pose = {.angle = 1.5707964f}, .user = kActor}, body.get());

    Steps(60);
    ASSERT_EQ(Count(ContactPhase::Enter, kActor, kFloor), 1);
    ASSERT_EQ(Count(ContactPhase::Enter, kFloor, kActor), 1);
    // Finds the first enter, from which the stays are counted. The earlier assertions guarantee
    // that there is one.
    const auto enter = std::ranges::find(events, ContactPhase::Enter, &Recorded::phase);
    const int stepsAfterEnter = static_cast<int>(std::ranges::count_if(
        enter, events.end(), [](const Recorded& e) { return e.phase == ContactPhase::Stay && e.self == kActor; }));
    EXPECT_GT(stepsAfterEnter, 30);
    // Both directions of the pair must be reported equally often, so the floor's count is held to
    // the actor's exact number rather than to a bound.
    EXPECT_EQ(Count(ContactPhase::Stay, kFloor, kActor), stepsAfterEnter);
    EXPECT_EQ(Count(ContactPhase::Exit), 0);

    capsule->SetEnabled(false);
    // Touching ends as soon as the collider is disabled, but the exits are not delivered until the
    // step below.
    EXPECT_FALSE(world.IsTouching(*capsule, *floor));
    events.clear();
    world.Step();
    EXPECT_EQ(Count(ContactPhase::Exit, kActor, kFloor), 1);
    EXPECT_EQ(Count(ContactPhase::Exit, kFloor, kActor), 1);
    EXPECT_EQ(Count(ContactPhase::Stay), 0);
}

// Sleep silences a pair without ending it: no events arrive, yet IsTouching remains true. Waking
// the body therefore resumes stays and must not raise a second enter.
TEST_F(ContactEvents, StaysPauseWhileTheBodiesSleep) {
    const auto floor = Floor(kFloor);
    const auto body = DynamicBody({0.0f, 0.5f});
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}, .user = kActor}, body.get());
    Steps(60);
    // The sixty steps give the box time to come to rest and fall asleep; if it were still awake,
    // the silence checked below would mean nothing.
    ASSERT_FALSE(body->Awake());
    events.clear();
    Steps(5);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(world.IsTouching(*box, *floor));

    body->SetAwake(true);
    world.Step();
    EXPECT_EQ(Count(ContactPhase::Stay, kActor, kFloor), 1);
    EXPECT_EQ(Count(ContactPhase::Enter), 0);
}

TEST_F(ContactEvents, NormalPointsAtTheReceiverAndPointsLieOnTheSurface) {
    const auto floor = Floor(kFloor);
    const auto body = DynamicBody({0.0f, 0.5f});
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}, .user = kActor}, body.get());
    Steps(5);

    for (const Recorded& event : events) {
        EXPECT_FALSE(event.trigger);
        // Only enters and stays are checked for a normal and points, since an exit describes a
        // contact that has ended.
        if (event.phase == ContactPhase::Exit) continue;
        // The normal points at the receiver: up for the actor resting on top, down for the floor
        // beneath it.
        const float expectedY = event.self == kActor ? 1.0f : -1.0f;
        EXPECT_NEAR(event.normal.y, expectedY, 1e-4f);
        // A box lying flat touches along an edge, which is reported as its two end points.
        EXPECT_EQ(event.pointCount, 2);
    }
    // The first of the five steps raises the enter and each of the other four a stay.
    EXPECT_EQ(Count(ContactPhase::Stay, kActor, kFloor), 4);
}

// One case of a collider switched on inside another, with flags saying which side is a sensor.
struct EnableInside {
    const char* name;
    bool movingIsSensor;
    bool staticIsSensor;

    friend void PrintTo(const EnableInside& value, std::ostream* os) { *os << value.name; }
};

class EnabledInsideAnother : public PhysicsTest, public ::testing::WithParamInterface<EnableInside> {};

// Enabling a collider that already overlaps another must behave like arriving there: one enter on
// each side, then stays, and no exit.
TEST_P(EnabledInsideAnother, RaisesEnterOnceOnEachSide) {
    const EnableInside param = GetParam();
    const auto zone = world.CreateCollider(
        {.shapes = {BoxShape{.size = {4.0f, 4.0f}}}, .sensor = param.staticIsSensor, .user = kFloor});
    const auto body = world.CreateBody({.gravityScale = 0.0f});
    // Created disabled, so the first three steps raise nothing although the circle lies wholly
    // inside the zone.
    const auto inner = world.CreateCollider(
        {.shapes = {CircleShape{.radius = 0.5f}}, .sensor = param.movingIsSensor, .enabled = false, .user = kActor},
        body.get());
    Steps(3);
    ASSERT_TRUE(events.empty());

    inner->SetEnabled(true);
    Steps(10);
    EXPECT_EQ(Count(ContactPhase::Enter, kActor, kFloor), 1);
    EXPECT_EQ(Count(ContactPhase::Enter, kFloor, kActor), 1);
    // Ten steps make one enter and nine stays.
    EXPECT_EQ(Count(ContactPhase::Stay, kActor, kFloor), 9);
    EXPECT_EQ(Count(ContactPhase::Exit), 0);
    // One sensor is enough to make the pair a trigger pair, so the flag must be set on every event
    // in all three cases.
    EXPECT_TRUE(std::ranges::all_of(events, &Recorded::trigger));
}

// Both solid is left out, because the test expects trigger events only.
INSTANTIATE_TEST_SUITE_P(, EnabledInsideAnother,
                         ::testing::Values(EnableInside{"TriggerInTrigger", true, true},
                                           EnableInside{"TriggerInSolid", true, false},
                                           EnableInside{"SolidInTrigger", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The circle overlaps the zone from the start and both are sensors, yet a kinematic body against a
// collider without a body raises nothing.
TEST_F(ContactEvents, PairsWithoutADynamicBodyNeverTouch) {
    const auto zone = world.CreateCollider({.shapes = {BoxShape{.size = {4.0f, 4.0f}}}, .sensor = true, .user = 2});
    const auto body = world.CreateBody({.type = BodyType::Kinematic});
    const auto inner = world.CreateCollider({.shapes = {CircleShape{}}, .sensor = true, .user = 3}, body.get());
    Steps(3);
    EXPECT_TRUE(events.empty());
}

TEST_F(ContactEvents, AnEnterIsDroppedWhenAnEarlierHandlerDisablesItsCollider) {
    const auto body = world.CreateBody({.gravityScale = 0.0f});
    const auto actor = world.CreateCollider({.shapes = {CircleShape{}}, .sensor = true, .user = kActor}, body.get());
    const auto first = world.CreateCollider({.shapes = {BoxShape{.size = {3.0f, 3.0f}}}, .sensor = true, .user = 2});
    const auto second = world.CreateCollider({.shapes = {BoxShape{.size = {3.0f, 3.0f}}}, .sensor = true, .user = 3});
    // Whichever zone is reported first switches the other one off before its enter is delivered.
    onEvent = [&](const ContactEvent& event) {
        // Only the actor's own enters act. The same pair is also reported to the zone's side, and
        // reacting to that would switch off a zone a second time.
        if (event.phase != ContactPhase::Enter || event.selfHandle != kActor) return;
        (event.otherHandle == 2 ? *second : *first).SetEnabled(false);
    };
    Steps(3);

    const int firstEnters = Count(ContactPhase::Enter, kActor, 2);
    const int secondEnters = Count(ContactPhase::Enter, kActor, 3);
    // The test does not depend on which zone is reported first, only on exactly one of them
    // getting through.
    EXPECT_EQ(firstEnters + secondEnters, 1);
    // The zone whose enter never arrived. If the actor entered zone 2, zone 3 was switched off,
    // and the other way round.
    const UserHandle dropped = firstEnters == 1 ? 3 : 2;
    EXPECT_EQ(Count(ContactPhase::Enter, dropped, kActor), 0);
    // An enter that was never delivered must not be followed by an exit, on either side.
    EXPECT_EQ(Count(ContactPhase::Exit, kActor, dropped), 0);
    EXPECT_EQ(Count(ContactPhase::Exit, dropped, kActor), 0);
}

TEST_F(ContactEvents, DestroyingTheOtherColliderInAHandlerEndsThePairSafely) {
    // The actor's side of a pair is delivered first: it was made first.
    const auto body = DynamicBody({0.0f, 0.5f});
    const auto actor = world.CreateCollider({.shapes = {BoxShape{}}, .user = kActor}, body.get());
    // Not const, since the handler resets it. Creating the floor after the actor gives the
    // delivery order the test needs.
    auto floor = Floor(kFloor);
    onEvent = [&](const ContactEvent& event) {
        // Destroys the floor's collider while its pair is being delivered, before the floor's own
        // side has been told.
        if (event.phase == ContactPhase::Enter && event.selfHandle == kActor) floor.reset();
    };
    Steps(3);

    EXPECT_EQ(Count(ContactPhase::Enter, kActor, kFloor), 1);
    EXPECT_EQ(Count(ContactPhase::Enter, kFloor, kActor), 0);
    // An assertion, because the next line dereferences the exit it finds. The actor still hears
    // the end of the pair it entered, with otherAlive false as a warning that the other collider
    // is gone.
    ASSERT_EQ(Count(ContactPhase::Exit, kActor, kFloor), 1);
    EXPECT_FALSE(std::ranges::find(events, ContactPhase::Exit, &Recorded::phase)->otherAlive);
    EXPECT_EQ(Count(ContactPhase::Stay), 0);
}

// Disabling a body between steps ends its contacts, but the handler is not called from inside
// SetEnabled. Code that changes bodies outside a step can thus rely on events arriving only from
// Step.
TEST_F(ContactEvents, ExitsRaisedOutsideAStepWaitForTheNextOne) {
    const auto floor = Floor(kFloor);
    auto body = DynamicBody({0.0f, 0.5f});
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}, .user = kActor}, body.get());
    Steps(3);
    events.clear();

    body->SetEnabled(false);
    EXPECT_TRUE(events.empty());
    world.Step();
    EXPECT_EQ(Count(ContactPhase::Exit, kActor, kFloor), 1);
    EXPECT_EQ(Count(ContactPhase::Exit, kFloor, kActor), 1);

    body->SetEnabled(true);
    Steps(2);
    // The record was cleared before the body was disabled, so this one enter comes from enabling
    // it again.
    EXPECT_EQ(Count(ContactPhase::Enter, kActor, kFloor), 1);
}

// The test walks through three filters on the same two colliders: layers off, then layers on with
// this pair ignored, then both lifted. Falling below -1 shows that a filter took hold, and resting
// at 0.5 that it was removed.
TEST_F(ContactEvents, TheLayerMatrixAndPairIgnoresRefilterExistingContacts) {
    constexpr int kPlayer = 9;
    constexpr int kPlatforms = 17;
    const auto floor = StaticBox({0.0f, -0.5f}, {40.0f, 1.0f}, kFloor, kPlatforms);
    const auto body = DynamicBody({0.0f, 0.5f});
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}, .layer = kPlayer, .user = kActor}, body.get());
    Steps(5);
    ASSERT_TRUE(world.IsTouching(*box, *floor));

    world.SetLayersCollide(kPlatforms, kPlayer, false);
    // Set as (platforms, player) and asked the other way round, because the matrix is symmetric.
    // The pair ignore is checked in the same way further down.
    EXPECT_FALSE(world.LayersCollide(kPlayer, kPlatforms));
    EXPECT_EQ(world.CollisionMask(kPlayer), kAllLayers & ~LayerBit(kPlatforms));
    world.Step();
    EXPECT_EQ(Count(ContactPhase::Exit, kActor, kFloor), 1);
    Steps(40);
    EXPECT_LT(body->Position().y, -1.0f);

    // Back up, with the layers colliding again but this one pair ignored.
    body->SetPosition({0.0f, 0.5f});
    // Setting the position leaves the velocity from the fall, so it is cleared to start the next
    // phase from rest.
    body->SetVelocity({0.0f, 0.0f});
    world.SetLayersCollide(kPlatforms, kPlayer, true);
    world.IgnoreCollision(*box, *floor);
    EXPECT_TRUE(world.IsIgnoringCollision(*floor, *box));
    Steps(40);
    EXPECT_LT(body->Position().y, -1.0f);

    body->SetPosition({0.0f, 0.5f});
    body->SetVelocity({0.0f, 0.0f});
    world.IgnoreCollision(*box, *floor, false);
    Steps(10);
    EXPECT_NEAR(body->Position().y, 0.5f, 0.02f);
    // The record is not cleared in this test: one enter comes from the first landing and one from
    // the last, with none while the pair was ignored.
    EXPECT_EQ(Count(ContactPhase::Enter, kActor, kFloor), 2);
}

TEST_F(ContactEvents, ARebuildThatNoLongerTouchesExitsAfterTheNextStep) {
    const auto floor = Floor(kFloor);
    const auto body = world.CreateBody({.position = {0.0f, 0.5f}, .neverSleep = true});
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}, .user = kActor}, body.get());
    Steps(3);
    events.clear();

    // The new circle's lowest point is 0.5 + 2.0 - 0.2 = 2.3, far above the floor the box rested
    // on, so the next step finds no touch.
    box->SetShapes({CircleShape{.radius = 0.2f, .center = {0.0f, 2.0f}}});
    EXPECT_TRUE(world.IsTouching(*box, *floor));  // held until the step says otherwise
    EXPECT_TRUE(events.empty());
    world.Step();
    EXPECT_EQ(Count(ContactPhase::Exit, kActor, kFloor), 1);
    EXPECT_EQ(Count(ContactPhase::Exit, kFloor, kActor), 1);
    EXPECT_FALSE(world.IsTouching(*box, *floor));
}

TEST_F(ContactEvents, ChangingABodysTypeKeepsPairsThatStillTouch) {
    const auto lower = DynamicBody({0.0f, 0.5f});
    const auto lowerBox = world.CreateCollider({.shapes = {BoxShape{}}, .user = 2}, lower.get());
    // Kept awake so that its stays on the lower box can be counted step by step.
    const auto upper = world.CreateBody({.position = {0.0f, 1.5f}, .neverSleep = true});
    const auto upperBox = world.CreateCollider({.shapes = {BoxShape{}}, .user = kActor}, upper.get());
    const auto floor = Floor(kFloor);
    Steps(5);
    ASSERT_EQ(Count(ContactPhase::Enter, kActor, 2), 1);
    events.clear();

    // Kinematic against static never touches; kinematic against dynamic still does.
    lower->SetType(BodyType::Kinematic);
    Steps(3);
    EXPECT_EQ(Count(ContactPhase::Enter), 0);
    // Only the lower box's pair with the floor loses its last dynamic body, so it alone ends. The
    // upper body is still dynamic and its pair goes on without a new enter.
    EXPECT_EQ(Count(ContactPhase::Exit, 2, kFloor), 1);
    EXPECT_EQ(Count(ContactPhase::Exit, kActor, 2), 0);
    // One stay for each of the three steps, so the change of type did not cost the pair a step.
    EXPECT_EQ(Count(ContactPhase::Stay, kActor, 2), 3);
}

TEST_F(ContactEvents, MovingAColliderToAnotherLayerRefiltersIt) {
    // Switched off before anything is created, so the box can land first and the contact ends only
    // when it moves to layer 4.
    world.SetLayersCollide(0, 4, false);
    const auto floor = Floor(kFloor);
    const auto body = DynamicBody({0.0f, 0.5f});
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}, .user = kActor}, body.get());
    Steps(3);
    box->SetLayer(4);
    Steps(40);
    EXPECT_EQ(Count(ContactPhase::Exit, kActor, kFloor), 1);
    EXPECT_LT(body->Position().y, -1.0f);
}

// The world dies at the end of the inner block while the body and collider are still owned
// outside. Resetting them afterwards must work without a world to report to.
TEST(PhysicsWorldLifetime, BodiesAndCollidersMayOutliveTheWorld) {
    std::unique_ptr<Body> body;
    std::unique_ptr<Collider> collider;
    {
        PhysicsWorld world;
        body = world.CreateBody({});
        collider = world.CreateCollider({.shapes = {BoxShape{}}}, body.get());
        world.Step();
    }
    collider.reset();
    body.reset();
}

TEST_F(ContactEvents, ALayerMatrixMustBeSymmetric) {
    std::array<LayerMask, kLayerCount> matrix = world.LayerMatrix();
    // Clears one direction only: layer 3 no longer names 5, but 5 still names 3, so setting the
    // matrix must throw. Clearing the mirrored bit as well makes it acceptable.
    matrix[3] &= ~LayerBit(5);
    EXPECT_THROW(world.SetLayerMatrix(matrix), std::invalid_argument);
    matrix[5] &= ~LayerBit(3);
    world.SetLayerMatrix(matrix);
    EXPECT_FALSE(world.LayersCollide(5, 3));
}

// Everything the contact handler sees and every body's state feed one digest.
std::uint64_t RunScene(int steps) {
    PhysicsWorld world;
    std::uint64_t events = 0;
    world.SetContactHandler([&events](const ContactEvent& event) {
        // Multiplying the running value before adding makes the digest depend on order:
        // contributions a then b give 31a + b, b then a give 31b + a. Unsigned overflow simply
        // wraps.
        events = events * 31 + static_cast<std::uint64_t>(event.phase) * 7 + event.selfHandle * 13 + event.otherHandle;
    });
    // These vectors own what is in the scene, so they have to live through the whole run even
    // though the colliders are not used again by name.
    std::vector<std::unique_ptr<Collider>> colliders;
    std::vector<std::unique_ptr<Body>> bodies;
    colliders.push_back(world.CreateCollider(
        {.shapes = {ChainShape{.points = {{30, 20}, {30, 0}, {10, -2}, {0, 0}, {-10, -2}, {-30, 0}, {-30, 20}}}},
         .user = 1000}));
    colliders.push_back(world.CreateCollider({.shapes = {BoxShape{.size = {8.0f, 0.3f}}},
                                              .pose = {.position = {5.0f, 4.0f}},
                                              .oneWay = true,
                                              .user = 1001}));
    for (int i = 0; i < 40; ++i) {
        // Ten columns 5 apart and four rows 3 apart. For i = 23 this gives x = -25 + 3 * 5 = -10
        // and y = 2 + 2 * 3 = 8, with an angle of 2.3.
        const float x = -25.0f + static_cast<float>(i % 10) * 5.0f;
        const float y = 2.0f + static_cast<float>(i / 10) * 3.0f;
        bodies.push_back(world.CreateBody({.position = {x, y}, .angle = 0.1f * static_cast<float>(i)}));
        // The polygon's corner at (0.5, 0.3) is a notch, so the scene also covers a concave shape.
        const std::vector<Shape> shapes{BoxShape{.size = {1.0f, 0.6f}}, CircleShape{.radius = 0.4f},
                                        CapsuleShape{.size = {0.6f, 1.6f}},
                                        PolygonShape{.points = {{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.3f}, {0, 1}}}};
        // The different remainders mix the properties. For i = 7 the shape is the polygon, it is a
        // sensor, the friction is 0.4 and the handle is 8. Handles run from 1 to 40, clear of 1000
        // and 1001.
        colliders.push_back(world.CreateCollider({.shapes = {shapes[i % shapes.size()]},
                                                  .sensor = i % 7 == 0,
                                                  .friction = 0.2f + 0.1f * static_cast<float>(i % 5),
                                                  .user = static_cast<UserHandle>(i + 1)},
                                                 bodies.back().get()));
    }
    for (int step = 0; step < steps; ++step) {
        // Every 500 steps the next body gets a push: body 0 at step 0, body 1 at step 500. In
        // 10000 steps that makes 20 pushes, so the scene is stirred again as it settles.
        if (step % 500 == 0) bodies[static_cast<std::size_t>(step / 500) % bodies.size()]->AddImpulse({3.0f, 8.0f});
        world.Step();
    }
    return world.StateHash() ^ events;
}

TEST(PhysicsDeterminism, TheSameInputGivesTheSameStateAfterTenThousandSteps) {
    const std::uint64_t first = RunScene(10000);
    EXPECT_EQ(RunScene(10000), first);
    // One step fewer must change the result; otherwise a digest that ignored the simulation would
    // pass the check above.
    EXPECT_NE(RunScene(9999), first);
}

}  // namespace
}  // namespace physics::testing
