/*
 * Pins the MessagePack form of the older records: maps keyed by field name, with each name's exact
 * casing. Fixed byte strings catch a renamed or reordered key, which a round trip alone would miss
 * because writer and reader would change together. Comparing through ToHex makes a failure print
 * readable bytes.
 */
#include "service/protocol/legacy.h"

#include <gtest/gtest.h>

#include "service/protocol/outputs.h"
#include "service/protocol/round_trip.h"
#include "wire/hex_bytes.h"

namespace ServerShared::Legacy {
namespace {

using wire::Deserialize;
using wire::Serialize;
using wire::testing::Hex;
using wire::testing::ToHex;

TEST(Legacy, TreasureElementsAreTwoKeyMaps) {
    // 1001 is 0x03E9, too big for one byte, so it takes the CD prefix and two bytes, while Num 1
    // fits in a single byte.
    const wire::Bytes item = Hex("82 A8 4D 61 73 74 65 72 49 44 CD 03 E9 A3 4E 75 6D 01");
    EXPECT_EQ(ToHex(Serialize(OpenTreasureContent::ItemData{.MasterID = 1001, .Num = 1})), ToHex(item));
    EXPECT_EQ(Deserialize<OpenTreasureContent::ItemData>(item).MasterID, 1001u);

    // The map holds MasterID alone, so Level is a missing key and must read as 0 instead of
    // failing.
    const auto piece = Deserialize<OpenTreasureContent::EquipmentData>(Hex("81 A8 4D 61 73 74 65 72 49 44 05"));
    EXPECT_EQ(piece.MasterID, 5u);
    EXPECT_EQ(piece.Level, 0u);
    EXPECT_EQ(ToHex(Serialize(std::vector<OpenTreasureContent::EquipmentData>{})), "90");
}

TEST(Legacy, KeysKeepTheirOwnCase) {
    const wire::Bytes member = Serialize(CreateMemberResult{.userID = 4, .randKey = "k"});
    EXPECT_EQ(ToHex(member), "82 A6 75 73 65 72 49 44 04 A7 72 61 6E 64 4B 65 79 A1 6B");
    EXPECT_EQ(Deserialize<Outputs::CreateUserOutput>(member).UserID, std::nullopt);  // "userID" is not "UserID"

    EnterStageContent enter{.stageID = 1, .consumeStamina = 2, .partyID = 3, .UseAtkUp = true};
    // The two flags left unset are still written, as C2 (false), so the map header counts six keys
    // whatever the values are.
    EXPECT_EQ(ToHex(Serialize(enter)),
              "86 A7 73 74 61 67 65 49 44 01 AE 63 6F 6E 73 75 6D 65 53 74 61 6D 69 6E 61 02"
              " A7 70 61 72 74 79 49 44 03 A8 55 73 65 41 74 6B 55 70 C3 A7 55 73 65 48 70 55 70 C2"
              " A8 55 73 65 53 70 64 55 70 C2");
}

TEST(Legacy, EveryRecordWithAWireFormRoundTrips) {
    // The list is kept by hand and checks default-built records only; a new record has to be added
    // here to be covered.
    testing::ExpectRoundTrips<
        AddCharacterContent, AddCharacterLimitBreakContent, AddCharacterResult, AddEquipmentContent, AddGoldContent,
        AddGoldResult, AddItemContent, AddItemResult, AddOrbContent, AddOrbResult, BuyItemCntent, BuyItemResult,
        ClearStageContent, ClearStageResult, ContinueContent, ContinueResult, CreateMemberContent, CreateMemberResult,
        EnterStageContent, EnterStageResult, GetEquipmentsResult, GetMailPresentsContent, GetOpenStagesResult,
        GetUserDataResult, LoginResult, OpenTreasureContent, OpenTreasureContent::ItemData,
        OpenTreasureContent::EquipmentData, OpenTreasureResult, ReadStoryContent, ReadStoryResult,
        RecoveryStaminaContent, RecoveryStaminaResult, UpdateCharacterCostumeContent, UpdateCharacterSkillsContent,
        UpdateCharacterSkillsResult, UpdateCharacterWeaponContent, UpgradeEquipmentContent>();
}

}  // namespace
}  // namespace ServerShared::Legacy
