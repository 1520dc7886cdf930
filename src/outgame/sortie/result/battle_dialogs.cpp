/*
 * Drives three battle windows: continuing after a defeat, pausing, and skipping a stage. Each
 * fills its texts in OnOpen and acts in the tap handlers that Describe registers by name. The
 * answers that go to the server are coroutines, which lock the buttons first and touch the party
 * or the result only after the reply. Leaving the battle from the first two goes through
 * LeaveForTheMap, while a skip ends in OpenResult, which opens the stage clear window without a
 * fight.
 */
#include "outgame/sortie/result/battle_dialogs.h"

#include "battle/formulas/battle_utility.h"
#include "engine/player/player.h"
#include "engine/player/player_manager.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/gameplay_system.h"
#include "outgame/sortie/map/map_rules.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "outgame/sortie/screen_helpers.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(ContinuePopup)
YK_COMPONENT(PausePopup)
YK_COMPONENT(SkipPopup)

namespace {

constexpr const char* kResultPath = "Prefab/Battle/Popup/PopupStageClear";

std::string Orbs(std::int64_t count) {
    return "X " + std::to_string(count);
}

// Back to the chapter map, or to the event scene from an event stage.
void LeaveForTheMap() {
    const auto* manager = GameManager::Instance();
    // The conditional yields a temporary optional, and binding it to a const reference keeps it
    // alive to the end of the function. Without a manager or a stage, the ID passed on is 0.
    const auto& stage = manager ? manager->CurrentStageData() : std::nullopt;
    sortie::LeaveBattle(stage ? stage->ID : 0, false);
}

}  // namespace

void ContinuePopup::Describe(yk::Type<ContinuePopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtBeforeOrbNum", &ContinuePopup::_txtBeforeOrbNum)
        .Field("_txtAfterOrbNum", &ContinuePopup::_txtAfterOrbNum)
        .Field("_btnContinue", &ContinuePopup::_btnContinue)
        .Field("_btnNo", &ContinuePopup::_btnNo)
        .Inject(&ContinuePopup::_accountEntity)
        .Inject(&ContinuePopup::_userEntity)
        .Inject(&ContinuePopup::_userUseCase)
        .Inject(&ContinuePopup::_userRepository)
        .Method("OnTapYes", &ContinuePopup::OnTapYes)
        .Method("OnTapNO", &ContinuePopup::OnTapNO);
}

yk::Observable<yk::Unit> ContinuePopup::OnOpen() {
    // Both kinds of orb count together, added in 64 bits so the sum can't overflow. With 3 and 2
    // the window shows "X 5" before and "X 4" after.
    const std::int64_t orbs = _userEntity ? std::int64_t{_userEntity->Orb()} + _userEntity->FreeOrb() : 0;
    if (_txtBeforeOrbNum) _txtBeforeOrbNum->SetText(Orbs(orbs));
    // A continue costs one orb; at zero the second number stays at zero rather than going
    // negative.
    if (_txtAfterOrbNum) _txtAfterOrbNum->SetText(Orbs(orbs != 0 ? orbs - 1 : 0));
    if (orbs == 0 && _btnContinue) _btnContinue->SetInteractable(false);
    return Window::OnOpen();
}

yk::Task<> ContinuePopup::OnTapYes() {
    shell::PlayOkSE();
    // Both buttons are locked before the first co_await, so no second answer can be tapped while
    // the server is being waited for.
    if (_btnContinue) _btnContinue->SetInteractable(false);
    if (_btnNo) _btnNo->SetInteractable(false);
    auto* manager = GameManager::Instance();
    // Free continue mode skips the request and the refresh of the user data, and goes straight to
    // the revival. Without a manager the continue is paid for.
    if (!(manager && manager->FreeContinueMode())) {
        co_await _userRepository->Continue(_accountEntity->Account().UserID);
        co_await _userUseCase->GetAsync();
    }
    // Reached only when both calls have succeeded; an exception from either leaves the party as it
    // was.
    ReviveParty();
    sortie::CloseWindow(*this, true);
}

// Every member comes back at full health, not only the one who fell last.
void ContinuePopup::ReviveParty() {
    auto* party =
        dynamic_cast<TorvaneEngine::GamePlay::Systems::PlayerManager*>(TorvaneEngine::GameplaySystem::PlayerManager());
    // The cast gives null both when there is no player manager and when it is of another type;
    // nobody is revived then.
    if (!party) return;
    auto* combat = TorvaneEngine::GameplaySystem::CombatManager();
    for (const auto& member : party->Members()) {
        if (!member) continue;
        // The amount is the member's whole maximum, so it covers whatever was missing. Without a
        // combat manager the member is still revived, only without this heal.
        if (combat) combat->Heal(*member, member->MaxHealth());
        member->Revive();
    }
}

void ContinuePopup::OnTapNO() {
    shell::PlayCancelSE();
    if (_btnContinue) _btnContinue->SetInteractable(false);
    if (_btnNo) _btnNo->SetInteractable(false);
    LeaveForTheMap();
    sortie::CloseWindow(*this, true);
}

void PausePopup::Describe(yk::Type<PausePopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtStageName", &PausePopup::_txtStageName)
        .Field("_txtMissions", &PausePopup::_txtMissions)
        .Field("_imgMissionClear", &PausePopup::_imgMissionClear)
        .Inject(&PausePopup::_masterDbEntity)
        .Inject(&PausePopup::_userStageListEntity)
        .Method("OnTapResume", &PausePopup::OnTapResume)
        .Method("OnTapClose", &PausePopup::OnTapClose)
        .Method("OnTapGiveup", &PausePopup::OnTapGiveup);
}

void PausePopup::SetStageName(const std::string& stageName) {
    // Tells OnOpen that the opener has supplied the stage. Only this setter raises the flag, so an
    // opener that sets just the missions has them replaced by those of the current stage.
    _filled = true;
    if (_txtStageName) _txtStageName->SetText(stageName);
}

void PausePopup::SetMission(const std::vector<std::uint32_t>& missionIDs) {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db) return;
    // Stops at the shortest of three, the given IDs and the labels; labels beyond that keep the
    // text they had.
    for (std::size_t i = 0; i < 3 && i < missionIDs.size() && i < _txtMissions.size(); ++i)
        if (_txtMissions[i]) _txtMissions[i]->SetText(db->StageMissionTable().FindByID(missionIDs[i])->Title.Str());
}

void PausePopup::SetMissionClear(bool mission01Flag, bool mission02Flag, bool mission03Flag) {
    const bool flags[3] = {mission01Flag, mission02Flag, mission03Flag};
    for (std::size_t i = 0; i < 3 && i < _imgMissionClear.size(); ++i)
        if (_imgMissionClear[i]) _imgMissionClear[i]->SetActive(flags[i]);
}

// An opener that gave no stage leaves the window to show the stage being played.
yk::Observable<yk::Unit> PausePopup::OnOpen() {
    auto* manager = GameManager::Instance();
    if (!_filled && manager && manager->CurrentStageData()) {
        const auto& stage = *manager->CurrentStageData();
        SetStageName(stage.Name.Str());
        // A stage without a mission list passes an empty one, which changes no label.
        SetMission(stage.MissionIDs.value_or(std::vector<std::uint32_t>{}));
        const auto record =
            _userStageListEntity ? sortie::FindStageRecord(*_userStageListEntity->List(), stage.ID) : nullptr;
        // A stage the user has no record of shows all three missions as not cleared.
        SetMissionClear(record && record->Mission01Flag(), record && record->Mission02Flag(),
                        record && record->Mission03Flag());
    }
    return Window::OnOpen();
}

// Does the same as OnTapClose except for the sound. Each of the window's three handlers resumes
// the game, so no answer leaves it paused.
void PausePopup::OnTapResume() {
    shell::PlayTapSE();
    TorvaneEngine::GameplaySystem::ResumeGame();
    sortie::CloseWindow(*this, false);
}

void PausePopup::OnTapClose() {
    shell::PlayCancelSE();
    TorvaneEngine::GameplaySystem::ResumeGame();
    sortie::CloseWindow(*this, false);
}

void PausePopup::OnTapGiveup() {
    shell::PlayCancelSE();
    auto* party =
        dynamic_cast<TorvaneEngine::GamePlay::Systems::PlayerManager*>(TorvaneEngine::GameplaySystem::PlayerManager());
    // The current player is marked as finished before the battle is left and the game resumed.
    if (party && party->CurrentPlayer()) party->CurrentPlayer()->CharacterState().SetIsGameEnd(true);
    LeaveForTheMap();
    TorvaneEngine::GameplaySystem::ResumeGame();
    sortie::CloseWindow(*this, false);
}

void SkipPopup::Describe(yk::Type<SkipPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtTicketNum", &SkipPopup::_txtTicketNum)
        .Field("_btnYes", &SkipPopup::_btnYes)
        .Field("_btnNo", &SkipPopup::_btnNo)
        .Inject(&SkipPopup::_accountEntity)
        .Inject(&SkipPopup::_userRepository)
        .Inject(&SkipPopup::_userEntity)
        .Inject(&SkipPopup::_userCharacterListEntity)
        .Inject(&SkipPopup::_userStageListEntity)
        .Inject(&SkipPopup::_masterDbEntity)
        .Method("OnTapYes", &SkipPopup::OnTapYes)
        .Method("OnTapNo", &SkipPopup::OnTapNo);
}

yk::Observable<yk::Unit> SkipPopup::OnOpen() {
    const std::int64_t tickets = _userEntity ? _userEntity->SkipTicket() : 0;
    // Shows the tickets before and after the skip, so 5 tickets read "5 → 4".
    if (_txtTicketNum)
        _txtTicketNum->SetText("残スキップ：" + std::to_string(tickets) + " → " + std::to_string(tickets - 1));
    return Window::OnOpen();
}

void SkipPopup::OnTapNo() {
    sortie::CloseWindow(*this, false);
}

yk::Task<> SkipPopup::OnTapYes() {
    // The flag is raised before the first co_await, so a second call returns here even if the tap
    // got past the disabled buttons.
    if (_answered) co_return;
    _answered = true;
    if (_btnYes) _btnYes->SetInteractable(false);
    if (_btnNo) _btnNo->SetInteractable(false);
    auto* manager = GameManager::Instance();
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!manager || !db) co_return;

    // Has to run before the request, which sends the level and experience read back from the user
    // entity.
    BattleUtility::CalcUserExp(*db, *_userEntity, _data.GetUserRankPoint);
    const auto party = manager->CurrentParty();
    // Only the list is copied. Its elements are shared pointers to the same characters that
    // OpenResult later reads experience and levels from.
    auto characters = *_userCharacterListEntity->List();
    auto records = BattleUtility::CalcCharacterExp(*db, party, characters, 0);
    const auto stage = sortie::FindStageRecord(*_userStageListEntity->List(), _data.ID);
    // A skip earns no missions of its own: the flags are those already on the stage's record, or
    // three times false without one. The same flags go to the server and to the result window.
    const std::vector<bool> flags{stage && stage->Mission01Flag(), stage && stage->Mission02Flag(),
                                  stage && stage->Mission03Flag()};
    try {
        co_await _userRepository->ClearStageAsync(
            _accountEntity->Account().UserID, static_cast<std::uint32_t>(_userEntity->Level()),
            _userEntity->CurrentExp(), std::move(records), _data.ID + 1, flags, {});
    } catch (...) {
        // The error filter has had its say; the dialog must not stay to be answered again.
        sortie::CloseWindow(*this, false);
        co_return;
    }
    // The dialog is closed before the result opens, and the result opens only when the server has
    // accepted the clear.
    sortie::CloseWindow(*this, false);
    OpenResult(flags);
}

// Relies on the caller having checked that there is a game manager. The stage data is set here
// because no battle was started for the skipped stage.
void SkipPopup::OpenResult(const std::vector<bool>& flags) {
    auto* manager = GameManager::Instance();
    manager->SetCurrentStageData(_data);
    // Drops from an earlier battle may still be listed, and they don't belong to this result.
    TorvaneEngine::GameplaySystem::DropTreasureIDs.clear();
    std::vector<std::shared_ptr<userdata::UserCharacterEntity>> members;
    std::vector<std::uint32_t> exps, levels;
    // The outer loop runs over the party, so the members come out in party order: a party of 7, 3
    // and a list of 3, 5, 7 give 7, 3. An ID that matches no character adds nothing.
    for (const auto& id : manager->CurrentParty().CharacterIDs())
        for (const auto& character : *_userCharacterListEntity->List())
            if (character->ID() == id) {
                // The three vectors grow together, so one index means the same member in each.
                members.push_back(character);
                exps.push_back(character->Exp());
                levels.push_back(character->Level());
            }
    auto& result = sortie::MakeFromTemplate<StageClearPopup>(kResultPath);
    // The window gets its data before it is opened, and the three vectors are moved into it, so
    // they can't be used afterwards.
    result.SetData(_data, 0, flags, std::move(members), std::move(exps), std::move(levels), _data.Name.Str(),
                   _userEntity->ToAPIData());
    sortie::OpenWindow(result);
}
