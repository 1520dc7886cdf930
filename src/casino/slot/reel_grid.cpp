/*
 * Converts a cell's height to a visible row or a resting height, both through one grid line so
 * that they agree.
 */
#include "casino/slot/reel_grid.h"

#include <cmath>

namespace OrvSlot {

namespace {

constexpr int cellHeight = 3;

int GridLine(float localY) {
    const int rounded = static_cast<int>(std::ceil(localY));
    // A height of -2.5 rounds up to -2, and its floored quotient -1 gives -3.
    return static_cast<int>(std::floor(static_cast<double>(rounded) / cellHeight)) * cellHeight;
}

}  // namespace

int CellRow(float localY) {
    switch (GridLine(localY)) {
        case 0: return 0;
        case -cellHeight: return 1;
        case -2 * cellHeight: return 2;
        default: return -1;
    }
}

float StopPosition(float localY, int slide) {
    return static_cast<float>(GridLine(localY) - cellHeight * slide);
}

}  // namespace OrvSlot
