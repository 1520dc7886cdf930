/*
 * Defines plain value types, one per kind of row, that hold the columns and leave all rules about
 * them to the code that uses them. A static `Describe()` in each type pairs column names with
 * pointers to members, so generic code can walk the columns of a row without knowing its type. A
 * defaulted comparison treats two rows as equal when their members are equal. Rows refer to one
 * another by number, not by pointer, so a reference has to be looked up and may find nothing.
 * There is no shared state and no required order of calls.
 */
#pragma once

// Master records of characters, equipment, chapters, events, shops and help.

#include <cstdint>
#include <optional>
#include <vector>

#include "masterdata/record.h"

namespace master {

/// The standing picture of a character in one outfit (`StatusID` of the costume worn).
struct CharacterStandingImage {
    std::uint32_t ID = 0;
    // This is matched against the `StatusID` of the worn costume's `Equipment` row, not its `ID`.
    // For a costume with `ID` 7 and `StatusID` 40, the picture to look for has 40 here.
    std::uint32_t StatusID = 0;
    std::uint32_t StandingImageID = 0;
    std::uint32_t CharacterID = 0;
    Text FilePath;

    // Needs no object, because the entries hold pointers to members and not addresses within a
    // row. The quoted name and the pointer are independent: renaming a member leaves the column
    // name as it was, and a pointer to another member of the same type still compiles, so check
    // both halves when editing. The return type is deduced from the list, so adding a column
    // changes that type.
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &CharacterStandingImage::ID),
                            wire::Field("StatusID", &CharacterStandingImage::StatusID),
                            wire::Field("StandingImageID", &CharacterStandingImage::StandingImageID),
                            wire::Field("CharacterID", &CharacterStandingImage::CharacterID),
                            wire::Field("FilePath", &CharacterStandingImage::FilePath));
    }
    // Compares the members in declaration order, whether or not `Describe()` lists them. A new
    // member therefore takes part in equality at once, but generic code learns of it only after it
    // is added to the list.
    friend bool operator==(const CharacterStandingImage&, const CharacterStandingImage&) = default;
};

/// One level of a character; the level view keys it by the level, so `ID` equals `Level`.
struct CharacterLevel {
    std::uint32_t ID = 0;
    // A limit-break count meets this when it is equal or greater: with a count of 1, rows holding
    // 0 or 1 are allowed and a row holding 2 is not.
    std::uint16_t Evolution = 0;  // the lowest limit-break count that allows this level
    // Narrower than `ID`, so the two can agree only up to 65535.
    std::uint16_t Level = 0;
    std::uint32_t NextExp = 0;  // experience to leave this level; none to reach it

    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("ID", &CharacterLevel::ID), wire::Field("Evolution", &CharacterLevel::Evolution),
            wire::Field("Level", &CharacterLevel::Level), wire::Field("NextExp", &CharacterLevel::NextExp));
    }
    friend bool operator==(const CharacterLevel&, const CharacterLevel&) = default;
};

/// A gold pack sold for orbs.
struct GoldShop {
    std::uint32_t ID = 0;
    // The full 32-bit range is possible, so a sum with another 32-bit amount can wrap around;
    // widen to 64 bits before adding.
    std::uint32_t GoldNum = 0;
    std::uint32_t PriceOrb = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &GoldShop::ID), wire::Field("GoldNum", &GoldShop::GoldNum),
                            wire::Field("PriceOrb", &GoldShop::PriceOrb));
    }
    friend bool operator==(const GoldShop&, const GoldShop&) = default;
};

/// A weapon (category 1), costume (2) or accessory (3) that one character can wear.
struct Equipment {
    std::uint32_t ID = 0;
    std::uint32_t StatusID = 0;
    std::uint32_t UpgradeID = 0;
    std::uint32_t CharacterID = 0;
    // An 8-bit number that C++ streams print as a character, so convert it to a wider integer
    // before writing it to a log. The default 0 is none of the three categories, which makes an
    // unfilled row recognisable.
    std::uint8_t Category = 0;
    Text Name;
    std::uint8_t Rarity = 0;
    // Holds at most 65535, unlike the 32-bit prices of the shop records.
    std::uint16_t SalePrice = 0;
    Text ThumbnailName;
    Text SkinName;
    Text Description;

    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("ID", &Equipment::ID), wire::Field("StatusID", &Equipment::StatusID),
            wire::Field("UpgradeID", &Equipment::UpgradeID), wire::Field("CharacterID", &Equipment::CharacterID),
            wire::Field("Category", &Equipment::Category), wire::Field("Name", &Equipment::Name),
            wire::Field("Rarity", &Equipment::Rarity), wire::Field("SalePrice", &Equipment::SalePrice),
            wire::Field("ThumbnailName", &Equipment::ThumbnailName), wire::Field("SkinName", &Equipment::SkinName),
            wire::Field("Description", &Equipment::Description));
    }
    friend bool operator==(const Equipment&, const Equipment&) = default;
};

/// A chapter of the chapter map.
struct Chapter {
    std::uint32_t ID = 0;
    Text Name;
    Text StageImageName;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &Chapter::ID), wire::Field("Name", &Chapter::Name),
                            wire::Field("StageImageName", &Chapter::StageImageName));
    }
    friend bool operator==(const Chapter&, const Chapter&) = default;
};

/// A seasonal event. Nothing in the game reads it; the rows are carried as they are.
struct Event {
    // Spelled `Id` here and `ID` in the other records, in the member as well as in the column
    // name. A template that reads `row.ID` does not compile for this type.
    std::uint32_t Id = 0;
    Text Title;
    std::uint32_t StartStageMasterId = 0;
    // Both dates stay text as delivered; nothing here parses them or checks that the start comes
    // before the end.
    Text StartDate;
    Text EndDate;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Id", &Event::Id), wire::Field("Title", &Event::Title),
                            wire::Field("StartStageMasterId", &Event::StartStageMasterId),
                            wire::Field("StartDate", &Event::StartDate), wire::Field("EndDate", &Event::EndDate));
    }
    friend bool operator==(const Event&, const Event&) = default;
};

/// A line that a character says when tapped on the home screen.
struct CharacterHomeVoice {
    std::uint32_t ID = 0;
    std::uint32_t CharacterID = 0;
    Text VoiceText;
    Text FilePath;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &CharacterHomeVoice::ID),
                            wire::Field("CharacterID", &CharacterHomeVoice::CharacterID),
                            wire::Field("VoiceText", &CharacterHomeVoice::VoiceText),
                            wire::Field("FilePath", &CharacterHomeVoice::FilePath));
    }
    friend bool operator==(const CharacterHomeVoice&, const CharacterHomeVoice&) = default;
};

/// A condition that opens a skill: `Arg1` names a character or equipment piece, `Arg2` is the level or upgrade count to
/// reach.
struct CharacterSkillOpenCondition {
    std::uint32_t ID = 0;
    // Separate from the row's own `ID`, so several conditions can refer to one skill.
    std::uint32_t SkillID = 0;
    std::uint32_t Type = 0;
    // The number alone does not say which table it belongs to. With 12 here and 30 in `Arg2`, the
    // row can mean character 12 at level 30 or equipment piece 12 with 30 upgrades, so settle the
    // kind of condition before looking it up.
    std::uint32_t Arg1 = 0;
    std::uint32_t Arg2 = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &CharacterSkillOpenCondition::ID),
                            wire::Field("SkillID", &CharacterSkillOpenCondition::SkillID),
                            wire::Field("Type", &CharacterSkillOpenCondition::Type),
                            wire::Field("Arg1", &CharacterSkillOpenCondition::Arg1),
                            wire::Field("Arg2", &CharacterSkillOpenCondition::Arg2));
    }
    friend bool operator==(const CharacterSkillOpenCondition&, const CharacterSkillOpenCondition&) = default;
};

/// The stat ranges of an equipment piece; the five optional columns are carried but not read.
struct EquipmentStatus {
    std::uint32_t ID = 0;
    // The minimum and maximum are unsigned, so a span computed as maximum minus minimum needs the
    // minimum to be the smaller: 100 - 120 in 32 bits gives 4294967276, not -20.
    std::uint32_t MinHP = 0;
    std::uint32_t MaxHP = 0;
    std::uint32_t MinATK = 0;
    std::uint32_t MaxATK = 0;
    std::uint32_t MinSPD = 0;
    std::uint32_t MaxSPD = 0;
    // Empty and 0 are different values for these optional columns, also in the comparison below: a
    // row without a rate is not equal to one whose rate is 0. Being signed, they can also hold
    // negative numbers.
    std::optional<std::int32_t> CriticalRate;
    std::optional<std::int32_t> CriticalDamage;
    std::optional<std::int32_t> IncreaseRatio;
    std::optional<std::int32_t> ReductionRatio;
    std::optional<std::int32_t> StatusAilmentResist;

    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("ID", &EquipmentStatus::ID), wire::Field("MinHP", &EquipmentStatus::MinHP),
            wire::Field("MaxHP", &EquipmentStatus::MaxHP), wire::Field("MinATK", &EquipmentStatus::MinATK),
            wire::Field("MaxATK", &EquipmentStatus::MaxATK), wire::Field("MinSPD", &EquipmentStatus::MinSPD),
            wire::Field("MaxSPD", &EquipmentStatus::MaxSPD),
            wire::Field("CriticalRate", &EquipmentStatus::CriticalRate),
            wire::Field("CriticalDamage", &EquipmentStatus::CriticalDamage),
            wire::Field("IncreaseRatio", &EquipmentStatus::IncreaseRatio),
            wire::Field("ReductionRatio", &EquipmentStatus::ReductionRatio),
            wire::Field("StatusAilmentResist", &EquipmentStatus::StatusAilmentResist));
    }
    friend bool operator==(const EquipmentStatus&, const EquipmentStatus&) = default;
};

/// A skill of a character; its action template is "Prefab/Battle/Skills/" + `PrefabName`.
struct CharacterSkill {
    std::uint32_t ID = 0;
    Text Name;
    Text FravorText;
    std::uint32_t CharacterID = 0;
    std::uint32_t OpenLevel = 0;
    // Only the part after the fixed folder belongs here: "Slash01" leads to
    // "Prefab/Battle/Skills/Slash01". A value that repeated the folder would double it in the
    // path.
    Text PrefabName;
    Text IconName;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &CharacterSkill::ID), wire::Field("Name", &CharacterSkill::Name),
                            wire::Field("FravorText", &CharacterSkill::FravorText),
                            wire::Field("CharacterID", &CharacterSkill::CharacterID),
                            wire::Field("OpenLevel", &CharacterSkill::OpenLevel),
                            wire::Field("PrefabName", &CharacterSkill::PrefabName),
                            wire::Field("IconName", &CharacterSkill::IconName));
    }
    friend bool operator==(const CharacterSkill&, const CharacterSkill&) = default;
};

/// A help page.
struct Help {
    std::uint32_t ID = 0;
    Text Title;
    Text Contents;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &Help::ID), wire::Field("Title", &Help::Title),
                            wire::Field("Contents", &Help::Contents));
    }
    friend bool operator==(const Help&, const Help&) = default;
};

/// An offer of the outfit shop, one tab per equipment category.
struct FashionShop {
    std::uint32_t ID = 0;
    // Stored in addition to the category in the `Equipment` row, so changing the category there
    // does not move the offer to another tab.
    std::uint8_t Category = 0;
    std::uint32_t EquipmentID = 0;
    // Both prices are plain numbers that start at 0, so a price that was not set cannot be told
    // from a price of 0. They are neighbours of the same type, and a positional initialiser that
    // swaps them still compiles.
    std::uint32_t PriceOrb = 0;
    std::uint32_t PriceGold = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &FashionShop::ID), wire::Field("Category", &FashionShop::Category),
                            wire::Field("EquipmentID", &FashionShop::EquipmentID),
                            wire::Field("PriceOrb", &FashionShop::PriceOrb),
                            wire::Field("PriceGold", &FashionShop::PriceGold));
    }
    friend bool operator==(const FashionShop&, const FashionShop&) = default;
};

/// The outcome chances, in percent, of an upgrade attempt towards `Grade`.
struct EquipmentUpgrade {
    std::uint32_t ID = 0;
    std::uint32_t Grade = 0;
    // The four chances are whole percents, so 2.5 cannot be expressed. They are independent
    // columns, and the record does not enforce any sum across them.
    std::uint32_t MinusRate2 = 0;
    std::uint32_t MinusRate1 = 0;
    std::uint32_t PlusRate0 = 0;
    std::uint32_t PlusRate1 = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &EquipmentUpgrade::ID), wire::Field("Grade", &EquipmentUpgrade::Grade),
                            wire::Field("MinusRate2", &EquipmentUpgrade::MinusRate2),
                            wire::Field("MinusRate1", &EquipmentUpgrade::MinusRate1),
                            wire::Field("PlusRate0", &EquipmentUpgrade::PlusRate0),
                            wire::Field("PlusRate1", &EquipmentUpgrade::PlusRate1));
    }
    friend bool operator==(const EquipmentUpgrade&, const EquipmentUpgrade&) = default;
};

/// A playable character and its growth from level 1 to the top level.
struct Character {
    std::uint32_t ID = 0;
    Text Name;
    Text FravorText;
    // Only the two ends of the growth are stored: the minimum is the value at level 1 and the
    // maximum the value at the top level, so values between them have to be calculated. The three
    // minimums come first and then the three maximums, whereas `EquipmentStatus` alternates them,
    // so a positional initialiser cannot be carried over from one type to the other.
    std::uint32_t MinHP = 0;
    std::uint32_t MinATK = 0;
    std::uint32_t MinSPD = 0;
    std::uint32_t MaxHP = 0;
    std::uint32_t MaxATK = 0;
    std::uint32_t MaxSPD = 0;
    std::uint32_t LimitedAddHP = 0;
    std::uint32_t LimitedAddATK = 0;
    std::uint32_t LimitedAddSPD = 0;
    std::uint32_t LimitBreakItemID = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &Character::ID), wire::Field("Name", &Character::Name),
                            wire::Field("FravorText", &Character::FravorText), wire::Field("MinHP", &Character::MinHP),
                            wire::Field("MinATK", &Character::MinATK), wire::Field("MinSPD", &Character::MinSPD),
                            wire::Field("MaxHP", &Character::MaxHP), wire::Field("MaxATK", &Character::MaxATK),
                            wire::Field("MaxSPD", &Character::MaxSPD),
                            wire::Field("LimitedAddHP", &Character::LimitedAddHP),
                            wire::Field("LimitedAddATK", &Character::LimitedAddATK),
                            wire::Field("LimitedAddSPD", &Character::LimitedAddSPD),
                            wire::Field("LimitBreakItemID", &Character::LimitBreakItemID));
    }
    friend bool operator==(const Character&, const Character&) = default;
};

}  // namespace master
