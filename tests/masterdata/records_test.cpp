/*
 * Pins the byte form of master data rows: MessagePack maps from column name to value, written by
 * wire::Serialize and read by wire::Deserialize. Rows either go out and are compared with literal
 * hex, or come in from small maps built by hand, which allows unknown keys, nils and values of the
 * wrong type or size. The last test leaves the bytes and checks the shared schema, whose table
 * order and column counts must agree with the records. Changing a key's spelling, a column's order
 * or its width breaks an expectation here.
 */
#include "masterdata/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "masterdata/memory_database.h"
#include "wire/decode_error.h"
#include "wire/fields.h"

namespace master {
namespace {

// Moves three characters at a time, two digits and a separator, so adjacent string literals must
// keep the space at the end of each piece. A lone trailing digit is dropped, and a pair that
// doesn't start with a hex digit makes std::stoul throw.
wire::Bytes Hex(std::string_view text) {
    wire::Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 3) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// T appears only in the return type, so callers have to name it.
template <class T>
T ReadBack(const wire::Bytes& bytes) {
    return wire::Deserialize<T>(bytes);
}

// Writes a map of the given keys and already-encoded values.
wire::Bytes MapOf(std::vector<std::pair<std::string, wire::Bytes>> entries) {
    // Values are copied in unchecked, which lets a test put a wrong type under a key. Each must be
    // exactly one encoded value, or the reader would take the leftover bytes for the next key.
    wire::Writer out;
    out.WriteMapHeader(static_cast<uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        out.WriteString(key);
        out.WriteRaw(value);
    }
    return std::move(out).Take();
}

TEST(MasterRecords, AreWrittenByteForByte) {
    Tips tip;
    tip.ID = 1;
    tip.Content = "abc";
    // 82 opens a map of two, A2 and A7 give the key lengths, and 1 fits in a single byte.
    EXPECT_EQ(wire::Serialize(tip), Hex("82 A2 49 44 01 A7 43 6F 6E 74 65 6E 74 A3 61 62 63"));

    LoginBonusDetail day;
    day.ID = 1001;
    day.LoginBonusMasterID = 1;
    day.Type = 3;
    day.ItemID = 101;
    day.Num = 2;
    // 1001 is 0x03E9 and needs the 16-bit form CD 03 E9, while 101 is written as the single byte
    // 65.
    EXPECT_EQ(wire::Serialize(day), Hex("85 A2 49 44 CD 03 E9 B2 4C 6F 67 69 6E 42 6F 6E 75 73 4D 61 73 74 65 72 49 44 "
                                        "01 A4 54 79 70 65 03 A6 49 74 65 6D 49 44 65 A3 4E 75 6D 02"));

    EXPECT_EQ(wire::Serialize(VisualDictionary{}), Hex("82 A2 49 44 00 AD 54 68 75 6D 62 6E 61 69 6C 4E 61 6D 65 C0"));
    // The first key here is 49 64, "Id", where the records above write 49 44, "ID".
    EXPECT_EQ(wire::Serialize(Event{}), Hex("85 A2 49 64 00 A5 54 69 74 6C 65 C0 B2 53 74 61 72 74 53 74 61 67 65 4D "
                                            "61 73 74 65 72 49 64 00 A9 53 74 61 72 74 44 61 74 65 C0 A7 45 6E 64 44 "
                                            "61 74 65 C0"));

    MonsterStatus status;
    status.Attack01Mult = 1.0f;
    const wire::Bytes bytes = wire::Serialize(status);
    const wire::Bytes whole = Hex("AC 41 74 74 61 63 6B 30 31 4D 75 6C 74 CA 3F 80 00 00");
    // Searches for one key and value, since thirteen other columns surround it. 1.0f is CA
    // followed by 3F 80 00 00, big-endian.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), whole.begin(), whole.end()), bytes.end());
}

TEST(MasterRecords, WriteEveryColumnInOrderWithAbsentValuesAsNil) {
    const wire::Bytes stage = wire::Serialize(Stage{});
    // The one-byte map header stops at 15 entries, so 17 columns need DE with a 16-bit count: 00
    // 11. Treasure's 43 gives 00 2B.
    EXPECT_EQ(wire::Bytes(stage.begin(), stage.begin() + 3), Hex("DE 00 11"));
    const wire::Bytes treasure = wire::Serialize(Treasure{});
    EXPECT_EQ(wire::Bytes(treasure.begin(), treasure.begin() + 3), Hex("DE 00 2B"));

    std::vector<std::string_view> keys;
    wire::ForEachField<Treasure>([&](const auto& field) { keys.push_back(field.name); });
    ASSERT_EQ(keys.size(), 43u);
    EXPECT_EQ(keys[3], "Item01Type");
    EXPECT_EQ(keys[6], "Item01Num");
    // Three leading columns and ten items of four: Item01Num sits at 6, so Item10Num sits at 6 + 9
    // * 4 = 42.
    EXPECT_EQ(keys[42], "Item10Num");

    // 17 keys, each followed by 00 for a number or C0 for an absent text, list or cost.
    wire::Reader in(stage);
    ASSERT_EQ(in.ReadMapHeader(), 17u);
    std::string forms;
    for (int i = 0; i < 17; ++i) {
        in.ReadStringView();
        // Each value has to be consumed either way, or the next ReadStringView would start on a
        // value instead of a key.
        forms += in.TryReadNil() ? 'n' : (in.Skip(), '0');
    }
    EXPECT_EQ(forms, "0n00nnn0n00nn0nnn");
}

TEST(MasterRecords, KeepAbsentApartFromZeroAndEmpty) {
    for (const auto& [consume, bytes] :
         {std::pair{std::optional<int32_t>{}, Hex("C0")}, std::pair{std::optional<int32_t>{0}, Hex("00")}}) {
        Stage stage;
        stage.ConsumeStamina = consume;
        // The condition tests whether consume is present, not its number, so an optional holding 0
        // selects the empty list and the empty text.
        stage.MissionIDs = consume ? std::optional<std::vector<uint32_t>>(std::vector<uint32_t>{}) : std::nullopt;
        stage.Name = consume ? Text("") : Text();
        const Stage back = ReadBack<Stage>(wire::Serialize(stage));
        EXPECT_EQ(back.ConsumeStamina, consume);
        EXPECT_EQ(back.MissionIDs.has_value(), consume.has_value());
        EXPECT_EQ(back.Name.HasValue(), consume.has_value());
        // View gives "" for absent and empty text alike; only HasValue tells them apart.
        EXPECT_EQ(back.Name.View(), "");
        EXPECT_EQ(back, stage);
    }
    EXPECT_FALSE(ReadBack<LoginBonusDetail>(MapOf({{"ItemID", Hex("C0")}})).ItemID.has_value());
    EXPECT_EQ(ReadBack<LoginBonusDetail>(MapOf({{"ItemID", Hex("00")}})).ItemID, std::optional<uint32_t>(0));
}

TEST(MasterRecords, ReadKeysInAnyOrderAndSkipUnknownOnes) {
    // The value of "Extra" is an array holding a map and a nil. It must be skipped whole, nested
    // parts included, for "ID" and "Title" to be read after it.
    const MissionDetails task = ReadBack<MissionDetails>(
        MapOf({{"Arg2", Hex("05")}, {"Extra", Hex("92 81 A1 61 90 C0")}, {"ID", Hex("07")}, {"Title", Hex("A1 74")}}));
    EXPECT_EQ(task.Id, 0u);  // "ID" is not this record's key
    EXPECT_EQ(task.Arg2, 5u);
    EXPECT_EQ(task.Title.View(), "t");

    EXPECT_EQ(ReadBack<Monster>(MapOf({{"ID", Hex("07")}})).Id, 0u);
    EXPECT_EQ(ReadBack<Mission>(MapOf({{"ID", Hex("02")}})).Type, 0u);
    EXPECT_EQ(ReadBack<LoginBonus>(MapOf({{"Type", Hex("07")}})).Type, static_cast<LoginBonusType>(7));
    LoginBonus once;
    once.Type = LoginBonusType::Once;
    const wire::Bytes written = wire::Serialize(once);
    const wire::Bytes type = Hex("A4 54 79 70 65 01");
    EXPECT_NE(std::search(written.begin(), written.end(), type.begin(), type.end()), written.end());
    EXPECT_EQ(ReadBack<MonsterStatus>(MapOf({{"Attack01Mult", Hex("CA 3F C0 00 00")}})).Attack01Mult, 1.5f);
    // A float column also takes an integer encoding: 02 becomes 2.0f.
    EXPECT_EQ(ReadBack<MonsterStatus>(MapOf({{"Attack01Mult", Hex("02")}})).Attack01Mult, 2.0f);
}

TEST(MasterRecords, RefuseValuesThatDoNotFitTheirColumn) {
    // Each pair is decoded alone in a one-key map, so one refusal can't mask another. The 64-bit
    // ID is 2^32, one past the unsigned 32-bit range, and the stamina is 2^31, one past the signed
    // one.
    const std::vector<std::pair<std::string, wire::Bytes>> bad = {
        {"StageType", Hex("CD 01 00")},  // 256 in an 8-bit column
        {"StageType", Hex("A1 31")},     // a character is not a number
        {"ID", Hex("FF")},               // negative for an unsigned key
        {"ID", Hex("C0")},               // nil for a number
        {"ID", Hex("CF 00 00 00 01 00 00 00 00")},
        {"Name", Hex("01")},
        {"MissionIDs", Hex("91 A0")},
        {"ConsumeStamina", Hex("CE 80 00 00 00")},
    };
    for (const auto& [key, value] : bad) {
        EXPECT_THROW(ReadBack<Stage>(MapOf({{key, value}})), wire::DecodeError) << key;
    }
    EXPECT_THROW(ReadBack<Stage>(Hex("C0")), wire::DecodeError);  // a row is never nil
}

TEST(MasterRecords, SchemaCountsMatchTheRecords) {
    // Listed in schema order, because the loop below compares by index and not by name.
    const std::vector<std::pair<std::string_view, size_t>> expected = {
        {"CharacterStandingImage", 5},
        {"MonsterStatus", 14},
        {"LoginBonus", 5},
        {"LoginBonusDetail", 5},
        {"CharacterLevel", 4},
        {"ShopVoice", 4},
        {"RewardList", 6},
        {"GoldShop", 3},
        {"Equipment", 11},
        {"Chapter", 3},
        {"Event", 5},
        {"CharacterHomeVoice", 4},
        {"CharacterSkillOpenCondition", 5},
        {"Tutorial", 4},
        {"EquipmentStatus", 12},
        {"CharacterSkill", 7},
        {"Stage", 17},
        {"StageMission", 3},
        {"MonsterDrop", 10},
        {"Help", 3},
        {"Treasure", 43},
        {"VisualDictionary", 2},
        {"FashionShop", 5},
        {"News", 5},
        {"EquipmentUpgrade", 6},
        {"Item", 5},
        {"Tips", 2},
        {"OtherShop", 5},
        {"OrbShop", 5},
        {"MissionDetails", 7},
        {"StageNode", 6},
        {"ValentineStage", 15},
        {"Monster", 9},
        {"Mission", 5},
        {"Character", 13},
        {"UserRank", 4},
    };
    const DatabaseSchema& schema = MemoryDatabase::GetMetaDatabase();
    EXPECT_EQ(&schema, &MemoryDatabase::GetMetaDatabase());
    // Asserted so that a wrong count ends the test before the loop indexes All().
    ASSERT_EQ(schema.Count(), 36);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(schema.All()[i].name, expected[i].first);
        EXPECT_EQ(schema.All()[i].properties.size(), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(schema.Find("Monster")->properties[0].name, "Id");
    EXPECT_EQ(schema.Find("Character")->properties[2].name, "FravorText");
    EXPECT_EQ(schema.Find("Event")->properties[2].name, "StartStageMasterId");
    // Lookup is case-sensitive and answers an unknown name with null.
    EXPECT_EQ(schema.Find("monster"), nullptr);
}

}  // namespace
}  // namespace master
