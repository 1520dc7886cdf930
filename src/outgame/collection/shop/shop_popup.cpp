/*
 * Runs the shop window and its item section: battle items and other items for gold, and gold packs
 * for orbs. ShopPopup starts both sections, switches their tabs and polls the user's balances;
 * ItemShopParent divides the master rows among three ItemShopContent lists and makes the
 * purchases. A tapped slot goes through its list's OnTapIcon to EnableBuyButton, which stores the
 * selection that OnTapBuy uses. Paging, the orb sum, the clerk's voice and the shop animation
 * look-up are free functions, some of them shared with the outfit section.
 */
#include "outgame/collection/shop/shop_popup.h"

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "framework/util/engine_utility.h"
#include "framework/util/string_extensions.h"
#include "outgame/collection/common/sprite_loading.h"
#include "outgame/collection/shop/fashion_shop.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "shell/core/app_popups.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "shell/core/recovery_stamina_popup.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(collection::ItemShopNode)
YK_COMPONENT(collection::ItemShopContent)
YK_COMPONENT(collection::ItemShopParent)
YK_COMPONENT(collection::ShopPopup)

namespace collection {
namespace {

using OrvLib::Extensions::GroupDigits;
using OrvLib::Extensions::Utility::EngineUtility;

// Categories of the OtherShop table that have a list here. A row with another category, such as 2,
// appears in neither list.
constexpr std::uint32_t kBattleItems = 1;
constexpr std::uint32_t kOtherItems = 3;
constexpr const char* kGoldIcon = "Sprite/Item/Othres/icon_gold128.png";
constexpr const char* kGreeting = "Sound/Voice/Quilla/sys_0508quilla_061.wav";
constexpr const char* kGoodbye = "Sound/Voice/Quilla/sys_0508quilla_062.wav";
constexpr const char* kItemsLine = "Sound/Voice/Quilla/sys_0508quilla_064.wav";
constexpr const char* kBought = "購入しました";
constexpr const char* kShopSettings = "Settings/Shop";
constexpr const char* kLegalPage = "tokutei.html";
// The same words as the shop's link to it.
constexpr const char* kLegalPageTitle = "特定商取引法に基づく表記";

void PlayTreasureSE() {
    if (auto* manager = GameManager::Instance()) manager->PlayTreasureGetSE();
}

}  // namespace

std::optional<std::string> LegalPageAddress(std::string_view published) {
    // The empty case must be handled first, because back() needs at least one character. After
    // that exactly one slash joins the parts when the base ends in one or none: "base" and "base/"
    // both give "base/tokutei.html".
    if (published.empty()) return std::nullopt;
    std::string address(published);
    if (address.back() != '/') address += '/';
    return address + kLegalPage;
}

bool TurnShopPage(PageCursor& page, bool forward) {
    // With no pages there is nothing to move to, so neither the sound nor the cursor is touched
    // and the caller skips its redraw.
    if (page.count == 0) return false;
    shell::PlayPageSE();
    if (forward)
        page.Next();
    else
        page.Previous();
    return true;
}

// Both kinds of orb count towards a price: 5 orbs and 3 free orbs cover a price of 8.
std::uint32_t OrbTotal(const userdata::UserEntity& user) {
    return user.Orb() + user.FreeOrb();
}

// The system sound is not played at once but together with the voice, when the clip has loaded.
// The callback captures only the function pointer, so the window may close in the meantime;
// `systemSound` must not be null, as it is called untested.
void PlayClerkVoice(std::string address, void (*systemSound)()) {
    yk::Resources::LoadAsync<audio::AudioClip>(std::move(address))
        .Then([systemSound](const yk::Task<std::shared_ptr<audio::AudioClip>>& task) {
            // A clip that fails to load ends the whole step: running sounds go on and the system
            // sound is left out as well.
            if (task.IsFaulted() || !task.Result()) return;
            auto* manager = GameManager::Instance();
            auto* sound = manager ? manager->SoundManager() : nullptr;
            // Stopping comes first, so that it ends only earlier sounds and not the system sound
            // and voice started right after it.
            if (sound) sound->StopSeAll(0);
            systemSound();
            if (sound) sound->PlayVoice(task.Result(), false);
        });
}

// Returns null if the canvas or its child is absent. Both sections keep the result in a reference
// and test it before use, so the shop also works without the animation.
yk::GameObject* FindShopAnimation() {
    auto* canvas = yk::Runtime::Current().Find("AnimCanvas");
    yk::Transform* anim = canvas ? canvas->GetTransform().Find("ShopAnime") : nullptr;
    return anim ? &anim->Owner() : nullptr;
}

void ItemShopNode::Describe(yk::Type<ItemShopNode>& type) {
    type.Field("_txtName", &ItemShopNode::_txtName)
        .Field("_imgIcon", &ItemShopNode::_imgIcon)
        .Field("_txtAmount", &ItemShopNode::_txtAmount)
        .Inject(&ItemShopNode::_masterDbEntity);
}

yk::ui::Button* ItemShopNode::Button() const {
    return Owner().GetComponent<yk::ui::Button>();
}

// Item rows fill the name, gold rows the amount; each overload leaves the other's text alone.
void ItemShopNode::Initialize(const master::OtherShop& row) {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db) return;
    const auto item = db->ItemTable().FindByID(row.ItemID);
    LoadSpriteInto(_imgIcon, item->ThumbnailName.Str());
    if (_txtName) _txtName->SetText(item->Name.Str());
}

void ItemShopNode::Initialize(const master::GoldShop& row) {
    if (_txtAmount) _txtAmount->SetText("x " + std::to_string(row.GoldNum));
    LoadSpriteInto(_imgIcon, kGoldIcon);
}

void ItemShopContent::Describe(yk::Type<ItemShopContent>& type) {
    type.Field("_nodes", &ItemShopContent::_nodes)
        .Field("_txtPage", &ItemShopContent::_txtPage)
        .Inject(&ItemShopContent::_masterDbEntity)
        .Method("OnTapRight", &ItemShopContent::OnTapRight)
        .Method("OnTapLeft", &ItemShopContent::OnTapLeft);
}

void ItemShopContent::OnEnable() {
    if (_parent) _parent->DisableBuyButton();
}

void ItemShopContent::Initialize(std::vector<master::OtherShop> rows, ItemShopParent* parent) {
    _parent = yk::Ref<ItemShopParent>(parent);
    _otherShops = std::move(rows);
    Paginate(_otherShops->size());
}

void ItemShopContent::Initialize(std::vector<master::GoldShop> rows, ItemShopParent* parent) {
    _parent = yk::Ref<ItemShopParent>(parent);
    // A list is normally given one kind of row, and which optional is filled decides what
    // RefreshNodes draws. It must be set before Paginate, which draws at once.
    _goldShops = std::move(rows);
    Paginate(_goldShops->size());
}

void ItemShopContent::Paginate(std::size_t count) {
    // At least one page is kept even for no rows, so unlike an outfit list an empty item list
    // still has a page label and its arrows still play the page sound.
    _page = {0, std::max(PageCount(count, kShopSlots), 1)};
    WritePage();
    RefreshNodes();
}

void ItemShopContent::WritePage() {
    if (_txtPage) _txtPage->SetText(_page.Label());
}

void ItemShopContent::RefreshNodes() {
    yk::Ref<ItemShopContent> self(this);
    // The generic parameter lets one callback serve both row types: the type of `row` selects the
    // matching OnTapIcon overload. The weak reference makes a tap on a destroyed list do nothing.
    const auto tapped = [self](const auto& row) {
        if (self) self->OnTapIcon(row);
    };
    // The gold packs take precedence when both kinds were given.
    if (_goldShops)
        FillShopSlots(_nodes, _tapSubscriptions, _page, *_goldShops, tapped);
    else
        FillShopSlots(_nodes, _tapSubscriptions, _page, _otherShops.value_or(std::vector<master::OtherShop>{}), tapped);
}

void ItemShopContent::OnTapRight() {
    if (!TurnShopPage(_page, true)) return;
    WritePage();
    RefreshNodes();
}

void ItemShopContent::OnTapLeft() {
    if (!TurnShopPage(_page, false)) return;
    WritePage();
    RefreshNodes();
}

void ItemShopContent::OnTapIcon(const master::OtherShop& row) {
    shell::PlayTapSE();
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db || !_parent) return;
    _parent->EnableBuyButton(db->ItemTable().FindByID(row.ItemID), row);
}

void ItemShopContent::OnTapIcon(const master::GoldShop& row) {
    shell::PlayTapSE();
    // A gold pack needs no master item, so the row alone is passed on, and no database is
    // required.
    if (_parent) _parent->EnableBuyButton(row);
}

void ItemShopParent::Describe(yk::Type<ItemShopParent>& type) {
    using P = ItemShopParent;
    type.Field("_battleShopContent", &P::_battleShopContent)
        .Field("_goldShopContent", &P::_goldShopContent)
        .Field("_otherShopContent", &P::_otherShopContent)
        .Field("_itemBuyPanel", &P::_itemBuyPanel)
        .Field("_txtItemName", &P::_txtItemName)
        .Field("_txtItemPrice", &P::_txtItemPrice)
        .Field("_btnBuyItem", &P::_btnBuyItem)
        .Field("_goldBuyPanel", &P::_goldBuyPanel)
        .Field("_txtGoldName", &P::_txtGoldName)
        .Field("_txtGoldPrice", &P::_txtGoldPrice)
        .Field("_btnBuyGold", &P::_btnBuyGold)
        .Field("_txtOrb", &P::_txtOrb)
        .Field("_txtGold", &P::_txtGold)
        .Field("_shopTouchBlock", &P::_shopTouchBlock)
        .Inject(&P::_accountEntity)
        .Inject(&P::_userEntity)
        .Inject(&P::_userItemListEntity)
        .Inject(&P::_userRepository)
        .Inject(&P::_masterDbEntity)
        .Method("OnTapBuy", &P::OnTapBuy);
}

void ItemShopParent::Initialize() {
    DisableBuyButton();
    if (_shopTouchBlock) _shopTouchBlock->SetEnabled(false);
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db) return;
    std::vector<master::OtherShop> battle;
    std::vector<master::OtherShop> other;
    for (const auto& row : db->OtherShopTable().Rows()) {
        if (row.Category == kBattleItems) battle.push_back(row);
        if (row.Category == kOtherItems) other.push_back(row);
    }
    const auto& gold = db->GoldShopTable().Rows();
    // Logs the number of gold packs in the master data, not the user's gold.
    Debug::Log("gold = " + std::to_string(gold.size()));
    if (_battleShopContent) _battleShopContent->Initialize(std::move(battle), this);
    // The table's rows are only borrowed by reference, so the list gets a copy of its own; the two
    // filtered vectors above are local and can be moved.
    if (_goldShopContent) _goldShopContent->Initialize(std::vector<master::GoldShop>(gold.begin(), gold.end()), this);
    if (_otherShopContent) _otherShopContent->Initialize(std::move(other), this);
    _shopAnim = yk::Ref<yk::GameObject>(FindShopAnimation());
}

void ItemShopParent::DisableBuyButton() {
    if (_itemBuyPanel) _itemBuyPanel->SetActive(false);
    if (_goldBuyPanel) _goldBuyPanel->SetActive(false);
}

// Shows the item panel without hiding the gold panel. That is left to the lists' OnEnable and to
// ShopPopup::ShowTab, which clear both panels when the view changes.
void ItemShopParent::EnableBuyButton(master::Row<master::Item> item, const master::OtherShop& row) {
    shell::PlayTapSE();
    _selectedItemData = std::move(item);
    _selectedOtherShopData = row;
    if (_txtItemName && _selectedItemData) _txtItemName->SetText(_selectedItemData->Name.Str());
    if (_txtItemPrice) _txtItemPrice->SetText("X " + std::to_string(row.PriceGold));
    if (_btnBuyItem) _btnBuyItem->SetInteractable(_userEntity && _userEntity->Gold() >= row.PriceGold);
    if (_itemBuyPanel) _itemBuyPanel->SetActive(true);
}

void ItemShopParent::EnableBuyButton(const master::GoldShop& row) {
    // After a purchase `row` is the value inside this same optional. The assignment then works in
    // place and the reference remains usable below.
    _selectedGoldShopData = row;
    if (_txtGoldName) _txtGoldName->SetText(std::to_string(row.GoldNum) + "ゴールド");
    if (_txtGoldPrice) _txtGoldPrice->SetText("X " + std::to_string(row.PriceOrb));
    // Gold packs are priced in orbs, so the test uses the sum of both kinds; equality is enough,
    // and a missing user entity disables the button.
    if (_btnBuyGold) _btnBuyGold->SetInteractable(_userEntity && OrbTotal(*_userEntity) >= row.PriceOrb);
    if (_goldBuyPanel) _goldBuyPanel->SetActive(true);
}

// `num` selects the purchase: 1 buys the selected item with gold, 2 buys the selected gold pack
// with orbs. Each selection is remembered separately, so choosing a pack does not overwrite the
// chosen item.
yk::Task<> ItemShopParent::OnTapBuy(std::int32_t num) {
    if (!_userRepository || !_accountEntity || !_userEntity) co_return;
    shell::PlayOkSE();
    // The block and the animation stay on during the wait for the reply and are switched off
    // before the dialog opens.
    if (_shopTouchBlock) _shopTouchBlock->SetEnabled(true);
    if (_shopAnim) _shopAnim->SetActive(true);
    const auto userId = _accountEntity->Account().UserID;
    if (num == 1 && _selectedOtherShopData) {
        const auto output = co_await _userRepository->BuyItemByGoldAsync(userId, _selectedOtherShopData->ID);
        // The reply carries the new balances, which overwrite the local ones. Only then does
        // EnableBuyButton run again, so the button reflects what is left: after paying 100 of 150
        // gold, a second item at 100 is no longer offered.
        _userEntity->UpdateOrb(output.Orb);
        _userEntity->UpdateFreeOrb(output.FreeOrb);
        _userEntity->UpdateGold(output.Gold);
        if (output.BoughtItem && _userItemListEntity) _userItemListEntity->Update(*output.BoughtItem);
        EnableBuyButton(_selectedItemData, *_selectedOtherShopData);
    } else if (num == 2 && _selectedGoldShopData) {
        const auto output = co_await _userRepository->BuyGold(userId, _selectedGoldShopData->ID);
        _userEntity->UpdateOrb(output.Orb);
        _userEntity->UpdateFreeOrb(output.FreeOrb);
        _userEntity->UpdateGold(output.Gold);
        EnableBuyButton(*_selectedGoldShopData);
    }
    auto* dialog = EngineUtility::Instantiate<OKPopup>(nullptr, std::string_view(shell::kOkPopupPath));
    if (dialog) dialog->SetTitle(kBought);
    if (_shopTouchBlock) _shopTouchBlock->SetEnabled(false);
    if (_shopAnim) _shopAnim->SetActive(false);
    PlayTreasureSE();
    RefreshCounters();
    if (dialog) PopupManager::Open(dialog, false, true).Subscribe();
}

void ItemShopParent::RefreshCounters() {
    auto* manager = GameManager::Instance();
    // Prefers the game manager's user and falls back on the injected one if there is no manager or
    // it has no user.
    const auto& user = manager && manager->UserEntity() ? manager->UserEntity() : _userEntity;
    if (!user) return;
    if (_txtOrb) _txtOrb->SetText(GroupDigits(OrbTotal(*user)));
    if (_txtGold) _txtGold->SetText(GroupDigits(user->Gold()));
}

void ShopPopup::Describe(yk::Type<ShopPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_itemShopParent", &ShopPopup::_itemShopParent)
        .Field("_fashionShopParent", &ShopPopup::_fashionShopParent)
        .Field("_txtOrb", &ShopPopup::_txtOrb)
        .Field("_txtGold", &ShopPopup::_txtGold)
        .Field("_tabs", &ShopPopup::_tabs)
        .Field("_tabPanels", &ShopPopup::_tabPanels)
        .Inject(&ShopPopup::_userEntity)
        .Method("OnTapBtnItem", &ShopPopup::OnTapBtnItem)
        .Method("OnTapKiyaku", &ShopPopup::OnTapKiyaku)
        .Method("OnTapClose", &ShopPopup::OnTapClose)
        .Method("ShowTab", &ShopPopup::ShowTab);
}

void ShopPopup::Start() {
    // The sections come first, as their lists get their rows and parent here. The counters are
    // then filled directly instead of waiting for the first Update.
    if (_fashionShopParent) _fashionShopParent->Initialize();
    if (_itemShopParent) _itemShopParent->Initialize();
    OrbTextRefresh();
    if (_userEntity) OnGoldValueChange(_userEntity->Gold());
    PlayClerkVoice(kGreeting, shell::PlayTapSE);
}

// Balances can change in either section or elsewhere, so the window compares them with the last
// shown values each frame and rewrites a text only on a difference. For orbs the sum is compared:
// going from 5 and 3 to 4 and 4 is still 8 and needs no redraw.
void ShopPopup::Update() {
    if (!_userEntity) return;
    if (_seenOrb != std::uint64_t{_userEntity->Orb()} + _userEntity->FreeOrb()) OnOrbValueChange(_userEntity->Orb());
    if (_seenGold != _userEntity->Gold()) OnGoldValueChange(_userEntity->Gold());
}

// The argument is ignored because it carries only one kind of orb; the refresh reads both from the
// user entity.
void ShopPopup::OnOrbValueChange(std::uint32_t) {
    OrbTextRefresh();
}

void ShopPopup::OrbTextRefresh() {
    if (!_userEntity) return;
    // Widened to 64 bits before adding, so the sum cannot wrap. It is recorded even if there is no
    // text to write, otherwise Update would call this again every frame.
    _seenOrb = std::uint64_t{_userEntity->Orb()} + _userEntity->FreeOrb();
    if (_txtOrb) _txtOrb->SetText(GroupDigits(*_seenOrb));
}

void ShopPopup::OnGoldValueChange(std::uint32_t) {
    if (!_userEntity) return;
    _seenGold = _userEntity->Gold();
    if (_txtGold) _txtGold->SetText(GroupDigits(*_seenGold));
}

void ShopPopup::OnTapBtnItem() {
    PlayClerkVoice(kItemsLine, shell::PlayTapSE);
}

void ShopPopup::OnTapKiyaku() {
    shell::PlayTapSE();
    std::string published;
    // The text stays empty if the asset is absent, has no "LegalPages" entry, or holds something
    // other than a string there. All these cases end in the warning below instead of an opened
    // page.
    if (yk::Resources::Exists<yk::DataAsset>(kShopSettings))
        if (const auto settings = yk::Resources::Load<yk::DataAsset>(kShopSettings))
            if (const yk::Data* value = settings->data.Find("LegalPages"); value && value->IsString())
                published = value->AsString();
    const auto address = LegalPageAddress(published);
    if (!address) {
        Debug::LogWarning("the shop's settings give no address for the legal notices");
        return;
    }
    auto* page = EngineUtility::Instantiate<WebViewPopup>(nullptr, std::string_view(shell::kWebViewPopupPath));
    if (!page) throw std::runtime_error(std::string("no ") + shell::kWebViewPopupPath);
    page->SetUrl(*address);
    page->SetTitle(kLegalPageTitle);
    PopupManager::Open(page, false, true).Subscribe();
}

void ShopPopup::ShowTab(std::int32_t index) {
    // Besides rejecting an index outside the tabs, this ignores a tab that is not on, so a call
    // for the tab being switched off does not bring its panel back.
    if (index < 0 || static_cast<std::size_t>(index) >= _tabs.size() || !_tabs[index] || !_tabs[index]->IsOn()) return;
    // Each section hides its own buy panels when one of its lists shows; a list of the other section must hide
    // them too.
    if (_itemShopParent) _itemShopParent->DisableBuyButton();
    if (_fashionShopParent) _fashionShopParent->DisableBuyButton();
    // Exactly the panel with the tab's index is left active: with three panels and index 1, panels
    // 0 and 2 are hidden.
    for (std::size_t i = 0; i < _tabPanels.size(); ++i)
        if (_tabPanels[i]) _tabPanels[i]->SetActive(static_cast<std::int32_t>(i) == index);
}

void ShopPopup::OnTapClose() {
    PlayClerkVoice(kGoodbye, shell::PlayCancelSE);
    // The scene under the window shows the orbs too.
    for (auto* scene : EngineUtility::FindObjectsOfType<AppSceneBase>())
        if (auto* counter = dynamic_cast<shell::IOrbCounter*>(scene); counter && _userEntity)
            counter->OnOrbValueChange(_userEntity->Orb());
    // The section holds its preview models only weakly, so they have to be destroyed here
    // explicitly rather than left to go with the window.
    if (_fashionShopParent) _fashionShopParent->DestroyPreviews();
    // Set before Close, so that the flag is already in place when closing begins.
    DeleteOnClose = true;
    Close(true).Subscribe();
}

}  // namespace collection
