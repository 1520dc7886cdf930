// The user's rank gauge: the points towards the next rank, and the top rank where there is none.
#pragma once

#include <cstdint>
#include <optional>

#include "masterdata/memory_database.h"

namespace collection {

/// The row of the rank after `level`, or none at the top rank: no such row, or one that needs no points.
std::optional<master::UserRank> NextUserRank(const master::MemoryDatabase& db, std::int32_t level);

/// The fill of a rank gauge: the points towards the next rank over what it needs; full at the top rank, and
/// without a database.
float RankFill(const master::MemoryDatabase* db, std::int32_t level, std::uint32_t currentExp);

}  // namespace collection
