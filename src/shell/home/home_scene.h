// The out-game hub: the user's rank, orbs, gold and stamina, and the buttons that lead to the other screens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/popups/window.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "shell/core/app_scene.h"
#include "shell/core/remote_config.h"
#include "shell/core/stamina.h"

namespace shell {

/// The fill of the rank gauge: the experience towards the next rank over what that rank needs. Full when there is
/// no next rank (the highest one) or the next rank needs nothing.
float RankGaugeFill(const master::MemoryDatabase* db, std::int32_t level, std::uint32_t currentExp);

/// An amount with digit groups of three, whatever the locale: 1234567 gives "1,234,567".
std::string GroupDigits(std::uint64_t value);

}  // namespace shell

/// The home hub. It shows the user's data only once a snapshot has been loaded: after a maintenance answer to the
/// reload there is nothing to show, and the error filter leads back to the title. Orb and gold texts follow the
/// user's values in the frame a change is seen; the stamina text follows the stamina clock.
class HomeScene : public AppSceneBase {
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
    void OnOrbValueChange(std::uint32_t value);
    void OnGoldValueChange(std::uint32_t value);

    void OnClickSortie();
    void OnClickCasino();
    void OnTapOpenMenu();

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
    std::string _bgm;

    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::UserStaminaEntity> _userStamina;
    std::shared_ptr<shell::RemoteConfig> _remoteConfig;

    std::optional<Constants::SceneArgs::ToHome> _arg = Constants::SceneArgs::ToHome{};
    bool _watching = false;
    std::uint64_t _seenOrb = 0;
    std::uint32_t _seenGold = 0;
};

/// The choice of what to sortie to. Story and Episode both lead to the sortie screen.
class SortiePopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<SortiePopup>& type);
    void OnTapStory();
    void OnTapEpisode();
    void OnTapClose();
};
