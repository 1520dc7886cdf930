// The last step before a battle stage: its missions, its stamina cost, the three boosts and the party.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "outgame/collection/characters/party_list.h"
#include "outgame/sortie/battle_scene_arg.h"
#include "platform/objects/type.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_repository.h"

namespace sortie {

/// "消費スタミナ:" and the cost; nothing after the colon for a stage that costs nothing.
std::string ConsumeStaminaText(std::optional<std::int32_t> cost);
/// True when the stage costs more than the stamina held (compared as signed 64-bit numbers).
bool StaminaShort(std::optional<std::int32_t> cost, std::uint32_t stamina);
/// "残3" while unused, "残3→2" while chosen.
std::string BoostCountText(std::uint32_t held, bool used);
/// The master ids of the party's characters in slot order; ids that name no character (a free slot) are left out.
std::vector<std::uint32_t> PartyMasterIDs(const std::vector<userdata::Text>& partyIDs,
                                          const userdata::UserCharacterListEntity::Elements& characters);
/// A stage may be skipped with all three missions done and a ticket left.
bool CanSkip(const userdata::UserStageEntity& record, std::uint32_t skipTickets);

}  // namespace sortie

/// Shows one battle stage before the sortie. The sortie checks stamina, tells the server which party and boosts go,
/// and starts the battle with exactly those boosts; the window takes no input from the tap until the scene changes
/// or the call fails. Nothing is spent on this side: the server takes the stamina and the boost items.
class StandByWindow : public OrvLib::UI::Window, public collection::IPartyOrganizer {
public:
    class BattleSceneArg : public sortie::BattleArgument {};

    static void Describe(yk::Type<StandByWindow>& type);

    void SelectStage(master::Stage stage);
    yk::Task<> OnClickSortie();
    void OnSortie(master::Stage stage, bool useHpUp, bool useAttackUp, bool useSpeedUp);
    void OnChangeUseHpUp(bool);
    void OnChangeUseAttackUp(bool);
    void OnChangeUseSpeedUp(bool);
    void OnTapOrganization() override;
    void OnTapSkip();
    void OnTapClose();
    /// A debug control: asks for a free stamina refill and lets the sortie be tapped again.
    void DebugOnTapRecoveryStamina();

    bool UseHpUp() const { return _useHpUp; }
    bool UseAttackUp() const { return _useAttackUp; }
    bool UseSpeedUp() const { return _useSpeedUp; }

private:
    struct Boost {
        std::uint32_t itemID;
        yk::Ref<yk::ui::Toggle> StandByWindow::* toggle;
        yk::Ref<yk::ui::Text> StandByWindow::* count;
        bool StandByWindow::* use;
        std::shared_ptr<userdata::UserItemEntity> StandByWindow::* held;
    };
    static const Boost kBoosts[3];
    void FlipBoost(const Boost& boost);
    std::shared_ptr<userdata::UserStageEntity> StageRecord() const;

    yk::Ref<yk::ui::Text> _txtStageName;
    std::vector<yk::Ref<yk::GameObject>> _missionDispList;
    yk::Ref<yk::ui::Selectable> _btnSortie;
    yk::Ref<yk::ui::Selectable> _btnSkip;
    yk::Ref<yk::ui::Text> _txtConsumeStamina;
    yk::Ref<collection::PartyList> _partyList;
    yk::Ref<yk::ui::Toggle> _tglHpUp, _tglAtkUp, _tglSpdUp;
    yk::Ref<yk::ui::Text> _txtHpUpCount, _txtAtkUpCount, _txtSpdUpCount;

    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserStageListEntity> _userStageListEntity;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;

    master::Stage _selectedStageData;
    bool _useHpUp = false, _useAttackUp = false, _useSpeedUp = false;
    std::shared_ptr<userdata::UserItemEntity> _hpUp, _atkUp, _spdUp;
};
