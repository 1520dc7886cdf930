// The event's stage list, the transition shown while a stage is entered, and the event's stand-by window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "framework/scenes/scene_base.h"
#include "masterdata/master_db_entity.h"
#include "platform/animation/animator.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"
#include "shell/core/stage_content.h"

namespace collection {

class PartyList;

inline constexpr const char* kEventStandbyPopupPath = "Prefab/Sortie/EventStandbyPopup";
inline constexpr const char* kEventFadeAnimPopupPath = "Prefab/FadeAnim/EventFadeAnimPopup";

/// The user's record of an event stage, or null when there is none.
std::shared_ptr<userdata::UserEventStageEntity> FindEventStage(const userdata::UserEventStageListEntity& stages,
                                                               std::uint32_t masterId);

/// The master ids of the party's members in slot order; free slots and unknown ids are left out.
std::vector<std::uint32_t> PartyMasterIds(const userdata::UserCharacterListEntity& characters,
                                          const std::vector<userdata::Text>& characterIds);

/// An event stage as the battle scene plays it: a stage with no node and no characters to open.
master::Stage EventStageAsStage(const master::ValentineStage& stage);

/// "残" and the count, with "→" and the count after one is used when the boost is chosen: "残3→2".
std::string BoostCountText(std::uint32_t count, bool chosen);

/// "消費スタミナ:" and the cost, or nothing after it for a stage without one.
std::string StaminaCostText(const std::optional<std::int32_t>& cost);

/// One button per event stage: a battle opens the stand-by window, anything else plays as a story after it has
/// been marked read; once a story was chosen further taps are ignored.
class ValentineStageSelectPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ValentineStageSelectPopup>& type);

    void CreateStageButtons(std::vector<master::ValentineStage> stages);
    yk::Task<> OnClickButton(master::ValentineStage stage);
    void OnTapClose();

    bool CanTapBtn() const { return _canTapBtn; }

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    yk::TemplateRef _battleButtonTemplate;
    yk::TemplateRef _storyButtonTemplate;
    yk::Ref<yk::GameObject> _buttonParent;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;

    std::vector<master::ValentineStage> _stages;
    bool _canTapBtn = false;
};

/// The full-screen transition shown while an event stage is entered; its animation calls the hooks.
class ValentineFadeAnimPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ValentineFadeAnimPopup>& type);

    void SelectStage(master::ValentineStage stage);
    void OnStandBySe();
    void SetAnim(std::int32_t index);
    void TreasureRankAnim() {}
    void OnTapYes();

private:
    yk::Ref<yk::ui::Image> StageNameImage;
    std::vector<yk::Ref<yk::GameObject>> StageImage;
    std::shared_ptr<audio::AudioClip> _fadeStartSe;
    yk::Ref<yk::anim::Animator> _animator;
    std::optional<master::ValentineStage> _stage;
};

/// The event's stand-by window: the stage's missions and stamina cost, the three boosts, the party strip, and the
/// sortie that tells the server and starts the battle.
class ValentineStandbyWindow : public OrvLib::UI::Window {
public:
    /// The battle scene's argument for an event stage.
    class BattleSceneArg : public OrvLib::Modules::SceneManagement::ISceneArgument {
    public:
        std::optional<Scenes> Identifier() const override { return Scenes::Battle; }
        std::vector<Scenes> PreLoadScenes() const override { return {}; }
        bool Cache() const override { return false; }
        std::vector<std::string> ReadAhead() const override {
            return Constants::BattleAddresses(StageData.StageAssetName.View(), StageData.StageBgName.View());
        }

        master::ValentineStage StageData;
        /// Marks the event variant; the window itself goes with its scene.
        bool Event = true;
        bool UseHpUp = false;
        bool UseAttackUp = false;
        bool UseSpeedUp = false;
    };

    static void Describe(yk::Type<ValentineStandbyWindow>& type);

    void SelectStage(master::ValentineStage stage);
    void OnChangeUseHpUp();
    void OnChangeUseAttackUp();
    void OnChangeUseSpeedUp();
    yk::Task<> OnClickSortie();
    void OnSortie();
    void OnTapOrganization();
    void OnTapClose();
    void DebugOnTapRecoveryStamina();

    bool Event() const { return true; }
    /// The user's record id of the stage: what the sortie sends, "" when there is none.
    const std::string& StageRecordId() const { return _stageRecordId; }
    bool UseHpUp() const { return _useHpUp; }
    bool UseAttackUp() const { return _useAttackUp; }
    bool UseSpeedUp() const { return _useSpeedUp; }

private:
    struct Boost {
        std::uint32_t itemId;
        yk::Ref<yk::ui::Toggle> ValentineStandbyWindow::* toggle;
        yk::Ref<yk::ui::Text> ValentineStandbyWindow::* text;
        bool ValentineStandbyWindow::* chosen;
        std::shared_ptr<userdata::UserItemEntity> ValentineStandbyWindow::* stack;
    };
    static const std::array<Boost, 3>& Boosts();
    void FlipBoost(const Boost& boost);

    yk::Ref<yk::ui::Text> _txtStageName;
    std::vector<yk::Ref<yk::GameObject>> _missionDispList;
    yk::Ref<yk::ui::Button> _btnSortie;
    yk::Ref<PartyList> _partyList;
    yk::Ref<yk::ui::Text> _txtStamina;
    yk::Ref<yk::ui::Toggle> _tglHpUp;
    yk::Ref<yk::ui::Toggle> _tglAttackUp;
    yk::Ref<yk::ui::Toggle> _tglSpeedUp;
    yk::Ref<yk::ui::Text> _txtHpUpNum;
    yk::Ref<yk::ui::Text> _txtAttackUpNum;
    yk::Ref<yk::ui::Text> _txtSpeedUpNum;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::UserEventStageListEntity> _userEventStageListEntity;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;

    std::optional<master::ValentineStage> _stage;
    std::string _stageRecordId;
    bool _useHpUp = false;
    bool _useAttackUp = false;
    bool _useSpeedUp = false;
    std::shared_ptr<userdata::UserItemEntity> _hpUpItem;
    std::shared_ptr<userdata::UserItemEntity> _attackUpItem;
    std::shared_ptr<userdata::UserItemEntity> _speedUpItem;
};

}  // namespace collection
