/*
 * Fills the paged windows for items and dictionary entries, and carries one use of a stamina item
 * from the tap to the server's answer and back to the screen. Opening a paged window snapshots its
 * table sorted by ID, sets the page count and fills the cells; turning a page writes the label and
 * fills the cells again from that snapshot. A tapped item cell passes on the row and stack found
 * at that fill, and the detail window keeps a reference back to the bag. After a use, the answer
 * goes into the shared user records first, then the clocks, the detail's count and the bag are
 * redrawn from them.
 */
#include "outgame/collection/items/bag_popup.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/util/engine_utility.h"
#include "outgame/collection/common/loading_block.h"
#include "outgame/collection/common/ordering.h"
#include "outgame/collection/common/sprite_loading.h"
#include "platform/os/clock.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "shell/core/stamina.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(collection::BagNode)
YK_COMPONENT(collection::BagPopup)
YK_COMPONENT(collection::DictionaryNode)
YK_COMPONENT(collection::DictionaryPopup)
YK_COMPONENT(collection::ItemDetailPopup)

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

// Each refresh also stops at this number, whatever the length of the node list, which keeps the
// index inside the 32-entry subscription array.
constexpr std::size_t kCellsInPage = 24;
constexpr std::uint32_t kStaminaItems[] = {101, 102, 103, 104};

// Resets the id to -1 even when the button is gone, so the same listener is not removed twice. Any
// id from 0 up counts as live.
void ClearTap(yk::ui::Button* button, int& subscription) {
    if (button && subscription >= 0) button->onClick.RemoveListener(subscription);
    subscription = -1;
}

}  // namespace

bool IsStaminaItem(std::uint32_t itemId) {
    return std::ranges::find(kStaminaItems, itemId) != std::end(kStaminaItems);
}

std::string BagThumbnailAddress(std::string_view thumbnailName) {
    std::string address(thumbnailName);
    constexpr std::string_view prefix = "Sprite/";
    // The search resumes at the position of the cut, so text already passed is not scanned again.
    // "Sprite/Item/Sprite/a" becomes "Item/Sprite/a" and then "Item/a"; a name without the prefix
    // comes back unchanged.
    for (auto at = address.find(prefix); at != std::string::npos; at = address.find(prefix, at))
        address.erase(at, prefix.size());
    return address;
}

std::string DictionaryNumber(std::uint32_t id) {
    return fmt::format("No.{:03}", id);
}

// Compares the id of the item in the master table, not the id of the user's own record, which is
// the one sent when an item is used. The first match wins.
std::shared_ptr<userdata::UserItemEntity> FindStack(const userdata::UserItemListEntity& items, std::uint32_t masterId) {
    const auto& list = *items.List();
    const auto found = std::ranges::find_if(list, [&](const auto& item) { return item->MasterID() == masterId; });
    return found == list.end() ? nullptr : *found;
}

void ApplyRecovery(const userdata::out::RecoveryStaminaOutput& output, userdata::UserEntity& user,
                   userdata::UserItemListEntity& items, userdata::UserStaminaEntity& stamina) {
    // Tested before the first write, so that orbs, stacks and stamina change together or not at
    // all.
    if (!output.AfterUserStamina) return;
    user.UpdateFreeOrb(output.AfterFreeOrb);
    items.Update(output.AfterUserItems);
    stamina.Update(*output.AfterUserStamina);
}

void RestartStaminaClocks(const userdata::UserStaminaEntity& stamina) {
    const yk::Instant now = yk::Clock::Current().Now();
    // The start time is worked out once, before the loop, so that all clocks found count from the
    // same moment. A record without an update time passes an empty string.
    const yk::Instant updated = shell::StaminaUpdateTime(stamina.UpdatedAt().value_or(""), now);
    for (auto* clock : EngineUtility::FindObjectsOfType<StaminaManager>())
        clock->Init(static_cast<std::int32_t>(stamina.CurrentStamina()),
                    static_cast<std::int32_t>(stamina.MaxStamina()), updated);
}

void BagNode::Describe(yk::Type<BagNode>& type) {
    type.Field("Button", &BagNode::_button)
        .Field("ItemName", &BagNode::_itemName)
        .Field("Num", &BagNode::_num)
        .Field("Image", &BagNode::_image);
}

void BagPopup::Describe(yk::Type<BagPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_bagNodes", &BagPopup::_bagNodes)
        .Field("_txtPageNum", &BagPopup::_txtPageNum)
        .Inject(&BagPopup::_masterDbEntity)
        .Inject(&BagPopup::_userItemListEntity)
        .Method("OnTapRight", &BagPopup::OnTapRight)
        .Method("OnTapLeft", &BagPopup::OnTapLeft)
        .Method("OnTapClose", &BagPopup::OnTapClose);
}

yk::Observable<yk::Unit> BagPopup::OnOpen() {
    // The array is created with zeros, and ClearTap would take 0 for a live listener. The -1
    // entries must therefore be in place before RefreshNodeList runs for the first time.
    _iconTapSubscription.fill(-1);
    _items.clear();
    // Without a database the list stays empty, and the refresh below then hides the cells.
    if (const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr) {
        const auto all = db->ItemTable().All();
        for (std::int32_t i = 0; i < all.Count(); ++i) _items.push_back(all.Share(i));
    }
    StableSortBy(_items, [](const auto& row) { return row->ID; });
    _page.count = PageCount(_items.size(), kCellsInPage);
    WritePage();
    RefreshNodeList();
    return Window::OnOpen();
}

void BagPopup::WritePage() {
    if (_txtPageNum) _txtPageNum->SetText(_page.Label());
}

// Redraws the current page in place; it also runs after an item was used, to show the new count.
// Each cell drops its old listener before anything else, so a refresh never leaves two on one
// button and a hidden cell keeps none.
void BagPopup::RefreshNodeList() {
    for (std::size_t cell = 0; cell < _bagNodes.size() && cell < kCellsInPage; ++cell) {
        BagNode* node = _bagNodes[cell].Get();
        if (!node) continue;
        ClearTap(node->Button(), _iconTapSubscription[cell]);
        const std::size_t index = _page.First(kCellsInPage) + cell;
        // The last page is usually only partly filled. If First gives 24 and there are 26 rows,
        // cell 1 shows row 25, while cell 2 would need row 26 and is hidden.
        if (index >= _items.size()) {
            node->Owner().SetActive(false);
            continue;
        }
        const master::Row<master::Item>& row = _items[index];
        auto stack = _userItemListEntity ? FindStack(*_userItemListEntity, row->ID) : nullptr;
        node->Owner().SetActive(true);
        if (node->ItemName()) node->ItemName()->SetText(row->Name.Str());
        if (node->Num()) node->Num()->SetText(stack ? std::to_string(stack->Num()) : "0");
        LoadSpriteInto(node->Image(), BagThumbnailAddress(row->ThumbnailName.View()));
        if (node->Button()) {
            // The listener holds a reference that is tested at the tap, not a bare pointer to the
            // window. Row and stack are captured as they are now, so an item with no stack opens
            // with a null one until the next refresh.
            yk::Ref<BagPopup> self(this);
            _iconTapSubscription[cell] = node->Button()->onClick.AddListener([self, row, stack] {
                if (self) self->OnTapIcon(row, stack);
            });
        }
    }
}

void BagPopup::OnTapRight() {
    _page.Next();
    WritePage();
    RefreshNodeList();
}

void BagPopup::OnTapLeft() {
    _page.Previous();
    WritePage();
    RefreshNodeList();
}

void BagPopup::OnTapClose() {
    shell::PlayCancelSE();
    Close(true).Subscribe();
}

// Builds a new detail window for each tap. The bag and the item are handed over before the window
// opens, so it appears already filled. The item may be null, which the detail shows as a count of
// 0.
void BagPopup::OnTapIcon(master::Row<master::Item> data, std::shared_ptr<userdata::UserItemEntity> item) {
    auto* detail = EngineUtility::Instantiate<ItemDetailPopup>(nullptr, std::string_view(kItemDetailPopupPath));
    if (!detail) throw std::runtime_error(std::string("no template ") + kItemDetailPopupPath);
    detail->SetBag(this);
    detail->Initialize(std::move(data), std::move(item));
    PopupManager::Open(detail, false, true).Subscribe();
}

void DictionaryNode::Describe(yk::Type<DictionaryNode>& type) {
    type.Field("Button", &DictionaryNode::_button).Field("Text", &DictionaryNode::_text);
}

void DictionaryPopup::Describe(yk::Type<DictionaryPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_dicNodes", &DictionaryPopup::_dicNodes)
        .Field("_txtPageNum", &DictionaryPopup::_txtPageNum)
        .Inject(&DictionaryPopup::_masterDbEntity)
        .Method("OnTapRight", &DictionaryPopup::OnTapRight)
        .Method("OnTapLeft", &DictionaryPopup::OnTapLeft)
        .Method("OnTapClose", &DictionaryPopup::OnTapClose);
}

// Follows the same order as the bag: subscriptions to -1, rows copied and sorted, page count set,
// and only then the label and cells, which depend on all of these.
yk::Observable<yk::Unit> DictionaryPopup::OnOpen() {
    _iconTapSubscription.fill(-1);
    _dictionaries.clear();
    if (const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr)
        _dictionaries.assign(db->VisualDictionaryTable().Rows().begin(), db->VisualDictionaryTable().Rows().end());
    StableSortBy(_dictionaries, [](const auto& row) { return row.ID; });
    _page.count = PageCount(_dictionaries.size(), kCellsInPage);
    WritePage();
    RefreshNodeList();
    return Window::OnOpen();
}

void DictionaryPopup::WritePage() {
    if (_txtPageNum) _txtPageNum->SetText(_page.Label());
}

void DictionaryPopup::RefreshNodeList() {
    for (std::size_t cell = 0; cell < _dicNodes.size() && cell < kCellsInPage; ++cell) {
        DictionaryNode* node = _dicNodes[cell].Get();
        if (!node) continue;
        ClearTap(node->Button(), _iconTapSubscription[cell]);
        const std::size_t index = _page.First(kCellsInPage) + cell;
        if (index >= _dictionaries.size()) {
            node->Owner().SetActive(false);
            continue;
        }
        // Copied out of the vector so that the listener below owns its entry and does not depend
        // on _dictionaries, which is cleared at each opening.
        const master::VisualDictionary entry = _dictionaries[index];
        node->Owner().SetActive(true);
        if (node->Text()) node->Text()->SetText(DictionaryNumber(entry.ID));
        if (node->Button()) {
            yk::Ref<DictionaryPopup> self(this);
            _iconTapSubscription[cell] = node->Button()->onClick.AddListener([self, entry] {
                if (self) self->OnTapIcon(entry);
            });
        }
    }
}

void DictionaryPopup::OnTapRight() {
    shell::PlayTapSE();
    _page.Next();
    WritePage();
    RefreshNodeList();
}

void DictionaryPopup::OnTapLeft() {
    shell::PlayTapSE();
    _page.Previous();
    WritePage();
    RefreshNodeList();
}

void DictionaryPopup::OnTapClose() {
    shell::PlayCancelSE();
    Close(true).Subscribe();
}

void DictionaryPopup::OnTapIcon(const master::VisualDictionary&) {}

void ItemDetailPopup::Describe(yk::Type<ItemDetailPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_imgItemIcon", &ItemDetailPopup::_imgItemIcon)
        .Field("_txtItemName", &ItemDetailPopup::_txtItemName)
        .Field("_txtItemNum", &ItemDetailPopup::_txtItemNum)
        .Field("_txtItemDetail", &ItemDetailPopup::_txtItemDetail)
        .Field("_btnUse", &ItemDetailPopup::_btnUse)
        .Inject(&ItemDetailPopup::_accountEntity)
        .Inject(&ItemDetailPopup::_userRepository)
        .Inject(&ItemDetailPopup::_userEntity)
        .Inject(&ItemDetailPopup::_userItemListEntity)
        .Inject(&ItemDetailPopup::_userStaminaEntity)
        .Method("OnTapClose", &ItemDetailPopup::OnTapClose);
}

// May be called again for another item: texts, count and button state are all written anew. A null
// row stops it before anything on screen is touched, though both members have been replaced by
// then.
void ItemDetailPopup::Initialize(master::Row<master::Item> data, std::shared_ptr<userdata::UserItemEntity> item) {
    _data = std::move(data);
    _item = std::move(item);
    if (!_data) return;
    if (_txtItemName) _txtItemName->SetText(_data->Name.Str());
    if (_txtItemDetail) _txtItemDetail->SetText(_data->Description.Str());
    ShowCount();
    LoadSpriteInto(_imgItemIcon, _data->ThumbnailName.Str());
    if (!_btnUse) return;
    const bool usable = IsStaminaItem(_data->ID);
    _btnUse->Owner().SetActive(usable);
    // Comes before the test for usable, so that a listener left from an earlier stamina item is
    // dropped even when the new item cannot be used.
    ClearTap(_btnUse.Get(), _useSubscription);
    if (!usable) return;
    yk::Ref<ItemDetailPopup> self(this);
    _useSubscription = _btnUse->onClick.AddListener([self] {
        if (self) self->OnTapUse();
    });
}

// Sets the text and the button from the same count, so the two cannot disagree. With no stack, or
// an empty one, the text is "X 0" and the button is disabled.
void ItemDetailPopup::ShowCount() {
    const std::uint32_t count = _item ? _item->Num() : 0;
    if (_txtItemNum) _txtItemNum->SetText("X " + std::to_string(count));
    if (_btnUse) _btnUse->SetInteractable(count > 0);
}

// Spends one unit of the stack and waits for the server before changing any count. The first line
// checks the stack again, since the button's state alone does not guard a direct call.
yk::Task<> ItemDetailPopup::OnTapUse() {
    if (!_item || _item->Num() == 0 || !_userRepository || !_accountEntity) co_return;
    // Lives in the coroutine's frame, so it lasts across the co_await and is released only when
    // the whole method ends.
    const LoadingBlock block;
    if (_btnUse) _btnUse->SetInteractable(false);
    shell::PlayOkSE();
    const auto output = co_await _userRepository->RecoveryStaminaAsync(_accountEntity->Account().UserID, 0,
                                                                       {{_item->ID().value_or(""), 1}});
    // The three records are updated as a group; if one was not injected, none is touched. The
    // clocks come second because they read the stamina record that ApplyRecovery has just written.
    if (_userEntity && _userItemListEntity && _userStaminaEntity) {
        ApplyRecovery(output, *_userEntity, *_userItemListEntity, *_userStaminaEntity);
        RestartStaminaClocks(*_userStaminaEntity);
    }
    // Turns the button, disabled before the request, back on if the stack still holds something.
    // The bag may have gone in the meantime, hence the test before its refresh.
    ShowCount();
    if (_bag) _bag->RefreshNodeList();
}

void ItemDetailPopup::OnTapClose() {
    shell::PlayCancelSE();
    // Must be set before Close. Each tap in the bag creates its own detail window, so a closed one
    // is not needed again.
    DeleteOnClose = true;
    Close(true).Subscribe();
}

}  // namespace collection
