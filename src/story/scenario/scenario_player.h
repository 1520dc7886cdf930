// The player of one scenario label and its thread: the label routine walks the pages (and on into the labels that
// follow), the page routine runs each command through load, run, release, pause and wait. The thread owns the list
// of running waitable commands, the if state, the jump reservation and the preload set.
#pragma once

#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/event.h"
#include "platform/objects/type.h"
#include "story/presentation/lib/story_event.h"
#include "story/presentation/save_objects.h"
#include "story/scenario/command_base.h"
#include "story/scenario/scenario_data.h"

namespace story {

class AdvEngine;
class ScenarioPlayer;

/// The running waitable commands of one thread, in the order they started.
class WaitManager {
public:
    void StartCommand(CommandWaitBase& command);
    /// Completing a command that is not listed does nothing.
    void CompleteCommand(const CommandWaitBase& command);
    bool IsWaitingAdd() const;
    bool IsWaitingPageEndEffect() const;
    bool IsWaitingInputEffect() const;
    // Counts every listed command whatever its type, unlike the three tests above.
    bool IsWaiting() const { return !_commandList.empty(); }
    // Only lets go of the commands; they are not told.
    void Clear() { _commandList.clear(); }
    const std::vector<std::shared_ptr<CommandWaitBase>>& Commands() const { return _commandList; }

private:
    bool Any(std::initializer_list<CommandWaitTypes> types) const;

    std::vector<std::shared_ptr<CommandWaitBase>> _commandList;
};

/// The if-block state; no command of the game opens a block.
class IfManager {
public:
    struct IfData {
        bool IsSkpping = false;
    };
    bool CheckSkip(const CommandBase* command) const;
    // Leaves the load-init flag as it is; the label routine raises and lowers that one separately.
    void Clear() { _current.reset(); }
    // Raised when play starts past page 0 and lowered when that label has been played through.
    bool IsLoadInit() const { return _isLoadInit; }
    void SetIsLoadInit(bool value) { _isLoadInit = value; }

private:
    // Empty outside a block, and then CheckSkip is false for every command.
    std::optional<IfData> _current;
    bool _isLoadInit = false;
};

/// The jump reservation; no command of the game reserves one, so it is only cleared.
class JumpManager {
public:
    struct SubRoutineInfo {
        std::string ReturnLabel;
        int ReturnPageNo = 0;
        // Looked up by pointer on the return page; if the page does not hold it, the page plays
        // from its first command.
        CommandPtr ReturnCommand;
    };
    struct RandomInfo {
        CommandPtr Command;
        float Rate = 0;
    };

    // Empty means that no label is reserved, so an empty name cannot be a jump target.
    const std::string& Label() const { return _label; }
    const std::optional<SubRoutineInfo>& SubRoutineReturnInfo() const { return _subRoutineReturnInfo; }
    const std::stack<SubRoutineInfo>& SubRoutineCallStack() const { return _subRoutineCallStack; }
    // Either kind alone counts, and a true answer makes the page routine stop once its current
    // command has finished.
    bool IsReserved() const { return !_label.empty() || _subRoutineReturnInfo.has_value(); }
    void ClearOnJump();
    void Clear();

private:
    std::string _label;
    std::optional<SubRoutineInfo> _subRoutineReturnInfo;
    std::vector<RandomInfo> _randomInfoList;
    std::stack<SubRoutineInfo> _subRoutineCallStack;
};

// One line of play. Init must come before the other calls, because Engine and the routines use the
// player pointer without a test.
class ScenarioThread : public yk::Component {
public:
    const std::string& ThreadName() const { return _threadName; }
    ScenarioPlayer* GetScenarioPlayer() const { return _scenarioPlayer; }
    /// None for the main thread.
    ScenarioThread* ParenetThread() const { return _parenetThread; }
    const std::vector<yk::Ref<ScenarioThread>>& SubThreadList() const { return _subThreadList; }
    bool IsMainThread() const { return _isMainThread; }
    // Set just before a command loads and kept until its page ends, so it may name a finished
    // command. For an entity command it is the one made for this play, not the page's own.
    const CommandPtr& CurrentCommand() const { return _currentCommand; }
    // Stays true across a jump; it falls when the thread ends or is cleared.
    bool IsPlaying() const { return _isPlaying; }
    // Covers both the wait for a label and the wait for a command to load.
    bool IsLoading() const { return _isLoading; }
    bool IsLoadingDeep() const;
    IfManager& GetIfManager() { return _ifManager; }
    JumpManager& GetJumpManager() { return _jumpManager; }
    WaitManager& GetWaitManager() { return _waitManager; }
    const AssetFileSet& PreloadFileSet() const { return _preloadFileSet; }

    void Init(ScenarioPlayer& player, std::string name, ScenarioThread* parent);
    // Returns while the label is still playing in its routine. It does not stop an earlier
    // routine, so the player calls Clear first.
    void StartScenario(std::string label, int page, bool skipPageHeader);
    void Clear();

private:
    // Parameters are taken by value because the routine outlives the call; a reference to the
    // caller's string could dangle after the first yield.
    yk::Routine CoStartScenario(std::string label, int page, CommandPtr returnCommand, bool skipPageHeader);
    // The raw pointers are used across many frames, so the label and page must stay in the data
    // tables for as long as the page plays.
    yk::Routine CoStartPage(ScenarioLabelData* labelData, ScenarioPageData* pageData, CommandPtr returnCommand,
                            bool skipPageHeader);
    bool IsBreakCommand() const;
    void JumpToReserved();
    void OnEndThread();
    void ResetOnJump();
    void UpdatePreLoadFiles(const std::string& label, int page);
    void ClearPreload();
    bool EnableSaveOnPageTop() const;
    void CheckSystemDataWriteIfChanged();
    AdvEngine& Engine() const;
    bool RunCommand(const CommandPtr& command, ScenarioLabelData& label, ScenarioPageData& page);
    void Log(std::string_view head, const CommandBase& command, const ScenarioLabelData& label,
             const ScenarioPageData& page) const;

    std::string _threadName;
    ScenarioPlayer* _scenarioPlayer = nullptr;
    ScenarioThread* _parenetThread = nullptr;
    // Decides who acts for the whole scenario: the main thread alone begins and ends pages,
    // autosaves and ends the scenario.
    bool _isMainThread = true;
    std::vector<yk::Ref<ScenarioThread>> _subThreadList;
    IfManager _ifManager;
    JumpManager _jumpManager;
    WaitManager _waitManager;
    // The files for the page last entered, each released with this thread as its user when a later
    // set lacks it or the thread is reset.
    AssetFileSet _preloadFileSet;
    CommandPtr _currentCommand;
    bool _isPlaying = false;
    bool _isLoading = false;
    yk::RoutineHandle _labelRoutine;
};

/// The selection state of the engine; the game has no choices, so both lists stay empty.
class SelectionManager : public yk::Component, public UnsavedBinaryIO<ISaveData> {
public:
    using SelectionEvent = StoryEvent<SelectionManager&>;
    struct Selection {
        std::string SpriteName;
    };

    bool IsShowing() const { return _isShowing; }
    // Raised by TryStartWaitInputIfShowing and lowered by ClearSub.
    bool IsWaitInput() const { return _isWaitInput; }
    const std::optional<Selection>& Selected() const { return _selected; }
    const std::vector<Selection>& Selections() const { return _selections; }
    const std::vector<Selection>& SpriteSelections() const { return _spriteSelections; }
    /// Raised at the end of every `Clear`.
    SelectionEvent& OnClearEvent() { return _onClear; }
    SelectionEvent& OnBeginWaitInput() { return _onBeginWaitInput; }

    void Clear();
    // Goes through the full Clear, so the clear event is raised here too.
    void OnClear() override { Clear(); }
    // The same reset as Clear but without the event.
    void ClearSub();
    bool TryStartWaitInputIfShowing();

private:
    AdvEngine* Engine();

    SelectionEvent _onClear;
    SelectionEvent _onBeginWaitInput;
    std::optional<Selection> _selected;
    std::vector<Selection> _selections;
    std::vector<Selection> _spriteSelections;
    bool _isShowing = false;
    bool _isWaitInput = false;
};

class ScenarioPlayer : public yk::Component, public UnsavedBinaryIO<> {
public:
    // Separate bits that can be combined: 5 turns on Log and CommandEnd and leaves Waiting off.
    enum DebugOutPut { Log = 1, Waiting = 2, CommandEnd = 4 };
    using CommandEvent = StoryEvent<CommandBase&>;
    using ScenarioPlayerEvent = StoryEvent<ScenarioPlayer&>;

    static void Describe(yk::Type<ScenarioPlayer>& type);

    bool DebugOutputLog() const { return (_debugOutPut & Log) != 0; }
    bool DebugOutputWaiting() const { return (_debugOutPut & Waiting) != 0; }
    bool DebugOutputCommandEnd() const { return (_debugOutPut & CommandEnd) != 0; }
    // Replaces the whole mask, so 0 turns all output off.
    void SetDebugOutPut(int flags) { _debugOutPut = flags; }
    // Handed with PreloadDeep to the preload lookup each time a page is entered.
    int MaxFilePreload() const { return _maxFilePreload; }
    int PreloadDeep() const { return _preloadDeep; }

    // The pre-waiting event comes before each wait check, the waiting event only after a check
    // that says to wait. A command that waits two frames raises the four events 1, 3, 2 and 1
    // times.
    CommandEvent OnBeginCommand, OnUpdatePreWaitingCommand, OnUpdateWaitingCommand, OnEndCommand;
    // EndScenario raises both, in this order.
    ScenarioPlayerEvent OnEndScenario, OnEndOrPauseScenario;

    AdvEngine& Engine();
    ScenarioThread& MainThread();
    const std::string& CurrentGallerySceneLabel() const { return _currentGallerySceneLabel; }
    bool IsPausing() const { return _isPausing; }
    // Takes hold after a command has run and before its first wait check; a wait already under way
    // is not held.
    void SetIsPausing(bool value) { _isPausing = value; }
    bool IsEndScenario() const { return _isEndScenario; }
    bool IsReservedEndScenario() const { return _isReservedEndScenario; }
    // A request only: the main thread acts on it after the current command has finished, its wait
    // included.
    void SetIsReservedEndScenario(bool value) { _isReservedEndScenario = value; }
    bool IsLoading();

    void StartScenario(const std::string& label, int page);
    void EndScenario();
    void Clear();
    void UpdateSceneGallery(const std::string& label, AdvEngine& engine);

private:
    int _debugOutPut = 0;
    // Defaults for the two preload fields that Describe binds by name.
    int _maxFilePreload = 20;
    int _preloadDeep = 5;
    yk::Ref<AdvEngine> _engine;
    yk::Ref<ScenarioThread> _mainThread;
    // Empty while no gallery scene is current. A new start empties it, so the first gallery label
    // of a run is taken without a log.
    std::string _currentGallerySceneLabel;
    bool _isPausing = false;
    bool _isEndScenario = false;
    bool _isReservedEndScenario = false;
};

}  // namespace story
