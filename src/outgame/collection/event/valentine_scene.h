// The seasonal Valentine event: the home hub's banner, the event scene with the user's rank, currencies and
// stamina, the next rewards to earn and the list of every reward.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "outgame/collection/common/user_rank.h"
#include "platform/assets/template.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "service/userdata/user_entities.h"
#include "shell/core/app_scene.h"
#include "shell/core/remote_config.h"
#include "shell/core/scene_args.h"
#include "shell/core/stamina.h"

namespace collection {

inline constexpr const char* kValentineStageSelectPopupPath = "Prefab/Valentine/ValentineStageSelectPopup";
inline constexpr const char* kValentineRewardListPopupPath = "Prefab/Valentine/ValentineRewardListPopup";

/// The event's reward rows by id.
std::vector<master::RewardList> SortedRewards(const master::MemoryDatabase& db);

/// The rewards still to earn at a point total: those whose points reach it or lie above, by id.
std::vector<master::RewardList> RewardsAhead(const std::vector<master::RewardList>& rewards, std::int32_t point);

/// Whether the reward row `index` shows as earned: the `index`-th reward reached at the total (points at most the
/// total) needs at least that row's points.
bool RewardReached(const std::vector<master::RewardList>& rewards, std::size_t index, std::int32_t point);

/// The banner on the home hub that leads to the event.
class ValentineBanner : public yk::Component {
public:
    static void Describe(yk::Type<ValentineBanner>& type);
    void OnTapBanner();
};

/// The point total and the next reward to earn, with the one after it beside it. A reward row that is missing
/// leaves its texts empty and its icon hidden.
class ValentineNextReward : public yk::Component {
public:
    static void Describe(yk::Type<ValentineNextReward>& type);

    void SetData(std::int32_t point);
    void ViewNextReward();

private:
    yk::Ref<yk::ui::Text> _txtTotalPoint;
    yk::Ref<yk::ui::Image> _img1;
    yk::Ref<yk::ui::Image> _img2;
    yk::Ref<yk::ui::Text> _txtPoint;
    yk::Ref<yk::ui::Text> _txtDetail;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::int32_t _point = 0;
};

/// One row of the reward list, marked once its points are reached.
class ValentineRewardNode : public yk::Component {
public:
    static void Describe(yk::Type<ValentineRewardNode>& type);

    void SetData(std::int32_t index, std::int32_t point);
    void AlreadyGotReward();

    yk::ui::Text* ItemName() const { return _txtItemName.Get(); }
    yk::ui::Text* Point() const { return _txtPoint.Get(); }
    yk::ui::Image* Image() const { return _imgIcon.Get(); }
    bool Got() const { return _imgGot && _imgGot->Enabled(); }

private:
    yk::Ref<yk::ui::Text> _txtItemName;
    yk::Ref<yk::ui::Text> _txtPoint;
    yk::Ref<yk::ui::Image> _imgIcon;
    yk::Ref<yk::ui::Image> _imgGot;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::vector<master::RewardList> _items;
    std::int32_t _index = 0;
    std::int32_t _totalPoint = 0;
};

/// Every event reward, one row each, with the point total.
class ValentineRewardListPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ValentineRewardListPopup>& type);

    void RefreshNodeList(std::int32_t totalPoint);
    void OnTapClose();

private:
    yk::Ref<yk::ui::Text> _txtTotalPoint;
    yk::TemplateRef _rowTemplate;
    yk::Ref<yk::GameObject> _rowParent;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::vector<master::RewardList> _items;
};

/// The event scene. Its point total is the constant 100, set on every entry. Nothing of the user is shown until a
/// snapshot has been loaded (after a maintenance answer the error filter leads back to the title).
class ValentineScene : public AppSceneBase {
public:
    static constexpr std::uint32_t TUTORIAL_TYPE = 99;
    static constexpr std::int32_t kTotalPoint = 100;

    static void Describe(yk::Type<ValentineScene>& type);

    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    [[noreturn]] void Reload() override;
    void Update() override;

    void OnTapHome();
    void OnTapHelp();
    void OnTapStory();
    void OnTapRewardList();
    void OnOrbValueChange(std::uint32_t value);
    void OnGoldValueChange(std::uint32_t value);
    void ViewNextEventReward() {}

    std::int32_t TotalPoint() const { return _totalPoint; }

private:
    bool UserLoaded() const { return _userEntity && _userEntity->Loaded(); }
    void StartTutorial();

    yk::Ref<yk::GameObject> _popupCanvas;
    yk::Ref<yk::ui::Text> _txtRank;
    yk::Ref<yk::ui::Image> _imgRankGauge;
    yk::Ref<yk::ui::Text> _txtOrb;
    yk::Ref<yk::ui::Text> _txtGold;
    yk::Ref<yk::ui::Text> _txtStamina;
    yk::Ref<StaminaManager> _staminaManager;
    yk::Ref<ValentineNextReward> _nextReward;
    yk::Ref<yk::GameObject> _tutorialPanel;
    std::string _bgm;

    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::UserStaminaEntity> _userStaminaEntity;
    std::shared_ptr<shell::RemoteConfig> _remoteConfig;

    std::optional<Constants::SceneArgs::ToValentine> _arg = Constants::SceneArgs::ToValentine{};
    std::int32_t _totalPoint = 0;
    bool _watching = false;
    std::uint64_t _seenOrb = 0;
    std::uint32_t _seenGold = 0;
};

}  // namespace collection
