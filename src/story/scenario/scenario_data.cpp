/*
 * Turns imported sheets into a runnable scenario table and answers lookups and preload queries on
 * it. Booting registers one scenario per sheet, then initialises each: rows become commands,
 * commands ask for extra ones, and the list is cut into labels and the labels into pages. Labels
 * of one scenario are chained through Next, and jumps are resolved by name through the data
 * manager, so a jump can reach a label of another sheet. Lookups by label therefore need the
 * scenarios to be initialised first. The preload methods walk pages, the label chain and jump
 * targets, gathering files into a duplicate-free set until a limit or a jump depth is reached.
 */
#include "story/scenario/scenario_data.h"

#include <fmt/format.h>

#include <algorithm>

#include "story/presentation/lib/error_msg.h"
#include "story/scenario/commands.h"
#include "story/scenario/import_scenarios.h"

namespace story {

// Refuses an empty handle or a file already held, so Size counts distinct files and the order is
// that of first addition. The preload limits compare against that size.
bool AssetFileSet::Add(const AssetFile& file) {
    if (!file || Contains(file)) return false;
    _files.push_back(file);
    return true;
}

bool AssetFileSet::Contains(const AssetFile& file) const {
    return std::ranges::find(_files, file) != _files.end();
}

// Pages.

ScenarioPageData::ScenarioPageData(ScenarioLabelData& label, int pageNo, std::vector<CommandPtr> commands)
    : _label(&label), _pageNo(pageNo), _commandList(std::move(commands)) {}

void ScenarioPageData::Init() {
    for (const auto& command : _commandList) command->InitFromPageData(*this);
    _enableSave = true;
    // Remembers where the first page-type command sits, which EnableSaveTextTop compares against.
    // A page without one leaves the index as it was.
    const auto top = std::ranges::find_if(_commandList, [](const CommandPtr& c) { return c->IsTypePage(); });
    if (top != _commandList.end()) _indexTextTopCommand = static_cast<int>(top - _commandList.begin());
}

const CommandPtr& ScenarioPageData::GetCommand(int index) const {
    // The shared empty pointer lets an out-of-range index return a valid reference, so callers
    // test the result for null instead of checking the range.
    static const CommandPtr none;
    return index >= 0 && index < static_cast<int>(_commandList.size()) ? _commandList[index] : none;
}

void ScenarioPageData::ChangeTextDataOnCreateEntity(int index, std::shared_ptr<CommandText> text) {
    if (index < 0 || index >= static_cast<int>(_textDataList.size())) {
        LogError("  Index error On CreateEntity ");
        return;
    }
    _textDataList[index] = std::move(text);
}

// The first non-empty name fixes the page's window. Repeating the same name is accepted; a
// different one is logged and the first stays in force.
void ScenarioPageData::InitMessageWindowName(const CommandBase& command, const std::string& windowName) {
    if (windowName.empty()) return;
    if (_messageWindowName.empty()) {
        _messageWindowName = windowName;
    } else if (_messageWindowName != windowName) {
        LogError(command.ToErrorString(windowName + ": WindowName already set is this page"));
    }
}

// True only for the page's first page-type command, and not when that command also opens the page.
// The null check has to come first: GetCommand yields null for a bad index, which would otherwise
// compare equal to a null command.
bool ScenarioPageData::EnableSaveTextTop(const CommandBase* command) const {
    if (!command || !_enableSave || _commandList.empty() || _commandList.front().get() == command) return false;
    return GetCommand(_indexTextTopCommand).get() == command;
}

void ScenarioPageData::AddToFileSet(AssetFileSet& set) const {
    for (const auto& command : _commandList) {
        if (!command->IsExistLoadFile()) continue;
        for (const auto& file : *command->LoadFileList()) set.Add(file);
    }
}

namespace {

// Resolves the jump names of the commands to labels, in command order. Names that no scenario
// knows are left out without a log, and a label named twice appears twice. With autoJumpsOnly,
// commands outside the four jump types tested here are passed over even if they name labels.
std::vector<ScenarioLabelData*> LabelsOf(const std::vector<CommandPtr>& commands, DataManager& dataManager,
                                         bool autoJumpsOnly) {
    std::vector<ScenarioLabelData*> labels;
    for (const auto& command : commands) {
        if (autoJumpsOnly && !dynamic_cast<const CommandJump*>(command.get()) &&
            !dynamic_cast<const CommandJumpRandom*>(command.get()) &&
            !dynamic_cast<const CommandJumpSubroutine*>(command.get()) &&
            !dynamic_cast<const CommandJumpSubroutineRandom*>(command.get()))
            continue;
        const auto names = command->GetJumpLabels();
        if (!names) continue;
        for (const auto& name : *names) {
            if (auto* label = dataManager.FindScenarioLabelData(name)) labels.push_back(label);
        }
    }
    return labels;
}

}  // namespace

const std::vector<ScenarioLabelData*>& ScenarioPageData::GetJumpScenarioLabelDataList(DataManager& dataManager) {
    // Resolved once and kept, so a name unknown at the first call stays missing afterwards. The
    // first call should come after all scenarios are initialised.
    if (!_jumpLabels) _jumpLabels = LabelsOf(_commandList, dataManager, false);
    return *_jumpLabels;
}

const std::vector<ScenarioLabelData*>& ScenarioPageData::GetAutoJumpLabels(DataManager& dataManager) {
    if (!_autoJumpLabels) _autoJumpLabels = LabelsOf(_commandList, dataManager, true);
    return *_autoJumpLabels;
}

// Decides from the first if-family command at or after the index whether the index lies inside a
// block. An opening CommandIf means it lies outside, so the index is returned unchanged; another
// branch command or the end means inside, and the result is the next CommandEndIf. For Text, If,
// Text, EndIf, index 0 stays 0 while index 2 becomes 3.
int ScenarioPageData::GetIfSkipCommandIndex(int index) const {
    for (int i = index; i < static_cast<int>(_commandList.size()); ++i) {
        if (!_commandList[i]->IsIfCommand()) continue;
        if (dynamic_cast<const CommandIf*>(_commandList[i].get())) return index;
        for (int j = index + 1; j < static_cast<int>(_commandList.size()); ++j) {
            if (dynamic_cast<const CommandEndIf*>(_commandList[j].get())) return j;
        }
    }
    return index;
}

void ScenarioPageData::Download() const {
    for (const auto& command : _commandList) command->Download();
}

// Labels.

ScenarioLabelData::ScenarioLabelData(std::string label, std::shared_ptr<CommandScenarioLabel> labelCommand,
                                     std::vector<CommandPtr> commands)
    : _scenarioLabel(std::move(label)), _labelCommand(std::move(labelCommand)), _commandList(std::move(commands)) {
    // Cuts the commands into consecutive pages. GetPageEndCommandIndex gives an inclusive end that
    // is never below begin, so each round advances and no command is lost or shared between pages.
    // An empty list makes a label with no pages.
    for (int begin = 0; begin < static_cast<int>(_commandList.size());) {
        const int end = GetPageEndCommandIndex(begin);
        std::vector<CommandPtr> pageCommands(_commandList.begin() + begin, _commandList.begin() + end + 1);
        _pageDataList.push_back(
            std::make_unique<ScenarioPageData>(*this, static_cast<int>(_pageDataList.size()), std::move(pageCommands)));
        begin = end + 1;
    }
    // Runs only after the page list is complete, so a command that reaches the label through its
    // page sees the final page count. The next label is not linked yet at this point, since that
    // happens after construction.
    for (auto& page : _pageDataList) page->Init();
}

// Finds the last command of the page starting at begin, which must be a valid index. Without a
// page-end command the page takes all that remains.
int ScenarioLabelData::GetPageEndCommandIndex(int begin) const {
    const int count = static_cast<int>(_commandList.size());
    int end = -1;
    for (int i = begin; i < count; ++i) {
        if (_commandList[i]->IsTypePageEnd()) {
            end = i;
            break;
        }
    }
    if (end < 0) return count - 1;
    // Stretches the page to a following CommandEndPage, unless another page-type command comes
    // first. With the page end at 1 and CommandEndPage at 3, the page ends at 3; if a page-type
    // command stands at 2, it ends at 1.
    for (int i = end; i < count; ++i) {
        const CommandBase* command = _commandList[i].get();
        if (i > end && command->IsTypePage()) return end;
        if (dynamic_cast<const CommandEndPage*>(command)) return i;
    }
    return end;
}

// The label command is null for the stretch ahead of a scenario's first label, which then has no
// title and is no save point.
std::string ScenarioLabelData::SaveTitle() const {
    return _labelCommand ? _labelCommand->Title() : std::string();
}

bool ScenarioLabelData::IsSavePoint() const {
    return _labelCommand && _labelCommand->Type() == CommandScenarioLabel::ScenarioLabelTypes::SavePoint;
}

ScenarioPageData* ScenarioLabelData::GetPageData(int page) const {
    return page >= 0 && page < PageNum() ? _pageDataList[page].get() : nullptr;
}

// Tells whether preloading should stop at this label instead of running on into the next. A
// closing CommandPageControler is looked through to the command before it. Three of the jump types
// count as an end only when their Arg2 cell is empty; otherwise play is treated as able to
// continue. An empty label is not an end.
bool ScenarioLabelData::IsEndPreLoad() const {
    if (_commandList.empty()) return false;
    const CommandBase* last = _commandList.back().get();
    if (dynamic_cast<const CommandPageControler*>(last) && _commandList.size() >= 2)
        last = _commandList[_commandList.size() - 2].get();
    const bool emptyArg2 = last->IsEmptyCell(ColumnNames::Arg2);
    return dynamic_cast<const CommandEndScenario*>(last) || dynamic_cast<const CommandSelectionEnd*>(last) ||
           dynamic_cast<const CommandSelectionClickEnd*>(last) || dynamic_cast<const CommandJumpRandomEnd*>(last) ||
           ((dynamic_cast<const CommandJump*>(last) || dynamic_cast<const CommandJumpSubroutine*>(last) ||
             dynamic_cast<const CommandJumpSubroutineRandom*>(last)) &&
            emptyArg2);
}

AssetFileSet ScenarioLabelData::MakePreloadFileListSub(DataManager& dataManager, int page, int maxFilePreload,
                                                       int preloadDeep) {
    AssetFileSet set;
    // The start page applies to the first label only; each later label in the chain is walked from
    // page 0.
    for (const ScenarioLabelData* label = this; label; label = label->_next, page = 0) {
        for (int p = page; p < label->PageNum(); ++p) {
            label->_pageDataList[p]->AddToFileSet(set);
            // The limit is tested after a whole page has been added, so the result can exceed it.
            // With a limit of 5, pages bringing 4 and then 3 new files return 7.
            if (static_cast<int>(set.Size()) >= maxFilePreload) return set;
        }
        if (label->IsEndPreLoad()) {
            // Jumps are followed only from the label where the walk stops, and from its start page
            // onward if that is also the first label.
            label->PreloadDeep(dataManager, page, set, maxFilePreload, preloadDeep);
            return set;
        }
    }
    return set;
}

void ScenarioLabelData::PreloadDeep(DataManager& dataManager, int startPage, AssetFileSet& set, int maxFilePreload,
                                    int deep) const {
    if (deep <= 0 || static_cast<int>(set.Size()) >= maxFilePreload) return;
    for (int p = std::max(startPage, 0); p < PageNum(); ++p) {
        for (ScenarioLabelData* label : _pageDataList[p]->GetJumpScenarioLabelDataList(dataManager))
            label->PreloadDeepLabel(dataManager, set, maxFilePreload, deep);
    }
}

// Adds only the target's first page, then follows that page's automatic jumps. The depth drops by
// one per label, which also ends the recursion when labels jump to each other in a circle.
// Starting at 2, the direct targets and the targets of their automatic jumps are added, and the
// next level returns at once.
void ScenarioLabelData::PreloadDeepLabel(DataManager& dataManager, AssetFileSet& set, int maxFilePreload,
                                         int deep) const {
    if (deep <= 0) return;
    --deep;
    if (PageNum() == 0 || static_cast<int>(set.Size()) >= maxFilePreload) return;
    _pageDataList[0]->AddToFileSet(set);
    if (static_cast<int>(set.Size()) >= maxFilePreload) return;
    for (ScenarioLabelData* label : _pageDataList[0]->GetAutoJumpLabels(dataManager))
        label->PreloadDeepLabel(dataManager, set, maxFilePreload, deep);
}

void ScenarioLabelData::Download() const {
    for (const auto& page : _pageDataList) page->Download();
}

// Scenarios.

ScenarioData::ScenarioData(std::shared_ptr<ImportScenarioSheet> sheet)
    : _name(sheet->SheetName()), _dataGrid(std::move(sheet)) {}

const std::string& ScenarioData::DataGridName() const {
    return _dataGrid->Name();
}

void ScenarioData::Init(SettingDataManager& dataManager) {
    _isInit = false;
    std::vector<CommandPtr> commands = _dataGrid->CreateCommandList(dataManager);
    // Extra commands must be inserted before the list is split, so that they land inside the
    // pages.
    AddExtraCommand(commands, dataManager);
    MakeScanerioLabelData(commands);
    _isInit = true;
}

void ScenarioData::AddExtraCommand(std::vector<CommandPtr>& commands, SettingDataManager& dataManager) const {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // Held by value because the insertions below can reallocate the vector, which would leave
        // a reference dangling. The next pointer is used only before the first insertion.
        const CommandPtr asking = commands[i];
        const CommandBase* next = i + 1 < commands.size() ? commands[i + 1].get() : nullptr;
        const auto ids = asking->GetExtraCommandIdArray(next);
        std::size_t inserted = 0;
        for (const auto& id : ids) {
            auto extra = CommandFactory::CreateCommand(id, asking->RowData(), dataManager);
            if (!extra) continue;
            // The extra command comes from the same row, so it shares the entity data of the
            // command that asked for it.
            if (asking->IsEntityType()) extra->SetEntityData(asking->GetEntityData());
            commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(i + 1 + inserted), std::move(extra));
            ++inserted;
        }
        // Steps over the inserted commands, so they are not asked for extras of their own. With
        // two inserted after index 2, i becomes 4 and the loop goes on at 5.
        i += inserted;
    }
}

// Commands ahead of the first label command form a label named after the scenario, made even when
// it is empty. Label commands themselves are kept apart from the pages. An empty command list
// makes no labels at all, not even that one.
void ScenarioData::MakeScanerioLabelData(const std::vector<CommandPtr>& commands) {
    if (commands.empty()) return;
    ScenarioLabelData* last = nullptr;
    std::string label = _name;
    std::shared_ptr<CommandScenarioLabel> labelCommand;
    std::size_t begin = 0;
    while (true) {
        std::size_t end = begin;
        while (end < commands.size() && !dynamic_cast<const CommandScenarioLabel*>(commands[end].get())) ++end;
        std::vector<CommandPtr> labelCommands(commands.begin() + static_cast<std::ptrdiff_t>(begin),
                                              commands.begin() + static_cast<std::ptrdiff_t>(end));
        // A repeated label is logged and its commands are dropped. Because last is not moved, the
        // chain links the previous accepted label straight to the next accepted one.
        if (FindScenarioLabelData(label)) {
            LogError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::RedefinitionScenarioLabel, label, DataGridName()));
        } else {
            auto data = std::make_unique<ScenarioLabelData>(label, labelCommand, std::move(labelCommands));
            if (last) last->SetNext(data.get());
            last = data.get();
            _scenarioLabels.emplace_back(label, std::move(data));
        }
        // A label command in last position still gets its label: begin then equals the size, and
        // one more round makes it with no commands before stopping here.
        if (end >= commands.size()) break;
        labelCommand = std::static_pointer_cast<CommandScenarioLabel>(commands[end]);
        label = labelCommand->ScenarioLabel();
        begin = end + 1;
    }
}

ScenarioLabelData* ScenarioData::FindScenarioLabelData(const std::string& label) const {
    const auto found = std::ranges::find(_scenarioLabels, label, &decltype(_scenarioLabels)::value_type::first);
    return found == _scenarioLabels.end() ? nullptr : found->second.get();
}

// Null both for an unknown label and for the last one of the scenario, as the chain does not cross
// into another scenario.
ScenarioLabelData* ScenarioData::FindNextScenarioLabelData(const std::string& label) const {
    const ScenarioLabelData* data = FindScenarioLabelData(label);
    return data ? data->Next() : nullptr;
}

void ScenarioData::Download() const {
    for (const auto& [name, label] : _scenarioLabels) label->Download();
}

// The imported sheets become commands and scenarios.

std::vector<CommandPtr> ImportScenarioSheet::CreateCommandList(SettingDataManager& dataManager) const {
    std::vector<CommandPtr> commands;
    for (const auto& row : Rows()) {
        // Rows above the data area, empty rows and commented-out rows make no command, nor do rows
        // for which the factory returns nothing. Command positions therefore do not match row
        // indices.
        if (row->RowIndex() < DataTopRow() || row->IsEmptyOrCommantOut()) continue;
        auto command = CommandFactory::CreateCommand(row, dataManager);
        if (!command) continue;
        // A negative entity index marks a row without entity data.
        if (const int entity = GetEntityIndex(row->RowIndex()); entity >= 0)
            command->SetEntityData(EntityDataList().at(static_cast<std::size_t>(entity)));
        commands.push_back(std::move(command));
    }
    return commands;
}

void ChapterData::AddScenario(DataManager& dataManager) {
    for (const auto& book : _dataList) {
        for (const auto& sheet : book->ImportGridList()) dataManager.AddScenario(sheet);
    }
}

// The engine's table.

void DataManager::Describe(yk::Type<DataManager>& type) {
    type.Field("_isBackGroundDownload", &DataManager::_isBackGroundDownload);
}

void DataManager::BootInit(std::string_view resourceDir, std::string_view assetRoot) {
    _settingDataManager.BootInit(resourceDir, assetRoot);
}

// Sheets are told apart by sheet name. The first with a name wins; a later one is logged and
// ignored before its links are set up.
void DataManager::AddScenario(const std::shared_ptr<ImportScenarioSheet>& sheet) {
    const std::string& name = sheet->SheetName();
    if (std::ranges::find(_scenarioDataTbl, name, &decltype(_scenarioDataTbl)::value_type::first) !=
        _scenarioDataTbl.end()) {
        LogError(fmt::format("{0} is already contains", name));
        return;
    }
    sheet->InitLink();
    _scenarioDataTbl.emplace_back(name, std::make_unique<ScenarioData>(sheet));
}

// The asynchronous path hands the download to the routine, because the commands that know their
// files exist only once the scenarios are initialised. On that path the call can return before all
// labels can be found.
void DataManager::BootInitScenario(bool async) {
    if (async) {
        StartRoutine(CoBootInitScenariodData());
        return;
    }
    BootInitScenariodData();
    if (_isBackGroundDownload) DownloadAll();
}

void DataManager::BootInitScenariodData() {
    if (const auto& imported = _settingDataManager.ImportedScenarios()) {
        for (const auto& chapter : imported->Chapters()) chapter->AddScenario(*this);
    }
    for (auto& [name, scenario] : _scenarioDataTbl) scenario->Init(_settingDataManager);
}

yk::Routine DataManager::CoBootInitScenariodData() {
    if (const auto& imported = _settingDataManager.ImportedScenarios()) {
        for (const auto& chapter : imported->Chapters()) chapter->AddScenario(*this);
    }
    // Initialises one scenario per frame to spread the load. An index is used because it stays
    // usable if the table grows while the routine is suspended, where an iterator could be
    // invalidated.
    for (std::size_t i = 0; i < _scenarioDataTbl.size(); ++i) {
        _scenarioDataTbl[i].second->Init(_settingDataManager);
        co_await yk::NextFrame{};
    }
    if (_isBackGroundDownload) DownloadAll();
}

void DataManager::StartBackGroundDownloadResource() {
    if (_isBackGroundDownload) DownloadAll();
}

void DataManager::DownloadAll() {
    for (const auto& [name, scenario] : _scenarioDataTbl) scenario->Download();
    _settingDataManager.DownloadAll();
}

// Searches in registration order, so when two scenarios hold the same label the earlier one
// answers.
ScenarioData* DataManager::FindScenarioData(const std::string& label) const {
    for (const auto& [name, scenario] : _scenarioDataTbl) {
        if (scenario->IsContainsScenarioLabel(label)) return scenario.get();
    }
    return nullptr;
}

bool DataManager::IsLoadEndScenarioLabel(const std::string& label) const {
    if (FindScenarioData(label)) return true;
    LogError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::NotFoundScnarioLabel, label));
    return false;
}

ScenarioLabelData* DataManager::FindScenarioLabelData(const std::string& label) const {
    ScenarioData* scenario = FindScenarioData(label);
    return scenario ? scenario->FindScenarioLabelData(label) : nullptr;
}

// Keeps searching past a scenario where the label is missing or last, so the result is the first
// successor found in any scenario, or null if there is none.
ScenarioLabelData* DataManager::NextScenarioLabelData(const std::string& label) const {
    for (const auto& [name, scenario] : _scenarioDataTbl) {
        if (auto* next = scenario->FindNextScenarioLabelData(label)) return next;
    }
    return nullptr;
}

AssetFileSet DataManager::MakePreloadFileList(const std::string& label, int page, int maxFilePreload, int preloadDeep) {
    ScenarioData* scenario = FindScenarioData(label);
    // An unknown label gives an empty set and no log entry, unlike IsLoadEndScenarioLabel.
    if (!scenario) return {};
    return scenario->FindScenarioLabelData(label)->MakePreloadFileListSub(*this, page, maxFilePreload, preloadDeep);
}

YK_COMPONENT(DataManager)

}  // namespace story
