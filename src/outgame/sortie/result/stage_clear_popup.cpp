/*
 * Runs the result of a cleared stage from its two pages to the way out. SetData must come before
 * opening, because OnOpen fills the missions and character panels from what it stored. A box tap
 * goes through UseOrbPopup to OpenTreasure, directly for the first box and by way of a question
 * for later ones; the rewards then pass through the tally into cells. The flags _opening and
 * _restarting keep box openings and restarts apart across their waits. OnTapEndResult leaves the
 * battle, while OnTapRestart pays for the stage again and goes back into it.
 */
#include "outgame/sortie/result/stage_clear_popup.h"

#include "engine/world/gameplay_system.h"
#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/string_extensions.h"
#include "outgame/collection/common/sprite_loading.h"
#include "outgame/sortie/screen_helpers.h"
#include "platform/animation/animator.h"
#include "platform/os/random.h"
#include "shell/core/app_popups.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(StageClearPopup)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr double kOpeningWait = 0.4;
constexpr double kRankedOpeningWait = 0.5;
constexpr float kEndSoundFade = 0.8f;
constexpr const char* kLeaveUnopenedQuestion = "宝箱を開けずに\n画面を移動しますか？";
constexpr const char* kRecoveryPath = "Prefab/Home/RecoveryStaminaItemPopup";

/// Puts a box's picture on it once loaded. Its animator sets pictures of its own meanwhile, so a newer picture does
/// not stop this one; only the box's going does.
void WearBoxPicture(yk::ui::Image* box, std::string address) {
    if (!box) return;
    collection::LoadSprite(std::move(address),
                           [image = yk::Ref<yk::ui::Image>(box)](std::shared_ptr<render::Sprite> sprite) {
                               if (image && sprite) image->SetSprite(std::move(sprite));
                           });
}

// Both ends can come out: for 10 to 12 the span handed to Range is 3, giving offsets 0 to 2. An
// equal or reversed range returns low, which also keeps the unsigned subtraction from wrapping.
std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
    if (high <= low) return low;
    return low + static_cast<std::uint32_t>(yk::Random::Shared().Range(0, static_cast<int>(high - low + 1)));
}

}  // namespace

void StageClearPopup::MissionInfo::Describe(yk::Type<MissionInfo>& type) {
    type.Field("_missionTitle", &MissionInfo::_missionTitle).Field("_clearImg", &MissionInfo::_clearImg);
}

void StageClearPopup::Describe(yk::Type<StageClearPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_missionAndExpWindow", &StageClearPopup::_missionAndExpWindow)
        .Field("_dropWindow", &StageClearPopup::_dropWindow)
        .Field("_itemsParent", &StageClearPopup::_itemsParent)
        .Field("_noBoxMessage", &StageClearPopup::_noBoxMessage)
        .Field("_getItemIconDisplayArea1", &StageClearPopup::_getItemIconDisplayArea1)
        .Field("_getItemIconDisplayArea2", &StageClearPopup::_getItemIconDisplayArea2)
        .Field("_treasureBoxPrefab", &StageClearPopup::_treasureBoxPrefab)
        .Field("_getItemIconPrefab", &StageClearPopup::_getItemIconPrefab)
        .Field("_buttonEnd", &StageClearPopup::_buttonEnd)
        .Field("_buttonRestart", &StageClearPopup::_buttonRestart)
        .Field("_characterLevelViews", &StageClearPopup::_characterLevelViews)
        .Field("_missionInfos", &StageClearPopup::_missionInfos)
        .Field("_txtGetExp", &StageClearPopup::_txtGetExp)
        .Field("_btnNext", &StageClearPopup::_btnNext)
        .Field("_txtStageName", &StageClearPopup::_txtStageName)
        .Field("_txtUserRank", &StageClearPopup::_txtUserRank)
        .Field("_txtGoldNum", &StageClearPopup::_txtGoldNum)
        .Field("_txtRankPoint", &StageClearPopup::_txtRankPoint)
        .Field("_sldRankGauge", &StageClearPopup::_sldRankGauge)
        .Field("_sprGold", &StageClearPopup::_sprGold)
        .Field("_expButtonNext", &StageClearPopup::_expButtonNext)
        .Inject(&StageClearPopup::_accountEntity)
        .Inject(&StageClearPopup::_masterDbEntity)
        .Inject(&StageClearPopup::_userCharacterListEntity)
        .Inject(&StageClearPopup::_userEquipmentListEntity)
        .Inject(&StageClearPopup::_userRepository)
        .Inject(&StageClearPopup::_userUseCase)
        .Inject(&StageClearPopup::_systemDataEntity)
        .Inject(&StageClearPopup::_userEntity)
        .Method("OnTap", &StageClearPopup::OnTap)
        .Method("OnTapNext", &StageClearPopup::OnTapNext)
        .Method("OnTapEndResult", &StageClearPopup::OnTapEndResult)
        .Method("OnTapRestart", &StageClearPopup::OnTapRestart)
        .Method("CharacterLevelViewCheck", &StageClearPopup::CharacterLevelViewCheck)
        .Method("ButtonNextActive", &StageClearPopup::ButtonNextActive);
}

void StageClearPopup::SetData(master::Stage data, std::uint32_t getExp, std::vector<bool> missionFlags,
                              std::vector<std::shared_ptr<userdata::UserCharacterEntity>> beforeCharacters,
                              std::vector<std::uint32_t> beforeCharactersExp,
                              std::vector<std::uint32_t> beforeCharactersLevel, std::string stageName,
                              ServerShared::PlayerData afterPlayer) {
    _data = std::move(data);
    if (_txtStageName) _txtStageName->SetText(stageName);
    _getExp = getExp;
    for (auto& text : _txtGetExp)
        if (text) text->SetText("+" + std::to_string(getExp));
    _missionFlags = std::move(missionFlags);
    // CheckMissions reads the flags with at(), which throws past the end, so a shorter list is
    // padded with missions not cleared.
    _missionFlags.resize(3, false);
    // The three lists run in parallel: entry i of each describes the same character.
    // SetUpdaCharacterLevelView indexes the last two with at(), so neither may be shorter than the
    // characters shown.
    _beforeCharacters = std::move(beforeCharacters);
    _beforeCharactersExp = std::move(beforeCharactersExp);
    _beforeCharactersLevel = std::move(beforeCharactersLevel);

    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db) return;
    const auto rank = sortie::RankViewOf(*db, afterPlayer.Level, afterPlayer.CurrentExp);
    if (_txtUserRank) _txtUserRank->SetText(rank.level);
    if (_txtRankPoint) _txtRankPoint->SetText(rank.points);
    if (_sldRankGauge) _sldRankGauge->SetValue(rank.gauge);
}

userdata::SystemData* StageClearPopup::System() const {
    // A non-null result implies that _systemDataEntity is set, which is why callers call Save on
    // it without another check.
    return _systemDataEntity ? _systemDataEntity->SystemData().get() : nullptr;
}

yk::Observable<yk::Unit> StageClearPopup::OnOpen() {
    DeleteOnClose = true;
    // Must be cleared before CreateItems, which records a box only while this is 0; an id left
    // from an earlier result would otherwise keep the new one out.
    if (auto* system = System()) system->ResultTempTreasureID = 0;
    CheckMissions();
    CreateItems();
    SetUpdaCharacterLevelView();
    ShowGold(_userEntity ? _userEntity->Gold() : 0);
    // An event stage is entered again from the event's own stand-by window, with its own stamina and boosts.
    if (_buttonRestart && _data && sortie::IsEventStage(_data->ID)) _buttonRestart->Owner().SetActive(false);
    return Window::OnOpen();
}

void StageClearPopup::ShowGold(std::uint32_t gold) {
    // OpenTreasure compares prices with this number, so the text and the check change together.
    _shownGold = gold;
    if (_txtGoldNum) _txtGoldNum->SetText(OrvLib::Extensions::GroupDigits(gold));
}

void StageClearPopup::CheckMissions() {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db || !_data || !_data->MissionIDs) return;
    for (std::size_t i = 0; i < 3 && i < _missionInfos.size() && i < _data->MissionIDs->size(); ++i) {
        const auto mission = db->StageMissionTable().FindByID(_data->MissionIDs->at(i));
        if (auto* title = _missionInfos[i].MissionTitle()) title->SetText(mission->Title.Str());
        if (auto* mark = _missionInfos[i].ClearImage()) mark->SetActive(_missionFlags.at(i));
    }
}

void StageClearPopup::CreateItems() {
    _boxes = TorvaneEngine::GameplaySystem::DropTreasureIDs;
    yk::Random::Shared().Shuffle(std::span<std::int32_t>(_boxes));
    TorvaneEngine::GameplaySystem::DropTreasureIDs = _boxes;
    if (_noBoxMessage) _noBoxMessage->SetActive(_boxes.empty());
    for (std::size_t place = 0; place < _boxes.size(); ++place) {
        const std::int32_t id = _boxes[place];
        auto* box = EngineUtility::Instantiate(_itemsParent.Get(), _treasureBoxPrefab);
        if (!box) throw std::runtime_error("no treasure box template");
        // Boxes look alike until opened, so each is known by its place in the row, as a player points at it.
        box->SetName("Box" + std::to_string(place + 1));
        if (auto* button = box->GetComponentInChildren<yk::ui::Button>(true)) {
            yk::Ref<StageClearPopup> self(this);
            yk::Ref<yk::ui::Button> handle(button);
            button->onClick.AddListener([self, id, handle] {
                if (self) self->UseOrbPopup(id, handle);
            });
            // Closed, each box already wears the picture of its rank; its animator takes the rank when it opens.
            WearBoxPicture(button->Owner().GetComponent<yk::ui::Image>(),
                           "Sprite/Treasure/box" + std::to_string(collection::TreasureRank(id)));
        }
        auto* system = System();
        // Only the first box of the shuffled row gets recorded, since the id is no longer 0 for
        // the next ones: a row of 7, 3, 5 saves 7. _anyGetTreasure is what later makes
        // OnTapEndResult ask before leaving boxes unopened.
        if (system && system->ResultTempTreasureID == 0) {
            _anyGetTreasure = true;
            system->ResultTempTreasureID = id;
            _systemDataEntity->Save();
        }
    }
}

void StageClearPopup::SetUpdaCharacterLevelView() {
    for (std::size_t i = 0; i < _beforeCharacters.size() && i < _characterLevelViews.size(); ++i) {
        auto& view = _characterLevelViews[i];
        if (!view) continue;
        view->Owner().SetActive(true);
        view->SetOwner(this);
        view->Initialize(_beforeCharacters[i], _beforeCharactersExp.at(i), _beforeCharactersLevel.at(i), _getExp);
    }
}

// The next button shows once every panel has ended its replay; a panel that never started counts as ended.
void StageClearPopup::Update() {
    if (!_btnNext || _btnNext->ActiveSelf()) return;
    for (std::size_t i = 0; i < 3; ++i)
        if (i < _characterLevelViews.size() && _characterLevelViews[i] && !_characterLevelViews[i]->IsEnd()) return;
    _btnNext->SetActive(true);
}

// Counts the panels' reports against the check-ins counted by CharacterLevelViewCheck: after three
// check-ins the button appears at the third report. The check-ins have to come before the reports,
// because one of each already satisfies the test.
void StageClearPopup::ButtonNextActive() {
    ++_buttonIndex;
    if (_buttonIndex >= _levelViewIndex && _expButtonNext) _expButtonNext->SetActive(true);
}

void StageClearPopup::OnTap() {
    if (_missionAndExpWindow) _missionAndExpWindow->SetActive(false);
    if (_dropWindow) _dropWindow->SetActive(true);
}

void StageClearPopup::OnTapNext() {
    shell::PlayOkSE();
    OnTap();
}

void StageClearPopup::UseOrbPopup(std::int32_t treasureId, yk::Ref<yk::ui::Button> btn1) {
    if (_opening || _restarting) return;
    // Leaving is shut off while a box opens or the question is up. OpenTreasure turns the button
    // on again when gold is short and after the server's answer.
    if (_buttonEnd) _buttonEnd->SetInteractable(false);
    if (_treasureOpenCount <= 0) {
        Debug::Log("1箱目");
        OpenTreasure(treasureId, btn1).Forget();
        return;
    }
    Debug::Log("2箱目");
    if (auto* manager = GameManager::Instance()) manager->PlayTreasureGetSE();
    auto& question =
        sortie::MakeFromTemplate<collection::OpenTreasureBoxPopup>(collection::OpenTreasureBoxPopup::kTemplate);
    question.DeleteOnClose = true;
    question.SetData(this, treasureId, btn1.Get(), _treasureOpenCount, _buttonEnd.Get());
    question.TextNeedGoldChange(_shownGold);
    sortie::OpenWindow(question);
}

void StageClearPopup::OnTapOpenTreasure(std::int32_t treasureId, yk::ui::Button* btn1) {
    OpenTreasure(treasureId, yk::Ref<yk::ui::Button>(btn1)).Forget();
}

// Opens one box in a fixed order: check the price, play the opening, roll the contents, tell the
// server, then show the rewards. The count goes up near the end, so the price and the number sent
// to the server both refer to the boxes opened before this one.
yk::Task<> StageClearPopup::OpenTreasure(std::int32_t treasureId, yk::Ref<yk::ui::Button> btn1) {
    if (!_canOpen || _opening) co_return;
    const std::uint32_t cost = collection::TreasureBoxCost(_treasureOpenCount).value_or(0);
    // Nothing has changed yet on this path except the end button, which UseOrbPopup switched off,
    // so it is switched back and the box can be tapped again.
    if (_shownGold < cost) {
        if (_buttonEnd) _buttonEnd->SetInteractable(true);
        co_return;
    }
    _opening = true;
    _canEndResult = false;
    if (auto* manager = GameManager::Instance()) manager->PlayTreasureGetSE();
    if (btn1) btn1->SetInteractable(false);
    const std::int32_t rank = collection::TreasureRank(treasureId);
    yk::Ref<yk::anim::Animator> animator;
    if (btn1 && btn1->Owner().Parent()) animator = btn1->Owner().Parent()->GetComponent<yk::anim::Animator>();
    if (animator) animator->SetInteger("AnimIndex", rank);
    co_await yk::Delay(kOpeningWait);
    // A box of rank 0 waits 0.4 seconds, one of a higher rank 0.9 in all.
    if (rank > 0) co_await yk::Delay(kRankedOpeningWait);

    const auto db = _masterDbEntity->DB();
    const auto treasure = db->TreasureTable().FindByID(static_cast<std::uint32_t>(treasureId));
    // Contents and gold are rolled here and sent as they are, and the same values go to the popup
    // below, so the player sees what the server was told.
    auto contents = shell::LotteryTreasure(*treasure, *db, Owner());
    const std::uint32_t gold = Between(treasure->MinGold, treasure->MaxGold);
    _canOpen = false;
    const auto answer = co_await _userRepository->OpenTreasureAsync(
        _accountEntity->Account().UserID, contents.items, contents.equipments, gold, cost,
        static_cast<std::uint32_t>(treasureId), static_cast<std::uint32_t>(_treasureOpenCount));
    _canOpen = true;
    if (animator) animator->SetTrigger("Open");
    if (btn1)
        WearBoxPicture(btn1->Owner().GetComponent<yk::ui::Image>(),
                       "Sprite/Treasure/box" + std::to_string(rank) + "_open");
    if (_buttonEnd) _buttonEnd->SetInteractable(true);
    // The pending box is dropped only after the server has answered, whichever box was opened;
    // until then its id stays saved on the device.
    if (auto* system = System()) {
        system->ResultTempTreasureID = 0;
        _systemDataEntity->Save();
    }
    ShowGold(answer.AfterGold);
    OpenItemGetPopup(contents, gold);
    _canEndResult = true;
    ++_treasureOpenCount;
    Debug::Log("open count " + std::to_string(_treasureOpenCount));
    _opening = false;
}

shell::TreasureOwner StageClearPopup::Owner() const {
    shell::TreasureOwner owner;
    auto* manager = GameManager::Instance();
    // The party number is checked against the list before CurrentParty is asked for; without a
    // valid party the owner's character ids are not filled in.
    if (manager && manager->CurrentPartyNum() >= 0 &&
        static_cast<std::size_t>(manager->CurrentPartyNum()) < manager->Parties()->List()->size())
        owner.partyCharacterIds = manager->CurrentParty().CharacterIDs();
    owner.characters = _userCharacterListEntity ? _userCharacterListEntity->List() : nullptr;
    owner.equipments = _userEquipmentListEntity ? _userEquipmentListEntity->List() : nullptr;
    return owner;
}

collection::GetItem& StageClearPopup::NewCell(sortie::RewardTally::Area area) {
    auto& parent = area == sortie::RewardTally::Area::First ? _getItemIconDisplayArea1 : _getItemIconDisplayArea2;
    auto* cell = EngineUtility::Instantiate<collection::GetItem>(parent.Get(), _getItemIconPrefab);
    if (!cell) throw std::runtime_error("no reward cell template");
    return *cell;
}

// The popup shows this box alone, while the cells behind it add up over the boxes opened: 30 gold
// and then 50 leave one gold cell reading 80. Gold is placed before items and items before
// equipment, and that order decides which rewards get the five places of the first area.
void StageClearPopup::OpenItemGetPopup(const shell::TreasureContents& contents, std::uint32_t gold) {
    auto& popup = sortie::MakeFromTemplate<collection::ItemGetPopup>(collection::ItemGetPopup::kTemplate);
    popup.GetItems = contents.items;
    popup.GetEquipments = contents.equipments;
    popup.GetGoald = gold;
    popup.DeleteOnClose = true;
    sortie::OpenWindow(popup);

    _getTotalGold += gold;
    if (_tally.AddGold()) _getItemObj = yk::Ref<collection::GetItem>(NewCell(sortie::RewardTally::Area::First));
    if (_getItemObj) {
        _getItemObj->SetSprite(_sprGold);
        _getItemObj->SetNum(static_cast<std::int32_t>(_getTotalGold));
    }
    for (const auto& item : contents.items) {
        const auto placement = _tally.AddItem(item.MasterID, item.Num);
        if (placement.merged) {
            // The cell shows the sum of every drop of its item.
            if (auto& cell = _ItemObj.at(placement.cell)) cell->Merge(item);
            continue;
        }
        auto& cell = NewCell(placement.area);
        cell.SetItemID(item.MasterID);
        cell.Initialize(item);
        // Kept in step with the tally, which records a new item exactly when it places it in the
        // first area, so placement.cell indexes this list. Adding a second-area cell here would
        // make later merges hit the wrong cell.
        if (placement.area == sortie::RewardTally::Area::First) _ItemObj.emplace_back(&cell);
    }
    for (const auto& equipment : contents.equipments) NewCell(_tally.AddEquipment()).Initialize(equipment);
}

void StageClearPopup::OnTapEndResult() {
    // The warning is given only while boxes lie there and none has been opened; after one opening
    // the window leaves without asking.
    if (_anyGetTreasure && _treasureOpenCount == 0) {
        auto& question = sortie::MakeFromTemplate<YesNoPopup>(shell::kYesNoPopupPath);
        question.DeleteOnClose = true;
        question.SetTitle(kLeaveUnopenedQuestion);
        yk::Ref<StageClearPopup> self(this);
        question.OnTapYesAsObservable().Subscribe(*this, [self](const yk::Unit&) {
            if (!self) return;
            self->Transition();
            sortie::CloseWindow(*self, true);
        });
        question.OnTapNoAsObservable().Subscribe(*this, [](const yk::Unit&) {});
        sortie::OpenWindow(question);
        return;
    }
    if (auto* sound = sortie::Sound()) sound->StopAll(kEndSoundFade);
    shell::PlayCancelSE();
    if (!_canEndResult) return;
    sortie::CloseWindow(*this, true);
    Transition();
}

void StageClearPopup::Transition() {
    // The true asks for stage select after an ordinary stage; LeaveBattle sends an event stage to
    // its own scene regardless. Without stage data the id passed is 0.
    sortie::LeaveBattle(_data ? _data->ID : 0, true);
}

namespace {

/// Lets the restart be tapped again once its attempt has ended without leading to the battle, whatever the way out.
struct RestartAttempt {
    yk::Ref<StageClearPopup> window;
    // Refers to the window's own _restarting, so the destructor may write it only while the window
    // still exists.
    bool& flag;
    bool transitioned = false;
    ~RestartAttempt() {
        if (window && !transitioned) flag = false;
    }
};

}  // namespace

yk::Task<> StageClearPopup::OnTapRestart() {
    if (_opening || _restarting) co_return;
    auto* manager = GameManager::Instance();
    if (!manager) co_return;
    _restarting = true;
    // Declared before block and therefore destroyed after it: on an early way out the loading
    // panel goes first, then the restart can be tapped again.
    RestartAttempt attempt{yk::Ref<StageClearPopup>(this), _restarting};
    sortie::InputBlock block;
    // The stamina and the gold of the next result must be the server's, after this stage was paid for.
    co_await _userUseCase->GetAsync();
    const auto stage = manager->CurrentStageData();
    if (!stage) co_return;
    // Having just enough passes: 10 stamina covers a cost of 10, while 9 opens the recovery
    // window. A stage without a cost skips the check. Both sides are widened to the same signed
    // type before comparing.
    if (stage->ConsumeStamina && std::int64_t{manager->NowStamina()} < std::int64_t{*stage->ConsumeStamina}) {
        // Takes the loading panel down before the recovery window opens; left to the destructor,
        // it would come down only afterwards.
        block.Release();
        auto& recovery = sortie::MakeFromTemplate<OrvLib::UI::Window>(kRecoveryPath);
        recovery.DeleteOnClose = true;
        sortie::OpenWindow(recovery, true);
        co_return;
    }
    shell::PlayOkSE();
    const auto party = manager->CurrentParty();
    std::vector<std::uint32_t> masterIDs;
    // Turns the party's character ids into master ids, in party order. An id with no match in the
    // user's list is left out, so the result can be shorter than the party.
    for (const auto& id : party.CharacterIDs())
        for (const auto& character : *_userCharacterListEntity->List())
            if (character->ID() == id) masterIDs.push_back(character->MasterID());
    co_await _userRepository->EnterStageAsync(_accountEntity->Account().UserID, userdata::Text(""), party.ID(),
                                              stage->ConsumeStamina, false, false, false, std::move(masterIDs));
    // Reached only once the server call has returned; from here the flag stays set, so further
    // taps are ignored while the scene changes.
    attempt.transitioned = true;
    OnSortie();
}

void StageClearPopup::OnSortie() {
    auto* manager = GameManager::Instance();
    if (!manager || !manager->CurrentStageData()) return;
    // This is the class nested in the popup, which adds nothing to sortie::BattleArgument.
    BattleSceneArg argument;
    argument.StageData = *manager->CurrentStageData();
    AppSceneManager::Instance().ForceTransition(std::move(argument), false);
}
