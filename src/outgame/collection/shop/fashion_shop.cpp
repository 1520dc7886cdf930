/*
 * Sorts the outfit rows of the master data into three paged lists, turns a tapped slot into a
 * selection with a price and a preview, and buys that selection for gold. A tap travels from the
 * slot's button through the list's OnTapIcon to the section's EnableBuyButton, which stores the
 * equipment and shop row that OnTapBuy later uses. The section's Initialize has to run first,
 * because it hands each list its rows and the reference back to the section. The preview models
 * stand in the world outside the lists, so they are cleared explicitly before a new one is shown
 * and when DestroyPreviews is called.
 */
#include "outgame/collection/shop/fashion_shop.h"

#include <algorithm>

#include "framework/util/engine_utility.h"
#include "framework/util/string_extensions.h"
#include "outgame/collection/characters/character_preview.h"
#include "outgame/collection/common/sprite_loading.h"
#include "outgame/collection/shop/shop_popup.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(collection::FashionShopNode)
YK_COMPONENT(collection::FashonShopContent)
YK_COMPONENT(collection::FashionShopParent)

namespace collection {
namespace {

using OrvLib::Extensions::GroupDigits;
using OrvLib::Extensions::Utility::EngineUtility;

// These three are compared with the category of both shop rows and equipment. They must stay
// consecutive and start at 1, because FashionShopParent::Initialize uses category minus one as the
// index of a list.
constexpr std::uint8_t kWeapon = 1;
constexpr std::uint8_t kCostume = 2;
constexpr std::uint8_t kAccessory = 3;
// Inclusive bound on CharacterID: a piece for character 5 still gets a rig on its character, a
// piece for character 6 leaves only the default figure.
constexpr std::uint32_t kLastPlayable = 5;
constexpr const char* kBought = "購入しました";

/// Switched off first, so that a look-up later in this frame no longer finds what is about to go.
void Destroy(const yk::Ref<yk::GameObject>& object) {
    if (!object) return;
    object->SetActive(false);
    yk::Runtime::Current().Destroy(*object);
}

/// Every model in the world goes: previews of other screens, the map's leader. The objects are collected before
/// any is destroyed.
void DestroyWorldModels() {
    std::vector<yk::Ref<yk::GameObject>> models;
    for (auto* model : yk::Runtime::Current().FindObjectsOfType<yk::anim::SkeletonAnimation>())
        models.emplace_back(model->Owner());
    for (const auto& model : models) Destroy(model);
}

}  // namespace

std::vector<master::Row<master::Equipment>> PreviewPieces(const master::MemoryDatabase& db,
                                                          const userdata::UserCharacterListEntity& characters,
                                                          const userdata::UserEquipmentListEntity& equipments,
                                                          const master::Row<master::Equipment>& piece) {
    // Cleared before the search: a user without this character shows only the chosen piece.
    userdata::Text weaponId;
    userdata::Text costumeId;
    // The loop does not stop at a match, so if two records had the same MasterID the later one
    // would supply both ids. Weapon and costume are always taken from the same record.
    for (const auto& character : *characters.List())
        if (character->MasterID() == piece->CharacterID) {
            weaponId = character->WeaponID();
            costumeId = character->CostumeID();
        }
    // Goes from the user's own equipment id to the user's record, and from its MasterID to the
    // master row. The result is null when the user has no such record or the table has no such
    // row, and the caller then leaves the piece out.
    const auto worn = [&](const userdata::Text& id) -> master::Row<master::Equipment> {
        const auto record = FindUserEquipment(equipments, id);
        return record ? db.EquipmentTable().TryFindByID(record->MasterID()) : nullptr;
    };
    std::vector<master::Row<master::Equipment>> pieces;
    // The chosen piece replaces only its own category. For a costume (category 2) the result is
    // the worn weapon followed by the chosen costume; for an accessory (category 3) neither test
    // matches, so both worn pieces are returned and the accessory itself is not among them.
    const auto weapon = piece->Category == kWeapon ? piece : worn(weaponId);
    const auto costume = piece->Category == kCostume ? piece : worn(costumeId);
    if (weapon) pieces.push_back(weapon);
    if (costume) pieces.push_back(costume);
    return pieces;
}

void FashionShopNode::Describe(yk::Type<FashionShopNode>& type) {
    type.Field("_txtName", &FashionShopNode::_txtName)
        .Field("_imgIcon", &FashionShopNode::_imgIcon)
        .Inject(&FashionShopNode::_masterDbEntity);
}

yk::ui::Button* FashionShopNode::Button() const {
    return Owner().GetComponent<yk::ui::Button>();
}

void FashionShopNode::Initialize(const master::FashionShop& row) {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db) return;
    const auto equipment = db->EquipmentTable().FindByID(row.EquipmentID);
    if (_txtName) _txtName->SetText(equipment->Name.Str());
    LoadSpriteInto(_imgIcon, equipment->ThumbnailName.Str());
}

void FashonShopContent::Describe(yk::Type<FashonShopContent>& type) {
    type.Field("_nodes", &FashonShopContent::_nodes)
        .Field("_txtPage", &FashonShopContent::_txtPage)
        .Inject(&FashonShopContent::_masterDbEntity)
        .Method("OnTapRight", &FashonShopContent::OnTapRight)
        .Method("OnTapLeft", &FashonShopContent::OnTapLeft);
}

// Each time a list is shown, the panel left from a selection in another list is hidden. Before
// Initialize there is no parent yet, so the first enabling may do nothing.
void FashonShopContent::OnEnable() {
    if (_parent) _parent->DisableBuyButton();
}

void FashonShopContent::Initialize(std::vector<master::FashionShop> rows, FashionShopParent* parent) {
    _parent = yk::Ref<FashionShopParent>(parent);
    _rows = std::move(rows);
    // The cursor has to be reset before the two calls below, since the label and the slots are
    // both drawn from it. A new set of rows therefore starts at the first page.
    _page = {0, PageCount(_rows.size(), kShopSlots)};
    WritePage();
    RefreshNodes();
}

void FashonShopContent::WritePage() {
    // A count of 0 is kept for an empty list, which needs its own label here and makes
    // TurnShopPage refuse to turn.
    if (_txtPage) _txtPage->SetText(_page.count == 0 ? "0/0" : _page.Label());
}

void FashonShopContent::RefreshNodes() {
    // The tap callback outlives this call, so it captures a weak reference instead of the bare
    // pointer. If the list has been destroyed by the time of a tap, the test inside fails and
    // nothing happens.
    yk::Ref<FashonShopContent> self(this);
    FillShopSlots(_nodes, _tapSubscriptions, _page, _rows, [self](const master::FashionShop& row) {
        if (self) self->OnTapIcon(row);
    });
}

void FashonShopContent::OnTapRight() {
    // TurnShopPage moves the cursor and plays the page sound; false means there is no page, so the
    // label and slots stay as they are.
    if (!TurnShopPage(_page, true)) return;
    WritePage();
    RefreshNodes();
}

void FashonShopContent::OnTapLeft() {
    if (!TurnShopPage(_page, false)) return;
    WritePage();
    RefreshNodes();
}

void FashonShopContent::OnTapIcon(const master::FashionShop& row) {
    shell::PlayTapSE();
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db || !_parent) return;
    // Passes the equipment and the shop row on together: the section needs the first for name and
    // preview, the second for price and purchase id.
    _parent->EnableBuyButton(db->EquipmentTable().FindByID(row.EquipmentID), row);
}

void FashionShopParent::Describe(yk::Type<FashionShopParent>& type) {
    using P = FashionShopParent;
    type.Field("_weaponShopContent", &P::_weaponShopContent)
        .Field("_costumeShopContent", &P::_costumeShopContent)
        .Field("_accessoryShopContent", &P::_accessoryShopContent)
        .Field("_goldBuyPanel", &P::_goldBuyPanel)
        .Field("_txtName", &P::_txtName)
        .Field("_txtPrice", &P::_txtPrice)
        .Field("_btnBuyGold", &P::_btnBuyGold)
        .Field("_orbBuyPanel", &P::_orbBuyPanel)
        .Field("_txtOrb", &P::_txtOrb)
        .Field("_txtGold", &P::_txtGold)
        .Field("_shopTouchBlock", &P::_shopTouchBlock)
        .Field("_stageEnterPos", &P::_stageEnterPos)
        .Inject(&P::_accountEntity)
        .Inject(&P::_masterDbEntity)
        .Inject(&P::_userRepository)
        .Inject(&P::_userEntity)
        .Inject(&P::_userEquipmentListEntity)
        .Inject(&P::_userCharacterListEntity)
        .Method("OnTapBuy", &P::OnTapBuy);
}

void FashionShopParent::Initialize() {
    DisableBuyButton();
    if (_shopTouchBlock) _shopTouchBlock->SetEnabled(false);
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db) return;
    std::vector<master::FashionShop> lists[3];
    // The range test protects the array index as well as filtering: category 1 goes to lists[0]
    // and category 3 to lists[2], while a row of category 0 or 4 is skipped.
    for (const auto& row : db->FashionShopTable().Rows())
        if (row.Category >= kWeapon && row.Category <= kAccessory) lists[row.Category - 1].push_back(row);
    if (_weaponShopContent) _weaponShopContent->Initialize(std::move(lists[0]), this);
    if (_costumeShopContent) _costumeShopContent->Initialize(std::move(lists[1]), this);
    if (_accessoryShopContent) _accessoryShopContent->Initialize(std::move(lists[2]), this);
    _shopAnim = yk::Ref<yk::GameObject>(FindShopAnimation());
}

void FashionShopParent::DisableBuyButton() {
    if (_goldBuyPanel) _goldBuyPanel->SetActive(false);
    if (_orbBuyPanel) _orbBuyPanel->SetActive(false);
}

// Serves both a tap on a slot and the refresh after a purchase. In the second case `row` refers to
// the value inside _selectedFashionShopData itself; assigning it to a filled optional assigns in
// place, so the reference stays valid for the price lines below.
void FashionShopParent::EnableBuyButton(master::Row<master::Equipment> equipment, const master::FashionShop& row) {
    _selectedEquipmentData = std::move(equipment);
    _selectedFashionShopData = row;
    if (_txtName && _selectedEquipmentData) _txtName->SetText(_selectedEquipmentData->Name.Str());
    if (_txtPrice) _txtPrice->SetText("X " + std::to_string(row.PriceGold));
    // Exactly enough is enough: 300 gold can buy a piece at 300, 299 cannot. Without a user entity
    // the button stays disabled.
    if (_btnBuyGold) _btnBuyGold->SetInteractable(_userEntity && _userEntity->Gold() >= row.PriceGold);
    if (_goldBuyPanel) _goldBuyPanel->SetActive(true);
    // This has to precede LoadPreviewRig, because it removes every skeleton model in the world and
    // would take a freshly built rig with it.
    DefaultRigModelPreview();
    if (_selectedEquipmentData && _selectedEquipmentData->CharacterID <= kLastPlayable &&
        _selectedEquipmentData->Category != kAccessory) {
        Destroy(_obj);
        LoadPreviewRig();
    }
}

void FashionShopParent::DefaultRigModelPreview() {
    // Old models go before the new one is created; in the reverse order the sweep could catch the
    // new figure too. The sweep also removes the rig of an earlier selection, which matters for an
    // accessory, where no new rig follows.
    Destroy(_defObj);
    DestroyWorldModels();
    auto* model = EngineUtility::Instantiate(nullptr, std::string_view(kDefaultPreviewModel), true);
    if (model) model->GetTransform().SetLocalPosition(_stageEnterPos);
    _defObj = yk::Ref<yk::GameObject>(model);
}

void FashionShopParent::LoadPreviewRig() {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    if (!db || !_selectedEquipmentData || !_userCharacterListEntity || !_userEquipmentListEntity) return;
    const auto pieces =
        PreviewPieces(*db, *_userCharacterListEntity, *_userEquipmentListEntity, _selectedEquipmentData);
    auto* model = BuildPreview(_selectedEquipmentData->CharacterID, pieces);
    if (!model) return;
    model->GetTransform().SetLocalPosition(_stageEnterPos);
    // Keeps the object that owns the returned component, so that Destroy later removes the whole
    // model.
    _obj = yk::Ref<yk::GameObject>(&model->Owner());
}

void FashionShopParent::DestroyPreviews() {
    Destroy(_defObj);
    Destroy(_obj);
}

yk::Task<> FashionShopParent::OnTapBuy(std::int32_t num) {
    // Both 1 and 2 lead to the same gold purchase of the selected row; other numbers, or a tap
    // before anything was selected, end here without a sound or a request.
    if ((num != 1 && num != 2) || !_selectedFashionShopData || !_userRepository || !_accountEntity || !_userEntity)
        co_return;
    shell::PlayOkSE();
    // Covers the shop while the request is running, so that the selection read again after the
    // wait is still the one that was bought.
    if (_shopTouchBlock) _shopTouchBlock->SetEnabled(true);
    if (_shopAnim) _shopAnim->SetActive(true);
    const auto output = co_await _userRepository->BuyEquipmentByGoldAsync(_accountEntity->Account().UserID,
                                                                          _selectedFashionShopData->ID);
    // The balances are replaced by the ones in the reply, not reduced locally. They must be stored
    // before EnableBuyButton and RefreshCounters below, which read them.
    _userEntity->UpdateOrb(output.Orb);
    _userEntity->UpdateFreeOrb(output.FreeOrb);
    _userEntity->UpdateGold(output.Gold);
    if (output.BoughtEquipment && _userEquipmentListEntity) _userEquipmentListEntity->Add(*output.BoughtEquipment);

    auto* dialog = EngineUtility::Instantiate<OKPopup>(nullptr, std::string_view(shell::kOkPopupPath));
    if (dialog) dialog->SetTitle(kBought);
    if (_shopTouchBlock) _shopTouchBlock->SetEnabled(false);
    if (_shopAnim) _shopAnim->SetActive(false);
    if (auto* manager = GameManager::Instance()) manager->PlayTreasureGetSE();
    // Rechecks the price against the new balance: with 500 gold and a price of 300, the remaining
    // 200 disables the button. It also rebuilds the preview.
    EnableBuyButton(_selectedEquipmentData, *_selectedFashionShopData);
    RefreshCounters();
    if (dialog) PopupManager::Open(dialog, false, true).Subscribe();
}

void FashionShopParent::RefreshCounters() {
    if (!_userEntity) return;
    if (_txtOrb) _txtOrb->SetText(GroupDigits(OrbTotal(*_userEntity)));
    if (_txtGold) _txtGold->SetText(GroupDigits(_userEntity->Gold()));
}

}  // namespace collection
