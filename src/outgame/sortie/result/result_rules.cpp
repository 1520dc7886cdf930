/*
 * Turns a user's level and points into the texts and fill of the rank gauge, and decides for each
 * reward whether it starts a new cell or joins one. The tally keeps counts and item sums, so its
 * caller builds the cells and feeds it the rewards in display order.
 */
#include "outgame/sortie/result/result_rules.h"

#include <algorithm>

#include "outgame/collection/common/user_rank.h"

namespace sortie {

RankView RankViewOf(const master::MemoryDatabase& db, std::int32_t level, std::uint32_t currentExp) {
    RankView view;
    view.level = "Lv." + std::to_string(level);
    const auto next = collection::NextUserRank(db, level);
    if (!next) {
        view.points = "MAX";
        view.gauge = 1;
        return view;
    }
    // 30 of 120 points reads "30/120" and fills the gauge to 0.25.
    view.points = std::to_string(currentExp) + "/" + std::to_string(next->NextExp);
    view.gauge = static_cast<float>(currentExp) / static_cast<float>(next->NextExp);
    return view;
}

bool RewardTally::AddGold() {
    if (_gold) return false;
    _gold = true;
    ++_count;
    return true;
}

RewardTally::Placement RewardTally::AddItem(std::uint32_t itemID, std::uint32_t num) {
    // Counting comes first, so NextArea already includes this reward: the fifth lands in the first
    // area, the sixth in the second. A merged item uses up a place too.
    ++_count;
    Placement placement;
    const auto found = std::ranges::find_if(_firstAreaItems, [&](const Cell& cell) { return cell.itemID == itemID; });
    if (found != _firstAreaItems.end()) {
        found->total += num;
        placement.merged = true;
        placement.cell = static_cast<std::size_t>(found - _firstAreaItems.begin());
        placement.count = found->total;
        return placement;
    }
    placement.area = NextArea();
    placement.count = num;
    if (placement.area == Area::First) {
        placement.cell = _firstAreaItems.size();
        _firstAreaItems.push_back({itemID, num});
    }
    return placement;
}

RewardTally::Area RewardTally::AddEquipment() {
    ++_count;
    return NextArea();
}

}  // namespace sortie
