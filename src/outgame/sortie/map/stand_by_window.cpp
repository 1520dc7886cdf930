/*
 * Shows one battle stage and carries the sortie through to the battle scene. SelectStage comes
 * first: it stores the stage and fills in the missions, the cost, the skip button and the boosts,
 * and the other handlers work on what it stored. The toggles flip the boost flags; OnClickSortie
 * checks stamina, sends party and boosts to the server, and hands the same values to OnSortie for
 * the scene change. The boosts share one table of member pointers, so filling and flipping them is
 * written once.
 */
#include "outgame/sortie/map/stand_by_window.h"

#include "framework/sound/novel_sound_manager.h"
#include "outgame/collection/characters/character_popup.h"
#include "outgame/sortie/map/map_rules.h"
#include "outgame/sortie/result/battle_dialogs.h"
#include "outgame/sortie/screen_helpers.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(StandByWindow)

namespace {

constexpr float kSoundFade = 0.25f;
constexpr const char* kSkipPath = "Prefab/Sortie/SkipPopup";
constexpr const char* kRecoveryPath = "Prefab/Home/RecoveryStaminaItemPopup";
constexpr const char* kRosterPath = "Prefab/Home/CharacterPopup";

yk::ui::Text* TextIn(yk::GameObject& row) {
    return row.GetComponentInChildren<yk::ui::Text>(true);
}

}  // namespace

namespace sortie {

// Only an absent cost leaves the number out; a cost of 0 is still printed as 0.
std::string ConsumeStaminaText(std::optional<std::int32_t> cost) {
    return "消費スタミナ:" + (cost ? std::to_string(*cost) : std::string());
}

// A cost equal to the stamina held is affordable: 10 against 10 is not short, 11 against 10 is.
// Without the widening, a negative cost would turn into a huge unsigned number and count as short.
// A stage without a cost is never short.
bool StaminaShort(std::optional<std::int32_t> cost, std::uint32_t stamina) {
    return cost && std::int64_t{*cost} > std::int64_t{stamina};
}

std::string BoostCountText(std::uint32_t held, bool used) {
    std::string text = "残" + std::to_string(held);
    // The subtraction is signed, so a count of 0 would give -1 rather than wrap round to
    // 4294967295.
    if (used) text += "→" + std::to_string(std::int64_t{held} - 1);
    return text;
}

std::vector<std::uint32_t> PartyMasterIDs(const std::vector<userdata::Text>& partyIDs,
                                          const userdata::UserCharacterListEntity::Elements& characters) {
    std::vector<std::uint32_t> ids;
    // The party is the outer loop, which keeps slot order whatever the order of the character
    // list. Free slots close up: a party of A, free slot, B gives two ids, so a position in the
    // result is not a slot number.
    for (const auto& id : partyIDs)
        for (const auto& character : characters)
            if (character->ID() == id) ids.push_back(character->MasterID());
    return ids;
}

bool CanSkip(const userdata::UserStageEntity& record, std::uint32_t skipTickets) {
    return record.Mission01Flag() && record.Mission02Flag() && record.Mission03Flag() && skipTickets > 0;
}

}  // namespace sortie

// The order matters: the three OnChange handlers pick their entry by index, 0 for HP, 1 for attack
// and 2 for speed. The first number is compared with the master ids of the user's items to find
// the one that pays for the boost.
const StandByWindow::Boost StandByWindow::kBoosts[3] = {
    {201, &StandByWindow::_tglHpUp, &StandByWindow::_txtHpUpCount, &StandByWindow::_useHpUp, &StandByWindow::_hpUp},
    {202, &StandByWindow::_tglAtkUp, &StandByWindow::_txtAtkUpCount, &StandByWindow::_useAttackUp,
     &StandByWindow::_atkUp},
    {203, &StandByWindow::_tglSpdUp, &StandByWindow::_txtSpdUpCount, &StandByWindow::_useSpeedUp,
     &StandByWindow::_spdUp},
};

void StandByWindow::Describe(yk::Type<StandByWindow>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtStageName", &StandByWindow::_txtStageName)
        .Field("_missionDispList", &StandByWindow::_missionDispList)
        .Field("_btnSortie", &StandByWindow::_btnSortie)
        .Field("_btnSkip", &StandByWindow::_btnSkip)
        .Field("_txtConsumeStamina", &StandByWindow::_txtConsumeStamina)
        .Field("_partyList", &StandByWindow::_partyList)
        .Field("_tglHpUp", &StandByWindow::_tglHpUp)
        .Field("_txtHpUpCount", &StandByWindow::_txtHpUpCount)
        .Field("_tglAtkUp", &StandByWindow::_tglAtkUp)
        .Field("_txtAtkUpCount", &StandByWindow::_txtAtkUpCount)
        .Field("_tglSpdUp", &StandByWindow::_tglSpdUp)
        .Field("_txtSpdUpCount", &StandByWindow::_txtSpdUpCount)
        .Inject(&StandByWindow::_accountEntity)
        .Inject(&StandByWindow::_userCharacterListEntity)
        .Inject(&StandByWindow::_userRepository)
        .Inject(&StandByWindow::_masterDbEntity)
        .Inject(&StandByWindow::_userStageListEntity)
        .Inject(&StandByWindow::_userItemListEntity)
        .Inject(&StandByWindow::_userEntity)
        .Method("OnClickSortie", &StandByWindow::OnClickSortie)
        .Method("OnChangeUseHpUp", &StandByWindow::OnChangeUseHpUp)
        .Method("OnChangeUseAttackUp", &StandByWindow::OnChangeUseAttackUp)
        .Method("OnChangeUseSpeedUp", &StandByWindow::OnChangeUseSpeedUp)
        .Method("OnTapOrganization", &StandByWindow::OnTapOrganization)
        .Method("DebugOnTapRecoveryStamina", &StandByWindow::DebugOnTapRecoveryStamina)
        .Method("OnTapSkip", &StandByWindow::OnTapSkip)
        .Method("OnTapClose", &StandByWindow::OnTapClose);
}

// Looks the record up by the stored stage's id. The result may be null, and callers have to allow
// for that.
std::shared_ptr<userdata::UserStageEntity> StandByWindow::StageRecord() const {
    if (!_userStageListEntity) return nullptr;
    return sortie::FindStageRecord(*_userStageListEntity->List(), _selectedStageData.ID);
}

void StandByWindow::SelectStage(master::Stage stage) {
    _selectedStageData = std::move(stage);
    // Must follow the assignment above, because the lookup reads the id from _selectedStageData.
    const auto record = StageRecord();
    if (_txtStageName) _txtStageName->SetText(_selectedStageData.Name.Str());

    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    const auto& missions = _selectedStageData.MissionIDs;
    // Without a record all three missions count as not done.
    const bool flags[3] = {record && record->Mission01Flag(), record && record->Mission02Flag(),
                           record && record->Mission03Flag()};
    // Bounded by the template's rows as well as by the three flags, so a template with fewer rows
    // works and extra rows stay untouched.
    for (std::size_t i = 0; i < _missionDispList.size() && i < 3; ++i) {
        auto* row = _missionDispList[i].Get();
        if (!row) continue;
        // With two missions on a stage, the third row keeps the template's text, while its mark
        // below is still set from its flag.
        if (db && missions && i < missions->size())
            if (auto* text = TextIn(*row))
                text->SetText(db->StageMissionTable().FindByID(missions->at(i))->Title.Str());
        // The row's first child is the mark for a finished mission, so the order of children in
        // the template matters.
        if (!row->Children().empty()) row->Children().front()->SetActive(flags[i]);
    }

    // A missing user entity counts as no tickets, which locks the button.
    if (_btnSkip)
        _btnSkip->SetInteractable(record && sortie::CanSkip(*record, _userEntity ? _userEntity->SkipTicket() : 0));
    if (_txtConsumeStamina) _txtConsumeStamina->SetText(sortie::ConsumeStaminaText(_selectedStageData.ConsumeStamina));

    for (const auto& boost : kBoosts) {
        auto& held = this->*boost.held;
        // Cleared first, so that an item found for an earlier stage does not linger when the
        // search finds none.
        held = nullptr;
        if (_userItemListEntity)
            for (const auto& item : *_userItemListEntity->List())
                if (item->MasterID() == boost.itemID) {
                    held = item;
                    break;
                }
        // An item that is absent and one with a count of 0 are treated alike: the toggle is locked
        // and the text reads "残0".
        const bool usable = held && held->Num() != 0;
        if (auto& toggle = this->*boost.toggle) toggle->SetInteractable(usable);
        if (auto& count = this->*boost.count) count->SetText(sortie::BoostCountText(usable ? held->Num() : 0, false));
    }
}

void StandByWindow::FlipBoost(const Boost& boost) {
    shell::PlayTapSE();
    bool& use = this->*boost.use;
    // The flag is flipped rather than read from the toggle, whose new value the handlers ignore,
    // so the two agree only if both start off. With 3 held, the first change shows "残3→2" and the
    // second "残3" again.
    use = !use;
    const auto& held = this->*boost.held;
    if (auto& count = this->*boost.count) count->SetText(sortie::BoostCountText(held ? held->Num() : 0, use));
}

void StandByWindow::OnChangeUseHpUp(bool) {
    FlipBoost(kBoosts[0]);
}

void StandByWindow::OnChangeUseAttackUp(bool) {
    FlipBoost(kBoosts[1]);
}

void StandByWindow::OnChangeUseSpeedUp(bool) {
    FlipBoost(kBoosts[2]);
}

yk::Task<> StandByWindow::OnClickSortie() {
    auto* manager = GameManager::Instance();
    if (!manager) co_return;
    // Set before the stamina check, so the manager knows the stage even when the tap ends at the
    // recovery popup.
    manager->SetCurrentStageData(_selectedStageData);
    // This way out leaves the sortie button enabled, so the player can tap it again after
    // recovering.
    if (sortie::StaminaShort(_selectedStageData.ConsumeStamina, manager->NowStamina())) {
        auto& recovery = sortie::MakeFromTemplate<OrvLib::UI::Window>(kRecoveryPath);
        recovery.DeleteOnClose = true;
        sortie::OpenWindow(recovery);
        co_return;
    }
    // From here to the scene change (or a failed call) nothing else in the window may move: the battle must start
    // with exactly the boosts that were sent.
    sortie::InputBlock block;
    if (auto* sound = sortie::Sound()) sound->StopAll(kSoundFade);
    if (_btnSortie) _btnSortie->SetEnabled(false);
    shell::PlayOkSE();
    // Stage and boosts are copied before the wait, so the request and the battle get the same
    // values even if the members change meanwhile.
    const master::Stage stage = _selectedStageData;
    const bool hp = _useHpUp, attack = _useAttackUp, speed = _useSpeedUp;
    const auto record = StageRecord();
    const auto party = manager->CurrentParty();
    const auto used = sortie::PartyMasterIDs(party.CharacterIDs(), *_userCharacterListEntity->List());
    co_await _userRepository->EnterStageAsync(_accountEntity->Account().UserID,
                                              record ? record->ID() : userdata::Text(""), party.ID(),
                                              stage.ConsumeStamina, hp, attack, speed, used);
    // Reached only after the server call has completed; if that throws, no battle starts.
    OnSortie(stage, hp, attack, speed);
}

void StandByWindow::OnSortie(master::Stage stage, bool useHpUp, bool useAttackUp, bool useSpeedUp) {
    BattleSceneArg argument;
    argument.StageData = std::move(stage);
    argument.UseHpUp = useHpUp;
    argument.UseAttackUp = useAttackUp;
    argument.UseSpeedUp = useSpeedUp;
    AppSceneManager::Instance().Transition(std::move(argument), false);
}

void StandByWindow::OnTapOrganization() {
    shell::PlayTapSE();
    auto& roster = sortie::MakeFromTemplate<collection::CharacterPopup>(kRosterPath);
    roster.SetStandbyWindow();
    // The roster gets this window's party list before it opens, so the two are already linked when
    // it shows.
    roster.SetParent(_partyList.Get());
    sortie::OpenWindow(roster);
}

void StandByWindow::DebugOnTapRecoveryStamina() {
    // The request is not awaited: the button is enabled at once, before the server has answered.
    _userRepository->RecoveryStaminaAsync(_accountEntity->Account().UserID, 0, {}).Forget();
    if (_btnSortie) _btnSortie->SetEnabled(true);
}

// Nothing is checked here: the condition for skipping lies in the button, which SelectStage makes
// interactable only when CanSkip holds.
void StandByWindow::OnTapSkip() {
    auto& skip = sortie::MakeFromTemplate<SkipPopup>(kSkipPath);
    skip.DeleteOnClose = true;
    skip.SetStageData(_selectedStageData);
    sortie::OpenWindow(skip, true);
}

void StandByWindow::OnTapClose() {
    shell::PlayCancelSE();
    sortie::CloseWindow(*this, false);
}
