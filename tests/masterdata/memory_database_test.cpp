/*
 * Takes master data through its whole path: rows go into DatabaseBuilder, come out as a blob, and
 * are loaded again as a MemoryDatabase. A blob is a MessagePack map from table name to offset and
 * length, followed by an area with the tables' bytes, where the offsets count from the start of
 * that area. Some tests write blobs by hand to reach forms the builder does not produce, and
 * damaged ones must end in a DecodeError. The last tests cover the entity that holds the current
 * database and the reading of the blob from a folder.
 */
#include "masterdata/memory_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "masterdata/database_builder.h"
#include "masterdata/master_db_entity.h"
#include "masterdata/master_db_file.h"
#include "masterdata/sample_rows.h"
#include "wire/decode_error.h"
#include "wire/lz4.h"
#include "wire/writer.h"

namespace master {
namespace {

using testing::SampleBlob;
using testing::SampleRow;
using testing::SampleRows;

// The numbers are 64 bits wide so that a test can write a negative offset or one beyond the 32-bit
// range.
struct HeaderEntry {
    std::string name;
    int64_t offset;
    int64_t length;
};

// A blob written by hand: the header with the given integer forms, then the area as it stands.
wire::Bytes BlobOf(const std::vector<HeaderEntry>& entries, const wire::Bytes& area) {
    wire::Writer out;
    out.WriteMapHeader(static_cast<uint32_t>(entries.size()));
    for (const HeaderEntry& entry : entries) {
        out.WriteString(entry.name);
        out.WriteArrayHeader(2);
        out.WriteInt(entry.offset);
        out.WriteInt(entry.length);
    }
    // Offsets are relative to this point, so the entries can be written without knowing how long
    // the header gets.
    out.WriteRaw(area);
    return std::move(out).Take();
}

// Stays uncompressed at any size, unlike the tables that the builder writes.
template <class T>
wire::Bytes Plain(const std::vector<T>& rows) {
    return wire::Serialize(rows);
}

// The key doubles as the seed, so equal keys give equal rows; a test that must tell two such rows
// apart makes one from another seed.
std::vector<Help> Helps(std::vector<uint32_t> keys) {
    std::vector<Help> rows;
    for (const uint32_t key : keys) rows.push_back(SampleRow<Help>(key, key));
    return rows;
}

std::vector<uint32_t> HelpKeys(const MemoryDatabase& db) {
    std::vector<uint32_t> keys;
    for (const Help& help : db.HelpTable().All()) keys.push_back(help.ID);
    return keys;
}

// Compares contents, so two databases loaded separately can match; once a table differs, the rest
// are not compared.
bool SameRows(const MemoryDatabase& a, const MemoryDatabase& b) {
    bool same = true;
    [&]<class... T>(RecordList<T...>) {
        ((same = same && a.Table<T>().Rows() == b.Table<T>().Rows()), ...);
    }(AllRecords());
    return same;
}

TEST(MemoryDatabase, EveryTableRoundTripsThroughABlob) {
    const MemoryDatabase db(SampleBlob());
    std::size_t index = 0;
    size_t rows = 0;
    [&]<class... T>(RecordList<T...>) {
        (
            [&] {
                // The comma fold visits the tables in list order, so index is the position of each
                // table, which its sample rows depend on. The expected rows are sorted because the
                // builder sorts what it is given.
                const std::vector<T> expected = SortedByKey(SampleRows<T>(index++));
                EXPECT_EQ(db.Table<T>().Rows(), expected) << TableName<T>();
                rows += expected.size();
            }(),
            ...);
    }(AllRecords());
    // Keeps the test from passing on samples that are nearly empty.
    EXPECT_GT(rows, 150u);

    // And once more through the database's own builder.
    const MemoryDatabase again(db.ToDatabaseBuilder().Build());
    EXPECT_TRUE(SameRows(db, again));
    // Two builds of one database have to agree byte for byte.
    EXPECT_EQ(db.ToDatabaseBuilder().Build(), db.ToDatabaseBuilder().Build());
}

TEST(MemoryDatabase, TheBuilderSortsByUnsignedKeyAndKeepsEqualKeysInOrder) {
    // 3000000000 is above the signed 32-bit range; compared as signed it would be negative and
    // come first.
    std::vector<Help> rows = Helps({30, 10, 20, 3000000000u, 2000000000u});
    // A second row with key 10, added last and made from seed 99, so that its place after the
    // first one can be recognised.
    rows.push_back(SampleRow<Help>(10, 99));
    const MemoryDatabase db(DatabaseBuilder().Append(rows).Build());
    EXPECT_EQ(HelpKeys(db), (std::vector<uint32_t>{10, 10, 20, 30, 2000000000u, 3000000000u}));
    EXPECT_EQ(db.HelpTable().Rows()[1], rows.back());
    EXPECT_EQ(rows[0].ID, 30u);  // the caller's rows stay as they were
}

TEST(MemoryDatabase, TheBlobHasTheFixedHeaderForm) {
    // With no table appended the blob is a single byte, the empty map.
    EXPECT_EQ(DatabaseBuilder().Build(), wire::Bytes{0x80});

    // An empty database, unlike an empty builder, still lists all its tables in the header.
    const wire::Bytes blob = MemoryDatabase().ToDatabaseBuilder().Build();
    const std::string first = "CharacterStandingImage";
    // 0xDE starts a map with a 16-bit count, here 0x24 or 36 entries. 0xB6 is a string of 22
    // bytes, the length of the first table name.
    wire::Bytes start = {0xDE, 0x00, 0x24, 0xB6};
    start.insert(start.end(), first.begin(), first.end());
    // An array of two, then offset 0 and length 1. Both are written as five-byte int32 values,
    // although one byte would be enough for numbers this small.
    for (const uint8_t byte : {0x92, 0xD2, 0, 0, 0, 0, 0xD2, 0, 0, 0, 1}) start.push_back(byte);
    EXPECT_EQ(wire::Bytes(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(start.size())), start);
    // Each empty table takes one byte in the area, the empty array 0x90.
    EXPECT_EQ(std::vector<uint8_t>(blob.end() - 36, blob.end()), std::vector<uint8_t>(36, 0x90));
    std::ostringstream stream;
    MemoryDatabase().ToDatabaseBuilder().WriteToStream(stream);
    EXPECT_EQ(stream.str(), std::string(blob.begin(), blob.end()));

    // A table of 64 plain bytes or more is compressed, a shorter one stays plain.
    const wire::Bytes small = DatabaseBuilder().Append(Helps({1})).Build();
    const wire::Bytes large = DatabaseBuilder().Append(Helps({1, 2, 3, 4, 5, 6, 7, 8})).Build();
    // One byte for the map, five for "Help" with its length byte, and eleven for the array of two
    // with its five-byte numbers. The first table byte is therefore at index 17.
    const size_t headerSize = 1 + 5 + 11;
    // A plain table begins as an array, here of one row; a compressed one begins with an extension
    // code, and those lie within 0xC7 to 0xD8.
    EXPECT_EQ(small[headerSize], 0x91);
    EXPECT_TRUE(large[headerSize] >= 0xC7 && large[headerSize] <= 0xD8) << int(large[headerSize]);
}

TEST(MemoryDatabase, ASecondAppendOfATableFailsAndKeepsTheFirstRows) {
    DatabaseBuilder builder;
    builder.Append(Helps({1}));
    try {
        builder.Append(Helps({2, 3}));
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(),
                     "TableName is already appended in builder. TableName: Help "
                     "Type:ServerShared.Master.Domain.Structure.Help");
    }
    // The failed append leaves the builder usable: another table can follow, even one without
    // rows.
    builder.Append(std::vector<Chapter>{});
    const MemoryDatabase db(builder.Build());
    EXPECT_EQ(HelpKeys(db), std::vector<uint32_t>{1});
    EXPECT_EQ(db.ChapterTable().Count(), 0);
}

TEST(MemoryDatabase, ReadsTablesByNameInAnyOrderAndForm) {
    const std::vector<Help> helps = SortedByKey(Helps({1, 2, 3, 4, 5, 6, 7}));
    const std::vector<Tips> tips = {SampleRow<Tips>(4, 2)};
    const wire::Bytes plain = Plain(helps);
    const wire::Bytes block = wire::Compress(plain, wire::Compression::Lz4Block);
    wire::Writer blocks;
    wire::WriteLz4BlockArray(blocks, plain, 100);  // several blocks
    // If compression had left the bytes alone, the second round of the loop would only repeat the
    // first.
    ASSERT_NE(block, plain);

    for (const wire::Bytes& helpRun : {plain, block, blocks.Data()}) {
        wire::Bytes area = Plain(tips);
        const auto tipsSize = static_cast<int64_t>(area.size());
        area.insert(area.end(), helpRun.begin(), helpRun.end());
        area.push_back(0xC1);  // bytes that no range covers are ignored
        // Tips comes before Help in both header and area. "help" and "Nothing" match no table and
        // are skipped, even though offset 999 is far outside the area, and a table the header does
        // not name is empty.
        const MemoryDatabase db(BlobOf({{"Tips", 0, tipsSize},
                                        {"Help", tipsSize, static_cast<int64_t>(helpRun.size())},
                                        {"help", 0, 1},
                                        {"Nothing", 999, 0}},
                                       area));
        EXPECT_EQ(db.HelpTable().Rows(), helps);
        EXPECT_EQ(db.TipsTable().Rows(), tips);
        EXPECT_EQ(db.StageTable().Count(), 0);
    }

    // Header numbers in any integer form that fits.
    const wire::Bytes area = Plain(tips);
    // The offset is a uint8 (0xCC) and the length an int32 (0xD2), a mix of forms for one entry.
    wire::Bytes forms = {0x81, 0xA4, 'T', 'i', 'p', 's', 0x92, 0xCC, 0x00, 0xD2, 0, 0, 0, 0};
    // MessagePack numbers are big-endian, so index 13 is the lowest byte of the length. Filling
    // only this byte needs a run shorter than 256 bytes.
    forms[13] = static_cast<uint8_t>(area.size());
    forms.insert(forms.end(), area.begin(), area.end());
    EXPECT_EQ(MemoryDatabase(forms).TipsTable().Rows(), tips);
}

TEST(MemoryDatabase, AnEmptyHeaderGivesEmptyTables) {
    const MemoryDatabase db(wire::Bytes{0x80});
    ForEachTable(db, [](const auto& table) { EXPECT_EQ(table.Count(), 0); });
}

TEST(MemoryDatabase, InternsTextsUnlessAskedNotTo) {
    std::vector<CharacterHomeVoice> voices(2);
    voices[0].ID = 1;
    voices[1].ID = 2;
    voices[0].FilePath = voices[1].FilePath = Text("Voice/hello.wav");
    const wire::Bytes blob = DatabaseBuilder().Append(voices).Build();

    const MemoryDatabase pooled(blob);
    const auto& rows = pooled.CharacterHomeVoiceTable().Rows();
    EXPECT_TRUE(rows[0].FilePath.SharesStorageWith(rows[1].FilePath));
    // The pool is shared beyond this database: interning the same text elsewhere gives the same
    // storage.
    EXPECT_TRUE(rows[0].FilePath.SharesStorageWith(Text::Interned("Voice/hello.wav")));
    // VoiceText was not set before the build, and it has to come back as absent.
    EXPECT_FALSE(rows[0].VoiceText.HasValue());

    // With false as second argument, equal texts are loaded into separate storage.
    const MemoryDatabase fresh(blob, false);
    const auto& copies = fresh.CharacterHomeVoiceTable().Rows();
    EXPECT_EQ(copies[0].FilePath, copies[1].FilePath);
    EXPECT_FALSE(copies[0].FilePath.SharesStorageWith(copies[1].FilePath));
}

TEST(MemoryDatabase, ValidationReportsRepeatedKeysTableByTable) {
    // Two rows share key 7 but have different seeds. The builder keeps their order, so the row
    // reported as the repeat is stages[1].
    std::vector<Stage> stages = {SampleRow<Stage>(7, 1), SampleRow<Stage>(7, 2), SampleRow<Stage>(8, 3)};
    const MemoryDatabase db(DatabaseBuilder().Append(stages).Append(Helps({1, 1})).Build());
    const ValidationReport report = db.Validate();
    ASSERT_EQ(report.Failures().size(), 2u);
    EXPECT_EQ(report.Failures()[0].type, "ServerShared.Master.Domain.Structure.Stage");  // Stage comes before Help
    EXPECT_EQ(report.Failures()[0].message, "Unique failed: ID, value = 7");
    EXPECT_EQ(*std::any_cast<Row<Stage>>(report.Failures()[0].row), stages[1]);
    EXPECT_EQ(report.Failures()[1].message, "Unique failed: ID, value = 1");
    EXPECT_FALSE(MemoryDatabase(SampleBlob()).Validate().IsValidationFailed());
}

TEST(MemoryDatabase, FindsTablesByTheirExactName) {
    const MemoryDatabase db(SampleBlob());
    // The lookup returns the database's own table object, so comparing the pointers is enough.
    EXPECT_EQ(MemoryDatabase::GetTable(db, "MonsterDrop"), db.SharedTable<MonsterDrop>());
    EXPECT_EQ(MemoryDatabase::GetTable(db, "UserRank"), db.SharedTable<UserRank>());
    // A name in other letter case, or with a suffix, gives null and does not throw.
    EXPECT_EQ(MemoryDatabase::GetTable(db, "monsterdrop"), nullptr);
    EXPECT_EQ(MemoryDatabase::GetTable(db, "MonsterDropTable"), nullptr);
}

// Each damaged blob fails with a decode error, never a crash, and builds no database.
TEST(MemoryDatabase, DamagedBlobsFailTheLoad) {
    const wire::Bytes tips = Plain(std::vector<Tips>{SampleRow<Tips>(1, 2)});
    const auto size = static_cast<int64_t>(tips.size());
    // The header entry covers the run exactly, so a failure has to come from the table's bytes and
    // not from the range.
    const auto withRun = [](const std::string& name, const wire::Bytes& run) {
        return BlobOf({{name, 0, static_cast<int64_t>(run.size())}}, run);
    };
    // The reader has to walk through the value of an unknown key to skip it, so the nesting limit
    // must hold there as well.
    wire::Bytes deep(70, 0x91);  // arrays nested past the limit, under a key the record does not know
    deep.push_back(0x90);
    // One row that is a map with the single key "x"; the nested arrays become its value.
    wire::Bytes deepRow = {0x91, 0x81, 0xA1, 'x'};
    deepRow.insert(deepRow.end(), deep.begin(), deep.end());
    wire::Bytes corrupt = wire::Compress(Plain(Helps({1, 2, 3, 4, 5, 6})), wire::Compression::Lz4Block);
    corrupt[corrupt.size() - 4] ^= 0xFF;
    corrupt[9] ^= 0x01;

    // Several cases aim at one check. Two values of 0x7FFFFFFF add up to 0xFFFFFFFE, which is -2
    // in signed 32 bits and would slip under a simple upper bound. "more rows than bytes" claims
    // 4294967295 rows with one byte left, which must not lead to a huge allocation. The plain
    // length 0x10000001 is one byte over 256 MiB. Length 0 fails for Tips, while the unknown name
    // above was allowed to have it.
    const std::vector<std::pair<std::string, wire::Bytes>> cases = {
        {"no bytes", {}},
        {"header not a map", {0x92, 0x00, 0x01}},
        {"header nil", {0xC0}},
        {"value nil", {0x81, 0xA4, 'T', 'i', 'p', 's', 0xC0}},
        {"value of three", {0x81, 0xA4, 'T', 'i', 'p', 's', 0x93, 0, 1, 2}},
        {"value of one", {0x81, 0xA4, 'T', 'i', 'p', 's', 0x91, 0}},
        {"key not a string", {0x81, 0x01, 0x92, 0, 1, 0x90}},
        {"key nil", {0x81, 0xC0, 0x92, 0, 1, 0x90}},
        {"name twice", BlobOf({{"Tips", 0, size}, {"Tips", 0, size}}, tips)},
        {"offset beyond 32 bits", BlobOf({{"Tips", 0x80000000ll, size}}, tips)},
        {"negative offset", BlobOf({{"Tips", -1, size}}, tips)},
        {"negative length", BlobOf({{"Tips", 0, -1}}, tips)},
        {"length 0", BlobOf({{"Tips", 0, 0}}, tips)},
        {"range past the area", BlobOf({{"Tips", 1, size}}, tips)},
        {"offset and length overflow 32 bits", BlobOf({{"Tips", 0x7FFFFFFF, 0x7FFFFFFF}}, tips)},
        {"table nil", withRun("Tips", {0xC0})},
        {"table a map", withRun("Tips", {0x80})},
        {"row nil", withRun("Tips", {0x91, 0xC0})},
        {"row an array", withRun("Tips", {0x91, 0x90})},
        {"more rows than bytes", withRun("Tips", {0xDD, 0xFF, 0xFF, 0xFF, 0xFF, 0x80})},
        {"row cut short", withRun("Tips", {0x91, 0x82, 0xA2, 'I', 'D'})},
        {"table runs past its range", BlobOf({{"Tips", 0, size - 1}}, tips)},
        {"nesting past the limit", withRun("Tips", deepRow)},
        {"unknown extension", withRun("Tips", {0xD4, 0x05, 0x00})},
        {"plain length over 256 MiB", withRun("Help", {0xC7, 0x06, 99, 0xD2, 0x10, 0x00, 0x00, 0x01, 0x00})},
        {"negative plain length", withRun("Help", {0xC7, 0x06, 99, 0xD2, 0xFF, 0xFF, 0xFF, 0xFF, 0x00})},
        {"damaged block", withRun("Help", corrupt)},
    };
    for (const auto& [what, blob] : cases) {
        EXPECT_THROW(MemoryDatabase{blob}, wire::DecodeError) << what;
    }
}

TEST(MemoryDatabase, TruncatedOrFlippedBlobsFailCleanly) {
    const wire::Bytes blob = SampleBlob();
    // Every cut inside the header, and a spread of cuts through the tables.
    for (size_t length = 0; length < blob.size(); length += length < 1200 ? 1 : 37) {
        EXPECT_THROW(MemoryDatabase(std::span(blob).first(length)), wire::DecodeError) << length;
    }
    // The fixed seed repeats the same 300 damages on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 300; ++attempt) {
        wire::Bytes damaged = blob;
        // The mask is between 1 and 255 and never 0, so the chosen byte does change.
        damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        try {
            // A flip may land in a text or a number and still give a readable blob, so loading is
            // fine as well; an exception of another type fails the test.
            const MemoryDatabase db(damaged);
        } catch (const wire::DecodeError&) {
        }
    }
}

TEST(MasterDbEntity, KeepsItsDatabaseWhenALoadFails) {
    MasterDbEntity entity;
    EXPECT_EQ(entity.DB(), nullptr);
    const wire::Bytes blob = SampleBlob();
    entity.UpdateDataBase(BuildMasterDb(blob));
    const auto installed = entity.DB();
    const Row<Help> help = installed->HelpTable().All().Share(0);

    wire::Bytes damaged = blob;
    damaged.resize(damaged.size() - 1);
    // BuildMasterDb throws while the argument is being evaluated, before UpdateDataBase is
    // entered, so the entity still holds the pointer it had.
    EXPECT_THROW(entity.UpdateDataBase(BuildMasterDb(damaged)), wire::DecodeError);
    EXPECT_THROW(entity.UpdateDataBase(BuildMasterDb({})), wire::DecodeError);
    EXPECT_EQ(entity.DB(), installed);

    // A newer database replaces the old one; what readers took from the old one stays valid.
    const auto second = BuildMasterDb(blob);
    // Equal bytes still give a separate database object, so the replacement is a real one.
    EXPECT_NE(second, installed);
    entity.UpdateDataBase(second);
    const uint32_t key = help->ID;
    EXPECT_EQ(help->ID, key);
    EXPECT_EQ(entity.DB()->HelpTable().FindByID(key)->Title, help->Title);
}

TEST(MasterDbFile, ReadsThePackagedBlobWhole) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("master-file-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Master");
    // The folder exists but the file does not yet, which is a runtime_error and not an empty
    // result.
    EXPECT_THROW(ReadMasterDbFile(folder), std::runtime_error);

    const wire::Bytes blob = SampleBlob();
    {
        // The inner block closes the stream, so the bytes are flushed to the file before it is
        // read back.
        std::ofstream file(folder / kMasterDbFile, std::ios::binary);
        file.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
    }
    EXPECT_EQ(ReadMasterDbFile(folder), blob);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace master
