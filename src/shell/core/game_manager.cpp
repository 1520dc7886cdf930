/*
 * Sets up what all scenes share and then serves as their common front. Start builds the fade panel
 * under this object, begins the fetch of the remote settings, registers the current scene, makes
 * the file downloader and finds the sound manager, then keeps the object across scene loads. After
 * that, callers read the injected entities, switch the two blocking panels and play system sounds,
 * which all end in PlaySystemSe. A scene that fails to load leads through a popup back to the
 * title.
 */
#include "shell/core/game_manager.h"

#include <fmt/format.h>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/engine_utility.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/runtime.h"
#include "service/rpc/rpc_channel.h"
#include "shell/core/app_popups.h"
#include "shell/core/app_scene.h"
#include "shell/core/fade_panel.h"
#include "shell/core/stamina.h"

namespace {

// The file downloader's queue: many small files at once, and the retry settings that its error answer overrides.
constexpr int kParallelDownloads = 50;
constexpr int kDownloadRetries = 3;
constexpr float kDownloadRetrySeconds = 2.0f;

constexpr const char* kSceneLoadFailedText = "画面を読み込めませんでした\nタイトルに戻ります";

// A scene that cannot be loaded (a damaged install) leaves the old one disabled under the fade panel: the player is
// told, and the way back is the title.
void ShowSceneLoadError() {
    using OrvLib::Extensions::Utility::EngineUtility;
    auto* popup = EngineUtility::Instantiate<OKPopup>(nullptr, std::string_view(shell::kOkPopupPath));
    if (!popup) return;
    popup->SetTitle(kSceneLoadFailedText);
    popup->DeleteOnClose = true;
    // The way back hangs on the closing of the popup, so the handler is attached before the popup
    // opens. The loading block is released first, as it would otherwise go on taking touches in
    // the title.
    popup->OnCloseAsObservable().Subscribe([](const yk::Unit&) {
        if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
        AppSceneManager::Instance().ForceTransition(Constants::SceneArgs::ToTitle{}, false);
    });
    PopupManager::Open(popup, true, true).Subscribe();
}

}  // namespace

YK_COMPONENT(GameManager)

void GameManager::Describe(yk::Type<GameManager>& type) {
    type.Field("_loadingBlock", &GameManager::_loadingBlock)
        .Field("_onApplicationBlock", &GameManager::_onApplicationBlock)
        .Field("_onApplicationBlockAnimator", &GameManager::_onApplicationBlockAnimator)
        .Inject(&GameManager::_userEntity)
        .Inject(&GameManager::_accountEntity)
        .Inject(&GameManager::_masterDbEntity)
        .Inject(&GameManager::_userCharacterListEntity)
        .Inject(&GameManager::_userStaminaEntity)
        .Inject(&GameManager::_userEquipmentListEntity)
        .Inject(&GameManager::_userStageListEntity)
        .Inject(&GameManager::_userEventStageListEntity)
        .Inject(&GameManager::_userPartyListEntity)
        .Inject(&GameManager::_userItemListEntity)
        .Inject(&GameManager::_userMailListEntity)
        .Inject(&GameManager::_userRepository)
        .Inject(&GameManager::_remoteConfig);
}

// Gives an empty address when no service endpoint is bound; the downloader is still created with
// it.
std::string GameManager::ContentStorageAddress() {
    // The content files sit beside the game service.
    const auto endpoint = yk::Runtime::Current().Services().TryResolve<service::ServiceEndpoint>();
    return endpoint ? fmt::format("http://{}:{}", endpoint->host, endpoint->port) : std::string();
}

void GameManager::Awake() {
    // The host runs the game at 60 frames a second in any case.
    SingletonBehaviour::Awake();
}

void GameManager::Start() {
    using OrvLib::Extensions::Utility::EngineUtility;
    // A debug build offers the console's options over every screen (F12).
    if (Debug::isDebugBuild()) EngineUtility::Instantiate(&Owner(), std::string_view("Prefab/Common/DebugOptions"));
    // The panel is made under this object, so it is kept across scene loads together with it and
    // can cover the change from one scene to the next.
    if (auto* panel = EngineUtility::Instantiate<FadePanel>(&Owner(), std::string_view("Prefab/Common/FadePanel"))) {
        // The camera is looked up by its object name. If the object or its camera component is
        // absent, the panel's canvas keeps the camera setting it came with.
        if (yk::GameObject* camera = yk::Runtime::Current().Find("PopupCamera"))
            if (auto* view = camera->GetComponent<yk::ui::ICanvasCamera>(); view && panel->PanelCanvas())
                panel->PanelCanvas()->SetCamera(yk::Ref<yk::ui::ICanvasCamera>(view));
    }
    if (_remoteConfig) {
        // The handler is attached before the fetch starts, so that even a fetch that completes
        // immediately is seen.
        _remoteConfig->OnFetchCompleted().Subscribe(*this,
                                                    [this](const shell::ConfigOrigin& o) { ApplyRemoteSettings(o); });
        _remoteConfig->FetchAsync();
    }
    AppSceneManager::Instance().RegisterCurrentScene().Subscribe();
    // Listens for the whole run, since this object outlives the scenes; a failed load at any later
    // transition reaches the same popup.
    AppSceneManager::Instance().OnLoadErrorAsObservable().Subscribe(*this,
                                                                    [](const yk::Unit&) { ShowSceneLoadError(); });
    _fileDownloader = std::make_shared<AppFileDownloader>();
    _fileDownloader->Initialize(ContentStorageAddress(), kParallelDownloads, kDownloadRetries, kDownloadRetrySeconds);
    SetSoundManager(Owner().GetComponentInChildren<Mirrorleaf::NovelSoundManager>(true));
    _currentPartyNum = 0;
    yk::Runtime::Current().KeepAcrossScenes(Owner());
}

// Only freshly fetched settings change the state. With default or cached values the maintenance
// flag keeps what it had, and IsInitializeRemoteConfig is not set, so callers can tell that no
// fetch has delivered yet.
void GameManager::ApplyRemoteSettings(shell::ConfigOrigin origin) {
    switch (origin) {
        case shell::ConfigOrigin::Default: Debug::Log("No settings loaded this session; using default values."); return;
        case shell::ConfigOrigin::Cached:
            Debug::Log("No settings loaded this session; using cached values from a previous session.");
            return;
        case shell::ConfigOrigin::Remote:
            Debug::Log("New settings loaded this session; update values accordingly.");
            // The maintenance flag is written before the initialised flag, so whoever sees the
            // second finds the first up to date. A key that is absent counts as no maintenance.
            _isMaintenamce = _remoteConfig->GetBool("IsMaintenamce", false);
            _isInitializeRemoteConfig = true;
            return;
    }
}

// Null when no database entity was injected, so callers have to test the result, as
// FadePanel::SetRandomTips does.
std::shared_ptr<const master::MemoryDatabase> GameManager::DB() const {
    return _masterDbEntity ? _masterDbEntity->DB() : nullptr;
}

const userdata::UserPartyEntity& GameManager::CurrentParty() const {
    const auto& list = *_userPartyListEntity->List();
    // A negative index is refused before the cast to an unsigned size, and at() checks the upper
    // end. With three parties, 0 to 2 are accepted while -1 and 3 throw. The reference returned
    // belongs to the list's entry, so fetch it again after the parties are reloaded.
    if (_currentPartyNum < 0) throw std::out_of_range("party index below 0");
    return *list.at(static_cast<std::size_t>(_currentPartyNum));
}

std::uint32_t GameManager::NowStamina() const {
    // The clock is read once, so the update time and the count are worked out against the same
    // instant.
    const yk::Instant now = yk::Clock::Current().Now();
    const auto& updatedAt = _userStaminaEntity->UpdatedAt();
    return shell::CountStamina(_userStaminaEntity->CurrentStamina(), _userStaminaEntity->MaxStamina(),
                               shell::StaminaUpdateTime(updatedAt.value_or(""), now), now);
}

// The switch can be set in any build, but it has an effect only where this test lets it through.
bool GameManager::FreeContinueMode() const {
    return Debug::isDebugBuild() && _freeContinueMode;
}

void GameManager::EnableLoadingPanel() {
    if (!_loadingBlock) return;
    _loadingBlock->SetAlpha(0);
    _loadingBlock->SetBlocksRaycasts(true);
}

void GameManager::EnableLoadingPanelAlphaZero() {
    EnableLoadingPanel();
}

// The alpha stays 0 in both states of the loading block; taking touches is the only thing that
// differs.
void GameManager::DisableLoadingPanel() {
    if (!_loadingBlock) return;
    _loadingBlock->SetAlpha(0);
    _loadingBlock->SetBlocksRaycasts(false);
}

bool GameManager::LoadingPanelBlocks() const {
    return _loadingBlock && _loadingBlock->BlocksRaycasts();
}

void GameManager::EnableOnApplicationBlockPanel() {
    if (!_onApplicationBlock) return;
    _onApplicationBlock->SetAlpha(1);
    _onApplicationBlock->SetBlocksRaycasts(true);
}

void GameManager::DisableOnApplicationBlockPanel(std::int32_t animIndex) {
    if (!_onApplicationBlockAnimator) return;
    // The index goes in before the trigger, because the release that the trigger starts is chosen
    // by the index set at that moment.
    _onApplicationBlockAnimator->SetInteger("AnimIndex", animIndex);
    _onApplicationBlockAnimator->SetTrigger("AnimOn");
}

void GameManager::OnApplicationPause(bool paused) {
    yk::Scene* active = yk::Runtime::Current().ActiveScene();
    // Without an active scene the name is empty and counts as neither Title nor Battle, so the
    // panel goes up on pause and is released on resume.
    const std::string name = active ? active->Name() : std::string();
    if (paused) {
        if (name != "Title") EnableOnApplicationBlockPanel();
    } else if (name != "Battle") {
        DisableOnApplicationBlockPanel(0);
    }
}

void GameManager::SetPlayerData(const ServerShared::PlayerData& data) {
    // The shared entity is updated in place, so code that already holds the pointer from
    // PlayerData() sees the new values.
    _userEntity->Update(data);
}

void GameManager::AddItem(const ServerShared::UserItem& item) {
    _userItemListEntity->Add(item);
}

void GameManager::PlayTapSE() {
    PlaySystemSe("Sound/SE/System/se_tap");
}
void GameManager::PlayOkSE() {
    PlaySystemSe("Sound/SE/System/se_ok");
}
void GameManager::PlayCancelSE() {
    PlaySystemSe("Sound/SE/System/se_cancel");
}
void GameManager::PlayPageSE() {
    PlaySystemSe("Sound/SE/System/se_page");
}
void GameManager::PlaySetSE() {
    PlaySystemSe("Sound/SE/System/se_set");
}
void GameManager::PlayTreasureGetSE() {
    PlaySystemSe("Sound/SE/System/se_treasure");
}
void GameManager::PlayMapwalkSE() {
    PlaySystemSe("Sound/SE/System/se_mapwalk");
}
void GameManager::PlayMapfireSE() {
    PlaySystemSe("Sound/SE/System/se_mapfire");
}
void GameManager::PlayEvolutionAnimSE() {
    // Unlike its neighbours this one borrows a battle skill's clip, so moving or renaming the
    // battle sounds affects it too.
    PlaySystemSe("Sound/SE/Battle/0004Dovi/SKILL_Greatwall-2");
}

void GameManager::PlayUpgradeSE(std::int32_t seIndex) {
    static constexpr const char* kResults[] = {"Sound/SE/System/se_Daishipai", "Sound/SE/System/se_Shipai",
                                               "Sound/SE/System/se_Kawaranai", "Sound/SE/System/se_Seikou"};
    // The index is used directly on the table, so the order of the paths is part of the contract:
    // 3 plays se_Seikou, while -1 and 4 return here.
    if (seIndex < 0 || seIndex >= static_cast<std::int32_t>(std::size(kResults))) return;
    PlaySystemSe(kResults[seIndex]);
}

Mirrorleaf::NovelSoundManager* GameManager::SoundManager() const {
    // The reference is stored as a plain component, so the concrete type is recovered on each
    // call; the result is null when none is set.
    return dynamic_cast<Mirrorleaf::NovelSoundManager*>(_soundManager.Get());
}

void GameManager::SetSoundManager(Mirrorleaf::NovelSoundManager* soundManager) {
    _soundManager = yk::Ref<yk::Component>(soundManager);
}

void GameManager::PlaySystemSe(std::string_view path) {
    // A missing clip would play nothing without a word: it is a fault of the content.
    if (!yk::Resources::Exists<audio::AudioClip>(path)) {
        Debug::LogErrorFormat(*this, "no system sound {}", path);
        return;
    }
    // Before a sound manager is set, the request is dropped without a log entry.
    if (auto* sound = SoundManager()) sound->PlaySe(yk::Resources::Load<audio::AudioClip>(path), false, "");
}
