// Imported story data: chapters of setting sheets and books of scenario sheets, the kinds of sheet told apart by
// name, macros, and the import of one chapter from its sheet files.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "story/scenario/param_manager.h"
#include "story/scenario/string_grid.h"

namespace story {

class CommandBase;
class DataManager;
class ISetting;
class SettingDataManager;

/// Sheet kinds by name. The patterns are searched anywhere in the name.
struct SheetParser {
    static constexpr std::string_view SheetNameBoot = "Boot";
    static constexpr std::string_view SheetNameScenario = "Scenario";
    static constexpr std::string_view SheetNameCharacter = "Character";
    static constexpr std::string_view SheetNameTexture = "Texture";
    static constexpr std::string_view SheetNameSound = "Sound";
    static constexpr std::string_view SheetNameLayer = "Layer";
    static constexpr std::string_view SheetNameSceneGallery = "SceneGallery";
    static constexpr std::string_view SheetNameLocalize = "Localize";
    static constexpr std::string_view SheetNameAnimation = "Animation";
    static constexpr std::string_view SheetNameLipSynch = "LipSynch";
    static constexpr std::string_view SheetNameEyeBlink = "EyeBlink";
    static constexpr std::string_view SheetNameParticle = "Particle";
    static constexpr std::string_view SheetNameOtherObject = "Object";

    static bool IsDisableSheetName(std::string_view name);
    /// "Param", or a name with at least one character before "{}".
    static bool IsParamSheetName(std::string_view name);
    /// "Animation", or a name with at least one character before "[]".
    static bool IsAnimationSheetName(std::string_view name);
    static bool IsSettingsSheet(std::string_view name);
    static bool IsScenarioSheet(std::string_view name);
    /// The table that takes the sheet, or none (logged NotSettingSheet).
    static ISetting* FindSettingData(SettingDataManager& manager, std::string_view name);
};

/// One macro: its header row of default argument values and its body rows.
class MacroData {
public:
    MacroData(std::shared_ptr<StringGridRow> header, std::vector<std::shared_ptr<StringGridRow>> dataList)
        : _header(std::move(header)), _dataList(std::move(dataList)) {}

    const std::shared_ptr<StringGridRow>& Header() const { return _header; }
    const std::vector<std::shared_ptr<StringGridRow>>& DataList() const { return _dataList; }

    /// The body rows as rows of the calling row's sheet, their cells placed by header name, arguments substituted.
    std::vector<std::shared_ptr<StringGridRow>> MacroExpansion(const StringGridRow& calling,
                                                               std::string_view debugText) const;
    /// Each "%Name" of a macro header becomes the calling row's cell, else the macro's default.
    std::string ParaseMacroArg(std::string_view text, const StringGridRow& calling) const;

private:
    std::shared_ptr<StringGridRow> _header;
    std::vector<std::shared_ptr<StringGridRow>> _dataList;
};

/// Macro sheets are recognised and read, but no macro is recorded: every row passes unexpanded.
class MacroManager {
public:
    static constexpr std::string_view SheetNamePattern = "Macro[0-9]";
    static constexpr int MaxDepth = 16;

    /// "Macro", or a name holding "Macro" and a digit.
    static bool IsMacroName(std::string_view name);
    /// False for a name that is no macro sheet's.
    bool TryAddMacroData(std::string_view name, const StringGrid& grid);
    bool TryParseMacoBegin(const StringGridRow& row, std::string& name) const;
    /// True when the row called a macro; its expansion went to `output`.
    bool TryMacroExpansion(const std::shared_ptr<StringGridRow>& row,
                           std::vector<std::shared_ptr<StringGridRow>>& output, std::string debugText,
                           int depth = 0) const;

private:
    std::unordered_map<std::string, MacroData> _macroDataTbl;
};

/// A scenario sheet as imported: comments dropped, macros expanded, entities resolved with the default parameters.
class ImportScenarioSheet : public StringGrid {
public:
    ImportScenarioSheet(const StringGrid& source, SettingDataManager& settings, const MacroManager& macros);

    /// The position of the row's entity data, or -1.
    int GetEntityIndex(int rowIndex) const;
    /// One command per data row that makes one, in sheet order, each with its row's entity data.
    std::vector<std::shared_ptr<CommandBase>> CreateCommandList(SettingDataManager& dataManager) const;
    const std::vector<int>& EntityIndexTbl() const { return _entityIndexTbl; }
    const std::vector<std::shared_ptr<EntityData>>& EntityDataList() const { return _entityDataList; }

private:
    std::vector<int> _entityIndexTbl;
    std::vector<std::shared_ptr<EntityData>> _entityDataList;
};

/// One scenario sheet kept on its own with its name; nothing in the game reads it.
class ImportSheet {
public:
    void AddSheets(std::string sheetName, std::shared_ptr<ImportScenarioSheet> sheet) {
        _sheetName = std::move(sheetName);
        _importGrid = std::move(sheet);
    }
    const std::string& SheetName() const { return _sheetName; }
    const std::shared_ptr<ImportScenarioSheet>& ImportGrid() const { return _importGrid; }

private:
    std::string _sheetName;
    std::shared_ptr<ImportScenarioSheet> _importGrid;
};

class ImportBook {
public:
    static constexpr int32_t Version = 0;

    bool CheckVersion() const { return _importVersion == Version; }
    void SetImportVersion(int32_t version) { _importVersion = version; }
    std::vector<std::shared_ptr<ImportScenarioSheet>>& ImportGridList() { return _importGridList; }
    void BootInit();

private:
    int32_t _importVersion = Version;
    std::vector<std::shared_ptr<ImportScenarioSheet>> _importGridList;
};

class ChapterData {
public:
    const std::string& ChapterName() const { return _chapterName; }
    void Init(std::string name) { _chapterName = std::move(name); }
    std::vector<std::shared_ptr<ImportBook>>& DataList() { return _dataList; }
    std::vector<std::shared_ptr<StringGrid>>& SettingList() { return _settingList; }
    bool IsInited() const { return _isInited; }

    /// Hands every setting sheet to its table, then boots the table of each sheet. A sheet whose rows the table
    /// cannot take is logged and left out.
    void BootInit(SettingDataManager& manager);
    /// Hands every scenario sheet of every book to the engine's table.
    void AddScenario(DataManager& dataManager);

private:
    std::string _chapterName;
    std::vector<std::shared_ptr<ImportBook>> _dataList;
    std::vector<std::shared_ptr<StringGrid>> _settingList;
    bool _isInited = false;
};

class ImportScenarios {
public:
    static constexpr int32_t Version = 3;

    bool CheckVersion() const { return _importVersion == Version; }
    void SetImportVersion(int32_t version) { _importVersion = version; }
    const std::vector<std::shared_ptr<ChapterData>>& Chapters() const { return _chapters; }
    void AddChapter(std::shared_ptr<ChapterData> chapter) { _chapters.push_back(std::move(chapter)); }
    /// Only when no listed chapter has the same name.
    bool TryAddChapter(std::shared_ptr<ChapterData> chapter);

private:
    int32_t _importVersion = Version;
    std::vector<std::shared_ptr<ChapterData>> _chapters;
};

/// Reads a file's text, or none when it cannot be read.
using SheetReader = std::function<std::optional<std::string>(const std::string& path)>;

/// Imports the chapter that a manifest lists. The manifest is UTF-8 text naming one sheet file a line, relative to
/// the manifest's folder, in order; blank lines and lines starting with "#" are skipped. The chapter is named after
/// the manifest file. Macro sheets are dropped, setting sheets kept, and the others become one book of scenario
/// sheets, whose entities are resolved against the chapter's parameter sheets ("player_name" included).
std::shared_ptr<ChapterData> ImportChapter(const std::string& manifestPath, const SheetReader& read,
                                           ParamManager::PlayerNameSource playerName = {});

}  // namespace story
