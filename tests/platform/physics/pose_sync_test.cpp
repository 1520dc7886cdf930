// Transforms and bodies kept in step: teleports, carried children, interpolated drawing and repeatable runs.
#include <gtest/gtest.h>

#include "platform/os/random.h"
#include "scene_fixture.h"

namespace yk::testing {
namespace {

using PoseSync = SceneTest;

TEST_F(PoseSync, WritingATransformTeleportsTheBodyForTheNextQueryKeepingItsVelocity) {
    GameObject& ball = Object("Ball", {0.0f, 10.0f});
    auto& body = ball.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    ball.AddComponent<CircleCollider2D>();
    body.SetVelocity({2.0f, 0.0f});
    Frames(3);

    ball.GetTransform().SetPosition({-20.0f, 3.0f, 0.0f});
    const RaycastHit2D hit = Physics2D::Raycast({-20.0f, 10.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, ball.GetComponent<CircleCollider2D>());
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-4f);
    EXPECT_EQ(body.Velocity(), glm::vec2(2.0f, 0.0f));
    EXPECT_EQ(body.Position(), glm::vec2(-20.0f, 3.0f));

    // The body's own setter moves the object too.
    body.SetPosition({4.0f, -1.0f});
    EXPECT_EQ(glm::vec2(ball.GetTransform().Position()), glm::vec2(4.0f, -1.0f));
    EXPECT_EQ(Physics2D::OverlapPoint({4.0f, -1.0f}), ball.GetComponent<CircleCollider2D>());
    EXPECT_EQ(body.Velocity(), glm::vec2(2.0f, 0.0f));
}

TEST_F(PoseSync, TurningARoundBodyOnTheSpotKeepsItsTouchesAndAPieceMadeLaterFeelsTheTurn) {
    auto& zone = Object("Zone", {0.0f, 0.0f}).AddComponent<BoxCollider2D>();
    zone.SetSize({4.0f, 4.0f});
    zone.SetTrigger(true);
    auto& zoneLog = zone.Owner().AddComponent<ContactLog>();
    GameObject& shot = Object("Shot", {0.0f, 0.0f});
    auto& body = shot.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetNeverSleep(true);
    shot.AddComponent<CircleCollider2D>().SetRadius(0.2f);
    Frames(3);
    ASSERT_EQ(zoneLog.Count("trigger-enter", "Shot"), 1);

    for (float degrees : {30.0f, 60.0f, 90.0f}) {
        shot.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
        Frames(2);
        EXPECT_NEAR(body.Rotation(), degrees, 1e-4f);
        EXPECT_NEAR(shot.GetTransform().EulerAngles().z, degrees, 1e-3f);
    }
    EXPECT_EQ(zoneLog.Count("trigger-enter"), 1);
    EXPECT_EQ(zoneLog.Count("trigger-exit"), 0);

    // A box joined to the turned body sits where the turn puts it: a quarter turn takes its offset from x to y.
    auto& fin = Object("Fin", {3.0f, 0.0f}, &shot).AddComponent<BoxCollider2D>();
    fin.SetSize({0.2f, 0.2f});
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 3.0f}), &fin);
    EXPECT_EQ(Physics2D::OverlapPoint({3.0f, 0.0f}), nullptr);
    Frames(2);
    EXPECT_NEAR(body.Rotation(), 90.0f, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 3.0f}), &fin);
}

TEST_F(PoseSync, AColliderOnItsBodysOwnObjectFollowsItsScaleItsParentAndTheLossOfItsBody) {
    GameObject& shot = Object("Shot", {0.0f, 0.0f});
    auto& body = shot.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    auto& circle = shot.AddComponent<CircleCollider2D>();
    circle.SetRadius(0.5f);
    Frames(2);

    shot.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    shot.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    EXPECT_EQ(Physics2D::OverlapPoint({5.4f, 0.0f}), &circle);
    shot.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    EXPECT_EQ(Physics2D::OverlapPoint({5.9f, 0.0f}), &circle);
    Frames(1);

    // A half turn about y mirrors it, as a negative scale would: a piece off its centre goes to the other side.
    shot.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    shot.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    auto& fin = shot.AddComponent<BoxCollider2D>();
    fin.SetSize({0.2f, 0.2f});
    fin.SetOffset({3.0f, 0.0f});
    Frames(1);
    ASSERT_EQ(Physics2D::OverlapPoint({8.0f, 0.0f}), &fin);
    shot.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    EXPECT_EQ(Physics2D::OverlapPoint({2.0f, 0.0f}), &fin);
    Frames(1);
    shot.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    EXPECT_EQ(Physics2D::OverlapPoint({5.0f, 3.0f}), &fin);
    Rt().DestroyImmediate(fin);
    shot.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    Frames(1);

    // Its own scale stays 2 under a parent of scale 2: it is four times as large, at the place the parent puts it.
    GameObject& holder = Object("Holder", {5.0f, 0.0f});
    holder.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    shot.GetTransform().SetParent(&holder.GetTransform(), false);
    EXPECT_EQ(Physics2D::OverlapPoint({16.9f, 0.0f}), &circle);
    Frames(1);

    // Without its body it stays in the world, and still goes wherever its object is put.
    Rt().DestroyImmediate(body);
    holder.GetTransform().SetPosition({0.0f, -20.0f, 0.0f});
    EXPECT_EQ(Physics2D::OverlapPoint({11.9f, -20.0f}), &circle);
    EXPECT_EQ(circle.AttachedRigidbody(), nullptr);
}

TEST_F(PoseSync, MovingAParentMovesTheCollidersBelowItWhateverTheyBelongTo) {
    GameObject& parent = Object("Parent", {0.0f, 0.0f});
    auto& wall = Object("Wall", {1.0f, 0.0f}, &parent).AddComponent<BoxCollider2D>();
    GameObject& crab = Object("Crab", {-1.0f, 0.0f}, &parent);
    crab.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
    auto& shell = Object("Shell", {0.5f, 0.0f}, &crab).AddComponent<BoxCollider2D>();
    Frames(1);

    parent.GetTransform().SetPosition({10.0f, 5.0f, 0.0f});
    EXPECT_EQ(Physics2D::OverlapPoint({11.0f, 5.0f}), &wall);
    EXPECT_EQ(Physics2D::OverlapPoint({9.5f, 5.0f}), &shell);

    // A half turn about y mirrors what is below, as a negative x scale does.
    crab.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    EXPECT_EQ(Physics2D::OverlapPoint({8.5f, 5.0f}), &shell);
    EXPECT_NEAR(crab.GetComponent<Rigidbody2D>()->Rotation(), 0.0f, 1e-4f);
    Frames(3);
    EXPECT_NEAR(crab.GetTransform().Right().x, -1.0f, 1e-4f);  // the write back keeps the turn
}

TEST_F(PoseSync, ACollidersBodyIsTheNearestOneAboveItWhereverItIsMoved) {
    GameObject& crate = Object("Crate", {0.0f, 5.0f});
    auto& body = crate.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    auto& lid = Object("Lid", {3.0f, 5.0f}).AddComponent<BoxCollider2D>();
    Frames(1);
    EXPECT_EQ(lid.AttachedRigidbody(), nullptr);

    lid.GetTransform().SetParent(&crate.GetTransform());
    EXPECT_EQ(lid.AttachedRigidbody(), &body);
    body.SetVelocity({0.0f, -10.0f});
    Frames(6);  // 0.1 s
    EXPECT_NEAR(lid.Bounds().Center().y, 4.0f, 1e-3f);
    EXPECT_EQ(body.AttachedColliders(), std::vector<Collider2D*>{&lid});

    // Without a body it stays where it was, in the world.
    Rt().DestroyImmediate(body);
    EXPECT_EQ(lid.AttachedRigidbody(), nullptr);
    Frames(6);
    EXPECT_NEAR(lid.Bounds().Center().y, 4.0f, 1e-3f);
    EXPECT_EQ(Physics2D::OverlapPoint({3.0f, 4.0f}), &lid);
}

/// Records where its object is at the start of drawing and in the update.
class PoseWatch : public Component {
public:
    void Awake() override {
        _hook = Runtime::Current().AddHook(Phase::Draw, [this] { drawn.push_back(At()); });
    }
    void OnDestroy() override { Runtime::Current().RemoveHook(_hook); }
    void Update() override { logic.push_back(At()); }
    float At() const { return GetTransform().Position().x; }

    std::vector<float> drawn;
    std::vector<float> logic;

private:
    int _hook = 0;
};

TEST_F(PoseSync, DrawingSeesInterpolatedPosesAndLogicOnlyStepped) {
    GameObject& ball = Object("Ball", {0.0f, 0.0f});
    auto& body = ball.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetNeverSleep(true);
    ball.AddComponent<CircleCollider2D>();
    auto& watch = ball.AddComponent<PoseWatch>();
    body.SetVelocity({5.0f, 0.0f});  // 0.1 a step
    Frames(60);

    constexpr float kStep = 0.1f;
    std::size_t between = 0;
    for (std::size_t i = 0; i < watch.logic.size(); ++i) {
        const float steps = watch.logic[i] / kStep;
        EXPECT_NEAR(steps, std::round(steps), 1e-3f) << "frame " << i;
        const float drawnSteps = watch.drawn[i] / kStep;
        if (std::abs(drawnSteps - std::round(drawnSteps)) > 0.1f) ++between;
        EXPECT_LE(watch.drawn[i], watch.logic[i] + 1e-5f);
        EXPECT_GE(watch.drawn[i], watch.logic[i] - kStep - 1e-5f);
    }
    EXPECT_GT(between, watch.logic.size() / 2);
    // Drawn poses advance smoothly: by 5/60 each frame once moving.
    for (std::size_t i = 10; i < watch.drawn.size(); ++i)
        EXPECT_NEAR(watch.drawn[i] - watch.drawn[i - 1], 5.0f / 60.0f, 1e-3f);
    EXPECT_EQ(watch.logic.back(), body.Position().x);
}

/// Pushes its body about from the shared random source in every fixed step.
class Jostler : public Component {
public:
    void FixedUpdate() override {
        Random& random = Random::Shared();
        GetComponent<Rigidbody2D>()->AddForce({random.Range(-40.0f, 40.0f), random.Range(0.0f, 60.0f)});
        if (random.Range(0, 50) == 0) GetComponent<Rigidbody2D>()->AddImpulse({0.0f, 8.0f});
    }
};

std::uint64_t RunTenThousandFrames(std::uint64_t seed) {
    Random::Shared().Seed(seed);
    Runtime runtime;
    auto& ground = runtime.CreateObject("Ground").AddComponent<EdgeCollider2D>();
    ground.SetPoints({{40.0f, 0.0f}, {10.0f, -2.0f}, {-10.0f, -2.0f}, {-40.0f, 0.0f}});
    for (int i = 0; i < 12; ++i) {
        GameObject& object = runtime.CreateObject("Body");
        object.GetTransform().SetPosition({static_cast<float>(i * 3 - 18), 2.0f + static_cast<float>(i % 3), 0.0f});
        object.AddComponent<Rigidbody2D>().SetFreeze(i % 4 == 0, false);
        if (i % 2 == 0) {
            object.AddComponent<CircleCollider2D>();
        } else {
            object.AddComponent<BoxCollider2D>();
        }
        object.AddComponent<Jostler>();
    }
    for (int frame = 0; frame < 10'000; ++frame) runtime.Frame();
    return Physics2D::StateHash();
}

TEST(PhysicsComponentsDeterminism, TheSameSeedGivesTheSameStateAfterTenThousandFrames) {
    const std::uint64_t first = RunTenThousandFrames(7);
    EXPECT_EQ(RunTenThousandFrames(7), first);
    EXPECT_NE(RunTenThousandFrames(8), first);
}

}  // namespace
}  // namespace yk::testing
