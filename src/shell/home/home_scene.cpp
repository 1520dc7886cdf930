/*
 * Runs the home hub from scene entry to exit and opens the windows behind its buttons. Prepare
 * sets up the popup layer and returns the user data request as its phase; Enter then fills the
 * texts, starts the music and picks a standing character. After that Update compares the user's
 * values with the last ones drawn and redraws what differs. The character picked on entry is
 * remembered in _characterID, which decides the voices a tap on the picture can play. The sortie
 * choice at the end leads on to the sortie scene.
 */
#include "shell/home/home_scene.h"

#include <algorithm>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/string_extensions.h"
#include "outgame/collection/characters/character_preview.h"
#include "outgame/sortie/notices/login_bonus_popup.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "shell/core/app_popups.h"
#include "shell/core/fade_panel.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"
#include "shell/home/help_popup.h"
#include "shell/home/setting_popup.h"

YK_COMPONENT(HomeScene)
YK_COMPONENT(SortiePopup)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr float kMusicFade = 0.3f;
constexpr const char* kSortiePopupPath = "Prefab/Home/SortiePopup";
constexpr const char* kHelpPopupPath = "Prefab/Home/HelpPopup";
constexpr const char* kCharacterPopupPath = "Prefab/Home/CharacterPopup";
constexpr const char* kShopPopupPath = "Prefab/Home/ShopPopup";
constexpr const char* kDictionaryPopupPath = "Prefab/Home/DictionaryPopup";
constexpr const char* kBagPopupPath = "Prefab/Home/BagPopup";
constexpr const char* kMissionPopupPath = "Prefab/Home/MissionPopup";
// Where the map screens' news and mail windows are looked for while the scene names none.
constexpr const char* kNewsPopupPath = "Prefab/Home/NewsPopup";
constexpr const char* kMailPopupPath = "Prefab/Home/MailPopup";

// Null while there is no game manager, so callers test the result before playing anything.
Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

// The screens behind some buttons come with their own parts of the game; until their template is there the button
// says so in the log and does nothing else.
OrvLib::UI::Window* MakeWindow(std::string_view address) {
    auto* window = EngineUtility::Instantiate<OrvLib::UI::Window>(nullptr, address);
    if (!window) Debug::LogWarning(fmt::format("Home: there is no window \"{}\" yet", address));
    return window;
}

// A template named by the scene wins; the fallback path counts only when the reference is unset.
OrvLib::UI::Window* MakeWindow(const yk::TemplateRef& source, std::string_view fallback = {}) {
    return MakeWindow(source ? std::string_view(source.address) : fallback);
}

// Accepts null, so the result of MakeWindow can be passed straight in and a missing window simply
// does not open.
void OpenInScene(OrvLib::UI::Window* window) {
    if (window) PopupManager::Open(window, false, true).Subscribe();
}

}  // namespace

namespace shell {

// Looks up the row of the following rank, since that row holds the experience needed to reach it.
// At level 4 with 50 experience and a level 5 row whose NextExp is 200, the fill is 50 / 200 =
// 0.25. A null database also reads as full.
float RankGaugeFill(const master::MemoryDatabase* db, std::int32_t level, std::uint32_t currentExp) {
    if (!db) return 1.0f;
    const auto& rows = db->UserRankTable().Rows();
    // Searches by level rather than by position, so the order of the rows and gaps between levels
    // do not matter.
    const auto next = std::ranges::find_if(
        rows, [&](const master::UserRank& row) { return static_cast<std::int32_t>(row.Level) == level + 1; });
    // The zero test also keeps the division below from dividing by zero.
    if (next == rows.end() || next->NextExp == 0) return 1.0f;
    return static_cast<float>(currentExp) / static_cast<float>(next->NextExp);
}

}  // namespace shell

void HomeScene::Describe(yk::Type<HomeScene>& type) {
    type.Base<AppSceneBase>()
        .Field("_popupCanvas", &HomeScene::_popupCanvas)
        .Field("_txtLevel", &HomeScene::_txtLevel)
        .Field("_imgRankPointGauge", &HomeScene::_imgRankPointGauge)
        .Field("_txtOrb", &HomeScene::_txtOrb)
        .Field("_txtGold", &HomeScene::_txtGold)
        .Field("_txtStamina", &HomeScene::_txtStamina)
        .Field("_staminaManager", &HomeScene::_staminaManager)
        .Field("_menu", &HomeScene::_menu)
        .Field("_standingImage", &HomeScene::_standingImage)
        .Field("_newsPopupPrefab", &HomeScene::_newsPopupPrefab)
        .Field("_settingPopupPrefab", &HomeScene::_settingPopupPrefab)
        .Field("_mailPopupPrefab", &HomeScene::_mailPopupPrefab)
        .Field("_missionPopupPrefab", &HomeScene::_missionPopupPrefab)
        .Field("_bgm", &HomeScene::_bgm)
        .Inject(&HomeScene::_masterDbEntity)
        .Inject(&HomeScene::_userEntity)
        .Inject(&HomeScene::_userStamina)
        .Inject(&HomeScene::_remoteConfig)
        .Inject(&HomeScene::_userPartyListEntity)
        .Inject(&HomeScene::_userCharacterListEntity)
        .Method("OnClickSortie", &HomeScene::OnClickSortie)
        .Method("OnClickMission", &HomeScene::OnClickMission)
        .Method("OnClickMail", &HomeScene::OnClickMail)
        .Method("OnClickNews", &HomeScene::OnClickNews)
        .Method("OnClickSetting", &HomeScene::OnClickSetting)
        .Method("OnClickHelp", &HomeScene::OnClickHelp)
        .Method("OnClickCharacter", &HomeScene::OnClickCharacter)
        .Method("OnClickCasino", &HomeScene::OnClickCasino)
        .Method("OnTapShop", &HomeScene::OnTapShop)
        .Method("OnTapDictionary", &HomeScene::OnTapDictionary)
        .Method("OnTapBag", &HomeScene::OnTapBag)
        .Method("OnTapRecoveryStamina", &HomeScene::OnTapRecoveryStamina)
        .Method("OnTapOpenMenu", &HomeScene::OnTapOpenMenu)
        .Method("OnTapStandingCharacter", &HomeScene::OnTapStandingCharacter);
}

// An argument of another type, or none, clears _arg, and Argument() then returns null. Until this
// is called _arg holds a default ToHome.
void HomeScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) {
    const auto* home = dynamic_cast<const Constants::SceneArgs::ToHome*>(argument.get());
    _arg = home ? std::optional(*home) : std::nullopt;
}

// The hub has nothing to prepare at this stage, so it answers with a finished phase.
yk::Observable<yk::Unit> HomeScene::Initialize() {
    return yk::Return(yk::Unit{});
}

// The scene's popup parent is created before the user data is requested. The returned phase
// follows that request.
yk::Observable<yk::Unit> HomeScene::Prepare(bool) {
    auto* popups = PopupManager::Instance();
    if (popups && _popupCanvas) popups->CreateInSceneParent(*_popupCanvas);
    return PhaseOf(GetUserDatas());
}

void HomeScene::Enter(bool isSceneBack) {
    AppSceneBase::Enter(isSceneBack);
    // The game manager handles the answer (the maintenance flag); the hub does not wait for it.
    if (_remoteConfig) _remoteConfig->FetchAsync();
    // Without a snapshot (a maintenance answer to the reload) there is nothing to show; the error filter's popup
    // leads back to the title.
    if (!UserLoaded()) return;
    // These three read _userEntity without a null check of their own, so they must stay behind the
    // UserLoaded test above.
    UpdateViewUserRank();
    UpdateViewUserOrb();
    UpdateViewUserGold();
    // The fade starts after rank, orbs and gold are written, so the screen is not uncovered with
    // their old texts.
    if (FadePanel* panel = FadePanel::Instance()) panel->FadeOut().Subscribe();
    // The clip's existence is checked before loading, so a scene with no music set, or with a
    // missing clip, enters silently.
    if (!_bgm.empty() && yk::Resources::Exists<audio::AudioClip>(_bgm))
        if (auto* sound = Sound()) sound->PlayBgm(yk::Resources::Load<audio::AudioClip>(_bgm), true);
    UpdateViewUserStamina();
    SetHomeStandingImage();
    // Once a day the first campaign with a day to claim greets the player.
    LoginBonusPopup::OpenIfDue(yk::Ref<yk::Component>(this), _loginBonusDataEntity, _masterDbEntity).Forget();
}

// Starts the music's fade and clears the popups, then reports completion at once without waiting
// for the fade to end.
yk::Observable<yk::Unit> HomeScene::Leave() {
    if (auto* sound = Sound()) sound->StopBgm(kMusicFade);
    if (auto* popups = PopupManager::Instance()) popups->Clean();
    Debug::Log("Home: Leave");
    return yk::Return(yk::Unit{});
}

// The hub does not support being reloaded in place: any call ends in this exception, as the
// [[noreturn]] in the declaration says.
void HomeScene::Reload() {
    throw std::logic_error("HomeScene.Reload is not implemented");
}

void HomeScene::Update() {
    if (!UserLoaded()) return;
    // Stays off until Enter has drawn the first values, so the initial zeros in _seenOrb and
    // _seenGold are not taken for a change.
    if (_watching) {
        // Widened to 64 bits before adding, because the sum of two large 32-bit counts could wrap
        // and show a small number.
        const std::uint64_t orb = std::uint64_t{_userEntity->Orb()} + _userEntity->FreeOrb();
        if (orb != _seenOrb) OnOrbValueChange(_userEntity->Orb());
        if (_userEntity->Gold() != _seenGold) OnGoldValueChange(_userEntity->Gold());
    }
    // Stamina is read from the manager rather than from the user's data, as its points can move
    // with time. The text is written only when it differs, which spares a needless update on most
    // frames.
    if (_txtStamina && _staminaManager) {
        const std::string points = std::to_string(_staminaManager->Point());
        if (_txtStamina->GetText() != points) _txtStamina->SetText(points);
    }
}

void HomeScene::UpdateViewUserRank() {
    if (_txtLevel) _txtLevel->SetText(std::to_string(_userEntity->Level()));
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    // The fill becomes the x scale of the gauge image: 0.25 draws it at a quarter of its width, 1
    // at its full width.
    const float fill = shell::RankGaugeFill(db.get(), _userEntity->Level(), _userEntity->CurrentExp());
    if (_imgRankPointGauge) _imgRankPointGauge->GetTransform().SetLocalScale({fill, 1, 1});
}

void HomeScene::UpdateViewUserOrb() {
    // One per-frame watch covers both kinds of orb, however often the text is refreshed.
    _watching = true;
    OrbTextRefresh();
}

// Notes the total before writing the text, so Update stays quiet until the next change even when
// the scene has no orb text.
void HomeScene::OrbTextRefresh() {
    if (!UserLoaded()) return;
    _seenOrb = std::uint64_t{_userEntity->Orb()} + _userEntity->FreeOrb();
    if (_txtOrb) _txtOrb->SetText(OrvLib::Extensions::GroupDigits(_seenOrb));
}

// Draws the value at once and turns on the watch in Update, which redraws gold from then on.
void HomeScene::UpdateViewUserGold() {
    _watching = true;
    OnGoldValueChange(_userEntity->Gold());
}

// The value passed in is ignored: it covers one kind of orb only, while the text shows the sum of
// both, which is read again from the user.
void HomeScene::OnOrbValueChange(std::uint32_t) {
    OrbTextRefresh();
}

// Reads the gold again from the user instead of using the argument, so _seenGold and the text
// match the stored value.
void HomeScene::OnGoldValueChange(std::uint32_t) {
    if (!UserLoaded()) return;
    _seenGold = _userEntity->Gold();
    if (_txtGold) _txtGold->SetText(OrvLib::Extensions::GroupDigits(_seenGold));
}

// Seeds the stamina manager with the stored points, the maximum and the time of the last update.
// From then on the text follows the manager's Point(), so this has to run again when the stored
// stamina is replaced.
void HomeScene::UpdateViewUserStamina() {
    if (!_staminaManager || !_userStamina) return;
    const yk::Instant now = yk::Clock::Current().Now();
    _staminaManager->Init(static_cast<std::int32_t>(_userStamina->CurrentStamina()),
                          static_cast<std::int32_t>(_userStamina->MaxStamina()),
                          shell::StaminaUpdateTime(_userStamina->UpdatedAt().value_or(""), now));
    if (_txtStamina) _txtStamina->SetText(std::to_string(_staminaManager->Point()));
}

// Unlike the windows made through MakeWindow, a missing template throws here instead of being
// logged.
void HomeScene::OnClickSortie() {
    shell::PlayTapSE();
    auto* popup = EngineUtility::Instantiate<SortiePopup>(nullptr, std::string_view(kSortiePopupPath));
    if (!popup) throw std::runtime_error(std::string("no template ") + kSortiePopupPath);
    PopupManager::Open(popup, false, true).Subscribe();
}

// Picks a random member of the current party for the picture. With no valid party or no member
// found it returns early, leaving the picture and _characterID as they were.
void HomeScene::SetHomeStandingImage() {
    auto* manager = GameManager::Instance();
    if (!manager || !_userPartyListEntity || !_userCharacterListEntity) return;
    const auto parties = _userPartyListEntity->List();
    const auto index = static_cast<std::size_t>(manager->CurrentPartyNum());
    // The party number is used as an index, so with 3 parties only 0 to 2 pass. The negative test
    // looks at the original number, before its conversion to unsigned.
    if (manager->CurrentPartyNum() < 0 || index >= parties->size()) return;
    std::vector<std::shared_ptr<userdata::UserCharacterEntity>> members;
    const auto characters = _userCharacterListEntity->List();
    for (const auto& id : (*parties)[index]->CharacterIDs()) {
        // Empty slots are skipped, and so are ids with no match in the character list. The draw
        // below is therefore made among real characters only: a party of five with two empty slots
        // gives each of the other three an equal chance.
        if (!id || id->empty()) continue;
        const auto found = std::ranges::find_if(*characters, [&](const auto& c) { return c->ID() == id; });
        if (found != characters->end()) members.push_back(*found);
    }
    if (members.empty()) return;
    const auto& chosen =
        members[static_cast<std::size_t>(yk::Random::Shared().Range(0, static_cast<int>(members.size())))];
    // Stored before the picture is looked up, so a tap finds this character's voices even if the
    // scene has no standing image.
    _characterID = chosen->MasterID();
    if (!_standingImage) return;
    if (auto* picture = _standingImage->GetComponent<collection::CharacterStandingImage>())
        picture->SetCharacterDeta(chosen);
}

// Plays one random home voice of the character on show. Each missing piece, be it the database, a
// voice row or the clip, ends the tap quietly.
yk::Task<> HomeScene::OnTapStandingCharacter() {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db) co_return;
    std::vector<master::CharacterHomeVoice> voices;
    for (const auto& row : db->CharacterHomeVoiceTable().Rows())
        if (row.CharacterID == _characterID) voices.push_back(row);
    if (voices.empty()) co_return;
    const auto& voice =
        voices[static_cast<std::size_t>(yk::Random::Shared().Range(0, static_cast<int>(voices.size())))];
    const std::string address = voice.FilePath.Str();
    if (address.empty() || !yk::Resources::Exists<audio::AudioClip>(address)) co_return;
    std::shared_ptr<audio::AudioClip> clip;
    // A failed load is swallowed on purpose of the flow: the tap then plays nothing and no
    // exception leaves the task.
    try {
        clip = co_await yk::Resources::LoadAsync<audio::AudioClip>(address);
    } catch (...) {
        co_return;
    }
    // The sound manager is looked up after the wait rather than before it, since it may have gone
    // while the clip was loading.
    if (auto* sound = Sound()) {
        // Running sound effects are stopped first, so the voice does not start on top of them.
        sound->StopSeAll(0);
        sound->PlayVoice(clip, false);
    }
}

void HomeScene::OnClickMission() {
    shell::PlayTapSE();
    OpenInScene(MakeWindow(_missionPopupPrefab, kMissionPopupPath));
}

void HomeScene::OnClickMail() {
    shell::PlayTapSE();
    // The mail popup shows itself once made.
    MakeWindow(_mailPopupPrefab, kMailPopupPath);
}

void HomeScene::OnClickNews() {
    shell::PlayTapSE();
    OpenInScene(MakeWindow(_newsPopupPrefab, kNewsPopupPath));
}

void HomeScene::OnClickSetting() {
    shell::PlayTapSE();
    // No fallback path is given here, so this window depends on the template reference set in the
    // scene.
    auto* window = MakeWindow(_settingPopupPrefab);
    if (!window) return;
    OpenInScene(window);
    // The scene is handed over after the window has been opened, so SettingPopup cannot count on
    // having it while it opens. A window without that component just opens.
    if (auto* setting = window->GetComponent<SettingPopup>()) setting->SetHomeScene(*this);
}

void HomeScene::OnClickHelp() {
    shell::PlayTapSE();
    auto* help = EngineUtility::Instantiate<HelpPopup>(nullptr, std::string_view(kHelpPopupPath));
    if (!help) throw std::runtime_error(std::string("no template ") + kHelpPopupPath);
    // Must come before opening: it loads the rows and labels the buttons, which would otherwise
    // show whatever the template contains.
    help->Initialize();
    OpenInScene(help);
}

void HomeScene::OnClickCharacter() {
    shell::PlayTapSE();
    auto* roster =
        EngineUtility::Instantiate<collection::CharacterPopup>(nullptr, std::string_view(kCharacterPopupPath));
    if (!roster) throw std::runtime_error(std::string("no template ") + kCharacterPopupPath);
    // The roster receives the hub before it opens, so it can reach the hub from its first frame.
    roster->SetHomeData(this);
    OpenInScene(roster);
}

void HomeScene::OnTapShop() {
    auto* window = MakeWindow(kShopPopupPath);
    if (!window) return;
    // Set before opening, so the window is already marked for deletion however it comes to be
    // closed.
    window->DeleteOnClose = true;
    OpenInScene(window);
}

void HomeScene::OnTapDictionary() {
    shell::PlayTapSE();
    auto* window = MakeWindow(kDictionaryPopupPath);
    if (!window) return;
    window->DeleteOnClose = true;
    OpenInScene(window);
}

void HomeScene::OnTapBag() {
    shell::PlayTapSE();
    auto* window = MakeWindow(kBagPopupPath);
    if (!window) return;
    window->DeleteOnClose = true;
    OpenInScene(window);
}

void HomeScene::OnTapRecoveryStamina() {
    shell::PlayTapSE();
    auto* popup =
        EngineUtility::Instantiate<RecoveryStaminaPopup>(nullptr, std::string_view(shell::kRecoveryStaminaPopupPath));
    if (!popup) throw std::runtime_error(std::string("no template ") + shell::kRecoveryStaminaPopupPath);
    // The popup gets its parent and the hub's own stamina manager before it opens. Because the
    // manager is shared, points changed there appear in the hub's text on its next Update, with no
    // message between the two.
    popup->SetParent(*this);
    popup->staminaManager = _staminaManager;
    popup->DeleteOnClose = true;
    OpenInScene(popup);
}

void HomeScene::OnClickCasino() {
    shell::PlayTapSE();
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToCasino{}, false);
}

void HomeScene::OnTapOpenMenu() {
    // Toggles on what is really visible: a menu that is switched on under an inactive parent
    // counts as hidden, so the tap sets it active rather than off.
    if (_menu) _menu->SetActive(!_menu->ActiveInHierarchy());
}

void SortiePopup::Describe(yk::Type<SortiePopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Method("OnTapStory", &SortiePopup::OnTapStory)
        .Method("OnTapEpisode", &SortiePopup::OnTapEpisode)
        .Method("OnTapClose", &SortiePopup::OnTapClose);
}

namespace {

// Shared by both sortie buttons. The flag tells the sortie scene that the player does not come
// from a battle or story, and it has to be set before the argument is moved into the transition.
void ToSortie() {
    shell::PlayOkSE();
    Constants::SceneArgs::ToSortie sortie;
    sortie.SetFromBattleOrStory(false);
    AppSceneManager::Instance().Transition(std::move(sortie), false);
}

}  // namespace

void SortiePopup::OnTapStory() {
    ToSortie();
}

void SortiePopup::OnTapEpisode() {
    ToSortie();
}

// The delete flag is set before Close starts, so that the closing already sees it and each visit
// begins with a new popup.
void SortiePopup::OnTapClose() {
    shell::PlayCancelSE();
    DeleteOnClose = true;
    Close(true).Subscribe();
}
