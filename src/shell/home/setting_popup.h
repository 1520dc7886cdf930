// The settings window: tabs for the profile, the volumes, account connection, quitting and the support page, and
// in a debug build a way to the debug menu. Each tab is an entity (open and close requests), a use case (what the
// tab does), a presenter (what the use case may ask of the view) and a view (the scene objects), bound in the
// window's own container by its installer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/popups/window.h"
#include "framework/util/installer.h"
#include "platform/assets/template.h"
#include "platform/async/observable.h"
#include "platform/objects/container.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "resources/aes_extension.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"

namespace shell {

/// Bytes from pairs of hexadecimal digits (either case); a trailing odd digit is ignored. Throws
/// std::invalid_argument for a pair that is not hexadecimal.
std::vector<std::uint8_t> HexadecimalStringToByteArray(std::string_view text);

/// The support page's user token: AES-256-CBC with PKCS7 padding of the UTF-8 text, as Base64.
std::string Encrypt(std::string_view text, std::string_view keyHex, std::string_view ivHex);

/// Form encoding of a query value: letters, digits and "-_.~" stay, a space becomes "+", every other byte a percent
/// escape.
std::string EscapeQueryValue(std::string_view value);

/// Where the Q&A button leads: the support address with `uid` set to the escaped token of "user_id=" + the user id.
/// None when the address, key or vector is unset or malformed.
std::optional<std::string> SupportPageAddress(std::string_view address, std::string_view keyHex, std::string_view ivHex,
                                              std::string_view userId);
/// The same from the game's support settings ("Settings/Support": address, key, iv).
std::optional<std::string> SupportPageFor(std::string_view userId);

}  // namespace shell

namespace Popup::SettingPopup {

namespace Domain::Entity {

/// A tab's open and close requests.
class ISettingContentEntityBase {
public:
    virtual ~ISettingContentEntityBase() = default;
    void Open() { _openSubject.OnNext({}); }
    void Close() { _closeSubject.OnNext({}); }
    yk::Observable<yk::Unit> OnOpenAsObservable() const { return _openSubject.AsObservable(); }
    yk::Observable<yk::Unit> OnCloseAsObservable() const { return _closeSubject.AsObservable(); }

private:
    yk::Subject<yk::Unit> _openSubject;
    yk::Subject<yk::Unit> _closeSubject;
};

class ProfileEntity final : public ISettingContentEntityBase {};
class VolumeEntity final : public ISettingContentEntityBase {};
class AccountConnectionEntity final : public ISettingContentEntityBase {};
class GameEndEntity final : public ISettingContentEntityBase {};
class QaEntity final : public ISettingContentEntityBase {};

}  // namespace Domain::Entity

namespace Presentation::View {

/// A tab's content: opening shows its object, closing hides it.
class ISettingContentViewBase : public yk::Component {
public:
    void Open();
    void Close();
    bool Shown() const;

protected:
    virtual yk::GameObject* Content() const = 0;
};

/// Raises a stream for each press of a button; the stream lives as long as the view.
class ClickStreams {
public:
    yk::Observable<yk::Unit> Of(yk::ui::Button* button);

private:
    std::vector<std::shared_ptr<yk::Subject<yk::Unit>>> _subjects;
};

class SettingButtonListView : public yk::Component {
public:
    static void Describe(yk::Type<SettingButtonListView>& type);
    yk::Observable<yk::Unit> OnClickProfileAsObservable() { return _clicks.Of(_btnProfile.Get()); }
    yk::Observable<yk::Unit> OnClickVolumeAsObservable() { return _clicks.Of(_btnVolume.Get()); }
    yk::Observable<yk::Unit> OnClickAccountConnectionAsObservable() { return _clicks.Of(_btnAccountConnection.Get()); }
    yk::Observable<yk::Unit> OnClickGameEndAsObservable() { return _clicks.Of(_btnGameEnd.Get()); }
    yk::Observable<yk::Unit> OnClickQaAsObservable() { return _clicks.Of(_btnQA.Get()); }

private:
    yk::Ref<yk::ui::Button> _btnProfile, _btnVolume, _btnAccountConnection, _btnGameEnd, _btnQA;
    ClickStreams _clicks;
};

class ProfileView : public ISettingContentViewBase {
public:
    static void Describe(yk::Type<ProfileView>& type);
    void SetUserId(const std::string& text);
    void SetAccountConnectionToken(const std::string& text);

protected:
    yk::GameObject* Content() const override { return _profileParent.Get(); }

private:
    yk::Ref<yk::GameObject> _profileParent;
    yk::Ref<yk::ui::Text> _txtUserID;
    yk::Ref<yk::ui::Text> _txtAccountConnectionToken;
};

class VolumeView : public ISettingContentViewBase {
public:
    static void Describe(yk::Type<VolumeView>& type);
    void SetCurrentVolume(float bgm, float se, float voice);
    yk::Observable<float> OnBgmVolumeChangedAsObservable() { return ValueOf(_sliderBgm.Get()); }
    yk::Observable<yk::Unit> OnBgmSliderPointerUpAsObservable() { return ReleaseOf(_sliderBgm.Get()); }
    yk::Observable<float> OnSeVolumeChangedAsObservable() { return ValueOf(_sliderSE.Get()); }
    yk::Observable<yk::Unit> OnSeSliderPointerUpAsObservable() { return ReleaseOf(_sliderSE.Get()); }
    yk::Observable<float> OnVoiceVolumeChangedAsObservable() { return ValueOf(_sliderVoice.Get()); }
    yk::Observable<yk::Unit> OnVoiceSliderPointerUpAsObservable() { return ReleaseOf(_sliderVoice.Get()); }

protected:
    yk::GameObject* Content() const override { return _volumeParent.Get(); }

private:
    yk::Observable<float> ValueOf(yk::ui::Slider* slider);
    yk::Observable<yk::Unit> ReleaseOf(yk::ui::Slider* slider);

    yk::Ref<yk::GameObject> _volumeParent;
    yk::Ref<yk::ui::Slider> _sliderBgm, _sliderSE, _sliderVoice;
    std::vector<std::shared_ptr<yk::Subject<float>>> _values;
    std::vector<std::shared_ptr<yk::Subject<yk::Unit>>> _releases;
};

class AccountConnectionView : public ISettingContentViewBase {
public:
    static void Describe(yk::Type<AccountConnectionView>& type);
    yk::Observable<yk::Unit> OnTapTwitterConnectAsObservable() { return _clicks.Of(_btnTwitterConnect.Get()); }
    yk::Observable<yk::Unit> OnTapPlatformConnectAsObservable() { return _clicks.Of(_btnPlatdormConnect.Get()); }

protected:
    yk::GameObject* Content() const override { return _parent.Get(); }

private:
    yk::Ref<yk::GameObject> _parent;
    yk::Ref<yk::ui::Button> _btnTwitterConnect, _btnPlatdormConnect;
    ClickStreams _clicks;
};

class GameEndView : public ISettingContentViewBase {
public:
    static void Describe(yk::Type<GameEndView>& type);
    yk::Observable<yk::Unit> OnTapGameEndAsObservable() { return _clicks.Of(_btnGameEnd.Get()); }

protected:
    yk::GameObject* Content() const override { return _parent.Get(); }

private:
    yk::Ref<yk::GameObject> _parent;
    yk::Ref<yk::ui::Button> _btnGameEnd;
    ClickStreams _clicks;
};

class QaView : public ISettingContentViewBase {
public:
    static void Describe(yk::Type<QaView>& type);
    yk::Observable<yk::Unit> OnTapContactAsObservable() { return _clicks.Of(_btnContact.Get()); }

protected:
    yk::GameObject* Content() const override { return _parent.Get(); }

private:
    yk::Ref<yk::GameObject> _parent;
    yk::Ref<yk::ui::Button> _btnContact;
    ClickStreams _clicks;
};

}  // namespace Presentation::View

namespace Presentation::Presenter {

/// Hands the view's open and close on; the tab presenters add the view's own streams and setters. A view that is
/// gone answers with empty streams.
template <class View>
class SettingContentPresenter {
public:
    explicit SettingContentPresenter(View* view) : _view(view) {}
    void Open() {
        if (_view) _view->Open();
    }
    void Close() {
        if (_view) _view->Close();
    }

protected:
    yk::Ref<View> _view;
};

class ProfilePresenter final : public SettingContentPresenter<View::ProfileView> {
public:
    using SettingContentPresenter::SettingContentPresenter;
    void SetUserId(const std::string& text) {
        if (_view) _view->SetUserId(text);
    }
    void SetAccountConnectionToken(const std::string& text) {
        if (_view) _view->SetAccountConnectionToken(text);
    }
};

class VolumePresenter final : public SettingContentPresenter<View::VolumeView> {
public:
    using SettingContentPresenter::SettingContentPresenter;
    void SetCurrentVolume(float bgm, float se, float voice) {
        if (_view) _view->SetCurrentVolume(bgm, se, voice);
    }
    yk::Observable<float> OnBgmVolumeChangedAsObservable() { return _view->OnBgmVolumeChangedAsObservable(); }
    yk::Observable<yk::Unit> OnBgmSliderPointerUpAsObservable() { return _view->OnBgmSliderPointerUpAsObservable(); }
    yk::Observable<float> OnSeVolumeChangedAsObservable() { return _view->OnSeVolumeChangedAsObservable(); }
    yk::Observable<yk::Unit> OnSeSliderPointerUpAsObservable() { return _view->OnSeSliderPointerUpAsObservable(); }
    yk::Observable<float> OnVoiceVolumeChangedAsObservable() { return _view->OnVoiceVolumeChangedAsObservable(); }
    yk::Observable<yk::Unit> OnVoiceSliderPointerUpAsObservable() {
        return _view->OnVoiceSliderPointerUpAsObservable();
    }
};

class AccountConnectionPresenter final : public SettingContentPresenter<View::AccountConnectionView> {
public:
    using SettingContentPresenter::SettingContentPresenter;
    yk::Observable<yk::Unit> OnTapTwitterConnectAsObservable() { return _view->OnTapTwitterConnectAsObservable(); }
    yk::Observable<yk::Unit> OnTapPlatformConnectAsObservable() { return _view->OnTapPlatformConnectAsObservable(); }
};

class GameEndPresenter final : public SettingContentPresenter<View::GameEndView> {
public:
    using SettingContentPresenter::SettingContentPresenter;
    yk::Observable<yk::Unit> OnTapGameEndAsObservable() { return _view->OnTapGameEndAsObservable(); }
};

class QaPresenter final : public SettingContentPresenter<View::QaView> {
public:
    using SettingContentPresenter::SettingContentPresenter;
    yk::Observable<yk::Unit> OnTapContactAsObservable() { return _view->OnTapContactAsObservable(); }
};

/// The tab buttons as navigation requests.
class SettingPopupPresenter final {
public:
    explicit SettingPopupPresenter(View::SettingButtonListView* view) : _view(view) {}
    yk::Observable<yk::Unit> OnNavigateToProfileAsObservable() { return _view->OnClickProfileAsObservable(); }
    yk::Observable<yk::Unit> OnNavigateToVolumeAsObservable() { return _view->OnClickVolumeAsObservable(); }
    yk::Observable<yk::Unit> OnNavigateToAccountConnectionAsObservable() {
        return _view->OnClickAccountConnectionAsObservable();
    }
    yk::Observable<yk::Unit> OnNavigateToGameEndAsObservable() { return _view->OnClickGameEndAsObservable(); }
    yk::Observable<yk::Unit> OnNavigateToQaAsObservable() { return _view->OnClickQaAsObservable(); }

private:
    yk::Ref<View::SettingButtonListView> _view;
};

}  // namespace Presentation::Presenter

namespace Domain::UseCase {

/// Switches tabs: the open tab closes and the chosen one opens, the same one included. It opens none by itself;
/// the tab that the window shows when it is made counts as the open one.
class SettingPopupUseCase final : public yk::IInitializable {
public:
    SettingPopupUseCase(std::vector<std::shared_ptr<Entity::ISettingContentEntityBase>> entities,
                        std::shared_ptr<Presentation::Presenter::SettingPopupPresenter> navigator,
                        std::optional<std::size_t> shownAtStart = std::nullopt)
        : _entities(std::move(entities)), _navigator(std::move(navigator)) {
        if (shownAtStart && *shownAtStart < _entities.size()) _currentContent = _entities[*shownAtStart];
    }
    void Initialize() override;
    void OpenProfile() { OpenContent(0); }
    void OpenVolume() { OpenContent(1); }
    void OpenAccountConnection() { OpenContent(2); }
    void OpenGameEnd() { OpenContent(3); }
    void OpenQa() { OpenContent(4); }

private:
    void OpenContent(std::size_t index);

    std::vector<std::shared_ptr<Entity::ISettingContentEntityBase>> _entities;
    std::shared_ptr<Presentation::Presenter::SettingPopupPresenter> _navigator;
    std::shared_ptr<Entity::ISettingContentEntityBase> _currentContent;
};

/// The tab's entity drives the presenter's open and close.
template <class Entity, class Presenter>
void WireOpenClose(Entity& entity, const std::shared_ptr<Presenter>& presenter) {
    entity.OnOpenAsObservable().Subscribe([presenter](const yk::Unit&) { presenter->Open(); });
    entity.OnCloseAsObservable().Subscribe([presenter](const yk::Unit&) { presenter->Close(); });
}

class ProfileUseCase final : public yk::IInitializable {
public:
    ProfileUseCase(std::shared_ptr<userdata::UserEntity> userEntity, std::shared_ptr<Entity::ProfileEntity> entity,
                   std::shared_ptr<Presentation::Presenter::ProfilePresenter> presenter)
        : _userEntity(std::move(userEntity)),
          _profileEntity(std::move(entity)),
          _profilePresenter(std::move(presenter)) {}
    void Initialize() override;

private:
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<Entity::ProfileEntity> _profileEntity;
    std::shared_ptr<Presentation::Presenter::ProfilePresenter> _profilePresenter;
};

/// Moves the groups' volumes with the sliders and keeps them in the settings record, which reaches the disk when
/// the window's close button saves it.
class VolumeUseCase final : public yk::IInitializable {
public:
    VolumeUseCase(std::shared_ptr<userdata::SystemDataEntity> systemData, std::shared_ptr<Entity::VolumeEntity> entity,
                  std::shared_ptr<Presentation::Presenter::VolumePresenter> presenter)
        : _systemDataEntity(std::move(systemData)),
          _volumeEntity(std::move(entity)),
          _volumePresenter(std::move(presenter)) {}
    void Initialize() override;

private:
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<Entity::VolumeEntity> _volumeEntity;
    std::shared_ptr<Presentation::Presenter::VolumePresenter> _volumePresenter;
};

/// The social and platform sign-ins. Neither exists on this platform: each reports failure on the next frame,
/// which releases the loading block.
class AccountConnectionUseCase final : public yk::IInitializable {
public:
    AccountConnectionUseCase(std::shared_ptr<userdata::AccountEntity> account,
                             std::shared_ptr<Entity::AccountConnectionEntity> entity,
                             std::shared_ptr<Presentation::Presenter::AccountConnectionPresenter> presenter,
                             std::shared_ptr<userdata::IUserRepository> repository)
        : _accountEntity(std::move(account)),
          _accountConnectionEntity(std::move(entity)),
          _accountConnectionPresenter(std::move(presenter)),
          _userRepository(std::move(repository)) {}
    void Initialize() override;
    void OnTapTwitterConnect();
    void OnTapPlatformConnect();
    yk::Task<> OnLogin(std::string nickname, std::string token, std::string secret);
    void OnFail(int code, const std::string& message);
    yk::Task<> OnPlatformAuthenticate(bool success);

private:
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<Entity::AccountConnectionEntity> _accountConnectionEntity;
    std::shared_ptr<Presentation::Presenter::AccountConnectionPresenter> _accountConnectionPresenter;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
};

class GameEndUseCase final : public yk::IInitializable {
public:
    GameEndUseCase(std::shared_ptr<Entity::GameEndEntity> entity,
                   std::shared_ptr<Presentation::Presenter::GameEndPresenter> presenter)
        : _gameEndEntity(std::move(entity)), _gameEndPresenter(std::move(presenter)) {}
    void Initialize() override;
    void OnTapGameEnd();

private:
    std::shared_ptr<Entity::GameEndEntity> _gameEndEntity;
    std::shared_ptr<Presentation::Presenter::GameEndPresenter> _gameEndPresenter;
};

/// Opens the support page in the browser, the address as one argument.
class QaUseCase final : public yk::IInitializable {
public:
    QaUseCase(std::shared_ptr<userdata::AccountEntity> account, std::shared_ptr<Entity::QaEntity> entity,
              std::shared_ptr<Presentation::Presenter::QaPresenter> presenter)
        : _accountEntity(std::move(account)), _qaEntity(std::move(entity)), _qaPresenter(std::move(presenter)) {}
    void Initialize() override;
    void OnTapContact();

private:
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<Entity::QaEntity> _qaEntity;
    std::shared_ptr<Presentation::Presenter::QaPresenter> _qaPresenter;
};

}  // namespace Domain::UseCase

namespace Application::Installer {

/// Builds the window's container from its views on the first frame, then initialises the use cases once.
class SettingPopupInstaller : public OrvLib::Extensions::Utility::Installer {
public:
    static void Describe(yk::Type<SettingPopupInstaller>& type);
    void Start() override;

private:
    yk::Ref<Presentation::View::SettingButtonListView> _settingButtonList;
    yk::Ref<Presentation::View::ProfileView> _profileView;
    yk::Ref<Presentation::View::VolumeView> _volumeView;
    yk::Ref<Presentation::View::AccountConnectionView> _accountConnectionView;
    yk::Ref<Presentation::View::GameEndView> _gameEndView;
    yk::Ref<Presentation::View::QaView> _qaView;
};

}  // namespace Application::Installer

}  // namespace Popup::SettingPopup

/// The settings window itself: its close button saves both local records, and when that fails it says so and stays
/// open unless the player chooses to close without them; its debug button, shown only in a debug build, opens the
/// debug menu on the global layer.
class SettingPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<SettingPopup>& type);
    void OnTapClose();
    void OnTapDebug();
    void SetHomeScene(yk::Component& home) { _homeScene = yk::Ref<yk::Component>(home); }
    yk::Component* HomeScene() const { return _homeScene.Get(); }

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    /// After a failed save: closes only once the player agrees to go on without the settings kept.
    void AskToCloseUnsaved();

    yk::Ref<yk::GameObject> _btnDebug;
    yk::TemplateRef _debugMenuPrefab;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    yk::Ref<yk::Component> _homeScene;
};
