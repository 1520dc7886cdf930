/*
 * Defines ten kinds of master row as plain value structs whose members start at zero or absent,
 * each paired with a constexpr Describe that lists its columns as a name and a member pointer. The
 * generic code in record.h works from that list: the first entry supplies the key for sorting, and
 * the member types supply the forms shown in the schema. The key column is taken at compile time,
 * so a record whose first entry is not an unsigned 32-bit member fails the MasterRecord concept at
 * build time. Links between rows are bare numbers; none of these structs points to another row.
 */
#pragma once

// Master records of stages, enemies and rewards.

#include <cstdint>
#include <optional>
#include <vector>

#include "masterdata/record.h"

namespace master {

/// The stats of one enemy as placed in a stage.
struct MonsterStatus {
    // Compared as unsigned: rows with IDs 3, 2147483648 and 1 leave SortedByKey as 1, 3,
    // 2147483648. Rows that share an ID keep their input order, and validation reports the later
    // ones.
    std::uint32_t ID = 0;
    // Validation looks for repeated keys within a table, so a number here that matches no row is
    // not reported by it.
    std::uint32_t DropMasterID = 0;
    std::uint32_t GetExp = 0;
    // One byte, so 0 to 255. ColumnForm derives the listed form "uint8" from this member type, so
    // widening the member changes the schema without an edit to Describe.
    std::uint8_t MoveType = 0;
    std::uint32_t Level = 0;
    std::uint32_t HP = 0;
    std::uint32_t BaseATK = 0;
    std::uint32_t BaseSPD = 0;
    std::uint32_t Attack01Chance = 0;
    float Attack01Mult = 0;  // only the whole part counts in damage
    std::uint32_t Attack02Chance = 0;
    float Attack02Mult = 0;
    std::uint32_t Attack03Chance = 0;
    float Attack03Mult = 0;

    // ID must stay the first entry, since kKeyColumn takes entry 0. Names and pointers are paired
    // by hand, and ten of the fourteen columns are uint32, so pairing "HP" with the pointer to
    // BaseATK would still compile and put one stat in the other's place.
    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("ID", &MonsterStatus::ID), wire::Field("DropMasterID", &MonsterStatus::DropMasterID),
            wire::Field("GetExp", &MonsterStatus::GetExp), wire::Field("MoveType", &MonsterStatus::MoveType),
            wire::Field("Level", &MonsterStatus::Level), wire::Field("HP", &MonsterStatus::HP),
            wire::Field("BaseATK", &MonsterStatus::BaseATK), wire::Field("BaseSPD", &MonsterStatus::BaseSPD),
            wire::Field("Attack01Chance", &MonsterStatus::Attack01Chance),
            wire::Field("Attack01Mult", &MonsterStatus::Attack01Mult),
            wire::Field("Attack02Chance", &MonsterStatus::Attack02Chance),
            wire::Field("Attack02Mult", &MonsterStatus::Attack02Mult),
            wire::Field("Attack03Chance", &MonsterStatus::Attack03Chance),
            wire::Field("Attack03Mult", &MonsterStatus::Attack03Mult));
    }
    // Compares every member, including one that Describe might leave out. Floats compare by value,
    // so a row with a NaN multiplier differs even from its own copy.
    friend bool operator==(const MonsterStatus&, const MonsterStatus&) = default;
};

/// A reward of the seasonal event's point ladder.
struct RewardList {
    std::uint32_t ID = 0;
    std::uint32_t ItemID = 0;
    std::uint32_t Point = 0;
    // Keeps absent apart from a string: the codec writes nil when there is no value and turns nil
    // back into a default Text, which is also how this member starts.
    Text Name;
    std::uint32_t Count = 0;
    Text FilePath;

    // PropertySchemas walks this list in order, so the schema reads ID uint32, ItemID uint32,
    // Point uint32, Name str?, Count uint32, FilePath str?.
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &RewardList::ID), wire::Field("ItemID", &RewardList::ItemID),
                            wire::Field("Point", &RewardList::Point), wire::Field("Name", &RewardList::Name),
                            wire::Field("Count", &RewardList::Count), wire::Field("FilePath", &RewardList::FilePath));
    }
    friend bool operator==(const RewardList&, const RewardList&) = default;
};

/// A stage of the story map: a story (`StageType` 0) or a battle (1).
struct Stage {
    std::uint32_t ID = 0;
    Text Name;
    std::uint32_t StageNodeID = 0;
    // Held as a raw byte. ColumnForm lists an enum member as "int32" whatever its underlying type,
    // so replacing this with an enum would change the column's form.
    std::uint8_t StageType = 0;
    Text StoryName;
    Text StageAssetName;
    // Absent and an empty list are different values and compare unequal, so test for presence
    // before dereferencing.
    std::optional<std::vector<std::uint32_t>> OpenCharacterIDs;
    std::uint8_t BattleStageClearType = 0;
    // Absent and 0 are distinct stored values, and the signed type also admits negatives.
    // Dereferencing an absent optional is undefined behaviour; value_or(0) gives the cost stated
    // here without a branch.
    std::optional<std::int32_t> ConsumeStamina;  // absent: entering costs nothing
    std::uint32_t GetUserRankPoint = 0;
    std::uint32_t BaseGetExp = 0;
    Text StageBgName;
    Text StageTitleImageName;
    float StageScrollSpeed = 0;  // 0 fixed in the world, 1 moves with the camera
    Text NormalBgmName;
    Text BossBgmName;
    // The vector keeps order and duplicates, and equality is by position: two stages alike except
    // for {1, 2} and {2, 1} here are unequal.
    std::optional<std::vector<std::uint32_t>> MissionIDs;

    // Adding a column takes both a member and an entry here. A member without an entry is missing
    // from the schema listing, yet operator== still compares it.
    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("ID", &Stage::ID), wire::Field("Name", &Stage::Name),
            wire::Field("StageNodeID", &Stage::StageNodeID), wire::Field("StageType", &Stage::StageType),
            wire::Field("StoryName", &Stage::StoryName), wire::Field("StageAssetName", &Stage::StageAssetName),
            wire::Field("OpenCharacterIDs", &Stage::OpenCharacterIDs),
            wire::Field("BattleStageClearType", &Stage::BattleStageClearType),
            wire::Field("ConsumeStamina", &Stage::ConsumeStamina),
            wire::Field("GetUserRankPoint", &Stage::GetUserRankPoint), wire::Field("BaseGetExp", &Stage::BaseGetExp),
            wire::Field("StageBgName", &Stage::StageBgName),
            wire::Field("StageTitleImageName", &Stage::StageTitleImageName),
            wire::Field("StageScrollSpeed", &Stage::StageScrollSpeed),
            wire::Field("NormalBgmName", &Stage::NormalBgmName), wire::Field("BossBgmName", &Stage::BossBgmName),
            wire::Field("MissionIDs", &Stage::MissionIDs));
    }
    friend bool operator==(const Stage&, const Stage&) = default;
};

/// A mission of a battle stage, tested against the run's counters when the stage is cleared.
struct StageMission {
    std::uint32_t ID = 0;
    Text Title;
    std::uint8_t ConditionType = 0;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &StageMission::ID), wire::Field("Title", &StageMission::Title),
                            wire::Field("ConditionType", &StageMission::ConditionType));
    }
    friend bool operator==(const StageMission&, const StageMission&) = default;
};

/// The three treasure boxes an enemy may drop, tried in order; the first that wins drops.
struct MonsterDrop {
    std::uint32_t ID = 0;
    // The boxes are flat columns, not a list of structs, because ColumnForm has no form for a
    // nested struct and its static_assert would stop the build.
    std::uint32_t Box01TreasureID = 0;
    std::uint32_t Box01Chance = 0;
    std::uint8_t Box01Type = 0;
    std::uint32_t Box02TreasureID = 0;
    std::uint32_t Box02Chance = 0;
    std::uint8_t Box02Type = 0;
    std::uint32_t Box03TreasureID = 0;
    std::uint32_t Box03Chance = 0;
    std::uint8_t Box03Type = 0;

    // After the key at index 0, each box takes three entries, so box n starts at 3(n - 1) + 1: box
    // 1 covers 1 to 3, box 2 covers 4 to 6 and box 3 covers 7 to 9.
    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("ID", &MonsterDrop::ID), wire::Field("Box01TreasureID", &MonsterDrop::Box01TreasureID),
            wire::Field("Box01Chance", &MonsterDrop::Box01Chance), wire::Field("Box01Type", &MonsterDrop::Box01Type),
            wire::Field("Box02TreasureID", &MonsterDrop::Box02TreasureID),
            wire::Field("Box02Chance", &MonsterDrop::Box02Chance), wire::Field("Box02Type", &MonsterDrop::Box02Type),
            wire::Field("Box03TreasureID", &MonsterDrop::Box03TreasureID),
            wire::Field("Box03Chance", &MonsterDrop::Box03Chance), wire::Field("Box03Type", &MonsterDrop::Box03Type));
    }
    friend bool operator==(const MonsterDrop&, const MonsterDrop&) = default;
};

/// The contents of a treasure box: gold and ten reward slots of Type, ID, Chance and Num.
struct Treasure {
    std::uint32_t ID = 0;
    std::uint32_t MinGold = 0;
    std::uint32_t MaxGold = 0;
    // A slot that is never filled in keeps all four of its members at 0.
    std::uint8_t Item01Type = 0;
    std::uint32_t Item01ID = 0;
    std::uint32_t Item01Chance = 0;
    std::uint32_t Item01Num = 0;
    std::uint8_t Item02Type = 0;
    std::uint32_t Item02ID = 0;
    std::uint32_t Item02Chance = 0;
    std::uint32_t Item02Num = 0;
    std::uint8_t Item03Type = 0;
    std::uint32_t Item03ID = 0;
    std::uint32_t Item03Chance = 0;
    std::uint32_t Item03Num = 0;
    std::uint8_t Item04Type = 0;
    std::uint32_t Item04ID = 0;
    std::uint32_t Item04Chance = 0;
    std::uint32_t Item04Num = 0;
    std::uint8_t Item05Type = 0;
    std::uint32_t Item05ID = 0;
    std::uint32_t Item05Chance = 0;
    std::uint32_t Item05Num = 0;
    std::uint8_t Item06Type = 0;
    std::uint32_t Item06ID = 0;
    std::uint32_t Item06Chance = 0;
    std::uint32_t Item06Num = 0;
    std::uint8_t Item07Type = 0;
    std::uint32_t Item07ID = 0;
    std::uint32_t Item07Chance = 0;
    std::uint32_t Item07Num = 0;
    std::uint8_t Item08Type = 0;
    std::uint32_t Item08ID = 0;
    std::uint32_t Item08Chance = 0;
    std::uint32_t Item08Num = 0;
    std::uint8_t Item09Type = 0;
    std::uint32_t Item09ID = 0;
    std::uint32_t Item09Chance = 0;
    std::uint32_t Item09Num = 0;
    std::uint8_t Item10Type = 0;
    std::uint32_t Item10ID = 0;
    std::uint32_t Item10Chance = 0;
    std::uint32_t Item10Num = 0;

    // Forty-three entries: three leading columns, then four for each slot. Slot n starts at index
    // 3 + 4(n - 1), so Item01Type is at 3, Item10Type at 39 and Item10Num at 42. The slot number
    // appears in both the name and the pointer; a mismatch such as "Item07ID" with the pointer to
    // Item06ID would compile, as both are uint32.
    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("ID", &Treasure::ID), wire::Field("MinGold", &Treasure::MinGold),
            wire::Field("MaxGold", &Treasure::MaxGold), wire::Field("Item01Type", &Treasure::Item01Type),
            wire::Field("Item01ID", &Treasure::Item01ID), wire::Field("Item01Chance", &Treasure::Item01Chance),
            wire::Field("Item01Num", &Treasure::Item01Num), wire::Field("Item02Type", &Treasure::Item02Type),
            wire::Field("Item02ID", &Treasure::Item02ID), wire::Field("Item02Chance", &Treasure::Item02Chance),
            wire::Field("Item02Num", &Treasure::Item02Num), wire::Field("Item03Type", &Treasure::Item03Type),
            wire::Field("Item03ID", &Treasure::Item03ID), wire::Field("Item03Chance", &Treasure::Item03Chance),
            wire::Field("Item03Num", &Treasure::Item03Num), wire::Field("Item04Type", &Treasure::Item04Type),
            wire::Field("Item04ID", &Treasure::Item04ID), wire::Field("Item04Chance", &Treasure::Item04Chance),
            wire::Field("Item04Num", &Treasure::Item04Num), wire::Field("Item05Type", &Treasure::Item05Type),
            wire::Field("Item05ID", &Treasure::Item05ID), wire::Field("Item05Chance", &Treasure::Item05Chance),
            wire::Field("Item05Num", &Treasure::Item05Num), wire::Field("Item06Type", &Treasure::Item06Type),
            wire::Field("Item06ID", &Treasure::Item06ID), wire::Field("Item06Chance", &Treasure::Item06Chance),
            wire::Field("Item06Num", &Treasure::Item06Num), wire::Field("Item07Type", &Treasure::Item07Type),
            wire::Field("Item07ID", &Treasure::Item07ID), wire::Field("Item07Chance", &Treasure::Item07Chance),
            wire::Field("Item07Num", &Treasure::Item07Num), wire::Field("Item08Type", &Treasure::Item08Type),
            wire::Field("Item08ID", &Treasure::Item08ID), wire::Field("Item08Chance", &Treasure::Item08Chance),
            wire::Field("Item08Num", &Treasure::Item08Num), wire::Field("Item09Type", &Treasure::Item09Type),
            wire::Field("Item09ID", &Treasure::Item09ID), wire::Field("Item09Chance", &Treasure::Item09Chance),
            wire::Field("Item09Num", &Treasure::Item09Num), wire::Field("Item10Type", &Treasure::Item10Type),
            wire::Field("Item10ID", &Treasure::Item10ID), wire::Field("Item10Chance", &Treasure::Item10Chance),
            wire::Field("Item10Num", &Treasure::Item10Num));
    }
    // Slots are compared in place, so the same reward in slot 2 of one row and slot 3 of another
    // makes the rows unequal.
    friend bool operator==(const Treasure&, const Treasure&) = default;
};

/// A node of a chapter's map.
struct StageNode {
    std::uint32_t ID = 0;
    Text Name;
    std::uint32_t ChapterID = 0;
    // Signed, unlike the ID columns, so a node may have negative coordinates; both are listed as
    // "int32".
    std::int32_t PosX = 0;
    std::int32_t PosY = 0;
    Text StageImageName;

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &StageNode::ID), wire::Field("Name", &StageNode::Name),
                            wire::Field("ChapterID", &StageNode::ChapterID), wire::Field("PosX", &StageNode::PosX),
                            wire::Field("PosY", &StageNode::PosY),
                            wire::Field("StageImageName", &StageNode::StageImageName));
    }
    friend bool operator==(const StageNode&, const StageNode&) = default;
};

/// A stage of the seasonal event: the columns of `Stage` without node and unlocked characters.
struct ValentineStage {
    // Keys need to be unique only within one table, so an ID here may equal one in Stage. A stage
    // number therefore identifies a row only together with its table.
    std::uint32_t ID = 0;
    Text Name;
    std::uint8_t StageType = 0;
    Text StoryName;
    Text StageAssetName;
    std::uint8_t BattleStageClearType = 0;
    std::optional<std::int32_t> ConsumeStamina;
    std::uint32_t GetUserRankPoint = 0;
    std::uint32_t BaseGetExp = 0;
    Text StageBgName;
    Text StageTitleImageName;
    float StageScrollSpeed = 0;
    Text NormalBgmName;
    Text BossBgmName;
    std::optional<std::vector<std::uint32_t>> MissionIDs;

    // Fifteen of the seventeen columns of Stage, in the same relative order. The two omissions
    // shift positions: StageType is index 2 here but 3 in Stage, and MissionIDs is 14 here but 16
    // there. Shared code should go by member or name, not by index.
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &ValentineStage::ID), wire::Field("Name", &ValentineStage::Name),
                            wire::Field("StageType", &ValentineStage::StageType),
                            wire::Field("StoryName", &ValentineStage::StoryName),
                            wire::Field("StageAssetName", &ValentineStage::StageAssetName),
                            wire::Field("BattleStageClearType", &ValentineStage::BattleStageClearType),
                            wire::Field("ConsumeStamina", &ValentineStage::ConsumeStamina),
                            wire::Field("GetUserRankPoint", &ValentineStage::GetUserRankPoint),
                            wire::Field("BaseGetExp", &ValentineStage::BaseGetExp),
                            wire::Field("StageBgName", &ValentineStage::StageBgName),
                            wire::Field("StageTitleImageName", &ValentineStage::StageTitleImageName),
                            wire::Field("StageScrollSpeed", &ValentineStage::StageScrollSpeed),
                            wire::Field("NormalBgmName", &ValentineStage::NormalBgmName),
                            wire::Field("BossBgmName", &ValentineStage::BossBgmName),
                            wire::Field("MissionIDs", &ValentineStage::MissionIDs));
    }
    friend bool operator==(const ValentineStage&, const ValentineStage&) = default;
};

/// An enemy kind; the battle only shows its `Name`.
struct Monster {
    // The spelling makes KeyName return "Id" and KeyedID false for this type; KeyName's
    // static_assert accepts just "ID" and "Id". KeyOf reads through the member pointer, so sorting
    // works the same with either.
    std::uint32_t Id = 0;
    Text Name;
    // The string in Describe, not this identifier, is the column's name: renaming the member alone
    // leaves the column as it is, while changing the string changes the schema.
    Text FravorText;
    std::uint32_t MinHP = 0;
    std::uint32_t MinATK = 0;
    std::uint32_t MinSPD = 0;
    std::uint32_t MaxHP = 0;
    std::uint32_t MaxATK = 0;
    std::uint32_t MaxSPD = 0;

    // The three minima come first and the three maxima after them, not in pairs: MinHP is index 3
    // and its partner MaxHP index 6.
    static constexpr auto Describe() {
        return wire::Fields(wire::Field("Id", &Monster::Id), wire::Field("Name", &Monster::Name),
                            wire::Field("FravorText", &Monster::FravorText), wire::Field("MinHP", &Monster::MinHP),
                            wire::Field("MinATK", &Monster::MinATK), wire::Field("MinSPD", &Monster::MinSPD),
                            wire::Field("MaxHP", &Monster::MaxHP), wire::Field("MaxATK", &Monster::MaxATK),
                            wire::Field("MaxSPD", &Monster::MaxSPD));
    }
    friend bool operator==(const Monster&, const Monster&) = default;
};

/// One step of the user rank.
struct UserRank {
    std::uint32_t ID = 0;
    // Sixteen bits, so the largest value is 65535; converting 65536 to this type gives 0.
    std::uint16_t Evolution = 0;
    std::uint16_t Level = 0;
    // An amount for one step, not a running total: two successive steps of 10 and 15 take 25
    // points together.
    std::uint32_t NextExp = 0;  // points to reach this rank from the one below

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("ID", &UserRank::ID), wire::Field("Evolution", &UserRank::Evolution),
                            wire::Field("Level", &UserRank::Level), wire::Field("NextExp", &UserRank::NextExp));
    }
    // Equality means identical contents, not merely the same ID, so two rows for one rank with
    // different NextExp are unequal.
    friend bool operator==(const UserRank&, const UserRank&) = default;
};

}  // namespace master
