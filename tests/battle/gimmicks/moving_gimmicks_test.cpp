// Pits and checkpoints, the bamboo cannon, the hermit crab and the sheep cloud, against the stand-in party of the
// world's small stage.
#include <gtest/gtest.h>

#include "battle/gimmicks/bamboo_cannon.h"
#include "battle/gimmicks/hermit_crab.h"
#include "battle/gimmicks/pit_fall.h"
#include "battle/gimmicks/sheep_cloud.h"
#include "content/yaml_reader.h"
#include "engine/world/combat/health.h"
#include "engine/world/physics/isolated_physics.h"
#include "engine/world/world_fixture.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/animation/skeleton_data.h"
#include "platform/input/input.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/window.h"
#include "support/stage_fixture.h"

namespace battle {
namespace {

using TorvaneEngine::testing::TestPlayer;

// The death clip lasts 0.3 s, less than the 0.5 s that the pit tests run after Die, so it has
// ended by the time they look at where anyone stands.
constexpr const char* kRig = R"(
name: Member
bones:
  root: {}
slots:
  body: {bone: root, attachment: torso}
skins:
  default:
    body: {torso: {size: [1, 2], color: "#406040"}}
animations:
  Idle: {duration: 1, bones: {root: {rotate: [[0, 0], [1, 0]]}}}
  sk0001_die: {duration: 0.3, bones: {root: {rotate: [[0, 0], [0.3, 90]]}}}
)";

std::shared_ptr<yk::anim::SkeletonData> MemberRig() {
    return yk::anim::SkeletonData::Parse(yk::content::ReadYamlText(kRig, "Rig/Test/Member.rig.yaml"));
}

class Gimmicks : public TorvaneEngine::testing::WorldTest {
protected:
    Gimmicks() { Ground(0, 0, {80, 1}); }

    /// A party member whose skeleton can play its death.
    TestPlayer& Member(glm::vec2 at) {
        TestPlayer& player = Player(at);
        auto& skeleton = player.Owner().AddComponent<yk::anim::SkeletonAnimation>();
        static const auto rig = MemberRig();
        skeleton.SetRig(rig);
        return player;
    }
    // Only starts the clip and leaves health alone, so a test can play the death of a member the
    // pit has killed or of one who is still alive.
    static void Die(TestPlayer& player) { player.Skeleton()->SetAnimation("sk0001_die", false); }
    static glm::vec2 At(const yk::Component& component) { return glm::vec2(component.GetTransform().Position()); }
    // Sets the member down at the point without passing over anything between, so only triggers at
    // the end point are met. The three frames let physics report entries and exits before the
    // caller checks.
    void Walk(TestPlayer& player, glm::vec2 to) {
        player.GetTransform().SetPosition({to, 0.0f});
        Frames(3);
    }
    void Press(yk::input::Key key) {
        _input.Queue(yk::input::KeyEvent{key, true});
        Frames(1);
        _input.Queue(yk::input::KeyEvent{key, false});
        Frames(1);
    }

private:
    yk::input::Input _input{Rt()};
};

// Offsets are from the pit, which the tests spawn at (10, 2): the deadly box covers x 7 to 13,
// Start lies at 10 - 30 = -20 and the checkpoint at 10 - 15 = -5. The tests expect these x values.
constexpr const char* kPit = R"(
components:
  SimpleObstacle: {_damage: {damage: 9999}}
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [6, 4], isTrigger: true}
  PitFall: {_alwaysActive: true, _defaultEnterPoint: Start}
children:
  Start: {at: [-30, 0]}
  Checkpoint:
    at: [-15, 0]
    components:
      Rigidbody2D: {bodyType: Kinematic}
      BoxCollider2D: {size: [1, 8], isTrigger: true}
      PitFallEnterPoint: {pitFall: .}
)";

TEST_F(Gimmicks, APitKillsTheFallenMemberAndPutsTheNextOneAtTheLastCheckpoint) {
    Template("Test/Pit", kPit);
    TestPlayer& second = Member({-40, 0});
    // The member created last is the one on the field; the other waits at -40, clear of both the
    // checkpoint and the pit.
    TestPlayer& first = Member({-20, 0});
    party->members = {yk::Ref<TestPlayer>(&first), yk::Ref<TestPlayer>(&second)};
    auto& pit = SpawnWith<PitFall>("Test/Pit", {10, 2});
    Frames(2);
    EXPECT_EQ(pit.EnterPoint()->Name(), "Start");

    Walk(first, {-5, 0});  // through the checkpoint
    EXPECT_EQ(pit.EnterPoint()->Name(), "Checkpoint");
    first.BecomeInvulnerable(true);
    Walk(first, {10, 0});
    EXPECT_FALSE(first.IsAlive());  // the pit hits through invulnerability

    Die(first);
    // No frame has run since Die, so the field changes hands while the clip is still playing, and
    // the party already has its next member when the clip ends.
    party->player = yk::Ref<TestPlayer>(&second);  // the party's own swap
    Seconds(0.5f);
    EXPECT_NEAR(At(second).x, -5.0f, 1e-4f);
}

TEST_F(Gimmicks, WhenTheLastMemberFallsTheRevivedPartyStartsAtTheDefaultCheckpoint) {
    Template("Test/Pit", kPit);
    TestPlayer& player = Member({0, 0});
    SpawnWith<PitFall>("Test/Pit", {10, 2});
    Frames(2);
    Walk(player, {10, 0});
    Die(player);
    Seconds(0.5f);
    EXPECT_NEAR(At(player).x, 10.0f, 1e-4f);  // nobody left to move

    player.Health()->Reset();
    player.revived.Invoke(&player, TorvaneEngine::EventActionArgs{});
    // No frame runs between the event and this check, so the move has to happen while revived is
    // being invoked. The checkpoint at -5 was never touched, as Walk jumped from 0 to 10, which
    // leaves Start at -20.
    EXPECT_NEAR(At(player).x, -20.0f, 1e-4f);
}

TEST_F(Gimmicks, APitCatchesOnlyThePlayerOnTheFieldAndNobodyWhoGaveUp) {
    Template("Test/Pit", kPit);
    TestPlayer& bystander = Member({30, 0});
    TestPlayer& player = Member({-20, 0});
    SpawnWith<PitFall>("Test/Pit", {10, 2});
    Frames(2);

    bystander.BecomeInvulnerable(true);
    Walk(bystander, {10, 0});
    EXPECT_TRUE(bystander.FirstHitbox()->IsInvulnerable());  // not the member on the field
    Walk(bystander, {30, 0});
    Die(player);  // a death elsewhere leaves the pit out of it
    Seconds(0.5f);
    EXPECT_NEAR(At(player).x, -20.0f, 1e-4f);

    // Standing at 10 is deadly, as the tests above show; gameEnd alone must keep the member alive
    // here.
    player.gameEnd = true;
    Walk(player, {10, 0});
    EXPECT_TRUE(player.IsAlive());
}

constexpr const char* kCannon = R"(
components:
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [2, 2], isTrigger: true}
  BambooCannon: {_startAngle: 30, _endAngle: 90, _canon: Barrel}
children:
  Barrel: {}
)";

TEST_F(Gimmicks, TheBarrelSwingsBetweenItsLimitsWithoutShivering) {
    Template("Test/Cannon", kCannon);
    auto& cannon = SpawnWith<BambooCannon>("Test/Cannon", {0, 10});
    Frames(1);
    // Angle runs opposite to the configured limits: 30 reads as 360 - 30 = 330 and 90 as 360 - 90
    // = 270. The swing begins at the first limit and lowers the reading, so one second at 20
    // degrees a second gives 310.
    EXPECT_NEAR(cannon.Angle(), 330.01f, 0.5f);
    Seconds(1);
    EXPECT_NEAR(cannon.Angle(), 310.0f, 0.5f);  // swinging at 20 degrees a second
    float low = cannon.Angle(), high = cannon.Angle();
    int turns = 0;
    float direction = cannon.CurrentDirection();
    // A sweep covers 60 degrees in 3 s. One second has already passed, so the turns fall about 2,
    // 5, 8 and 11 s into these 12 s, four in all. A barrel that flickered at a limit would change
    // direction more often and fail the count.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Frames(1);
        low = std::min(low, cannon.Angle());
        high = std::max(high, cannon.Angle());
        if (cannon.CurrentDirection() != direction) ++turns;
        direction = cannon.CurrentDirection();
    }
    EXPECT_NEAR(low, 269.5f, 0.5f);
    EXPECT_NEAR(high, 329.5f, 0.5f);
    EXPECT_EQ(turns, 4);
}

TEST_F(Gimmicks, TheCannonLoadsAPlayerCarriesItAndFiresItAlongTheBarrel) {
    Template("Test/Cannon", kCannon);
    TestPlayer& player = Player({-20, 0});
    auto& cannon = SpawnWith<BambooCannon>("Test/Cannon", {0, 4});
    Frames(2);

    player.BecomeInvulnerable(true);
    Walk(player, {0, 2});
    EXPECT_FALSE(cannon.IsLoaded());  // an invulnerable player passes
    // The player has to leave the box while still invulnerable, so that the next Walk is a new
    // entry.
    Walk(player, {-20, 0});
    player.BecomeInvulnerable(false);
    Walk(player, {0, 2});
    ASSERT_TRUE(cannon.IsLoaded());
    EXPECT_TRUE(player.inCannon);
    EXPECT_FALSE(player.modelVisible);
    EXPECT_FALSE(player.FirstHitbox()->Owner().GetComponent<yk::Collider2D>()->Enabled());
    Seconds(0.5f);
    EXPECT_NEAR(At(player).x, 0.0f, 1e-3f);  // carried at the cannon
    EXPECT_NEAR(At(player).y, 4.0f, 1e-3f);

    Press(yk::input::Key::J);
    EXPECT_FALSE(cannon.IsLoaded());
    EXPECT_FALSE(player.inCannon);
    EXPECT_TRUE(player.modelVisible);
    EXPECT_FALSE(player.grounded);
    // The shot leaves against the direction of Angle: at 310 degrees the cosine is 0.64 and the
    // sine -0.77, and the player flies towards (-0.64, 0.77), up to the left. The ratio below is
    // the same for both directions, so the sign of x is checked on its own.
    const float radians = glm::radians(cannon.Angle());
    const glm::vec2 velocity = player.Physics()->Velocity();
    EXPECT_LT(velocity.x, 0.0f);
    EXPECT_NEAR(velocity.y / velocity.x, std::sin(radians) / std::cos(radians), 0.1f);

    Walk(player, {0, 2});
    EXPECT_FALSE(cannon.IsLoaded());  // reloading
    Walk(player, {-20, 0});
    Seconds(1);
    Walk(player, {0, 2});
    EXPECT_TRUE(cannon.IsLoaded());
}

/// The game's own templates, on their own, with a window for their pictures.
class GameTemplates : public yk::testing::StageTest {
protected:
    GameTemplates() : StageTest(true) {}
    render::Window _window{{.offscreen = true}};
};

TEST_F(GameTemplates, TheStagesCannonSendsThePlayerOnAndUp) {
    // The stages run to the right and set their cannons before a height to reach: the barrel aims up to the right
    // over its whole swing.
    auto& cannon = *Spawn("Prefab/Battle/Gimmick/BambooCannon", {0, 0}).GetComponent<BambooCannon>();
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Frames(1);
        const float radians = glm::radians(cannon.Angle());
        // The shot goes against the barrel's angle, hence the minus signs. With both parts above
        // 0.3 the angle has to stay between about 197.5 and 252.5 degrees; at 225, for example,
        // both are 0.71.
        const glm::vec2 direction(-std::cos(radians), -std::sin(radians));
        ASSERT_GT(direction.x, 0.3f) << "at " << cannon.Angle();
        ASSERT_GT(direction.y, 0.3f) << "at " << cannon.Angle();
    }
}

// The body is 0.8 high, so a crab spawned 0.4 above a surface rests on it at once. Touch reaches
// 1.2 to each side, beyond the body's 0.7, so a player can set it off from beside the crab.
constexpr const char* kCrab = R"(
layer: 12
components:
  Rigidbody2D: {freezeRotation: true, gravityScale: 1}
  BoxCollider2D: {size: [1.4, 0.8]}
  HermitCrab: {}
children:
  Guard: {layer: 12, components: {BoxCollider2D: {size: [1.6, 0.8], isTrigger: true}}}
  Touch: {layer: 12, components: {BoxCollider2D: {size: [2.4, 1.2], isTrigger: true}}}
)";

TEST_F(Gimmicks, ACrabWalksOnceTouchedAndTurnsAtALedgeForGood) {
    yk::Physics2D::SetGravity({0.0f, -10.0f});
    Template("Test/Crab", kCrab);
    Ground(60, 3, {10, 1}, "Ledge");  // the crab's own stretch, x 55 to 65
    TestPlayer& player = Player({40, 0});
    auto& crab = SpawnWith<HermitCrab>("Test/Crab", {60, 3.4f});
    Seconds(1);
    EXPECT_FALSE(crab.IsMoving());

    Walk(player, {58.7f, 3});
    Walk(player, {40, 0});
    ASSERT_TRUE(crab.IsMoving());
    Seconds(3);
    EXPECT_GT(At(crab).x, 62.0f);
    Seconds(3);
    EXPECT_FALSE(crab.IsFacingRight());
    const float x = At(crab).x;
    Seconds(1);
    EXPECT_LT(At(crab).x, x - 0.5f);  // walking left, looking left
    EXPECT_FALSE(crab.IsFacingRight());
    // The crab's centre rides at 3.4 on the ledge, whose top is at 3; past the edge it would sink
    // below that.
    EXPECT_GT(At(crab).y, 3.0f);  // never off the ledge
}

TEST_F(Gimmicks, ACrabTurnsBeforeAPlayerWithAWallBehindButPushesOnAtABareWall) {
    yk::Physics2D::SetGravity({0.0f, -10.0f});
    Template("Test/Crab", kCrab);
    Ground(12, 4, {1, 4}, "Wall");
    TestPlayer& player = Player({-20, 0});
    auto& crab = SpawnWith<HermitCrab>("Test/Crab", {0, 0.4f});
    Frames(2);
    Walk(player, {-1.4f, 0});
    Walk(player, {-20, 0});
    ASSERT_TRUE(crab.IsMoving());
    // The wall's near face is at 12 - 0.5 = 11.5, so the body, 0.7 to each side, stops at about
    // 10.8.
    Seconds(13);
    EXPECT_TRUE(crab.IsFacingRight());  // against the wall, still walking into it
    EXPECT_GT(At(crab).x, 10.0f);

    Walk(player, {0, 0});
    // Both are moved before a frame runs, so the crab finds the player already 1.6 in front of it,
    // with the wall 2.9 beyond the player.
    crab.GetTransform().SetPosition({7, 0.4f, 0});
    player.GetTransform().SetPosition({8.6f, 0, 0});
    Frames(3);
    EXPECT_FALSE(crab.IsFacingRight());
}

TEST_F(Gimmicks, TheSheepCloudStaysWhereItIsAndStillCarriesWhoeverStandsOnIt) {
    yk::Physics2D::SetGravity({0.0f, -10.0f});
    Template("Test/Cloud", R"(
components:
  Rigidbody2D: {bodyType: Kinematic}
  BoxCollider2D: {size: [4, 0.5]}
  SheepCloud: {_speed: 2, _sequences: [{Position: [20, 4]}, {Position: [30, 4]}]}
)");
    // The cloud's top is at 4.25, so the player falls 0.35 onto it. At speed 2, a cloud that
    // followed its two positions would be well to the right of 20 after two seconds.
    auto& cloud = SpawnWith<SheepCloud>("Test/Cloud", {20, 4});
    TestPlayer& player = Player({20, 4.6f});
    Seconds(2);
    EXPECT_NEAR(At(cloud).x, 20.0f, 1e-4f);
    EXPECT_EQ(player.GetTransform().Parent(), &cloud.GetTransform());
}

}  // namespace
}  // namespace battle
