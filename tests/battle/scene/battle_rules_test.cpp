// The battle scene's rules: missions, entering stats, the party order on a swap, and the swap buttons.
#include <gtest/gtest.h>

#include "battle/scene/battle_rules.h"

namespace battle {
namespace {

master::MemoryDatabase Database() {
    std::vector<master::StageMission> missions;
    // Type 8 gets a row as well, so mission 8 reaches the check as a type it does not know, while
    // an ID such as 99 has no row at all.
    for (std::uint8_t type = 1; type <= 8; ++type) {
        master::StageMission mission;
        mission.ID = type;
        mission.ConditionType = type;
        missions.push_back(mission);
    }
    master::Character hero;
    hero.ID = 1;
    // Equal minimum and maximum keep the level out of the stats, so the sums below can be worked
    // out by hand.
    hero.MinATK = hero.MaxATK = 99;
    hero.MinHP = hero.MaxHP = 500;
    hero.MinSPD = hero.MaxSPD = 10;
    master::EquipmentStatus sword;
    sword.ID = 7;
    sword.MinATK = sword.MaxATK = 10;
    sword.MinHP = sword.MaxHP = 50;
    sword.MinSPD = sword.MaxSPD = 5;
    master::Equipment piece;
    // The piece's ID differs from its status ID: an owned sword names piece 70, and its numbers
    // are found only by going on to status 7.
    piece.ID = 70;
    piece.StatusID = 7;
    return master::MemoryDatabase()
        .With(std::make_shared<const master::MasterTable<master::StageMission>>(missions))
        .With(std::make_shared<const master::MasterTable<master::Character>>(std::vector{hero}))
        .With(std::make_shared<const master::MasterTable<master::EquipmentStatus>>(std::vector{sword}))
        .With(std::make_shared<const master::MasterTable<master::Equipment>>(std::vector{piece}));
}

master::Stage StageWith(std::vector<std::uint32_t> missions) {
    master::Stage stage;
    stage.ID = 2;
    stage.MissionIDs = std::move(missions);
    return stage;
}

TEST(BattleRules, EachMissionTypeReadsItsOwnCounterAndUnknownTypesNeverClear) {
    // The fields are filled by position. Types 4 and 7 need their counter, the third and the
    // seventh, above zero; the other known types need theirs at zero. Each spoiled record below
    // changes just the one field its type reads, so a type reading a wrong field would still pass
    // and fail the test.
    const BattleRecord clean{0, 0, 1, 0, 0, 0, 1};
    struct Case {
        std::uint8_t type;
        BattleRecord spoiled;
    };
    const Case cases[] = {
        {1, {1, 0, 1, 0, 0, 0, 1}}, {2, {0, 0, 1, 0, 0, 2, 1}}, {3, {0, 5, 1, 0, 0, 0, 1}}, {4, {0, 0, 0, 0, 0, 0, 1}},
        {5, {0, 0, 1, 1, 0, 0, 1}}, {6, {0, 0, 1, 0, 1, 0, 1}}, {7, {0, 0, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(CheckStageMission(c.type, clean)) << int(c.type);
        EXPECT_FALSE(CheckStageMission(c.type, c.spoiled)) << int(c.type);
    }
    EXPECT_FALSE(CheckStageMission(0, clean));
    EXPECT_FALSE(CheckStageMission(8, clean));
}

TEST(BattleRules, AMissionClearedInAnEarlierPlayStaysClearedAndAMissingKeyThrows) {
    const auto db = Database();
    const BattleRecord noSkill{0, 0, 0, 0, 0, 0, 0};
    // With every counter at zero, type 1 clears, type 4 lacks its count and type 8 is unknown. The
    // flags come back in the order of the stage's mission IDs.
    EXPECT_EQ(CheckMissions(db, StageWith({1, 4, 8}), std::nullopt, noSkill), (std::array{true, false, false}));
    // Earlier flags are joined to the new ones by "or": the first mission clears now, the other
    // two keep their old clear, even the one of unknown type.
    EXPECT_EQ(CheckMissions(db, StageWith({1, 4, 8}), std::array{false, true, true}, noSkill),
              (std::array{true, true, true}));
    EXPECT_ANY_THROW(CheckMissions(db, StageWith({1, 4, 99}), std::nullopt, noSkill));
}

TEST(BattleRules, BoostsRaiseTheMemberAndEachPieceByAFifthAndMissingPiecesCountNothing) {
    const auto db = Database();
    userdata::UserCharacterEntity hero;
    ServerShared::UserCharacter record;
    record.ID = "c1";
    record.MasterID = 1;
    record.Level = 1;
    hero.Update(record);
    userdata::UserEquipmentEntity sword;
    ServerShared::UserEquipment swordRecord;
    swordRecord.ID = "e1";
    swordRecord.MasterID = 70;
    swordRecord.Level = 1;
    sword.Update(swordRecord);

    // The sword adds 50 to the hero's 500 health and 5 to the speed of 10, but its attack stays
    // apart as weapon damage. The two null slots add nothing.
    const auto plain = ComputeMemberStats(db, hero, {&sword, nullptr, nullptr}, {});
    EXPECT_EQ(plain.Strength, 99);
    EXPECT_EQ(plain.WeaponDamage, 10);
    EXPECT_EQ(plain.Vitality, 550);
    EXPECT_EQ(plain.Speed, 15);

    const auto attack = ComputeMemberStats(db, hero, {&sword, nullptr, nullptr}, {.Attack = true});
    // A fifth more than 99 is 118.8, and the fraction is dropped. Vitality stays at 550 because
    // only attack is boosted.
    EXPECT_EQ(attack.Strength, 118);
    EXPECT_EQ(attack.WeaponDamage, 12);
    EXPECT_EQ(attack.Vitality, 550);

    // The same piece in two slots counts twice: 500 becomes 600 and each 50 becomes 60.
    const auto all = ComputeMemberStats(db, hero, {&sword, &sword, nullptr}, {true, true, true});
    EXPECT_EQ(all.Vitality, 600 + 60 + 60);
    EXPECT_EQ(all.Speed, 12 + 6 + 6);
    EXPECT_EQ(all.WeaponDamage, 24);
}

TEST(BattleRules, ASwapBringsThePositionToTheFrontAndSendsTheFrontThere) {
    std::vector<int> order{0, 1, 2};
    int current = 0;
    // The last argument is a position in the order, not a member. Positions 0 and 2 trade places,
    // and the current member becomes whoever now stands at the front.
    ExchangeOrder(order, current, 2);
    EXPECT_EQ(order, (std::vector{2, 1, 0}));
    EXPECT_EQ(current, 2);
    ExchangeOrder(order, current, 1);
    EXPECT_EQ(order, (std::vector{1, 2, 0}));
    EXPECT_EQ(current, 1);
}

TEST(BattleRules, AStandingMemberSwapsWhateverItsJumpFlagsSayButNotInTheAirBusyOrInTheCannon) {
    SwapCheck landed;
    landed.CanDoubleJump = true;  // every landing leaves these set
    landed.CanWallJump = true;
    EXPECT_TRUE(SwapAllowed(landed));

    // Each check starts from the defaults with a single field changed, so a refusal can come only
    // from that field.
    auto refused = [](auto change) {
        SwapCheck check;
        change(check);
        return !SwapAllowed(check);
    };
    EXPECT_TRUE(refused([](SwapCheck& c) { c.IsGrounded = false; }));
    EXPECT_TRUE(refused([](SwapCheck& c) { c.IsParalysed = true; }));
    EXPECT_TRUE(refused([](SwapCheck& c) { c.WaitForBehaviour = true; }));
    EXPECT_TRUE(refused([](SwapCheck& c) { c.IsWallJumping = true; }));
    EXPECT_TRUE(refused([](SwapCheck& c) { c.IsInBambooCannon = true; }));

    // A fallen member may be swapped out off the ground, where a living one may not; the cannon
    // still holds both.
    SwapCheck fallen;
    fallen.IsAlive = false;
    fallen.IsGrounded = false;
    EXPECT_TRUE(SwapAllowed(fallen));
    fallen.IsInBambooCannon = true;
    EXPECT_FALSE(SwapAllowed(fallen));
}

TEST(BattleRules, EmptySlotsHideSwapButtonsFromTheSecondAndSmallPartiesGreyThem) {
    using Slots = std::vector<std::optional<std::string>>;
    EXPECT_EQ(HiddenSwapButtons(Slots{"a", "b", "c"}), (std::array{false, false}));
    // One empty slot hides the second button, though the gap is in the middle and "c" follows it:
    // the number of empty slots decides, not their place. An empty string and a missing value both
    // count as empty.
    EXPECT_EQ(HiddenSwapButtons(Slots{"a", "", "c"}), (std::array{false, true}));
    EXPECT_EQ(HiddenSwapButtons(Slots{"a", "", std::nullopt}), (std::array{true, true}));
    EXPECT_EQ(GreyedSwapButtons(3), (std::array{false, false}));
    // Greying goes by party size: two members leave one to swap to, so only the second button
    // greys.
    EXPECT_EQ(GreyedSwapButtons(2), (std::array{false, true}));
    EXPECT_EQ(GreyedSwapButtons(1), (std::array{true, true}));
}

}  // namespace
}  // namespace battle
