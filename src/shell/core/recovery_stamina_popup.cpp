/*
 * Lets the player pick orbs and stamina items, sends the choice as one recovery call and shows the
 * result. BuildRows makes the rows when the window starts; each tap on a row goes through its
 * Changed, which moves a sum in the window, has the window recompute the preview and writes it
 * out. The counts themselves live in the label texts, so these are parsed again on each tap.
 * OnTapRecovery reads the orb count and the use map, waits for the answer, stores it in the shared
 * entities, then opens the result window and closes this one.
 */
#include "shell/core/recovery_stamina_popup.h"

#include <algorithm>
#include <charconv>

#include "framework/util/engine_utility.h"
#include "platform/assets/content.h"
#include "platform/render/atlas.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(RecoveryStaminaPopup)
YK_COMPONENT(RecoveryStaminaResultPopup)
YK_COMPONENT(ItemNode)
YK_COMPONENT(ItemOrbNode)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

// The counts live in the row texts; anything that is not a number counts as 0.
std::int32_t ParseCount(const yk::ui::Text* text) {
    if (!text) return 0;
    const std::string& value = text->GetText();
    std::int32_t count = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    // The whole text has to be digits: "12" gives 12, but "1,000" stops at the comma and gives 0,
    // as does a number too large for 32 bits. Labels read back through here must therefore hold
    // plain numbers, as SetCount writes them.
    return error == std::errc{} && end == value.data() + value.size() ? count : 0;
}

// Takes 64 bits so that both the unsigned counts held and the signed counts in use fit without
// wrapping.
void SetCount(yk::ui::Text* text, std::int64_t value) {
    if (text) text->SetText(std::to_string(value));
}

}  // namespace

namespace shell {

std::int32_t StaminaPerItem(std::uint32_t itemMasterId) {
    switch (itemMasterId) {
        case 101: return 50;
        case 102: return 100;
        case 103:
        case 104: return 200;
        default: return 0;
    }
}

}  // namespace shell

void RecoveryStaminaPopup::Describe(yk::Type<RecoveryStaminaPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtBeforeStamina", &RecoveryStaminaPopup::_txtBeforeStamina)
        .Field("_txtAfterStamina", &RecoveryStaminaPopup::_txtAfterStamina)
        .Field("_btnRecovery", &RecoveryStaminaPopup::_btnRecovery)
        .Field("_btnClose", &RecoveryStaminaPopup::_btnClose)
        .Field("_itemNode", &RecoveryStaminaPopup::_itemNode)
        .Field("_itemOrbNode", &RecoveryStaminaPopup::_itemOrbNode)
        .Field("_itemNodeParent", &RecoveryStaminaPopup::_itemNodeParent)
        .Field("_empty", &RecoveryStaminaPopup::_empty)
        .Inject(&RecoveryStaminaPopup::_accountEntity)
        .Inject(&RecoveryStaminaPopup::_userEntity)
        .Inject(&RecoveryStaminaPopup::_userItemListEntity)
        .Inject(&RecoveryStaminaPopup::_userStaminaEntity)
        .Inject(&RecoveryStaminaPopup::_userRepository)
        .Method("OnTapRecovery", &RecoveryStaminaPopup::OnTapRecovery)
        .Method("OnTapClose", &RecoveryStaminaPopup::OnTapClose)
        .Method("OnTapNo", &RecoveryStaminaPopup::OnTapNo)
        .Method("OnTapYes", &RecoveryStaminaPopup::OnTapYes);
}

yk::Observable<yk::Unit> RecoveryStaminaPopup::OnOpen() {
    // Emptied first, so opening the window again does not list the items twice.
    _items.clear();
    if (auto* manager = GameManager::Instance())
        if (const auto db = manager->DB())
            for (const master::Item& item : db->ItemTable().Rows()) _items.push_back(item);
    // BuildRows looks only at the first ITEMTYPECOUNT entries, so the order decides which items
    // can get a row: the four with the lowest IDs.
    std::ranges::sort(_items, {}, &master::Item::ID);
    return Window::OnOpen();
}

std::uint32_t RecoveryStaminaPopup::NowStamina() const {
    auto* manager = GameManager::Instance();
    return manager ? manager->NowStamina() : 0;
}

void RecoveryStaminaPopup::Start() {
    BuildRows();
}

// Reads _items, which OnOpen fills; with an empty list no item row appears.
void RecoveryStaminaPopup::BuildRows() {
    if (_btnClose)
        if (auto* image = _btnClose->GetComponent<yk::ui::Image>()) image->SetRaycastTarget(true);
    const std::string now = std::to_string(NowStamina());
    if (_txtBeforeStamina) _txtBeforeStamina->SetText(now);
    if (_txtAfterStamina) _txtAfterStamina->SetText(now);
    afterStamina = static_cast<std::int32_t>(NowStamina());

    yk::GameObject* parent = _itemNodeParent.Get();
    std::size_t rows = 0;
    // Free and other orbs form one pool: 3 free and 2 others allow up to 5 in the row.
    _orbNum = _userEntity ? _userEntity->FreeOrb() + _userEntity->Orb() : 0;
    if (_orbNum != 0)
        if (auto* row = EngineUtility::Instantiate<ItemOrbNode>(parent, _itemOrbNode)) {
            ++rows;
            // Kept because OnTapRecovery reads the orb count from this row's label. Without orbs
            // it stays unset and 0 orbs are sent.
            _itemOrbNodeObj = yk::Ref<ItemOrbNode>(row);
            SetCount(row->TxtHaveOrbNum(), _orbNum);
            row->setData(*this);
        }

    const auto held = _userItemListEntity ? _userItemListEntity->List() : nullptr;
    const std::size_t kinds = std::min<std::size_t>(ITEMTYPECOUNT, _items.size());
    for (std::size_t i = 0; i < kinds && held; ++i) {
        const master::Item& item = _items[i];
        const auto stack =
            std::ranges::find_if(*held, [&](const auto& entity) { return entity->MasterID() == item.ID; });
        // The end check has to come first, since a kind the user does not hold has no stack to ask
        // for its number.
        if (stack == held->end() || (*stack)->Num() == 0) continue;
        auto* row = EngineUtility::Instantiate<ItemNode>(parent, _itemNode);
        if (!row) continue;
        ++rows;
        row->SetData(*this, *stack);
        SetCount(row->TxtHaveNum(), (*stack)->Num());
        const std::string address = item.ThumbnailName.Str();
        // The row is already filled in here, so skipping the load costs it only its own picture.
        if (address.empty() || !yk::Resources::Exists<render::Sprite>(address)) continue;
        // The row may be gone when the sprite arrives, so the callback holds a reference that it
        // can test rather than the bare pointer.
        yk::Ref<ItemNode> target(row);
        yk::Resources::LoadAsync<render::Sprite>(address).Then(
            [target](const yk::Task<std::shared_ptr<render::Sprite>>& loaded) {
                if (loaded.IsFaulted() || !target || !target->Image()) return;
                target->Image()->SetSprite(loaded.Result());
            });
    }
    if (_empty) _empty->SetActive(rows == 0);
    // Nothing is chosen yet; CalcAfterStamina turns the button on once a sum moves away from 0.
    if (_btnRecovery) _btnRecovery->SetInteractable(false);
}

// With 30 stamina now, two of item 101 and one orb, this gives 30 + 100 + 10 = 140. The sum is not
// capped at the maximum. It only updates the number, so the rows write the label themselves
// afterwards.
void RecoveryStaminaPopup::CalcAfterStamina() {
    afterStamina = static_cast<std::int32_t>(NowStamina()) + sumRecStaminaItem + sumRecStaminaOrb;
    if (_btnRecovery) _btnRecovery->SetInteractable(sumRecStaminaItem != 0 || sumRecStaminaOrb != 0);
}

// Stores the new total for the item, not a difference. An item taken back to 0 keeps its entry,
// with count 0.
void RecoveryStaminaPopup::ChangeUseItems(const std::string& userItemId, std::uint32_t count) {
    _useItems[userItemId] = count;
}

yk::Task<> RecoveryStaminaPopup::OnTapRecovery() {
    shell::PlayOkSE();
    // Stops a second tap from sending the same recovery while the first is still waiting. The
    // close button is blocked below for the same span.
    if (_btnRecovery) _btnRecovery->SetInteractable(false);
    if (_btnClose)
        if (auto* image = _btnClose->GetComponent<yk::ui::Image>()) image->SetRaycastTarget(false);
    // Whichever way this method ends after this point, the panel has to come down again, or it
    // would stay over the screens that follow.
    if (auto* manager = GameManager::Instance()) manager->EnableLoadingPanel();

    const std::int32_t consumeOrb = _itemOrbNodeObj ? ParseCount(_itemOrbNodeObj->TxtUseOrbNum()) : 0;
    // Both sums are copied before the wait, so the stamina clock is later raised by what was
    // chosen at the time of the tap.
    const std::int32_t orbSum = sumRecStaminaOrb;
    const std::int32_t itemSum = sumRecStaminaItem;
    const yk::Ref<RecoveryStaminaPopup> self(this);
    // Everything the rest needs is held here: the window may be gone when the answer comes.
    const auto userEntity = _userEntity;
    const auto items = _userItemListEntity;
    const auto stamina = _userStaminaEntity;
    userdata::out::RecoveryStaminaOutput result;
    try {
        // The clamp keeps a negative count from turning into a huge unsigned one: -1 would become
        // 4294967295.
        result = co_await _userRepository->RecoveryStaminaAsync(
            _accountEntity->Account().UserID, static_cast<std::uint32_t>(std::max(0, consumeOrb)), _useItems);
    } catch (...) {
        // GiveUp needs a living window; when it is gone, only the loading panel is left to
        // release.
        if (self)
            self->GiveUp();
        else if (auto* manager = GameManager::Instance())
            manager->DisableLoadingPanel();
        // Thrown on after the cleanup, so the task still ends as failed for whoever awaits it.
        throw;
    }
    // The answer is stored before the window is checked, so the user's data is brought up to date
    // even if the window has gone in the meantime.
    userEntity->UpdateFreeOrb(result.AfterFreeOrb);
    items->Update(result.AfterUserItems);
    if (result.AfterUserStamina) stamina->Update(*result.AfterUserStamina);
    if (!self) {
        if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
        co_return;
    }
    if (staminaManager) staminaManager->Recovery(orbSum, itemSum);
    _useItems = {};
    // The cast gives null for an unset parent or one that is no IOrbCounter, and the notice is
    // then skipped.
    if (auto* counter = dynamic_cast<shell::IOrbCounter*>(_parent.Get())) counter->OnOrbValueChange(userEntity->Orb());
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();

    if (auto* popup = EngineUtility::Instantiate<RecoveryStaminaResultPopup>(
            nullptr, std::string_view(shell::kRecoveryStaminaResultPopupPath))) {
        popup->DeleteOnClose = true;
        // Has to come before Close below, as it copies the text of this window's label.
        popup->SetData(*this);
        PopupManager::Open(popup, false, true).Subscribe();
    }
    Close(true).Subscribe();
}

// The failed call left the recovery and close buttons blocked, so the window is closed rather than
// handed back to the player.
void RecoveryStaminaPopup::GiveUp() {
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
    DeleteOnClose = true;
    Close(false).Subscribe();
}

void RecoveryStaminaPopup::OnTapClose() {
    shell::PlayCancelSE();
    Close(true).Subscribe();
}

void RecoveryStaminaPopup::OnTapNo() {
    shell::PlayTapSE();
    Close(true).Subscribe();
}

void RecoveryStaminaPopup::OnTapYes() {
    shell::PlayTapSE();
}

void RecoveryStaminaResultPopup::Describe(yk::Type<RecoveryStaminaResultPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_txtBeforeStamina", &RecoveryStaminaResultPopup::_txtBeforeStamina)
        .Field("_txtAfterStamina", &RecoveryStaminaResultPopup::_txtAfterStamina)
        .Method("OnTapOK", &RecoveryStaminaResultPopup::OnTapOK);
}

// Call this before Start runs, since Start writes the copied text to the label once. A missing
// label gives an empty text.
void RecoveryStaminaResultPopup::SetData(const RecoveryStaminaPopup& popup) {
    _beforeStamina = popup.TxtBeforeStaminai() ? popup.TxtBeforeStaminai()->GetText() : std::string();
}

void RecoveryStaminaResultPopup::Start() {
    if (_txtBeforeStamina) _txtBeforeStamina->SetText(_beforeStamina);
    auto* manager = GameManager::Instance();
    // Reads the current stamina from the game manager and not the preview, so it shows the value
    // the game now holds.
    if (_txtAfterStamina) _txtAfterStamina->SetText(std::to_string(manager ? manager->NowStamina() : 0));
}

void RecoveryStaminaResultPopup::OnTapOK() {
    shell::PlayCancelSE();
    Close(true).Subscribe();
}

void ItemNode::Describe(yk::Type<ItemNode>& type) {
    type.Field("_txtHaveNum", &ItemNode::_txtHaveNum)
        .Field("_txtUseItemNum", &ItemNode::_txtUseItemNum)
        .Field("_btnPlus", &ItemNode::_btnPlus)
        .Field("_btnMinus", &ItemNode::_btnMinus)
        .Field("_btnMax", &ItemNode::_btnMax)
        .Field("_imgItem", &ItemNode::_imgItem)
        .Method("OnTapPlus", &ItemNode::OnTapPlus)
        .Method("OnTapMinus", &ItemNode::OnTapMinus)
        .Method("OnTapMax", &ItemNode::OnTapMax);
}

void ItemNode::SetData(RecoveryStaminaPopup& popup, std::shared_ptr<userdata::UserItemEntity> item) {
    _recoveryStaminaPopup = yk::Ref<RecoveryStaminaPopup>(popup);
    _item = std::move(item);
}

// `use` is the new total and `delta` its distance from the old one. Going from 2 to 5 of item 102
// with the max button calls Changed(5, 3) and adds 3 * 100 = 300 to the item sum.
void ItemNode::Changed(std::int32_t use, std::int32_t delta) {
    SetCount(_txtUseItemNum.Get(), use);
    if (!_recoveryStaminaPopup || !_item) return;
    RecoveryStaminaPopup& popup = *_recoveryStaminaPopup;
    popup.sumRecStaminaItem += delta * shell::StaminaPerItem(_item->MasterID());
    // Must run before the next line, which shows the afterStamina computed here.
    popup.CalcAfterStamina();
    SetCount(popup.TxtAfterStamina(), popup.afterStamina);
    popup.ChangeUseItems(_item->ID().value_or(""), static_cast<std::uint32_t>(use));
}

void ItemNode::OnTapPlus() {
    shell::PlayTapSE();
    const std::int32_t use = ParseCount(_txtUseItemNum.Get());
    // An empty use label parses as 0, so the first tap makes it 1; at the number held the tap
    // changes nothing.
    if (use >= ParseCount(_txtHaveNum.Get())) return;
    Changed(use + 1, 1);
}

void ItemNode::OnTapMinus() {
    shell::PlayTapSE();
    const std::int32_t use = ParseCount(_txtUseItemNum.Get());
    if (use <= 0) return;
    Changed(use - 1, -1);
}

void ItemNode::OnTapMax() {
    shell::PlayTapSE();
    const std::int32_t use = ParseCount(_txtUseItemNum.Get());
    const std::int32_t held = ParseCount(_txtHaveNum.Get());
    // With the full count already in use the delta would be 0, so there is nothing to update.
    if (use == held) return;
    Changed(held, held - use);
}

void ItemOrbNode::Describe(yk::Type<ItemOrbNode>& type) {
    type.Field("_txtHaveOrbNum", &ItemOrbNode::_txtHaveOrbNum)
        .Field("_txtUseOrbNum", &ItemOrbNode::_txtUseOrbNum)
        .Field("_txtRecoveryResult", &ItemOrbNode::_txtRecoveryResult)
        .Method("OnTapPlus", &ItemOrbNode::OnTapPlus)
        .Method("OnTapMinus", &ItemOrbNode::OnTapMinus);
}

void ItemOrbNode::setData(RecoveryStaminaPopup& popup) {
    _recoveryStaminaPopup = yk::Ref<RecoveryStaminaPopup>(popup);
}

// Unlike an item row, this makes no entry in the use map: the label is the only place that keeps
// the orb count until OnTapRecovery parses it. Going from 2 to 3 orbs adds REC_STA, 10, to the orb
// sum.
void ItemOrbNode::Changed(std::int32_t use, std::int32_t delta) {
    SetCount(_txtUseOrbNum.Get(), use);
    if (!_recoveryStaminaPopup) return;
    RecoveryStaminaPopup& popup = *_recoveryStaminaPopup;
    popup.sumRecStaminaOrb += delta * REC_STA;
    popup.CalcAfterStamina();
    SetCount(popup.TxtAfterStamina(), popup.afterStamina);
}

void ItemOrbNode::OnTapPlus() {
    shell::PlayTapSE();
    const std::int32_t use = ParseCount(_txtUseOrbNum.Get());
    // The limit is the pooled orb number that BuildRows wrote to this label.
    if (use >= ParseCount(_txtHaveOrbNum.Get())) return;
    Changed(use + 1, 1);
}

void ItemOrbNode::OnTapMinus() {
    shell::PlayTapSE();
    const std::int32_t use = ParseCount(_txtUseOrbNum.Get());
    if (use <= 0) return;
    Changed(use - 1, -1);
}
