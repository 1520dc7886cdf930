/*
 * Checks the calculations behind the event screens without starting the game: rewards against a
 * point total, the rank gauge, the texts of the standby window, and the lookups a sortie needs.
 * Each test builds its own rows or user records in memory and passes them straight to free
 * functions, so no server, window or shared fixture is involved and the tests can run in any
 * order.
 */
#include "outgame/collection/event/valentine_scene.h"

#include <gtest/gtest.h>

#include "masterdata/database_builder.h"
#include "outgame/collection/event/valentine_stage_select.h"

namespace collection {
namespace {

std::vector<master::RewardList> Ladder(std::initializer_list<std::uint32_t> points) {
    std::vector<master::RewardList> rows;
    for (std::uint32_t point : points) {
        master::RewardList row;
        // The size is read before the row is pushed, so IDs run 1, 2, 3 in the order the points
        // are given.
        row.ID = static_cast<std::uint32_t>(rows.size() + 1);
        row.Point = point;
        rows.push_back(row);
    }
    return rows;
}

TEST(ValentineRewards, TheDisplayStartsAtTheSecondRewardAhead) {
    // With a total of 100 only the 50 row drops out. The 100 row is in this list and also counts
    // as reached in the next test, so the two functions treat equality differently on purpose.
    const auto ahead = RewardsAhead(Ladder({50, 100, 150, 200}), 100);
    ASSERT_EQ(ahead.size(), 3u);
    EXPECT_EQ(ahead[0].Point, 100u) << "a reward at the total itself is still ahead";
    EXPECT_EQ(ahead[1].Point, 150u);
    EXPECT_EQ(ahead[2].Point, 200u);
    EXPECT_TRUE(RewardsAhead(Ladder({50}), 100).empty());
}

TEST(ValentineRewards, RowsUpToTheTotalAreMarkedAsGot) {
    const auto ladder = Ladder({50, 100, 150, 200});
    const bool got[] = {true, true, false, false};
    for (std::size_t i = 0; i < ladder.size(); ++i) EXPECT_EQ(RewardReached(ladder, i, 100), got[i]) << i;
    // Index 7 lies past the four rows and must give false, not read out of range.
    EXPECT_FALSE(RewardReached(ladder, 7, 100));
    EXPECT_FALSE(RewardReached(ladder, 0, 10));
}

TEST(ValentineRank, TheGaugeReadsTheNextRankAndIsFullAtTheTop) {
    master::DatabaseBuilder builder;
    std::vector<master::UserRank> ranks;
    for (std::uint16_t level = 2; level <= 5; ++level) {
        master::UserRank row;
        row.ID = level;
        row.Level = level;
        // The gauge divides by the NextExp of the row one level up: level 4 with 30 exp reads
        // level 5's 120, giving 0.25; its own row would give 0.5. Level 5 has no row above it, so
        // it shows full, as does a null database.
        row.NextExp = level == 5 ? 120 : 60;
        ranks.push_back(row);
    }
    builder.Append(ranks);
    const master::MemoryDatabase db(builder.Build());
    EXPECT_EQ(RankFill(&db, 4, 30), 0.25f);
    EXPECT_EQ(RankFill(&db, 5, 30), 1.0f);
    EXPECT_EQ(RankFill(nullptr, 1, 0), 1.0f);
}

TEST(ValentineStandby, AnEventStageKeepsEveryColumnAStageHasAsAStage) {
    master::ValentineStage event;
    event.ID = 1020;
    event.Name = "梅の夜祭";
    event.StageType = 1;
    event.StageAssetName = "stage_v_2";
    event.BattleStageClearType = 2;
    event.ConsumeStamina = 6;
    event.GetUserRankPoint = 15;
    event.BaseGetExp = 100;
    event.StageBgName = "sato";
    event.StageScrollSpeed = 0.5f;
    event.NormalBgmName = "Sound/BGM/bgm_event_valentine.wav";
    event.BossBgmName = "Sound/BGM/bgm_boss.wav";
    event.MissionIDs = std::vector<std::uint32_t>{1, 3, 4};
    const master::Stage stage = EventStageAsStage(event);
    EXPECT_EQ(stage.ID, 1020u);
    EXPECT_EQ(stage.Name, event.Name);
    EXPECT_EQ(stage.StageAssetName, event.StageAssetName);
    EXPECT_EQ(stage.BattleStageClearType, 2);
    EXPECT_EQ(stage.ConsumeStamina, 6);
    EXPECT_EQ(stage.GetUserRankPoint, 15u);
    EXPECT_EQ(stage.BaseGetExp, 100u);
    EXPECT_EQ(stage.StageScrollSpeed, 0.5f);
    EXPECT_EQ(stage.BossBgmName, event.BossBgmName);
    EXPECT_EQ(stage.MissionIDs, event.MissionIDs);
    // Nothing set on the event feeds these two, so they keep their empty values.
    EXPECT_EQ(stage.StageNodeID, 0u);
    EXPECT_FALSE(stage.OpenCharacterIDs);
}

TEST(ValentineStandby, BoostAndStaminaTexts) {
    // With the boost on, the text also shows the count left after this use.
    EXPECT_EQ(BoostCountText(3, true), "残3→2");
    EXPECT_EQ(BoostCountText(3, false), "残3");
    EXPECT_EQ(StaminaCostText(6), "消費スタミナ:6");
    EXPECT_EQ(StaminaCostText(std::nullopt), "消費スタミナ:");
}

TEST(ValentineStandby, TheSortieNamesFilledSlotsInOrderAndTheEventStageRecord) {
    userdata::UserCharacterListEntity characters;
    for (auto [id, master] : {std::pair{"c1", 3u}, std::pair{"c2", 1u}}) {
        ServerShared::UserCharacter character;
        character.ID = id;
        character.MasterID = master;
        // Each call passes a single character, and both are found below, so Update adds to the
        // list and does not replace it.
        characters.Update(std::vector{std::make_shared<ServerShared::UserCharacter>(character)});
    }
    // Results follow slot order, not list order: c2 gives 1, then c1 gives 3. Empty, unset and
    // unknown slots are skipped without leaving a 0.
    EXPECT_EQ(PartyMasterIds(characters, {"c2", "", "c1"}), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(PartyMasterIds(characters, {"c9", std::nullopt, ""}), std::vector<std::uint32_t>{});

    userdata::UserEventStageListEntity stages;
    ServerShared::UserEventStage stage;
    stage.ID = "e1";
    stage.MasterID = 1020;
    stages.Update(std::vector{std::make_shared<ServerShared::UserEventStage>(stage)});
    ASSERT_NE(FindEventStage(stages, 1020), nullptr);
    EXPECT_EQ(FindEventStage(stages, 1020)->ID(), "e1");
    EXPECT_EQ(FindEventStage(stages, 1030), nullptr);
}

}  // namespace
}  // namespace collection
