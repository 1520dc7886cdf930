/*
 * Looks up the master row one level above the user's and turns the points earned so far into a
 * fraction of what that row asks.
 */
#include "outgame/collection/common/user_rank.h"

#include <algorithm>

namespace collection {

std::optional<master::UserRank> NextUserRank(const master::MemoryDatabase& db, std::int32_t level) {
    const auto& rows = db.UserRankTable().Rows();
    const auto next = std::ranges::find_if(rows, [&](const master::UserRank& row) {
        // Widened to 64 bits, so adding one to the highest 32-bit level cannot overflow.
        return static_cast<std::int64_t>(row.Level) == std::int64_t{level} + 1;
    });
    if (next == rows.end() || next->NextExp == 0) return std::nullopt;
    return *next;
}

float RankFill(const master::MemoryDatabase* db, std::int32_t level, std::uint32_t currentExp) {
    const auto next = db ? NextUserRank(*db, level) : std::nullopt;
    if (!next) return 1.0f;
    return static_cast<float>(currentExp) / static_cast<float>(next->NextExp);
}

}  // namespace collection
