// The text form of one story sheet: UTF-8, one row a line, cells separated by tabs, no quoting. A byte-order mark and
// carriage returns are dropped; the header is row 0; the grid is named by the file's path, so the sheet's name is
// the file name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "story/scenario/string_grid.h"

namespace story {

/// The sheet, linked and with its header parsed (header faults are logged).
std::shared_ptr<StringGrid> ParseSheetText(std::string path, std::string_view text);

}  // namespace story
