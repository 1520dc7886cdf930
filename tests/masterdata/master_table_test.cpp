/*
 * Builds small tables from bare keys and checks how they are searched: by exact key, by closest
 * key and by range, with keys compared as unsigned numbers. Exact lookups either throw KeyNotFound
 * or return null on a miss, while closest and range lookups clamp to the rows there are. The later
 * tests cover views over the rows, the report of repeated keys, the lifetime of rows and ranges
 * after their table is gone, and the schema a table gives of itself.
 */
#include "masterdata/master_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace master {
namespace {

constexpr uint32_t kTop = 0xFFFFFFFFu;
constexpr uint32_t kHalf = 0x80000000u;

// Writes the key through the first field that the record describes, so one helper serves records
// keyed ID and records keyed Id. That first field must be the uint32_t key. The helper does not
// sort, and the tests pass their keys in ascending order; the other fields keep their defaults.
template <MasterRecord T>
MasterTable<T> TableOf(std::vector<uint32_t> keys) {
    std::vector<T> rows;
    for (const uint32_t key : keys) {
        T row{};
        row.*(std::get<0>(T::Describe().fields).member) = key;
        rows.push_back(row);
    }
    return MasterTable<T>(std::move(rows));
}

std::vector<uint32_t> Keys(const RowRange<Stage>& range) {
    std::vector<uint32_t> keys;
    for (const Stage& stage : range) keys.push_back(stage.ID);
    return keys;
}

// A find that succeeds gives "no error", so a missing throw shows up as a readable mismatch.
// Exceptions of other types pass through and fail the test.
std::string MissMessage(const auto& find) {
    try {
        find();
    } catch (const KeyNotFound& error) {
        return error.what();
    }
    return "no error";
}

TEST(MasterTable, FindsExactKeysAndNamesTheTypeAndKeyOfAMiss) {
    const StageTable table = TableOf<Stage>({10, 20, 30});
    EXPECT_EQ(table.FindByID(20)->ID, 20u);
    EXPECT_EQ(table.FindByID(10)->ID, 10u);
    EXPECT_EQ(table.FindByID(30)->ID, 30u);
    EXPECT_EQ(MissMessage([&] { table.FindByID(25); }),
              "DataType: ServerShared.Master.Domain.Structure.Stage, Key: 25");
    EXPECT_EQ(MissMessage([&] { table.FindByID(5); }), "DataType: ServerShared.Master.Domain.Structure.Stage, Key: 5");
    EXPECT_EQ(table.TryFindByID(25), nullptr);
    EXPECT_EQ(table.TryFindByID(30)->ID, 30u);

    // With a single row, a miss is tried on both sides of its key.
    const StageTable single = TableOf<Stage>({5});
    EXPECT_EQ(single.FindByID(5)->ID, 5u);
    EXPECT_THROW(single.FindByID(4), KeyNotFound);
    EXPECT_THROW(single.FindByID(6), KeyNotFound);
}

TEST(MasterTable, ComparesKeysUnsigned) {
    // These keys ascend only as unsigned numbers. Signed, they would read 1, 2147483647,
    // -2147483648, -1, and a search that relies on order would go astray.
    const StageTable table = TableOf<Stage>({1, 0x7FFFFFFFu, kHalf, kTop});
    EXPECT_EQ(table.FindByID(kTop)->ID, kTop);
    EXPECT_EQ(table.FindByID(kHalf)->ID, kHalf);
    EXPECT_EQ(table.FindByID(1)->ID, 1u);
    // The key lies between kHalf and kTop, and without a second argument the lower neighbour is
    // chosen.
    EXPECT_EQ(table.FindClosestByID(kHalf + 5)->ID, kHalf);
    // The message has to print the key unsigned too: 4294967294 and not -2.
    EXPECT_EQ(MissMessage([&] { table.FindByID(kTop - 1); }),
              "DataType: ServerShared.Master.Domain.Structure.Stage, Key: 4294967294");

    const StageTable small = TableOf<Stage>({1});
    EXPECT_EQ(MissMessage([&] { small.FindByID(kTop); }),
              "DataType: ServerShared.Master.Domain.Structure.Stage, Key: 4294967295");
}

TEST(MasterTable, TablesKeyedIdUseThatSpelling) {
    const MonsterTable monsters = TableOf<Monster>({});
    // Key 0 gets no special treatment: on an empty table it is a miss like another key.
    EXPECT_EQ(MissMessage([&] { monsters.FindById(0); }),
              "DataType: ServerShared.Master.Domain.Structure.Monster, Key: 0");
    const MonsterTable one = TableOf<Monster>({1001});
    EXPECT_EQ(one.FindById(1001)->Id, 1001u);
    EXPECT_EQ(one.TryFindById(2), nullptr);
    EXPECT_EQ(one.FindClosestById(2000)->Id, 1001u);
    EXPECT_EQ(one.FindRangeById(0, 5000).Count(), 1);
}

TEST(MasterTable, ClosestClampsAtBothEnds) {
    const StageTable table = TableOf<Stage>({10, 20, 30});
    struct Case {
        uint32_t key;
        bool selectLower;
        uint32_t expected;
    };
    // Key 25 lies between two rows, so the flag decides between 20 and 30. For an exact hit such
    // as 20 the flag has no effect, and beyond either end the nearest end row is returned whatever
    // the flag says.
    for (const Case c :
         {Case{25, true, 20}, Case{25, false, 30}, Case{20, false, 20}, Case{20, true, 20}, Case{5, true, 10},
          Case{5, false, 10}, Case{35, true, 30}, Case{35, false, 30}, Case{kTop, false, 30}, Case{0, true, 10}}) {
        EXPECT_EQ(table.FindClosestByID(c.key, c.selectLower)->ID, c.expected) << c.key << " " << c.selectLower;
    }
    const StageTable one = TableOf<Stage>({10});
    // The upper neighbour is asked for but there is none, so the lower row is returned instead of
    // null.
    EXPECT_EQ(one.FindClosestByID(20, false)->ID, 10u);
}

TEST(MasterTable, RangesHoldTheRowsBetweenTheClosestRows) {
    const StageTable table = TableOf<Stage>({10, 20, 30});
    struct Case {
        uint32_t min;
        uint32_t max;
        std::vector<uint32_t> expected;
    };
    // The lower bound goes to the closest row above it and the upper bound to the closest row
    // below it, both clamped to the table. So 15 to 25 starts and ends at 20, while 21 to 29 would
    // start at 30 and end at 20 and is empty. Clamping also makes 31 to 40 give row 30, and 0 to 5
    // give row 10, although those keys are outside the bounds.
    const std::vector<Case> cases = {
        {15, 25, {20}}, {10, 30, {10, 20, 30}}, {0, kTop, {10, 20, 30}}, {21, 29, {}}, {25, 15, {}}, {35, 25, {}},
        {31, 40, {30}}, {0, 5, {10}},           {20, 20, {20}},
    };
    for (const Case& c : cases) EXPECT_EQ(Keys(table.FindRangeByID(c.min, c.max)), c.expected) << c.min << "-" << c.max;

    const RowRange<Stage> descending = table.FindRangeByID(10, 30, false);
    EXPECT_EQ(Keys(descending), (std::vector<uint32_t>{30, 20, 10}));
    EXPECT_EQ(descending[0].ID, 30u);
    // The indices are positions in the ascending table, so a descending range starts at 2 and ends
    // at 0.
    EXPECT_EQ(descending.FirstIndex(), 2);
    EXPECT_EQ(descending.LastIndex(), 0);

    const StageTable one = TableOf<Stage>({10});
    // The only row is returned although 10 is outside 20 to 30; a caller that needs strict bounds
    // has to check the keys.
    EXPECT_EQ(Keys(one.FindRangeByID(20, 30)), std::vector<uint32_t>{10});
}

TEST(MasterTable, AllIsAnAscendingViewWithCheckedIndices) {
    const StageTable table = TableOf<Stage>({10, 20, 30});
    const RowRange<Stage> all = table.All();
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(all.Count(), 3);
    EXPECT_EQ(all[2].ID, 30u);
    EXPECT_EQ(all.First().ID, 10u);
    EXPECT_EQ(all.Last().ID, 30u);
    EXPECT_EQ(Keys(all.Reverse()), (std::vector<uint32_t>{30, 20, 10}));
    EXPECT_EQ(all.Reverse().First().ID, 30u);
    // The view works with the standard range algorithms; it is a named object here, so the
    // iterator found does not dangle.
    EXPECT_EQ(std::ranges::find_if(all, [](const Stage& stage) { return stage.ID > 15; })->ID, 20u);
    const auto message = [&](int32_t index) {
        try {
            (void)all[index];
        } catch (const std::out_of_range& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // Index 3 is the first one past the three rows; a negative index has its own message.
    EXPECT_EQ(message(3), "count <= index");
    EXPECT_EQ(message(-1), "index < 0");
}

TEST(MasterTable, AnEmptyTableMissesEverything) {
    const StageTable table = TableOf<Stage>({});
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.All().Count(), 0);
    EXPECT_EQ(table.All().begin(), table.All().end());
    try {
        (void)table.All()[0];
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
        // An empty view reports itself as empty before the index is judged, so the message is not
        // "count <= index".
        EXPECT_STREQ(error.what(), "view is empty");
    }
    EXPECT_THROW((void)table.All().First(), std::out_of_range);
    EXPECT_THROW(table.FindByID(0), KeyNotFound);
    EXPECT_EQ(table.TryFindByID(0), nullptr);
    // Closest lookups have no row to clamp to here and return null, where FindByID throws.
    EXPECT_EQ(table.FindClosestByID(5, true), nullptr);
    EXPECT_EQ(table.FindClosestByID(5, false), nullptr);
    EXPECT_EQ(table.FindRangeByID(0, kTop).Count(), 0);
}

TEST(MasterTable, ValidationReportsEveryRepeatOfAKey) {
    const StageTable stages = TableOf<Stage>({5, 5, 5, 7});
    ValidationReport report;
    stages.ValidateUnique(report);
    // Three rows with key 5 give two failures, as the first one is not a repeat.
    ASSERT_EQ(report.Failures().size(), 2u);
    for (const ValidationFailure& failure : report.Failures()) {
        EXPECT_EQ(failure.type, "ServerShared.Master.Domain.Structure.Stage");
        EXPECT_EQ(failure.message, "Unique failed: ID, value = 5");
    }
    // Each failure carries a handle to the repeated row itself, at indices 1 and 2, and not to a
    // copy. The any_cast needs the exact type Row<Stage>.
    EXPECT_EQ(std::any_cast<Row<Stage>>(report.Failures()[0].row).get(), &stages.Rows()[1]);
    EXPECT_EQ(std::any_cast<Row<Stage>>(report.Failures()[1].row).get(), &stages.Rows()[2]);

    ValidationReport ids;
    TableOf<MissionDetails>({3, 3}).ValidateUnique(ids);
    ASSERT_EQ(ids.Failures().size(), 1u);
    EXPECT_EQ(ids.Failures()[0].message, "Unique failed: Id, value = 3");
}

TEST(MasterTable, RowsAndRangesOutliveTheirTable) {
    Row<Stage> row;
    std::optional<RowRange<Stage>> range;
    {
        std::vector<Stage> rows(2);
        rows[0].ID = 1;
        rows[0].Name = "first";
        rows[1].ID = 2;
        const auto table = std::make_shared<const StageTable>(std::move(rows));
        row = table->FindByID(1);
        range = table->All();
    }
    // The table's last owner went with the block, so the row and the range have to keep the
    // storage alive themselves.
    EXPECT_EQ(row->Name.View(), "first");
    EXPECT_EQ(range->Last().ID, 2u);
    // Share hands out the same object that FindByID returned, without copying the row.
    EXPECT_EQ(range->Share(0).get(), row.get());
}

TEST(MasterTable, SchemaListsTheColumnsInOrder) {
    const TableSchema schema = StageTable::CreateMetaTable();
    EXPECT_EQ(schema.name, "Stage");
    EXPECT_EQ(schema.recordType, std::type_index(typeid(Stage)));
    EXPECT_EQ(schema.tableType, std::type_index(typeid(StageTable)));
    std::vector<std::string_view> names;
    for (const PropertySchema& property : schema.properties) names.push_back(property.name);
    EXPECT_EQ(names, (std::vector<std::string_view>{
                         "ID", "Name", "StageNodeID", "StageType", "StoryName", "StageAssetName", "OpenCharacterIDs",
                         "BattleStageClearType", "ConsumeStamina", "GetUserRankPoint", "BaseGetExp", "StageBgName",
                         "StageTitleImageName", "StageScrollSpeed", "NormalBgmName", "BossBgmName", "MissionIDs"}));
    // Counting from 0, column 6 is OpenCharacterIDs and column 8 is ConsumeStamina.
    EXPECT_EQ(schema.properties[6].valueType, "uint32[]?");
    EXPECT_EQ(schema.properties[8].valueType, "int32?");
    ASSERT_EQ(schema.indexes.size(), 1u);
    EXPECT_EQ(schema.indexes[0].keyProperties, std::vector<std::string_view>{"ID"});
    EXPECT_TRUE(schema.indexes[0].primary && schema.indexes[0].unique);
    // The comparer is an unsigned "less than": as a signed number kHalf would be negative and this
    // would be false.
    EXPECT_TRUE(schema.indexes[0].comparer(1, kHalf));
    EXPECT_EQ(MonsterTable::CreateMetaTable().indexes[0].keyProperties, std::vector<std::string_view>{"Id"});
}

}  // namespace
}  // namespace master
