// Bodies built from components on the real frame loop, against terrain.
#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace yk::testing {
namespace {

/// Drives a body sideways at a set speed in every fixed step, as ground movement does.
class Runner : public Component {
public:
    // Replaces only the horizontal speed and keeps the vertical one, so gravity and slopes still
    // act on the body. Setting it anew each step makes up for what friction took. The object must
    // also have a Rigidbody2D, as the pointer is used unchecked.
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody2D>();
        body->SetVelocity({speed, body->Velocity().y});
    }
    float speed = 0.0f;
};

/// Moves its object by transform every frame and takes what lands on it as a child, as a moving platform does.
class Carrier : public Component, public ICollisionHandler2D {
public:
    // Moves by the frame's time, not the fixed step, so the physics sees the platform as a
    // transform written from outside rather than as a moving body.
    void Update() override {
        GetTransform().SetPosition(GetTransform().Position() +
                                   glm::vec3(velocity, 0.0f) * Runtime::Current().Time().deltaTime);
    }
    // Colliders without a body are ignored. The default `SetParent` keeps the world pose, so the
    // rider does not jump when it is taken on.
    void OnCollisionEnter2D(const Collision2D& collision) override {
        if (collision.rigidbody) collision.rigidbody->GetTransform().SetParent(&GetTransform());
    }
    // Losing contact even briefly would detach the rider, so a steady ride depends on no exit
    // being reported.
    void OnCollisionExit2D(const Collision2D& collision) override {
        if (collision.rigidbody) collision.rigidbody->GetTransform().SetParent(nullptr);
    }
    glm::vec2 velocity{0.0f, 0.0f};
};

using TerrainComponents = SceneTest;

// Flat from x = -20 to 0, a 15 degree slope up to x = 15, flat again to 30, with a joint every unit: one loop, solid
// inside.
std::vector<glm::vec2> HillOutline() {
    // About 0.268 a unit, so the upper flat lies near y = 4.02.
    const float rise = std::tan(glm::radians(15.0f));
    std::vector<glm::vec2> points{{-20.0f, -5.0f}, {30.0f, -5.0f}};
    // After the bottom edge the surface is laid from right to left, which keeps the whole outline
    // counterclockwise. The ranges meet without sharing an x, so no point is doubled. The last
    // edge, from (-20, 0) down to (-20, -5), is left to the loop flag.
    for (int x = 30; x >= 15; --x) points.emplace_back(static_cast<float>(x), 15.0f * rise);
    for (int x = 14; x >= 0; --x) points.emplace_back(static_cast<float>(x), static_cast<float>(x) * rise);
    for (int x = -1; x >= -20; --x) points.emplace_back(static_cast<float>(x), 0.0f);
    return points;
}

TEST_F(TerrainComponents, ABodySlidesOverJoinedTerrainWithoutSnaggingOrLeavingTheGround) {
    auto& terrain = Object("Ground", {0.0f, 0.0f}).AddComponent<EdgeCollider2D>();
    terrain.SetPoints(HillOutline());
    terrain.SetLoop(true);
    terrain.SetFriction(0.8f);
    const Actor actor = MakeActor({-5.0f, 0.0f}, 0.3f, 11.0f);
    auto& legLog = actor.leg->Owner().AddComponent<ContactLog>();
    Frames(20);
    // The log sits on the leg alone, so touches by the torso cannot disturb the counts.
    ASSERT_EQ(legLog.Count("enter", "Ground"), 1);
    auto& runner = actor.root->AddComponent<Runner>();
    runner.speed = 8.0f;

    Frames(1);  // it starts

    // Every two frames hold at least one step: 0.16 units, less what the leg's friction takes.
    float lastX = At(*actor.root).x;
    // Up to the crest, where it would fly off.
    for (int frame = 0; frame < 600 && At(*actor.root).x < 14.0f; frame += 2) {
        // A frame of 1/60 s can pass without a fixed step of 0.02 s, so progress is measured over
        // two frames, which last 0.033 s.
        Frames(2);
        const float x = At(*actor.root).x;
        ASSERT_GT(x - lastX, 0.06f) << "snagged at x = " << x;
        lastX = x;
    }
    // The loop also ends after 600 frames; this tells arrival from running out of time. The 19
    // units take about 2.4 s at full speed, or some 143 frames.
    EXPECT_GT(At(*actor.root).x, 14.0f);
    // The terrain is one collider, so crossing its joints must not start or end a contact.
    EXPECT_EQ(legLog.Count("enter"), 1);
    EXPECT_EQ(legLog.Count("exit"), 0);
}

TEST_F(TerrainComponents, TurningRoundMirrorsTheChildrenWithoutLosingTheGroundContact) {
    Ground("Ground", 0.0f, 0.0f, {100.0f, 1.0f});
    const Actor actor = MakeActor({0.0f, 0.0f});
    auto& log = actor.root->AddComponent<ContactLog>();
    Frames(30);
    ASSERT_EQ(log.Count("enter", "Ground"), 1);
    const float standingY = At(*actor.root).y;
    // Drops the landing, so any enter counted below comes from turning round.
    log.entries.clear();

    for (int turn = 0; turn < 6; ++turn) {
        const float side = turn % 2 == 0 ? -1.0f : 1.0f;
        actor.root->GetTransform().SetLocalScale({side, 1.0f, 1.0f});
        // Read before any frame runs: the new scale must reach the child's collider at once. The
        // leg sits 0.3 to the front, so a scale of -1 puts it 0.3 behind.
        EXPECT_NEAR(actor.leg->Bounds().Center().x, At(*actor.root).x + 0.3f * side, 1e-4f);
        Frames(5);
    }
    EXPECT_EQ(log.Count("enter"), 0);
    EXPECT_EQ(log.Count("exit"), 0);
    // Shows that the log was still receiving calls, so the zero counts above mean an unbroken
    // contact.
    EXPECT_GT(log.Count("stay", "Ground"), 0);
    EXPECT_NEAR(At(*actor.root).y, standingY, 0.01f);
    EXPECT_NEAR(actor.body->Velocity().y, 0.0f, 0.05f);
}

TEST_F(TerrainComponents, ABodyRidesAPlatformThatMovesByTransformAndTakesItAsParent) {
    auto& platform = Ground("Platform", 0.0f, 0.0f, {10.0f, 1.0f});
    auto& carrier = platform.Owner().AddComponent<Carrier>();
    // Starts 0.2 above the platform, so that it falls and lands; the landing is what makes the
    // carrier adopt it.
    const Actor actor = MakeActor({0.0f, 0.2f});
    auto& log = actor.root->AddComponent<ContactLog>();
    Frames(30);
    ASSERT_EQ(actor.root->Parent(), &platform.Owner());
    const glm::vec2 standing = At(*actor.root) - At(platform.Owner());

    carrier.velocity = {3.0f, 1.0f};
    Frames(120);
    const glm::vec2 riding = At(*actor.root) - At(platform.Owner());
    // 120 frames are 2 s, so 3 a second gives 6.
    EXPECT_NEAR(At(platform.Owner()).x, 6.0f, 1e-3f);
    EXPECT_NEAR(riding.x, standing.x, 1e-3f);
    EXPECT_NEAR(riding.y, standing.y, 0.02f);
    // The landing is still in the log, so this one enter is that landing and the ride has added
    // none.
    EXPECT_EQ(log.Count("enter", "Platform"), 1);
    EXPECT_EQ(log.Count("exit"), 0);
}

TEST_F(TerrainComponents, AOneWayPlatformIsPassedFromBelowAndLandedOnFromAbove) {
    Ground("Floor", 0.0f, 0.0f, {100.0f, 1.0f});
    auto& platform = Ground("Ledge", 0.0f, 4.15f, {8.0f, 0.3f});
    platform.SetOneWay(true);
    platform.Owner().SetTag("Droppable");
    const Actor actor = MakeActor({0.0f, 0.0f}, 0.3f, 1.0f);
    auto& log = actor.root->AddComponent<ContactLog>();
    Frames(10);
    // The torso's top is at 4.1 while the ledge spans 3.85 to 4.15, so the actor starts partly
    // inside it. Clearing leaves only what the jump causes.
    log.entries.clear();

    actor.body->SetVelocity({0.0f, 13.0f});
    bool landed = false;
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        if (log.Count("enter", "Ledge") > 0 && !landed) {
            landed = true;
            // Only the first enter is judged: by then the feet must be level with the ledge's top
            // at 4.15, give or take 0.05.
            EXPECT_GE(At(*actor.root).y, 4.1f) << "touched while passing";
        }
    }
    EXPECT_EQ(log.Count("enter", "Ledge"), 1);
    EXPECT_EQ(log.Count("exit", "Ledge"), 0);
    EXPECT_NEAR(At(*actor.root).y, 4.15f, 0.02f);
    const ContactLog::Entry* stay = log.Last("stay");
    ASSERT_NE(stay, nullptr);
    EXPECT_NEAR(stay->normal.y, 1.0f, 1e-3f);

    // Dropping through: the body ignores the platform for each of its colliders.
    for (Collider2D* mine : actor.body->AttachedColliders()) Physics2D::IgnoreCollision(*mine, platform);
    Frames(60);
    EXPECT_LT(At(*actor.root).y, 0.1f);
    // Ignoring the pair ends the touch with a normal exit. Only the leg stood on the ledge, as the
    // torso begins 0.1 higher, so there is just one.
    EXPECT_EQ(log.Count("exit", "Ledge"), 1);
}

TEST_F(TerrainComponents, ACompositeIsOneIdentityForItsMembersShapes) {
    GameObject& wall = Object("Wall", {0.0f, 0.0f});
    auto& composite = wall.AddComponent<CompositeCollider2D>();
    for (int i = 0; i < 3; ++i) {
        auto& piece = Object("Piece", {static_cast<float>(i), 0.0f}, &wall).AddComponent<BoxCollider2D>();
        piece.SetUsedByComposite(true);
    }
    const Actor actor = MakeActor({1.0f, 0.5f});
    auto& log = actor.root->AddComponent<ContactLog>();
    Frames(30);

    // The leg spans x = 0.7 to 1.9 and so lies over two pieces, yet the touch is reported once,
    // under the composite's object.
    EXPECT_EQ(log.Count("enter"), 1);
    EXPECT_EQ(log.Count("enter", "Wall"), 1);
    EXPECT_NEAR(composite.Bounds().Size().x, 3.0f, 0.05f);  // with the solver's skin
    // Aimed at the last piece. The mask leaves out the actor, which is on layer 10, and the hit
    // must name the composite rather than the piece.
    const RaycastHit2D hit = Physics2D::Raycast({2.0f, 5.0f}, {0.0f, -1.0f}, 10.0f, Layers::GetMask({"Default"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, &composite);
}

}  // namespace
}  // namespace yk::testing
