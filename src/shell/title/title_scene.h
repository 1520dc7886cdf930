// The first scene of the game and the one every failure returns to: tap to start, the terms and the name on a first
// run, the download window, the master data, the login and the way on to the first story or home.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "platform/async/routine.h"
#include "platform/async/task.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "service/userdata/user_entities.h"
#include "shell/core/app_scene.h"

class DownloadWindow;
class YesNoPopup;

/// The title root. A cold start fades the company logo out and plays the title voice; a return through a
/// transition only reveals the screen. Every tap on the screen sends a login and, unless the game is in
/// maintenance, opens the download question (with an account) or the terms (without one).
class TitleScene : public AppSceneBase {
public:
    static void Describe(yk::Type<TitleScene>& type);

    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    [[noreturn]] void Reload() override;
    void OnApplicationPause(bool paused) override;

    void OnPointerDown();
    void OnClockTransferMember();
    void OpenEULAPopup();
    void OpenNameRegistrationPopup();
    void OpenDownloadPopup();
    void OpenDownloadWindow();
    yk::Task<> Login();
    /// Asks again for the account that a sign-up asked for before the game ended without its answer.
    yk::Task<> FinishSignUp();
    /// The server does not know the device's account: the player starts afresh or takes an account over.
    void OfferNewAccountOrTakeOver();
    yk::Task<> ToEpisodeZero();
    void ToHome(bool isNewDay);
    void ResultTempTreasureGet();
    yk::Task<> OnTapOpenTreasure(std::int32_t treasureId);
    void OnClickDebugButton();

    bool IsNewUser = false;

private:
    yk::Routine FadeLogo();
    yk::Routine VersionCheck();
    yk::Routine UpdateMasterCache();
    void AfterReveal();
    void TellWhatWasLost();
    void OfferTakeOverOfDamagedSave();
    void StartAfresh();
    void OfferMasterRetry();
    YesNoPopup* Ask(const std::string& question);
    void PlaySystemVoice(const std::string& number, bool logName);
    void Report(float progress);
    void ShowStep(const std::string& text);

    yk::Ref<yk::ui::EventTrigger> _eventTrigger;
    yk::Ref<yk::ui::CanvasGroup> _corporateLogoFader;
    float _logoFadeAmount = 0.02f;
    yk::Ref<yk::ui::Text> _appVersion;
    yk::Ref<yk::GameObject> _debugButton;
    yk::Ref<yk::GameObject> _transferMemberButton;

    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;

    yk::Ref<DownloadWindow> _downloadWindow;
    std::vector<std::string> _voicePrefixs{"0001vessa", "0002tavi", "0003ostrel", "0004dovi", "0005ylvan"};
    bool _tapConnected = false;
    bool _signingUp = false;
};

/// The terms of use. Agreeing marks the player as new for this run; closing does not.
class EULAPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<EULAPopup>& type);
    void SetisNewUser(TitleScene& titleScene) { _titleScene = yk::Ref<TitleScene>(titleScene); }
    void OnClickAgree();
    void OnTapClose();

private:
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    yk::Ref<TitleScene> _titleScene;
};

/// The player's name, sent to make the account. On success the user id is saved and the download question opens;
/// when the account cannot be made the popup goes and the title waits for the next tap.
class NameRegistrationPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<NameRegistrationPopup>& type);
    void Awake() override;
    void SetisNewUser(TitleScene& titleScene) { _titleScene = yk::Ref<TitleScene>(titleScene); }
    yk::Task<> OnClickOk();
    void OnTapClose();

private:
    void GiveUp();

    yk::Ref<yk::ui::InputField> _nameInputField;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    yk::Ref<TitleScene> _titleScene;
};

/// Shows the title's start-up steps and their progress.
class DownloadWindow : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<DownloadWindow>& type);
    void SetInfoText(const std::string& text);
    void OnProgressChanged(float value);

private:
    yk::Ref<yk::ui::Text> _txtInfo;
    yk::Ref<yk::ui::Text> _txtPercent;
    yk::Ref<yk::ui::Slider> _progressSlider;
};

/// Takes an account over from another device: its user id and account-connection token.
class TransferMembePopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<TransferMembePopup>& type);
    void Start() override;
    void OnClickClose();
    void OnClickTransfer();
    yk::Task<> OnTapAccept();

private:
    yk::Ref<yk::ui::InputField> _inpUserId;
    yk::Ref<yk::ui::InputField> _inpPassword;
    yk::Ref<yk::ui::Button> _btnAccept;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::string _userId;
    std::string _password;
};
