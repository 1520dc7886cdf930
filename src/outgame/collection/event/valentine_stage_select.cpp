/*
 * Leads the user from the event's stage list into a story or a battle. The select popup makes a
 * button for each stage; a story stage is reported as read and then opened, while a battle stage
 * goes to the standby window, which checks stamina, party and boosts first. Both ways put up the
 * fade popup, wait for the server request and change scene only afterwards. Each window must be
 * given its stage or stages before it is opened, because the later steps read that stored copy.
 */
#include "outgame/collection/event/valentine_stage_select.h"

#include <algorithm>

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/engine_utility.h"
#include "outgame/collection/characters/character_popup.h"
#include "outgame/collection/characters/party_list.h"
#include "outgame/collection/common/sprite_loading.h"
#include "outgame/collection/items/bag_popup.h"
#include "shell/core/app_popups.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "shell/core/scene_args.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(collection::ValentineStageSelectPopup)
YK_COMPONENT(collection::ValentineFadeAnimPopup)
YK_COMPONENT(collection::ValentineStandbyWindow)

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr float kSoundFade = 0.25f;
// The stage types told apart here: 0 plays a story, 1 goes through the standby window to a battle.
constexpr std::uint8_t kStory = 0;
constexpr std::uint8_t kBattle = 1;
constexpr const char* kCharacterPopupPath = "Prefab/Home/CharacterPopup";
constexpr const char* kRecoveryStaminaPopupPath = "Prefab/Home/RecoveryStaminaItemPopup";

// Null without a GameManager, so each use tests it first.
Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

/// Makes a window from its template and opens it in the scene's layer, deleted when closed.
template <class W>
W* OpenWindow(const char* path) {
    // The window comes back unopened, so the caller can fill it before passing it to
    // PopupManager::Open. A missing template throws, so the result is not null.
    auto* window = EngineUtility::Instantiate<W>(nullptr, std::string_view(path));
    if (!window) throw std::runtime_error(std::string("no template ") + path);
    window->DeleteOnClose = true;
    return window;
}

// The stage is selected before opening, so the popup already has its picture and title request
// when it appears.
ValentineFadeAnimPopup* OpenFade(const master::ValentineStage& stage) {
    auto* fade = OpenWindow<ValentineFadeAnimPopup>(kEventFadeAnimPopupPath);
    fade->SelectStage(stage);
    PopupManager::Open(fade, false, true).Subscribe();
    return fade;
}

}  // namespace

// Returns the first record with this master ID, or null when the user has none for the stage. The
// list and its entries are dereferenced unchecked, so neither may be null.
std::shared_ptr<userdata::UserEventStageEntity> FindEventStage(const userdata::UserEventStageListEntity& stages,
                                                               std::uint32_t masterId) {
    const auto& list = *stages.List();
    const auto found = std::ranges::find_if(list, [&](const auto& stage) { return stage->MasterID() == masterId; });
    return found == list.end() ? nullptr : *found;
}

// Translates the party's character IDs to master IDs in party order. Unset or empty slots and IDs
// the user does not own are dropped, so the result can be shorter than the party and its positions
// are not slot numbers: a, empty, b with master IDs 11 and 12 gives 11, 12.
std::vector<std::uint32_t> PartyMasterIds(const userdata::UserCharacterListEntity& characters,
                                          const std::vector<userdata::Text>& characterIds) {
    std::vector<std::uint32_t> ids;
    const auto& list = *characters.List();
    for (const auto& id : characterIds) {
        if (!id || id->empty()) continue;
        const auto found = std::ranges::find_if(list, [&](const auto& character) { return character->ID() == id; });
        if (found != list.end()) ids.push_back((*found)->MasterID());
    }
    return ids;
}

// Copies field by field between two unrelated row types. A field of master::Stage not assigned
// here keeps its default, so a new shared field has to be added by hand.
master::Stage EventStageAsStage(const master::ValentineStage& stage) {
    master::Stage copy;
    copy.ID = stage.ID;
    copy.Name = stage.Name;
    copy.StageType = stage.StageType;
    copy.StoryName = stage.StoryName;
    copy.StageAssetName = stage.StageAssetName;
    copy.BattleStageClearType = stage.BattleStageClearType;
    copy.ConsumeStamina = stage.ConsumeStamina;
    copy.GetUserRankPoint = stage.GetUserRankPoint;
    copy.BaseGetExp = stage.BaseGetExp;
    copy.StageBgName = stage.StageBgName;
    copy.StageTitleImageName = stage.StageTitleImageName;
    copy.StageScrollSpeed = stage.StageScrollSpeed;
    copy.NormalBgmName = stage.NormalBgmName;
    copy.BossBgmName = stage.BossBgmName;
    copy.MissionIDs = stage.MissionIDs;
    return copy;
}

// A count of 3 gives 残3, and 残3→2 once chosen. The test for zero keeps the unsigned count from
// wrapping, so 0 gives 残0 either way.
std::string BoostCountText(std::uint32_t count, bool chosen) {
    std::string text = "残" + std::to_string(count);
    if (chosen && count > 0) text += "→" + std::to_string(count - 1);
    return text;
}

// A cost of 10 gives 消費スタミナ:10; a stage without a cost shows the label alone.
std::string StaminaCostText(const std::optional<std::int32_t>& cost) {
    return "消費スタミナ:" + (cost ? std::to_string(*cost) : std::string());
}

void ValentineStageSelectPopup::Describe(yk::Type<ValentineStageSelectPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_battleButtonTemplate", &ValentineStageSelectPopup::_battleButtonTemplate)
        .Field("_storyButtonTemplate", &ValentineStageSelectPopup::_storyButtonTemplate)
        .Field("_buttonParent", &ValentineStageSelectPopup::_buttonParent)
        .Inject(&ValentineStageSelectPopup::_accountEntity)
        .Inject(&ValentineStageSelectPopup::_userRepository)
        .Method("OnTapClose", &ValentineStageSelectPopup::OnTapClose);
}

// Only stores the stages despite its name; OnOpen makes the buttons, so this has to run before the
// popup is opened.
void ValentineStageSelectPopup::CreateStageButtons(std::vector<master::ValentineStage> stages) {
    _stages = std::move(stages);
    Debug::Log("_stages = " + std::to_string(_stages.size()));
}

// Makes a button for each stored stage, in the order given, then lets the base window go on
// opening. A template without a Button component is skipped for that stage.
yk::Observable<yk::Unit> ValentineStageSelectPopup::OnOpen() {
    _canTapBtn = true;
    for (const auto& stage : _stages) {
        const yk::TemplateRef& source = stage.StageType != kStory ? _battleButtonTemplate : _storyButtonTemplate;
        auto* button = EngineUtility::GetComponent<yk::ui::Button>(source.Instantiate(_buttonParent.Get()));
        if (!button) continue;
        // Titles are pictures, so each button is known by its stage, as on the map.
        button->Owner().SetName("Stage" + std::to_string(stage.ID));
        // The title picture belongs to the button's first child; a button without children gets
        // none.
        if (!button->Owner().Children().empty()) {
            yk::Ref<yk::ui::Image> title(button->Owner().Children().front()->GetComponent<yk::ui::Image>());
            // White is set together with the sprite, so the template's own colour stays until the
            // picture has been loaded.
            LoadSpriteInto(title, stage.StageTitleImageName.Str(), [title](std::shared_ptr<render::Sprite> sprite) {
                title->SetSprite(std::move(sprite));
                title->SetColor(render::Color::White());
            });
        }
        yk::Ref<ValentineStageSelectPopup> self(this);
        // The stage is captured by value, as the loop variable is a reference into _stages, and
        // the popup reference is tested again at the tap.
        button->onClick.AddListener([self, stage] {
            if (self) self->OnClickButton(stage);
        });
    }
    return Window::OnOpen();
}

// The stage is taken by value so that the coroutine owns it across the co_await, where a reference
// could outlive its source.
yk::Task<> ValentineStageSelectPopup::OnClickButton(master::ValentineStage stage) {
    if (!_canTapBtn) co_return;
    // A battle stage leaves _canTapBtn set, so another stage can be picked after the standby
    // window is closed.
    if (stage.StageType == kBattle) {
        shell::PlayTapSE();
        auto* standby = OpenWindow<ValentineStandbyWindow>(kEventStandbyPopupPath);
        standby->SelectStage(stage);
        PopupManager::Open(standby, false, true).Subscribe();
        co_return;
    }
    // Everything playing is stopped before the tap sound starts; the other way round the stop
    // would catch the tap sound too.
    if (auto* sound = Sound()) sound->StopAll(kSoundFade);
    shell::PlayTapSE();
    // Cleared before the wait, so further taps during the request are ignored. OnOpen sets it
    // again.
    _canTapBtn = false;
    OpenFade(stage);
    // The fade is already open while this request runs, and the story scene is entered only after
    // it completes.
    co_await _userRepository->ReadStoryAsync(_accountEntity->Account().UserID, stage.ID, {});
    Constants::SceneArgs::ToStory story;
    story.SetStoryTitle(stage.StoryName.Str());
    AppSceneManager::Instance().Transition(std::move(story), false);
}

void ValentineStageSelectPopup::OnTapClose() {
    shell::PlayCancelSE();
    Close(true).Subscribe();
}

void ValentineFadeAnimPopup::Describe(yk::Type<ValentineFadeAnimPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("StageNameImage", &ValentineFadeAnimPopup::StageNameImage)
        .Field("StageImage", &ValentineFadeAnimPopup::StageImage)
        .Field("_fadeStartSe", &ValentineFadeAnimPopup::_fadeStartSe)
        .Field("_animator", &ValentineFadeAnimPopup::_animator)
        .Method("OnStandBySe", &ValentineFadeAnimPopup::OnStandBySe)
        .Method("SetAnim", &ValentineFadeAnimPopup::SetAnim)
        .Method("TreasureRankAnim", &ValentineFadeAnimPopup::TreasureRankAnim)
        .Method("OnTapYes", &ValentineFadeAnimPopup::OnTapYes);
}

// StageImage holds the story picture at index 0 and the battle picture at index 1; one is switched
// on and the others off. The stage is moved into _stage last, since the lines before still read
// it.
void ValentineFadeAnimPopup::SelectStage(master::ValentineStage stage) {
    const std::size_t shown = stage.StageType != kStory ? 1 : 0;
    for (std::size_t i = 0; i < StageImage.size(); ++i)
        if (StageImage[i]) StageImage[i]->SetActive(i == shown);
    LoadSpriteInto(StageNameImage, stage.StageTitleImageName.Str());
    _stage = std::move(stage);
}

void ValentineFadeAnimPopup::OnStandBySe() {
    if (auto* sound = Sound(); sound && _fadeStartSe) sound->PlaySe(_fadeStartSe, false, "");
}

// The argument has no effect: any value fires the same trigger.
void ValentineFadeAnimPopup::SetAnim(std::int32_t) {
    if (_animator) _animator->SetTrigger("AnimOn");
}

// Sets DeleteOnClose itself, so deletion does not depend on how the popup was opened.
void ValentineFadeAnimPopup::OnTapYes() {
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void ValentineStandbyWindow::Describe(yk::Type<ValentineStandbyWindow>& type) {
    using W = ValentineStandbyWindow;
    type.Base<OrvLib::UI::Window>()
        .Field("_txtStageName", &W::_txtStageName)
        .Field("_missionDispList", &W::_missionDispList)
        .Field("_btnSortie", &W::_btnSortie)
        .Field("_partyList", &W::_partyList)
        .Field("_txtStamina", &W::_txtStamina)
        .Field("_tglHpUp", &W::_tglHpUp)
        .Field("_tglAttackUp", &W::_tglAttackUp)
        .Field("_tglSpeedUp", &W::_tglSpeedUp)
        .Field("_txtHpUpNum", &W::_txtHpUpNum)
        .Field("_txtAttackUpNum", &W::_txtAttackUpNum)
        .Field("_txtSpeedUpNum", &W::_txtSpeedUpNum)
        .Inject(&W::_accountEntity)
        .Inject(&W::_userCharacterListEntity)
        .Inject(&W::_userEventStageListEntity)
        .Inject(&W::_userItemListEntity)
        .Inject(&W::_userRepository)
        .Inject(&W::_masterDbEntity)
        .Method("OnChangeUseHpUp", &W::OnChangeUseHpUp)
        .Method("OnChangeUseAttackUp", &W::OnChangeUseAttackUp)
        .Method("OnChangeUseSpeedUp", &W::OnChangeUseSpeedUp)
        .Method("OnClickSortie", &W::OnClickSortie)
        .Method("OnTapOrganization", &W::OnTapOrganization)
        .Method("OnTapClose", &W::OnTapClose)
        .Method("DebugOnTapRecoveryStamina", &W::DebugOnTapRecoveryStamina);
}

// One table of member pointers serves all instances, each row tying an item ID to its toggle,
// text, choice flag and item stack. The order matters: the three OnChange handlers pick their row
// by index, 0 for HP, 1 for attack and 2 for speed.
const std::array<ValentineStandbyWindow::Boost, 3>& ValentineStandbyWindow::Boosts() {
    using W = ValentineStandbyWindow;
    static const std::array<Boost, 3> boosts{{
        {201, &W::_tglHpUp, &W::_txtHpUpNum, &W::_useHpUp, &W::_hpUpItem},
        {202, &W::_tglAttackUp, &W::_txtAttackUpNum, &W::_useAttackUp, &W::_attackUpItem},
        {203, &W::_tglSpeedUp, &W::_txtSpeedUpNum, &W::_useSpeedUp, &W::_speedUpItem},
    }};
    return boosts;
}

// Fills the window from the stage and the user's record of it. Without a record the record ID is
// empty and the three missions show as not cleared.
void ValentineStandbyWindow::SelectStage(master::ValentineStage stage) {
    Debug::Log("valentinStage = " + std::to_string(stage.ID));
    const auto record = _userEventStageListEntity ? FindEventStage(*_userEventStageListEntity, stage.ID) : nullptr;
    _stageRecordId = record ? record->ID().value_or("") : "";
    if (_txtStageName) _txtStageName->SetText(stage.Name.Str());

    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    const auto missions = stage.MissionIDs.value_or(std::vector<std::uint32_t>{});
    // Each flag tests the record first, so a missing one gives false instead of a null access.
    const bool flags[] = {record && record->Mission01Flag(), record && record->Mission02Flag(),
                          record && record->Mission03Flag()};
    // Bounded by the three flags as well as by the displays present. A display without a mission
    // ID keeps its text but still has its mark set.
    for (std::size_t k = 0; k < 3 && k < _missionDispList.size(); ++k) {
        yk::GameObject* mission = _missionDispList[k].Get();
        if (!mission) continue;
        if (k < missions.size() && db)
            if (auto* text = mission->GetComponentInChildren<yk::ui::Text>(true))
                text->SetText(db->StageMissionTable().FindByID(missions[k])->Title.Str());
        if (!mission->Children().empty()) mission->Children().front()->SetActive(flags[k]);
    }
    if (_txtStamina) _txtStamina->SetText(StaminaCostText(stage.ConsumeStamina));
    // Moved only now, because the name, missions and stamina cost above are read from the
    // parameter.
    _stage = std::move(stage);

    // The stack found is kept for FlipBoost, which needs its count later. A boost the user has
    // none of gets a toggle that cannot be tapped and the text 残0.
    for (const Boost& boost : Boosts()) {
        auto& stack = this->*boost.stack;
        stack = _userItemListEntity ? FindStack(*_userItemListEntity, boost.itemId) : nullptr;
        const bool held = stack && stack->Num() > 0;
        if (auto& toggle = this->*boost.toggle) toggle->SetInteractable(held);
        if (auto& text = this->*boost.text) text->SetText(held ? BoostCountText(stack->Num(), false) : "残0");
    }
}

// Flips its own flag without reading the toggle's state, so it must run exactly once per change.
// With three held, the first call shows 残3→2 and the second 残3 again.
void ValentineStandbyWindow::FlipBoost(const Boost& boost) {
    shell::PlayTapSE();
    bool& chosen = this->*boost.chosen;
    chosen = !chosen;
    const auto& stack = this->*boost.stack;
    if (auto& text = this->*boost.text) text->SetText(BoostCountText(stack ? stack->Num() : 0, chosen));
}

void ValentineStandbyWindow::OnChangeUseHpUp() {
    FlipBoost(Boosts()[0]);
}

void ValentineStandbyWindow::OnChangeUseAttackUp() {
    FlipBoost(Boosts()[1]);
}

void ValentineStandbyWindow::OnChangeUseSpeedUp() {
    FlipBoost(Boosts()[2]);
}

// Checks the stamina, locks the button, sends the entry request and then starts the battle.
// Without a stage or a GameManager it ends silently.
yk::Task<> ValentineStandbyWindow::OnClickSortie() {
    auto* manager = GameManager::Instance();
    if (!_stage || !manager) co_return;
    // Having exactly the cost is enough: with a cost of 10, 10 points pass and 9 open the recovery
    // popup. A stage without a cost skips the check.
    if (_stage->ConsumeStamina && static_cast<std::int64_t>(manager->NowStamina()) < *_stage->ConsumeStamina) {
        // The popup is handled through its Window base, so its own class need not be known here.
        auto* recovery = EngineUtility::GetComponent<OrvLib::UI::Window>(
            EngineUtility::Instantiate(nullptr, std::string_view(kRecoveryStaminaPopupPath)));
        if (!recovery) throw std::runtime_error(std::string("no template ") + kRecoveryStaminaPopupPath);
        recovery->DeleteOnClose = true;
        PopupManager::Open(recovery, false, true).Subscribe();
        co_return;
    }
    if (auto* sound = Sound()) sound->StopAll(kSoundFade);
    // Disabled before the wait, so a second tap cannot send another entry request while the first
    // is under way.
    if (_btnSortie) _btnSortie->SetInteractable(false);
    shell::PlayOkSE();
    const auto& party = manager->CurrentParty();
    const auto ids = _userCharacterListEntity ? PartyMasterIds(*_userCharacterListEntity, party.CharacterIDs())
                                              : std::vector<std::uint32_t>{};
    OpenFade(*_stage);
    // The user, record and party IDs go out with the cost and boost choices; the battle starts
    // only once this completes.
    co_await _userRepository->EnterStageAsync(_accountEntity->Account().UserID, _stageRecordId, party.ID(),
                                              _stage->ConsumeStamina, _useHpUp, _useAttackUp, _useSpeedUp, ids);
    OnSortie();
}

// Passes the battle the same stage and boost choices that were sent with the entry request.
void ValentineStandbyWindow::OnSortie() {
    if (!_stage) return;
    BattleSceneArg arg;
    arg.StageData = *_stage;
    arg.UseHpUp = _useHpUp;
    arg.UseAttackUp = _useAttackUp;
    arg.UseSpeedUp = _useSpeedUp;
    AppSceneManager::Instance().Transition(std::move(arg), false);
}

// The roster is told that it serves a standby window and given this window's party list before it
// opens.
void ValentineStandbyWindow::OnTapOrganization() {
    shell::PlayTapSE();
    auto* roster = EngineUtility::Instantiate<CharacterPopup>(nullptr, std::string_view(kCharacterPopupPath));
    if (!roster) throw std::runtime_error(std::string("no template ") + kCharacterPopupPath);
    roster->SetStandbyWindow();
    roster->SetParent(_partyList.Get());
    PopupManager::Open(roster, false, true).Subscribe();
}

void ValentineStandbyWindow::OnTapClose() {
    shell::PlayCancelSE();
    Close(true).Subscribe();
}

// The request is detached, not awaited, so the sortie button is enabled at once, whatever the
// answer, and even when no request is sent.
void ValentineStandbyWindow::DebugOnTapRecoveryStamina() {
    if (_userRepository && _accountEntity)
        yk::DetachResult(_userRepository->RecoveryStaminaAsync(_accountEntity->Account().UserID, 0, {}));
    if (_btnSortie) _btnSortie->SetInteractable(true);
}

}  // namespace collection
