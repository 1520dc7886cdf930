// The root of the story engine: it reaches every story manager, boots from the imported chapters, starts a label
// and clears every manager at start and end; and the starter that loads the imported chapters into it.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/event.h"
#include "platform/objects/type.h"
#include "story/presentation/lib/story_event.h"
#include "story/scenario/import_scenarios.h"
#include "story/scenario/param_manager.h"

namespace Mirrorleaf {
class NovelSoundManager;
}

namespace story {

class AdvConfig;
class BacklogManager;
class DataManager;
class EffectManager;
class GraphicManager;
class MessageWindowManager;
class NovelCameraManager;
class Page;
class SaveManager;
class ScenarioPlayer;
class SelectionManager;
class SystemSaveData;
class UiManager;

/// A component that takes part in the engine's boot and clear; the game has none.
class CustomCommandManagerBase : public yk::Component {
public:
    // Called at every boot before the settings are loaded, so an override cannot rely on this
    // boot's settings or parameters.
    virtual void OnBootInit() {}
    // Called in every clear, and a boot begins with a clear, so this can run before OnBootInit has
    // run for the first time.
    virtual void OnClear() {}
};

/// Registers setting files with the scene's story file manager.
class AssetFileRegistry : public IStoryFileRegistry {
public:
    void GetFileCreateIfMissing(const std::string& path, std::shared_ptr<const IAssetFileSettingData> setting) override;
    void Download(const std::string& path) override;
};

// Holds the story's parameters and cached references to its managers. Boot and start run as
// routines over several frames: StartGame returns without waiting for the scenario to begin, and
// IsWaitBootLoading tells whether the settings are ready.
class AdvEngine : public yk::Component {
public:
    using AdvEvent = StoryEvent<AdvEngine&>;

    static void Describe(yk::Type<AdvEngine>& type);
    ~AdvEngine() override;

    // Accessors that return a reference add the component when it is missing; those that return a
    // pointer can give null and must be tested. Some return types carry story:: because inside
    // this class the plain name means the accessor.
    AdvConfig& Config();
    story::ScenarioPlayer& ScenarioPlayer();
    story::DataManager& DataManager();
    story::SelectionManager& SelectionManager();
    story::GraphicManager& GraphicManager();
    story::EffectManager& EffectManager();
    story::BacklogManager& BacklogManager();
    /// The first in the scene, or none.
    story::UiManager* UiManager();
    story::MessageWindowManager* MessageWindowManager();
    story::NovelCameraManager* CameraManager();
    /// The game-wide sound front, or none.
    Mirrorleaf::NovelSoundManager* SoundManager();
    story::SaveManager& SaveManager();
    story::SystemSaveData& SystemSaveData();
    story::Page& Page();
    const std::vector<CustomCommandManagerBase*>& CustomCommandManagerList();

    ParamManager& Param() { return _param; }
    bool BootAsync() const { return _bootAsync; }
    bool IsWaitBootLoading() const { return _isWaitBootLoading; }
    // Set when the boot routine begins, not when it ends, and not lowered by EndScenario.
    bool IsStarted() const { return _isStarted; }
    const std::string& StartScenarioLabel() const { return _startScenarioLabel; }
    bool IsSceneGallery() const { return _isSceneGallery; }
    bool IsLoading();
    bool IsEndScenario();

    AdvEvent OnChangeLanguage, OnPageTextChange, OnClear;
    // Fired in the boot routine after the clear and before the wait for the file manager, when the
    // new chapters are not yet in the settings.
    StoryEvent<> OnPreInit;

    void BootFromExportData(std::shared_ptr<ImportScenarios> scenarios, std::string resourceDir, std::string assetRoot);
    void StartGame(const std::string& label);
    void StartGame() { StartGame(_startScenarioLabel); }
    void ClearOnStart() { ClearSub(); }
    void ClearOnEnd() { ClearSub(); }
    void EndScenario();
    void BootInitCustomCommand();
    void ClearCustomCommand();

    void OnDestroy() override;

private:
    yk::Routine CoBootFromExportData(std::shared_ptr<ImportScenarios> scenarios, std::string resourceDir,
                                     std::string assetRoot);
    void BootInit(const std::string& resourceDir, const std::string& assetRoot);
    yk::Routine CoStartGameSub(std::string label);
    yk::Routine CoStartScenario(std::string label, int page);
    void ClearSub();
    void ReleaseCallbacks();

    // Defined in adv_engine.cpp, so code that includes just this header cannot instantiate it.
    template <class T>
    T& Own(yk::Ref<T>& cache);

    ParamManager _param;
    // Lent to the settings by address at boot, so it must live as long as they use it.
    AssetFileRegistry _fileRegistry;
    bool _bootAsync = false;
    // True from construction, so that a start asked for before any boot waits instead of running
    // without settings.
    bool _isWaitBootLoading = true;
    bool _isStarted = false;
    std::string _startScenarioLabel = "Start";
    bool _isSceneGallery = false;
    // True from the boot that installs the evaluators until their release, which keeps the release
    // from running twice.
    bool _callbacksInstalled = false;

    yk::Ref<AdvConfig> _config;
    yk::Ref<story::ScenarioPlayer> _scenarioPlayer;
    yk::Ref<story::DataManager> _dataManager;
    yk::Ref<story::SelectionManager> _selectionManager;
    yk::Ref<story::GraphicManager> _graphicManager;
    yk::Ref<story::EffectManager> _effectManager;
    yk::Ref<story::BacklogManager> _backlogManager;
    yk::Ref<story::UiManager> _uiManager;
    yk::Ref<story::MessageWindowManager> _messageWindowManager;
    // Tells a manager not yet looked for from one destroyed since; the empty reference alone
    // cannot.
    bool _messageWindowManagerFound = false;
    yk::Ref<story::NovelCameraManager> _cameraManager;
    yk::Ref<story::SaveManager> _saveManager;
    yk::Ref<story::SystemSaveData> _systemSaveData;
    yk::Ref<story::Page> _page;
    // No value means not collected yet; an empty list means that none were found.
    std::optional<std::vector<CustomCommandManagerBase*>> _customCommandManagerList;
};

/// Loads the imported chapters into the engine by storage type, then starts it at a label.
class AdvEngineStarter : public yk::Component {
public:
    enum class StrageTypes {
        Local = 0,
        StreamingAssets = 1,
        Server = 2,
        StreamingAssetsAndLocalScenario = 3,
        ServerAndLocalScenario = 4,
        LocalAndServerScenario = 5
    };

    static void Describe(yk::Type<AdvEngineStarter>& type);
    friend std::span<const std::pair<StrageTypes, const char*>> EnumNames(StrageTypes);

    const std::shared_ptr<ImportScenarios>& Scenarios() const { return _scenarios; }
    // Must be called before Start when loading on creation is on; without chapters the load logs
    // an error and stops.
    void SetScenarios(std::shared_ptr<ImportScenarios> scenarios) { _scenarios = std::move(scenarios); }
    StrageTypes StrageType() const { return _strageType; }
    void SetStrageType(StrageTypes type) { _strageType = type; }
    const std::string& StartScenario() const { return _startScenario; }
    void SetStartScenario(std::string label) { _startScenario = std::move(label); }
    // True as soon as a load begins, even when it then stops for lack of chapters.
    bool IsLoadStart() const { return _isLoadStart; }
    const std::string& RootResourceDir() const { return _rootResourceDir; }
    void SetRootResourceDir(std::string dir) { _rootResourceDir = std::move(dir); }
    // Written by the façade that loads a project; nothing here reads them.
    const std::string& ServerUrl() const { return _serverUrl; }
    void SetServerUrl(std::string url) { _serverUrl = std::move(url); }
    bool UseChapter() const { return _useChapter; }
    void SetUseChapter(bool use) { _useChapter = use; }
    const std::vector<std::string>& ChapterNames() const { return _chapterNames; }
    /// Records the chapter once.
    void AddChapterName(const std::string& name);
    // Null when the scene has no engine; the search is then repeated at the next call.
    AdvEngine* Engine();

    yk::Routine LoadEngineAsync(std::function<void()> onFailed);
    // Starts play by hand. With automatic play on, the load starts the same routine itself, so
    // calling this as well asks for a second start.
    void StartEngine();
    void Start() override;

private:
    yk::Routine CoPlayEngine();

    std::shared_ptr<ImportScenarios> _scenarios;
    std::string _rootResourceDir;
    StrageTypes _strageType = StrageTypes::Local;
    bool _isLoadOnCreation = true;
    bool _isAutomaticPlay = false;
    // Empty means that the engine's own start label is used.
    std::string _startScenario;
    std::string _serverUrl;
    bool _useChapter = false;
    std::vector<std::string> _chapterNames;
    yk::Ref<AdvEngine> _engine;
    bool _isLoadStart = false;
};

}  // namespace story
