// The sample enemy: turning to its target, chasing, attacking, guarding, flinching, patrolling, dying, dropping
// treasure that homes on the player, and the stage's clear rules.
#include <gtest/gtest.h>

#include "enemy_fixture.h"
#include "engine/world/actors/loot.h"
#include "engine/world/combat/combat_manager.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine::testing {
namespace {

class SampleEnemy : public EnemyTest {
protected:
    CombatManager& combat() { return *dynamic_cast<CombatManager*>(GameplaySystem::CombatManager()); }
    void Hit(Zareruvero& enemy, int damage, glm::vec2 from = {-5, 0}) {
        combat().ResolveConflict({from, 0, 1, {AttackType::Physical, damage}}, {&enemy, 0});
    }
};

TEST_F(SampleEnemy, TurnsToATargetBehindItAndStrikesItWithinReach) {
    Zareruvero& enemy = Enemy({0, 0.05f});
    TestPlayer& player = Player({2.6f, 0.05f});
    Frames(2);
    EXPECT_EQ(enemy.CurrentFacingDirection(), HorizontalDirection::Left);
    EXPECT_EQ(enemy.Attack01Damage().damage, 10);  // BaseATK x the whole part of 1.5, then the watch on AttackMult
    int frame = 0;
    for (; frame < 120 && player.hits == 0; ++frame) Frames(1);
    ASSERT_EQ(player.hits, 1) << "no strike in two seconds";
    EXPECT_EQ(enemy.CurrentFacingDirection(), HorizontalDirection::Right);
    const int taken = 200 - player.Health()->CurrentHealth();
    EXPECT_TRUE(taken == 9 || taken == 10) << taken;  // 10 rolled by 0.95 to 1.05, cut to a whole number

    // After each strike it rests, then strikes again; it never gets stuck waiting.
    Seconds(3);
    EXPECT_GE(player.hits, 2);
    EXPECT_FALSE(enemy.WaitForBehaviourEnd() && BrainOf(enemy).IsResting());
}

TEST_F(SampleEnemy, ChasesATargetBeyondItsReachOnlyWhileItIsInRange) {
    Zareruvero& enemy = Enemy({0, 0.05f});
    TestPlayer& player = Player({-8, 0.05f});
    Seconds(0.5f);
    EXPECT_TRUE(enemy.IsMoving());
    const float before = enemy.Position().x;
    Seconds(0.5f);
    // Walking left towards it at 1.5 x BaseSPD (2 here), with legs that slide as the shipped ones do.
    EXPECT_NEAR(before - enemy.Position().x, 3.0f * 0.5f, 0.05f);

    // The enraged factor: every attack deals BaseATK times its whole part.
    enemy.AttackMult = 2.7f;
    Frames(1);
    EXPECT_EQ(enemy.Attack03Damage().damage, 20);
    (void)player;
}

TEST_F(SampleEnemy, GuardingHalvesBlowsAndIgnoresFlinches) {
    Zareruvero& enemy = Enemy({0, 0.05f}, 1001002);  // pattern 5: guards often
    Player({-2.5f, 0.05f});
    bool guarding = false;
    for (int frame = 0; frame < 60 && !guarding; ++frame) {
        Frames(1);
        guarding = enemy.IsDefending();
    }
    ASSERT_TRUE(guarding);
    const int before = enemy.Health()->CurrentHealth();
    Hit(enemy, 7);
    EXPECT_EQ(enemy.Health()->CurrentHealth(), before - 3);
    EXPECT_TRUE(enemy.IsDefending());  // the flinch was ignored
    Hit(enemy, 1);
    EXPECT_EQ(enemy.Health()->CurrentHealth(), before - 3);
}

TEST_F(SampleEnemy, FlinchesAgainAndAgainWithoutStayingBusy) {
    Zareruvero& enemy = Enemy({0, 0.05f});
    Frames(2);
    for (int i = 0; i < 3; ++i) {
        Hit(enemy, 1);
        EXPECT_TRUE(enemy.WaitForBehaviourEnd());
        Seconds(0.4f);  // the flinch is 0.3 s long
        EXPECT_FALSE(enemy.WaitForBehaviourEnd()) << "flinch " << i;
    }
    EXPECT_TRUE(enemy.Owner().GetComponent<ZareruveroAnimation>()->IsFlashing() == false);
}

TEST_F(SampleEnemy, PatrolsBackAndForthBetweenItsWayPoints) {
    Zareruvero& enemy = Enemy({0, 0.05f});
    auto& brain = BrainOf(enemy);
    brain.SetBrainEnabled(false);  // driven by hand: the patterns never patrol
    Frames(2);
    float lowest = 0, highest = 0;
    for (int frame = 0; frame < 600; ++frame) {
        brain.Patrol();
        Frames(1);
        lowest = std::min(lowest, enemy.Position().x);
        highest = std::max(highest, enemy.Position().x);
    }
    EXPECT_LT(lowest, -2.5f);
    EXPECT_GT(highest, 2.5f);
    EXPECT_GT(lowest, -4.0f);
    EXPECT_LT(highest, 4.0f);
}

TEST_F(SampleEnemy, DiesOnceDropsTreasureThatHomesOnThePlayerAndVanishes) {
    Zareruvero& enemy = Enemy({0, 0.05f});
    TestPlayer& player = Player({-6, 0.05f});
    Frames(2);
    yk::Ref<Zareruvero> alive(&enemy);
    int deaths = 0;
    enemy.Death.Add([&](const void*, const EnemyInfoEventArgs&) { ++deaths; });
    auto& world = *GameplaySystem::World();
    const int enemies = world.EnemyCount();

    Hit(enemy, 100);
    Hit(enemy, 100);  // a second blow on the dead repeats nothing
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(world.EnemyCount(), enemies - 1);
    EXPECT_EQ(world.EnemyExp(), 30u);
    EXPECT_FALSE(enemy.TrustDorpFlag);

    Frames(1);
    auto* box = yk::Runtime::Current().FindObjectOfType<TreasureLoot>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GameplaySystem::DropTreasureIDs, std::vector<std::int32_t>{10003});
    yk::Ref<TreasureLoot> treasure(box);
    Frames(1);
    EXPECT_EQ(box->TreasureIndex(), 1);
    Seconds(0.8f);
    EXPECT_FALSE(box->HomingStarted());  // not in its first second
    EXPECT_FALSE(alive);                 // destroyed when its death animation ended
    Seconds(0.5f);
    EXPECT_TRUE(box->HomingStarted());
    Seconds(0.5f);
    EXPECT_TRUE(box->Collected());
    Seconds(1.1f);
    EXPECT_FALSE(treasure);
    (void)player;
}

TEST_F(SampleEnemy, AStageIsEndedOnceWhenItsRuleIsMet) {
    TestPlayer& player = Player({-10, 0.05f});
    GameplaySystem::StageClearType = 2;  // no boss left: met at the first death
    Zareruvero& first = Enemy({0, 0.05f});
    Zareruvero& second = Enemy({5, 0.05f});
    Frames(2);
    Hit(first, 100);
    Hit(second, 100);
    EXPECT_EQ(player.bossGoals, 1);

    GameplaySystem::StageClearType = 1;
    auto* world = GameplaySystem::WorldModule();
    world->Enemies().Initialize();
    Zareruvero& third = Enemy({10, 0.05f});
    Zareruvero& fourth = Enemy({15, 0.05f});
    Frames(2);
    Hit(third, 100);
    EXPECT_EQ(player.goals, 0);
    Hit(fourth, 100);
    EXPECT_EQ(player.goals, 1);
}

TEST_F(SampleEnemy, ATreasureIsRecordedOnlyWhileFewerThanFourAreAndBoxesComeOneAFrame) {
    GameplaySystem::DropTreasureIDs = {1, 2};
    Player({-20, 0.05f});
    std::vector<Zareruvero*> enemies;
    for (int i = 0; i < 3; ++i) enemies.push_back(&Enemy({static_cast<float>(i * 3), 0.05f}));
    Frames(2);
    for (auto* enemy : enemies) Hit(*enemy, 100);
    Frames(1);
    EXPECT_EQ(yk::Runtime::Current().FindObjectsOfType<TreasureLoot>().size(), 1u);
    Frames(2);
    EXPECT_EQ(yk::Runtime::Current().FindObjectsOfType<TreasureLoot>().size(), 3u);
    EXPECT_EQ(GameplaySystem::DropTreasureIDs, (std::vector<std::int32_t>{1, 2, 10003, 10003}));

    // With four recorded, a dying enemy rolls no more and keeps its flag.
    Zareruvero& late = Enemy({12, 0.05f});
    Frames(2);
    Hit(late, 100);
    EXPECT_TRUE(late.TrustDorpFlag);
    EXPECT_EQ(TreasureLoot::RankIndexOf(10008), 1);
    EXPECT_EQ(TreasureLoot::RankIndexOf(10009), 0);
    EXPECT_EQ(TreasureLoot::RankIndexOf(30001), 3);
}

}  // namespace
}  // namespace TorvaneEngine::testing
