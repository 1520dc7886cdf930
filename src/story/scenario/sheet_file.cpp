/*
 * Splits the text in one pass over its characters, gathering cells into the rows of a grid, then
 * links the grid so that its columns can be found by name.
 */
#include "story/scenario/sheet_file.h"

#include <vector>

namespace story {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::shared_ptr<StringGrid> ParseSheetText(std::string path, std::string_view text) {
    // Left in, the mark would become part of the first header name, and a lookup of that column
    // would fail.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    auto grid = std::make_shared<StringGrid>(std::move(path));
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        // One step past the end acts as a line break, so a last line without one still becomes a
        // row.
        const char c = end ? '\n' : text[i];
        if (c == '\r') continue;
        if (c == '\t') {
            cells.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n') {
            // The line break that ends the file opens no further row, and an empty file has none.
            if (end && cells.empty() && cell.empty()) break;
            cells.push_back(std::move(cell));
            cell.clear();
            grid->AddRow(cells);
            cells.clear();
        } else {
            cell += c;
        }
    }
    grid->InitLink();
    return grid;
}

}  // namespace story
