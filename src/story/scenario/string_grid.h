// One imported sheet of text cells: its rows, its header row and the column table built from it, and the typed reads
// of cells that every story reader uses. Cell faults are logged with the row's error text and give default values;
// a read never throws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "story/presentation/lib/enum_text.h"
#include "story/presentation/lib/number_text.h"
#include "story/presentation/lib/parser_utility.h"
#include "story/presentation/lib/serializable_dictionary.h"
#include "story/presentation/lib/story_log.h"
#include "story/scenario/column_names.h"

namespace story {

class StringGrid;

/// Cells are shared, not copied, between a sheet and the sheets made from it.
using GridCells = std::shared_ptr<const std::vector<std::string>>;

/// A column by its header text or by its position.
struct Column {
    Column(int index) : key(index) {}
    Column(std::string_view name) : key(name) {}
    Column(const char* name) : key(std::string_view(name)) {}
    Column(const std::string& name) : key(std::string_view(name)) {}
    Column(ColumnNames name) : key(AdvColumnNameExtentison::QuickToString(name)) {}

    std::variant<int, std::string_view> key;
};

// Conversion of one cell text; false leaves the type's default (all zero for a colour).
inline bool TryParseCellText(std::string_view text, std::string& value) {
    value = std::string(text);
    return true;
}
inline bool TryParseCellText(std::string_view text, int32_t& value) {
    const auto parsed = ParseInt32(text);
    value = parsed.value_or(0);
    return parsed.has_value();
}
inline bool TryParseCellText(std::string_view text, float& value) {
    const auto parsed = ParseFloat(text);
    value = parsed.value_or(0);
    return parsed.has_value();
}
inline bool TryParseCellText(std::string_view text, double& value) {
    const auto parsed = ParseDouble(text);
    value = parsed.value_or(0);
    return parsed.has_value();
}
inline bool TryParseCellText(std::string_view text, bool& value) {
    const auto parsed = ParseBool(text);
    value = parsed.value_or(false);
    return parsed.has_value();
}
inline bool TryParseCellText(std::string_view text, Color& value) {
    Color color = Color::White();
    const bool ok = ColorUtil::TryParseColor(text, color);
    value = ok ? color : Color{};
    return ok;
}
template <NamedEnum E>
bool TryParseCellText(std::string_view text, E& value) {
    const auto parsed = ParseEnum<E>(text);
    value = parsed.value_or(E{});
    return parsed.has_value();
}

class StringGridRow {
public:
    StringGridRow(const StringGrid* grid, int rowIndex);

    void InitLink(const StringGrid* grid) { _grid = grid; }
    void InitFromStringArray(GridCells cells);
    void InitFromStringList(const std::vector<std::string>& cells);

    int RowIndex() const { return _rowIndex; }
    const std::vector<std::string>& Strings() const { return *_strings; }
    const GridCells& SharedStrings() const { return _strings; }
    const StringGrid* Grid() const { return _grid; }
    int Length() const { return static_cast<int>(_strings->size()); }
    bool IsEmpty() const { return _isEmpty; }
    bool IsCommentOut() const { return _isCommentOut; }
    bool IsEmptyOrCommantOut() const { return _isEmpty || _isCommentOut; }
    int DebugIndex() const { return _debugIndex; }
    void SetDebugIndex(int index) { _debugIndex = index; }
    const std::string& DebugInfo() const { return _debugInfo; }
    void SetDebugInfo(std::string info) { _debugInfo = std::move(info); }

    /// The cell's text, or "" for a cell beyond the row or a column the grid lacks.
    std::string_view Cell(Column column) const;
    bool IsEmptyCell(Column column) const;
    /// Every named column's cell is empty, commented-out columns aside.
    bool IsAllEmptyCellNamedColumn() const;

    /// A required cell: a missing, empty or bad cell is logged and gives the default.
    template <class T>
    T ParseCell(Column column) const {
        T value{};
        if (!TryParseCell(column, value)) LogError(ColumnError(column));
        return value;
    }
    /// An optional cell: missing or empty gives the default silently; bad text is logged once.
    template <class T>
    T ParseCellOptional(Column column, T defaultValue) const {
        T value{};
        return TryParseCell(column, value) ? value : defaultValue;
    }
    template <class T>
    bool TryParseCell(Column column, T& value) const {
        value = T{};
        const auto index = IndexOf(column);
        if (!index || IsEmptyIndex(*index)) return false;
        const std::string& text = Strings()[*index];
        if (TryParseCellText(text, value)) return true;
        LogError(ToErrorStringWithPrase(text, *index));
        return false;
    }
    /// An empty cell gives the type's default and false; bad text gives `defaultValue` and false, unlogged.
    template <class T>
    bool TryParseCellTypeOptional(int index, T defaultValue, T& value) const {
        value = T{};
        if (IsEmptyIndex(index)) return false;
        if (TryParseCellText(Strings()[index], value)) return true;
        value = defaultValue;
        return false;
    }

    template <class T>
    std::vector<T> ParseCellArray(Column column) const {
        std::vector<T> values;
        if (!TryParseCellArray(column, values)) LogError(ColumnError(column));
        return values;
    }
    template <class T>
    std::vector<T> ParseCellOptionalArray(Column column, std::vector<T> defaultValue) const {
        std::vector<T> values;
        return TryParseCellArray(column, values) ? values : defaultValue;
    }
    /// As far as it was converted when a part is bad; empty when the cell is.
    template <class T>
    bool TryParseCellArray(Column column, std::vector<T>& values) const {
        values.clear();
        const auto index = IndexOf(column);
        if (!index || IsEmptyIndex(*index)) return false;
        const std::string& text = Strings()[*index];
        if (TryParseArray(text, values)) return true;
        LogError(ToErrorStringWithPrase(text, *index));
        return false;
    }

    template <class T>
    static bool TryParse(std::string_view text, T& value) {
        return TryParseCellText(text, value);
    }
    /// Splits at every "," (parts not trimmed, empty parts kept) and converts each; the first bad part ends it.
    template <class T>
    static bool TryParseArray(std::string_view text, std::vector<T>& values) {
        std::vector<std::string_view> parts;
        for (std::size_t start = 0;;) {
            const auto comma = text.find(',', start);
            parts.push_back(
                text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        values.assign(parts.size(), T{});
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (!TryParseCellText(parts[i], values[i])) return false;
        }
        return true;
    }

    /// Each cell as " " + text + tab.
    std::string ToDebugString() const;
    /// The message, where the row is (sheet and row number, or its macro origin), its cells in red and the grid.
    std::string ToErrorString(std::string_view message) const;
    std::string ToErrorStringWithPraseColumnIndex(int index) const;
    std::string ToErrorStringWithPraseColumnName(std::string_view name) const;
    std::string ToErrorStringWithPrase(std::string_view text, int index) const;

private:
    bool IsEmptyIndex(int index) const;
    std::optional<int> IndexOf(Column column) const;
    std::string ColumnError(Column column) const;

    int _rowIndex;
    GridCells _strings;
    bool _isEmpty = true;
    bool _isCommentOut = false;
    const StringGrid* _grid;
    int _debugIndex = -1;
    std::string _debugInfo;
};

/// One sheet. Rows point back at it, so a grid never moves: it is made once and shared.
class StringGrid {
public:
    StringGrid(std::string name, std::string sheetName = {});
    virtual ~StringGrid() = default;
    StringGrid(const StringGrid&) = delete;
    StringGrid& operator=(const StringGrid&) = delete;

    /// The full source name: for a sheet file its path.
    const std::string& Name() const { return _name; }
    const std::vector<std::shared_ptr<StringGridRow>>& Rows() const { return _rows; }
    int HeaderRow() const { return _headerRow; }
    void SetHeaderRow(int row) { _headerRow = row; }
    int TextLength() const { return _textLength; }
    /// Header text to column, in header order.
    const std::vector<std::pair<std::string, int>>& ColumnIndexTbl() const { return _columnOrder; }
    int DataTopRow() const { return _headerRow + 1; }
    /// The short name: after the last ":" of the name, or the file name without its extensions, "%7B%7D" as "{}".
    const std::string& SheetName() const;

    /// Rebuilds the rows' back links and the column table; run before any cell is read.
    void InitLink();
    void ParseHeader(int headerRow = 0);
    bool ContainsColumn(std::string_view name) const { return TryGetColumnIndex(name).has_value(); }
    std::optional<int> TryGetColumnIndex(std::string_view name) const;
    /// A header cell that begins with "//" comments its column out.
    bool IsCommentOutCoulmn(int index) const;

    /// The row shares the given cells.
    const std::shared_ptr<StringGridRow>& AddRow(GridCells cells);
    void AddRow(const std::vector<std::string>& cells);

private:
    std::string _name;
    std::vector<std::shared_ptr<StringGridRow>> _rows;
    int _headerRow = 0;
    int _textLength = 0;
    std::vector<std::pair<std::string, int>> _columnOrder;
    std::unordered_map<std::string, int> _columnIndexTbl;
    mutable std::string _sheetName;
};

/// Cell reads by column name, for readers that address the shared vocabulary.
struct AdvParser {
    static std::string_view Localize(ColumnNames column) { return AdvColumnNameExtentison::QuickToString(column); }
    template <class T>
    static T ParseCell(const StringGridRow& row, ColumnNames column) {
        return row.ParseCell<T>(column);
    }
    template <class T>
    static T ParseCellOptional(const StringGridRow& row, ColumnNames column, T defaultValue) {
        return row.ParseCellOptional<T>(column, std::move(defaultValue));
    }
    template <class T>
    static bool TryParseCell(const StringGridRow& row, ColumnNames column, T& value) {
        return row.TryParseCell(column, value);
    }
    static bool IsEmptyCell(const StringGridRow& row, ColumnNames column) { return row.IsEmptyCell(column); }
};

/// One named sheet of a `StringGridDictionary`.
class StringGridDictionaryKeyValue : public SerializableDictionaryKeyValue {
public:
    StringGridDictionaryKeyValue(std::string name, std::shared_ptr<StringGrid> grid) : grid(std::move(grid)) {
        InitKey(std::move(name));
    }
    const std::string& Name() const { return Key(); }

    std::shared_ptr<StringGrid> grid;
};

/// Sheets by name, in the order they were added; the game reads its sheets through the import instead.
class StringGridDictionary : public SerializableDictionary<StringGridDictionaryKeyValue> {
public:
    /// A name already present is logged and refused (std::invalid_argument).
    void Add(std::string key, std::shared_ptr<StringGrid> grid) {
        SerializableDictionary::Add(StringGridDictionaryKeyValue(std::move(key), std::move(grid)));
    }
};

}  // namespace story
