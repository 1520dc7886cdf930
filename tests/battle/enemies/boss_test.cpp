// The bosses on the stage: the tree tasks one by one, the dive and the teleport, the sorcerer's reflecting guard,
// and both bosses running their own trees against the player until they are beaten.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "battle/enemies/boss_tasks.h"
#include "battle/enemies/bosses.h"
#include "enemy_stage.h"
#include "engine/world/actors/projectile.h"
#include "platform/assets/content.h"
#include "platform/assets/data_io.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"

namespace enemies_test {
namespace {

using namespace TorvaneEngine;
using yk::ai::TaskStatus;

// The part after the last slash is also the component name: Place cuts it off the address when it
// writes a status override for a prefab.
constexpr const char* kSorcerer = "Prefab/Battle/Enemy/Zidorirer";
constexpr const char* kSparrow = "Prefab/Battle/Enemy/BossKurokiri";

// Bosses here come from their real prefabs but usually run a tree written in the test, so a single
// task can be judged through the tree's LastStatus after a known number of frames.
class Bosses : public EnemyStage {
protected:
    /// A boss at `at` whose tree is replaced by `tree`; with no player on the field, "Target" is the test's to set.
    template <class T>
    T& WithTree(const char* address, glm::vec2 at, const std::string& tree) {
        T& boss = PlaceKind<T>(address, at);
        Tree(boss).Load(Yaml(tree, "Data/Ai/Test.yaml"));
        return boss;
    }
    // The component is dereferenced without a check, so the boss must carry a BehaviourTree; both
    // boss prefabs are used that way here.
    static yk::ai::BehaviourTree& Tree(Enemy& boss) { return *boss.Owner().GetComponent<yk::ai::BehaviourTree>(); }
    // A bare object that only has a position, enough to stand in as "Target" for tasks that
    // measure distance, side or landing point.
    yk::GameObject& Marker(glm::vec2 at) {
        auto& marker = Rt().CreateObject("Marker");
        marker.GetTransform().SetPosition({at, 0.0f});
        return marker;
    }
    // Reads the model child's own active flag, because the teleport hides the model while the boss
    // object itself goes on running its tree.
    static bool ModelShown(Enemy& boss) { return boss.Owner().GetTransform().Find("Model")->Owner().ActiveSelf(); }
};

TEST_F(Bosses, ConditionsAnswerAtTheirEdges) {
    // One row is one fresh boss at (10, 5). A tree reads only the fields its condition needs, so
    // the health and range rows leave the target at the origin.
    struct Case {
        const char* tree;
        glm::vec2 target;
        HorizontalDirection facing;
        int damage;
        TaskStatus expected;
    };
    const char* health = "{variables: [Enemy], root: {BtCheckHealth: {SuccessPercentHealth: 25, Enemy: Enemy}}}";
    const char* distance =
        "{variables: [Enemy, Target], root: {BtCheckDistance: {SuccessDistance: 3, Enemy: Enemy, Target: Target}}}";
    const char* looking = "{variables: [Enemy, Target], root: {BtIsLookingAt: {Target: Target, Enemy: Enemy}}}";
    const char* outside =
        "{variables: [Enemy], root: {BtIsNotRangePosition: {Enemy: Enemy, MinX: 5, MaxX: 15, MinY: 0, MaxY: 10}}}";
    // The bosses have 1000 health, so 750 damage leaves 250, exactly the 25 percent asked for,
    // while 749 leaves 251 and fails. Together the pairs pin both limits as inclusive.
    const Case cases[] = {
        {health, {}, HorizontalDirection::Left, 750, TaskStatus::Success},  // exactly a quarter left
        {health, {}, HorizontalDirection::Left, 749, TaskStatus::Failure},
        {distance, {13, 5}, HorizontalDirection::Left, 0, TaskStatus::Success},  // exactly 3 away
        {distance, {13.01f, 5}, HorizontalDirection::Left, 0, TaskStatus::Failure},
        // It succeeds when the boss faces away from the target.
        {looking, {20, 5}, HorizontalDirection::Left, 0, TaskStatus::Success},
        {looking, {20, 5}, HorizontalDirection::Right, 0, TaskStatus::Failure},
        {looking, {10, 9}, HorizontalDirection::Left, 0, TaskStatus::Failure},  // level counts as in front of a left
        {looking, {20, 5}, HorizontalDirection{}, 0, TaskStatus::Success},      // never turned: facing away
        {outside, {}, HorizontalDirection::Left, 0, TaskStatus::Failure},       // (10, 5) is inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        auto& boss = WithTree<Zidorirer>(kSorcerer, {10, 5}, c.tree);
        Tree(boss).Variables().Set("Target", &Marker(c.target));
        // The first frame runs the tree before facing and damage are in place; the status that
        // counts is the one from the frame after them.
        Frames(1);
        boss.SetFacing(c.facing);
        if (c.damage) Hit(boss, c.damage);
        Frames(1);
        EXPECT_EQ(Tree(boss).LastStatus(), c.expected);
        // Each row places its own boss, so the old one is removed before the next is set up.
        yk::Destroy(&boss.Owner());
    }
}

TEST_F(Bosses, AWaitIdlesAFullSecondEachTime) {
    auto& boss = WithTree<Zidorirer>(kSorcerer, {10, 5}, "{variables: [Enemy], root: {BtWait: {Enemy: Enemy}}}");
    auto& asked = Record(boss);
    std::vector<int> ends;
    // 125 frames have room for two waits, ending at about 60 and 120, but not for a third at about
    // 180, hence exactly two entries.
    for (int frame = 1; frame <= 125; ++frame) {
        Frames(1);
        if (Tree(boss).LastStatus() == TaskStatus::Success) ends.push_back(frame);
    }
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_GE(ends[0], 60);
    EXPECT_LE(ends[0], 61);
    // The second wait must take as many frames as the first. A timer that kept its old value would
    // end the second run early and make this difference smaller.
    EXPECT_EQ(ends[1] - ends[0], ends[0]) << "the next run waits a full second again";
    EXPECT_EQ(boss.Animation()->GetCurrentAnimation(0), ZidorirerAnimation::ANIMATION_IDLE);
    (void)asked;
}

TEST_F(Bosses, DivesAlternateBetweenTheCentreAndASideAndEndLevelWithTheirStart) {
    // The loaded tree only waits, so the dive handler is moved by nothing but the calls this test
    // makes.
    auto& boss = WithTree<BossKurokiri>(kSparrow, {20, 9}, "{variables: [Enemy], root: {BtWait: {Enemy: Enemy}}}");
    Frames(1);
    DiveHandler& diver = *boss.Diver();
    const std::vector<glm::vec3> left{{6, 9, 0}}, centre{{20, 12, 0}}, right{{34, 9, 0}};
    diver.SetMovePos(left, centre, right);
    EXPECT_EQ(diver.MovePos(), centre[0]) << "the first dive goes to the centre";
    // After SetMovePos, MovePos is the goal of the current dive and Pos already tells where the
    // next one goes: 0 left, 1 centre, 2 right. The side is picked at random, so the test accepts
    // either and follows the one it got.
    const int side = diver.Pos();
    ASSERT_TRUE(side == 0 || side == 2);
    EXPECT_EQ(diver.CallUpdate(), TaskStatus::Running);
    diver.SetMovePos(left, centre, right);
    EXPECT_EQ(diver.MovePos(), side == 0 ? left[0] : right[0]);
    EXPECT_EQ(diver.Pos(), 1);
    diver.SetMovePos(left, centre, right);
    EXPECT_EQ(diver.MovePos(), centre[0]);

    // A whole dive on the stage: a second of engine time, about 64 % of the way in x, and back to its height.
    const glm::vec2 start = boss.Position();
    const float dx = diver.MovePos().x - start.x, dy = diver.MovePos().y - start.y;
    float lowest = start.y;
    int frames = 0;
    // Every pass advances the engine one frame before updating the dive, and the pass that ends it
    // is counted too, so a dive of one second gives about 60.
    for (TaskStatus status = TaskStatus::Running; status == TaskStatus::Running; ++frames) {
        Frames(1);
        status = diver.CallUpdate();
        lowest = std::min(lowest, boss.Position().y);
    }
    EXPECT_NEAR(frames, 60, 1);
    Frames(2);
    EXPECT_NEAR(boss.Position().x - start.x, 0.6366f * dx, 0.35f);
    EXPECT_NEAR(boss.Position().y, start.y, 0.35f);
    // The low point depends on the height of the goal. Starting near y 9 with the goal at 12, dy
    // is 3 and the expected low point is about 9 - 3.75 - 0.95 = 4.3.
    EXPECT_NEAR(lowest, start.y - 3.75f - dy / 3.1415927f, 0.4f);
}

// The two tasks treat a missing helper differently: a dive reports Failure, so a sequence around
// it would stop, while a guard reports Success and lets the sequence go on. The guard must also
// leave no trace, neither a pending wait nor its animation.
TEST_F(Bosses, ADiveWithoutADiveHandlerFailsAndAGuardWithoutOneEndsAtOnce) {
    auto& sorcerer = WithTree<Zidorirer>(
        kSorcerer, {10, 5},
        "{variables: [Enemy], root: {BtDive: {Diver: '@owner', Enemy: Enemy, AnimName: sm2005_attack01, Center: "
        "[[1, 1, 0]]}}}");
    auto& sparrow = WithTree<BossKurokiri>(
        kSparrow, {30, 9}, "{variables: [Enemy], root: {BtBasicDefence: {target: Enemy, AnimName: sm1003_wait02}}}");
    Frames(1);
    EXPECT_EQ(Tree(sorcerer).LastStatus(), TaskStatus::Failure);
    EXPECT_EQ(Tree(sparrow).LastStatus(), TaskStatus::Success);
    EXPECT_FALSE(sparrow.WaitForBehaviourEnd());
    EXPECT_NE(sparrow.Animation()->GetCurrentAnimation(0), "sm1003_wait02");
}

TEST_F(Bosses, TheSorcererTeleportsBesideTheTargetWithinItsLimitsAndIsHiddenForASecond) {
    // Boss at y 5, target at (52, 12): only the left point (42, 5) lies within the limits after the offsets.
    auto& boss = WithTree<Zidorirer>(kSorcerer, {30, 5}, R"(
variables: [Enemy, Target, Teleporter]
root:
  sequence:
    - BtTeleport: {Teleporter: Teleporter, Target: Target, Enemy: Enemy, MinValueX: 0, MaxValueX: 20, MaxValueY: 10}
    - BtWait: {Enemy: Enemy, waitSec: 5}
)");
    Tree(boss).Variables().Set("Target", &Marker({52, 12}));
    // The side is chosen with the shared random generator. Several seeds show that the limits, not
    // a lucky draw, lead to the left point.
    for (std::uint64_t seed : {1, 2, 3}) {
        yk::Random::Shared().Seed(seed);
        // Restarting begins the sequence again at the teleport instead of letting the 5 second
        // wait from the previous seed run out.
        Tree(boss).Restart();
        Frames(1);
        EXPECT_TRUE(boss.WaitForBehaviourEnd());
        EXPECT_FALSE(ModelShown(boss));
        // One frame has already passed, so this checks frame 59, still hidden, and the next check
        // falls on frame 61, shown again. The second is thus bracketed to within a frame or so.
        Frames(58);
        EXPECT_FALSE(ModelShown(boss));
        Frames(2);
        EXPECT_TRUE(ModelShown(boss));
        EXPECT_FALSE(boss.WaitForBehaviourEnd());
        // Only x follows the target, 52 - 10 = 42; y stays the boss's own 5, not the target's 12.
        EXPECT_EQ(glm::vec2(boss.GetTransform().Position()), glm::vec2(42, 5));
        // Back to the start, so that the next seed faces the same choice of points.
        boss.GetTransform().SetPosition({30, 5, 0});
    }
}

TEST_F(Bosses, TheSorcererFacesThePlayerWhereHeShowsUpBeforeHisTechnique) {
    // The shipped tree's step through time and what follows it, on its own.
    const yk::Data shipped = yk::DecodeData(yk::Content::Read(*yk::Content::Find("Data/Ai/Zidorirer")));
    // Points into `shipped`, which therefore has to stay alive until the branch has been put into
    // the new tree.
    const yk::Data* branch = nullptr;
    // Held in a std::function because the lambda calls itself. It walks maps and lists to any
    // depth and picks the map whose sequence starts with BtTeleport, so the test does not depend
    // on where the shipped tree keeps that branch.
    std::function<void(const yk::Data&)> find = [&](const yk::Data& node) {
        if (node.IsMap())
            for (const auto& [key, value] : node.Entries()) {
                if (key == "sequence" && value.Items().front().Find("BtTeleport")) branch = &node;
                find(value);
            }
        if (node.IsList())
            for (const yk::Data& item : node.Items()) find(item);
    };
    find(*shipped.Find("root"));
    // If the shipped tree no longer has a sequence that begins with the teleport, the test stops
    // here rather than dereferencing null below.
    ASSERT_NE(branch, nullptr);
    yk::Data tree = yk::Data::Map();
    tree.Set("variables", *shipped.Find("variables"));
    // The shipped variables go along with the branch, since its tasks refer to them by name.
    tree.Set("root", *branch);

    // Facing the player at 20 from 25, he lands 10 to its left or right; on the left he must turn round to cast.
    std::set<float> landed;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        yk::Random::Shared().Seed(seed);
        auto& boss = PlaceKind<Zidorirer>(kSorcerer, {25, 2});
        Tree(boss).Load(tree);
        Tree(boss).Variables().Set("Target", &Marker({20, 2}));
        Frames(1);
        // From 25 the player at 20 is on the left. Landing at 30 keeps this facing right for the
        // cast, but landing at 10 needs a turn, which is the case that matters.
        boss.SetFacing(HorizontalDirection::Left);
        auto& asked = Record(boss);
        ASSERT_TRUE(Until([&] { return std::ranges::count(asked, ZidorirerAnimation::ANIMATION_TECHNIQUE1) > 0; }, 4))
            << seed;
        const float x = boss.Position().x;
        landed.insert(x);
        EXPECT_EQ(boss.CurrentFacingDirection(), x < 20 ? HorizontalDirection::Right : HorizontalDirection::Left)
            << "landed at " << x;
        yk::Destroy(&boss.Owner());
        Frames(1);
    }
    // The landing points are exact values, 10 and 30, so two distinct entries mean that the six
    // seeds covered both sides.
    EXPECT_EQ(landed.size(), 2u) << "both sides are tried";
}

TEST_F(Bosses, TheSorcerersGuardSendsBlowsBackOnlyInItsWindow) {
    auto& boss = WithTree<Zidorirer>(kSorcerer, {10, 0.5f}, R"(
variables: [Enemy]
root:
  sequence:
    - BtBasicDefence: {target: Enemy, AnimName: sm2002_defence}
    - BtWait: {Enemy: Enemy, waitSec: 10}
)");
    auto& player = Player({-20, 0.05f});
    // `at` is measured from the start of the guard, and the loop waits only for the difference to
    // the previous step: 1.2, then 0.15, then 1.45 seconds.
    struct Step {
        float at;
        bool reflected;
    };
    float now = 0;
    int health = 1000;
    Frames(1);  // the defence starts
    EXPECT_TRUE(boss.WaitForBehaviourEnd());
    for (const Step& step : {Step{1.2f, false}, Step{1.35f, true}, Step{2.8f, false}}) {
        Seconds(step.at - now);
        now = step.at;
        const int taken = player.hits;
        // Flinches are cleared for each step, whereas hits and blows keep growing, so hits are
        // compared with the count taken just before.
        player.flinches.clear();
        Hit(boss, 101);
        if (step.reflected) {
            EXPECT_EQ(boss.Health()->CurrentHealth(), health) << step.at;
            ASSERT_EQ(player.hits, taken + 1) << step.at;
            EXPECT_EQ(player.blows.back().type, AttackType::Reflection);
            // Half of the blow goes back, rounded down: 101 gives 50. The odd number makes the
            // rounding visible.
            EXPECT_EQ(player.blows.back().damage, 50);
            // Told to flinch by the blow sent back, then by its own blow once the guard has answered it.
            EXPECT_EQ(player.flinches, (std::vector{AttackType::Reflection, AttackType::Physical})) << step.at;
        } else {
            // The expected health is lowered inside the check, so it carries over: 1000 becomes
            // 899, stays there through the reflected blow and ends at 798.
            EXPECT_EQ(boss.Health()->CurrentHealth(), health -= 101) << step.at;
            EXPECT_EQ(player.hits, taken) << step.at;
            EXPECT_TRUE(player.flinches.empty()) << step.at;
        }
    }
    EXPECT_FALSE(boss.IsDefenceMotion());
}

TEST_F(Bosses, AShotLeavesTheMirrorAfterItsDelayUnlessTheBossIsGone) {
    const char* tree = R"(
variables: [Enemy, Target]
root:
  sequence:
    - BtProjectileAttack: {AnimName: sm2005_attack02, SpawnBoneName: shot, ProjectileObj: Prefab/Battle/Projectile/EnemyShot, Speed: 9, ProjectileDelayTime: 400, Enemy: Enemy, Target: Target}
    - BtWait: {Enemy: Enemy, waitSec: 10}
)";
    auto shots = [] { return yk::Runtime::Current().FindObjectsOfType<SimpleEnemyProjectile>().size(); };
    auto& boss = WithTree<Zidorirer>(kSorcerer, {10, 0.5f}, tree);
    // A second boss begins the same attack and is destroyed before the 400 ms are over. Its target
    // is on the other side, and its shot must never appear, so the count below is one and not two.
    auto& gone = WithTree<Zidorirer>(kSorcerer, {30, 0.5f}, tree);
    Tree(boss).Variables().Set("Target", &Marker({0, 2}));
    Tree(gone).Variables().Set("Target", &Marker({40, 2}));
    Frames(1);
    yk::Destroy(&gone.Owner());
    Seconds(0.35f);
    EXPECT_EQ(shots(), 0u);
    Seconds(0.1f);
    ASSERT_EQ(shots(), 1u);
    auto* shot = yk::Runtime::Current().FindObjectOfType<SimpleEnemyProjectile>();
    // The bone sits to the right of the boss, at about 13.5, though the target is on the left. To
    // pass the later check at 12 the shot must have turned back towards the target.
    EXPECT_NEAR(shot->GetTransform().Position().x, 10 + 2.667f + 0.8f, 1.0f) << "from the mirror's bone";
    Seconds(0.5f);
    EXPECT_LT(shot->GetTransform().Position().x, 12.0f) << "towards the target on the left";
}

/// The real trees against a player who keeps coming close: every move is used and the boss can be beaten.
class BossFights : public Bosses {
protected:
    // The arena the trees are laid out for: from x 0 to 40, its floor at y 2.
    BossFights() {
        // The base fixture has just set this to 0; the derived constructor body runs afterwards,
        // so 2 is what the fights see.
        GameplaySystem::StageClearType = 2;
        Ground(20, 2, {40, 2});
    }

    /// Plays `seconds`, putting the player next to the boss and away from it by turns every 3 s; halfway through the
    /// boss is weakened.
    std::set<std::string> Fight(Enemy& boss, StandInPlayer& player, float seconds, float groundY) {
        auto& asked = Record(boss);
        for (int round = 0; round < static_cast<int>(seconds / 3); ++round) {
            // With 90 seconds there are 30 rounds and the blow falls in round 15; 1000 - 510
            // leaves 490, just under half.
            if (round == static_cast<int>(seconds / 6)) Hit(boss, 510);  // below half: the weak moves join in
            const float x = boss.Position().x;
            // Odd rounds put the player 2 to the boss's right, even rounds 14 away on the side
            // with more room: a boss at 25 gets him at 27 or at 11. The clamp keeps him on the
            // floor even if the boss is near or past an edge.
            const float place = round % 2 == 1 ? x + 2.0f : (x < 20 ? x + 14.0f : x - 14.0f);
            player.MoveTo({std::clamp(place, 2.0f, 38.0f), groundY});
            Seconds(3);
        }
        // Turning the list into a set drops order and repeats; the tests only ask whether a move
        // was used at all.
        return {asked.begin(), asked.end()};
    }
    /// Beats it with blows outside any guard, and checks the stage ends once.
    void Beat(Enemy& boss, StandInPlayer& player) {
        for (int blow = 0; blow < 100 && boss.IsAlive(); ++blow) {
            // A blow during the sorcerer's guard could be sent back without hurting him, so those
            // frames are waited out. For the sparrow the cast gives null and every pass strikes.
            if (auto* sorcerer = dynamic_cast<Zidorirer*>(&boss); sorcerer && sorcerer->IsDefence()) {
                Frames(1);
                continue;
            }
            Hit(boss, 100);
            Frames(5);
        }
        // A failed ASSERT leaves only this helper, not the calling test, whose later checks still
        // run.
        ASSERT_FALSE(boss.IsAlive());
        EXPECT_EQ(player.bossGoals, 1);
        EXPECT_FALSE(Tree(boss).Enabled());
        // Two more seconds give a repeated report of the victory time to show up; the count must
        // stay at one.
        Seconds(2);
        EXPECT_EQ(player.bossGoals, 1);
    }
    static int BossBlows(const StandInPlayer& player) {
        return static_cast<int>(std::ranges::count_if(player.blows, [](const AttackDamage& blow) {
            // 285 to 315 is 300 with 5 percent either way.
            return blow.type == AttackType::Physical && blow.damage >= 285 && blow.damage <= 315;
        }));
    }
};

TEST_F(BossFights, TheSorcererUsesEveryMoveAndCanBeBeaten) {
    // Placed beyond the right edge at 40 on purpose, to see the tree bring him back before the
    // fight proper begins.
    auto& boss = PlaceKind<Zidorirer>(kSorcerer, {45, 2});
    auto& player = Player({26, 2.05f});
    Seconds(1.5f);
    EXPECT_LT(boss.GetTransform().Position().x, 40.0f) << "it drifts back in from beyond the arena";
    const std::set<std::string> moves = Fight(boss, player, 90, 2.05f);
    for (const char* move : {ZidorirerAnimation::ANIMATION_ATTACK1, ZidorirerAnimation::ANIMATION_ATTACK2,
                             ZidorirerAnimation::ANIMATION_TECHNIQUE1, ZidorirerAnimation::ANIMATION_TECHNIQUE2,
                             ZidorirerAnimation::ANIMATION_DEFENCE})
        EXPECT_TRUE(moves.contains(move)) << move;
    EXPECT_GT(BossBlows(player), 0) << "its blows, shots included, deal 300";
    Beat(boss, player);
    EXPECT_EQ(boss.Animation()->GetCurrentAnimation(0), ZidorirerAnimation::ANIMATION_FLINCH) << "it slumps for good";
}

TEST_F(BossFights, TheGreatSparrowUsesEveryMoveAndCanBeBeaten) {
    auto& boss = PlaceKind<BossKurokiri>(kSparrow, {20, 11});
    auto& player = Player({26, 2.05f});
    Seconds(0.1f);
    boss.GetTransform().SetPosition({45, 11, 0});  // strayed: it flies back in
    const std::set<std::string> moves = Fight(boss, player, 60, 2.05f);
    for (const char* move : {"sm1003_walk", KurokirisuzumeAnimation::ANIMATION_STINGERDIVE})
        EXPECT_TRUE(moves.contains(move)) << move;
    EXPECT_GT(BossBlows(player), 0) << "its dives and stings deal 300";
    Beat(boss, player);
    // Beat has let two seconds pass since the death, so this is the animation it stays in, not one
    // it merely passes through.
    EXPECT_EQ(boss.Animation()->GetCurrentAnimation(0), KurokirisuzumeAnimation::ANIMATION_DEATH_NO_RED);
}

}  // namespace
}  // namespace enemies_test
