#pragma once

#include <cstdint>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "battle/formulas/formulas_log.h"
#include "masterdata/memory_database.h"
#include "service/protocol/user_data.h"

/// The growth formulas: a character's and an equipment piece's ATK, HP and SPD, a character's level cap, and the
/// level-ups and rank-ups that gained experience brings. The stat formulas keep the original widths exactly: 32-bit
/// float steps in the stated order (unsigned 32-bit differences and products), the upgrade share in double, and
/// truncation toward zero at the end, so that figures such as 109 where the plain sum says 110 come out the same.
///
/// The award routines work on the user's entities through the small shapes below, so that any entity with those
/// members can be awarded; they change the entity at once and send nothing.
namespace BattleUtility {

int CalculateCharacterAtk(const master::Character& data, std::uint32_t level, std::uint32_t limitBreakNum);
int CalculateCharacterHp(const master::Character& data, std::uint32_t level, std::uint32_t limitBreakNum);
int CalculateCharacterSpd(const master::Character& data, std::uint32_t level, std::uint32_t limitBreakNum);

/// Level 0 counts as level 1.
int CalculateEquipmentAtk(const master::EquipmentStatus& data, std::uint32_t upgradeNum, std::uint32_t lv);
int CalculateEquipmentHp(const master::EquipmentStatus& data, std::uint32_t upgradeNum, std::uint32_t lv);
int CalculateEquipmentSpd(const master::EquipmentStatus& data, std::uint32_t upgradeNum, std::uint32_t lv);

/// Each limit break raises the cap by 10. The level-up award does not apply it.
int CalculateMaxLevel(std::uint32_t limitBreakNum, int levelCap);

/// The status row of an equipment master id; throws master::KeyNotFound for an id that either table lacks.
const master::EquipmentStatus& EquipmentStatusOf(const master::MemoryDatabase& db, std::uint32_t equipmentMasterId);

template <class E>
concept UserEquipment = requires(const E& equipment) {
    { equipment.MasterID() } -> std::convertible_to<std::uint32_t>;
    { equipment.Level() } -> std::convertible_to<std::uint32_t>;
    { equipment.UpgradeNum() } -> std::convertible_to<std::uint32_t>;
};

template <class E>
concept LevelledCharacter = requires(E& character, std::uint32_t value) {
    { character.Level() } -> std::convertible_to<std::uint32_t>;
    { character.Exp() } -> std::convertible_to<std::uint32_t>;
    character.UpdateLevel(value);
    character.UpdateExp(value);
};

template <class E>
concept RankedUser = requires(E& user, std::uint32_t value) {
    { user.Level() } -> std::convertible_to<std::int32_t>;
    { user.CurrentExp() } -> std::convertible_to<std::uint32_t>;
    user.UpdateLevel(std::int32_t{});
    user.UpdateExp(value);
};

/// An absent piece gives 0.
template <UserEquipment E>
int CalculateUserEquipmentAtk(const master::MemoryDatabase& db, const E* equipment) {
    if (equipment == nullptr) return 0;
    return CalculateEquipmentAtk(EquipmentStatusOf(db, equipment->MasterID()), equipment->UpgradeNum(),
                                 equipment->Level());
}
template <UserEquipment E>
int CalculateUserEquipmentHp(const master::MemoryDatabase& db, const E* equipment) {
    if (equipment == nullptr) return 0;
    return CalculateEquipmentHp(EquipmentStatusOf(db, equipment->MasterID()), equipment->UpgradeNum(),
                                equipment->Level());
}
template <UserEquipment E>
int CalculateUserEquipmentSpd(const master::MemoryDatabase& db, const E* equipment) {
    if (equipment == nullptr) return 0;
    return CalculateEquipmentSpd(EquipmentStatusOf(db, equipment->MasterID()), equipment->UpgradeNum(),
                                 equipment->Level());
}

/// A level's row, found by its `Level` alone: the first in key order. Null when the table has none.
const master::CharacterLevel* FindCharacterLevel(const master::MemoryDatabase& db, std::uint32_t level);
const master::UserRank* FindUserRank(const master::MemoryDatabase& db, std::uint32_t level);

/// Gives the whole experience to one character. The `NextExp` of level L's row is what leaving L takes; a level
/// without a row above it is the top, where the rest of the award is lost and `Exp` stays 0.
template <LevelledCharacter E>
void CalculateCharacterLevel(const master::MemoryDatabase& db, std::uint32_t getExp, E& userCharacter) {
    std::uint32_t level = userCharacter.Level();
    std::uint32_t exp = userCharacter.Exp();
    while (getExp != 0) {
        DebugLog("getExp:{}", getExp);
        if (FindCharacterLevel(db, level + 1) == nullptr) break;
        const master::CharacterLevel* current = FindCharacterLevel(db, level);
        if (current == nullptr) throw master::KeyNotFound(fmt::format("no character level {}", level));
        const std::uint32_t need = current->NextExp - exp;
        DebugLog("next:{}", current->NextExp);
        DebugLog("currentExp:{}", exp);
        DebugLog("needExp:{}", need);
        if (getExp < need) {
            exp += getExp;
            userCharacter.UpdateExp(exp);
            break;
        }
        exp = 0;
        userCharacter.UpdateExp(exp);
        ++level;
        getExp -= need;
        DebugLog("LevelUp");
        DebugLog("afterExp:{}", getExp);
    }
    userCharacter.UpdateLevel(level);
}

/// Gives rank points to the user. Unlike the character table, the points from rank R to R+1 are the `NextExp` of
/// the row of R+1.
template <RankedUser U>
void CalculateUserRank(const master::MemoryDatabase& db, std::uint32_t getExp, U& playerdata) {
    auto rank = static_cast<std::uint32_t>(playerdata.Level());
    std::uint32_t points = playerdata.CurrentExp();
    while (getExp != 0) {
        const master::UserRank* next = FindUserRank(db, rank + 1);
        if (next == nullptr) break;
        const std::uint32_t need = next->NextExp - points;
        if (getExp < need) {
            points += getExp;
            playerdata.UpdateExp(points);
            break;
        }
        ++rank;
        points = 0;
        playerdata.UpdateExp(points);
        getExp -= need;
    }
    playerdata.UpdateLevel(static_cast<std::int32_t>(rank));
}

namespace detail {
inline std::string_view TextOf(const std::string& text) {
    return text;
}
inline std::string_view TextOf(const std::optional<std::string>& text) {
    return text ? *text : std::string_view();
}
template <class T>
decltype(auto) Deref(T& item) {
    if constexpr (requires { *item; }) {
        return *item;
    } else {
        return (item);
    }
}
}  // namespace detail

/// Gives every member of the party the whole experience (it is not shared out) and answers their records in slot
/// order. Empty slots, and ids that match no character of the list, are skipped. `characters` holds the user's
/// character entities, or pointers to them.
template <class Party, std::ranges::range Characters>
std::vector<ServerShared::UserCharacter> CalcCharacterExp(const master::MemoryDatabase& db, const Party& partyData,
                                                          Characters& characters, std::uint32_t getExp) {
    std::vector<ServerShared::UserCharacter> records;
    for (const auto& id : partyData.CharacterIDs()) {
        const std::string_view slot = detail::TextOf(id);
        if (slot.empty()) continue;
        for (auto& item : characters) {
            auto& character = detail::Deref(item);
            if (detail::TextOf(character.ID()) != slot) continue;
            CalculateCharacterLevel(db, getExp, character);
            records.push_back(character.ToAPIData());
            break;
        }
    }
    return records;
}

/// Gives the user the rank points and answers the user.
template <RankedUser U>
U& CalcUserExp(const master::MemoryDatabase& db, U& user, std::uint32_t getExp) {
    CalculateUserRank(db, getExp, user);
    return user;
}

}  // namespace BattleUtility
