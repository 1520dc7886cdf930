#pragma once

#include <array>
#include <optional>

#include "casino/slot/main_board_base.h"

/// This game's slot machine board. Only the replay and bell flags have stop tables; every other flag stops the reel
/// where it is. There are no coins, payouts or bonus states yet.
class AppMainBoard : public OrvSlot::MainBoardBase {
public:
    static constexpr int FLAG_REPLAY = 0;
    static constexpr int FLAG_CHERRY = 5;
    static constexpr int FLAG_BELL = 25;
    static constexpr int FLAG_NOFLAG = 44;

    /// Two weight sets, the first in use; each holds a row of weights per setting, indexed [set][setting - 1][flag].
    static const std::array<OrvSlot::FlagTableSet, 2> flagTable;
    static const OrvSlot::StopTable ReplayTable;
    static const OrvSlot::StopTable BellTable;

    explicit AppMainBoard(casino::RandomInt random) : MainBoardBase(std::move(random)) {}

    void Setup() override;

    const OrvSlot::FlagTableSet& GetFlagTable() const override { return flagTable[0]; }
    const OrvSlot::StopTable* GetReelTable(int flag) const override;

    /// How far the left reel slides on its stop: its bottom cell's entry in the current flag's stop table. No table, or
    /// no cell seen in the bottom row yet, slides nothing.
    int LeftStopSlide(std::optional<int> bottomCellIndex) const;

private:
    int _bonusKind = -1;
    int _flagKind = -1;
    int _tenjoCounter = 1000;
};
