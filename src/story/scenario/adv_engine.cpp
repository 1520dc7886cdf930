/*
 * Takes a story from imported chapters to a running scenario and clears its managers between runs.
 * The starter chooses where files load from and hands its chapters to the engine, whose boot
 * routine clears, waits for the file manager, then loads the settings and installs the expression
 * evaluators. Starting a label is a second chain of routines, which resets parameters, clears
 * again and passes the label to the scenario player. One boot flag orders the two chains: it is
 * true before the first boot, falls when a boot finishes and rises again when a scenario is ended.
 */
#include "story/scenario/adv_engine.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "platform/objects/runtime.h"
#include "resources/asset_file_manager.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/backlog.h"
#include "story/presentation/effect_manager.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/lib/system_ui.h"
#include "story/presentation/message_window.h"
#include "story/presentation/novel_camera.h"
#include "story/presentation/page.h"
#include "story/presentation/save_objects.h"
#include "story/presentation/tween_player.h"
#include "story/presentation/ui_manager.h"
#include "story/scenario/external_resources_file.h"
#include "story/scenario/graphic_info.h"
#include "story/scenario/scenario_data.h"
#include "story/scenario/scenario_player.h"

namespace story {

using OrvLib::Modules::ExternalResources::AssetFileManager;
using OrvLib::Modules::ExternalResources::AssetFileManagerSettings;

namespace {

constexpr glm::vec3 GraphicManagerPosition{0, 0, 20};

/// The component on the object, added when missing.
template <class T>
T& OnObject(yk::GameObject& object) {
    if (auto* found = object.GetComponent<T>()) return *found;
    return object.AddComponent<T>();
}

/// The first below the object, or a new child object carrying one.
template <class T>
T& BelowObject(yk::GameObject& object, const char* name) {
    if (auto* found = object.GetComponentInChildren<T>(true)) return *found;
    auto& child = yk::Runtime::Current().CreateObject(name, &object);
    return child.AddComponent<T>();
}

}  // namespace

void AssetFileRegistry::GetFileCreateIfMissing(const std::string& path,
                                               std::shared_ptr<const IAssetFileSettingData> setting) {
    AssetFileManager::GetFileCreateIfMissing(path, std::move(setting));
}

void AssetFileRegistry::Download(const std::string& path) {
    AssetFileManager::Download(path);
}

void AdvEngine::Describe(yk::Type<AdvEngine>& type) {
    type.Field("bootAsync", &AdvEngine::_bootAsync).Field("startScenarioLabel", &AdvEngine::_startScenarioLabel);
}

// Runs beside OnDestroy so that the evaluators, which capture this engine, are released whichever
// way it ends; the second call finds the flag down and does nothing.
AdvEngine::~AdvEngine() {
    ReleaseCallbacks();
}

void AdvEngine::OnDestroy() {
    ReleaseCallbacks();
}

void AdvEngine::ReleaseCallbacks() {
    // An engine that has not installed its evaluators leaves the process-wide ones alone, since
    // they may belong to another engine.
    if (!_callbacksInstalled) return;
    GraphicInfo::ClearCallbackExpression(this);
    TextParser::ClearCallbackCalcExpression(this);
    TweenData::ClearCallbackGetValue(this);
    _callbacksInstalled = false;
}

// Fills the cached reference on first use and again if it has become empty. The template body is
// in this file, so the accessors that use it have to be here too.
template <class T>
T& AdvEngine::Own(yk::Ref<T>& cache) {
    if (!cache) cache = yk::Ref<T>(&OnObject<T>(Owner()));
    return *cache;
}

AdvConfig& AdvEngine::Config() {
    return Own(_config);
}
story::ScenarioPlayer& AdvEngine::ScenarioPlayer() {
    return Own(_scenarioPlayer);
}
story::DataManager& AdvEngine::DataManager() {
    return Own(_dataManager);
}
story::SelectionManager& AdvEngine::SelectionManager() {
    return Own(_selectionManager);
}
story::BacklogManager& AdvEngine::BacklogManager() {
    return Own(_backlogManager);
}
story::SaveManager& AdvEngine::SaveManager() {
    return Own(_saveManager);
}
story::SystemSaveData& AdvEngine::SystemSaveData() {
    return Own(_systemSaveData);
}
story::Page& AdvEngine::Page() {
    return Own(_page);
}

story::GraphicManager& AdvEngine::GraphicManager() {
    // The position is set when the reference is filled, not at each call, for a manager found in
    // the scene as well as for a new one.
    if (!_graphicManager) {
        _graphicManager =
            yk::Ref<story::GraphicManager>(&BelowObject<story::GraphicManager>(Owner(), "GraphicManager"));
        _graphicManager->GetTransform().SetLocalPosition(GraphicManagerPosition);
    }
    return *_graphicManager;
}

story::EffectManager& AdvEngine::EffectManager() {
    if (!_effectManager)
        _effectManager = yk::Ref<story::EffectManager>(&BelowObject<story::EffectManager>(Owner(), "EffectManager"));
    return *_effectManager;
}

story::UiManager* AdvEngine::UiManager() {
    if (!_uiManager)
        _uiManager = yk::Ref<story::UiManager>(yk::Runtime::Current().FindObjectOfType<story::UiManager>());
    return _uiManager.Get();
}

story::MessageWindowManager* AdvEngine::MessageWindowManager() {
    // Added once; a manager destroyed later stays missing, which the clear reports.
    if (!_messageWindowManagerFound) {
        _messageWindowManager = yk::Ref<story::MessageWindowManager>(&OnObject<story::MessageWindowManager>(Owner()));
        _messageWindowManagerFound = true;
    }
    return _messageWindowManager.Get();
}

story::NovelCameraManager* AdvEngine::CameraManager() {
    if (!_cameraManager)
        _cameraManager =
            yk::Ref<story::NovelCameraManager>(yk::Runtime::Current().FindObjectOfType<story::NovelCameraManager>());
    return _cameraManager.Get();
}

Mirrorleaf::NovelSoundManager* AdvEngine::SoundManager() {
    return yk::Runtime::Current().FindObjectOfType<Mirrorleaf::NovelSoundManager>();
}

// Collected once; because the list is optional, an empty result also counts as collected. Managers
// added below the object after that first call are not in it.
const std::vector<CustomCommandManagerBase*>& AdvEngine::CustomCommandManagerList() {
    if (!_customCommandManagerList)
        _customCommandManagerList = Owner().GetComponentsInChildren<CustomCommandManagerBase>(true);
    return *_customCommandManagerList;
}

bool AdvEngine::IsLoading() {
    // The boot flag is tested first, so that polling during boot creates neither the graphic
    // manager nor the player.
    return _isWaitBootLoading || GraphicManager().IsLoading() || ScenarioPlayer().IsLoading();
}

bool AdvEngine::IsEndScenario() {
    if (!_scenarioPlayer && !GetComponent<story::ScenarioPlayer>()) return false;
    // EndScenario raises the boot flag, which IsLoading reports, so the answer is false from then
    // until the next boot is through.
    if (IsLoading()) return false;
    return ScenarioPlayer().IsEndScenario();
}

void AdvEngine::BootFromExportData(std::shared_ptr<ImportScenarios> scenarios, std::string resourceDir,
                                   std::string assetRoot) {
    Owner().SetActive(true);
    // Earlier routines of this engine are stopped first, both a boot under way and a start still
    // waiting, so that their steps cannot mix with the new boot.
    StopAllRoutines();
    StartRoutine(CoBootFromExportData(std::move(scenarios), std::move(resourceDir), std::move(assetRoot)));
}

// The arguments are taken by value because the routine lives over several frames, when the
// caller's own strings may be gone.
yk::Routine AdvEngine::CoBootFromExportData(std::shared_ptr<ImportScenarios> scenarios, std::string resourceDir,
                                            std::string assetRoot) {
    ClearSub();
    // Raised before the first wait, so a start requested meanwhile stays in its loop until the
    // settings are loaded.
    _isWaitBootLoading = true;
    _isStarted = true;
    OnPreInit.Invoke();
    while (!AssetFileManager::IsInitialized()) co_await yk::NextFrame{};
    co_await yk::NextFrame{};
    DataManager().GetSettingDataManager().SetImportedScenarios(std::move(scenarios));
    BootInit(resourceDir, assetRoot);
    _isWaitBootLoading = false;
}

// The order matters: the registry is in the settings before DataManager boots, the layer setting
// is read after that boot, and the parameters have their defaults before the evaluators that read
// them are installed.
void AdvEngine::BootInit(const std::string& resourceDir, const std::string& assetRoot) {
    BootInitCustomCommand();
    SettingDataManager& settings = DataManager().GetSettingDataManager();
    settings.SetFileRegistry(&_fileRegistry);
    InstallExternalResourcesFiles();
    InstallSystemUi();
    DataManager().BootInit(resourceDir, assetRoot);
    GraphicManager().BootInit(*this, settings.GetLayerSetting());
    _param.InitDefaultAll(settings.DefaultParam());
    // Each boot replaces the process-wide evaluators, so that no story of an earlier scene is called.
    GraphicInfo::SetCallbackExpression(
        this, [this](std::string_view condition) { return _param.CalcExpressionBoolean(std::string(condition)); });
    TextParser::SetCallbackCalcExpression(this, [this](std::string_view expression) {
        return _param.CalcExpressionNotSetParam(std::string(expression));
    });
    TweenData::SetCallbackGetValue(this, [this](std::string_view key) { return _param.GetParameter(key); });
    _callbacksInstalled = true;
    // Comes after the evaluators, so that an expression met while the scenarios are set up is
    // answered from this engine's parameters.
    DataManager().BootInitScenario(_bootAsync);
}

void AdvEngine::StartGame(const std::string& label) {
    Debug::Log("[AdvEngineStarter] StartEngine label=" + label);
    _isSceneGallery = false;
    StartRoutine(CoStartGameSub(label));
}

yk::Routine AdvEngine::CoStartGameSub(std::string label) {
    while (_isWaitBootLoading) co_await yk::NextFrame{};
    // Done at each start and not just at boot, so that a second start without a new boot begins
    // from the defaults.
    _param.InitDefaultNormal(DataManager().GetSettingDataManager().DefaultParam());
    ClearSub();
    StartRoutine(CoStartScenario(std::move(label), 0));
}

yk::Routine AdvEngine::CoStartScenario(std::string label, int page) {
    while (_isWaitBootLoading) co_await yk::NextFrame{};
    while (GraphicManager().IsLoading()) co_await yk::NextFrame{};
    if (story::UiManager* ui = UiManager()) ui->Open();
    // A label may be given with its star: "*Start" becomes "Start". A lone "*" has size 1 and
    // stays as it is, so this step cannot leave an empty label.
    if (label.size() >= 2 && label.front() == '*') label.erase(0, 1);
    ScenarioPlayer().StartScenario(label, page);
}

void AdvEngine::EndScenario() {
    ScenarioPlayer().EndScenario();
    // From here a new start waits until another boot lowers the flag, so the engine must be booted
    // again before StartGame takes effect.
    _isWaitBootLoading = true;
}

void AdvEngine::BootInitCustomCommand() {
    // The hook is static and may still hold what an earlier boot installed; it is emptied before
    // the managers run, which can set it anew in OnBootInit.
    CommandFactory::OnCreateCustomCommandFromID = nullptr;
    for (auto* manager : CustomCommandManagerList()) manager->OnBootInit();
}

void AdvEngine::ClearCustomCommand() {
    for (auto* manager : CustomCommandManagerList()) manager->OnClear();
}

// Runs at the start of a boot, at the start of a game and from ClearOnStart and ClearOnEnd. The
// accessors that return references add what is missing, so the first run also builds those
// managers, while the interface and camera managers may be absent and are then skipped.
void AdvEngine::ClearSub() {
    Page().Clear();
    SelectionManager().Clear();
    BacklogManager().Clear();
    GraphicManager().Clear();
    GraphicManager().Owner().SetActive(true);
    if (story::UiManager* ui = UiManager()) ui->Close();
    ClearCustomCommand();
    ScenarioPlayer().Clear();
    if (!MessageWindowManager()) LogError("MessageWindowManager is Missing");
    if (story::NovelCameraManager* cameras = CameraManager()) cameras->OnClear();
    for (ISaveData* data : SaveManager().GetSaveIoListCreateIfMissing(*this)) data->OnClear();
    for (ISaveData* data : SaveManager().CustomSaveDataIOList()) data->OnClear();
    // Listeners are told last, so they see the managers already cleared and can set things up
    // without losing them to this clear.
    OnClear.Invoke(*this);
}

// The starter.

std::span<const std::pair<AdvEngineStarter::StrageTypes, const char*>> EnumNames(AdvEngineStarter::StrageTypes) {
    using S = AdvEngineStarter::StrageTypes;
    // Static, because the returned span points into this array. The argument selects the overload
    // and its value is not read. A new storage type needs an entry here and a case in both
    // switches of LoadEngineAsync.
    static constexpr std::pair<S, const char*> names[] = {
        {S::Local, "Local"},
        {S::StreamingAssets, "StreamingAssets"},
        {S::Server, "Server"},
        {S::StreamingAssetsAndLocalScenario, "StreamingAssetsAndLocalScenario"},
        {S::ServerAndLocalScenario, "ServerAndLocalScenario"},
        {S::LocalAndServerScenario, "LocalAndServerScenario"},
    };
    return names;
}

void AdvEngineStarter::Describe(yk::Type<AdvEngineStarter>& type) {
    type.Field("rootResourceDir", &AdvEngineStarter::_rootResourceDir)
        .Field("strageType", &AdvEngineStarter::_strageType)
        .Field("isLoadOnCreation", &AdvEngineStarter::_isLoadOnCreation)
        .Field("isAutomaticPlay", &AdvEngineStarter::_isAutomaticPlay)
        .Field("startScenario", &AdvEngineStarter::_startScenario)
        .Field("serverUrl", &AdvEngineStarter::_serverUrl)
        .Field("useChapter", &AdvEngineStarter::_useChapter)
        .Field("chapterNames", &AdvEngineStarter::_chapterNames);
}

void AdvEngineStarter::AddChapterName(const std::string& name) {
    if (std::find(_chapterNames.begin(), _chapterNames.end(), name) == _chapterNames.end())
        _chapterNames.push_back(name);
}

AdvEngine* AdvEngineStarter::Engine() {
    if (!_engine) _engine = yk::Ref<AdvEngine>(yk::Runtime::Current().FindObjectOfType<AdvEngine>(true));
    return _engine.Get();
}

void AdvEngineStarter::Start() {
    if (_isLoadOnCreation) StartRoutine(LoadEngineAsync([] { LogError("Load Error"); }));
}

yk::Routine AdvEngineStarter::LoadEngineAsync(std::function<void()> /*onFailed*/) {
    _isLoadStart = true;
    const auto name = [this] {
        switch (_strageType) {
            case StrageTypes::Local: return "Local";
            case StrageTypes::StreamingAssets: return "StreamingAssets";
            case StrageTypes::Server: return "Server";
            case StrageTypes::StreamingAssetsAndLocalScenario: return "StreamingAssetsAndLocalScenario";
            case StrageTypes::ServerAndLocalScenario: return "ServerAndLocalScenario";
            case StrageTypes::LocalAndServerScenario: return "LocalAndServerScenario";
        }
        // Reached when the stored number matches no enumerator; the log line then ends without a
        // name and the second switch reports the number.
        return "";
    }();
    Debug::Log(std::string("[AdvEngineStarter] LoadEngineAsyncSub Load From ") + name);
    using LoadTypes = AssetFileManagerSettings::LoadTypes;
    switch (_strageType) {
        case StrageTypes::Local:
        case StrageTypes::LocalAndServerScenario: AssetFileManager::InitLoadTypeSetting(LoadTypes::Local); break;
        case StrageTypes::StreamingAssets:
        case StrageTypes::StreamingAssetsAndLocalScenario:
            AssetFileManager::InitLoadTypeSetting(LoadTypes::StreamingAssets);
            break;
        case StrageTypes::Server:
        case StrageTypes::ServerAndLocalScenario: AssetFileManager::InitLoadTypeSetting(LoadTypes::Server); break;
        default: LogError(fmt::format("Unkonw Strage{}", static_cast<int>(_strageType))); break;
    }
    if (!_scenarios) {
        LogError("Scenarios is Blank. Please set .scenarios Asset");
        co_return;
    }
    // These two types boot the engine here; the others stop at the load type set above. The call
    // only starts a routine, so the boot need not be finished when it returns, and CoPlayEngine
    // has to wait for it.
    if ((_strageType == StrageTypes::Local || _strageType == StrageTypes::LocalAndServerScenario) && Engine())
        Engine()->BootFromExportData(_scenarios, _rootResourceDir, "");
    if (_isAutomaticPlay) StartRoutine(CoPlayEngine());
    co_return;
}

void AdvEngineStarter::StartEngine() {
    StartRoutine(CoPlayEngine());
}

yk::Routine AdvEngineStarter::CoPlayEngine() {
    AdvEngine* engine = Engine();
    if (!engine) co_return;
    while (engine->IsWaitBootLoading()) co_await yk::NextFrame{};
    // With no label on the starter the engine uses its own, "Start" unless its described field was
    // given another; a starter label of "Intro" would win over it.
    if (_startScenario.empty())
        engine->StartGame();
    else
        engine->StartGame(_startScenario);
}

YK_COMPONENT(CustomCommandManagerBase)
YK_COMPONENT(AdvEngine)
YK_COMPONENT(AdvEngineStarter)

}  // namespace story
