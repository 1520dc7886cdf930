/*
 * Patches a small database through ImmutableBuilder and checks what Build returns: rows in key
 * order, untouched tables shared with the source, and the source itself left alone. The fixture
 * prepares a database whose Help rows have the keys 1, 2 and 3, and the tests start their builders
 * from it. Rows carry the seed they were made from, so a test can tell which version of a key
 * survived.
 */
#include "masterdata/immutable_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "masterdata/sample_rows.h"

namespace master {
namespace {

using testing::SampleBlob;
using testing::SampleRow;

// The seed goes up by one per key in the order given: Helps({5, 2}, 70) makes key 5 from seed 70
// and key 2 from seed 71.
std::vector<Help> Helps(std::vector<uint32_t> keys, uint32_t seed = 1) {
    std::vector<Help> rows;
    for (const uint32_t key : keys) rows.push_back(SampleRow<Help>(key, seed++));
    return rows;
}

std::vector<uint32_t> HelpKeys(const MemoryDatabase& db) {
    std::vector<uint32_t> keys;
    for (const Help& help : db.HelpTable().All()) keys.push_back(help.ID);
    return keys;
}

// How many of the 36 tables are the very same objects in both databases.
int SharedTables(const MemoryDatabase& a, const MemoryDatabase& b) {
    int shared = 0;
    // Compares table handles, not rows, so a table rebuilt with equal rows does not count as
    // shared.
    [&]<class... T>(RecordList<T...>) { ((shared += a.SharedTable<T>() == b.SharedTable<T>()), ...); }(AllRecords());
    return shared;
}

class ImmutableBuilderTest : public ::testing::Test {
protected:
    ImmutableBuilderTest() {
        ImmutableBuilder builder{MemoryDatabase(SampleBlob())};
        builder.ReplaceAll(Helps({1, 2, 3}));
        start = builder.Build();
    }

    MemoryDatabase start;
};

TEST_F(ImmutableBuilderTest, ReplaceAllSortsTheRowsAndSharesEveryOtherTable) {
    ImmutableBuilder builder = start.ToImmutableBuilder();
    builder.ReplaceAll(Helps({3, 1, 2}, 50));
    const MemoryDatabase patched = builder.Build();
    EXPECT_EQ(HelpKeys(patched), (std::vector<uint32_t>{1, 2, 3}));
    // Key 3 came first in the argument and got seed 50, so sorting has to move whole rows and not
    // just keys.
    EXPECT_EQ(patched.HelpTable().FindByID(3)->Title, SampleRow<Help>(3, 50).Title);
    EXPECT_EQ(SharedTables(start, patched), 35);
    EXPECT_EQ(start.HelpTable().Rows(), Helps({1, 2, 3}));  // the database it started from is unchanged
}

TEST_F(ImmutableBuilderTest, RemoveLeavesOutTheKeysItFinds) {
    ImmutableBuilder builder(start);
    // Key 9 is not in the table and key 2 is asked for twice; neither is an error.
    const std::vector<uint32_t> keys = {2, 9, 2};
    builder.RemoveHelp(keys);
    EXPECT_EQ(HelpKeys(builder.Build()), (std::vector<uint32_t>{1, 3}));

    ImmutableBuilder none(start);
    // An empty removal still makes a new Help table: equal rows in a different object.
    none.RemoveHelp({});
    EXPECT_EQ(none.Build().HelpTable().Rows(), start.HelpTable().Rows());
    EXPECT_NE(none.Build().SharedTable<Help>(), start.SharedTable<Help>());
    EXPECT_EQ(SharedTables(start, none.Build()), 35);
}

TEST_F(ImmutableBuilderTest, DiffReplacesKnownKeysAndAddsNewOnes) {
    ImmutableBuilder builder(start);
    builder.Diff(Helps({5, 2}, 70));
    const MemoryDatabase patched = builder.Build();
    EXPECT_EQ(HelpKeys(patched), (std::vector<uint32_t>{1, 2, 3, 5}));
    EXPECT_EQ(*patched.HelpTable().FindByID(2), SampleRow<Help>(2, 71));
    EXPECT_EQ(*patched.HelpTable().FindByID(1), start.HelpTable().Rows()[0]);

    builder.Diff(Helps({7, 7}));  // a new key given twice goes in twice
    // Build does not use the builder up, so key 5 from the first Diff is still there.
    EXPECT_EQ(HelpKeys(builder.Build()), (std::vector<uint32_t>{1, 2, 3, 5, 7, 7}));
    EXPECT_EQ(builder.Build().Validate().Failures().size(), 1u);
}

TEST_F(ImmutableBuilderTest, DiffWithAnExistingKeyTwiceChangesNothing) {
    ImmutableBuilder builder(start);
    // Key 2 is in the table and comes twice. The throw has to leave the builder with the very same
    // table object.
    EXPECT_THROW(builder.Diff(Helps({2, 4, 2})), std::invalid_argument);
    EXPECT_EQ(builder.Build().SharedTable<Help>(), start.SharedTable<Help>());
}

TEST_F(ImmutableBuilderTest, WorksWithKeysAboveTwoToThe31st) {
    ImmutableBuilder builder(start);
    // Read as signed numbers, the two large keys would be negative and sort before 5.
    builder.ReplaceAll(Helps({0xFFFFFFFFu, 0x80000000u, 5}));
    builder.Diff(Helps({0x80000000u}, 90));
    const std::vector<uint32_t> top = {0xFFFFFFFFu};
    builder.RemoveHelp(top);
    const MemoryDatabase patched = builder.Build();
    EXPECT_EQ(HelpKeys(patched), (std::vector<uint32_t>{5, 0x80000000u}));
    EXPECT_EQ(*patched.HelpTable().FindByID(0x80000000u), SampleRow<Help>(0x80000000u, 90));
}

TEST_F(ImmutableBuilderTest, RowsOfAnOlderDatabaseStayValid) {
    Row<Help> old;
    {
        MemoryDatabase db = start;
        old = db.HelpTable().FindByID(2);
        ImmutableBuilder builder(std::move(db));
        builder.ReplaceAll(std::vector<Help>{});
        // Once this block ends no database holds the old rows, so the row handle alone has to keep
        // them alive.
        start = builder.Build();
    }
    EXPECT_EQ(start.HelpTable().Count(), 0);
    EXPECT_EQ(*old, SampleRow<Help>(2, 2));
}

}  // namespace
}  // namespace master
