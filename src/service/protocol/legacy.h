/*
 * Holds plain data records whose wire form, where they have one, is spelled out by a static
 * Describe() that pairs a key string with a pointer to each member. The string is the wire key and
 * is independent of the member's name, so renaming a member leaves the format alone while editing
 * a string changes it. Bodies with nothing to send derive from wire::NoFields instead. Numbers
 * start at 0, flags at false, and texts, arrays and record pointers start absent or null, so a new
 * record is defined before it is filled. The records do not check their values.
 */
#pragma once

// Request ("Content") and reply ("Result") bodies of the service's earlier interface. Only the two element records
// of OpenTreasureContent still travel, as the lists that OpenTreasure takes; the others keep their wire forms but
// no call sends or answers them. The records at the end never had a wire form.

#include <cstdint>
#include <memory>

#include "service/protocol/nullable.h"
#include "service/protocol/user_data.h"

namespace ServerShared::Legacy {

using wire::Field;
using wire::Fields;

struct AddCharacterContent {
    std::uint32_t CharacterMasterID = 0;
    static constexpr auto Describe() {
        return Fields(Field("CharacterMasterID", &AddCharacterContent::CharacterMasterID));
    }
};

// Both members are plain 32-bit numbers, so swapping them compiles; the keys in Describe() are
// what tells them apart on the wire.
struct AddCharacterLimitBreakContent {
    std::uint32_t UserCharacterID = 0;
    std::uint32_t UseUserItemID = 0;
    static constexpr auto Describe() {
        return Fields(Field("UserCharacterID", &AddCharacterLimitBreakContent::UserCharacterID),
                      Field("UseUserItemID", &AddCharacterLimitBreakContent::UseUserItemID));
    }
};

// The text starts absent, which is distinct from an empty string; assign a value, even "", to send
// something other than nil.
struct AddCharacterResult {
    Text Hogehoge;
    static constexpr auto Describe() { return Fields(Field("Hogehoge", &AddCharacterResult::Hogehoge)); }
};

// This key begins with a lower-case letter, unlike CharacterMasterID above. Casing varies between
// records, so take it from the string here and not from a neighbour.
struct AddEquipmentContent {
    std::uint32_t equipmentMasterID = 0;
    static constexpr auto Describe() {
        return Fields(Field("equipmentMasterID", &AddEquipmentContent::equipmentMasterID));
    }
};

struct AddGoldContent {
    std::uint32_t Num = 0;
    static constexpr auto Describe() { return Fields(Field("Num", &AddGoldContent::Num)); }
};

struct AddGoldResult {
    std::uint32_t Gold = 0;
    static constexpr auto Describe() { return Fields(Field("Gold", &AddGoldResult::Gold)); }
};

struct AddItemContent {
    std::uint32_t ItemMasterID = 0;
    std::uint32_t Num = 0;
    static constexpr auto Describe() {
        return Fields(Field("ItemMasterID", &AddItemContent::ItemMasterID), Field("Num", &AddItemContent::Num));
    }
};

// Has no Describe() of its own; a first field would mean replacing the NoFields base with one.
struct AddItemResult : wire::NoFields {};

struct AddOrbContent {
    std::uint32_t Num = 0;
    static constexpr auto Describe() { return Fields(Field("Num", &AddOrbContent::Num)); }
};

struct AddOrbResult {
    std::uint32_t FreeOrb = 0;
    static constexpr auto Describe() { return Fields(Field("FreeOrb", &AddOrbResult::FreeOrb)); }
};

// The type's name appears in no key, so its spelling does not affect the keys below.
struct BuyItemCntent {
    std::uint32_t ItemMasterID = 0;
    std::uint32_t Num = 0;
    std::uint32_t UseOrb = 0;
    static constexpr auto Describe() {
        return Fields(Field("ItemMasterID", &BuyItemCntent::ItemMasterID), Field("Num", &BuyItemCntent::Num),
                      Field("UseOrb", &BuyItemCntent::UseOrb));
    }
};

// The keys are orb and freeOrb here but Orb and FreeOrb in ContinueResult, so the two balance
// records cannot share one description.
struct BuyItemResult {
    std::uint32_t orb = 0;
    std::uint32_t freeOrb = 0;
    static constexpr auto Describe() {
        return Fields(Field("orb", &BuyItemResult::orb), Field("freeOrb", &BuyItemResult::freeOrb));
    }
};

// ClearStage takes the same three values among its arguments, and there the id is one past the
// cleared stage: 8 records a clear of stage 7. Either array may be absent, which differs from
// being empty, and a character pointer may be null.
struct ClearStageContent {
    Array<std::shared_ptr<UserCharacter>> Characters;
    std::uint32_t OpenStageMasterID = 0;
    Array<bool> MissionFlags;
    static constexpr auto Describe() {
        return Fields(Field("Characters", &ClearStageContent::Characters),
                      Field("OpenStageMasterID", &ClearStageContent::OpenStageMasterID),
                      Field("MissionFlags", &ClearStageContent::MissionFlags));
    }
};

struct ClearStageResult {
    Array<std::shared_ptr<UserCharacter>> Characters;
    static constexpr auto Describe() { return Fields(Field("Characters", &ClearStageResult::Characters)); }
};

struct ContinueContent : wire::NoFields {};

// The balances are signed here and unsigned in the other results, so copying one across needs a
// conversion; a value above 2147483647 does not fit.
struct ContinueResult {
    std::int32_t FreeOrb = 0;
    std::int32_t Orb = 0;
    static constexpr auto Describe() {
        return Fields(Field("FreeOrb", &ContinueResult::FreeOrb), Field("Orb", &ContinueResult::Orb));
    }
};

struct CreateMemberContent {
    Text name;
    std::int32_t test = 0;
    static constexpr auto Describe() {
        return Fields(Field("name", &CreateMemberContent::name), Field("test", &CreateMemberContent::test));
    }
};

// userID is a number here, while CreateUserOutput carries the user's id as a text that may be
// absent.
struct CreateMemberResult {
    std::uint32_t userID = 0;
    Text randKey;
    static constexpr auto Describe() {
        return Fields(Field("userID", &CreateMemberResult::userID), Field("randKey", &CreateMemberResult::randKey));
    }
};

// The flags stand in the order Atk, Hp, Spd, while EnterStage takes Hp, Atk, Spd. All are bool, so
// passing them on by position would swap the first two without a compile error; match them by
// name.
struct EnterStageContent {
    // A number cannot be left empty, so this has no form for the restart that EnterStage
    // recognises by an empty text id.
    std::uint32_t stageID = 0;
    std::uint32_t consumeStamina = 0;
    std::uint32_t partyID = 0;
    bool UseAtkUp = false;
    bool UseHpUp = false;
    bool UseSpdUp = false;
    static constexpr auto Describe() {
        return Fields(Field("stageID", &EnterStageContent::stageID),
                      Field("consumeStamina", &EnterStageContent::consumeStamina),
                      Field("partyID", &EnterStageContent::partyID), Field("UseAtkUp", &EnterStageContent::UseAtkUp),
                      Field("UseHpUp", &EnterStageContent::UseHpUp), Field("UseSpdUp", &EnterStageContent::UseSpdUp));
    }
};

// The pointer is null until a stamina record is attached, so test it before reading through it.
struct EnterStageResult {
    std::shared_ptr<UserStamina> Stamina;
    static constexpr auto Describe() { return Fields(Field("Stamina", &EnterStageResult::Stamina)); }
};

// Three cases stay apart: an absent list, an empty list, and a list with null elements.
struct GetEquipmentsResult {
    Array<std::shared_ptr<UserEquipment>> Equipments;
    static constexpr auto Describe() { return Fields(Field("Equipments", &GetEquipmentsResult::Equipments)); }
};

struct GetMailPresentsContent {
    std::uint32_t userMailID = 0;
    static constexpr auto Describe() { return Fields(Field("userMailID", &GetMailPresentsContent::userMailID)); }
};

struct GetOpenStagesResult {
    Array<std::shared_ptr<UserStage>> Stages;
    static constexpr auto Describe() { return Fields(Field("Stages", &GetOpenStagesResult::Stages)); }
};

// Stamina is represented twice, as CurrentStamina with StaminaUpdatedAt and as the Stamina record.
// Nothing here keeps the two in step, so whoever fills one must fill the other to match.
struct GetUserDataResult {
    Text id;
    Text Name;
    std::int32_t Level = 0;
    std::uint32_t Orb = 0;
    std::uint32_t FreeOrb = 0;
    std::uint32_t Gold = 0;
    std::int32_t CurrentEXP = 0;
    std::int32_t CurrentStamina = 0;
    Text StaminaUpdatedAt;
    // A single text, whereas GetLoginBonusDataOutput has a map of counts under the same name.
    Text LoginBonusCounts;
    std::shared_ptr<UserStamina> Stamina;
    Array<std::shared_ptr<UserCharacter>> Characters;
    Array<std::shared_ptr<UserParty>> Parties;
    static constexpr auto Describe() {
        using R = GetUserDataResult;
        // Only id is keyed in lower case; the other keys begin with a capital.
        return Fields(Field("id", &R::id), Field("Name", &R::Name), Field("Level", &R::Level), Field("Orb", &R::Orb),
                      Field("FreeOrb", &R::FreeOrb), Field("Gold", &R::Gold), Field("CurrentEXP", &R::CurrentEXP),
                      Field("CurrentStamina", &R::CurrentStamina), Field("StaminaUpdatedAt", &R::StaminaUpdatedAt),
                      Field("LoginBonusCounts", &R::LoginBonusCounts), Field("Stamina", &R::Stamina),
                      Field("Characters", &R::Characters), Field("Parties", &R::Parties));
    }
};

// Each text starts absent on its own, so one may be present without the other.
struct LoginResult {
    Text token;
    Text pubkey;
    static constexpr auto Describe() {
        return Fields(Field("token", &LoginResult::token), Field("pubkey", &LoginResult::pubkey));
    }
};

/// The body of a treasure-box opening. Its two element records are what OpenTreasure still takes, as two lists.
struct OpenTreasureContent {
    /// One obtained item stack.
    struct ItemData {
        std::uint32_t MasterID = 0;  // an item master id
        // The default 0 describes an empty stack, so a sender has to set the amount as well as the
        // id.
        std::uint32_t Num = 0;
        static constexpr auto Describe() {
            return Fields(Field("MasterID", &ItemData::MasterID), Field("Num", &ItemData::Num));
        }
    };

    /// One obtained equipment piece.
    struct EquipmentData {
        std::uint32_t MasterID = 0;  // an equipment master id
        std::uint32_t Level = 0;
        static constexpr auto Describe() {
            return Fields(Field("MasterID", &EquipmentData::MasterID), Field("Level", &EquipmentData::Level));
        }
    };

    // OpenTreasure has no parameter for this orb count; it takes gold gained and gold used
    // instead.
    std::uint32_t UseOrb = 0;
    std::uint32_t GetGold = 0;
    // This list and the next have the types of OpenTreasure's two list parameters. Check that the
    // list is present and that an element is not null before dereferencing it.
    Array<std::shared_ptr<ItemData>> GetItems;
    Array<std::shared_ptr<EquipmentData>> GetEquipments;
    static constexpr auto Describe() {
        return Fields(Field("UseOrb", &OpenTreasureContent::UseOrb), Field("GetGold", &OpenTreasureContent::GetGold),
                      Field("GetItems", &OpenTreasureContent::GetItems),
                      Field("GetEquipments", &OpenTreasureContent::GetEquipments));
    }
};

// One orb balance is reported here, where OpenTreasureOutput separates Orb from FreeOrb.
struct OpenTreasureResult {
    std::uint32_t currentGold = 0;
    std::uint32_t currentOrb = 0;
    static constexpr auto Describe() {
        return Fields(Field("currentGold", &OpenTreasureResult::currentGold),
                      Field("currentOrb", &OpenTreasureResult::currentOrb));
    }
};

// Names a stage and one character, while ReadStory takes a story id and a list of characters.
struct ReadStoryContent {
    std::uint32_t openStageMasterID = 0;
    std::uint32_t OpenCharacterMasterID = 0;
    static constexpr auto Describe() {
        return Fields(Field("openStageMasterID", &ReadStoryContent::openStageMasterID),
                      Field("OpenCharacterMasterID", &ReadStoryContent::OpenCharacterMasterID));
    }
};

struct ReadStoryResult {
    std::uint32_t openCharacterID = 0;
    static constexpr auto Describe() { return Fields(Field("openCharacterID", &ReadStoryResult::openCharacterID)); }
};

// Covers orbs alone; RecoveryStamina also accepts item stacks, each with a count.
struct RecoveryStaminaContent {
    std::uint32_t ConsumeOrb = 0;
    static constexpr auto Describe() { return Fields(Field("ConsumeOrb", &RecoveryStaminaContent::ConsumeOrb)); }
};

// Stamina is held by shared pointer, so copying this result shares the record: a change made
// through one copy shows in the other.
struct RecoveryStaminaResult {
    std::shared_ptr<UserStamina> Stamina;
    std::uint32_t freeOrb = 0;
    std::uint32_t orb = 0;
    static constexpr auto Describe() {
        return Fields(Field("Stamina", &RecoveryStaminaResult::Stamina),
                      Field("freeOrb", &RecoveryStaminaResult::freeOrb), Field("orb", &RecoveryStaminaResult::orb));
    }
};

struct UpdateCharacterCostumeContent {
    std::uint32_t CostumeID = 0;
    static constexpr auto Describe() { return Fields(Field("CostumeID", &UpdateCharacterCostumeContent::CostumeID)); }
};

// An absent list and an empty one are different values, so a reader can tell "no list given" from
// "no skills".
struct UpdateCharacterSkillsContent {
    Array<std::uint32_t> SkillIDs;
    static constexpr auto Describe() { return Fields(Field("SkillIDs", &UpdateCharacterSkillsContent::SkillIDs)); }
};

struct UpdateCharacterSkillsResult : wire::NoFields {};

struct UpdateCharacterWeaponContent {
    std::uint32_t WeaponID = 0;
    static constexpr auto Describe() { return Fields(Field("WeaponID", &UpdateCharacterWeaponContent::WeaponID)); }
};

// The repeated User in UserUserItemID is part of the key too, so tidying the member must leave the
// string as it is.
struct UpgradeEquipmentContent {
    std::uint32_t UserEquipmentID = 0;
    std::uint32_t UserUserItemID = 0;
    bool UseProtectDevice = false;
    static constexpr auto Describe() {
        return Fields(Field("UserEquipmentID", &UpgradeEquipmentContent::UserEquipmentID),
                      Field("UserUserItemID", &UpgradeEquipmentContent::UserUserItemID),
                      Field("UseProtectDevice", &UpgradeEquipmentContent::UseProtectDevice));
    }
};

// Bodies that were never given a wire form.

struct BuyEquipmentContent {
    // These structs have no Describe(), so to send one, add a description listing its members
    // first.
    Text userID;
    std::uint32_t equipmentID = 0;
    // Signed, unlike the unsigned balances in the result below; a negative amount can be stored,
    // and turns into a large number if cast to unsigned.
    std::int32_t consumeOrb = 0;
};

struct BuyEquipmentResult {
    std::uint32_t freeOrb = 0;
    std::uint32_t orb = 0;
};

struct GetCharactersContent {
    Text userId;
};

// Holds one character, not a list. The id is signed while the other numbers are unsigned, so
// comparing it with one of them converts it: -1 becomes 4294967295.
struct GetCharactersResult {
    std::int32_t id = 0;
    std::uint32_t characterID = 0;
    std::uint32_t level = 0;
    std::uint32_t exp = 0;
    std::uint32_t evolutionNum = 0;
    std::uint32_t weaponId = 0;
    std::uint32_t costumeId = 0;
    std::uint32_t accessoryId = 0;
    // Skills take three fixed members here, while UpdateCharacterSkillsContent carries a list of
    // free length.
    std::uint32_t skill01ID = 0;
    std::uint32_t skill02ID = 0;
    std::uint32_t skill03ID = 0;
};

struct GetEquipmentsContent {
    Text userId;
};

struct GetItemsContent {
    Text userId;
};

// One item stack per record; several stacks need a container around it.
struct GetItemsResult {
    std::int32_t id = 0;
    std::uint32_t itemMasterID = 0;
    std::uint32_t num = 0;
};

struct GetMailContent {
    Text userId;
};

struct GetMailResult {
    std::int32_t id = 0;
    Text title;
    Text content;
    // The presents are one text, so their number and kinds cannot be read without parsing it.
    Text presents;
    bool isPresentsReceived = false;
};

struct GetNewsResult {
    std::uint32_t id = 0;
    Text title;
    Text content;
};

struct GetOpenStagesContent {
    Text userId;
};

struct GetPartiesContent {
    Text userId;
};

// The sub-character members are numbered 1 and 2 here but 01 and 02 in UpdatePartyContent, so copy
// between the two by meaning, not by search and replace.
struct GetPartiesResult {
    std::int32_t id = 0;
    Text name;
    std::int32_t level = 0;
    std::int32_t mainCharacterID = 0;
    std::int32_t subCharacter1ID = 0;
    std::int32_t subCharacter2ID = 0;
};

// Empty without the NoFields base, so it has no wire form, whereas the equally empty
// ContinueContent does.
struct LoginContent {};

struct UpdateCharacterEquipmentsContent {
    std::uint32_t characterID = 0;
    std::uint32_t weaponID = 0;
    std::uint32_t costumeID = 0;
    std::uint32_t accessoryID = 0;
};

// Leaves out the weapon, costume and accessory ids that the request sets, so a caller that needs
// them afterwards has to keep them from the request.
struct UpdateCharacterEquipmentsResult {
    std::int32_t id = 0;
    std::uint32_t characterID = 0;
    std::uint32_t level = 0;
    std::uint32_t exp = 0;
    std::uint32_t evolutionNum = 0;
    std::uint32_t skill01ID = 0;
    std::uint32_t skill02ID = 0;
    std::uint32_t skill03ID = 0;
};

// The four ids are signed, while EnterStageContent holds its partyID as unsigned.
struct UpdatePartyContent {
    std::int32_t partyID = 0;
    std::int32_t mainCharacterID = 0;
    std::int32_t subCharacter01ID = 0;
    std::int32_t subCharacter02ID = 0;
};

struct UpdatePartyResult {};

// Versions are texts and may be absent. Comparing them with < goes character by character, so "10"
// sorts before "9"; split them into numbers to order them.
struct VersionCheckResult {
    Text lastestAppVersion;
    Text lastestResourceVersion;
    Text requiredAppVersion;
    Text message;
};

}  // namespace ServerShared::Legacy
