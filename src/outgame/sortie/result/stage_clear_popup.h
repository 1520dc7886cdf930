// The window that closes a cleared battle stage: gains and missions on its first page, treasure boxes on its second.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "outgame/collection/items/character_level_view.h"
#include "outgame/collection/items/reward_cells.h"
#include "outgame/sortie/battle_scene_arg.h"
#include "outgame/sortie/result/result_rules.h"
#include "platform/assets/template.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/server_use_cases.h"
#include "service/userdata/user_repository.h"
#include "shell/core/treasure_lottery.h"

/// Shows what a clear brought and lets the player open the dropped boxes: the first is free, each further one costs
/// 10 gold more, and a box is opened only while the gold shown covers its price. One opening runs at a time, from
/// the tap to its rewards; box taps and the restart are ignored meanwhile. The first box is kept on the device as
/// pending until some box has been opened, so that the title opens it later. Opening a box changes no local
/// balance: the gold shown follows the server's answer, and the user's data catches up at the next reload.
class StageClearPopup : public OrvLib::UI::Window,
                        public collection::ILevelViewOwner,
                        public collection::ITreasureOpener {
public:
    struct MissionInfo {
        static void Describe(yk::Type<MissionInfo>& type);
        yk::ui::Text* MissionTitle() const { return _missionTitle.Get(); }
        yk::GameObject* ClearImage() const { return _clearImg.Get(); }
        yk::Ref<yk::ui::Text> _missionTitle;
        yk::Ref<yk::GameObject> _clearImg;
    };

    class BattleSceneArg : public sortie::BattleArgument {};

    static void Describe(yk::Type<StageClearPopup>& type);

    void SetData(master::Stage data, std::uint32_t getExp, std::vector<bool> missionFlags,
                 std::vector<std::shared_ptr<userdata::UserCharacterEntity>> beforeCharacters,
                 std::vector<std::uint32_t> beforeCharactersExp, std::vector<std::uint32_t> beforeCharactersLevel,
                 std::string stageName, ServerShared::PlayerData afterPlayer);

    void OnTap();
    void OnTapNext();
    void OnTapEndResult();
    yk::Task<> OnTapRestart();
    void UseOrbPopup(std::int32_t treasureId, yk::Ref<yk::ui::Button> btn1);
    /// Opens one box; also the paid-box question's Yes.
    void OnTapOpenTreasure(std::int32_t treasureId, yk::ui::Button* btn1) override;
    void CharacterLevelViewCheck() override { ++_levelViewIndex; }
    void ButtonNextActive() override;
    void Update() override;
    void OnSortie();

    /// The gold as the window shows it now.
    std::uint32_t ShownGold() const { return _shownGold; }
    std::int32_t TreasureOpenCount() const { return _treasureOpenCount; }
    bool Opening() const { return _opening; }
    const std::vector<std::int32_t>& Boxes() const { return _boxes; }

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    void CheckMissions();
    void CreateItems();
    void SetUpdaCharacterLevelView();
    yk::Task<> OpenTreasure(std::int32_t treasureId, yk::Ref<yk::ui::Button> btn1);
    void ShowGold(std::uint32_t gold);
    void OpenItemGetPopup(const shell::TreasureContents& contents, std::uint32_t gold);
    collection::GetItem& NewCell(sortie::RewardTally::Area area);
    void Transition();
    userdata::SystemData* System() const;
    shell::TreasureOwner Owner() const;

    yk::Ref<yk::GameObject> _missionAndExpWindow;
    yk::Ref<yk::GameObject> _dropWindow;
    yk::Ref<yk::GameObject> _itemsParent;
    /// Shown in the boxes' place when the stage dropped none.
    yk::Ref<yk::GameObject> _noBoxMessage;
    yk::Ref<yk::GameObject> _getItemIconDisplayArea1;
    yk::Ref<yk::GameObject> _getItemIconDisplayArea2;
    yk::TemplateRef _treasureBoxPrefab;
    yk::TemplateRef _getItemIconPrefab;
    yk::Ref<yk::ui::Button> _buttonEnd;
    yk::Ref<yk::ui::Button> _buttonRestart;
    std::vector<yk::Ref<collection::CharacterLevelView>> _characterLevelViews;
    std::vector<MissionInfo> _missionInfos;
    std::vector<yk::Ref<yk::ui::Text>> _txtGetExp;
    yk::Ref<yk::GameObject> _btnNext;
    yk::Ref<yk::ui::Text> _txtStageName;
    yk::Ref<yk::ui::Text> _txtUserRank;
    yk::Ref<yk::ui::Text> _txtGoldNum;
    yk::Ref<yk::ui::Text> _txtRankPoint;
    yk::Ref<yk::ui::Slider> _sldRankGauge;
    std::shared_ptr<render::Sprite> _sprGold;
    yk::Ref<yk::GameObject> _expButtonNext;

    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::IUserUseCase> _userUseCase;
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;

    std::optional<master::Stage> _data;
    std::uint32_t _getExp = 0;
    std::vector<bool> _missionFlags;
    std::vector<std::shared_ptr<userdata::UserCharacterEntity>> _beforeCharacters;
    std::vector<std::uint32_t> _beforeCharactersExp;
    std::vector<std::uint32_t> _beforeCharactersLevel;
    std::vector<std::int32_t> _boxes;
    sortie::RewardTally _tally;
    yk::Ref<collection::GetItem> _getItemObj;
    std::vector<yk::Ref<collection::GetItem>> _ItemObj;
    std::uint32_t _getTotalGold = 0;
    std::uint32_t _shownGold = 0;
    bool _anyGetTreasure = false;
    std::int32_t _treasureOpenCount = 0;
    bool _canEndResult = true;
    bool _canOpen = true;
    bool _opening = false;
    bool _restarting = false;
    std::int32_t _buttonIndex = 0;
    std::int32_t _levelViewIndex = 0;
};
