/*
 * Checks the battle formulas against fixed numbers: character and equipment stats, level limits,
 * and experience for characters, users and parties. The master tables are built in memory by With,
 * and small local types take the place of the user's records, so no saved data is needed. Many
 * expected values hang on the width of the arithmetic: single precision, unsigned wrap-around and
 * truncation all show in them, so a formula rewritten in a mathematically equal form can fail
 * here. The experience tests share the level and rank tables of the Award fixture, and the debug
 * sink is state shared by the whole process, which its test must reset.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/formulas/battle_utility.h"

namespace {

// The database is taken by value and a new one is returned, so calls can be nested to add several
// tables, and a table can be replaced for one check while the caller's database stays as it was.
template <class T>
master::MemoryDatabase With(master::MemoryDatabase db, std::vector<T> rows) {
    return db.With<T>(std::make_shared<const master::MasterTable<T>>(std::move(rows)));
}

master::Character CharacterWith(std::uint32_t minAtk, std::uint32_t maxAtk, std::uint32_t limitedAddAtk) {
    master::Character character;
    character.MinATK = minAtk;
    character.MaxATK = maxAtk;
    character.LimitedAddATK = limitedAddAtk;
    return character;
}

master::EquipmentStatus StatusWithAtk(std::uint32_t minAtk, std::uint32_t maxAtk) {
    master::EquipmentStatus status;
    status.MinATK = minAtk;
    status.MaxATK = maxAtk;
    return status;
}

struct CharacterCase {
    std::uint32_t min, max, limitedAdd, level, limitBreaks;
    int expected;
};

TEST(CharacterStat, KeepsTheFloatWidthsAndUnsignedArithmetic) {
    // The values fit min + (max - min) x (level - 1) / 99, plus limitedAdd x breaks x (level - 1)
    // / 199, truncated at the end. For level 50 with 3 breaks: 100 + 49 = 149, then 90 x 49 / 199
    // = 22.16, giving 171. In the wrapping row 90 - 100 becomes 4294967286, and a 99th of that
    // plus 100 rounds to 43383608 in single precision.
    const std::vector<CharacterCase> cases = {
        {100, 199, 30, 1, 2, 100},    // level 1: the minimum whatever the limit breaks
        {100, 199, 30, 100, 0, 199},  // level 100: the maximum
        {100, 199, 30, 100, 2, 228},  // 199 + 99/199 x 60, truncated
        {100, 199, 30, 50, 0, 149},
        {100, 199, 30, 50, 3, 171},
        {1234, 5678, 45, 77, 4, 4714},
        {0, 429, 0, 28, 0, 117},                                // double arithmetic would give 116
        {0, 0, 199, 16, 1, 15},                                 // and 14 here
        {100, 90, 0, 2, 0, 43383608},                           // the difference wraps
        {0, 0, 3, 2, 2147483648u, 10791375},                    // so does the limit-break product
        {100, 90, 0, 100, 0, std::numeric_limits<int>::min()},  // beyond the int range
    };
    for (const CharacterCase& c : cases) {
        EXPECT_EQ(
            BattleUtility::CalculateCharacterAtk(CharacterWith(c.min, c.max, c.limitedAdd), c.level, c.limitBreaks),
            c.expected)
            << c.min << ".." << c.max << " +" << c.limitedAdd << " level " << c.level << " breaks " << c.limitBreaks;
    }
}

TEST(CharacterStat, EachStatReadsItsOwnColumns) {
    // The three stats get different columns, so a function that read a neighbour's column would
    // miss its expected value.
    master::Character character = CharacterWith(100, 199, 30);
    character.MinHP = 1234;
    character.MaxHP = 5678;
    character.LimitedAddHP = 45;
    character.MinSPD = 523;
    character.MaxSPD = 1310;
    character.LimitedAddSPD = 66;
    EXPECT_EQ(BattleUtility::CalculateCharacterAtk(character, 100, 2), 228);
    EXPECT_EQ(BattleUtility::CalculateCharacterHp(character, 77, 4), 4714);
    // 523 + 787 x 62 / 99 = 1015.87, and the limit breaks add 66 x 5 x 62 / 199 = 102.81; the sum
    // 1118.68 is cut to 1118.
    EXPECT_EQ(BattleUtility::CalculateCharacterSpd(character, 63, 5), 1118);
}

struct EquipmentCase {
    std::uint32_t min, max, level, upgrades;
    int expected;
};

TEST(EquipmentStat, KeepsTheFloatAndDoubleWidths) {
    // The values fit min + (max - min) x (level - 1) / 199, plus max x 0.01 x upgrades squared. At
    // level 100 with 2 upgrades: 10 + 99 = 109, plus 209 x 0.04 = 8.36, giving 117. The upgrade
    // part grows with the square and is taken from the maximum, whatever the level.
    const std::vector<EquipmentCase> cases = {
        {10, 209, 0, 0, 10},                                                     // level 0 counts as 1
        {10, 209, 1, 0, 10},    {10, 209, 200, 0, 209}, {10, 209, 200, 3, 227},  // 209 + 18.81, truncated
        {10, 209, 100, 2, 117}, {1, 200, 110, 0, 109},                           // 110 in plain arithmetic
        {5, 5, 200, 10, 9},                                                      // 10 but for the single-precision 0.01
        {3, 2, 2, 0, 21582752},                                                  // the difference wraps
    };
    for (const EquipmentCase& c : cases) {
        // Upgrades come before the level here, while the character functions take the level before
        // the limit breaks. The arguments are plain integers, so the compiler would not notice a
        // swap.
        EXPECT_EQ(BattleUtility::CalculateEquipmentAtk(StatusWithAtk(c.min, c.max), c.upgrades, c.level), c.expected)
            << c.min << ".." << c.max << " level " << c.level << " upgrades " << c.upgrades;
    }
}

TEST(EquipmentStat, EachStatReadsItsOwnColumns) {
    master::EquipmentStatus status = StatusWithAtk(10, 209);
    status.MinHP = 1;
    status.MaxHP = 200;
    status.MinSPD = 120;
    status.MaxSPD = 480;
    EXPECT_EQ(BattleUtility::CalculateEquipmentAtk(status, 3, 200), 227);
    EXPECT_EQ(BattleUtility::CalculateEquipmentHp(status, 0, 110), 109);
    // 120 + 360 x 56 / 199 = 221.31, and 7 upgrades add 480 x 0.49 = 235.2; the sum 456.51 is cut
    // to 456.
    EXPECT_EQ(BattleUtility::CalculateEquipmentSpd(status, 7, 57), 456);
}

TEST(MaxLevel, EachLimitBreakAddsTen) {
    // The number of limit breaks comes first and the base level second: 50 + 3 x 10 = 80.
    EXPECT_EQ(BattleUtility::CalculateMaxLevel(3, 50), 80);
    EXPECT_EQ(BattleUtility::CalculateMaxLevel(0, 50), 50);
}

// The user equipment functions accept this local type, so a caller's record needs the right
// accessors and no common base class.
struct TestEquipment {
    std::uint32_t masterId, level, upgrades;
    std::uint32_t MasterID() const { return masterId; }
    std::uint32_t Level() const { return level; }
    std::uint32_t UpgradeNum() const { return upgrades; }
};

TEST(UserEquipmentStat, LooksUpTheStatusOfTheMasterPiece) {
    // The lookup takes two steps: the piece's master id 501 finds the equipment row, whose
    // StatusID 7 finds the status row with the figures.
    master::Equipment sword;
    sword.ID = 501;
    sword.StatusID = 7;
    master::EquipmentStatus status = StatusWithAtk(10, 209);
    status.ID = 7;
    status.MinHP = 1;
    status.MaxHP = 200;
    status.MinSPD = 120;
    status.MaxSPD = 480;
    const master::MemoryDatabase db = With(With(master::MemoryDatabase(), std::vector{sword}), std::vector{status});

    const TestEquipment equipment{501, 200, 3};
    EXPECT_EQ(BattleUtility::CalculateUserEquipmentAtk(db, &equipment), 227);
    const TestEquipment levelled{501, 110, 0};
    EXPECT_EQ(BattleUtility::CalculateUserEquipmentHp(db, &levelled), 109);
    const TestEquipment fast{501, 57, 7};
    EXPECT_EQ(BattleUtility::CalculateUserEquipmentSpd(db, &fast), 456);

    // The null pointer is given a type because the functions deduce the equipment type from it; a
    // bare nullptr would leave them nothing to deduce. An empty slot counts as 0 and is no error.
    const TestEquipment* absent = nullptr;
    EXPECT_EQ(BattleUtility::CalculateUserEquipmentAtk(db, absent), 0);
    EXPECT_EQ(BattleUtility::CalculateUserEquipmentHp(db, absent), 0);
    EXPECT_EQ(BattleUtility::CalculateUserEquipmentSpd(db, absent), 0);

    // Unlike a null pointer, a broken reference throws, at either step: here the equipment row is
    // missing, and further down the status row is.
    const TestEquipment unknown{502, 1, 0};
    EXPECT_THROW(BattleUtility::CalculateUserEquipmentAtk(db, &unknown), master::KeyNotFound);
    // The database holds its own copy of the row, so this change takes effect only in the new one
    // built on the next line.
    sword.StatusID = 8;
    const master::MemoryDatabase noStatus = With(db, std::vector{sword});
    EXPECT_THROW(BattleUtility::CalculateUserEquipmentAtk(noStatus, &equipment), master::KeyNotFound);
}

struct TestCharacter {
    std::string id;
    std::uint32_t level = 1;
    std::uint32_t exp = 0;

    const std::string& ID() const { return id; }
    std::uint32_t Level() const { return level; }
    std::uint32_t Exp() const { return exp; }
    void UpdateLevel(std::uint32_t value) { level = value; }
    void UpdateExp(std::uint32_t value) { exp = value; }
    // The award for a party returns records of this kind, filled from the character after its
    // level and experience have been updated.
    ServerShared::UserCharacter ToAPIData() const {
        ServerShared::UserCharacter record;
        record.ID = id;
        record.Level = level;
        record.Exp = exp;
        return record;
    }
};

// The level is signed here and unsigned in TestCharacter, which is why the rank test casts the
// figures of its shared case type.
struct TestUser {
    std::int32_t level = 1;
    std::uint32_t currentExp = 0;

    std::int32_t Level() const { return level; }
    std::uint32_t CurrentExp() const { return currentExp; }
    void UpdateLevel(std::int32_t value) { level = value; }
    void UpdateExp(std::uint32_t value) { currentExp = value; }
};

/// Levels 1 to 5; leaving level L takes 100 x L. Ranks 1 to 4; reaching rank R takes the NextExp of R's row.
class Award : public ::testing::Test {
protected:
    Award() {
        std::vector<master::CharacterLevel> levels;
        for (std::uint16_t level = 1; level <= 5; ++level) {
            // Level 5 gets a NextExp of 500 too, but there is no row for level 6, so it is still
            // the top.
            levels.push_back({.ID = level, .Level = level, .NextExp = 100u * level});
        }
        const std::vector<master::UserRank> ranks = {
            {.ID = 1, .Level = 1, .NextExp = 0},
            {.ID = 2, .Level = 2, .NextExp = 50},
            {.ID = 3, .Level = 3, .NextExp = 80},
            {.ID = 4, .Level = 4, .NextExp = 120},
        };
        db = With(With(master::MemoryDatabase(), levels), ranks);
    }

    master::MemoryDatabase db;
};

struct LevelCase {
    std::uint32_t level, exp, gained, expectedLevel, expectedExp;
};

TEST_F(Award, CarriesExperienceOverLevelsUpToTheTopOfTheTable) {
    // The gain is used up level by level: 350 from level 1 pays 100, then 200, and leaves 50 at
    // level 3. Reaching the top sets the experience to 0, whereas a character already there keeps
    // what it had, such as 7. In the last row the need is 100 - 150, which wraps to 4294967246, so
    // the gain is just added.
    const std::vector<LevelCase> cases = {
        {1, 30, 50, 1, 80},  // short of the next level
        {1, 30, 70, 2, 0},   // exactly filled: one level up, nothing left
        {1, 0, 100 + 200 + 50, 3, 50},
        {4, 0, 1000, 5, 0},  // the top of the table: the rest is lost
        {4, 390, 10, 5, 0},
        {5, 0, 1000, 5, 0},  // already at the top
        {5, 7, 1000, 5, 7},
        {2, 10, 0, 2, 10},     // nothing gained
        {1, 150, 10, 1, 160},  // more than the level holds: the unsigned need is huge
    };
    for (const LevelCase& c : cases) {
        TestCharacter character{"a", c.level, c.exp};
        BattleUtility::CalculateCharacterLevel(db, c.gained, character);
        EXPECT_EQ(character.level, c.expectedLevel) << c.level << "/" << c.exp << " + " << c.gained;
        EXPECT_EQ(character.exp, c.expectedExp) << c.level << "/" << c.exp << " + " << c.gained;
    }
}

TEST_F(Award, RaisesTheRankByTheRowOfTheNextRank) {
    // From rank 3 with 70 points, 50 more reach the 120 of rank 4, and the other 950 are lost.
    const std::vector<LevelCase> cases = {
        {1, 10, 30, 1, 40},  {1, 10, 40, 2, 0},  {1, 0, 200, 3, 70},  // 50 and 80 spent, 70 of the 120 to rank 4
        {3, 70, 1000, 4, 0}, {4, 5, 1000, 4, 5},                      // the top rank keeps rank and points
    };
    for (const LevelCase& c : cases) {
        TestUser user{static_cast<std::int32_t>(c.level), c.exp};
        BattleUtility::CalculateUserRank(db, c.gained, user);
        EXPECT_EQ(user.level, static_cast<std::int32_t>(c.expectedLevel))
            << c.level << "/" << c.exp << " + " << c.gained;
        EXPECT_EQ(user.currentExp, c.expectedExp) << c.level << "/" << c.exp << " + " << c.gained;
    }
    TestUser user{1, 0};
    // The function changes the user it is given and returns that same object, not a copy. Of the
    // 60 points, 50 pay for rank 2 and 10 remain.
    EXPECT_EQ(&BattleUtility::CalcUserExp(db, user, 60), &user);
    EXPECT_EQ(user.level, 2);
    EXPECT_EQ(user.currentExp, 10u);
}

TEST_F(Award, FindsALevelByItsLevelColumnInKeyOrder) {
    // Two rows of level 2: the one with the lower key holds.
    std::vector<master::CharacterLevel> levels = {
        {.ID = 1, .Level = 1, .NextExp = 100},
        {.ID = 2, .Level = 2, .NextExp = 40},
        {.ID = 3, .Level = 3, .NextExp = 300},
        {.ID = 12, .Evolution = 1, .Level = 2, .NextExp = 999},
    };
    const master::MemoryDatabase evolved = With(db, levels);
    TestCharacter character{"a", 2, 0};
    // The row with the lower key asks for 40, so a gain of 50 reaches level 3. That is the last
    // level of this table, so the 10 left over are dropped. Had the row asking for 999 been used,
    // the character would have stayed at level 2 with 50.
    BattleUtility::CalculateCharacterLevel(evolved, 50, character);
    EXPECT_EQ(character.level, 3u);
    EXPECT_EQ(character.exp, 0u);
}

struct TestParty {
    std::array<std::optional<std::string>, 3> ids;
    const std::array<std::optional<std::string>, 3>& CharacterIDs() const { return ids; }
};

TEST_F(Award, GivesEveryMemberTheWholeExperienceInSlotOrder) {
    // The list order differs from the party's on purpose of the check: the records must follow the
    // slots, so "a" comes out before "b" although "b" is listed first.
    std::vector<std::shared_ptr<TestCharacter>> characters = {
        std::make_shared<TestCharacter>(TestCharacter{"b", 1, 0}),
        std::make_shared<TestCharacter>(TestCharacter{"a", 1, 50}),
        std::make_shared<TestCharacter>(TestCharacter{"c", 1, 0}),
    };
    const TestParty party{{"a", "", "b"}};
    // Both members receive the full 150, not a share. "a" has 50 already, needs 50 more and keeps
    // 100 at level 2; "b" pays 100 and keeps 50.
    const auto records = BattleUtility::CalcCharacterExp(db, party, characters, 150);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].ID, "a");
    EXPECT_EQ(records[0].Level, 2u);
    EXPECT_EQ(records[0].Exp, 100u);
    EXPECT_EQ(records[1].ID, "b");
    EXPECT_EQ(records[1].Level, 2u);
    EXPECT_EQ(records[1].Exp, 50u);
    // A character outside the party is left untouched.
    EXPECT_EQ(characters[2]->level, 1u);

    // An unset slot and an id that no character has are both skipped without an error, and a
    // member who gains nothing still gets a record.
    const TestParty alone{{"c", std::nullopt, "nobody"}};
    const auto one = BattleUtility::CalcCharacterExp(db, alone, characters, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].ID, "c");
    EXPECT_EQ(one[0].Level, 1u);
}

TEST_F(Award, TracesEachPassWhenAsked) {
    std::vector<std::string> lines;
    // The sink is handed a view, so the line is copied into a string before the call returns.
    BattleUtility::SetDebugSink([&](std::string_view line) { lines.emplace_back(line); });
    TestCharacter character{"a", 1, 0};
    BattleUtility::CalculateCharacterLevel(db, 120, character);
    // The sink must be taken out before the test ends, because it holds a reference to the local
    // `lines` and would otherwise outlive it.
    BattleUtility::SetDebugSink(nullptr);
    // The first pass spends 100 of the 120 and raises the level. The second starts with the
    // remaining 20 against a need of 200; it adds them without a further line.
    const std::vector<std::string> expected = {"getExp:120",   "next:100",    "currentExp:0", "needExp:100",
                                               "LevelUp",      "afterExp:20", "getExp:20",    "next:200",
                                               "currentExp:0", "needExp:200"};
    EXPECT_EQ(lines, expected);
}

}  // namespace
