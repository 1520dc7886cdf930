/*
 * Checks the rank line of a result against a database holding only the rows given here, and the
 * tally that hands each reward a cell. A tally carries its state from call to call, so the order
 * of the Add calls decides the area a reward lands in and whether it merges.
 */
#include "outgame/sortie/result/result_rules.h"

#include <gtest/gtest.h>

#include "masterdata/immutable_builder.h"

namespace {

using Area = sortie::RewardTally::Area;

TEST(ResultRules, TheRankGaugeIsFullAtTheHighestRank) {
    auto builder = master::MemoryDatabase().ToImmutableBuilder();
    std::vector<master::UserRank> ranks(2);
    // The points to reach a level come from that level's own row: at level 1 the row of level 2
    // gives 100, so 25 points fill 25 / 100 = 0.25.
    ranks[0] = {2, 0, 2, 100};
    ranks[1] = {3, 0, 3, 0};
    builder.ReplaceAll(ranks);
    const auto db = builder.Build();
    const auto low = sortie::RankViewOf(db, 1, 25);
    EXPECT_EQ(low.level, "Lv.1");
    EXPECT_EQ(low.points, "25/100");
    EXPECT_FLOAT_EQ(low.gauge, 0.25f);
    for (const std::int32_t level : {2, 3}) {  // a next row that needs nothing, then no next row at all
        const auto top = sortie::RankViewOf(db, level, 40);
        EXPECT_EQ(top.points, "MAX") << level;
        EXPECT_EQ(top.gauge, 1.0f) << level;
    }
}

TEST(RewardTally, MergedItemsShowTheSumOfEveryCount) {
    sortie::RewardTally tally;
    EXPECT_TRUE(tally.AddGold());
    EXPECT_FALSE(tally.AddGold()) << "one gold cell for every box";
    const auto first = tally.AddItem(101, 3);
    EXPECT_FALSE(first.merged);
    EXPECT_EQ(first.area, Area::First);
    const auto again = tally.AddItem(101, 2);
    EXPECT_TRUE(again.merged);
    EXPECT_EQ(again.cell, first.cell);
    EXPECT_EQ(again.count, 5u);
    // The gold and two item additions make 3; the refused second gold adds nothing.
    EXPECT_EQ(tally.Count(), 3) << "merged rewards count too";
}

TEST(RewardTally, CellsPastTheFifthGoToTheSecondAreaAndNeverMerge) {
    sortie::RewardTally tally;
    tally.AddGold();
    for (std::uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(tally.AddItem(id, 1).area, Area::First);
    EXPECT_EQ(tally.AddEquipment(), Area::First);
    // Gold, items 1 to 3 and the first equipment took the five cells, so this sixth reward
    // overflows.
    EXPECT_EQ(tally.AddEquipment(), Area::Second);
    const auto late = tally.AddItem(9, 1);
    EXPECT_EQ(late.area, Area::Second);
    EXPECT_FALSE(tally.AddItem(9, 1).merged) << "only first-area cells take later items";
    EXPECT_TRUE(tally.AddItem(2, 4).merged);
}

}  // namespace
