/*
 * Computes ATK, HP and SPD for characters and equipment, and finds the rows that levelling needs.
 * Two private formulas do the arithmetic; the public stat functions pick the matching columns, and
 * both formulas end in the same truncation. Nothing here keeps state between calls.
 */
#include "battle/formulas/battle_utility.h"

#include <cmath>
#include <limits>

namespace BattleUtility {

namespace {

constexpr float characterLevelSteps = 99.0f;  // levels 1 to 100
// At level 100 the bonus reaches 99/199, about half, of limitBreakNum times limitedAdd.
constexpr float limitBreakSteps = 199.0f;
constexpr float equipmentLevelSteps = 199.0f;  // levels 1 to 200
constexpr float upgradeShare = 0.01f;          // widened to double as it stands, 0.009999999776482582
constexpr int levelsPerLimitBreak = 10;

/// Truncates toward zero; a value outside the 32-bit range gives the lowest int, as the processor's truncating
/// conversion does.
int TruncateToInt(double value) {
    // NaN fails both comparisons, so the negation sends it to the lowest int too. The lower bound
    // is -2147483649 because -2147483648.5 still truncates into range.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int CharacterStat(std::uint32_t min, std::uint32_t max, std::uint32_t limitedAdd, std::uint32_t level,
                  std::uint32_t limitBreakNum) {
    const float x = static_cast<float>(level) - 1.0f;
    const float growth = x / characterLevelSteps * static_cast<float>(max - min);
    const float bonus = x / limitBreakSteps * static_cast<float>(limitBreakNum * limitedAdd);
    const float result = (growth + static_cast<float>(min)) + bonus;
    return TruncateToInt(result);
}

int EquipmentStat(std::uint32_t min, std::uint32_t max, std::uint32_t upgradeNum, std::uint32_t lv) {
    // Without this, level 0 would make the factor -1/199 and pull the result below min.
    if (lv == 0) lv = 1;
    const float base =
        (static_cast<float>(lv) - 1.0f) / equipmentLevelSteps * static_cast<float>(max - min) + static_cast<float>(min);
    // The share sits just under 0.01, so a whole result can drop by one: 5 upgrades on max 200
    // with a base of 100 sum to 149.9999989 and give 149.
    const double upgrade =
        std::pow(static_cast<double>(upgradeNum), 2.0) * static_cast<double>(upgradeShare) * static_cast<double>(max);
    return TruncateToInt(upgrade + static_cast<double>(base));
}

template <class Row>
const Row* FindByLevel(const master::MasterTable<Row>& table, std::uint32_t level) {
    // Of several rows with one level the first wins. Null tells the level-up loops that the top is
    // reached.
    for (const Row& row : table.Rows()) {
        if (row.Level == level) return &row;
    }
    return nullptr;
}

}  // namespace

int CalculateCharacterAtk(const master::Character& data, std::uint32_t level, std::uint32_t limitBreakNum) {
    return CharacterStat(data.MinATK, data.MaxATK, data.LimitedAddATK, level, limitBreakNum);
}

int CalculateCharacterHp(const master::Character& data, std::uint32_t level, std::uint32_t limitBreakNum) {
    return CharacterStat(data.MinHP, data.MaxHP, data.LimitedAddHP, level, limitBreakNum);
}

int CalculateCharacterSpd(const master::Character& data, std::uint32_t level, std::uint32_t limitBreakNum) {
    return CharacterStat(data.MinSPD, data.MaxSPD, data.LimitedAddSPD, level, limitBreakNum);
}

int CalculateEquipmentAtk(const master::EquipmentStatus& data, std::uint32_t upgradeNum, std::uint32_t lv) {
    return EquipmentStat(data.MinATK, data.MaxATK, upgradeNum, lv);
}

int CalculateEquipmentHp(const master::EquipmentStatus& data, std::uint32_t upgradeNum, std::uint32_t lv) {
    return EquipmentStat(data.MinHP, data.MaxHP, upgradeNum, lv);
}

int CalculateEquipmentSpd(const master::EquipmentStatus& data, std::uint32_t upgradeNum, std::uint32_t lv) {
    return EquipmentStat(data.MinSPD, data.MaxSPD, upgradeNum, lv);
}

int CalculateMaxLevel(std::uint32_t limitBreakNum, int levelCap) {
    return levelCap + levelsPerLimitBreak * static_cast<int>(limitBreakNum);
}

const master::EquipmentStatus& EquipmentStatusOf(const master::MemoryDatabase& db, std::uint32_t equipmentMasterId) {
    // The id leads to StatusID, which in turn keys the row holding the growth figures.
    const auto equipment = db.Table<master::Equipment>().FindByID(equipmentMasterId);
    return *db.Table<master::EquipmentStatus>().FindByID(equipment->StatusID);
}

const master::CharacterLevel* FindCharacterLevel(const master::MemoryDatabase& db, std::uint32_t level) {
    return FindByLevel(db.Table<master::CharacterLevel>(), level);
}

const master::UserRank* FindUserRank(const master::MemoryDatabase& db, std::uint32_t level) {
    return FindByLevel(db.Table<master::UserRank>(), level);
}

}  // namespace BattleUtility
