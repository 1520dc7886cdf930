// Scenario parameters: typed variables declared by the "Param" sheet and by struct sheets ("Name{}"), read and changed
// by expressions, printed by the markup and substituted into cells as entities ("&name").
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "story/presentation/lib/binary_io.h"
#include "story/presentation/lib/expression_parser.h"
#include "story/scenario/setting_base.h"

namespace story {

class AdvEngine;
class CommandBase;
class ScenarioPageData;

/// Entries in insertion order with keyed lookup; the order is what saves and copies walk.
template <class V>
class OrderedMap {
public:
    V* Find(std::string_view key) {
        const auto found = _index.find(std::string(key));
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }
    const V* Find(std::string_view key) const { return const_cast<OrderedMap*>(this)->Find(key); }
    bool Contains(std::string_view key) const { return _index.contains(std::string(key)); }
    /// False, leaving the map alone, when the key is present.
    bool Add(std::string key, V value) {
        if (!_index.emplace(key, _entries.size()).second) return false;
        _entries.emplace_back(std::move(key), std::move(value));
        return true;
    }
    V& GetOrAdd(std::string_view key) {
        if (V* value = Find(key)) return *value;
        Add(std::string(key), V{});
        return _entries.back().second;
    }
    std::vector<std::pair<std::string, V>>& Entries() { return _entries; }
    const std::vector<std::pair<std::string, V>>& Entries() const { return _entries; }
    std::size_t Size() const { return _entries.size(); }

private:
    std::vector<std::pair<std::string, V>> _entries;
    std::unordered_map<std::string, std::size_t> _index;
};

class ParamData {
public:
    enum class ParamTypes { Bool, Float, Int, String };
    enum class FileTypes { Default, System, Const };

    /// A declaration: name and the type and file-type texts (an empty file type is Default).
    bool TryParse(std::string name, std::string_view typeText, std::string_view fileTypeText);
    /// A field of a declared struct: the declaration's name and types with a value text.
    bool TryParse(const ParamData& declaration, std::string_view valueText);
    /// A row of the "Param" sheet: `Label`, `Type`, `Value`, `FileType`.
    bool TryParse(const StringGridRow& row);
    void Copy(const ParamData& source);
    /// Replaces the value by a saved text; a text that does not parse keeps the value in force.
    void Read(std::string_view valueText);

    const std::string& Key() const { return _key; }
    ParamTypes Type() const { return _type; }
    FileTypes SaveFileType() const { return _saveFileType; }
    const std::string& ParameterString() const { return _parameterString; }
    const ExpressionValue& Parameter() const { return _parameter; }
    /// Whether the type takes the value: a bool for Bool, numbers for Float and Int, anything but a bool for String.
    bool Accepts(const ExpressionValue& value) const;
    /// Stores the value converted to the type (a String keeps numbers as numbers) and rewrites the text.
    void SetParameter(const ExpressionValue& value);

private:
    bool ParseValue(std::string_view text);

    std::string _key;
    ParamTypes _type = ParamTypes::Bool;
    std::string _parameterString;
    FileTypes _saveFileType = FileTypes::Default;
    ExpressionValue _parameter = false;
};

template <>
struct EnumTable<ParamData::ParamTypes> {
    static constexpr std::pair<std::string_view, ParamData::ParamTypes> entries[] = {
        {"Bool", ParamData::ParamTypes::Bool},
        {"Float", ParamData::ParamTypes::Float},
        {"Int", ParamData::ParamTypes::Int},
        {"String", ParamData::ParamTypes::String},
    };
};

template <>
struct EnumTable<ParamData::FileTypes> {
    static constexpr std::pair<std::string_view, ParamData::FileTypes> entries[] = {
        {"Default", ParamData::FileTypes::Default},
        {"System", ParamData::FileTypes::System},
        {"Const", ParamData::FileTypes::Const},
    };
};

/// Field name to parameter: one struct row, or all plain parameters.
using ParamStruct = OrderedMap<ParamData>;
/// Struct key to struct: the rows of one sheet ("" for the plain parameters).
using ParamStructTbl = OrderedMap<ParamStruct>;

class ParamManager;

/// The save block of one file type of a parameter manager.
class IoInerface : public IBinaryIO {
public:
    IoInerface(ParamManager& param, ParamData::FileTypes fileType) : _param(param), _fileType(fileType) {}
    std::string SaveKey() const override { return "ParamManagerIoInerface"; }
    void OnWrite(BinaryWriter& writer) override;
    void OnRead(BinaryReader& reader) override;

private:
    ParamManager& _param;
    ParamData::FileTypes _fileType;
};

class ParamManager : public SettingBase {
public:
    static constexpr std::string_view DefaultSheetName = "Param";
    static constexpr std::string_view PlayerNameKey = "player_name";
    static constexpr int32_t Version = 0;

    /// The user's display name, read on every lookup of "player_name".
    using PlayerNameSource = std::function<std::string()>;

    ParamManager() = default;
    ParamManager(const ParamManager&) = delete;
    ParamManager& operator=(const ParamManager&) = delete;

    std::optional<ExpressionValue> GetParameter(std::string_view key);
    bool TryGetParameter(std::string_view key, ExpressionValue& value);
    /// "player_name"; "Table[key].field" for a field of struct sheet "Table{}"; else a plain parameter.
    ParamData* TryGetParamData(std::string_view key);

    /// Logs the key when it cannot be set.
    void SetParameter(std::string_view key, const ExpressionValue& value);
    bool TrySetParameter(std::string_view key, const ExpressionValue& value);
    bool CheckSetParameter(std::string_view key, const ExpressionValue& value);

    /// Parsed against this manager, so unknown names and illegal assignments show at once.
    std::unique_ptr<ExpressionParser> CreateExpression(std::string text);
    std::unique_ptr<ExpressionParser> CreateExpressionBoolean(std::string text);
    /// Evaluates with assignments taking effect; a reported error is logged.
    bool CalcExpressionBoolean(ExpressionParser& expression);
    bool CalcExpressionBoolean(std::string text);
    /// The value with assignments checked but not made. Throws ExpressionError when the text does not parse.
    std::optional<ExpressionValue> CalcExpressionNotSetParam(std::string text);

    /// Makes this manager a copy of the defaults.
    void InitDefaultAll(ParamManager& source);
    /// Resets every parameter but the System ones to the source's value.
    void InitDefaultNormal(const ParamManager& source);
    /// The plain parameters, or none without a "Param" sheet.
    ParamStruct* GetDefault();

    void Write(BinaryWriter& writer, ParamData::FileTypes fileType) const;
    void Read(BinaryReader& reader, ParamData::FileTypes fileType);
    IoInerface& DefaultData();
    /// The block of the System parameters; nothing makes one in this game, so it is none.
    IoInerface* SystemData() const { return _systemData.get(); }

    OrderedMap<ParamStructTbl>& StructTbl() { return _structTbl; }
    ParamManager* DefaultParameter() const { return _defaultParameter; }
    bool HasChangedSystemParam() const { return _hasChangedSystemParam; }
    void SetHasChangedSystemParam(bool changed) { _hasChangedSystemParam = changed; }
    bool IsInit() const { return _isInit; }
    void SetPlayerNameSource(PlayerNameSource source) { _playerName = std::move(source); }

protected:
    void OnParseGrid(StringGrid& grid) override;

private:
    void ParseParamSheet(StringGrid& grid, ParamStructTbl& table);
    void ParseStructSheet(StringGrid& grid, ParamStructTbl& table);
    ExpressionParser::GetValue Getter();

    OrderedMap<ParamStructTbl> _structTbl;
    ParamManager* _defaultParameter = nullptr;
    std::unique_ptr<IoInerface> _defaultData;
    std::unique_ptr<IoInerface> _systemData;
    bool _hasChangedSystemParam = false;
    bool _isInit = false;
    PlayerNameSource _playerName;
    ParamData _playerNameData;
};

/// The cells of a row that holds entities, as authored; commands made from the row keep it to re-make themselves with
/// the values in force when they play.
class EntityData {
public:
    using ValueReader = std::function<std::optional<ExpressionValue>(std::string_view name)>;

    explicit EntityData(std::vector<std::string> originalStrings) : _originalStrings(std::move(originalStrings)) {}

    const std::vector<std::string>& OriginalStrings() const { return _originalStrings; }
    /// Some cell's first "&" is not directly followed by another.
    static bool ContainsEntitySimple(const StringGridRow& row);
    /// The row's cells with every "&name" that the reader knows replaced by its value; false when nothing was
    /// replaced, or when an entity stands in a column that may not hold one.
    static bool TryCreateEntityStrings(const StringGridRow& row, const ValueReader& reader,
                                       std::vector<std::string>& strings);
    /// The cells as authored, substituted with the reader's values.
    std::vector<std::string> CreateCommandStrings(const ValueReader& reader) const;
    /// The command of the row remade with the values in force: a new row of the same grid and index; a text
    /// command takes the import-time command's place in its page. None when the factory makes nothing.
    std::shared_ptr<CommandBase> CreateEntityCommand(const CommandBase& command, AdvEngine& engine,
                                                     ScenarioPageData& page) const;
    /// Characters that end an entity's name.
    static bool CheckEntitySeparator(char32_t c);

private:
    std::vector<std::string> _originalStrings;
};

}  // namespace story
