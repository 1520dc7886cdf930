// The rules that the wind weasel's and the black-mist sparrow's status rows choose: provoked, fleeing, hunting,
// guarding and charging, enraging, running away at half health, and no rule at all.
#include <gtest/gtest.h>

#include "battle/enemies/kazeitachi.h"
#include "battle/enemies/kurokirisuzume.h"
#include "enemy_stage.h"
#include "engine/world/combat/combat_manager.h"
#include "platform/objects/game_object.h"

namespace enemies_test {
namespace {

using namespace TorvaneEngine;

constexpr const char* kWeasel = "Prefab/Battle/Enemy/Kazeitachi";
constexpr const char* kSparrow = "Prefab/Battle/Enemy/Kurokirisuzume";

// The last digit of an id is its rule: 1006104 is the weasel's row for rule 4 and 1003104 the
// sparrow's. The rows are otherwise alike, so two ids of one kind can differ in behaviour only
// through the rule. Health and attack are both 100, which lets the tests read damage as a
// percentage.
std::vector<Row> KindRows() {
    std::vector<Row> rows;
    for (std::uint8_t rule : {0, 1, 2, 3, 4, 5, 6, 9}) {
        rows.push_back({1006100u + rule, rule, 100, 100, 2});
        rows.push_back({1003100u + rule, rule, 100, 100, 2});
    }
    return rows;
}

class Kinds : public EnemyStage {
protected:
    Kinds() : EnemyStage(KindRows()) {}
    static KazeitachiBrain& BrainOf(Kazeitachi& weasel) { return *weasel.Owner().GetComponent<KazeitachiBrain>(); }
    static KurokirisuzumeBrain& BrainOf(Kurokirisuzume& sparrow) {
        return *sparrow.Owner().GetComponent<KurokirisuzumeBrain>();
    }
    void Stealth(StandInPlayer& player) {
        GameplaySystem::CombatManager()->InflictStatusTo(player, StatusEffectType::Stealth);
    }
};

TEST_F(Kinds, AnUnknownRuleIsTheProvokedOneWhichAttacksAtAnyDistanceUntilStealthHidesThePlayer) {
    auto& weasel = PlaceKind<Kazeitachi>(kWeasel, {0, 0.05f}, 1006109);
    auto& player = Player({-5, 0.05f});
    // The player waits 5 units away for two seconds first, so that the attack that follows can be
    // put down to the hit.
    Seconds(2);
    EXPECT_EQ(player.hits, 0) << "not provoked yet";
    EXPECT_NEAR(weasel.Position().x, 0.0f, 0.05f);
    Hit(weasel, 1);
    ASSERT_TRUE(Until([&] { return player.hits > 0; }, 4));

    // Far beyond its chase range and its sensor it keeps after the player, whom it never forgets.
    player.MoveTo({-45, 0});
    const float before = weasel.Position().x;
    Seconds(2);
    EXPECT_LT(weasel.Position().x, before - 2.0f);
    EXPECT_NE(BrainOf(weasel).Target(), nullptr);

    Stealth(player);
    Seconds(0.6f);
    // Stealth ends the aggression and the chase but leaves Target() set, so a check for a null
    // target does not tell whether the weasel is still attacking.
    EXPECT_FALSE(BrainOf(weasel).IsAggro());
    EXPECT_EQ(weasel.Animation()->GetCurrentAnimation(0), KazeitachiAnimation::ANIMATION_IDLE);
    EXPECT_NE(BrainOf(weasel).Target(), nullptr) << "the target stays set";
}

TEST_F(Kinds, AFleeingWeaselChasesUntilItIsHitAndThenRunsForGood) {
    auto& weasel = PlaceKind<Kazeitachi>(kWeasel, {0, 0.05f}, 1006101);
    auto& player = Player({-9, 0.05f});
    Seconds(1.2f);
    EXPECT_LT(weasel.Position().x, -1.0f) << "it chases as the plain rule does";
    // One point of damage leaves 99 of 100 health, so it is the hit and not weakness that starts
    // the flight. The flag is set within the hit itself: no frame runs before it is checked.
    Hit(weasel, 1);
    EXPECT_TRUE(BrainOf(weasel).IsRunaway());
    const float x = weasel.Position().x;
    Seconds(3);
    EXPECT_GT(weasel.Position().x, x + 3.0f);
    EXPECT_EQ(weasel.CurrentFacingDirection(), HorizontalDirection::Right);
    (void)player;
}

TEST_F(Kinds, AnEnragedWeaselDoublesItsDamageOnceWeak) {
    auto& weasel = PlaceKind<Kazeitachi>(kWeasel, {0, 0.05f}, 1006106);
    Player({-6, 0.05f});
    Frames(2);
    EXPECT_EQ(weasel.Attack01Damage().damage, 100);
    // This leaves 25 of 100 health. The doubled damage, 100 x 2 = 200, is polled for because it
    // need not be there on the frame of the hit.
    Hit(weasel, 75);
    ASSERT_TRUE(Until([&] { return weasel.Attack01Damage().damage == 200; }, 2));
    EXPECT_EQ(weasel.AttackMult, 2);
}

TEST_F(Kinds, GuardPhasesLastThreeSecondsEvenWhileBusyAndTheGuardBlocksNothing) {
    auto& weasel = PlaceKind<Kazeitachi>(kWeasel, {0, 0.05f}, 1006105);
    auto& player = Player({-2, 0.05f});
    auto& brain = BrainOf(weasel);
    // Phases follow each other at once while the player is in sight; wait for a guard phase to begin.
    bool guarding = false;
    int frame = 0;
    // The stage runs 60 frames a second, so this waits up to 20 seconds. Comparing the flag before
    // and after a single frame catches the start of a guard phase, which is what makes the count
    // of `elapsed` below exact.
    for (; frame < 1200; ++frame) {
        const bool was = brain.IsDefence();
        Frames(1);
        EXPECT_FALSE(brain.IsDefence() && brain.IsMoveAttack());
        if (!was && brain.IsDefence()) {
            guarding = true;
            break;
        }
    }
    ASSERT_TRUE(guarding) << "a guard phase comes with a 60 % chance";
    // Within 3 units it holds its stance, free and open to blows.
    int elapsed = 0;
    // The frames spent here belong to the phase already, so `elapsed` is kept and the later loop
    // goes on from it instead of starting at zero.
    for (; elapsed < 60 && weasel.Animation()->GetCurrentAnimation(0) != KazeitachiAnimation::ANIMATION_DEFENCE;
         ++elapsed)
        Frames(1);
    ASSERT_LT(elapsed, 60);
    EXPECT_FALSE(weasel.WaitForBehaviourEnd());
    Hit(weasel, 1);
    EXPECT_EQ(weasel.Health()->CurrentHealth(), 99);
    // Hidden from it (no new phase is drawn) and kept busy by flinches, the phase still ends 3 s after it began.
    Stealth(player);
    // A hit every 15 frames comes sooner than a flinch of 0.4 s (24 frames) can end. At most 20
    // such hits of 1 leave 79 health, so the weasel does not become weak meanwhile. The limit of
    // 300 frames lies well above the expected 180, so a phase that does not end fails the check
    // below.
    for (; elapsed < 300 && brain.IsDefence(); ++elapsed) {
        if (elapsed % 15 == 0) Hit(weasel, 1);
        Frames(1);
    }
    EXPECT_NEAR(elapsed, 180, 3);
}

TEST_F(Kinds, AWeaselOfRuleFourGuardsOrChargesOnlyOnceWeak) {
    auto& weasel = PlaceKind<Kazeitachi>(kWeasel, {0, 0.05f}, 1006104);
    auto& player = Player({-8, 0.05f});
    auto& brain = BrainOf(weasel);
    Seconds(2);
    EXPECT_FALSE(brain.IsDefence() || brain.IsMoveAttack());
    EXPECT_GT(player.hits, 0) << "healthy, it chases and slashes";
    // From 100 health this leaves 25. Either outcome is accepted afterwards, since the choice
    // between guard and charge is drawn at random.
    Hit(weasel, 75);
    ASSERT_TRUE(Until([&] { return brain.IsDefence() || brain.IsMoveAttack(); }, 3));
}

TEST_F(Kinds, AHuntingWeaselFollowsThePlayerOnTheFieldWithoutItsSensor) {
    auto& weasel = PlaceKind<Kazeitachi>(kWeasel, {0, 0.05f}, 1006102);
    Player({40, 0.05f});
    Seconds(2);
    EXPECT_GT(weasel.Position().x, 2.0f);
    EXPECT_EQ(weasel.CurrentFacingDirection(), HorizontalDirection::Right);
}

TEST_F(Kinds, ASparrowWithARuleBeyondFiveMakesNoDecisions) {
    auto& sparrow = PlaceKind<Kurokirisuzume>(kSparrow, {0, 3}, 1003106);
    // Recording begins before the first frame is run, so an animation asked for by any decision in
    // the two seconds would show up in the list.
    auto& asked = Record(sparrow);
    auto& player = Player({-2, 0.05f});
    Seconds(2);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(player.hits, 0);
    EXPECT_NEAR(sparrow.Position().x, 0.0f, 0.01f);
}

TEST_F(Kinds, ASparrowRunsAwayFromExactlyHalfItsHealth) {
    struct Case {
        int damage;
        bool away;
    };
    // Of 100 health, 50 damage leaves exactly half and the sparrow flees, while 49 leaves 51 and
    // it does not. The pair pins the comparison as "at or below half".
    for (const Case& c : {Case{50, true}, Case{49, false}}) {
        SCOPED_TRACE(c.damage);
        auto& sparrow = PlaceKind<Kurokirisuzume>(kSparrow, {0, 3}, 1003100);
        auto& player = Player({-8, 0.05f});
        Frames(2);
        Hit(sparrow, c.damage, {-8, 0});
        Seconds(2);
        // The player and the blow are both on the left, so fleeing means moving right, past x = 1.
        EXPECT_EQ(sparrow.Position().x > 1.0f, c.away) << sparrow.Position().x;
        // Both objects go before the next round, and a frame is run without them, so that the
        // second sparrow does not meet the first one's player.
        yk::Destroy(&sparrow.Owner());
        yk::Destroy(&player.Owner());
        Frames(1);
    }
}

TEST_F(Kinds, AWeakDivingSparrowKeepsATargetBeyondItsRangeWhereTheChaseDropsIt) {
    struct Case {
        std::uint32_t status;
        bool kept;
    };
    for (const Case& c : {Case{1003104, true}, Case{1003103, false}}) {
        SCOPED_TRACE(c.status);
        auto& sparrow = PlaceKind<Kurokirisuzume>(kSparrow, {0, 3}, c.status);
        auto& player = Player({-30, 0.05f});
        Frames(2);
        Hit(sparrow, 80);
        Seconds(0.5f);
        // The player, 30 units off, is set as the target by hand. The half second before gives the
        // flinch from the hit time to end, and the one after gives the brain time to keep or drop
        // the target.
        BrainOf(sparrow).SetTarget(&player);
        Seconds(0.5f);
        EXPECT_EQ(BrainOf(sparrow).Target() != nullptr, c.kept);
        // Keeping the target does not mean following it: under both rules the sparrow stays where
        // it was placed.
        EXPECT_NEAR(sparrow.Position().x, 0.0f, 0.01f);
        yk::Destroy(&sparrow.Owner());
        yk::Destroy(&player.Owner());
        Frames(1);
    }
}

TEST_F(Kinds, AWeakSparrowOfRuleFourFleesAndTurnsBackToDiveNowAndThen) {
    auto& sparrow = PlaceKind<Kurokirisuzume>(kSparrow, {0, 4}, 1003104);
    auto& asked = Record(sparrow);
    auto& player = Player({-4, 0.05f});
    Frames(2);
    Hit(sparrow, 80, {-4, 0});
    bool dived = false;
    // The limit is 60 seconds. If the sparrow decided once a frame, 3600 draws at 15 in 10,000
    // would give 5.4 dives on average, so a run without one would be rare.
    for (int frame = 0; frame < 60 * 60 && !dived; ++frame) {
        // The player keeps up, 4 units behind it, so that it keeps fleeing and drawing.
        if (frame % 30 == 0) {
            const float behind = sparrow.CurrentFacingDirection() == HorizontalDirection::Right ? -4.0f : 4.0f;
            player.MoveTo({sparrow.Position().x + behind, 0.0f});
        }
        Frames(1);
        dived = std::ranges::count(asked, std::string(KurokirisuzumeAnimation::ANIMATION_STINGERDIVE)) > 0;
    }
    ASSERT_TRUE(dived) << "a dive comes with 15 chances in 10,000 a decision";
    // The loop stops on the frame that first shows the dive, so the positions are compared before
    // the sparrow can fly past the player and swap their sides.
    const bool playerOnRight = player.Position().x > sparrow.Position().x;
    EXPECT_EQ(sparrow.CurrentFacingDirection(), playerOnRight ? HorizontalDirection::Right : HorizontalDirection::Left)
        << "it turned to the player it fled from";
}

TEST_F(Kinds, ASparrowFliesAtThePlayerStingsAndFlinchesOnceAtATime) {
    auto& sparrow = PlaceKind<Kurokirisuzume>(kSparrow, {0, 4}, 1003103);
    auto& player = Player({-6, 0.05f});
    ASSERT_TRUE(Until([&] { return player.hits > 0; }, 5));
    EXPECT_LT(sparrow.Position().y, 3.0f) << "it flew down at the player";
    // The row's attack is 100 and the player has no defence; the bound leaves room for a blow that
    // comes out up to 5 % lower.
    EXPECT_GE(player.blows.front().damage, 95);

    Hit(sparrow, 5);
    EXPECT_TRUE(sparrow.IsFlinching());
    Seconds(0.2f);
    // The second hit comes 0.2 s into the flinch and still costs health: 100 - 5 - 5 = 90. It does
    // not restart the flinch, which would then last until 0.6 s; the check at 0.45 s finds it
    // over.
    Hit(sparrow, 5);
    EXPECT_EQ(sparrow.Health()->CurrentHealth(), 90);
    Seconds(0.25f);  // the flinch is 0.4 s long, counted from the first hit
    EXPECT_FALSE(sparrow.IsFlinching());

    // Dead, it stays busy until it is gone.
    Hit(sparrow, 100);
    Seconds(0.5f);
    EXPECT_TRUE(sparrow.WaitForBehaviourEnd());
    Seconds(0.6f);
    EXPECT_FALSE(sparrow.Owner().ActiveInHierarchy());
}

}  // namespace
}  // namespace enemies_test
