/*
 * Runs the settings window, from its tab switching to the support page in the browser. The
 * installer's Start builds the entities, presenters and use cases, and initialising the container
 * subscribes them to one another. A tab button then travels through the navigator to OpenContent,
 * which closes one entity and opens another; the presenters pass that on to the views, which show
 * or hide their objects. The sliders write to a settings record in memory, and the window's close
 * button saves it. Tabs are told apart by index alone, so entities, views and the Open methods
 * must keep one order.
 */
#include "shell/home/setting_popup.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <charconv>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/engine_utility.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/event_pump.h"
#include "platform/objects/runtime.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

// POSIX leaves this declaration to the program. It hands the opener this process's own
// environment, where it finds the desktop session's variables.
extern char** environ;

namespace Entity = Popup::SettingPopup::Domain::Entity;
namespace UseCase = Popup::SettingPopup::Domain::UseCase;
namespace Presenter = Popup::SettingPopup::Presentation::Presenter;
namespace View = Popup::SettingPopup::Presentation::View;
namespace Installer = Popup::SettingPopup::Application::Installer;

YK_COMPONENT(SettingPopup)
YK_COMPONENT(View::SettingButtonListView)
YK_COMPONENT(View::ProfileView)
YK_COMPONENT(View::VolumeView)
YK_COMPONENT(View::AccountConnectionView)
YK_COMPONENT(View::GameEndView)
YK_COMPONENT(View::QaView)
YK_COMPONENT(Installer::SettingPopupInstaller)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr const char* kVoiceSample = "Sound/Voice/Vessa/sys_0001vessa_501.wav";
constexpr const char* kSupportSettings = "Settings/Support";
constexpr const char* kQuitQuestion = "ゲームを終了しますか？";
constexpr const char* kNotSavedQuestion = "設定を保存できませんでした\n保存せずに閉じますか？";
// AES-256 takes a 32-byte key and CBC an initial vector of one 16-byte block. Written in
// hexadecimal they are 64 and 32 characters long, which SupportPageAddress checks.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kIvBytes = 16;

// Null while there is no game manager, so callers test the result before they use it. It is looked
// up on each call rather than kept, because the callbacks here run long after they were made.
Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

// Letters follow the ten digits: 'c' gives 'c' - 'a' + 10 = 12, as does 'C'. The -1 lies outside 0
// to 15, so the caller can tell a bad character from a zero.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A missing entry and one that is not a string both come back empty. SupportPageAddress turns that
// down by its scheme or length check, so no separate error is needed here.
std::string SettingText(const yk::Data& settings, std::string_view key) {
    const yk::Data* value = settings.Find(key);
    return value && value->IsString() ? value->AsString() : std::string();
}

// The browser gets the address as its one argument; no shell sees it.
void OpenInBrowser(const std::string& address) {
    // The casts only fit the signature, which takes pointers to non-const characters. The null
    // pointer ends the list, and the address must stay alive until the spawn call returns.
    std::array<char*, 3> argv{const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    // The call returns an error number, with 0 for success, and looks the program up on the PATH.
    // Without a child there is nothing to wait for, hence the early return.
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        Debug::LogWarning("no browser to open the support page");
        return;
    }
    // The opener hands the page over and ends at once; waiting keeps no zombie behind.
    int status = 0;
    // Blocks the calling thread until the opener exits.
    waitpid(child, &status, 0);
}

}  // namespace

namespace shell {

std::vector<std::uint8_t> HexadecimalStringToByteArray(std::string_view text) {
    // The integer division is what drops an odd last digit: "1aF" has three characters and gives
    // one byte. It also keeps 2 * i + 1 inside the text.
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        // Both halves are tested before they are combined, since a -1 would otherwise blend into a
        // plausible byte.
        if (high < 0 || low < 0)
            throw std::invalid_argument("\"" + std::string(text.substr(2 * i, 2)) + "\" is not a hexadecimal byte");
        // The first digit is the high half: "1a" gives 1 * 16 + 10 = 26. The largest result, from
        // "ff", is 255 and fits the byte.
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

// The key and vector are decoded first, so a character that is not hexadecimal leaves here as
// std::invalid_argument. When the cipher helper yields no value, the result is an empty string
// instead. Lengths are left to the caller.
std::string Encrypt(std::string_view text, std::string_view keyHex, std::string_view ivHex) {
    const OrvLib::Extensions::AesManaged aes(HexadecimalStringToByteArray(keyHex), HexadecimalStringToByteArray(ivHex));
    return OrvLib::Extensions::AESExtension::Encrypt(text, aes).value_or("");
}

std::string EscapeQueryValue(std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : value) {
        // A plain char may be negative for the bytes of non-ASCII text. That would be undefined
        // for std::isalnum and would give a negative index in the shift below.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += c;
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            // The high half comes first: '+' is 0x2B and becomes "%2B". Base64 text can hold '+',
            // '/' and '=', and a '+' left as it is would be read back as a space.
            escaped += digits[byte >> 4];
            escaped += digits[byte & 0xF];
        }
    }
    return escaped;
}

std::optional<std::string> SupportPageFor(std::string_view userId) {
    // The asset is asked for before it is loaded, so a game without support settings ends in
    // nullopt here.
    const auto settings = yk::Resources::Exists<yk::DataAsset>(kSupportSettings)
                              ? yk::Resources::Load<yk::DataAsset>(kSupportSettings)
                              : nullptr;
    if (!settings) return std::nullopt;
    return SupportPageAddress(SettingText(settings->data, "address"), SettingText(settings->data, "key"),
                              SettingText(settings->data, "iv"), userId);
}

std::optional<std::string> SupportPageAddress(std::string_view address, std::string_view keyHex, std::string_view ivHex,
                                              std::string_view userId) {
    if (!address.starts_with("http://") && !address.starts_with("https://")) return std::nullopt;
    // Checked before decoding, because the decoder would drop an odd last digit without a word.
    // The key needs exactly 64 characters and the vector exactly 32.
    if (keyHex.size() != 2 * kKeyBytes || ivHex.size() != 2 * kIvBytes) return std::nullopt;
    std::string token;
    try {
        // The right length does not make the text hexadecimal. A bad digit throws in the decoder,
        // and the handler turns that into nullopt, so a malformed setting does not escape into the
        // button's callback.
        token = Encrypt("user_id=" + std::string(userId), keyHex, ivHex);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    // An address that already has a query is extended: "page?lang=ja" becomes
    // "page?lang=ja&uid=...", while "page" becomes "page?uid=...".
    const char joint = address.find('?') == std::string_view::npos ? '?' : '&';
    return std::string(address) + joint + "uid=" + EscapeQueryValue(token);
}

}  // namespace shell

namespace Popup::SettingPopup {

namespace Presentation::View {

// Without a content object, opening and closing do nothing and Shown answers false, so a tab whose
// object is unset does not stop the others.
void ISettingContentViewBase::Open() {
    if (auto* content = Content()) content->SetActive(true);
}

void ISettingContentViewBase::Close() {
    if (auto* content = Content()) content->SetActive(false);
}

bool ISettingContentViewBase::Shown() const {
    const auto* content = Content();
    return content && content->ActiveSelf();
}

// Each call makes a new subject and adds a new listener, so asking twice for one button gives two
// independent streams. The list holds the owning reference and the button only a weak one; a press
// after the view has gone finds nothing to notify. A null button gives a stream that stays silent,
// so subscribers need no check.
yk::Observable<yk::Unit> ClickStreams::Of(yk::ui::Button* button) {
    auto subject = std::make_shared<yk::Subject<yk::Unit>>();
    _subjects.push_back(subject);
    if (button)
        button->onClick.AddListener([weak = std::weak_ptr(subject)] {
            if (auto live = weak.lock()) live->OnNext({});
        });
    return subject->AsObservable();
}

void SettingButtonListView::Describe(yk::Type<SettingButtonListView>& type) {
    type.Field("_btnProfile", &SettingButtonListView::_btnProfile)
        .Field("_btnVolume", &SettingButtonListView::_btnVolume)
        .Field("_btnAccountConnection", &SettingButtonListView::_btnAccountConnection)
        .Field("_btnGameEnd", &SettingButtonListView::_btnGameEnd)
        .Field("_btnQA", &SettingButtonListView::_btnQA);
}

void ProfileView::Describe(yk::Type<ProfileView>& type) {
    type.Field("_profileParent", &ProfileView::_profileParent)
        .Field("_txtUserID", &ProfileView::_txtUserID)
        .Field("_txtAccountConnectionToken", &ProfileView::_txtAccountConnectionToken);
}

void ProfileView::SetUserId(const std::string& text) {
    if (_txtUserID) _txtUserID->SetText(text);
}

void ProfileView::SetAccountConnectionToken(const std::string& text) {
    if (_txtAccountConnectionToken) _txtAccountConnectionToken->SetText(text);
}

void VolumeView::Describe(yk::Type<VolumeView>& type) {
    type.Field("_volumeParent", &VolumeView::_volumeParent)
        .Field("_sliderBgm", &VolumeView::_sliderBgm)
        .Field("_sliderSE", &VolumeView::_sliderSE)
        .Field("_sliderVoice", &VolumeView::_sliderVoice);
}

// Set without notifying, since showing stored levels is not a change by the player and should not
// come back through the change streams.
void VolumeView::SetCurrentVolume(float bgm, float se, float voice) {
    if (_sliderBgm) _sliderBgm->SetValueWithoutNotify(bgm);
    if (_sliderSE) _sliderSE->SetValueWithoutNotify(se);
    if (_sliderVoice) _sliderVoice->SetValueWithoutNotify(voice);
}

// Works as ClickStreams::Of does, with the slider's value as the payload. The view owns the
// subject and the slider's listener holds it weakly.
yk::Observable<float> VolumeView::ValueOf(yk::ui::Slider* slider) {
    auto subject = std::make_shared<yk::Subject<float>>();
    _values.push_back(subject);
    if (slider)
        slider->onValueChanged.AddListener([weak = std::weak_ptr(subject)](float value) {
            if (auto live = weak.lock()) live->OnNext(value);
        });
    return subject->AsObservable();
}

// Separate from the value stream because a drag can raise many values but ends in one release. The
// sample sounds hang on this stream, so they play once for a drag.
yk::Observable<yk::Unit> VolumeView::ReleaseOf(yk::ui::Slider* slider) {
    auto subject = std::make_shared<yk::Subject<yk::Unit>>();
    _releases.push_back(subject);
    if (slider)
        slider->onPointerUp.AddListener([weak = std::weak_ptr(subject)] {
            if (auto live = weak.lock()) live->OnNext({});
        });
    return subject->AsObservable();
}

void AccountConnectionView::Describe(yk::Type<AccountConnectionView>& type) {
    type.Field("_parent", &AccountConnectionView::_parent)
        .Field("_btnTwitterConnect", &AccountConnectionView::_btnTwitterConnect)
        .Field("_btnPlatdormConnect", &AccountConnectionView::_btnPlatdormConnect);
}

void GameEndView::Describe(yk::Type<GameEndView>& type) {
    type.Field("_parent", &GameEndView::_parent).Field("_btnGameEnd", &GameEndView::_btnGameEnd);
}

void QaView::Describe(yk::Type<QaView>& type) {
    type.Field("_parent", &QaView::_parent).Field("_btnContact", &QaView::_btnContact);
}

}  // namespace Presentation::View

namespace Domain::UseCase {

void SettingPopupUseCase::Initialize() {
    // Turns a member function into a callback that ignores the click's empty payload. The
    // callbacks hold a plain this, so the use case must outlive the navigator's streams; the
    // installer binds both in one container.
    auto open = [this](void (SettingPopupUseCase::*action)()) {
        return [this, action](const yk::Unit&) { (this->*action)(); };
    };
    _navigator->OnNavigateToProfileAsObservable().Subscribe(open(&SettingPopupUseCase::OpenProfile));
    _navigator->OnNavigateToVolumeAsObservable().Subscribe(open(&SettingPopupUseCase::OpenVolume));
    _navigator->OnNavigateToAccountConnectionAsObservable().Subscribe(
        open(&SettingPopupUseCase::OpenAccountConnection));
    _navigator->OnNavigateToGameEndAsObservable().Subscribe(open(&SettingPopupUseCase::OpenGameEnd));
    _navigator->OnNavigateToQaAsObservable().Subscribe(open(&SettingPopupUseCase::OpenQa));
}

// The old tab closes before the new one opens. Choosing the open tab again therefore hides it and
// shows it; in the reverse order it would end up hidden. An index past the list throws
// std::out_of_range, but only after the current tab has been told to close.
void SettingPopupUseCase::OpenContent(std::size_t index) {
    if (_currentContent) _currentContent->Close();
    _currentContent = _entities.at(index);
    _currentContent->Open();
}

// The tab is wired before the user is looked at, so it still opens and closes when there is no
// user entity. The texts are filled in once, and a missing id or token shows as empty.
void ProfileUseCase::Initialize() {
    WireOpenClose(*_profileEntity, _profilePresenter);
    if (!_userEntity) return;
    _profilePresenter->SetUserId(_userEntity->ID().value_or(""));
    _profilePresenter->SetAccountConnectionToken(_userEntity->AccountConnectionToken().value_or(""));
}

// Opening and closing work even without a settings record; the sliders then stay unconnected. The
// stored levels go to the sliders before the change streams are subscribed.
void VolumeUseCase::Initialize() {
    WireOpenClose(*_volumeEntity, _volumePresenter);
    const auto settings = _systemDataEntity->SystemData();
    if (!settings) return;
    _volumePresenter->SetCurrentVolume(settings->VolumeBGM, settings->VolumeSE, settings->VolumeVoice);
    _volumePresenter->OnBgmVolumeChangedAsObservable().Subscribe([settings](const float& value) {
        // The level is applied at once when there is a sound manager and stored either way, so a
        // change made without sound is still kept.
        if (auto* sound = Sound()) sound->SetGroupVolume("Bgm", value);
        settings->VolumeBGM = value;
    });
    _volumePresenter->OnSeVolumeChangedAsObservable().Subscribe([settings](const float& value) {
        // One slider drives two groups: at 0.4 both "Se" and "Ambience" are set to 0.4, and a
        // single value is stored for the pair.
        if (auto* sound = Sound()) {
            sound->SetGroupVolume("Se", value);
            sound->SetGroupVolume("Ambience", value);
        }
        settings->VolumeSE = value;
    });
    _volumePresenter->OnVoiceVolumeChangedAsObservable().Subscribe([settings](const float& value) {
        if (auto* sound = Sound()) sound->SetGroupVolume("Voice", value);
        settings->VolumeVoice = value;
    });
    // The music that plays is the music's sample.
    _volumePresenter->OnSeSliderPointerUpAsObservable().Subscribe([](const yk::Unit&) { shell::PlayOkSE(); });
    // The clip is loaded on release rather than up front, and a clip that does not exist leaves
    // the release silent.
    _volumePresenter->OnVoiceSliderPointerUpAsObservable().Subscribe([](const yk::Unit&) {
        if (!yk::Resources::Exists<audio::AudioClip>(kVoiceSample)) return;
        yk::Resources::LoadAsync<audio::AudioClip>(kVoiceSample)
            .Then([](const yk::Task<std::shared_ptr<audio::AudioClip>>& loaded) {
                // A failed load ends here, before its result is read; a missing sample is no
                // reason to disturb the player.
                if (loaded.IsFaulted()) return;
                // Fetched when the load has finished, not when it began, since the manager may
                // have gone in between.
                auto* sound = Sound();
                if (!sound) return;
                sound->StopSeAll(0);
                sound->PlayVoice(loaded.Result(), false);
            });
    });
}

void AccountConnectionUseCase::Initialize() {
    WireOpenClose(*_accountConnectionEntity, _accountConnectionPresenter);
    _accountConnectionPresenter->OnTapTwitterConnectAsObservable().Subscribe(
        [this](const yk::Unit&) { OnTapTwitterConnect(); });
    _accountConnectionPresenter->OnTapPlatformConnectAsObservable().Subscribe(
        [this](const yk::Unit&) { OnTapPlatformConnect(); });
    // The platform's game service would be activated here; this platform has none.
}

// The loading panel goes up now and comes down in the posted callback, so the two calls must stay
// paired. The callback captures nothing and looks the manager up again, so it does not depend on
// this use case, which may end with the window.
void AccountConnectionUseCase::OnTapTwitterConnect() {
    shell::PlayTapSE();
    if (auto* manager = GameManager::Instance()) manager->EnableLoadingPanel();
    // No social sign-in on this platform: it fails on the next frame.
    yk::Runtime::Current().Post([] {
        if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
        Debug::Log("social sign-in is not available");
    });
}

// Same pairing as the social sign-in: whatever raises the panel must have a path that lowers it,
// or the player stays blocked.
void AccountConnectionUseCase::OnTapPlatformConnect() {
    shell::PlayTapSE();
    if (auto* manager = GameManager::Instance()) manager->EnableLoadingPanel();
    yk::Runtime::Current().Post([] {
        if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
        Debug::Log("platform sign-in is not available");
    });
}

// The strings are taken by value because the coroutine may suspend, and references could outlive
// their arguments. The panel comes down on success and on failure, and the exception is passed on
// to whoever awaits the task. The use case itself must live until the update has finished.
yk::Task<> AccountConnectionUseCase::OnLogin(std::string, std::string token, std::string secret) {
    try {
        co_await _userRepository->UpdateTwitterDataAsync(_accountEntity->Account().UserID, token, secret);
    } catch (...) {
        if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
        throw;
    }
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
}

void AccountConnectionUseCase::OnFail(int code, const std::string& message) {
    Debug::LogFormat("sign-in failed: {} {}", code, message);
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
}

// A refused sign-in sends nothing to the repository and only lowers the panel. After a successful
// one the panel comes down whether the update succeeds or throws, and the exception goes on to the
// awaiting caller.
yk::Task<> AccountConnectionUseCase::OnPlatformAuthenticate(bool success) {
    if (success) {
        try {
            co_await _userRepository->UpdatePlatformConnectionDataAsync(_accountEntity->Account().UserID, "");
        } catch (...) {
            if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
            throw;
        }
    }
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
}

void GameEndUseCase::Initialize() {
    WireOpenClose(*_gameEndEntity, _gameEndPresenter);
    _gameEndPresenter->OnTapGameEndAsObservable().Subscribe([this](const yk::Unit&) { OnTapGameEnd(); });
}

// Nothing ends until the player answers yes. If the question cannot be created the tap has no
// further effect, and the game runs on.
void GameEndUseCase::OnTapGameEnd() {
    shell::PlayTapSE();
    auto* popup = EngineUtility::Instantiate<YesNoPopup>(nullptr, std::string_view(shell::kYesNoPopupPath));
    if (!popup) return;
    popup->DeleteOnClose = true;
    popup->SetTitle(kQuitQuestion);
    popup->OnTapYesAsObservable().Subscribe(*popup, [](const yk::Unit&) {
        // Quitting is an event put into the input pump, not an exit from inside this callback.
        // Without a pump the answer changes nothing.
        if (auto pump = yk::Runtime::Current().Services().TryResolve<yk::input::EventPump>()) pump->PushQuit();
    });
    PopupManager::Open(popup, true, true).Subscribe();
}

void QaUseCase::Initialize() {
    WireOpenClose(*_qaEntity, _qaPresenter);
    _qaPresenter->OnTapContactAsObservable().Subscribe([this](const yk::Unit&) { OnTapContact(); });
}

// A player without an id still gets a page, with a token made from an empty id. When the support
// settings are absent or malformed, the tap makes its sound and opens nothing. The call returns
// only once the opener has exited.
void QaUseCase::OnTapContact() {
    shell::PlayTapSE();
    if (const auto address = shell::SupportPageFor(_accountEntity->Account().UserID.value_or("")))
        OpenInBrowser(*address);
}

}  // namespace Domain::UseCase

namespace Application::Installer {

void SettingPopupInstaller::Describe(yk::Type<SettingPopupInstaller>& type) {
    type.Field("_settingButtonList", &SettingPopupInstaller::_settingButtonList)
        .Field("_profileView", &SettingPopupInstaller::_profileView)
        .Field("_volumeView", &SettingPopupInstaller::_volumeView)
        .Field("_accountConnectionView", &SettingPopupInstaller::_accountConnectionView)
        .Field("_gameEndView", &SettingPopupInstaller::_gameEndView)
        .Field("_qaView", &SettingPopupInstaller::_qaView);
}

// Entities come first, then the presenters over the views, then the use cases that join them. Each
// entity and presenter is one shared object: the tab switcher and the tab's own use case must hold
// the same entity, or a request to open would reach no one.
void SettingPopupInstaller::Start() {
    yk::Container& c = MakeSceneContainer();

    auto profile = std::make_shared<Entity::ProfileEntity>();
    auto volume = std::make_shared<Entity::VolumeEntity>();
    auto connection = std::make_shared<Entity::AccountConnectionEntity>();
    auto gameEnd = std::make_shared<Entity::GameEndEntity>();
    auto qa = std::make_shared<Entity::QaEntity>();
    c.BindInstance(profile);
    c.BindInstance(volume);
    c.BindInstance(connection);
    c.BindInstance(gameEnd);
    c.BindInstance(qa);

    auto navigator = std::make_shared<Presenter::SettingPopupPresenter>(_settingButtonList.Get());
    auto profilePresenter = std::make_shared<Presenter::ProfilePresenter>(_profileView.Get());
    auto volumePresenter = std::make_shared<Presenter::VolumePresenter>(_volumeView.Get());
    auto connectionPresenter = std::make_shared<Presenter::AccountConnectionPresenter>(_accountConnectionView.Get());
    auto gameEndPresenter = std::make_shared<Presenter::GameEndPresenter>(_gameEndView.Get());
    auto qaPresenter = std::make_shared<Presenter::QaPresenter>(_qaView.Get());

    const auto account = c.Resolve<userdata::AccountEntity>();
    // The order must match the entity list below and the indexes in SettingPopupUseCase: profile
    // 0, volume 1, account connection 2, game end 3, support 4.
    const View::ISettingContentViewBase* views[] = {_profileView.Get(), _volumeView.Get(), _accountConnectionView.Get(),
                                                    _gameEndView.Get(), _qaView.Get()};
    // Finds the tab that the scene already shows, so that the first switch closes it. With only
    // the volume view active this is 1. With no view active it stays empty and the first switch
    // closes nothing; with several active the last one counts.
    std::optional<std::size_t> shown;
    for (std::size_t i = 0; i < std::size(views); ++i)
        if (views[i] && views[i]->Shown()) shown = i;
    c.BindInstance(std::make_shared<UseCase::SettingPopupUseCase>(
        std::vector<std::shared_ptr<Entity::ISettingContentEntityBase>>{profile, volume, connection, gameEnd, qa},
        navigator, shown));
    // The user entity is optional, hence TryResolve; ProfileUseCase handles a null one. The other
    // use cases ask for their data with Resolve.
    c.BindInstance(
        std::make_shared<UseCase::ProfileUseCase>(c.TryResolve<userdata::UserEntity>(), profile, profilePresenter));
    c.BindInstance(
        std::make_shared<UseCase::VolumeUseCase>(c.Resolve<userdata::SystemDataEntity>(), volume, volumePresenter));
    c.BindInstance(std::make_shared<UseCase::AccountConnectionUseCase>(account, connection, connectionPresenter,
                                                                       c.Resolve<userdata::IUserRepository>()));
    c.BindInstance(std::make_shared<UseCase::GameEndUseCase>(gameEnd, gameEndPresenter));
    c.BindInstance(std::make_shared<UseCase::QaUseCase>(account, qa, qaPresenter));
    c.BindInstance(navigator);
    c.BindInstance(profilePresenter);
    c.BindInstance(volumePresenter);
    c.BindInstance(connectionPresenter);
    c.BindInstance(gameEndPresenter);
    c.BindInstance(qaPresenter);
    // Has to come last, when everything is bound: this is where the use cases subscribe and fill
    // their views.
    c.Initialize();
}

}  // namespace Application::Installer

}  // namespace Popup::SettingPopup

void SettingPopup::Describe(yk::Type<SettingPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_btnDebug", &SettingPopup::_btnDebug)
        .Field("_debugMenuPrefab", &SettingPopup::_debugMenuPrefab)
        .Inject(&SettingPopup::_accountEntity)
        .Inject(&SettingPopup::_systemDataEntity)
        .Method("OnTapClose", &SettingPopup::OnTapClose)
        .Method("OnTapDebug", &SettingPopup::OnTapDebug);
}

// The button's state is set before the base class opens the window, so that it is settled by the
// time the window appears.
yk::Observable<yk::Unit> SettingPopup::OnOpen() {
    if (_btnDebug) _btnDebug->SetActive(Debug::isDebugBuild());
    return Window::OnOpen();
}

// The settings are saved before the account, and both before the window closes. If the first save
// throws, the second is not tried; if the second throws, the first is already done. A null entity
// is skipped and does not count as a failure.
void SettingPopup::OnTapClose() {
    shell::PlayCancelSE();
    try {
        if (_systemDataEntity) _systemDataEntity->Save();
        if (_accountEntity) _accountEntity->Save();
    } catch (const std::exception& error) {
        // The window stays until the player has heard that the settings were not kept, and chooses to go on.
        yk::Log::Warning("the settings could not be saved: {}", error.what());
        // The question is opened and the method returns at once, without closing. The rest happens
        // in the callback of the yes button.
        AskToCloseUnsaved();
        return;
    }
    // Set before Close, so that the window is already marked for deletion when it closes.
    DeleteOnClose = true;
    Close(true).Subscribe();
}

// Only yes has a handler here; any other way out of the question leaves the settings window open.
// The same holds when the question cannot be created.
void SettingPopup::AskToCloseUnsaved() {
    auto* popup = EngineUtility::Instantiate<YesNoPopup>(nullptr, std::string_view(shell::kYesNoPopupPath));
    if (!popup) return;
    popup->DeleteOnClose = true;
    popup->SetTitle(kNotSavedQuestion);
    // The window is held by a Ref instead of a plain this, because it may be destroyed while the
    // question is open. The check then makes a late answer do nothing.
    popup->OnTapYesAsObservable().Subscribe(*popup, [self = yk::Ref<SettingPopup>(this)](const yk::Unit&) {
        if (!self) return;
        self->DeleteOnClose = true;
        self->Close(true).Subscribe();
    });
    PopupManager::Open(popup, true, true).Subscribe();
}

void SettingPopup::OnTapDebug() {
    // Tested again although the button is hidden in other builds: the method is registered by name
    // in Describe and does not depend on that button being shown.
    if (!Debug::isDebugBuild()) return;
    auto* menu = EngineUtility::Instantiate<OrvLib::UI::Window>(nullptr, _debugMenuPrefab);
    if (menu) PopupManager::Open(menu, true, true).Subscribe();
}
