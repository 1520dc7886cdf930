/*
 * Keeps the story's parameters: reads them from sheets, finds them by text key, feeds them to
 * expressions, saves and restores them, and puts their values into the cells of command rows. A
 * parameter sits in a table, then a record, then a field; the plain sheet has one record under the
 * empty key, other sheets one per row. Lookups go through TryGetParamData, and CheckSetParameter
 * guards assignments. A parameter holds a value and its text, and the text is what gets saved, so
 * both must change together. Tables must be filled from sheets or by InitDefaultAll before Read,
 * which adds no fields.
 */
#include "story/scenario/param_manager.h"

#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/number_text.h"
#include "story/presentation/lib/text_parser.h"
#include "story/presentation/lib/unicode.h"

namespace story {
namespace {

using ParamTypes = ParamData::ParamTypes;
using FileTypes = ParamData::FileTypes;

constexpr int kStructHeaderRows = 3;

struct StructKey {
    std::string table;
    std::string key;
    std::string field;
};

// "Table[key].field" as a greedy search would split it: the last "]." that leaves a field, and the last "[" before
// it that leaves a key.
std::optional<StructKey> SplitStructKey(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    constexpr std::size_t kShortest = 6;  // "a[b].c"
    if (text.size() < kShortest) return std::nullopt;
    std::size_t close = std::string_view::npos;
    // The scan starts at size - 3, so at least one character is left for the field after "].". In
    // "a[b].c" it finds the bracket at once, at 3.
    for (std::size_t j = text.size() - 2; j-- > 0;) {
        if (text[j] == ']' && text[j + 1] == '.') {
            close = j;
            break;
        }
    }
    if (close == std::string_view::npos || close < 3) return std::nullopt;
    // Runs from close - 2 down to 1, which keeps both the key and the table name from being empty.
    // "a[b].c" gives table "a{}", key "b" and field "c", so a sheet must have a name ending in
    // "{}" to be reached this way. "a[b[c].d" splits at the second "[".
    for (std::size_t i = close - 1; i-- > 1;) {
        if (text[i] == '[') {
            return StructKey{std::string(text.substr(0, i)) + "{}", std::string(text.substr(i + 1, close - i - 1)),
                             std::string(text.substr(close + 2))};
        }
    }
    return std::nullopt;
}

// A member's name or number. A number that names no member is refused: a parameter must have a type it can parse.
template <NamedEnum E>
std::optional<E> ParseMember(std::string_view text) {
    const auto value = ParseEnum<E>(text);
    if (!value || EnumName(*value).empty()) return std::nullopt;
    return value;
}

std::string ValueText(const ExpressionValue& value) {
    // Floats are written so that reading the text back gives the same number; a saved parameter is
    // stored only as this text.
    if (const auto* f = std::get_if<float>(&value)) return FormatFloatRoundTrip(*f);
    return ToText(value);
}

}  // namespace

// Assigns only when the text parses, so after a false return the old value still stands. The comma
// expression stores the value and then yields true.
bool ParamData::ParseValue(std::string_view text) {
    switch (_type) {
        case ParamTypes::Bool:
            if (const auto value = ParseBool(text)) return _parameter = *value, true;
            return false;
        case ParamTypes::Float:
            if (const auto value = ParseFloat(text)) return _parameter = *value, true;
            return false;
        case ParamTypes::Int:
            if (const auto value = ParseInt32(text)) return _parameter = *value, true;
            return false;
        case ParamTypes::String: _parameter = std::string(text); return true;
    }
    return false;
}

// Declares a parameter without giving it a value. The key is stored even when the call fails, but
// type and file type change only if both are good. An empty file type means Default.
bool ParamData::TryParse(std::string name, std::string_view typeText, std::string_view fileTypeText) {
    _key = std::move(name);
    const auto type = ParseMember<ParamTypes>(typeText);
    const auto fileType =
        fileTypeText.empty() ? std::optional(FileTypes::Default) : ParseMember<FileTypes>(fileTypeText);
    if (!type || !fileType) return false;
    _type = *type;
    _saveFileType = *fileType;
    return true;
}

// Takes type and file type from the declaration and the value from the text. The text is stored
// before it is parsed, so after a false return it may not match the value, and the caller must
// drop the item.
bool ParamData::TryParse(const ParamData& declaration, std::string_view valueText) {
    _key = declaration._key;
    _type = declaration._type;
    _saveFileType = declaration._saveFileType;
    _parameterString = std::string(valueText);
    return ParseValue(valueText);
}

bool ParamData::TryParse(const StringGridRow& row) {
    _key = row.ParseCell<std::string>(ColumnNames::Label);
    if (_key.empty()) return false;
    ParamTypes type{};
    if (!row.TryParseCell(ColumnNames::Type, type) || EnumName(type).empty()) {
        return false;
    }
    _type = type;
    _saveFileType = row.ParseCellOptional(ColumnNames::FileType, FileTypes::Default);
    _parameterString = row.ParseCellOptional<std::string>(ColumnNames::Value, "");
    return ParseValue(_parameterString);
}

void ParamData::Copy(const ParamData& source) {
    *this = source;
    // Builds the value again from the text just copied; if that does not parse, the copied value
    // stays.
    ParseValue(_parameterString);
}

void ParamData::Read(std::string_view valueText) {
    const ExpressionValue kept = _parameter;
    if (ParseValue(valueText)) {
        _parameterString = std::string(valueText);
    } else {
        _parameter = kept;
    }
}

// Float and Int take any number, which SetParameter then converts. String takes numbers as well as
// text, and only Bool takes a bool.
bool ParamData::Accepts(const ExpressionValue& value) const {
    const bool isBool = std::holds_alternative<bool>(value);
    const bool isString = std::holds_alternative<std::string>(value);
    switch (_type) {
        case ParamTypes::Bool: return isBool;
        case ParamTypes::Float:
        case ParamTypes::Int: return !isBool && !isString;
        case ParamTypes::String: return !isBool;
    }
    return false;
}

// Does not check the value's kind, so a caller has to ask Accepts first, as TrySetParameter does
// through CheckSetParameter. The text is made from the converted value: an Int given 2.5 saves the
// integer it became.
void ParamData::SetParameter(const ExpressionValue& value) {
    switch (_type) {
        case ParamTypes::Float: _parameter = ExpressionCast::ToFloat(value); break;
        case ParamTypes::Int: _parameter = ExpressionCast::ToInt(value); break;
        default: _parameter = value; break;
    }
    _parameterString = ValueText(_parameter);
}

void ParamManager::OnParseGrid(StringGrid& grid) {
    ParamStructTbl& table = _structTbl.GetOrAdd(grid.SheetName());
    if (grid.SheetName() == DefaultSheetName) {
        ParseParamSheet(grid, table);
    } else {
        ParseStructSheet(grid, table);
    }
}

void ParamManager::ParseParamSheet(StringGrid& grid, ParamStructTbl& table) {
    // The plain sheet has no record keys, so its parameters share the record under "", where
    // GetDefault looks for them.
    ParamStruct& params = table.GetOrAdd("");
    for (const auto& row : grid.Rows()) {
        if (row->RowIndex() < grid.DataTopRow() || row->IsEmptyOrCommantOut()) continue;
        ParamData data;
        if (!data.TryParse(*row)) {
            LogError(row->ToErrorString(" Parse Error"));
            continue;
        }
        // A copy, because data is moved away in the next line while the key is still needed for
        // the message.
        const std::string key = data.Key();
        if (!params.Add(key, std::move(data))) LogError(row->ToErrorString(key + " is already contaisn"));
    }
}

// Reads one record per row. The first three rows give a column its field name, type and file type,
// and column 0 of the later rows holds the record's key. Sheet "Item{}" with row "sword" and
// column "price" is then looked up as "Item[sword].price".
void ParamManager::ParseStructSheet(StringGrid& grid, ParamStructTbl& table) {
    const auto& rows = grid.Rows();
    if (rows.size() < kStructHeaderRows) {
        LogError(grid.Name() + " is not Param Sheet");
        return;
    }
    const auto cell = [](const StringGridRow& row, int column) {
        // A row may be shorter than the header; a missing cell reads as empty text.
        return column < row.Length() ? std::string_view(row.Strings()[column]) : std::string_view();
    };
    const StringGridRow& names = *rows[0];
    const StringGridRow& types = *rows[1];
    const StringGridRow& fileTypes = *rows[2];
    std::vector<std::pair<int, ParamData>> fields;
    for (int column = 1; column < names.Length(); ++column) {
        const std::string_view name = cell(names, column);
        if (name.empty() || name.starts_with("//")) continue;
        ParamData declaration;
        if (declaration.TryParse(std::string(name), cell(types, column), cell(fileTypes, column))) {
            fields.emplace_back(column, std::move(declaration));
            continue;
        }
        // TryParse does not say which cell failed, so the type is parsed again here; with both
        // cells bad, only the type is reported.
        const bool badType = !ParseMember<ParamTypes>(cell(types, column));
        const std::string text(badType ? cell(types, column) : cell(fileTypes, column));
        LogError(text + (badType ? " is not ParamType" : " is not FileType") +
                 fmt::format("{0} Header [<b>{1}</b>]: ", grid.Name(), column));
    }
    for (std::size_t index = kStructHeaderRows; index < rows.size(); ++index) {
        const StringGridRow& row = *rows[index];
        if (row.IsEmptyOrCommantOut()) continue;
        ParamStruct record;
        for (const auto& [column, declaration] : fields) {
            const std::string_view value = cell(row, column);
            ParamData field;
            // A bad cell loses only its own field: the record is still added, and a lookup of that
            // field finds nothing.
            if (!field.TryParse(declaration, value)) {
                LogError(row.ToErrorString(" Parse Error <b>" + std::string(value) + "</b>"));
                continue;
            }
            record.Add(declaration.Key(), std::move(field));
        }
        const std::string key(cell(row, 0));
        if (!table.Add(key, std::move(record))) LogError(row.ToErrorString(key + " is already contains "));
    }
}

ParamData* ParamManager::TryGetParamData(std::string_view key) {
    if (key == PlayerNameKey) {
        // Made on every lookup, so setting it changes nothing; escaped so that a name never acts as markup.
        _playerNameData = {};
        // This call sets key and type; the second one uses the item as its own declaration and
        // adds the value. The returned pointer leads to this one member, so the next lookup of the
        // name overwrites it.
        _playerNameData.TryParse(std::string(PlayerNameKey), "String", "Default");
        const std::string name = _playerName ? _playerName() : std::string();
        _playerNameData.TryParse(_playerNameData, TextParser::EscapeMarkup(name));
        return &_playerNameData;
    }
    if (key.find('[') != std::string_view::npos) {
        // A key with "[" that does not split, such as "a[b]", falls through and is looked up whole
        // among the plain parameters. Once it splits, there is no such fallback.
        if (const auto parts = SplitStructKey(key)) {
            ParamStructTbl* table = _structTbl.Find(parts->table);
            ParamStruct* record = table ? table->Find(parts->key) : nullptr;
            return record ? record->Find(parts->field) : nullptr;
        }
    }
    ParamStruct* params = GetDefault();
    return params ? params->Find(key) : nullptr;
}

std::optional<ExpressionValue> ParamManager::GetParameter(std::string_view key) {
    const ParamData* data = TryGetParamData(key);
    if (!data) return std::nullopt;
    return data->Parameter();
}

bool ParamManager::TryGetParameter(std::string_view key, ExpressionValue& value) {
    const auto found = GetParameter(key);
    if (found) value = *found;
    return found.has_value();
}

// Tests an assignment without making it: fails for an unknown key, a Const parameter or a value of
// the wrong kind.
bool ParamManager::CheckSetParameter(std::string_view key, const ExpressionValue& value) {
    const ParamData* data = TryGetParamData(key);
    return data && data->SaveFileType() != FileTypes::Const && data->Accepts(value);
}

bool ParamManager::TrySetParameter(std::string_view key, const ExpressionValue& value) {
    if (!CheckSetParameter(key, value)) return false;
    ParamData* data = TryGetParamData(key);
    data->SetParameter(value);
    // Set on any successful write to a System parameter, even when the new value equals the old
    // one.
    if (data->SaveFileType() == FileTypes::System) _hasChangedSystemParam = true;
    return true;
}

void ParamManager::SetParameter(std::string_view key, const ExpressionValue& value) {
    if (!TrySetParameter(key, value)) LogError(std::string(key) + " is not parameter name");
}

ExpressionParser::GetValue ParamManager::Getter() {
    // The function captures this, so it must not be called once the manager is gone.
    return [this](std::string_view name) { return GetParameter(name); };
}

std::unique_ptr<ExpressionParser> ParamManager::CreateExpression(std::string text) {
    return std::make_unique<ExpressionParser>(
        std::move(text), Getter(),
        [this](std::string_view name, const ExpressionValue& value) { return CheckSetParameter(name, value); });
}

std::unique_ptr<ExpressionParser> ParamManager::CreateExpressionBoolean(std::string text) {
    return std::make_unique<ExpressionParser>(
        std::move(text), Getter(),
        [this](std::string_view name, const ExpressionValue& value) { return CheckSetParameter(name, value); }, true);
}

// The setter given here does write, so assignments in the expression take effect. Errors are
// logged, and the result is returned all the same.
bool ParamManager::CalcExpressionBoolean(ExpressionParser& expression) {
    const bool result = expression.CalcExpBoolean(
        Getter(), [this](std::string_view name, const ExpressionValue& value) { return TrySetParameter(name, value); });
    if (!expression.ErrorMessage().empty()) LogError(expression.ErrorMessage());
    return result;
}

bool ParamManager::CalcExpressionBoolean(std::string text) {
    const auto expression = CreateExpressionBoolean(std::move(text));
    return CalcExpressionBoolean(*expression);
}

// Evaluates with a setter that only checks, so an assignment in the text leaves the parameter as
// it was. A text that fails to parse throws instead of being logged.
std::optional<ExpressionValue> ParamManager::CalcExpressionNotSetParam(std::string text) {
    const auto expression = CreateExpression(std::move(text));
    if (!expression->ErrorMessage().empty()) throw ExpressionError(expression->ErrorMessage());
    return expression->CalcExp(Getter(), [this](std::string_view name, const ExpressionValue& value) {
        return CheckSetParameter(name, value);
    });
}

// Rebuilds all tables as a copy of the source. The source must be another manager, since the own
// tables are cleared first, and it must stay alive while Read is used, because its address is kept
// for resetting.
void ParamManager::InitDefaultAll(ParamManager& source) {
    _defaultParameter = &source;
    _structTbl = {};
    for (const auto& [tableName, table] : source._structTbl.Entries()) {
        ParamStructTbl& copy = _structTbl.GetOrAdd(tableName);
        for (const auto& [key, record] : table.Entries()) {
            ParamStruct& fields = copy.GetOrAdd(key);
            for (const auto& [name, data] : record.Entries()) fields.GetOrAdd(name).Copy(data);
        }
    }
    _playerName = source._playerName;
    _isInit = true;
}

// Unlike InitDefaultAll this adds nothing: what the source has and this manager lacks is logged
// and passed over. System parameters keep their current values.
void ParamManager::InitDefaultNormal(const ParamManager& source) {
    const auto missing = [](std::string_view name) {
        LogError("Param: " + std::string(name) + "  is not found in default param");
    };
    for (const auto& [tableName, table] : source._structTbl.Entries()) {
        ParamStructTbl* ownTable = _structTbl.Find(tableName);
        if (!ownTable) {
            missing(tableName);
            continue;
        }
        for (const auto& [key, record] : table.Entries()) {
            ParamStruct* ownRecord = ownTable->Find(key);
            if (!ownRecord) {
                missing(key);
                continue;
            }
            for (const auto& [name, data] : record.Entries()) {
                ParamData* own = ownRecord->Find(name);
                if (!own) {
                    missing(name);
                    continue;
                }
                if (data.SaveFileType() != FileTypes::System) own->Copy(data);
            }
        }
    }
}

ParamStruct* ParamManager::GetDefault() {
    ParamStructTbl* table = _structTbl.Find(DefaultSheetName);
    return table ? table->Find("") : nullptr;
}

// The whole, each table and each record start with a version and a count. Tables and records
// follow their name in a buffer of their own, so that Read can step over one it does not know.
// They are written even when none of their fields has the wanted file type.
void ParamManager::Write(BinaryWriter& writer, FileTypes fileType) const {
    writer.WriteInt32(Version);
    writer.WriteInt32(static_cast<int32_t>(_structTbl.Size()));
    for (const auto& [tableName, table] : _structTbl.Entries()) {
        writer.WriteString(tableName);
        BinaryIOExtensions::WriteBuffer(writer, [&table, fileType](BinaryWriter& tableWriter) {
            tableWriter.WriteInt32(Version);
            tableWriter.WriteInt32(static_cast<int32_t>(table.Size()));
            for (const auto& [key, record] : table.Entries()) {
                tableWriter.WriteString(key);
                BinaryIOExtensions::WriteBuffer(tableWriter, [&record, fileType](BinaryWriter& structWriter) {
                    structWriter.WriteInt32(Version);
                    // The count goes before the fields, so it must use the same test as the loop
                    // below, or Read would lose its place.
                    const auto saved = std::ranges::count_if(record.Entries(), [fileType](const auto& field) {
                        return field.second.SaveFileType() == fileType;
                    });
                    structWriter.WriteInt32(static_cast<int32_t>(saved));
                    for (const auto& [name, data] : record.Entries()) {
                        if (data.SaveFileType() != fileType) continue;
                        structWriter.WriteString(name);
                        structWriter.WriteString(data.ParameterString());
                    }
                });
            }
        });
    }
}

void ParamManager::Read(BinaryReader& reader, FileTypes fileType) {
    // Resetting first gives parameters that the saved data lacks their default instead of whatever
    // value they held before the read.
    if (fileType == FileTypes::Default && _defaultParameter) InitDefaultNormal(*_defaultParameter);
    const auto versionOk = [](int32_t version) {
        if (version == Version) return true;
        LogError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::UnknownVersion, std::to_string(version)));
        return false;
    };
    if (!versionOk(reader.ReadInt32())) return;
    const int32_t tableCount = reader.ReadInt32();
    for (int32_t t = 0; t < tableCount; ++t) {
        ParamStructTbl* table = _structTbl.Find(reader.ReadString());
        if (!table) {
            BinaryIOExtensions::SkipBuffer(reader);
            continue;
        }
        BinaryIOExtensions::ReadBuffer(reader, [&](BinaryReader& tableReader) {
            if (!versionOk(tableReader.ReadInt32())) return;
            const int32_t structCount = tableReader.ReadInt32();
            for (int32_t s = 0; s < structCount; ++s) {
                ParamStruct* record = table->Find(tableReader.ReadString());
                if (!record) {
                    BinaryIOExtensions::SkipBuffer(tableReader);
                    continue;
                }
                BinaryIOExtensions::ReadBuffer(tableReader, [&](BinaryReader& structReader) {
                    if (!versionOk(structReader.ReadInt32())) return;
                    const int32_t fieldCount = structReader.ReadInt32();
                    for (int32_t f = 0; f < fieldCount; ++f) {
                        // Both strings are read before the lookup, so that the reader stays in
                        // step when the field is unknown. A field with another file type is
                        // ignored, and text that does not parse leaves the current value.
                        const std::string name = structReader.ReadString();
                        const std::string text = structReader.ReadString();
                        ParamData* field = record->Find(name);
                        if (field && field->SaveFileType() == fileType) field->Read(text);
                    }
                });
            }
        });
    }
}

IoInerface& ParamManager::DefaultData() {
    if (!_defaultData) _defaultData = std::make_unique<IoInerface>(*this, FileTypes::Default);
    return *_defaultData;
}

void IoInerface::OnWrite(BinaryWriter& writer) {
    _param.Write(writer, _fileType);
}
void IoInerface::OnRead(BinaryReader& reader) {
    _param.Read(reader, _fileType);
}

bool EntityData::CheckEntitySeparator(char32_t c) {
    // The dot and the brackets end an entity's name as well, so in "&a[b].c" the name is "a".
    return ExpressionToken::CheckSeparator(c) || c == U'.' || c == U'[' || c == U']';
}

// The first '&' of a cell decides: "&hp" counts, and so does an '&' that ends the cell, but a cell
// whose first '&' is doubled, as in "a && b", does not.
bool EntityData::ContainsEntitySimple(const StringGridRow& row) {
    return std::ranges::any_of(row.Strings(), [](const std::string& cell) {
        const auto at = cell.find('&');
        return at != std::string::npos && (at + 1 == cell.size() || cell[at + 1] != '&');
    });
}

namespace {

// Replaces each "&name" that the reader knows; true when one was replaced.
bool Substitute(std::string_view cell, const EntityData::ValueReader& reader, std::string& out) {
    const std::u32string text = ToUtf32(cell);
    std::u32string result;
    bool replaced = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != U'&' || i + 1 == text.size()) {
            result += text[i++];
            continue;
        }
        // Starts past the name's first character, so the name is never empty, even if that
        // character is a separator.
        std::size_t end = i + 2;
        while (end < text.size() && !EntityData::CheckEntitySeparator(text[end])) ++end;
        const std::string name = ToUtf8(std::u32string_view(text).substr(i + 1, end - i - 1));
        const auto value = reader ? reader(name) : std::nullopt;
        if (!value) {
            // Only the '&' is copied and the scan goes on right behind it, so the unknown name
            // stays in the text and a later '&' gets its own try.
            result += text[i++];
            continue;
        }
        result += ToUtf32(ToText(*value));
        replaced = true;
        // Goes on behind the name in the source text, so an '&' inside the inserted value is not
        // replaced in turn.
        i = end;
    }
    out = ToUtf8(result);
    return replaced;
}

}  // namespace

bool EntityData::TryCreateEntityStrings(const StringGridRow& row, const ValueReader& reader,
                                        std::vector<std::string>& strings) {
    strings = row.Strings();
    bool replaced = false;
    const StringGrid* grid = row.Grid();
    for (std::size_t column = 0; column < strings.size(); ++column) {
        const std::string& cell = row.Strings()[column];
        if (cell.size() <= 1 || cell.find('&') == std::string::npos) continue;
        for (const ColumnNames forbidden : {ColumnNames::WindowType, ColumnNames::PageCtrl}) {
            const auto name = AdvColumnNameExtentison::QuickToString(forbidden);
            // Containing an '&' is enough to be refused here, whether or not the reader knows the
            // name. Replacements made in earlier columns are undone as well.
            if (grid && grid->TryGetColumnIndex(name) == static_cast<int>(column)) {
                LogError(row.ToErrorString(" Can not use entity in " + std::string(name)));
                strings = row.Strings();
                return false;
            }
        }
        // Substitute stands to the left of || so that it still runs after an earlier cell was
        // replaced.
        replaced = Substitute(cell, reader, strings[column]) || replaced;
    }
    return replaced;
}

// Starts from the original cells on each call, so a later call picks up new parameter values
// instead of working on an earlier result.
std::vector<std::string> EntityData::CreateCommandStrings(const ValueReader& reader) const {
    std::vector<std::string> strings = _originalStrings;
    for (auto& cell : strings) {
        if (cell.size() > 1 && cell.find('&') != std::string::npos) Substitute(std::string(cell), reader, cell);
    }
    return strings;
}

}  // namespace story
