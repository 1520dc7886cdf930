// The minion family on the stage: stats from the master rows, the oil imp's reach, rest and flight, the destination
// latch, turning, flinches, and the kinds that exist by name only.
#include <gtest/gtest.h>

#include "battle/enemies/aburawarashi.h"
#include "battle/enemies/kazeitachi.h"
#include "battle/enemies/kurokirisuzume.h"
#include "battle/enemies/unbuilt_minions.h"
#include "enemy_stage.h"
#include "platform/objects/game_object.h"

namespace enemies_test {
namespace {

using namespace TorvaneEngine;

constexpr const char* kImp = "Prefab/Battle/Enemy/Aburawarashi";

class Minions : public EnemyStage {
protected:
    Minions()
        : EnemyStage({Row{1002010, 0, 300, 100, 3, 1.5f, 2.9f}, Row{1002011, 0, 100, 10, 2, 0.9f, 1},
                      Row{1006010, 3, 300, 100, 3, 2.9f}, Row{1003010, 3, 300, 100, 3, 2.9f},
                      Row{1002012, 0, 100, 10, 2, 1, 2}, Row{1006011, 1}}) {}

    static AburawarashiBrain& BrainOf(Aburawarashi& imp) { return *imp.Owner().GetComponent<AburawarashiBrain>(); }
};

TEST_F(Minions, TakeTheirStatsFromTheirRowsAndOnlyTheWholePartOfAMultiplier) {
    struct Case {
        const char* address;
        std::uint32_t status;
        std::int32_t damage, health;
    };
    // The imp keeps BaseATK x trunc(mult); the two kinds with an enrage factor follow that factor alone.
    const Case cases[] = {{kImp, 1002010, 100, 300},
                          {kImp, 1002011, 0, 100},
                          {"Prefab/Battle/Enemy/Kazeitachi", 1006010, 100, 300},
                          {"Prefab/Battle/Enemy/Kurokirisuzume", 1003010, 100, 300}};
    float x = 0;
    for (const Case& c : cases) {
        auto* enemy = Place(c.address, {x += 20, 3}, c.status).GetComponent<MinionKind>();
        Frames(1);
        AttackDamage damage;
        if (auto* imp = dynamic_cast<Aburawarashi*>(enemy)) damage = imp->Attack01Damage();
        if (auto* weasel = dynamic_cast<Kazeitachi*>(enemy)) damage = weasel->Attack01Damage();
        if (auto* sparrow = dynamic_cast<Kurokirisuzume*>(enemy)) damage = sparrow->Attack01Damage();
        EXPECT_EQ(damage.damage, c.damage) << c.status;
        EXPECT_EQ(damage.type, AttackType::Physical);
        EXPECT_EQ(enemy->Health()->MaxHealth(), c.health) << c.status;
        EXPECT_EQ(enemy->Health()->CurrentHealth(), c.health);
        EXPECT_EQ(enemy->MoveSpeed(), c.status == 1002011 ? 2.0f : 3.0f);
    }
    auto& imp = PlaceKind<Aburawarashi>(kImp, {100, 3}, 1002010);
    EXPECT_EQ(imp.Attack02Damage().damage, 200);
}

TEST_F(Minions, TheImpSwipesCloseThrowsFartherAndRestsAfterEachAttack) {
    struct Case {
        float distance;
        const char* attack;
        std::int32_t damage;
    };
    for (const Case& c : {Case{1.4f, AburawarashiAnimation::ANIMATION_ATTACK1, 10},
                          Case{4.2f, AburawarashiAnimation::ANIMATION_ATTACK2, 20}}) {
        SCOPED_TRACE(c.distance);
        auto& imp = PlaceKind<Aburawarashi>(kImp, {0, 0.05f}, 1002012);
        auto& asked = Record(imp);
        auto& player = Player({-c.distance, 0.05f});
        ASSERT_TRUE(Until([&] { return player.hits > 0; }, 2)) << "no blow landed";
        EXPECT_EQ(std::ranges::count(asked, std::string(c.attack)), 1);
        EXPECT_GE(player.blows.front().damage, c.damage * 95 / 100);
        EXPECT_LE(player.blows.front().damage, c.damage);
        ASSERT_TRUE(Until([&] { return BrainOf(imp).IsResting(); }, 1));
        // A rest of 1 s, idle, whatever the target does; then it attacks again.
        Seconds(0.9f);
        EXPECT_TRUE(BrainOf(imp).IsResting());
        EXPECT_EQ(imp.Animation()->GetCurrentAnimation(0), AburawarashiAnimation::ANIMATION_IDLE);
        EXPECT_EQ(player.hits, 1);
        ASSERT_TRUE(Until([&] { return player.hits > 1; }, 2));
        yk::Destroy(&imp.Owner());
        yk::Destroy(&player.Owner());
        Frames(1);
    }
}

TEST_F(Minions, ApproachAStandingTargetButKeepTheirVelocityWhileItMovesEveryFrame) {
    auto& imp = PlaceKind<Aburawarashi>(kImp, {0, 0.05f});
    auto& player = Player({-7, 0.05f});
    Seconds(1);
    EXPECT_LT(imp.Position().x, -2.0f) << "walks at twice its speed of 2";

    // Standing still, it never gets a destination that repeats, so it is never steered again.
    auto& still = PlaceKind<Aburawarashi>(kImp, {40, 0.05f});
    yk::Destroy(&player.Owner());
    auto& runner = Player({33, 0.05f});
    for (int frame = 0; frame < 120; ++frame) {
        runner.MoveTo({33.0f + 0.01f * static_cast<float>(frame), 0.0f});
        Frames(1);
    }
    EXPECT_NEAR(still.Position().x, 40.0f, 0.01f);
    EXPECT_NE(BrainOf(still).Target(), nullptr);
}

// Their velocity is set once a frame; the ground's friction must not take any of it during the physics steps.
TEST_F(Minions, WalkersChaseAtTheSpeedTheirRulesGiveThroughEveryPhysicsStep) {
    struct Case {
        const char* address;
        std::uint32_t status;
        float speed;  // units a second, with BaseSPD 2
    } cases[] = {
        {kImp, 1002011, 4.0f},                              // 2 x BaseSPD
        {"Prefab/Battle/Enemy/Kazeitachi", 1006011, 4.0f},  // likewise, chasing by its rule 1
        {"Prefab/Battle/Enemy/Zareruvero", 1001001, 3.0f},  // 1.5 x BaseSPD once it has a target
    };
    float x = 0;
    for (const Case& c : cases) {
        auto& enemy = *Place(c.address, {x += 30, 0.05f}, c.status).GetComponent<Enemy>();
        auto& player = Player({x - 7.5f, 0.05f});
        Seconds(0.2f);
        const float from = enemy.Position().x;
        Seconds(0.5f);
        EXPECT_NEAR((from - enemy.Position().x) / 0.5f, c.speed, 0.05f) << c.address;
        yk::Destroy(&player.Owner());
        yk::Destroy(&enemy.Owner());
    }
}

TEST_F(Minions, TurnToATargetStraightAboveOnlyFromTheLeftFacing) {
    Ground(0, 3, {3, 0.5f});
    auto& imp = PlaceKind<Aburawarashi>(kImp, {0, 0.05f});
    Frames(1);
    imp.SetFacing(HorizontalDirection::Right);
    Player({0, 3.05f});
    ASSERT_TRUE(Until([&] { return imp.CurrentFacingDirection() == HorizontalDirection::Left; }, 1));
    // Facing left it counts as looking: 3 units up is within the throw.
    ASSERT_TRUE(Until([&] { return imp.WaitForBehaviourEnd(); }, 1));
    EXPECT_EQ(imp.Animation()->GetCurrentAnimation(0), AburawarashiAnimation::ANIMATION_ATTACK2);
    EXPECT_EQ(imp.CurrentFacingDirection(), HorizontalDirection::Left);
}

TEST_F(Minions, HitsDuringAFlinchKeepThemBusyOnlyUntilTheFirstFlinchEnds) {
    auto& imp = PlaceKind<Aburawarashi>(kImp, {0, 0.05f});
    Frames(2);
    Hit(imp, 5);
    EXPECT_TRUE(imp.WaitForBehaviourEnd());
    EXPECT_TRUE(BrainOf(imp).IsAggro());
    Seconds(0.2f);
    Hit(imp, 5);
    EXPECT_EQ(imp.Health()->CurrentHealth(), 90);
    Seconds(0.15f);
    EXPECT_TRUE(imp.WaitForBehaviourEnd());
    Seconds(0.1f);  // the flinch is 0.4 s long, counted from the first hit
    EXPECT_FALSE(imp.WaitForBehaviourEnd());
    // A flinch after the first has ended plays again from the start.
    Hit(imp, 5);
    EXPECT_TRUE(imp.WaitForBehaviourEnd());
    Seconds(0.45f);
    EXPECT_FALSE(imp.WaitForBehaviourEnd());
}

TEST_F(Minions, AWeakImpRunsAwayForGoodAndNeverAttacksAgain) {
    auto& imp = PlaceKind<Aburawarashi>(kImp, {0, 0.05f});
    auto& player = Player({-3, 0.05f});
    Frames(2);
    Hit(imp, 76, {-3, 0});  // a quarter left
    // It had begun a throw: the hit ends it, and the flinch and the rest come first.
    ASSERT_TRUE(Until([&] { return BrainOf(imp).IsRunaway(); }, 2));
    const int blows = player.hits;
    Seconds(3);
    EXPECT_EQ(player.hits, blows);
    EXPECT_GT(imp.Position().x, 4.0f) << "it heads away to the right";
    EXPECT_EQ(imp.CurrentFacingDirection(), HorizontalDirection::Right);
}

TEST_F(Minions, AWeakImpWhosePlayerIsOutOfRangeDropsItAndStillBecomesARunner) {
    auto& imp = PlaceKind<Aburawarashi>(kImp, {0, 0.05f});
    auto& player = Player({-12, 0.05f});  // beyond its chase range of 10, and outside its sensor
    Frames(2);
    Hit(imp, 80);
    BrainOf(imp).SetTarget(&player);
    ASSERT_TRUE(Until([&] { return BrainOf(imp).IsRunaway(); }, 2));
    EXPECT_EQ(BrainOf(imp).Target(), nullptr);
    // A runner without a target is not steered: it stays where it stood.
    Seconds(1);
    EXPECT_NEAR(imp.Position().x, 0.0f, 0.05f);
}

TEST_F(Minions, KindsThatExistByNameOnlyThrowAndFailAtTheirFirstFrame) {
    auto& object = Rt().CreateObject("Icicle");
    auto& icicle = object.AddComponent<Tsurara>();
    auto& fox = Rt().CreateObject("Fox").AddComponent<Higurumagitsune>();
    auto& sticky = Rt().CreateObject("Sticky").AddComponent<Nebanebasan>();
    EXPECT_THROW(icicle.Turn(), OrvLib::NotImplementedError);
    EXPECT_THROW(icicle.TakeDamage({}), OrvLib::NotImplementedError);
    EXPECT_THROW(fox.Move(), OrvLib::NotImplementedError);
    EXPECT_THROW((void)sticky.StatusID(), OrvLib::NotImplementedError);
    EXPECT_THROW((void)sticky.MonsterStatusData(), OrvLib::NotImplementedError);
    EXPECT_EQ(sticky.MonsterData().Id, 0u);
    auto& brain = Rt().CreateObject("Brain").AddComponent<TsuraraBrain>();
    EXPECT_THROW(brain.SetTarget(nullptr), OrvLib::NotImplementedError);
    ExpectErrors(6);  // each start and each destruction asks for its animation
    Frames(1);
}

}  // namespace
}  // namespace enemies_test
