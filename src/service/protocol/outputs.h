#pragma once

// The replies of the user service, one record per operation that answers with one. The client only reads them and
// the server writes them; both sides take the keys from here.

#include <cstdint>
#include <memory>

#include "service/protocol/nullable.h"
#include "service/protocol/user_data.h"

namespace ServerShared::Outputs {

using wire::Field;
using wire::Fields;

// Replies whose only news is that the call succeeded.
struct AddCharacterLimitBreakOutput : wire::NoFields {};
struct ClearStageOutput : wire::NoFields {};
struct EnterStageOutput : wire::NoFields {};
struct ReadStoryOutput : wire::NoFields {};
struct UpdateCharacterCostumeOutput : wire::NoFields {};
struct UpdateCharacterSkillsOutput : wire::NoFields {};
struct UpdateCharacterWeaponOutput : wire::NoFields {};
struct UpdatePartyOutput : wire::NoFields {};
struct UpgradeEquipmentOutput : wire::NoFields {};

struct AddEventPointOutput {
    Text Id;  // the event-point record
    std::uint32_t AfterPoint = 0;

    static constexpr auto Describe() {
        return Fields(Field("Id", &AddEventPointOutput::Id), Field("AfterPoint", &AddEventPointOutput::AfterPoint));
    }
};

/// The balances after a purchase by gold or orbs, and the piece it created.
struct BuyEquipmentOutput {
    std::uint32_t Orb = 0;
    std::uint32_t FreeOrb = 0;
    std::uint32_t Gold = 0;
    std::shared_ptr<UserEquipment> BoughtEquipment;

    static constexpr auto Describe() {
        return Fields(Field("Orb", &BuyEquipmentOutput::Orb), Field("FreeOrb", &BuyEquipmentOutput::FreeOrb),
                      Field("Gold", &BuyEquipmentOutput::Gold),
                      Field("BoughtEquipment", &BuyEquipmentOutput::BoughtEquipment));
    }
};

struct BuyGoldOutput {
    std::uint32_t Orb = 0;
    std::uint32_t FreeOrb = 0;
    std::uint32_t Gold = 0;

    static constexpr auto Describe() {
        return Fields(Field("Orb", &BuyGoldOutput::Orb), Field("FreeOrb", &BuyGoldOutput::FreeOrb),
                      Field("Gold", &BuyGoldOutput::Gold));
    }
};

/// The balances after a purchase, and the user's stack of the bought item.
struct BuyItemOutput {
    std::uint32_t Orb = 0;
    std::uint32_t FreeOrb = 0;
    std::uint32_t Gold = 0;
    std::shared_ptr<UserItem> BoughtItem;

    static constexpr auto Describe() {
        return Fields(Field("Orb", &BuyItemOutput::Orb), Field("FreeOrb", &BuyItemOutput::FreeOrb),
                      Field("Gold", &BuyItemOutput::Gold), Field("BoughtItem", &BuyItemOutput::BoughtItem));
    }
};

struct CreateUserOutput {
    Text UserID;  // the new user's id, sent with every later call

    static constexpr auto Describe() { return Fields(Field("UserID", &CreateUserOutput::UserID)); }
};

struct GetEventPointOutput {
    Text Id;
    std::uint32_t EventMasterId = 0;
    std::uint32_t Point = 0;

    static constexpr auto Describe() {
        return Fields(Field("Id", &GetEventPointOutput::Id),
                      Field("EventMasterId", &GetEventPointOutput::EventMasterId),
                      Field("Point", &GetEventPointOutput::Point));
    }
};

/// Claims so far and the last claim's time (UTC), per login-bonus master id. A fresh record holds two empty maps,
/// but a reply without a key leaves that map absent.
struct GetLoginBonusDataOutput {
    Map<std::uint32_t, std::uint32_t> LoginBonusCounts = std::map<std::uint32_t, std::uint32_t>{};
    Map<std::uint32_t, DateTime> LoginBonusGetTime = std::map<std::uint32_t, DateTime>{};

    static constexpr auto Describe() {
        return Fields(Field("LoginBonusCounts", &GetLoginBonusDataOutput::LoginBonusCounts),
                      Field("LoginBonusGetTime", &GetLoginBonusDataOutput::LoginBonusGetTime));
    }
};

/// The same as GetLoginBonusDataOutput, after a claim.
struct GetLoginBonusOutput {
    Map<std::uint32_t, std::uint32_t> LoginBonusCounts = std::map<std::uint32_t, std::uint32_t>{};
    Map<std::uint32_t, DateTime> LoginBonusGetTime = std::map<std::uint32_t, DateTime>{};

    static constexpr auto Describe() {
        return Fields(Field("LoginBonusCounts", &GetLoginBonusOutput::LoginBonusCounts),
                      Field("LoginBonusGetTime", &GetLoginBonusOutput::LoginBonusGetTime));
    }
};

struct GetMailsOutput {
    Array<std::shared_ptr<UserMail>> Mails;

    static constexpr auto Describe() { return Fields(Field("Mails", &GetMailsOutput::Mails)); }
};

/// The user's mission counters; the two maps count per id, the rest are totals.
struct GetMissionCountsOutput {
    Text Id;
    std::int32_t TotalLoginDays = 0;
    Map<std::uint32_t, std::uint32_t> CharacterUseCount;
    Map<std::uint32_t, std::uint32_t> HeguiBeatNum;
    std::int32_t MainStoryPlayNum = 0;
    std::int32_t WeaponGetNum = 0;
    std::int32_t CostumeGetNum = 0;
    std::int32_t WeaponUpgradeNum = 0;
    std::int32_t CharacterEvolveNum = 0;
    std::int32_t OpenTreasureNum = 0;
    std::int32_t MedalGetNum = 0;

    static constexpr auto Describe() {
        using R = GetMissionCountsOutput;
        return Fields(Field("Id", &R::Id), Field("TotalLoginDays", &R::TotalLoginDays),
                      Field("CharacterUseCount", &R::CharacterUseCount), Field("HeguiBeatNum", &R::HeguiBeatNum),
                      Field("MainStoryPlayNum", &R::MainStoryPlayNum), Field("WeaponGetNum", &R::WeaponGetNum),
                      Field("CostumeGetNum", &R::CostumeGetNum), Field("WeaponUpgradeNum", &R::WeaponUpgradeNum),
                      Field("CharacterEvolveNum", &R::CharacterEvolveNum),
                      Field("OpenTreasureNum", &R::OpenTreasureNum), Field("MedalGetNum", &R::MedalGetNum));
    }
};

/// The user that an account take-over lookup found.
struct GetUserDataFromUserIdAndAccountConnectionDataOutput {
    Text UserId;

    static constexpr auto Describe() {
        return Fields(Field("UserId", &GetUserDataFromUserIdAndAccountConnectionDataOutput::UserId));
    }
};

/// The current balances and the whole snapshot.
struct GetUserOutput {
    std::uint32_t Orb = 0;
    std::uint32_t FreeOrb = 0;
    std::shared_ptr<ServerShared::PlayerData> PlayerData;

    static constexpr auto Describe() {
        return Fields(Field("Orb", &GetUserOutput::Orb), Field("FreeOrb", &GetUserOutput::FreeOrb),
                      Field("PlayerData", &GetUserOutput::PlayerData));
    }
};

struct OpenTreasureOutput {
    std::uint32_t Orb = 0;
    std::uint32_t FreeOrb = 0;
    std::uint32_t AfterGold = 0;

    static constexpr auto Describe() {
        return Fields(Field("Orb", &OpenTreasureOutput::Orb), Field("FreeOrb", &OpenTreasureOutput::FreeOrb),
                      Field("AfterGold", &OpenTreasureOutput::AfterGold));
    }
};

struct ReceiveUserMailItemsOutput {
    std::uint32_t AfterFreeOrb = 0;
    std::uint32_t AfterGold = 0;

    static constexpr auto Describe() {
        return Fields(Field("AfterFreeOrb", &ReceiveUserMailItemsOutput::AfterFreeOrb),
                      Field("AfterGold", &ReceiveUserMailItemsOutput::AfterGold));
    }
};

struct RecoveryStaminaOutput {
    std::uint32_t AfterFreeOrb = 0;
    std::shared_ptr<UserStamina> AfterUserStamina;
    Array<std::shared_ptr<UserItem>> AfterUserItems;

    static constexpr auto Describe() {
        return Fields(Field("AfterFreeOrb", &RecoveryStaminaOutput::AfterFreeOrb),
                      Field("AfterUserStamina", &RecoveryStaminaOutput::AfterUserStamina),
                      Field("AfterUserItems", &RecoveryStaminaOutput::AfterUserItems));
    }
};

/// A platform sign-in token; a run-time credential that callers drop unread.
struct UpdatePlatformConnectionDataOutput {
    Text Token;

    static constexpr auto Describe() { return Fields(Field("Token", &UpdatePlatformConnectionDataOutput::Token)); }
};

/// A linked social-network account's token and secret; run-time credentials that callers drop unread.
struct UpdateTwitterDataOutput {
    Text Token;
    Text Secret;

    static constexpr auto Describe() {
        return Fields(Field("Token", &UpdateTwitterDataOutput::Token),
                      Field("Secret", &UpdateTwitterDataOutput::Secret));
    }
};

}  // namespace ServerShared::Outputs
