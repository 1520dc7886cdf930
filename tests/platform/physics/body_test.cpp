/*
 * Tests bodies through the world: mass, impulses and forces, frozen axes, teleports and the
 * friction between two colliders. The expected numbers follow from a step of 0.02 s. The first
 * fixture turns gravity off, and its tests that need a fall or a floor contact turn it on again;
 * the friction cases keep the default.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physics::testing {
namespace {

class Bodies : public PhysicsTest {
protected:
    Bodies() { world.SetGravity({0.0f, 0.0f}); }
};

TEST_F(Bodies, MassIsWhatWasSetThroughShapeAndTypeChanges) {
    const auto body = world.CreateBody({.mass = 2.0f});
    // Shapes of very different area, the type changes and the larger scale would all alter a mass
    // derived from the shapes. It has to stay 2, so an impulse of 4 gives a speed of 2.
    const auto small = world.CreateCollider({.shapes = {CircleShape{.radius = 0.1f}}}, body.get());
    const auto large = world.CreateCollider({.shapes = {BoxShape{.size = {10.0f, 10.0f}}}}, body.get());
    body->SetType(BodyType::Kinematic);
    body->SetType(BodyType::Dynamic);
    body->SetFixedRotation(true);
    large->SetPose({.scale = {3.0f, 3.0f}});

    // An impulse shows in the velocity within the same call.
    body->AddImpulse({4.0f, 0.0f});
    EXPECT_FLOAT_EQ(body->Velocity().x, 2.0f);

    body->SetMass(4.0f);
    body->AddImpulse({0.0f, 4.0f});
    EXPECT_FLOAT_EQ(body->Velocity().y, 1.0f);
}

TEST_F(Bodies, AForceActsDuringTheNextStepOnly) {
    const auto body = world.CreateBody({.mass = 2.0f, .angularDamping = 0.0f});
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}}, body.get());
    body->AddForce({10.0f, 0.0f});
    EXPECT_FLOAT_EQ(body->Velocity().x, 0.0f);
    world.Step();
    // 10 / 2 * 0.02 s = 0.1. The second step adds nothing because the force lasted for the first
    // only.
    EXPECT_FLOAT_EQ(body->Velocity().x, 0.1f);
    world.Step();
    EXPECT_FLOAT_EQ(body->Velocity().x, 0.1f);
}

TEST_F(Bodies, AFrozenAxisNeitherMovesNorKeepsVelocity) {
    world.SetGravity({0.0f, -9.81f});
    const auto floor = Floor();
    const auto frozen = world.CreateBody({.position = {0.0f, 3.0f}, .fixedRotation = true, .freezeX = true});
    const auto target = world.CreateCollider({.shapes = {BoxShape{}}}, frozen.get());
    // The bullet covers the 4.2 units to the box's side in about 0.21 s, when the box has fallen
    // only some 0.2 units, so they do meet.
    const auto bullet = world.CreateBody({.position = {-5.0f, 3.0f}, .velocity = {20.0f, 0.0f}, .gravityScale = 0.0f});
    const auto shot = world.CreateCollider({.shapes = {CircleShape{.radius = 0.3f}}}, bullet.get());
    frozen->SetVelocity({5.0f, 0.0f});
    EXPECT_EQ(frozen->Velocity().x, 0.0f);

    Steps(60);
    EXPECT_EQ(frozen->Position().x, 0.0f);
    EXPECT_EQ(frozen->Velocity().x, 0.0f);
    EXPECT_NEAR(frozen->Position().y, 0.5f, 0.02f);  // y still falls
    EXPECT_LT(bullet->Position().x, 0.0f);           // bounced off rather than pushing

    frozen->SetFreeze(true, true);
    // With both axes frozen a position can still be set; gravity then leaves it alone.
    frozen->SetPosition({2.0f, 5.0f});
    Steps(10);
    EXPECT_EQ(frozen->Position(), glm::vec2(2.0f, 5.0f));
}

TEST_F(Bodies, TeleportingKeepsVelocityAndContacts) {
    world.SetGravity({0.0f, -9.81f});
    const auto floor = Floor(100);
    const auto body = DynamicBody({0.0f, 0.5f});
    // Zero friction here makes the combined friction zero whatever the floor has, so the speed
    // stays 2 and five steps carry the body 0.2 past 30.
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}, .friction = 0.0f, .user = 1}, body.get());
    Steps(5);
    body->SetVelocity({2.0f, 0.0f});
    body->SetPosition({30.0f, body->Position().y});
    EXPECT_EQ(body->Velocity().x, 2.0f);
    EXPECT_EQ(world.OverlapPoint({30.0f, 0.5f}).front(), box.get());
    Steps(5);
    EXPECT_EQ(Count(ContactPhase::Exit), 0);
    EXPECT_NEAR(body->Position().x, 30.2f, 1e-3f);
}

struct FrictionCase {
    float a;
    float b;
    float combined;

    friend void PrintTo(const FrictionCase& value, std::ostream* os) { *os << value.a << " with " << value.b; }
};

class FrictionCombining : public PhysicsTest, public ::testing::WithParamInterface<FrictionCase> {};

// A box sliding on the floor loses mu * g * dt of speed each step.
TEST_P(FrictionCombining, IsTheSquareRootOfTheProduct) {
    const auto floor = StaticBox({0.0f, -0.5f}, {400.0f, 1.0f}, 100);
    floor->SetFriction(GetParam().a);
    const auto body = DynamicBody({0.0f, 0.5f});
    const auto box = world.CreateCollider({.shapes = {BoxShape{}}, .friction = 0.0f}, body.get());
    Steps(5);
    // Set while touching: the contact must take the new value.
    box->SetFriction(GetParam().b);
    body->SetVelocity({10.0f, 0.0f});
    world.Step();
    const float loss = 10.0f - body->Velocity().x;
    // For a combined 0.6 the loss is 0.6 * 9.81 * 0.02, about 0.118.
    EXPECT_NEAR(loss, GetParam().combined * 9.81f * PhysicsWorld::kStepSeconds, 2e-3f);
}

// 0.4 with 0.9 gives sqrt(0.36) = 0.6 where an average would give 0.65, and 0.8 with 0 gives none
// where an average would give 0.4.
INSTANTIATE_TEST_SUITE_P(, FrictionCombining,
                         ::testing::Values(FrictionCase{0.8f, 0.8f, 0.8f}, FrictionCase{0.4f, 0.9f, 0.6f},
                                           FrictionCase{0.8f, 0.0f, 0.0f}));

}  // namespace
}  // namespace physics::testing
