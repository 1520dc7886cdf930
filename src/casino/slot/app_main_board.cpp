/*
 * Holds the slot board's odds and the left reel's stop rules. The weights are written by flag for
 * easy reading, then turned at compile time into one row per setting, the layout the draw uses.
 * When the left reel stops, the current flag picks a stop table and the reel's bottom cell picks
 * the slide from it.
 */
#include "casino/slot/app_main_board.h"

#include "casino/casino_log.h"

namespace {

using OrvSlot::FlagCount;
using OrvSlot::FlagTableSet;
using OrvSlot::SettingCount;

using FlagRows = std::array<std::array<int, SettingCount>, FlagCount>;

// Weights by flag, settings 1 to 6 left to right. A draw lands in [0, 65536); flag 44 takes whatever passes the rest.
constexpr FlagRows normalWeights = {{
    {8941, 8941, 8941, 8941, 8941, 8941},  // replay
    {2, 2, 3, 3, 3, 3},
    {2, 2, 3, 3, 3, 3},
    {5, 6, 7, 8, 8, 9},
    {4, 5, 6, 7, 8, 9},
    {800, 840, 880, 820, 960, 1000},  // cherry
    {22, 14, 24, 16, 26, 20},
    {8, 17, 10, 20, 14, 20},
    {30, 31, 30, 33, 30, 35},
    {30, 32, 34, 36, 38, 40},
    {900, 930, 980, 1030, 1080, 1130},
    {5, 5, 6, 6, 7, 7},
    {3, 3, 4, 4, 5, 5},
    {10, 11, 12, 13, 14, 15},
    {10, 11, 12, 13, 14, 15},
    {25, 25, 25, 25, 25, 25},
    {5, 5, 5, 5, 5, 5},
    {5, 5, 5, 5, 5, 5},
    {5, 5, 5, 5, 5, 5},
    {10, 10, 10, 10, 10, 10},
    {0, 0, 0, 0, 0, 0},
    {14, 15, 19, 15, 20, 20},
    {8, 10, 11, 13, 11, 15},
    {15, 18, 15, 18, 20, 28},
    {34, 36, 38, 40, 43, 45},
    {8000, 8100, 8200, 8350, 8600, 8800},  // bell
    {1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1},
    {8, 8, 8, 8, 8, 8},
    {0, 0, 0, 0, 0, 0},
    {10, 10, 10, 10, 10, 10},
    {5, 5, 5, 5, 5, 5},
    {0, 0, 0, 0, 0, 0},
    {2, 2, 2, 2, 2, 2},
    {0, 0, 0, 0, 0, 0},
    {5, 5, 5, 5, 5, 5},
    {3, 3, 3, 3, 3, 3},
    {0, 0, 0, 0, 0, 0},
    {65536, 65536, 65536, 65536, 65536, 65536},  // no flag
}};

// The second set moves weight from the replay to flags 34 and 39, keeping each setting's sum.
constexpr FlagRows BonusWeights() {
    // At setting 1 the three rows go from 8941 + 8 + 2 to 8385 + 500 + 66, both 8951. Change them
    // together, or the share left for no flag shifts.
    FlagRows rows = normalWeights;
    rows[0] = {8385, 8365, 8345, 8325, 8305, 8285};
    rows[34] = {500, 520, 540, 560, 580, 600};
    rows[39] = {66, 66, 66, 66, 66, 66};
    return rows;
}

// Swaps the two indexes: the bell weight at rows[25][5], 8800, lands in set[5][25], the row for
// setting 6.
constexpr FlagTableSet BySetting(const FlagRows& rows) {
    FlagTableSet set{};
    for (int flag = 0; flag < FlagCount; ++flag) {
        for (int setting = 0; setting < SettingCount; ++setting) set[setting][flag] = rows[flag][setting];
    }
    return set;
}

}  // namespace

const std::array<OrvSlot::FlagTableSet, 2> AppMainBoard::flagTable = {BySetting(normalWeights),
                                                                      BySetting(BonusWeights())};

// The entry at the bottom cell's index is the slide. Cells 5 to 10 give 0 to 5, the longest slide
// in either table.
const OrvSlot::StopTable AppMainBoard::ReplayTable = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 0, 1, 2, 3};
const OrvSlot::StopTable AppMainBoard::BellTable = {1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 2, 3, 4, 0, 1, 2};

void AppMainBoard::Setup() {
    _bonusKind = -1;
    _flagKind = -1;
    _tenjoCounter = 1000;
}

// Null means that the flag has no table, which includes cherry and no flag. The tables are static,
// so the caller owns nothing.
const OrvSlot::StopTable* AppMainBoard::GetReelTable(int flag) const {
    switch (flag) {
        case FLAG_BELL: casino::DebugLog("Bell"); return &BellTable;
        case FLAG_REPLAY: casino::DebugLog("Replay"); return &ReplayTable;
        default: casino::DebugLog("Other"); return nullptr;
    }
}

int AppMainBoard::LeftStopSlide(std::optional<int> bottomCellIndex) const {
    const OrvSlot::StopTable* table = GetReelTable(_currentFlag);
    if (table == nullptr || !bottomCellIndex) return 0;
    // at() throws for a cell index past the table's end, so the reel must not have more cells than
    // the table has entries.
    return table->at(*bottomCellIndex);
}
