/*
 * Plays a scenario label by label, page by page and command by command, on routines that yield
 * between frames. The player resets the run and hands a label to its main thread, whose label
 * routine awaits a page routine for each page and then goes on to the following label. A break,
 * meaning a cleared thread, a reserved jump or a reserved end, is noticed after a command or page
 * has finished, not in the middle. The page routine then only returns, and the label routine
 * chooses between ending the scenario, jumping and ending the thread.
 */
#include "story/scenario/scenario_player.h"

#include <fmt/format.h>

#include <algorithm>
#include <typeinfo>

#include "framework/debug.h"
#include "platform/objects/runtime.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/lib/error_msg.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/presentation/page.h"
#include "story/presentation/save_objects.h"
#include "story/presentation/ui_manager.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/commands.h"

namespace story {

// Waits.

void WaitManager::StartCommand(CommandWaitBase& command) {
    // A NoWait command is never listed, so it holds nothing up and needs no completion.
    if (command.WaitType() == CommandWaitTypes::NoWait) return;
    // The list shares ownership, so a waiting command made for one play stays alive after the page
    // loop has let go of it. The command must already be owned by a shared_ptr.
    _commandList.push_back(std::static_pointer_cast<CommandWaitBase>(command.shared_from_this()));
}

void WaitManager::CompleteCommand(const CommandWaitBase& command) {
    if (command.WaitType() == CommandWaitTypes::NoWait) return;
    // Matches by address, so of two like commands only the one that finished is taken off.
    const auto found = std::ranges::find_if(_commandList, [&](const auto& c) { return c.get() == &command; });
    if (found != _commandList.end()) _commandList.erase(found);
}

bool WaitManager::Any(std::initializer_list<CommandWaitTypes> types) const {
    return std::ranges::any_of(_commandList, [&](const auto& command) {
        return std::ranges::find(types, command->WaitType()) != types.end();
    });
}

bool WaitManager::IsWaitingAdd() const {
    return Any({CommandWaitTypes::ThisAndAdd, CommandWaitTypes::Add});
}

// Includes both types that IsWaitingInputEffect tests, so that one being true makes this true as
// well. ThisAndAdd counts for neither.
bool WaitManager::IsWaitingPageEndEffect() const {
    return Any({CommandWaitTypes::PageWait, CommandWaitTypes::InputWait, CommandWaitTypes::Add});
}

bool WaitManager::IsWaitingInputEffect() const {
    return Any({CommandWaitTypes::InputWait, CommandWaitTypes::Add});
}

bool IfManager::CheckSkip(const CommandBase* command) const {
    if (!command || !_current) return false;
    // If commands still run inside a skipped block; otherwise the command that ends the block
    // would be skipped with its contents.
    return _current->IsSkpping && !command->IsIfCommand();
}

// Leaves the call stack alone, because the places to return to must outlast the jump itself. Clear
// empties it too.
void JumpManager::ClearOnJump() {
    _label.clear();
    _subRoutineReturnInfo.reset();
    _randomInfoList.clear();
}

void JumpManager::Clear() {
    ClearOnJump();
    _subRoutineCallStack = {};
}

// Entities are remade with the values in force when they play.

std::shared_ptr<CommandBase> EntityData::CreateEntityCommand(const CommandBase& command, AdvEngine& engine,
                                                             ScenarioPageData& /*page*/) const {
    // An entity command must have a row, since the pointer is used without a test.
    const StringGridRow& original = *command.RowData();
    // Parameters are read through the callback at this moment, so the same command played twice
    // can get different strings.
    const auto strings =
        CreateCommandStrings([&engine](std::string_view name) { return engine.Param().GetParameter(name); });
    // The new row takes the old one's grid, index and debug data, so messages about the made
    // command still lead to the sheet row it came from.
    auto row = std::make_shared<StringGridRow>(original.Grid(), original.RowIndex());
    row->InitFromStringList(strings);
    row->SetDebugIndex(original.DebugIndex());
    row->SetDebugInfo(original.DebugInfo());
    auto made = CommandFactory::CreateCommand(command.Id(), row, engine.DataManager().GetSettingDataManager());
    if (!made) return nullptr;
    if (auto* text = dynamic_cast<CommandText*>(made.get())) {
        // A text command also takes over what the one it replaces held; other commands are built
        // from the row alone.
        if (const auto* old = dynamic_cast<const CommandText*>(&command)) text->InitOnCreateEntity(*old);
    }
    return made;
}

// The thread.

void ScenarioThread::Init(ScenarioPlayer& player, std::string name, ScenarioThread* parent) {
    _scenarioPlayer = &player;
    _threadName = std::move(name);
    _parenetThread = parent;
    _isMainThread = parent == nullptr;
}

AdvEngine& ScenarioThread::Engine() const {
    return _scenarioPlayer->Engine();
}

bool ScenarioThread::IsLoadingDeep() const {
    if (_isLoading) return true;
    // Looks one level down: a sub-thread answers with its own flag, not with those of its own
    // sub-threads.
    return std::ranges::any_of(_subThreadList, [](const auto& thread) { return thread && thread->IsLoading(); });
}

void ScenarioThread::StartScenario(std::string label, int page, bool skipPageHeader) {
    _labelRoutine = StartRoutine(CoStartScenario(std::move(label), page, nullptr, skipPageHeader));
}

// Stops play and drops all running state, the waits and the call stack included. It can be reached
// from inside the label routine by way of EndScenario, so that routine returns straight after such
// a call.
void ScenarioThread::Clear() {
    _isPlaying = false;
    for (auto& thread : _subThreadList) {
        // A sub-thread destroys itself when it ends, so an entry may no longer refer to a live
        // one.
        if (thread) yk::Runtime::Current().Destroy(*thread);
    }
    _subThreadList.clear();
    ResetOnJump();
    _waitManager.Clear();
    _jumpManager.Clear();
    StopAllRoutines();
    _currentCommand.reset();
}

bool ScenarioThread::IsBreakCommand() const {
    // A reserved end concerns the main thread alone; sub-threads go when the main thread is
    // cleared.
    return !_isPlaying || _jumpManager.IsReserved() || (_isMainThread && _scenarioPlayer->IsReservedEndScenario());
}

void ScenarioThread::JumpToReserved() {
    // Called from inside the running label routine: the new one starts on a routine of its own, and the old one
    // ends as soon as this returns to it.
    StopAllRoutines();
    // A subroutine return goes before a label if both are set, and resumes at its saved page and
    // command, while a plain jump starts at page 0. The values are copied into the new routine, as
    // ResetOnJump will clear the reservation they come from.
    if (const auto& info = _jumpManager.SubRoutineReturnInfo())
        _labelRoutine =
            StartRoutine(CoStartScenario(info->ReturnLabel, info->ReturnPageNo, info->ReturnCommand, false));
    else
        _labelRoutine = StartRoutine(CoStartScenario(_jumpManager.Label(), 0, nullptr, false));
}

void ScenarioThread::OnEndThread() {
    _isPlaying = false;
    if (_isMainThread)
        _scenarioPlayer->EndScenario();
    else
        yk::Runtime::Current().Destroy(*this);
}

// Waits and the subroutine call stack are not touched, so both carry over a jump.
void ScenarioThread::ResetOnJump() {
    _isLoading = false;
    _ifManager.Clear();
    _jumpManager.ClearOnJump();
    ClearPreload();
}

void ScenarioThread::UpdatePreLoadFiles(const std::string& label, int page) {
    // The next set is made before anything is released, and files in both sets are left alone:
    // going from A, B to B, C releases only A.
    AssetFileSet next = Engine().DataManager().MakePreloadFileList(label, page, _scenarioPlayer->MaxFilePreload(),
                                                                   _scenarioPlayer->PreloadDeep());
    for (const auto& file : _preloadFileSet.Files()) {
        if (!next.Contains(file)) file->Unuse(this);
    }
    _preloadFileSet = std::move(next);
}

void ScenarioThread::ClearPreload() {
    for (const auto& file : _preloadFileSet.Files()) file->Unuse(this);
    _preloadFileSet = {};
}

bool ScenarioThread::EnableSaveOnPageTop() const {
    // Sub-threads and gallery replays make no autosave.
    if (!_isMainThread || Engine().IsSceneGallery()) return false;
    switch (Engine().SaveManager().Type()) {
        case SaveManager::SaveTypes::Default: return true;
        case SaveManager::SaveTypes::Disable: return false;
        // Only page 0 of a label marked as a save point qualifies; without a current page the
        // answer is no.
        case SaveManager::SaveTypes::SavePoint: {
            const ScenarioPageData* page = Engine().Page().CurrentData();
            if (page && page->PageNo() != 0) return false;
            return page && page->GetScenarioLabelData().IsSavePoint();
        }
    }
    return false;
}

// Runs once at each page top, so several changes made during one page cost a single write.
void ScenarioThread::CheckSystemDataWriteIfChanged() {
    ParamManager& param = Engine().Param();
    if (!param.HasChangedSystemParam()) return;
    param.SetHasChangedSystemParam(false);
    Engine().SystemSaveData().Write();
}

yk::Routine ScenarioThread::CoStartScenario(std::string label, int page, CommandPtr returnCommand,
                                            bool skipPageHeader) {
    _isPlaying = true;
    if (_scenarioPlayer->DebugOutputLog()) Debug::Log("Jump : " + label + " :" + std::to_string(page));
    while (Engine().IsLoading()) co_await yk::NextFrame{};
    // Raised for the label wait only; the wait for the engine above does not show as this thread
    // loading.
    _isLoading = true;
    while (!Engine().DataManager().IsLoadEndScenarioLabel(label)) co_await yk::NextFrame{};
    _isLoading = false;
    // On a jump this comes after the label is available, so the old preload set is held until
    // then.
    ResetOnJump();
    // A negative page means the first. A start past page 0 enters the label midway, so page starts
    // go through the if-skip lookup until this label ends.
    if (page < 0) page = 0;
    if (page > 0) _ifManager.SetIsLoadInit(true);

    ScenarioLabelData* labelData = Engine().DataManager().FindScenarioLabelData(label);
    while (true) {
        if (!labelData) {
            OnEndThread();
            co_return;
        }
        _scenarioPlayer->UpdateSceneGallery(labelData->ScenarioLabel(), Engine());
        // Started at page 1, a label of three pages plays 1 and 2; page 3 gives null and play
        // moves to page 0 of the next label.
        while (ScenarioPageData* pageData = labelData->GetPageData(page)) {
            UpdatePreLoadFiles(labelData->ScenarioLabel(), page);
            if (_isMainThread) Engine().Page().BeginPage(*pageData);
            co_await CoStartPage(labelData, pageData, returnCommand, skipPageHeader);
            _currentCommand.reset();
            // The resume point and the header skip belong to the first page played; later pages
            // start at their first command.
            returnCommand.reset();
            skipPageHeader = false;
            if (_isMainThread) Engine().Page().EndPage();
            // The page routine returns in the same way on a break and at its end, so the question
            // is asked again here. A reserved end goes before a reserved jump. Each branch may
            // have stopped this very routine, so nothing follows but the return.
            if (IsBreakCommand()) {
                if (_isMainThread && _scenarioPlayer->IsReservedEndScenario())
                    _scenarioPlayer->EndScenario();
                else if (_jumpManager.IsReserved())
                    JumpToReserved();
                else
                    OnEndThread();
                co_return;
            }
            ++page;
        }
        _ifManager.SetIsLoadInit(false);
        labelData = Engine().DataManager().NextScenarioLabelData(labelData->ScenarioLabel());
        page = 0;
    }
}

void ScenarioThread::Log(std::string_view head, const CommandBase& command, const ScenarioLabelData& label,
                         const ScenarioPageData& page) const {
    // typeid on a reference to a polymorphic object gives the class of the actual command, not
    // CommandBase.
    Debug::Log(fmt::format("{}{} {}:{}", head, typeid(command).name(), label.ScenarioLabel(), page.PageNo()));
}

yk::Routine ScenarioThread::CoStartPage(ScenarioLabelData* labelData, ScenarioPageData* pageData,
                                        CommandPtr returnCommand, bool skipPageHeader) {
    int index = skipPageHeader ? pageData->IndexTextTopCommand() : 0;
    if (returnCommand) {
        const auto& commands = pageData->CommandList();
        // Searches for the same object, not an equal one, and begins at that command itself. If it
        // is third in the list, index becomes 2 whatever the header skip chose; if it is not on
        // the page, index stays.
        const auto found = std::ranges::find(commands, returnCommand);
        if (found != commands.end()) index = static_cast<int>(found - commands.begin());
    }
    if (_ifManager.IsLoadInit()) index = pageData->GetIfSkipCommandIndex(index);
    // Done before the first command runs, so the save stands for the top of the page.
    if (EnableSaveOnPageTop() && pageData->EnableSave()) Engine().SaveManager().UpdateAutoSaveData(Engine());
    CheckSystemDataWriteIfChanged();

    // The variable may be swapped for an entity's command, but each step reads the page again by
    // index, so the page's own list stays as it was and continue still advances.
    for (CommandPtr command = pageData->GetCommand(index); command; command = pageData->GetCommand(++index)) {
        if (command->IsEntityType()) {
            command = command->GetEntityData()->CreateEntityCommand(*command, Engine(), *pageData);
            if (!command) continue;
        }
        if (_ifManager.CheckSkip(command.get())) {
            if (_scenarioPlayer->DebugOutputLog()) Log("Command If Skip: ", *command, *labelData, *pageData);
            continue;
        }
        // Skipped commands never get here, so they do not become the current one.
        _currentCommand = command;
        command->Load();
        // A command that is already loaded costs no frame and never raises the loading flag.
        while (!command->IsLoadEnd()) {
            _isLoading = true;
            co_await yk::NextFrame{};
        }
        _isLoading = false;
        // A failed command gets no pause, no wait and no end event.
        if (!RunCommand(command, *labelData, *pageData)) continue;
        while (_scenarioPlayer->IsPausing()) co_await yk::NextFrame{};
        // Wait is asked at least once, in the same frame when nothing pauses, so a command with
        // nothing to wait for passes without a yield. The thread is set on the command around each
        // check and taken off before yielding.
        while (true) {
            command->SetCurrentTread(this);
            _scenarioPlayer->OnUpdatePreWaitingCommand.Invoke(*command);
            const bool waiting = command->Wait(Engine());
            if (!waiting) break;
            if (_scenarioPlayer->DebugOutputWaiting()) {
                const CommandBase& waited = *command;
                Debug::Log(std::string("Wait...") + typeid(waited).name());
            }
            _scenarioPlayer->OnUpdateWaitingCommand.Invoke(*command);
            command->SetCurrentTread(nullptr);
            co_await yk::NextFrame{};
        }
        command->SetCurrentTread(this);
        if (_scenarioPlayer->DebugOutputCommandEnd()) Log("End :", *command, *labelData, *pageData);
        _scenarioPlayer->OnEndCommand.Invoke(*command);
        command->SetCurrentTread(nullptr);
        // Lowered after each command so that the press that ended this one is not taken by the
        // next.
        if (UiManager* ui = Engine().UiManager()) {
            ui->SetIsInputTrig(false);
            ui->SetIsInputTrigCustom(false);
        }
        // Comes after the end handlers, so a jump or clear made by them counts before another
        // command starts.
        if (IsBreakCommand()) co_return;
    }
}

// False only when DoCommand threw. Either way the command is unloaded, answering the Load in the
// page routine, and its thread is taken off.
bool ScenarioThread::RunCommand(const CommandPtr& command, ScenarioLabelData& label, ScenarioPageData& page) {
    command->SetCurrentTread(this);
    if (_scenarioPlayer->DebugOutputLog()) Log("Command : ", *command, label, page);
    _scenarioPlayer->OnBeginCommand.Invoke(*command);
    try {
        command->DoCommand(Engine());
    } catch (const std::exception& e) {
        // A command that cannot run is reported with its row and the story goes on with the next one.
        LogError(command->ToErrorString(e.what()));
        command->Unload();
        command->SetCurrentTread(nullptr);
        return false;
    }
    command->Unload();
    command->SetCurrentTread(nullptr);
    return true;
}

// Selections.

AdvEngine* SelectionManager::Engine() {
    return GetComponent<AdvEngine>();
}

void SelectionManager::Clear() {
    // State is reset first, so handlers of the event see empty lists.
    ClearSub();
    _onClear.Invoke(*this);
}

void SelectionManager::ClearSub() {
    _selected.reset();
    _selections.clear();
    // Click events are removed while the sprite names are still listed. Without an engine only the
    // state is reset.
    if (AdvEngine* engine = Engine())
        for (const Selection& selection : _spriteSelections)
            engine->GraphicManager().RemoveClickEvent(selection.SpriteName);
    _spriteSelections.clear();
    _isShowing = false;
    _isWaitInput = false;
}

bool SelectionManager::TryStartWaitInputIfShowing() {
    // Decided by the lists and not by the showing flag; when both are empty no flag changes and no
    // event is raised.
    if (_selections.empty() && _spriteSelections.empty()) return false;
    _isWaitInput = true;
    _onBeginWaitInput.Invoke(*this);
    return true;
}

// The player.

void ScenarioPlayer::Describe(yk::Type<ScenarioPlayer>& type) {
    type.Field("debugOutPut", &ScenarioPlayer::_debugOutPut)
        .Field("maxFilePreload", &ScenarioPlayer::_maxFilePreload)
        .Field("preloadDeep", &ScenarioPlayer::_preloadDeep);
}

AdvEngine& ScenarioPlayer::Engine() {
    if (!_engine) _engine = yk::Ref<AdvEngine>(GetComponent<AdvEngine>());
    return *_engine;
}

ScenarioThread& ScenarioPlayer::MainThread() {
    // A thread component already on the object is taken over; one is added only if there is none.
    // Init runs when the reference is filled, and its null parent makes this the main thread.
    if (!_mainThread) {
        auto* thread = GetComponent<ScenarioThread>();
        if (!thread) thread = &Owner().AddComponent<ScenarioThread>();
        thread->Init(*this, "MainThread", nullptr);
        _mainThread = yk::Ref<ScenarioThread>(thread);
    }
    return *_mainThread;
}

bool ScenarioPlayer::IsLoading() {
    return MainThread().IsLoadingDeep();
}

void ScenarioPlayer::StartScenario(const std::string& label, int page) {
    _isPausing = false;
    _isEndScenario = false;
    // Must be lowered before the new start: a leftover reservation would break off the new run
    // after its first command.
    _isReservedEndScenario = false;
    _currentGallerySceneLabel.clear();
    MainThread().Clear();
    MainThread().StartScenario(label, page, false);
}

// Handlers run before anything is cleared, so they can still read the state of the ended run, and
// IsEndScenario changes only after them.
void ScenarioPlayer::EndScenario() {
    OnEndScenario.Invoke(*this);
    OnEndOrPauseScenario.Invoke(*this);
    Engine().ClearOnEnd();
    MainThread().Clear();
    _isEndScenario = true;
}

// Stops play without raising the end events or touching the end flags.
void ScenarioPlayer::Clear() {
    MainThread().Clear();
    _currentGallerySceneLabel.clear();
}

void ScenarioPlayer::UpdateSceneGallery(const std::string& label, AdvEngine& engine) {
    auto& gallery = engine.DataManager().GetSettingDataManager().GetSceneGallerySetting();
    if (!gallery.Contains(label) || label == _currentGallerySceneLabel) return;
    // Moving from one gallery scene straight into another is logged, yet the new label still
    // becomes the current one.
    if (!_currentGallerySceneLabel.empty())
        LogError(LocalizeErrorMsg::LocalizeTextFormat(ErrorMsg::UpdateSceneLabel, _currentGallerySceneLabel, label));
    _currentGallerySceneLabel = label;
}

YK_COMPONENT(ScenarioThread)
YK_COMPONENT(SelectionManager)
YK_COMPONENT(ScenarioPlayer)

}  // namespace story
