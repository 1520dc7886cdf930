// The scenario command: what it keeps of its row, how it reads its cells and registers the files it needs, the
// operations the scenario thread calls on it, and the two bases for commands that run over time. The row-to-command
// factory lives beside them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/asset_file.h"
#include "story/presentation/lib/enum_text.h"
#include "story/scenario/command_parser.h"
#include "story/scenario/setting_base.h"
#include "story/scenario/string_grid.h"

namespace story {

class AdvEngine;
class EntityData;
class GraphicInfo;
class GraphicInfoList;
class ScenarioPageData;
class ScenarioThread;
class SettingDataManager;

using AssetFile = std::shared_ptr<OrvLib::Modules::ExternalResources::AssetFileBase>;
using AssetFileTypes = OrvLib::Modules::ExternalResources::AssetFileTypes;

/// Who waits for a waitable command while it runs.
enum class CommandWaitTypes { ThisAndAdd = 0, PageWait = 1, InputWait = 2, Add = 3, NoWait = 4 };

template <>
struct EnumTable<CommandWaitTypes> {
    static constexpr std::pair<std::string_view, CommandWaitTypes> entries[] = {
        {"ThisAndAdd", CommandWaitTypes::ThisAndAdd}, {"PageWait", CommandWaitTypes::PageWait},
        {"InputWait", CommandWaitTypes::InputWait},   {"Add", CommandWaitTypes::Add},
        {"NoWait", CommandWaitTypes::NoWait},
    };
};

/// One row of a scenario sheet made runnable. Built once at boot (and again at play time for rows with entities);
/// between runs it keeps only the files it registered and the fields of its own kind.
class CommandBase : public std::enable_shared_from_this<CommandBase> {
public:
    explicit CommandBase(std::shared_ptr<StringGridRow> row) : _rowData(std::move(row)) {}
    virtual ~CommandBase() = default;
    CommandBase(const CommandBase&) = delete;
    CommandBase& operator=(const CommandBase&) = delete;

    /// Set for a checker of sheets: missing files are not reported and no voice is registered.
    static bool IsEditorErrorCheck;

    const std::string& Id() const { return _id; }
    void SetId(std::string id) { _id = std::move(id); }
    const std::shared_ptr<StringGridRow>& RowData() const { return _rowData; }
    const std::shared_ptr<EntityData>& GetEntityData() const { return _entityData; }
    void SetEntityData(std::shared_ptr<EntityData> data) { _entityData = std::move(data); }
    bool IsEntityType() const { return _entityData != nullptr; }
    ScenarioThread* CurrentTread() const { return _currentTread; }
    void SetCurrentTread(ScenarioThread* thread) { _currentTread = thread; }

    virtual std::optional<std::vector<std::string>> GetJumpLabels() const { return std::nullopt; }
    /// Ids of commands made from the same row, right after this one.
    virtual std::vector<std::string> GetExtraCommandIdArray(const CommandBase* /*next*/) const { return {}; }
    virtual void InitFromPageData(ScenarioPageData& /*page*/) {}
    virtual void DoCommand(AdvEngine& engine) = 0;
    /// True while the thread must keep waiting on this command; asked once per frame after DoCommand.
    virtual bool Wait(AdvEngine& /*engine*/) { return false; }
    virtual bool IsIfCommand() const { return false; }
    virtual bool IsTypePage() const { return false; }
    virtual bool IsTypePageEnd() const { return false; }

    // Cells, read as the row reads them.
    template <class T>
    T ParseCell(Column column) const {
        return _rowData->ParseCell<T>(column);
    }
    template <class T>
    T ParseCellOptional(Column column, T defaultValue) const {
        return _rowData->ParseCellOptional<T>(column, std::move(defaultValue));
    }
    template <class T>
    bool TryParseCell(Column column, T& value) const {
        return _rowData->TryParseCell(column, value);
    }
    template <class T>
    std::vector<T> ParseCellArray(Column column) const {
        return _rowData->ParseCellArray<T>(column);
    }
    template <class T>
    std::vector<T> ParseCellOptionalArray(Column column, std::vector<T> defaultValue) const {
        return _rowData->ParseCellOptionalArray<T>(column, std::move(defaultValue));
    }
    bool IsEmptyCell(Column column) const { return _rowData->IsEmptyCell(column); }
    /// The page text of the row; there is no language table, so it is the `Text` cell.
    std::string ParseCellLocalizedText() const;
    /// The label of a "*name" cell; a cell that is no label is logged and returned as it is.
    std::string ParseScenarioLabel(Column column) const;
    std::string ToErrorString(std::string_view message) const { return _rowData->ToErrorString(message); }

    // Files.
    AssetFile AddLoadFile(const std::string& path, std::shared_ptr<const IAssetFileSettingData> settingData);
    AssetFile AddLoadFile(const std::string& path, AssetFileTypes fileType,
                          std::shared_ptr<const IAssetFileSettingData> settingData);
    void AddLoadGraphic(const GraphicInfoList* list);
    void AddLoadGraphic(const std::shared_ptr<GraphicInfo>& graphic);
    void Download() const;
    void Load();
    bool IsLoadEnd() const;
    void Unload();
    bool IsExistLoadFile() const { return _loadFileList && !_loadFileList->empty(); }
    const std::vector<AssetFile>* LoadFileList() const { return _loadFileList ? &*_loadFileList : nullptr; }

private:
    AssetFile AddFile(AssetFile file);

    std::string _id;
    std::shared_ptr<StringGridRow> _rowData;
    std::shared_ptr<EntityData> _entityData;
    ScenarioThread* _currentTread = nullptr;
    std::optional<std::vector<AssetFile>> _loadFileList;
};

using CommandPtr = std::shared_ptr<CommandBase>;

/// A command that runs over time and registers with its thread's wait list while it does.
class CommandWaitBase : public CommandBase {
public:
    using CommandBase::CommandBase;

    CommandWaitTypes WaitType() const { return _waitType; }
    void SetWaitType(CommandWaitTypes type) { _waitType = type; }

    void DoCommand(AdvEngine& engine) override;
    bool Wait(AdvEngine& engine) override;
    /// Called by the command itself when its timed work has ended.
    void OnComplete(ScenarioThread* thread);

protected:
    virtual void OnStart(AdvEngine& engine, ScenarioThread* thread) = 0;

private:
    CommandWaitTypes _waitType = CommandWaitTypes::ThisAndAdd;
};

/// What an effect command works on.
enum class EffectTargetTypes { Default = 0, Camera = 1, Graphics = 2, MessageWindow = 3 };

template <>
struct EnumTable<EffectTargetTypes> {
    static constexpr std::pair<std::string_view, EffectTargetTypes> entries[] = {
        {"Default", EffectTargetTypes::Default},
        {"Camera", EffectTargetTypes::Camera},
        {"Graphics", EffectTargetTypes::Graphics},
        {"MessageWindow", EffectTargetTypes::MessageWindow},
    };
};

/// A timed effect on an object that the effect manager finds at start. Made in two steps: the constructor keeps
/// the row, and `OnParse` (overridable) reads it once the object is whole.
class CommandEffectBase : public CommandWaitBase {
public:
    using CommandWaitBase::CommandWaitBase;

    EffectTargetTypes Target() const { return _target; }
    const std::string& TargetName() const { return _targetName; }

    virtual void OnParse(SettingDataManager& dataManager);

protected:
    void OnStart(AdvEngine& engine, ScenarioThread* thread) override;
    virtual void OnStartEffect(yk::GameObject& target, AdvEngine& engine, ScenarioThread* thread) = 0;

    void ParseEffectTarget(Column column);
    void ParseWait(Column column);
    void SetTarget(EffectTargetTypes target) { _target = target; }
    void SetTargetName(std::string name) { _targetName = std::move(name); }

private:
    EffectTargetTypes _target = EffectTargetTypes::Default;
    std::string _targetName;
};

/// Stands for a row that no factory could turn into a command.
class CommandError : public CommandBase {
public:
    using CommandBase::CommandBase;
    void DoCommand(AdvEngine& engine) override;
};

/// The command's row as a file's setting. It keeps the row, not the command: the command keeps its files, and a
/// file that kept its command would keep both alive for ever.
class CommandSetting : public IAssetFileSettingData {
public:
    explicit CommandSetting(const CommandBase& command) : _row(command.RowData()) {}
    const StringGridRow* RowData() const override { return _row.get(); }

private:
    std::shared_ptr<const StringGridRow> _row;
};

/// Rows to commands.
struct CommandFactory {
    using CreateCustomCommandFromID = std::function<CommandPtr(
        const std::string& id, const std::shared_ptr<StringGridRow>& row, SettingDataManager& dataManager)>;
    /// Asked before the built-in factory; the engine clears it at boot.
    static CreateCustomCommandFromID OnCreateCustomCommandFromID;

    /// A data row to its command; none for comment rows and rows empty in every named column. A row that no
    /// factory takes is logged and becomes a CommandError.
    static CommandPtr CreateCommand(const std::shared_ptr<StringGridRow>& row, SettingDataManager& dataManager);
    static CommandPtr CreateCommand(const std::string& id, const std::shared_ptr<StringGridRow>& row,
                                    SettingDataManager& dataManager);
    static CommandPtr CreateCommandDefault(const std::string& id, const std::shared_ptr<StringGridRow>& row,
                                           SettingDataManager& dataManager);
};

}  // namespace story
