#pragma once

namespace OrvSlot {

/// Reel cells sit on a grid of 3 units. Rows are counted from the reel's origin downwards: 0 top, 1 middle, 2 bottom,
/// -1 outside the window. Both functions floor a negative quotient, which plain integer division would not.

/// The row of a cell at the given local y: its rounded-up y snapped down to the grid.
int CellRow(float localY);

/// The local y at which a stopping cell rests: its grid line at or below the rounded-up y, moved down by `slide` cells.
float StopPosition(float localY, int slide);

}  // namespace OrvSlot
