/*
 * Picks a spin's outcome by drawing a random number against a row of weights.
 */
#include "casino/slot/main_board_base.h"

#include <stdexcept>

namespace OrvSlot {

void MainBoardBase::Setup() {
    throw std::logic_error("The method or operation is not implemented.");
}

void MainBoardBase::Run() {
    _cancel = false;
    _currentFlag = GetTableIndex(GetFlagTable().at(_settei - 1), GetRandomMax());
}

int MainBoardBase::GetTableIndex(std::span<const int> table, int bound) {
    const int draw = Random(bound);
    int sum = 0;
    for (size_t index = 0; index < table.size(); ++index) {
        sum += table[index];
        // With weights 10 and 20, draws 0 to 9 give index 0 and 10 to 29 give 1.
        if (sum > draw) return static_cast<int>(index);
    }
    return 0;
}

}  // namespace OrvSlot
