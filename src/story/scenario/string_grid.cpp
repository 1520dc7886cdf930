/*
 * Stores a sheet as rows of text cells and finds a cell by column number or by header name. AddRow
 * gives each row its index and a pointer to the grid; once the rows are in, InitLink parses the
 * header into the name table. From then on a row asks its grid for the column of a name and reads
 * its own cell there. Missing columns and short rows count as empty cells, and the error texts
 * name the sheet and the row.
 */
#include "story/scenario/string_grid.h"

#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/path_utility.h"
#include "story/presentation/lib/unicode.h"

namespace story {
namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// One shared empty list takes the place of a null one, so a row's cells can be read without a null
// check.
const GridCells& NoCells() {
    static const GridCells none = std::make_shared<const std::vector<std::string>>();
    return none;
}

}  // namespace

StringGridRow::StringGridRow(const StringGrid* grid, int rowIndex)
    : _rowIndex(rowIndex), _strings(NoCells()), _grid(grid), _debugIndex(rowIndex) {}

void StringGridRow::InitFromStringArray(GridCells cells) {
    _strings = cells ? std::move(cells) : NoCells();
    // A row with no cells at all counts as empty too, as the test holds for an empty list. The
    // comment test looks at the first cell alone.
    _isEmpty = std::ranges::all_of(*_strings, [](const std::string& cell) { return cell.empty(); });
    _isCommentOut = !_strings->empty() && _strings->front().starts_with("//");
}

void StringGridRow::InitFromStringList(const std::vector<std::string>& cells) {
    InitFromStringArray(std::make_shared<const std::vector<std::string>>(cells));
}

// A number is returned unchecked, even if it lies outside the row; Cell and IsEmptyCell test the
// range through IsEmptyIndex. A name gives nothing when the row has no grid or the header lacks
// it.
std::optional<int> StringGridRow::IndexOf(Column column) const {
    if (const int* index = std::get_if<int>(&column.key)) return *index;
    if (!_grid) return std::nullopt;
    return _grid->TryGetColumnIndex(std::get<std::string_view>(column.key));
}

// The view points into the row's own cells, so it must not be used after they are replaced or
// freed. An unknown column, a row that is too short and an empty cell all look the same to the
// caller.
std::string_view StringGridRow::Cell(Column column) const {
    const auto index = IndexOf(column);
    if (!index || IsEmptyIndex(*index)) return {};
    return Strings()[*index];
}

bool StringGridRow::IsEmptyIndex(int index) const {
    return index < 0 || index >= Length() || Strings()[index].empty();
}

bool StringGridRow::IsEmptyCell(Column column) const {
    const auto index = IndexOf(column);
    return !index || IsEmptyIndex(*index);
}

// Text under a header that starts with "//" does not count, nor do cells beyond the header's last
// column.
bool StringGridRow::IsAllEmptyCellNamedColumn() const {
    if (!_grid) return true;
    return std::ranges::all_of(_grid->ColumnIndexTbl(), [this](const auto& entry) {
        return IsEmptyIndex(entry.second) || _grid->IsCommentOutCoulmn(entry.second);
    });
}

std::string StringGridRow::ColumnError(Column column) const {
    if (const int* index = std::get_if<int>(&column.key)) return ToErrorStringWithPraseColumnIndex(*index);
    return ToErrorStringWithPraseColumnName(std::get<std::string_view>(column.key));
}

std::string StringGridRow::ToDebugString() const {
    std::string text;
    for (const auto& cell : Strings()) text += " " + cell + "\t";
    return text;
}

std::string StringGridRow::ToErrorString(std::string_view message) const {
    std::string text(message);
    if (!text.ends_with('\n')) text += '\n';
    // Counted from one for the reader: index 4 is reported as row 5.
    const int row_number = _debugIndex + 1;
    if (_debugInfo.empty()) {
        text += fmt::format("{}:{} ", _grid ? _grid->SheetName() : std::string(), row_number);
    } else {
        text += _debugInfo;
    }
    text += ColorUtil::AddColorTag(ToDebugString(), Color::Red());
    text += fmt::format("\n<b>{}</b>  : {}", _grid ? _grid->Name() : std::string(), row_number);
    return text;
}

std::string StringGridRow::ToErrorStringWithPraseColumnIndex(int index) const {
    return ToErrorString(
        LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::StringGridRowPraseColumnIndex, std::to_string(index)));
}

std::string StringGridRow::ToErrorStringWithPraseColumnName(std::string_view name) const {
    return ToErrorString(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::StringGridRowPraseColumnName, name));
}

std::string StringGridRow::ToErrorStringWithPrase(std::string_view text, int index) const {
    return ToErrorString(
        LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::StringGridRowPrase, std::to_string(index), text));
}

StringGrid::StringGrid(std::string name, std::string sheetName)
    : _name(std::move(name)), _sheetName(std::move(sheetName)) {}

// A name given explicitly wins. Otherwise "Book:Start" gives "Start", and a name with neither
// colon nor dot is used whole. If the part after the colon holds a dot, the full name is treated
// as a file path, and a "%7BIntro%7D" left in the result becomes "{Intro}". The result is stored,
// so later calls return it without this work.
const std::string& StringGrid::SheetName() const {
    if (!_sheetName.empty()) return _sheetName;
    const auto colon = _name.rfind(':');
    const std::string candidate = colon != std::string::npos && colon >= 1 ? _name.substr(colon + 1) : _name;
    if (candidate.find('.') == std::string::npos) {
        _sheetName = candidate;
        return _sheetName;
    }
    _sheetName = PathUtility::GetFileNameWithoutDoubleExtension(_name);
    ReplaceAll(_sheetName, "%7B", "{");
    ReplaceAll(_sheetName, "%7D", "}");
    return _sheetName;
}

// Has to run after the rows are added, since the header is one of them and names cannot be
// resolved before it is parsed.
void StringGrid::InitLink() {
    for (const auto& row : _rows) row->InitLink(this);
    ParseHeader(_headerRow);
}

void StringGrid::ParseHeader(int headerRow) {
    _headerRow = headerRow;
    _columnOrder.clear();
    _columnIndexTbl.clear();
    if (headerRow < 0 || headerRow >= static_cast<int>(_rows.size())) {
        LogError(
            LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::StringGridParseHaeder, std::to_string(headerRow), _name));
        return;
    }
    const StringGridRow& header = *_rows[headerRow];
    for (int index = 0; index < header.Length(); ++index) {
        const std::string& text = header.Strings()[index];
        // The first column of a name keeps it: for the headers Label, Text, Label the table holds
        // Label at 0 and Text at 1, and the third is logged and skipped. Repeated empty headers
        // are skipped without a log entry.
        if (!_columnIndexTbl.emplace(text, index).second) {
            if (!text.empty()) LogError(header.ToErrorString(text + "  is already contains"));
            continue;
        }
        _columnOrder.emplace_back(text, index);
    }
}

std::optional<int> StringGrid::TryGetColumnIndex(std::string_view name) const {
    const auto found = _columnIndexTbl.find(std::string(name));
    if (found == _columnIndexTbl.end()) return std::nullopt;
    return found->second;
}

bool StringGrid::IsCommentOutCoulmn(int index) const {
    if (_headerRow < 0 || _headerRow >= static_cast<int>(_rows.size())) return false;
    const auto& header = *_rows[_headerRow];
    return index >= 0 && index < header.Length() && header.Strings()[index].starts_with("//");
}

// The index is taken before the row is appended, so it equals the row's position. The row keeps a
// pointer to this grid for name lookups, so the grid must outlive such use.
const std::shared_ptr<StringGridRow>& StringGrid::AddRow(GridCells cells) {
    auto row = std::make_shared<StringGridRow>(this, static_cast<int>(_rows.size()));
    row->InitFromStringArray(std::move(cells));
    for (const auto& cell : row->Strings()) _textLength += static_cast<int>(Utf16Length(cell));
    _rows.push_back(std::move(row));
    return _rows.back();
}

void StringGrid::AddRow(const std::vector<std::string>& cells) {
    AddRow(std::make_shared<const std::vector<std::string>>(cells));
}

}  // namespace story
