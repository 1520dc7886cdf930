// The out-game hub: the user's rank, orbs, gold and stamina, and the buttons that lead to the other screens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/popups/window.h"
#include "outgame/collection/characters/character_popup.h"
#include "platform/assets/template.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "shell/core/app_scene.h"
#include "shell/core/recovery_stamina_popup.h"
#include "shell/core/remote_config.h"
#include "shell/core/stamina.h"

namespace shell {

/// The fill of the rank gauge: the experience towards the next rank over what that rank needs. Full when there is
/// no next rank (the highest one) or the next rank needs nothing.
float RankGaugeFill(const master::MemoryDatabase* db, std::int32_t level, std::uint32_t currentExp);

}  // namespace shell

/// The home hub. It shows the user's data only once a snapshot has been loaded: after a maintenance answer to the
/// reload there is nothing to show, and the error filter leads back to the title. Orb and gold texts follow the
/// user's values in the frame a change is seen; the stamina text follows the stamina clock. Every button opens its
/// popup on the scene's layer or leads to its scene; a popup whose template is missing is only logged.
class HomeScene : public AppSceneBase, public shell::IOrbCounter, public collection::IHomeStandingImage {
public:
    static void Describe(yk::Type<HomeScene>& type);

    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    [[noreturn]] void Reload() override;
    void Update() override;

    void UpdateViewUserRank();
    void UpdateViewUserOrb();
    void UpdateViewUserGold();
    void UpdateViewUserStamina();
    void OrbTextRefresh();
    void OnOrbValueChange(std::uint32_t value) override;
    void OnGoldValueChange(std::uint32_t value);

    void SetHomeStandingImage() override;

    void OnClickSortie();
    void OnClickMission();
    void OnClickMail();
    void OnClickNews();
    void OnClickSetting();
    void OnClickHelp();
    void OnClickCharacter();
    void OnClickCasino();
    void OnTapShop();
    void OnTapDictionary();
    void OnTapBag();
    void OnTapRecoveryStamina();
    void OnTapOpenMenu();
    yk::Task<> OnTapStandingCharacter();

    std::uint32_t CharacterID() const { return _characterID; }

    const Constants::SceneArgs::ToHome* Argument() const { return _arg ? &*_arg : nullptr; }

private:
    bool UserLoaded() const { return _userEntity && _userEntity->Loaded(); }

    yk::Ref<yk::GameObject> _popupCanvas;
    yk::Ref<yk::ui::Text> _txtLevel;
    yk::Ref<yk::ui::Image> _imgRankPointGauge;
    yk::Ref<yk::ui::Text> _txtOrb;
    yk::Ref<yk::ui::Text> _txtGold;
    yk::Ref<yk::ui::Text> _txtStamina;
    yk::Ref<StaminaManager> _staminaManager;
    yk::Ref<yk::GameObject> _menu;
    yk::Ref<yk::GameObject> _standingImage;
    yk::TemplateRef _newsPopupPrefab;
    yk::TemplateRef _settingPopupPrefab;
    yk::TemplateRef _mailPopupPrefab;
    yk::TemplateRef _missionPopupPrefab;
    std::string _bgm;

    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::UserStaminaEntity> _userStamina;
    std::shared_ptr<shell::RemoteConfig> _remoteConfig;
    std::shared_ptr<userdata::UserPartyListEntity> _userPartyListEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;

    std::optional<Constants::SceneArgs::ToHome> _arg = Constants::SceneArgs::ToHome{};
    bool _watching = false;
    std::uint64_t _seenOrb = 0;
    std::uint32_t _seenGold = 0;
    std::uint32_t _characterID = 0;
};

/// The choice of what to sortie to. Story and Episode both lead to the sortie screen.
class SortiePopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<SortiePopup>& type);
    void OnTapStory();
    void OnTapEpisode();
    void OnTapClose();
};
