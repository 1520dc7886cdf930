// What the player walks: one scenario per scenario sheet, its labels, their pages of commands, and the engine's table
// of scenarios that answers label lookups and preload lists. Built once at boot and only read afterwards.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/objects/component.h"
#include "story/scenario/command_base.h"
#include "story/scenario/setting_data_manager.h"

namespace story {

// These types appear here only behind pointers and references, so naming them is enough and their
// headers stay out.
class CommandScenarioLabel;
class CommandText;
class DataManager;
class ImportScenarioSheet;
// Needed ahead of its definition because each page points back to its label while the label owns
// its pages.
class ScenarioLabelData;

/// A set of files in insertion order, each once.
class AssetFileSet {
public:
    bool Add(const AssetFile& file);
    bool Contains(const AssetFile& file) const;
    std::size_t Size() const { return _files.size(); }
    const std::vector<AssetFile>& Files() const { return _files; }

private:
    std::vector<AssetFile> _files;
};

// One page of a label. It keeps a plain pointer to its label and shares ownership of its commands,
// so it must not outlive the label but can hand out commands that do.
class ScenarioPageData {
public:
    ScenarioPageData(ScenarioLabelData& label, int pageNo, std::vector<CommandPtr> commands);

    // Gives a changeable label even from a const page, since only the pointer is const here.
    ScenarioLabelData& GetScenarioLabelData() const { return *_label; }
    int PageNo() const { return _pageNo; }
    const std::vector<CommandPtr>& CommandList() const { return _commandList; }
    const std::vector<std::shared_ptr<CommandText>>& TextDataList() const { return _textDataList; }
    const std::string& MessageWindowName() const { return _messageWindowName; }
    // Where the player begins when told to skip the page header; otherwise it begins at 0.
    int IndexTextTopCommand() const { return _indexTextTopCommand; }
    // One of two conditions for the autosave at the page top; the thread's own EnableSaveOnPageTop
    // must agree.
    bool EnableSave() const { return _enableSave; }
    // Looks at text commands only: a page with ten commands and no text among them still counts as
    // empty.
    bool IsEmptyText() const { return _textDataList.empty(); }

    void Init();
    // The page routine asks for rising indexes until it gets an empty pointer, so an index past
    // the end has to give one: with three commands, index 3 ends the page.
    const CommandPtr& GetCommand(int index) const;
    void AddTextData(std::shared_ptr<CommandText> text) { _textDataList.push_back(std::move(text)); }
    void ChangeTextDataOnCreateEntity(int index, std::shared_ptr<CommandText> text);
    void InitMessageWindowName(const CommandBase& command, const std::string& windowName);
    bool EnableSaveTextTop(const CommandBase* command) const;
    void AddToFileSet(AssetFileSet& set) const;
    const std::vector<ScenarioLabelData*>& GetJumpScenarioLabelDataList(DataManager& dataManager);
    const std::vector<ScenarioLabelData*>& GetAutoJumpLabels(DataManager& dataManager);
    // Applied to the start index when play began past page 0 of a label, so that the page is not
    // entered at a command inside an if block.
    int GetIfSkipCommandIndex(int index) const;
    void Download() const;

private:
    ScenarioLabelData* _label;
    int _pageNo;
    std::vector<CommandPtr> _commandList;
    std::vector<std::shared_ptr<CommandText>> _textDataList;
    std::string _messageWindowName;
    int _indexTextTopCommand = 0;
    bool _enableSave = false;
    // Unset is not the same as empty: a page without jump targets can be told from one whose list
    // has not been filled. The pointers do not own the labels.
    std::optional<std::vector<ScenarioLabelData*>> _jumpLabels;
    std::optional<std::vector<ScenarioLabelData*>> _autoJumpLabels;
};

// A label with its commands and the pages made from them. Labels are handled by address
// throughout, in the pages' back pointers, in Next and by the running player.
class ScenarioLabelData {
public:
    ScenarioLabelData(std::string label, std::shared_ptr<CommandScenarioLabel> labelCommand,
                      std::vector<CommandPtr> commands);
    // A copy would hold pages that still point at the first label. Deleting the copy also leaves
    // no implicit move, so a label stays at its address for life.
    ScenarioLabelData(const ScenarioLabelData&) = delete;
    ScenarioLabelData& operator=(const ScenarioLabelData&) = delete;

    const std::string& ScenarioLabel() const { return _scenarioLabel; }
    const std::vector<CommandPtr>& CommandList() const { return _commandList; }
    const std::vector<std::unique_ptr<ScenarioPageData>>& PageDataList() const { return _pageDataList; }
    // Null until SetNext is called. The pointer does not own the next label.
    ScenarioLabelData* Next() const { return _next; }
    void SetNext(ScenarioLabelData* next) { _next = next; }
    // Valid page numbers run from 0 to one less than this.
    int PageNum() const { return static_cast<int>(_pageDataList.size()); }
    std::string SaveTitle() const;
    bool IsSavePoint() const;

    // The player counts upwards and takes null as the end of the label, so a page past the last
    // must give null and not fail.
    ScenarioPageData* GetPageData(int page) const;
    AssetFileSet MakePreloadFileListSub(DataManager& dataManager, int page, int maxFilePreload, int preloadDeep);
    void Download() const;

private:
    int GetPageEndCommandIndex(int begin) const;
    bool IsEndPreLoad() const;
    void PreloadDeep(DataManager& dataManager, int startPage, AssetFileSet& set, int maxFilePreload, int deep) const;
    void PreloadDeepLabel(DataManager& dataManager, AssetFileSet& set, int maxFilePreload, int deep) const;

    std::string _scenarioLabel;
    std::shared_ptr<CommandScenarioLabel> _labelCommand;
    std::vector<CommandPtr> _commandList;
    // Held by unique_ptr so that growing the vector does not move a page the player is in.
    std::vector<std::unique_ptr<ScenarioPageData>> _pageDataList;
    ScenarioLabelData* _next = nullptr;
};

// The labels of one sheet. A vector of pairs keeps them in insertion order, which an unordered map
// would lose.
class ScenarioData {
public:
    explicit ScenarioData(std::shared_ptr<ImportScenarioSheet> sheet);

    const std::string& Name() const { return _name; }
    const std::shared_ptr<ImportScenarioSheet>& DataGrid() const { return _dataGrid; }
    const std::string& DataGridName() const;
    bool IsInit() const { return _isInit; }
    const std::vector<std::pair<std::string, std::unique_ptr<ScenarioLabelData>>>& ScenarioLabels() const {
        return _scenarioLabels;
    }

    void Init(SettingDataManager& dataManager);
    // Costs as much as the lookup itself; call FindScenarioLabelData directly when the label is
    // needed as well.
    bool IsContainsScenarioLabel(const std::string& label) const { return FindScenarioLabelData(label) != nullptr; }
    // Null when the label is absent, which IsContainsScenarioLabel relies on.
    ScenarioLabelData* FindScenarioLabelData(const std::string& label) const;
    ScenarioLabelData* FindNextScenarioLabelData(const std::string& label) const;
    void Download() const;

private:
    void AddExtraCommand(std::vector<CommandPtr>& commands, SettingDataManager& dataManager) const;
    void MakeScanerioLabelData(const std::vector<CommandPtr>& commands);

    std::string _name;
    std::shared_ptr<ImportScenarioSheet> _dataGrid;
    // Label addresses survive growth of this vector, because the pairs move only the owning
    // pointers.
    std::vector<std::pair<std::string, std::unique_ptr<ScenarioLabelData>>> _scenarioLabels;
    bool _isInit = false;
    [[maybe_unused]] bool _downloaded = false;
};

/// The engine's scenarios by sheet name, in insertion order, and its setting tables.
/// The target of a jump.
struct ScenarioJumpData {
    std::string ToLabel;
};

// Owns every scenario and, through them, the labels and pages. Pointers from the lookups below are
// borrowed and stay good only while these tables keep their entries.
class DataManager : public yk::Component {
public:
    static void Describe(yk::Type<DataManager>& type);

    SettingDataManager& GetSettingDataManager() { return _settingDataManager; }
    const std::vector<std::pair<std::string, std::unique_ptr<ScenarioData>>>& ScenarioDataTbl() const {
        return _scenarioDataTbl;
    }
    void SetBackGroundDownload(bool value) { _isBackGroundDownload = value; }

    void BootInit(std::string_view resourceDir, std::string_view assetRoot);
    void BootInitScenario(bool async);
    void BootInitScenariodData();
    void StartBackGroundDownloadResource();
    void DownloadAll();
    /// Adds a chapter's scenario sheets; a sheet name already present is logged and skipped.
    void AddScenario(const std::shared_ptr<ImportScenarioSheet>& sheet);

    ScenarioData* FindScenarioData(const std::string& label) const;
    /// Logs NotFoundScnarioLabel when no scenario holds the label.
    bool IsLoadEndScenarioLabel(const std::string& label) const;
    bool IsLoadEndScenarioLabel(const ScenarioJumpData& jump) const { return IsLoadEndScenarioLabel(jump.ToLabel); }
    // The player ends the thread when this gives null.
    ScenarioLabelData* FindScenarioLabelData(const std::string& label) const;
    // Lets play run on from one label into the following one without a jump; null means that there
    // is none and the thread ends.
    ScenarioLabelData* NextScenarioLabelData(const std::string& label) const;
    // Returns a set of its own for each call, which the thread compares with the one it holds to
    // find the files it can release.
    AssetFileSet MakePreloadFileList(const std::string& label, int page, int maxFilePreload, int preloadDeep);

private:
    yk::Routine CoBootInitScenariodData();

    std::vector<std::pair<std::string, std::unique_ptr<ScenarioData>>> _scenarioDataTbl;
    SettingDataManager _settingDataManager;
    bool _isBackGroundDownload = true;
};

}  // namespace story
