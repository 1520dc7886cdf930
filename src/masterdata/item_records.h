/*
 * Declares plain row types for master tables and ties their members to the column names of the
 * blob. A record's static Describe pairs column names with member pointers, and the wire code goes
 * through that list to read and write a row as a map. Renaming a member therefore leaves the data
 * format alone, while changing a string in Describe alters it. Links between tables are bare
 * numbers that nothing here checks.
 */
#pragma once

// Master records of items, shops, login bonuses, missions and notices.

#include <cstdint>
#include <optional>
#include <vector>

#include "masterdata/record.h"

namespace master {

/// The kind of a login bonus. A number that names no kind is kept as it is.
enum class LoginBonusType : std::int32_t { Loop = 0, Once = 1 };

/// A login-bonus campaign.
struct LoginBonus {
    // The table key. It is unsigned, so 2147483648 sorts after 1; treating it as a signed number
    // would put it before and break the binary search.
    std::uint32_t ID = 0;
    Text Title;
    // The fixed 32-bit underlying type lets the enum hold a number such as 7, so a switch over
    // Loop and Once must also cope with other values.
    LoginBonusType Type = LoginBonusType::Loop;
    // Dates stay as text and are not parsed here. Code that compares them with a clock must
    // convert them first, and nothing in the record ensures that EndDate follows StartDate.
    Text StartDate;
    Text EndDate;

    static constexpr auto Describe() {
        // The strings must match the blob's column names letter for letter. A member added to the
        // struct needs an entry here as well, or it is neither read nor written.
        return wire::Fields(wire::Field("ID", &LoginBonus::ID), wire::Field("Title", &LoginBonus::Title),
                            wire::Field("Type", &LoginBonus::Type), wire::Field("StartDate", &LoginBonus::StartDate),
                            wire::Field("EndDate", &LoginBonus::EndDate));
    }
    // Compares the members in declaration order and stops at the first difference. A member added
    // later takes part by itself, even when Describe does not list it.
    friend bool operator==(const LoginBonus&, const LoginBonus&) = default;
};

/// The reward of one day of a login bonus.
struct LoginBonusDetail {
    std::uint32_t ID = 0;
    // Not the key, so it may repeat: three days of one bonus are three rows with different IDs and
    // the same number here. MasterTable searches by key only, so collecting them takes a pass over
    // the rows.
    std::uint32_t LoginBonusMasterID = 0;
    std::uint8_t Type = 0;
    // An empty value is not the same as 0, and operator== tells the two apart. Test for a value
    // before dereferencing, because reading an empty optional that way is undefined.
    std::optional<std::uint32_t> ItemID;  // an item (type 3) or equipment piece (type 4)
    std::uint32_t Num = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &LoginBonusDetail::ID),
                            wire::Field("LoginBonusMasterID", &LoginBonusDetail::LoginBonusMasterID),
                            wire::Field("Type", &LoginBonusDetail::Type),
                            wire::Field("ItemID", &LoginBonusDetail::ItemID),
                            wire::Field("Num", &LoginBonusDetail::Num));
    }
    friend bool operator==(const LoginBonusDetail&, const LoginBonusDetail&) = default;
};

/// A voice line of the shop; carried, not read.
struct ShopVoice {
    std::uint32_t ID = 0;
    std::uint32_t CharacterID = 0;
    Text VoiceText;
    Text FilePath;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &ShopVoice::ID), wire::Field("CharacterID", &ShopVoice::CharacterID),
                            wire::Field("VoiceText", &ShopVoice::VoiceText),
                            wire::Field("FilePath", &ShopVoice::FilePath));
    }
    friend bool operator==(const ShopVoice&, const ShopVoice&) = default;
};

/// A page of a tutorial; `Type` names the tutorial.
struct Tutorial {
    std::uint32_t ID = 0;
    // A plain column beside the key: rows may share it, and ValidateUnique does not look at it.
    std::uint32_t TutorialMasterID = 0;
    std::uint8_t Type = 0;
    Text FilePath;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &Tutorial::ID),
                            wire::Field("TutorialMasterID", &Tutorial::TutorialMasterID),
                            wire::Field("Type", &Tutorial::Type), wire::Field("FilePath", &Tutorial::FilePath));
    }
    friend bool operator==(const Tutorial&, const Tutorial&) = default;
};

/// An entry of the picture dictionary.
struct VisualDictionary {
    std::uint32_t ID = 0;
    Text ThumbnailName;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &VisualDictionary::ID),
                            wire::Field("ThumbnailName", &VisualDictionary::ThumbnailName));
    }
    friend bool operator==(const VisualDictionary&, const VisualDictionary&) = default;
};

/// A news banner.
struct News {
    std::uint32_t ID = 0;
    Text BannerImgName;
    Text StartDate;
    Text EndDate;
    Text Link;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &News::ID), wire::Field("BannerImgName", &News::BannerImgName),
                            wire::Field("StartDate", &News::StartDate), wire::Field("EndDate", &News::EndDate),
                            wire::Field("Link", &News::Link));
    }
    friend bool operator==(const News&, const News&) = default;
};

/// An item that the user can hold.
struct Item {
    std::uint32_t ID = 0;
    Text Name;
    // One byte, 0 to 255. Streaming a std::uint8_t prints a character instead of a number, so
    // convert it to int for logs; std::to_string does this by promotion.
    std::uint8_t Rarity = 0;
    Text Description;
    Text ThumbnailName;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &Item::ID), wire::Field("Name", &Item::Name),
                            wire::Field("Rarity", &Item::Rarity), wire::Field("Description", &Item::Description),
                            wire::Field("ThumbnailName", &Item::ThumbnailName));
    }
    friend bool operator==(const Item&, const Item&) = default;
};

/// A tip shown while a scene changes.
struct Tips {
    std::uint32_t ID = 0;
    Text Content;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &Tips::ID), wire::Field("Content", &Tips::Content));
    }
    friend bool operator==(const Tips&, const Tips&) = default;
};

/// An offer of the item shop, bought for gold.
struct OtherShop {
    std::uint32_t ID = 0;
    std::uint32_t Category = 0;
    std::uint32_t ItemID = 0;
    // Both prices are unsigned. Compare before subtracting: a balance of 100 less a price of 150
    // wraps to 4294967246 instead of going below zero.
    std::uint32_t PriceOrb = 0;
    std::uint32_t PriceGold = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &OtherShop::ID), wire::Field("Category", &OtherShop::Category),
                            wire::Field("ItemID", &OtherShop::ItemID), wire::Field("PriceOrb", &OtherShop::PriceOrb),
                            wire::Field("PriceGold", &OtherShop::PriceGold));
    }
    friend bool operator==(const OtherShop&, const OtherShop&) = default;
};

/// A pack of orbs; carried, not read.
struct OrbShop {
    std::uint32_t ID = 0;
    // Text, unlike the numeric ID that keys the table. Validation looks at the key alone, so two
    // rows with the same ProductID are not reported.
    Text ProductID;
    std::uint32_t OrbNum = 0;
    std::uint32_t BonusNum = 0;
    std::uint32_t Price = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &OrbShop::ID), wire::Field("ProductID", &OrbShop::ProductID),
                            wire::Field("OrbNum", &OrbShop::OrbNum), wire::Field("BonusNum", &OrbShop::BonusNum),
                            wire::Field("Price", &OrbShop::Price));
    }
    friend bool operator==(const OrbShop&, const OrbShop&) = default;
};

/// One task of a mission kind.
struct MissionDetails {
    // The spelling matters twice: the column is named "Id", and a table keyed this way offers
    // FindById and TryFindById in place of FindByID and TryFindByID.
    std::uint32_t Id = 0;
    // Shared by the tasks that belong together, so it is no unique handle to a task; use Id for
    // that.
    std::uint32_t MissionMasterID = 0;
    Text Title;
    std::uint32_t Orb = 0;
    std::uint8_t Type = 0;
    std::uint32_t Arg1 = 0;
    std::uint32_t Arg2 = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Id", &MissionDetails::Id),
                            wire::Field("MissionMasterID", &MissionDetails::MissionMasterID),
                            wire::Field("Title", &MissionDetails::Title), wire::Field("Orb", &MissionDetails::Orb),
                            wire::Field("Type", &MissionDetails::Type), wire::Field("Arg1", &MissionDetails::Arg1),
                            wire::Field("Arg2", &MissionDetails::Arg2));
    }
    friend bool operator==(const MissionDetails&, const MissionDetails&) = default;
};

/// A kind of missions: 1 permanent, 2 daily, 3 event.
struct Mission {
    std::uint32_t ID = 0;
    Text Title;
    // The default 0 is none of the three kinds, so a row built in code has no kind until this is
    // set. Code that chooses by kind needs a path for values outside 1 to 3.
    std::uint8_t Type = 0;
    Text StartDate;
    Text EndDate;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &Mission::ID), wire::Field("Title", &Mission::Title),
                            wire::Field("Type", &Mission::Type), wire::Field("StartDate", &Mission::StartDate),
                            wire::Field("EndDate", &Mission::EndDate));
    }
    friend bool operator==(const Mission&, const Mission&) = default;
};

}  // namespace master
