#pragma once

// The records in which the game service and the client exchange the user's own data: the snapshot that GetUser
// answers, its parts, mail attachments and the admin service's mail. Client and server share them; each lists its
// keys once, in wire order.

#include <cstdint>
#include <memory>
#include <vector>

#include "service/protocol/nullable.h"

namespace ServerShared {

using wire::Computed;
using wire::Field;
using wire::Fields;

/// The kind of a mail attachment. A number outside these reads back unchanged.
enum class MailItemType : std::int32_t { Item = 0, Gold = 1, Orb = 2, Equipment = 3 };

struct MailItem {
    ServerShared::MailItemType MailItemType = ServerShared::MailItemType::Item;
    std::uint32_t ItemID = 0;  // an item or equipment master id; unused for gold and orbs
    std::uint32_t Num = 0;

    static constexpr auto Describe() {
        return Fields(Field("MailItemType", &MailItem::MailItemType), Field("ItemID", &MailItem::ItemID),
                      Field("Num", &MailItem::Num));
    }
};

/// A mail as the admin service sends it.
struct MailContent {
    Text Title;
    Text Content;
    Array<std::shared_ptr<MailItem>> MailItems;

    static constexpr auto Describe() {
        return Fields(Field("Title", &MailContent::Title), Field("Content", &MailContent::Content),
                      Field("MailItems", &MailContent::MailItems));
    }
};

struct UserStamina {
    Text ID;
    std::uint32_t MaxStamina = 0;
    std::uint32_t CurrentStamina = 0;  // as of UpdatedAt; one point comes back every 180 s
    Text UpdatedAt;                    // a date-time text

    static constexpr auto Describe() {
        return Fields(Field("ID", &UserStamina::ID), Field("MaxStamina", &UserStamina::MaxStamina),
                      Field("CurrentStamina", &UserStamina::CurrentStamina),
                      Field("UpdatedAt", &UserStamina::UpdatedAt));
    }
};

struct UserCharacter {
    Text ID;
    std::uint32_t MasterID = 0;
    std::uint32_t Level = 0;
    std::uint32_t Exp = 0;
    std::uint32_t EvolutionNum = 0;  // limit breaks
    std::uint32_t Skill01Id = 0;     // a skill master id; 0 is an empty slot
    std::uint32_t Skill02Id = 0;
    std::uint32_t Skill03Id = 0;
    Text WeaponID;  // user equipment ids
    Text CostumeID;
    Text AccessoryID;

    static constexpr auto Describe() {
        return Fields(Field("ID", &UserCharacter::ID), Field("MasterID", &UserCharacter::MasterID),
                      Field("Level", &UserCharacter::Level), Field("Exp", &UserCharacter::Exp),
                      Field("EvolutionNum", &UserCharacter::EvolutionNum),
                      Field("Skill01Id", &UserCharacter::Skill01Id), Field("Skill02Id", &UserCharacter::Skill02Id),
                      Field("Skill03Id", &UserCharacter::Skill03Id), Field("WeaponID", &UserCharacter::WeaponID),
                      Field("CostumeID", &UserCharacter::CostumeID), Field("AccessoryID", &UserCharacter::AccessoryID));
    }
};

/// A party of three user characters; an empty text is a free slot.
struct UserParty {
    Text ID;
    Text Name;
    Text MainCharacterID;
    Text SubCharacter1ID;
    Text SubCharacter2ID;

    /// The three slots in order. Written with the party; read back and dropped.
    std::vector<Text> CharacterIDs() const;

    static constexpr auto Describe() {
        return Fields(Computed("CharacterIDs", &UserParty::CharacterIDs), Field("ID", &UserParty::ID),
                      Field("Name", &UserParty::Name), Field("MainCharacterID", &UserParty::MainCharacterID),
                      Field("SubCharacter1ID", &UserParty::SubCharacter1ID),
                      Field("SubCharacter2ID", &UserParty::SubCharacter2ID));
    }
};

struct UserEquipment {
    Text ID;
    std::uint32_t MasterID = 0;
    std::uint32_t Level = 0;
    std::uint32_t Exp = 0;
    std::uint32_t UpgradeNum = 0;

    static constexpr auto Describe() {
        return Fields(Field("ID", &UserEquipment::ID), Field("MasterID", &UserEquipment::MasterID),
                      Field("Level", &UserEquipment::Level), Field("Exp", &UserEquipment::Exp),
                      Field("UpgradeNum", &UserEquipment::UpgradeNum));
    }
};

/// An opened stage; MasterID names a stage row.
struct UserStage {
    Text ID;
    std::uint32_t MasterID = 0;
    bool Mission01Flag = false;
    bool Mission02Flag = false;
    bool Mission03Flag = false;

    static constexpr auto Describe() {
        return Fields(Field("ID", &UserStage::ID), Field("MasterID", &UserStage::MasterID),
                      Field("Mission01Flag", &UserStage::Mission01Flag),
                      Field("Mission02Flag", &UserStage::Mission02Flag),
                      Field("Mission03Flag", &UserStage::Mission03Flag));
    }
};

/// An opened event stage; MasterID names an event stage row.
struct UserEventStage {
    Text ID;
    std::uint32_t MasterID = 0;
    bool Mission01Flag = false;
    bool Mission02Flag = false;
    bool Mission03Flag = false;

    static constexpr auto Describe() {
        return Fields(Field("ID", &UserEventStage::ID), Field("MasterID", &UserEventStage::MasterID),
                      Field("Mission01Flag", &UserEventStage::Mission01Flag),
                      Field("Mission02Flag", &UserEventStage::Mission02Flag),
                      Field("Mission03Flag", &UserEventStage::Mission03Flag));
    }
};

struct UserItem {
    Text ID;
    std::uint32_t MasterID = 0;
    std::uint32_t Num = 0;

    static constexpr auto Describe() {
        return Fields(Field("ID", &UserItem::ID), Field("MasterID", &UserItem::MasterID), Field("Num", &UserItem::Num));
    }
};

struct UserMail {
    Text Id;
    Text Title;
    Text Content;
    bool IsReceivedItems = false;
    bool IsRead = false;
    DateTime ExpiredTime;
    Array<std::shared_ptr<MailItem>> Items;

    static constexpr auto Describe() {
        return Fields(Field("Id", &UserMail::Id), Field("Title", &UserMail::Title),
                      Field("Content", &UserMail::Content), Field("IsReceivedItems", &UserMail::IsReceivedItems),
                      Field("IsRead", &UserMail::IsRead), Field("ExpiredTime", &UserMail::ExpiredTime),
                      Field("Items", &UserMail::Items));
    }
};

/// A login-bonus campaign of the user. Its id is a number, unlike the other records'.
struct UserLoginBonus {
    std::uint32_t ID = 0;
    std::uint32_t MasterID = 0;
    Text Title;
    std::uint32_t Count = 0;
    Text UpdateAt;  // a date-time text

    static constexpr auto Describe() {
        return Fields(Field("ID", &UserLoginBonus::ID), Field("MasterID", &UserLoginBonus::MasterID),
                      Field("Title", &UserLoginBonus::Title), Field("Count", &UserLoginBonus::Count),
                      Field("UpdateAt", &UserLoginBonus::UpdateAt));
    }
};

/// The user's whole snapshot. A fresh one has Level 1 and an empty name; one read from the wire has only what
/// the map held (a missing Level is 0).
struct PlayerData {
    std::uint32_t Orb = 0;  // orbs that are not free; screens show Orb + FreeOrb
    std::uint32_t FreeOrb = 0;
    Text AccountConnectionToken;  // the take-over code
    Text ID;
    Text Name = "";
    std::int32_t Level = 1;        // the user rank
    std::uint32_t CurrentExp = 0;  // towards the next rank
    std::uint32_t Gold = 0;
    std::shared_ptr<UserStamina> Stamina;
    Array<std::shared_ptr<UserCharacter>> Characters;
    Array<std::shared_ptr<UserParty>> Parties;
    Array<std::shared_ptr<UserEquipment>> Equipments;
    Array<std::shared_ptr<UserStage>> Stages;
    Array<std::shared_ptr<UserEventStage>> EventStages;
    Array<std::shared_ptr<UserMail>> Mails;
    Array<std::shared_ptr<UserItem>> Items;
    Array<std::shared_ptr<UserLoginBonus>> LoginBonuses;
    std::int32_t SkipTicket = 0;
    Text LoginBonusCounts;

    static constexpr auto Describe() {
        return Fields(Field("Orb", &PlayerData::Orb), Field("FreeOrb", &PlayerData::FreeOrb),
                      Field("AccountConnectionToken", &PlayerData::AccountConnectionToken),
                      Field("ID", &PlayerData::ID), Field("Name", &PlayerData::Name),
                      Field("Level", &PlayerData::Level), Field("CurrentExp", &PlayerData::CurrentExp),
                      Field("Gold", &PlayerData::Gold), Field("Stamina", &PlayerData::Stamina),
                      Field("Characters", &PlayerData::Characters), Field("Parties", &PlayerData::Parties),
                      Field("Equipments", &PlayerData::Equipments), Field("Stages", &PlayerData::Stages),
                      Field("EventStages", &PlayerData::EventStages), Field("Mails", &PlayerData::Mails),
                      Field("Items", &PlayerData::Items), Field("LoginBonuses", &PlayerData::LoginBonuses),
                      Field("SkipTicket", &PlayerData::SkipTicket),
                      Field("LoginBonusCounts", &PlayerData::LoginBonusCounts));
    }
};

}  // namespace ServerShared
