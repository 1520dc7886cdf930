// What the stage result works out without the screen: the rank gauge, and where each reward lands among the cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "masterdata/memory_database.h"

namespace sortie {

/// The user rank as the result shows it. At the highest rank (no next row, or one that needs nothing) the gauge is
/// full and the points read "MAX".
struct RankView {
    std::string level;
    std::string points;
    float gauge = 1;
};
RankView RankViewOf(const master::MemoryDatabase& db, std::int32_t level, std::uint32_t currentExp);

/// Where the rewards of the boxes opened so far are shown. Up to five cells go into the first area and the rest into
/// the second. The gold cell counts once; every item and piece of equipment counts, merged or not. An item of a kind
/// already in a cell of the first area joins that cell, which then shows the sum of all its counts.
class RewardTally {
public:
    enum class Area { First, Second };
    struct Placement {
        Area area = Area::First;
        /// Joined an existing cell of the first area (by its position among the item cells of that area).
        bool merged = false;
        std::size_t cell = 0;
        /// What the cell shows: the item's own count, or the sum once merged.
        std::uint32_t count = 0;
    };

    /// True the first time: a gold cell must be made in the first area.
    bool AddGold();
    Placement AddItem(std::uint32_t itemID, std::uint32_t num);
    Area AddEquipment();
    std::int32_t Count() const { return _count; }

private:
    struct Cell {
        std::uint32_t itemID;
        std::uint32_t total;
    };
    Area NextArea() const { return _count <= kFirstAreaCells ? Area::First : Area::Second; }

    static constexpr std::int32_t kFirstAreaCells = 5;
    std::int32_t _count = 0;
    bool _gold = false;
    std::vector<Cell> _firstAreaItems;
};

}  // namespace sortie
