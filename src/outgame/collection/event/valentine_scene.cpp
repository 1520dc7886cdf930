/*
 * Runs the event scene and its widgets by reading reward, stage and user data and writing it into
 * texts, images and popups. The reward views start from SortedRewards, so an index means the same
 * reward in the popup's list and in its nodes. The point total passes from Enter to the
 * next-reward panel and, on a tap, to the reward list, which hands it on to its rows. Enter draws
 * the user's values once, and Update then polls for changes. Popups are filled before they go to
 * PopupManager.
 */
#include "outgame/collection/event/valentine_scene.h"

#include <algorithm>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/engine_utility.h"
#include "framework/util/string_extensions.h"
#include "outgame/collection/common/ordering.h"
#include "outgame/collection/common/sprite_loading.h"
#include "outgame/collection/event/valentine_stage_select.h"
#include "outgame/collection/shop/shop_popup.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/os/clock.h"
#include "shell/core/app_popups.h"
#include "shell/core/fade_panel.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"
#include "shell/core/tutorial_popup.h"

YK_COMPONENT(collection::ValentineBanner)
YK_COMPONENT(collection::ValentineNextReward)
YK_COMPONENT(collection::ValentineRewardNode)
YK_COMPONENT(collection::ValentineRewardListPopup)
YK_COMPONENT(collection::ValentineScene)

namespace collection {
namespace {

using OrvLib::Extensions::GroupDigits;
using OrvLib::Extensions::Utility::EngineUtility;

constexpr float kMusicFade = 0.3f;
// Stands between a reward's name and its count: a row named Choco with count 3 reads Choco × 3.
constexpr const char* kTimes = " × ";

// Null while there is no GameManager, so the callers test the result before they play or stop
// music.
Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

// Callers hold the returned pointer in a local for as long as they read table rows through it.
std::shared_ptr<const master::MemoryDatabase> DbOf(const std::shared_ptr<master::IMasterDbEntity>& entity) {
    return entity ? entity->DB() : nullptr;
}

}  // namespace

// Sorts a copy, as the database is const here. The order decides what an index means to
// RewardReached and ValentineRewardNode.
std::vector<master::RewardList> SortedRewards(const master::MemoryDatabase& db) {
    const auto& rows = db.RewardListTable().Rows();
    std::vector<master::RewardList> rewards(rows.begin(), rows.end());
    StableSortBy(rewards, [](const master::RewardList& row) { return row.ID; });
    return rewards;
}

// A reward whose points equal the total still counts as ahead: points 50, 100, 150 and 200 with a
// total of 100 give 100, 150 and 200. The points are widened to 64 bits, so the comparison with
// the signed total cannot wrap.
std::vector<master::RewardList> RewardsAhead(const std::vector<master::RewardList>& rewards, std::int32_t point) {
    std::vector<master::RewardList> ahead;
    for (const auto& row : rewards)
        if (static_cast<std::int64_t>(row.Point) >= point) ahead.push_back(row);
    return ahead;
}

// Collects the points at or below the total and compares them with the full list at the same
// position. For points 10, 50, 100 and a total of 50, the reached list is 10, 50: index 1 passes
// because 50 >= 50, while index 2 lies past the end and fails. When points rise in list order,
// this marks exactly the rows reached.
bool RewardReached(const std::vector<master::RewardList>& rewards, std::size_t index, std::int32_t point) {
    if (index >= rewards.size()) return false;
    std::vector<std::uint32_t> reached;
    for (const auto& row : rewards)
        if (static_cast<std::int64_t>(row.Point) <= point) reached.push_back(row.Point);
    return index < reached.size() && reached[index] >= rewards[index].Point;
}

// The handler is registered under this string, which stays as it is when only the method is
// renamed.
void ValentineBanner::Describe(yk::Type<ValentineBanner>& type) {
    type.Method("OnTapBanner", &ValentineBanner::OnTapBanner);
}

void ValentineBanner::OnTapBanner() {
    shell::PlayTapSE();
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToValentine{}, false);
}

void ValentineNextReward::Describe(yk::Type<ValentineNextReward>& type) {
    type.Field("_txtTotalPoint", &ValentineNextReward::_txtTotalPoint)
        .Field("_img1", &ValentineNextReward::_img1)
        .Field("_img2", &ValentineNextReward::_img2)
        .Field("_txtPoint", &ValentineNextReward::_txtPoint)
        .Field("_txtDetail", &ValentineNextReward::_txtDetail)
        .Inject(&ValentineNextReward::_masterDbEntity);
}

// The total is stored first because ViewNextReward reads _point instead of taking an argument.
void ValentineNextReward::SetData(std::int32_t point) {
    _point = point;
    if (_txtTotalPoint) _txtTotalPoint->SetText(std::to_string(point));
    ViewNextReward();
}

// With rewards at 50, 100, 150 and 200 and a total of 100, the rows ahead are 100, 150 and 200, so
// the texts and the first icon show 150 and the second icon shows 200.
void ValentineNextReward::ViewNextReward() {
    const auto db = DbOf(_masterDbEntity);
    const auto ahead = db ? RewardsAhead(SortedRewards(*db), _point) : std::vector<master::RewardList>{};
    // The first reward ahead is not shown: the display starts at the second.
    const master::RewardList* next = ahead.size() > 1 ? &ahead[1] : nullptr;
    // Both pointers lead into the ahead vector, so it has to stay alive and unchanged until the
    // loop below is done.
    const master::RewardList* after = ahead.size() > 2 ? &ahead[2] : nullptr;
    if (_txtPoint) _txtPoint->SetText(next ? std::to_string(next->Point) : "");
    if (_txtDetail) _txtDetail->SetText(next ? next->Name.Str() + kTimes + std::to_string(next->Count) : "");
    for (const auto& [image, row] : {std::pair{&_img1, next}, std::pair{&_img2, after}}) {
        if (!*image) continue;
        (*image)->SetEnabled(row != nullptr);
        // A slot without a reward starts no load of its own and supersedes those requested for the
        // image before.
        if (!row) {
            SupersedeSpriteLoads(**image);
            continue;
        }
        LoadSpriteInto(*image, row->FilePath.Str());
    }
}

void ValentineRewardNode::Describe(yk::Type<ValentineRewardNode>& type) {
    type.Field("_txtItemName", &ValentineRewardNode::_txtItemName)
        .Field("_txtPoint", &ValentineRewardNode::_txtPoint)
        .Field("_imgIcon", &ValentineRewardNode::_imgIcon)
        .Field("_imgGot", &ValentineRewardNode::_imgGot)
        .Inject(&ValentineRewardNode::_masterDbEntity);
}

// Resolves the index against its own sorted copy of the table, so the caller has to count in
// SortedRewards order. With no database or an index out of range it returns before touching the
// texts, the icon or the mark.
void ValentineRewardNode::SetData(std::int32_t index, std::int32_t point) {
    _index = index;
    _totalPoint = point;
    const auto db = DbOf(_masterDbEntity);
    _items = db ? SortedRewards(*db) : std::vector<master::RewardList>{};
    if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) return;
    const auto& row = _items[static_cast<std::size_t>(index)];
    if (_txtItemName) _txtItemName->SetText(row.Name.Str() + kTimes + std::to_string(row.Count));
    if (_txtPoint) _txtPoint->SetText(std::to_string(row.Point));
    LoadSpriteInto(_imgIcon, row.FilePath.Str());
    AlreadyGotReward();
}

// A negative _index turns into a huge size_t here, which RewardReached rejects as out of range, so
// the mark is switched off.
void ValentineRewardNode::AlreadyGotReward() {
    if (_imgGot) _imgGot->SetEnabled(RewardReached(_items, static_cast<std::size_t>(_index), _totalPoint));
}

void ValentineRewardListPopup::Describe(yk::Type<ValentineRewardListPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtTotalPoint", &ValentineRewardListPopup::_txtTotalPoint)
        .Field("_rowTemplate", &ValentineRewardListPopup::_rowTemplate)
        .Field("_rowParent", &ValentineRewardListPopup::_rowParent)
        .Inject(&ValentineRewardListPopup::_masterDbEntity)
        .Method("OnTapClose", &ValentineRewardListPopup::OnTapClose);
}

// Adds a row per reward under _rowParent and removes none, so call it once on a fresh popup, as
// OnTapRewardList does. The total is written even when the template or the parent is unset.
void ValentineRewardListPopup::RefreshNodeList(std::int32_t totalPoint) {
    if (_txtTotalPoint) _txtTotalPoint->SetText(std::to_string(totalPoint));
    const auto db = DbOf(_masterDbEntity);
    _items = db ? SortedRewards(*db) : std::vector<master::RewardList>{};
    if (!_rowTemplate || !_rowParent) return;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        // The row gets its position, not the reward itself, and looks the reward up again in
        // SetData.
        auto* row = EngineUtility::GetComponent<ValentineRewardNode>(_rowTemplate.Instantiate(_rowParent.Get()));
        if (row) row->SetData(static_cast<std::int32_t>(i), totalPoint);
    }
}

void ValentineRewardListPopup::OnTapClose() {
    shell::PlayCancelSE();
    Close(true).Subscribe();
}

// The tap handlers are registered by name; the two currency handlers are not, as Enter and Update
// call them directly.
void ValentineScene::Describe(yk::Type<ValentineScene>& type) {
    type.Base<AppSceneBase>()
        .Field("_popupCanvas", &ValentineScene::_popupCanvas)
        .Field("_txtRank", &ValentineScene::_txtRank)
        .Field("_imgRankGauge", &ValentineScene::_imgRankGauge)
        .Field("_txtOrb", &ValentineScene::_txtOrb)
        .Field("_txtGold", &ValentineScene::_txtGold)
        .Field("_txtStamina", &ValentineScene::_txtStamina)
        .Field("_staminaManager", &ValentineScene::_staminaManager)
        .Field("_nextReward", &ValentineScene::_nextReward)
        .Field("_tutorialPanel", &ValentineScene::_tutorialPanel)
        .Field("_bgm", &ValentineScene::_bgm)
        .Inject(&ValentineScene::_masterDbEntity)
        .Inject(&ValentineScene::_userEntity)
        .Inject(&ValentineScene::_userStaminaEntity)
        .Inject(&ValentineScene::_remoteConfig)
        .Method("OnTapHome", &ValentineScene::OnTapHome)
        .Method("OnTapHelp", &ValentineScene::OnTapHelp)
        .Method("OnTapStory", &ValentineScene::OnTapStory)
        .Method("OnTapRewardList", &ValentineScene::OnTapRewardList);
}

// A null argument or one of another type fails the cast and leaves _arg empty, replacing its
// default value.
void ValentineScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) {
    const auto* valentine = dynamic_cast<const Constants::SceneArgs::ToValentine*>(argument.get());
    _arg = valentine ? std::optional(*valentine) : std::nullopt;
}

yk::Observable<yk::Unit> ValentineScene::Initialize() {
    return yk::Return(yk::Unit{});
}

// The popup parent is set up before the user data is requested. Leave is the counterpart that
// calls Clean on the popups.
yk::Observable<yk::Unit> ValentineScene::Prepare(bool) {
    auto* popups = PopupManager::Instance();
    if (popups && _popupCanvas) popups->CreateInSceneParent(*_popupCanvas);
    return PhaseOf(GetUserDatas());
}

// The remote config is fetched even when no user is loaded; everything that reads the user comes
// after the check.
void ValentineScene::Enter(bool isSceneBack) {
    AppSceneBase::Enter(isSceneBack);
    if (_remoteConfig) _remoteConfig->FetchAsync();
    // Returning here also skips the fade, the music and the start of currency polling, and leaves
    // _totalPoint as it was, 0 at first.
    if (!UserLoaded()) return;
    // The event's tutorial is never recorded as seen, so it opens on every entry.
    StartTutorial();
    if (_txtRank) _txtRank->SetText(std::to_string(_userEntity->Level()));
    const auto db = DbOf(_masterDbEntity);
    // The gauge fills by its x scale: 50 points of 200 give 0.25, a quarter of the full width.
    if (_imgRankGauge)
        _imgRankGauge->GetTransform().SetLocalScale(
            {RankFill(db.get(), _userEntity->Level(), _userEntity->CurrentExp()), 1, 1});
    // Lets Update compare the currencies. The two calls below set _seenOrb and _seenGold, so its
    // first comparison starts from what is on screen.
    _watching = true;
    OnOrbValueChange(_userEntity->Orb());
    OnGoldValueChange(_userEntity->Gold());
    if (FadePanel* panel = FadePanel::Instance()) panel->FadeOut().Subscribe();
    // An empty path or a clip that does not exist leaves the music as it is.
    if (!_bgm.empty() && yk::Resources::Exists<audio::AudioClip>(_bgm))
        if (auto* sound = Sound()) sound->PlayBgm(yk::Resources::Load<audio::AudioClip>(_bgm), true);
    // The manager must be initialised before its Point is read for the text; a user without an
    // update time passes an empty string.
    if (_staminaManager && _userStaminaEntity) {
        const yk::Instant now = yk::Clock::Current().Now();
        _staminaManager->Init(static_cast<std::int32_t>(_userStaminaEntity->CurrentStamina()),
                              static_cast<std::int32_t>(_userStaminaEntity->MaxStamina()),
                              shell::StaminaUpdateTime(_userStaminaEntity->UpdatedAt().value_or(""), now));
        if (_txtStamina) _txtStamina->SetText(std::to_string(_staminaManager->Point()));
    }
    // Kept in the member so that the reward list opened later shows the same total as the panel
    // filled here.
    _totalPoint = kTotalPoint;
    if (_nextReward) _nextReward->SetData(_totalPoint);
}

yk::Observable<yk::Unit> ValentineScene::Leave() {
    if (auto* sound = Sound()) sound->StopBgm(kMusicFade);
    if (auto* popups = PopupManager::Instance()) popups->Clean();
    return yk::Return(yk::Unit{});
}

void ValentineScene::Reload() {
    throw std::logic_error("ValentineScene.Reload is not implemented");
}

// The entities are polled instead of observed. Currencies wait for _watching, while the stamina
// text needs only a loaded user.
void ValentineScene::Update() {
    if (!UserLoaded()) return;
    if (_watching) {
        // Compares the sum of both orb counts, so a change in the free ones alone is noticed too.
        // With 300 and 50 the value seen is 350.
        if (std::uint64_t{_userEntity->Orb()} + _userEntity->FreeOrb() != _seenOrb)
            OnOrbValueChange(_userEntity->Orb());
        if (_userEntity->Gold() != _seenGold) OnGoldValueChange(_userEntity->Gold());
    }
    if (_txtStamina && _staminaManager) {
        // Follows the stamina manager's current points, not the entity's, and touches the text
        // only when it differs.
        const std::string points = std::to_string(_staminaManager->Point());
        if (_txtStamina->GetText() != points) _txtStamina->SetText(points);
    }
}

// The argument is ignored: the sum is read from the entity again, as the value passed in leaves
// out the free orbs.
void ValentineScene::OnOrbValueChange(std::uint32_t) {
    if (!UserLoaded()) return;
    _seenOrb = std::uint64_t{_userEntity->Orb()} + _userEntity->FreeOrb();
    if (_txtOrb) _txtOrb->SetText(GroupDigits(_seenOrb));
}

void ValentineScene::OnGoldValueChange(std::uint32_t) {
    if (!UserLoaded()) return;
    _seenGold = _userEntity->Gold();
    if (_txtGold) _txtGold->SetText(GroupDigits(_seenGold));
}

// Shared by Enter and the help button. Without a panel, or a TutorialPopup on it, nothing opens.
void ValentineScene::StartTutorial() {
    if (_tutorialPanel)
        if (auto* tutorial = _tutorialPanel->GetComponent<TutorialPopup>()) tutorial->Initialize(TUTORIAL_TYPE);
}

void ValentineScene::OnTapHelp() {
    shell::PlayTapSE();
    StartTutorial();
}

void ValentineScene::OnTapHome() {
    shell::PlayTapSE();
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToHome{}, false);
}

// The stages are handed over before Open because the popup builds its buttons from them in OnOpen.
// Without a database it opens with no stage buttons.
void ValentineScene::OnTapStory() {
    shell::PlayTapSE();
    auto* popup = EngineUtility::Instantiate<ValentineStageSelectPopup>(
        nullptr, std::string_view(kValentineStageSelectPopupPath));
    if (!popup) throw std::runtime_error(std::string("no template ") + kValentineStageSelectPopupPath);
    const auto db = DbOf(_masterDbEntity);
    std::vector<master::ValentineStage> stages;
    if (db) stages.assign(db->ValentineStageTable().Rows().begin(), db->ValentineStageTable().Rows().end());
    StableSortBy(stages, [](const master::ValentineStage& stage) { return stage.ID; });
    popup->CreateStageButtons(std::move(stages));
    popup->DeleteOnClose = true;
    PopupManager::Open(popup, false, true).Subscribe();
}

// Passes on the total that Enter stored, and fills the rows before the popup opens.
void ValentineScene::OnTapRewardList() {
    shell::PlayTapSE();
    auto* popup =
        EngineUtility::Instantiate<ValentineRewardListPopup>(nullptr, std::string_view(kValentineRewardListPopupPath));
    if (!popup) throw std::runtime_error(std::string("no template ") + kValentineRewardListPopupPath);
    popup->RefreshNodeList(_totalPoint);
    popup->DeleteOnClose = true;
    PopupManager::Open(popup, false, true).Subscribe();
}

}  // namespace collection
