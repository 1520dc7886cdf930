/*
 * Checks the equipment upgrade rules on plain values: the outcome of a roll, the grade that
 * follows, the rates of a grade and the message of an outcome. The roll is passed in, so no result
 * depends on chance. Only the rate lookup needs a database, built in memory from two rows.
 */
#include "outgame/collection/items/equipment_upgrade_popup.h"

#include <gtest/gtest.h>

#include "masterdata/database_builder.h"

namespace collection {
namespace {

// Arguments run from the best outcome to the worst. Grade is fixed at 4, and ID is left to the
// caller that puts rows into a database.
master::EquipmentUpgrade Rates(std::uint32_t plus1, std::uint32_t plus0, std::uint32_t minus1, std::uint32_t minus2) {
    master::EquipmentUpgrade row;
    row.Grade = 4;
    row.PlusRate1 = plus1;
    row.PlusRate0 = plus0;
    row.MinusRate1 = minus1;
    row.MinusRate2 = minus2;
    return row;
}

// The first roll of each band and the last roll before the next one, with rates of 10/60/20/10.
TEST(UpgradeRoll, EachRollFallsInTheBandOfItsOutcome) {
    const auto rates = Rates(10, 60, 20, 10);
    struct Case {
        std::int32_t roll;
        bool protect;
        UpgradeResult result;
    };
    // The worst outcome lies lowest: 0-9 loses two, 10-29 loses one, 30-89 changes nothing, 90-99
    // gains one. Protection turns a loss into no change and leaves the plus band alone.
    const Case cases[] = {
        {99, false, UpgradeResult::Plus},      {90, false, UpgradeResult::Plus},
        {89, false, UpgradeResult::Unchanged}, {30, false, UpgradeResult::Unchanged},
        {29, false, UpgradeResult::MinusOne},  {10, false, UpgradeResult::MinusOne},
        {9, false, UpgradeResult::MinusTwo},   {0, false, UpgradeResult::MinusTwo},
        {90, true, UpgradeResult::Plus},       {89, true, UpgradeResult::Unchanged},
        {0, true, UpgradeResult::Unchanged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RollOutcome(c.roll, rates, c.protect), c.result) << c.roll << (c.protect ? " protected" : "");
}

TEST(UpgradeRoll, OutcomesOccurAsOftenAsTheirRates) {
    const auto rates = Rates(60, 25, 10, 5);
    int counts[4] = {};
    // The outcome's enum value is the index, so the four values must stay within 0 to 3.
    for (std::int32_t r = 0; r < 100; ++r) ++counts[static_cast<int>(RollOutcome(r, rates, false))];
    EXPECT_EQ(counts[static_cast<int>(UpgradeResult::Plus)], 60);
    EXPECT_EQ(counts[static_cast<int>(UpgradeResult::Unchanged)], 25);
    EXPECT_EQ(counts[static_cast<int>(UpgradeResult::MinusOne)], 10);
    EXPECT_EQ(counts[static_cast<int>(UpgradeResult::MinusTwo)], 5);
}

TEST(UpgradeGrade, LossesStopAtGradeZero) {
    struct Case {
        std::uint32_t grade;
        UpgradeResult result;
        std::uint32_t after;
    };
    // Grades are unsigned: 1 minus 2 would wrap to a huge number if the loss were not stopped at
    // 0.
    const Case cases[] = {
        {4, UpgradeResult::Plus, 5},     {4, UpgradeResult::Unchanged, 4}, {4, UpgradeResult::MinusOne, 3},
        {4, UpgradeResult::MinusTwo, 2}, {0, UpgradeResult::MinusOne, 0},  {1, UpgradeResult::MinusTwo, 0},
        {0, UpgradeResult::MinusTwo, 0}, {9, UpgradeResult::Plus, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GradeAfter(c.grade, c.result), c.after) << c.grade << " " << static_cast<int>(c.result);
}

TEST(UpgradeGrade, RatesAreTheFirstRowOfTheTargetGrade) {
    master::DatabaseBuilder builder;
    auto first = Rates(70, 30, 0, 0);
    first.ID = 1;
    // Same grade as the first row, so a plus rate of 70 rather than 10 tells which one was taken.
    auto second = Rates(10, 90, 0, 0);
    second.ID = 2;
    builder.Append(std::vector<master::EquipmentUpgrade>{first, second});
    const auto db = master::MemoryDatabase(builder.Build());
    ASSERT_TRUE(UpgradeRatesFor(db, 4));
    EXPECT_EQ(UpgradeRatesFor(db, 4)->PlusRate1, 70u);
    EXPECT_FALSE(UpgradeRatesFor(db, 5));
}

TEST(UpgradeGrade, EachOutcomeHasItsMessage) {
    EXPECT_EQ(UpgradeResultMessage(UpgradeResult::Plus), "強化に成功しました！");
    EXPECT_EQ(UpgradeResultMessage(UpgradeResult::Unchanged), "強化値は変わりませんでした");
    EXPECT_EQ(UpgradeResultMessage(UpgradeResult::MinusOne), "強化に失敗しました");
    EXPECT_EQ(UpgradeResultMessage(UpgradeResult::MinusTwo), "強化に大失敗しました…");
}

}  // namespace
}  // namespace collection
