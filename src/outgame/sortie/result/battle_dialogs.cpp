#include "outgame/sortie/result/battle_dialogs.h"

#include "battle/formulas/battle_utility.h"
#include "engine/world/gameplay_system.h"
#include "outgame/sortie/map/map_rules.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "outgame/sortie/screen_helpers.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(SkipPopup)

namespace {

constexpr const char* kResultPath = "Prefab/Battle/Popup/PopupStageClear";

}  // namespace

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
    if (_txtTicketNum)
        _txtTicketNum->SetText("残スキップ：" + std::to_string(tickets) + " → " + std::to_string(tickets - 1));
    return Window::OnOpen();
}

void SkipPopup::OnTapNo() {
    sortie::CloseWindow(*this, false);
}

yk::Task<> SkipPopup::OnTapYes() {
    if (_answered) co_return;
    _answered = true;
    if (_btnYes) _btnYes->SetInteractable(false);
    if (_btnNo) _btnNo->SetInteractable(false);
    auto* manager = GameManager::Instance();
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!manager || !db) co_return;

    BattleUtility::CalcUserExp(*db, *_userEntity, _data.GetUserRankPoint);
    const auto party = manager->CurrentParty();
    auto characters = *_userCharacterListEntity->List();
    auto records = BattleUtility::CalcCharacterExp(*db, party, characters, 0);
    const auto stage = sortie::FindStageRecord(*_userStageListEntity->List(), _data.ID);
    const std::vector<bool> flags{stage && stage->Mission01Flag(), stage && stage->Mission02Flag(),
                                  stage && stage->Mission03Flag()};
    try {
        co_await _userRepository->ClearStageAsync(_accountEntity->Account().UserID,
                                                  static_cast<std::uint32_t>(_userEntity->Level()),
                                                  _userEntity->CurrentExp(), std::move(records), _data.ID + 1, flags);
    } catch (...) {
        // The error filter has had its say; the dialog must not stay to be answered again.
        sortie::CloseWindow(*this, false);
        co_return;
    }
    sortie::CloseWindow(*this, false);
    OpenResult(flags);
}

void SkipPopup::OpenResult(const std::vector<bool>& flags) {
    auto* manager = GameManager::Instance();
    manager->SetCurrentStageData(_data);
    TorvaneEngine::GameplaySystem::DropTreasureIDs.clear();
    std::vector<std::shared_ptr<userdata::UserCharacterEntity>> members;
    std::vector<std::uint32_t> exps, levels;
    for (const auto& id : manager->CurrentParty().CharacterIDs())
        for (const auto& character : *_userCharacterListEntity->List())
            if (character->ID() == id) {
                members.push_back(character);
                exps.push_back(character->Exp());
                levels.push_back(character->Level());
            }
    auto& result = sortie::MakeFromTemplate<StageClearPopup>(kResultPath);
    result.SetData(_data, 0, flags, std::move(members), std::move(exps), std::move(levels), _data.Name.Str(),
                   _userEntity->ToAPIData());
    sortie::OpenWindow(result);
}
