/*
 * Checks the reply records against fixed MessagePack bytes and then by round trip. The byte tests
 * settle what a round trip cannot: key order and casing, and how nil, an empty container and a
 * missing key differ when read. Records without keys have their own test, because they must also
 * accept maps full of unknown entries.
 */
#include "service/protocol/outputs.h"

#include <gtest/gtest.h>

#include "service/protocol/round_trip.h"
#include "wire/hex_bytes.h"

namespace ServerShared::Outputs {
namespace {

using wire::DecodeError;
using wire::Deserialize;
using wire::Serialize;
using wire::testing::Hex;
using wire::testing::ToHex;

TEST(Outputs, OpenTreasureOutputIsTheTwentyEightBytesOfTheWire) {
    // The 28 bytes are 1 for the map header, 4 + 1 for Orb, 8 + 3 for FreeOrb and 10 + 1 for
    // AfterGold; 300 is 0x012C and needs the three-byte form.
    const wire::Bytes expected =
        Hex("83 A3 4F 72 62 05 A7 46 72 65 65 4F 72 62 CD 01 2C A9 41 66 74 65 72 47 6F 6C 64 00");
    EXPECT_EQ(ToHex(Serialize(OpenTreasureOutput{.Orb = 5, .FreeOrb = 300, .AfterGold = 0})), ToHex(expected));
    const auto back = Deserialize<OpenTreasureOutput>(expected);
    EXPECT_EQ(back.FreeOrb, 300u);
    // Keys in another order, a key in another case and an extra key.
    const auto shuffled =
        Deserialize<OpenTreasureOutput>(Hex("83 A3 6F 72 62 07 A9 41 66 74 65 72 47 6F 6C 64 09 A3 4F 72 62 02"));
    // Matching is by exact name, so the 7 under "orb" is skipped and the later "Orb" supplies the
    // 2.
    EXPECT_EQ(shuffled.Orb, 2u);
    EXPECT_EQ(shuffled.AfterGold, 9u);
    EXPECT_EQ(shuffled.FreeOrb, 0u);
}

template <class... T>
void ExpectEmptyRecords() {
    // The braces expand to one serialized record per type, so the pack must name at least one type
    // for the list to compile.
    for (const wire::Bytes& bytes : {Serialize(T{})...}) EXPECT_EQ(ToHex(bytes), "80");
    // The values are an array and a nested map, so the reader must skip whole values, not single
    // bytes. A failure would throw, which is why the result needs no check.
    const wire::Bytes anyMap = Hex("82 A1 61 92 01 02 A1 62 81 A1 63 C0");
    (Deserialize<T>(anyMap), ...);
}

TEST(Outputs, RecordsWithoutKeysAreTheEmptyMapAndReadAnyMap) {
    ExpectEmptyRecords<AddCharacterLimitBreakOutput, ClearStageOutput, EnterStageOutput, ReadStoryOutput,
                       UpdateCharacterCostumeOutput, UpdateCharacterSkillsOutput, UpdateCharacterWeaponOutput,
                       UpdatePartyOutput, UpgradeEquipmentOutput>();
    // 90 is an empty array: having no keys does not make a record accept something other than a
    // map.
    EXPECT_THROW(Deserialize<UpdatePartyOutput>(Hex("90")), DecodeError);
}

TEST(Outputs, LoginBonusMapsStartEmptyButAMissingKeyReadsAsNull) {
    EXPECT_EQ(ToHex(Serialize(GetLoginBonusDataOutput{})),
              "82 B0 4C 6F 67 69 6E 42 6F 6E 75 73 43 6F 75 6E 74 73 80"
              " B1 4C 6F 67 69 6E 42 6F 6E 75 73 47 65 74 54 69 6D 65 80");
    const auto partial =
        Deserialize<GetLoginBonusDataOutput>(Hex("81 B0 4C 6F 67 69 6E 42 6F 6E 75 73 43 6F 75 6E 74 73 81 01 02"));
    EXPECT_EQ(partial.LoginBonusCounts, (std::map<std::uint32_t, std::uint32_t>{{1, 2}}));
    EXPECT_EQ(partial.LoginBonusGetTime, std::nullopt);

    GetLoginBonusOutput claimed;
    // Using -> straight away relies on a fresh record holding an empty map; on an absent optional
    // this would be undefined behaviour.
    claimed.LoginBonusGetTime->emplace(7, DateTime{.seconds = 1612148645});
    claimed.LoginBonusGetTime->emplace(8, DateTime{});
    EXPECT_EQ(Deserialize<GetLoginBonusOutput>(Serialize(claimed)).LoginBonusGetTime, claimed.LoginBonusGetTime);
}

TEST(Outputs, SignedAndUnsignedCountersKeepTheirRanges) {
    GetMissionCountsOutput counts;
    counts.TotalLoginDays = -3;
    counts.HeguiBeatNum = std::map<std::uint32_t, std::uint32_t>{{5, 1}};
    const auto back = Deserialize<GetMissionCountsOutput>(Serialize(counts));
    EXPECT_EQ(back.TotalLoginDays, -3);
    EXPECT_EQ(back.HeguiBeatNum, counts.HeguiBeatNum);
    EXPECT_EQ(back.CharacterUseCount, std::nullopt);

    // FF encodes a negative number, which must be refused, not wrapped round to a huge point
    // total.
    EXPECT_THROW(Deserialize<GetEventPointOutput>(Hex("81 A5 50 6F 69 6E 74 FF")), DecodeError);  // Point -1
}

TEST(Outputs, NilListsAndRecordsStayAbsentWhileEmptyOnesArePresent) {
    EXPECT_EQ(Deserialize<GetMailsOutput>(Hex("81 A5 4D 61 69 6C 73 C0")).Mails, std::nullopt);
    const auto empty = Deserialize<GetMailsOutput>(Hex("81 A5 4D 61 69 6C 73 90"));
    // ASSERT stops the test here, since the next line dereferences the optional.
    ASSERT_TRUE(empty.Mails);
    EXPECT_TRUE(empty.Mails->empty());
    EXPECT_EQ(Deserialize<GetUserOutput>(Hex("81 AA 50 6C 61 79 65 72 44 61 74 61 C0")).PlayerData, nullptr);

    // The item is written in place as a nested three-key map, with no trace of the shared pointer
    // that holds it.
    BuyItemOutput bought{
        .Orb = 1, .FreeOrb = 2, .Gold = 3, .BoughtItem = std::make_shared<UserItem>(UserItem{"i", 1001, 1})};
    EXPECT_EQ(ToHex(Serialize(bought)),
              "84 A3 4F 72 62 01 A7 46 72 65 65 4F 72 62 02 A4 47 6F 6C 64 03 AA 42 6F 75 67 68 74 49 74 65 6D"
              " 83 A2 49 44 A1 69 A8 4D 61 73 74 65 72 49 44 CD 03 E9 A3 4E 75 6D 01");
}

TEST(Outputs, EveryRecordRoundTrips) {
    // Only default-built records go through here, so behaviour that depends on particular values
    // needs a test of its own, like those above.
    testing::ExpectRoundTrips<AddEventPointOutput, BuyEquipmentOutput, BuyGoldOutput, BuyItemOutput, CreateUserOutput,
                              GetEventPointOutput, GetLoginBonusDataOutput, GetLoginBonusOutput, GetMailsOutput,
                              GetMissionCountsOutput, GetUserDataFromUserIdAndAccountConnectionDataOutput,
                              GetUserOutput, OpenTreasureOutput, ReceiveUserMailItemsOutput, RecoveryStaminaOutput,
                              UpdatePlatformConnectionDataOutput, UpdateTwitterDataOutput>();
}

}  // namespace
}  // namespace ServerShared::Outputs
