/*
 * Drives the title screen from the logo fade and music to the first story or home. A tap starts a
 * login in the background and picks the next popup from the account's state: a stored account goes
 * to the download question, a new player first passes agreement and name registration, and a
 * sign-up cut short is resumed. These paths meet in one chain of download window, version check,
 * master data and a second, awaited login. The popups steer it through the scene's IsNewUser flag,
 * which they set before closing and which finally chooses between story and home.
 */
#include "shell/title/title_scene.h"

#include <fmt/format.h>

#include <chrono>
#include <random>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/engine_utility.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/os/clock.h"
#include "platform/os/log.h"
#include "platform/os/random.h"
#include "shell/core/app_popups.h"
#include "shell/core/fade_panel.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"
#include "shell/core/treasure_lottery.h"

YK_COMPONENT(TitleScene)
YK_COMPONENT(EULAPopup)
YK_COMPONENT(NameRegistrationPopup)
YK_COMPONENT(DownloadWindow)
YK_COMPONENT(TransferMembePopup)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr const char* kTitleMusic = "Sound/BGM/bgm_title.wav";
constexpr const char* kFirstStory = "main01010101";
// ToEpisodeZero reports this number to the server as read and passes kFirstStory to the story
// scene, so a change of opening story has to consider both.
constexpr std::uint32_t kFirstStoryId = 1;
constexpr float kMusicFade = 0.3f;
// The remote configuration is local and answers within frames; a missing answer must not hold the title for good.
constexpr double kConfigWaitSeconds = 5.0;
constexpr std::uint32_t kUsedGold = 10;
constexpr const char* kAppVersion = "1.0.0";
constexpr const char* kUnknownAccountText =
    "このアカウントはサーバーに\n見つかりませんでした。\nはじめから遊ぶか、引継ぎを行ってください。";
constexpr const char* kDamagedSaveText = "保存されていたアカウント情報を\n読み込めませんでした。\n引継ぎを行いますか？";
constexpr const char* kMasterUnreadableText = "マスターデータを読み込めませんでした。\nリトライしますか？";

// Null while there is no GameManager, so callers test the result and carry on without sound.
Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

// Throws when the template is missing instead of returning null, which is why callers use the
// popup without a check.
template <class Popup>
Popup* Make(const char* path) {
    auto* popup = EngineUtility::Instantiate<Popup>(nullptr, std::string_view(path));
    if (!popup) throw std::runtime_error(std::string("no template ") + path);
    return popup;
}

void ShowOk(const std::string& text) {
    auto* popup = Make<OKPopup>(shell::kOkPopupPath);
    popup->SetTitle(text);
    PopupManager::Open(popup, false, true).Subscribe();
}

// Unpredictable, unlike the game's seeded random source, so that no two devices ever share one.
std::string NewSignUpKey() {
    std::random_device device;
    std::string key;
    // The zero padding gives each draw at least eight digits: 0x2a adds "0000002a", and four
    // 32-bit draws make 32 characters.
    for (int i = 0; i < 4; ++i) key += fmt::format("{:08x}", device());
    return key;
}

ServerShared::DateTime LocalNow() {
    const yk::Instant now = yk::Clock::Current().Now();
    return {now.seconds, static_cast<std::uint32_t>(now.nanos)};
}

}  // namespace

// The strings are the names under which members and handlers are registered, odd spellings
// included. Renaming a C++ member does not change them, and changing a string changes the
// registered name.
void TitleScene::Describe(yk::Type<TitleScene>& type) {
    type.Base<AppSceneBase>()
        .Field("_eventTrigger", &TitleScene::_eventTrigger)
        .Field("_corporateLogoFader", &TitleScene::_corporateLogoFader)
        .Field("_logoFadeAmount", &TitleScene::_logoFadeAmount)
        .Field("_appVersion", &TitleScene::_appVersion)
        .Field("_debugButton", &TitleScene::_debugButton)
        .Field("_transferMemberButton", &TitleScene::_transferMemberButton)
        .Field("_voicePrefixs", &TitleScene::_voicePrefixs)
        .Inject(&TitleScene::_masterDbEntity)
        .Inject(&TitleScene::_systemDataEntity)
        .Inject(&TitleScene::_userRepository)
        .Method("OnClockTransferMember", &TitleScene::OnClockTransferMember)
        .Method("OnClickDebugButton", &TitleScene::OnClickDebugButton);
}

void TitleScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument) {}

yk::Observable<yk::Unit> TitleScene::Initialize() {
    if (_appVersion) _appVersion->SetText(fmt::format("Ver.{}", kAppVersion));
    if (_debugButton) _debugButton->SetActive(Debug::isDebugBuild());
    // Without an account the transfer button is visible from the start. With one it stays hidden
    // until a damaged save or an account unknown to the server makes a transfer useful again.
    if (_transferMemberButton) _transferMemberButton->SetActive(!_accountEntity->HasAccount());
    return yk::Return(yk::Unit{});
}

yk::Observable<yk::Unit> TitleScene::Prepare(bool) {
    Debug::Log("Title: Prepareし申した");
    return yk::Return(yk::Unit{});
}

void TitleScene::Enter(bool isSceneBack) {
    AppSceneBase::Enter(isSceneBack);
    if (auto* sound = Sound()) {
        const auto& settings = *_systemDataEntity->SystemData();
        sound->SetGroupVolume("Bgm", settings.VolumeBGM);
        sound->SetGroupVolume("Se", settings.VolumeSE);
        // Ambience has no volume of its own here and follows the sound effect setting.
        sound->SetGroupVolume("Ambience", settings.VolumeSE);
        sound->SetGroupVolume("Voice", settings.VolumeVoice);
    }
    PlaySystemVoice("_001", true);
    // There are two ways in. If the fade panel is covering the screen, it is faded out and the
    // logo is skipped; otherwise the logo fade runs. Both end in AfterReveal, which is what makes
    // the title respond to taps.
    FadePanel* panel = FadePanel::Instance();
    if (panel && panel->Actice()) {
        // The callback runs when the fade is over, when the scene may be gone, so it tests the
        // reference before using it.
        yk::Ref<TitleScene> self(this);
        panel->FadeOut().Subscribe([self](const yk::Unit&) {
            if (self) self->AfterReveal();
        });
        return;
    }
    StartRoutine(FadeLogo());
}

// The fade is counted in frames, not seconds, so its length follows the frame rate. An amount of
// 0.25 shows 1, 0.75, 0.5 and 0.25, then ends after four frames. The amount must be above zero, or
// the loop has no end.
yk::Routine TitleScene::FadeLogo() {
    if (_corporateLogoFader) {
        float alpha = 1;
        _corporateLogoFader->Owner().SetActive(true);
        while (alpha > 0) {
            _corporateLogoFader->SetAlpha(alpha);
            co_await yk::NextFrame();
            alpha -= _logoFadeAmount;
        }
        // The loop stops before it applies a value of zero or less, so full transparency is set
        // here, whatever remainder the last step left.
        _corporateLogoFader->SetAlpha(0);
        _corporateLogoFader->Owner().SetActive(false);
    }
    PlaySystemVoice("_003", false);
    AfterReveal();
}

void TitleScene::AfterReveal() {
    // Taps are connected only once the title is visible. The flag keeps a second call from adding
    // another listener, which would handle one tap twice.
    if (_eventTrigger && !_tapConnected) {
        _tapConnected = true;
        yk::Ref<TitleScene> self(this);
        _eventTrigger->pointerDown.AddListener([self](const yk::ui::PointerEventData&) {
            if (self) self->OnPointerDown();
        });
    }
    yk::Resources::LoadAsync<audio::AudioClip>(kTitleMusic)
        .Then([](const yk::Task<std::shared_ptr<audio::AudioClip>>& t) {
            // A title track that fails to load only leaves the screen silent; the result is read
            // after this test.
            if (t.IsFaulted()) return;
            if (auto* sound = Sound()) sound->PlayBgm(t.Result(), true);
        });
    TellWhatWasLost();
}

// What the player must hear of before the first tap: a save that could not be read, or an account that the server
// has lost.
void TitleScene::TellWhatWasLost() {
    // One question at most is asked: a damaged save takes precedence over an account the server
    // does not know.
    if (_accountEntity->TakeDamagedSave())
        OfferTakeOverOfDamagedSave();
    else if (_accountEntity->UnknownToServer())
        OfferNewAccountOrTakeOver();
}

// Returns the popup already opened, so that the caller can relabel its buttons and attach handlers
// for the answers. An answer without a handler has no effect on the title.
YesNoPopup* TitleScene::Ask(const std::string& question) {
    auto* popup = Make<YesNoPopup>(shell::kYesNoPopupPath);
    popup->SetTitle(question);
    popup->DeleteOnClose = true;
    PopupManager::Open(popup, false, true).Subscribe();
    return popup;
}

void TitleScene::OfferTakeOverOfDamagedSave() {
    // Shown before the question, so a player who answers no can still start the transfer from the
    // button later.
    if (_transferMemberButton) _transferMemberButton->SetActive(true);
    auto* popup = Ask(kDamagedSaveText);
    yk::Ref<TitleScene> self(this);
    popup->OnTapYesAsObservable().Subscribe(*popup, [self](const yk::Unit&) {
        if (self) self->OnClockTransferMember();
    });
}

// Asked after the reveal and again at a tap for as long as the account stays unknown. The yes
// button means starting afresh and the no button means transfer, so both answers lead onwards.
void TitleScene::OfferNewAccountOrTakeOver() {
    if (_transferMemberButton) _transferMemberButton->SetActive(true);
    auto* popup = Ask(kUnknownAccountText);
    popup->SetAnswers("はじめから", "引継ぎ");
    yk::Ref<TitleScene> self(this);
    popup->OnTapYesAsObservable().Subscribe(*popup, [self](const yk::Unit&) {
        if (self) self->StartAfresh();
    });
    popup->OnTapNoAsObservable().Subscribe(*popup, [self](const yk::Unit&) {
        if (self) self->OnClockTransferMember();
    });
}

void TitleScene::StartAfresh() {
    // Logged before the deletion, because the user ID is read from the very account that is about
    // to be deleted.
    yk::Log::Warning("Title: the server does not know the account {}; the player starts afresh",
                     _accountEntity->Account().UserID.value_or(""));
    _accountEntity->Delete();
    OpenEULAPopup();
}

// Yes runs only the master data step again, in the download window that is still open; the version
// check is not repeated. No closes that window and leaves the player on the title, where a tap
// starts over.
void TitleScene::OfferMasterRetry() {
    auto* popup = Ask(kMasterUnreadableText);
    yk::Ref<TitleScene> self(this);
    popup->OnTapYesAsObservable().Subscribe(*popup, [self](const yk::Unit&) {
        if (self) self->StartRoutine(self->UpdateMasterCache());
    });
    popup->OnTapNoAsObservable().Subscribe(*popup, [self](const yk::Unit&) {
        if (self && self->_downloadWindow) self->_downloadWindow->Close(true).Subscribe();
    });
}

void TitleScene::PlaySystemVoice(const std::string& number, bool logName) {
    if (_voicePrefixs.empty()) return;
    // The last prefix is never drawn.
    const int last = static_cast<int>(_voicePrefixs.size()) - 1;
    // The upper bound of Range is exclusive: three prefixes give index 0 or 1. A single prefix is
    // used directly, as the range would be empty.
    const int index = last > 0 ? yk::Random::Shared().Range(0, last) : 0;
    const std::string file = "sys_" + _voicePrefixs[static_cast<std::size_t>(index)] + number;
    if (logName) Debug::Log("soundfileName:" + file);
    const std::string path = "Sound/Voice/System/" + file;
    // A voice that does not exist is skipped quietly, since not every combination of prefix and
    // number needs to have a clip.
    auto clip = yk::Resources::Exists<audio::AudioClip>(path) ? yk::Resources::Load<audio::AudioClip>(path) : nullptr;
    if (auto* sound = Sound(); sound && clip) sound->PlayVoice(clip, false);
}

yk::Observable<yk::Unit> TitleScene::Leave() {
    // Closes what is still open, so that no title popup stays over the next scene.
    if (auto* popups = PopupManager::Instance()) popups->Clean();
    return yk::Return(yk::Unit{});
}

void TitleScene::Reload() {
    throw std::logic_error("TitleScene.Reload is not implemented");
}

void TitleScene::OnApplicationPause(bool paused) {
    auto* manager = GameManager::Instance();
    if (!manager) return;
    if (paused)
        manager->EnableOnApplicationBlockPanel();
    else
        manager->DisableOnApplicationBlockPanel(1);
}

void TitleScene::OnPointerDown() {
    const std::string start = "Sound/SE/System/se_title";
    if (auto* sound = Sound(); sound && yk::Resources::Exists<audio::AudioClip>(start))
        sound->PlaySe(yk::Resources::Load<audio::AudioClip>(start), false, "");
    // The catch sees only what the call itself throws. A login that fails later ends in the
    // continuation, and the choice below is made without waiting for either outcome.
    try {
        // Nobody waits for this one: the error filter has already shown what there is to say about a failure.
        _userRepository->Login().Then([](const yk::Task<>& login) {
            if (login.IsFaulted()) Debug::LogWarning("Title: the login at the tap failed");
        });
    } catch (...) {
        throw std::runtime_error("通信エラー");
    }
    if (GameManager::Instance() && GameManager::Instance()->IsMaintenamce()) return;
    // The order matters. An account unknown to the server can still hold a user ID, so testing
    // HasAccount first could send it on to the download. SigningUp comes after both and covers a
    // sign-up that was saved but never got its user ID.
    if (_accountEntity->UnknownToServer())
        OfferNewAccountOrTakeOver();
    else if (_accountEntity->HasAccount())
        OpenDownloadPopup();
    else if (_accountEntity->SigningUp())
        FinishSignUp().Forget();
    else
        OpenEULAPopup();
}

// Resumes a sign-up whose answer was never stored. It sends the saved name and key again rather
// than new ones, so the request is for the same account.
yk::Task<> TitleScene::FinishSignUp() {
    // Further taps while the request is running return here instead of sending it twice.
    if (_signingUp) co_return;
    _signingUp = true;
    auto* manager = GameManager::Instance();
    manager->EnableLoadingPanel();
    const userdata::Account& account = _accountEntity->Account();
    ServerShared::Outputs::CreateUserOutput created;
    try {
        created = co_await _userRepository->CreateUser(account.SignUpName, account.SignUpKey);
    } catch (...) {
        manager->DisableLoadingPanel();
        // Reset on failure too, otherwise no later tap could try again in this scene.
        _signingUp = false;
        throw;
    }
    manager->DisableLoadingPanel();
    _signingUp = false;
    // Without a user ID nothing is changed, so the saved sign-up remains for the next tap to
    // resume.
    if (!created.UserID || created.UserID->empty()) co_return;
    _accountEntity->SetUserID(created.UserID);
    _accountEntity->Save();
    // The account is new although the name popup was not shown in this run, so the login must
    // still lead to the first story.
    IsNewUser = true;
    OpenDownloadPopup();
}

void TitleScene::OnClockTransferMember() {
    shell::PlayOkSE();
    PopupManager::Open(Make<TransferMembePopup>("Prefab/Title/PopupTransferMember"), false, true).Subscribe();
}

void TitleScene::OnClickDebugButton() {
    auto* menu = EngineUtility::Instantiate<OrvLib::UI::Window>(nullptr, std::string_view("Prefab/Common/DebugMenu"));
    if (menu) PopupManager::Open(menu, false, true).Subscribe();
}

void TitleScene::OpenEULAPopup() {
    auto* popup = Make<EULAPopup>("Prefab/Title/PopupEULA");
    popup->SetisNewUser(*this);
    popup->DeleteOnClose = true;
    yk::Ref<TitleScene> self(this);
    // The agreement popup hands back no answer. Both of its buttons set IsNewUser and close it,
    // and the next step reads the flag once it has closed.
    popup->OnCloseAsObservable().Subscribe(*popup, [self](const yk::Unit&) {
        if (self) self->OpenNameRegistrationPopup();
    });
    PopupManager::Open(popup, false, true).Subscribe();
}

void TitleScene::OpenNameRegistrationPopup() {
    // False after the agreement was declined: the flow ends here and the player is back on the
    // title.
    if (!IsNewUser) return;
    auto* popup = Make<NameRegistrationPopup>("Prefab/Title/PopupNameRegistration");
    popup->SetisNewUser(*this);
    PopupManager::Open(popup, true, true).Subscribe();
}

// Only yes has a handler. After a no the player stays on the title, and another tap asks again.
void TitleScene::OpenDownloadPopup() {
    auto* popup = Make<YesNoPopup>(shell::kYesNoPopupPath);
    popup->SetTitle("アセットファイルをダウンロードします。");
    yk::Ref<TitleScene> self(this);
    popup->OnTapYesAsObservable().Subscribe(*popup, [self](const yk::Unit&) {
        if (self) self->OpenDownloadWindow();
    });
    PopupManager::Open(popup, false, true).Subscribe();
}

void TitleScene::OpenDownloadWindow() {
    auto* window = Make<DownloadWindow>("Prefab/Title/DownLoadWindow");
    _downloadWindow = yk::Ref<DownloadWindow>(window);
    window->DeleteOnClose = true;
    yk::Ref<TitleScene> self(this);
    // The chain starts when the window has opened, so its first progress and text have somewhere
    // to appear.
    PopupManager::Open(window, false, true).Subscribe([self](const yk::Unit&) {
        if (self) self->StartRoutine(self->VersionCheck());
    });
}

void TitleScene::Report(float progress) {
    // The window may already be closed or cleaned away while the chain is still running; progress
    // is then dropped.
    if (_downloadWindow) _downloadWindow->OnProgressChanged(progress);
}

void TitleScene::ShowStep(const std::string& text) {
    if (_downloadWindow) _downloadWindow->SetInfoText(text);
}

yk::Routine TitleScene::VersionCheck() {
    const double start = yk::Clock::Current().Steady();
    Report(1.0f);
    ShowStep("バージョンチェック");
    // Every asset ships with the game: the catalogue never needs an update and "Preload" has nothing to download.
    co_await yk::NextFrame();
    Debug::LogFormat("CheckIfNeededUpdate use {0}ms",
                     static_cast<long long>((yk::Clock::Current().Steady() - start) * 1000) % 1000);
    // Started as a routine of its own because the retry after unreadable master data enters at the
    // same point.
    StartRoutine(UpdateMasterCache());
}

yk::Routine TitleScene::UpdateMasterCache() {
    ShowStep("マスター取得");
    yk::Task<std::shared_ptr<const master::MemoryDatabase>> request = _masterDbRepository->GetAsync();
    while (!request.IsDone()) co_await yk::NextFrame();
    if (request.IsFaulted()) {
        yk::Log::Warning("Title: the master data cannot be read: {}", yk::DescribeException(request.Error()));
        // The window stays open behind the question, since a retry goes on reporting to it.
        OfferMasterRetry();
        co_return;
    }
    // Replaced only after a successful read, so a failed one leaves the entity as it was.
    _masterDbEntity->UpdateDataBase(request.Result());
    // Measured on the steady clock, which a change of the device's time does not move. A wait
    // begun at 100.0 gives up at 105.0 and goes on without the configuration.
    const double waitUntil = yk::Clock::Current().Steady() + kConfigWaitSeconds;
    while (GameManager::Instance() && !GameManager::Instance()->IsInitializeRemoteConfig() &&
           yk::Clock::Current().Steady() < waitUntil)
        co_await yk::NextFrame();
    Report(1.0f);
    Login().Forget();
}

// The login that counts: unlike the one at the tap it is awaited, and the scene changes only if it
// succeeds. On failure the window closes, the player is back on the title and the error is passed
// on.
yk::Task<> TitleScene::Login() {
    try {
        co_await _userRepository->Login();
    } catch (...) {
        // The error filter may have cleaned the window away already.
        if (_downloadWindow) _downloadWindow->Close(true).Subscribe();
        throw;
    }
    if (IsNewUser)
        ToEpisodeZero().Forget();
    else
        ToHome(false);
}

yk::Task<> TitleScene::ToEpisodeZero() {
    if (auto* sound = Sound()) sound->StopBgm(kMusicFade);
    StopAllRoutines();
    // Awaited before the transition, so a failure here throws and the story is not opened.
    co_await _userRepository->ReadStoryAsync(_accountEntity->Account().UserID, kFirstStoryId, {});
    Constants::SceneArgs::ToStory story;
    story.SetStoryTitle(kFirstStory);
    AppSceneManager::Instance().Transition(std::move(story), false);
}

void TitleScene::ToHome(bool isNewDay) {
    if (auto* sound = Sound()) sound->StopBgm(kMusicFade);
    StopAllRoutines();
    // A nonzero ID is a treasure left unopened earlier. It is opened first, and that path makes
    // the transition to home itself, hence the return.
    if (_systemDataEntity->SystemData()->ResultTempTreasureID != 0) {
        ResultTempTreasureGet();
        return;
    }
    Constants::SceneArgs::ToHome home;
    home.IsNewDay = isNewDay;
    AppSceneManager::Instance().Transition(std::move(home), false);
}

void TitleScene::ResultTempTreasureGet() {
    OnTapOpenTreasure(_systemDataEntity->SystemData()->ResultTempTreasureID).Forget();
}

yk::Task<> TitleScene::OnTapOpenTreasure(std::int32_t treasureId) {
    auto* manager = GameManager::Instance();
    const auto db = manager->DB();
    // With no database or an unknown ID the opening is skipped, but the code below still goes home
    // and clears the ID, so a stale one cannot come back at every start.
    const auto treasure = db ? db->TreasureTable().TryFindByID(static_cast<std::uint32_t>(treasureId)) : nullptr;
    if (treasure) {
        // The party draws need the user's characters and gear, which only the snapshot brings.
        co_await _userUseCase->GetAsync();
        shell::TreasureOwner owner{{}, manager->Characters()->List(), manager->Equipments()->List()};
        // A party number that is negative or past the end of the list leaves the party's character
        // IDs empty.
        if (manager->CurrentPartyNum() >= 0 &&
            static_cast<std::size_t>(manager->CurrentPartyNum()) < manager->Parties()->List()->size())
            owner.partyCharacterIds = manager->CurrentParty().CharacterIDs();
        auto contents = shell::LotteryTreasure(*treasure, *db, owner);
        // Both limits can be drawn: 100 to 150 calls Range(0, 51), which adds 0 to 50. If the
        // maximum is below the minimum, Range(0, 1) adds 0 and the minimum is paid.
        const std::uint32_t gold =
            treasure->MinGold +
            static_cast<std::uint32_t>(yk::Random::Shared().Range(
                0, static_cast<int>(treasure->MaxGold >= treasure->MinGold ? treasure->MaxGold - treasure->MinGold + 1
                                                                           : 1)));
        // The pending box is the first of its clear to open; the server answers a repeat without opening it again.
        co_await _userRepository->OpenTreasureAsync(_accountEntity->Account().UserID, std::move(contents.items),
                                                    std::move(contents.equipments), gold, kUsedGold,
                                                    static_cast<std::uint32_t>(treasureId), 0);
    }
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToHome{}, false);
    // Cleared only after the server has answered. If the request throws, the ID stays in the saved
    // data and the treasure is tried again at a later login.
    _systemDataEntity->SystemData()->ResultTempTreasureID = 0;
    _systemDataEntity->Save();
}

void EULAPopup::Describe(yk::Type<EULAPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Inject(&EULAPopup::_accountEntity)
        .Method("OnClickAgree", &EULAPopup::OnClickAgree)
        .Method("OnTapClose", &EULAPopup::OnTapClose);
}

void EULAPopup::OnClickAgree() {
    _accountEntity->SetEULADateTime(LocalNow());
    shell::PlayOkSE();
    // Has to be set before Close, because the scene's close handler reads it to decide whether
    // name registration follows.
    if (_titleScene) _titleScene->IsNewUser = true;
    Close(true).Subscribe();
}

void EULAPopup::OnTapClose() {
    shell::PlayCancelSE();
    if (_titleScene) _titleScene->IsNewUser = false;
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void NameRegistrationPopup::Describe(yk::Type<NameRegistrationPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_nameInputField", &NameRegistrationPopup::_nameInputField)
        .Inject(&NameRegistrationPopup::_accountEntity)
        .Inject(&NameRegistrationPopup::_userRepository)
        .Method("OnClickOk", &NameRegistrationPopup::OnClickOk)
        .Method("OnTapClose", &NameRegistrationPopup::OnTapClose);
}

void NameRegistrationPopup::Awake() {
    // The field starts with a default name, so it can be confirmed without typing.
    if (_nameInputField) _nameInputField->SetText("ヴェサ");
}

yk::Task<> NameRegistrationPopup::OnClickOk() {
    const std::string name = _nameInputField ? _nameInputField->GetText() : std::string();
    // An empty name is ignored and the popup stays open for another attempt.
    if (name.empty()) co_return;
    auto* manager = GameManager::Instance();
    manager->EnableLoadingPanel();
    // Hidden rather than closed while the request runs; the object is still needed to handle the
    // answer.
    Owner().SetActive(false);
    manager->UserEntity()->UpdateName(name);
    shell::PlayOkSE();
    // Kept before it is asked for, so that dying before the answer is saved asks for the same account again.
    _accountEntity->BeginSignUp(NewSignUpKey(), name);
    _accountEntity->Save();
    ServerShared::Text userId;
    try {
        userId = (co_await _userRepository->CreateUser(name, _accountEntity->Account().SignUpKey)).UserID;
    } catch (...) {
        GiveUp();
        throw;
    }
    // A missing or empty user ID counts as a failed sign-up, even though the request itself did
    // not throw.
    if (!userId || userId->empty()) {
        GiveUp();
        co_return;
    }
    _accountEntity->SetUserID(userId);
    _accountEntity->Save();
    manager->DisableLoadingPanel();
    // IsNewUser is still true from the agreement, so the login at the end of this chain leads to
    // the first story.
    if (_titleScene) _titleScene->OpenDownloadPopup();
    Close(true).Subscribe();
}

// Shared by both failures of the request. The sign-up saved before it is left alone, so the next
// tap on the title can resume it with the same key through FinishSignUp.
void NameRegistrationPopup::GiveUp() {
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
    if (_titleScene) _titleScene->IsNewUser = false;
    DeleteOnClose = true;
    Close(false).Subscribe();
}

void NameRegistrationPopup::OnTapClose() {
    shell::PlayCancelSE();
    // No sign-up has been begun from this popup yet, so there is nothing to undo beyond the flag.
    if (_titleScene) _titleScene->IsNewUser = false;
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void DownloadWindow::Describe(yk::Type<DownloadWindow>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtInfo", &DownloadWindow::_txtInfo)
        .Field("_txtPercent", &DownloadWindow::_txtPercent)
        .Field("_progressSlider", &DownloadWindow::_progressSlider);
}

void DownloadWindow::SetInfoText(const std::string& text) {
    if (_txtInfo) _txtInfo->SetText(text);
}

// Expects a fraction and not a percentage: 0.5 is shown as "50.00%".
void DownloadWindow::OnProgressChanged(float value) {
    if (_progressSlider) _progressSlider->SetValue(value);
    if (_txtPercent) _txtPercent->SetText(fmt::format("{:.2f}%", static_cast<double>(value) * 100.0));
}

void TransferMembePopup::Describe(yk::Type<TransferMembePopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_inpUserId", &TransferMembePopup::_inpUserId)
        .Field("_inpPassword", &TransferMembePopup::_inpPassword)
        .Field("_btnAccept", &TransferMembePopup::_btnAccept)
        .Inject(&TransferMembePopup::_accountEntity)
        .Inject(&TransferMembePopup::_userRepository)
        .Method("OnClickClose", &TransferMembePopup::OnClickClose)
        .Method("OnClickTransfer", &TransferMembePopup::OnClickTransfer)
        .Method("OnTapAccept", &TransferMembePopup::OnTapAccept);
}

void TransferMembePopup::Start() {
    // The listeners copy each edit into _userId and _password, which OnTapAccept sends. Text that
    // raises no change event does not reach those copies.
    yk::Ref<TransferMembePopup> self(this);
    if (_inpUserId)
        _inpUserId->onValueChanged.AddListener([self](std::string text) {
            if (self) self->_userId = std::move(text);
        });
    if (_inpPassword)
        _inpPassword->onValueChanged.AddListener([self](std::string text) {
            if (self) self->_password = std::move(text);
        });
}

void TransferMembePopup::OnClickClose() {
    shell::PlayCancelSE();
    Close(true).Subscribe();
}

// Plays the sound only; the lookup and the change of account happen in OnTapAccept.
void TransferMembePopup::OnClickTransfer() {
    shell::PlayOkSE();
}

yk::Task<> TransferMembePopup::OnTapAccept() {
    auto* manager = GameManager::Instance();
    manager->EnableLoadingPanel();
    auto found = co_await _userRepository->GetUserDataFromUserIdAndAccountConnectionDatasync(_userId, _password);
    // When no user is found the popup stays open, so the entries can be corrected.
    if (!found.UserId || found.UserId->empty()) {
        ShowOk("ユーザーが見つかりませんでした");
    } else {
        // From here the device holds the transferred user's ID. No download is started: the player
        // returns to the title, and the next tap goes by the new account.
        _accountEntity->SetUserID(found.UserId);
        _accountEntity->Save();
        Close(true).Subscribe();
        ShowOk("引継ぎが完了しました。");
    }
    manager->DisableLoadingPanel();
}
