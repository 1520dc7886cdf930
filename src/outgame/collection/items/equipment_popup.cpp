/*
 * Shows the user's pieces for one character and category, sorted and split into pages of four, in
 * two windows: one equips a piece, the other picks one to upgrade. In both, `Initialize` builds
 * the list and the page cursor, and `RefreshEquipmentList` binds the visible slots, again after
 * each page turn. The list, the cursor and the tap subscriptions must agree, so a refresh drops a
 * slot's old listener before it binds the next piece. The equip window also keeps a selection
 * across pages, marked by a frame once its picture has arrived, and accept sends that selection.
 * Both windows open the upgrade window, but only the picking one passes itself along to be
 * refilled when that closes.
 */
#include "outgame/collection/items/equipment_popup.h"

#include <algorithm>

#include "framework/util/engine_utility.h"
#include "outgame/collection/characters/character_preview.h"
#include "outgame/collection/common/loading_block.h"
#include "outgame/collection/common/ordering.h"
#include "outgame/collection/common/sprite_loading.h"
#include "outgame/collection/items/equipment_upgrade_popup.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(collection::EquipmentNode)
YK_COMPONENT(collection::EquipmentPopup)
YK_COMPONENT(collection::UpgradeEquipmentSelectPopup)

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

// Also the length of both windows' `_iconTapSubscription` arrays, which are indexed by slot
// without a check of their own: a larger value here needs larger arrays there.
constexpr std::size_t kSlots = 4;
constexpr std::string_view kHeroName = "ヴェサ";

// An id of -1 means that no listener is held. The id is reset even when the button is gone, so a
// second call does nothing.
void ClearTap(yk::ui::Button* button, int& subscription) {
    if (button && subscription >= 0) button->onClick.RemoveListener(subscription);
    subscription = -1;
}

/// The picture of a slot: the first child of its button.
yk::Ref<yk::ui::Image> PictureOf(const yk::ui::Button* button) {
    if (!button || button->Owner().Children().empty()) return {};
    return yk::Ref<yk::ui::Image>(button->Owner().Children().front()->GetComponent<yk::ui::Image>());
}

/// Level text and grade stars of one slot.
void ShowGrade(const std::vector<yk::Ref<yk::ui::Text>>& levels, const std::vector<yk::Ref<yk::ui::Image>>& stars,
               std::size_t slot, const userdata::UserEquipmentEntity& piece) {
    // The star and level lists are bounded one by one, as either may be shorter than the row of
    // slots. When the atlas gives no sprite, the star keeps the one it had.
    if (slot < stars.size() && stars[slot])
        if (auto sprite = CommonAtlasSprite(StarSpriteName(piece.UpgradeNum()))) stars[slot]->SetSprite(sprite);
    if (slot < levels.size() && levels[slot]) levels[slot]->SetText("Lv." + std::to_string(piece.Level()));
}

}  // namespace

std::vector<std::shared_ptr<userdata::UserEquipmentEntity>> CharacterPieces(
    const master::MemoryDatabase& db, const userdata::UserEquipmentListEntity& equipments, std::uint32_t masterId,
    EquipmentCategory category) {
    std::vector<std::shared_ptr<userdata::UserEquipmentEntity>> pieces;
    for (const auto& piece : *equipments.List()) {
        const auto row = db.EquipmentTable().FindByID(piece->MasterID());
        if (row->CharacterID == masterId && row->Category == static_cast<std::uint8_t>(category))
            pieces.push_back(piece);
    }
    // The sort has to be stable for copies of one piece to keep their places between refills:
    // master ids 12, 5, 12 become 5, then the first 12, then the second.
    StableSortBy(pieces, [](const auto& piece) { return piece->MasterID(); });
    return pieces;
}

std::string CategoryName(EquipmentCategory category) {
    switch (category) {
        case EquipmentCategory::Weapon: return "武器";
        case EquipmentCategory::Costume: return "衣装";
        default: return "装飾";
    }
}

// The search resumes behind the inserted name. A user name that itself contains the hero's name is
// therefore not replaced again, which would never end. An empty user name simply removes the
// hero's name from the text.
std::string WithUserName(std::string_view text, std::string_view userName) {
    std::string result(text);
    for (auto at = result.find(kHeroName); at != std::string::npos; at = result.find(kHeroName, at + userName.size()))
        result.replace(at, kHeroName.size(), userName);
    return result;
}

void EquipmentNode::Describe(yk::Type<EquipmentNode>& type) {
    type.Field("Button", &EquipmentNode::_button);
}

// The injected members may be null: each use in this window tests them first and does without.
void EquipmentPopup::Describe(yk::Type<EquipmentPopup>& type) {
    using P = EquipmentPopup;
    type.Base<OrvLib::UI::Window>()
        .Field("_equipmentIcons", &P::_equipmentIcons)
        .Field("_equipmentLvTexts", &P::_equipmentLvTexts)
        .Field("_equipmentEvoNumImgs", &P::_equipmentEvoNumImgs)
        .Field("_txtEquipmentName", &P::_txtEquipmentName)
        .Field("_txtEquipmentText", &P::_txtEquipmentText)
        .Field("_equipmentIcon", &P::_equipmentIcon)
        .Field("_txtPageNum", &P::_txtPageNum)
        .Field("_txtCategory", &P::_txtCategory)
        .Field("_selectedFrame", &P::_selectedFrame)
        .Field("_defaultFrame", &P::_defaultFrame)
        .Inject(&P::_userEquipmentListEntity)
        .Inject(&P::_masterDbEntity)
        .Inject(&P::_userRepository)
        .Inject(&P::_userEntity)
        .Method("OnTapAccept", &P::OnTapAccept)
        .Method("OnTapCancel", &P::OnTapCancel)
        .Method("OnTapRight", &P::OnTapRight)
        .Method("OnTapLeft", &P::OnTapLeft)
        .Method("OnTapUpgrade", &P::OnTapUpgrade);
}

// The selection, the list and the page must all be set before the refresh at the end, which
// compares each listed piece with the selection. `parent` may be null; accept then changes the
// character without telling a detail window.
void EquipmentPopup::Initialize(std::shared_ptr<userdata::UserCharacterEntity> data, CharacterDetailPopup* parent,
                                EquipmentCategory category, std::shared_ptr<userdata::UserEquipmentEntity> selected) {
    _selectedEquipment = std::move(selected);
    // No slot carries the selection frame yet. `SlotFrame` answers null for -1, so the first
    // selection has no old frame to reset.
    _selectedEquipmentIcon = -1;
    _parent = yk::Ref<CharacterDetailPopup>(parent);
    _data = std::move(data);
    _category = category;
    _charaStandingImg =
        parent ? yk::Ref<CharacterStandingImage>(parent->Owner().GetComponentInChildren<CharacterStandingImage>(true))
               : yk::Ref<CharacterStandingImage>();
    if (_txtCategory) _txtCategory->SetText(CategoryName(category));

    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    // Without master data, a character or the user's list the window still opens, with an empty
    // list and its slots hidden.
    _equipmentList = db && _data && _userEquipmentListEntity
                         ? CharacterPieces(*db, *_userEquipmentListEntity, _data->MasterID(), category)
                         : std::vector<std::shared_ptr<userdata::UserEquipmentEntity>>{};
    _page = {0, PageCount(_equipmentList.size(), kSlots)};
    if (_txtEquipmentName) _txtEquipmentName->SetText("");
    if (_txtEquipmentText) _txtEquipmentText->SetText("");
    WritePage(true);
    // Hidden until the worn piece's picture has loaded, or until a slot becomes the selection;
    // with nothing worn and no tap it stays hidden.
    if (_equipmentIcon) _equipmentIcon->SetEnabled(false);

    // Compared by pointer: `selected` must be the very object held in the user's list, not an
    // equal copy, or the large picture and the texts are not filled here.
    const auto shown = std::ranges::find(_equipmentList, _selectedEquipment);
    if (db && _selectedEquipment && shown != _equipmentList.end()) {
        const auto row = db->EquipmentTable().FindByID(_selectedEquipment->MasterID());
        yk::Ref<EquipmentPopup> self(this);
        LoadSpriteInto(_equipmentIcon, row->ThumbnailName.Str(), [self](std::shared_ptr<render::Sprite> sprite) {
            // The load can end after the window has gone; the reference then tests false and the
            // sprite is dropped.
            if (!self) return;
            // Kept apart from the image because `OnTapUpgrade` hands it on to the upgrade window.
            self->_sprite = sprite;
            if (!self->_equipmentIcon) return;
            self->_equipmentIcon->SetEnabled(true);
            self->_equipmentIcon->SetSprite(std::move(sprite));
        });
        if (_txtEquipmentName) _txtEquipmentName->SetText(row->Name.Str());
        if (_txtEquipmentText)
            _txtEquipmentText->SetText(
                WithUserName(row->Description.View(), _userEntity ? _userEntity->Name().value_or("") : ""));
    }
    RefreshEquipmentList();
}

void EquipmentPopup::WritePage(bool opening) {
    if (!_txtPageNum) return;
    // An empty list opens on "1/1"; a page turn writes the page over the count as it is, "1/0" then.
    _txtPageNum->SetText(opening && _equipmentList.empty() ? "1/1" : _page.Label());
}

// The frame is the image on the button's own object, while the picture is the image on its first
// child. Out-of-range slots, -1 among them, give null, so callers can pass
// `_selectedEquipmentIcon` as it stands.
yk::ui::Image* EquipmentPopup::SlotFrame(std::int32_t slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _equipmentIcons.size() || !_equipmentIcons[slot]) return nullptr;
    return _equipmentIcons[slot]->Owner().GetComponent<yk::ui::Image>();
}

yk::Ref<yk::ui::Image> EquipmentPopup::SlotPicture(std::size_t slot) const {
    return slot < _equipmentIcons.size() ? PictureOf(_equipmentIcons[slot].Get()) : yk::Ref<yk::ui::Image>();
}

void EquipmentPopup::RefreshEquipmentList() {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    // Cleared before the loop and set again only if a slot of this page shows the selection;
    // `SlotPictureArrived` reads it to decide whether an old frame must go.
    _selectionOnPage = false;
    for (std::size_t slot = 0; slot < kSlots && slot < _equipmentIcons.size(); ++slot) {
        yk::ui::Button* button = _equipmentIcons[slot].Get();
        if (!button) continue;
        // Done before the slot is judged empty or not: a hidden slot keeps no listener, and a
        // reused one does not answer a tap for both its old and its new piece.
        ClearTap(button, _iconTapSubscription[slot]);
        // With 6 pieces the second page starts at index 4: slots 0 and 1 show pieces 4 and 5,
        // while slots 2 and 3 fall past the end and are hidden.
        const std::size_t index = _page.First(kSlots) + slot;
        if (!db || index >= _equipmentList.size()) {
            button->Owner().SetActive(false);
            continue;
        }
        auto piece = _equipmentList[index];
        if (piece == _selectedEquipment) _selectionOnPage = true;
        button->Owner().SetActive(true);
        auto row = db->EquipmentTable().FindByID(piece->MasterID());
        yk::Ref<EquipmentPopup> self(this);
        LoadSpriteInto(SlotPicture(slot), row->ThumbnailName.Str(),
                       [self, slot, piece, row](std::shared_ptr<render::Sprite> sprite) {
                           if (self) self->SlotPictureArrived(slot, piece, row, std::move(sprite));
                       });
        ShowGrade(_equipmentLvTexts, _equipmentEvoNumImgs, slot, *piece);
        // The piece and its row are held by value, so the tap still means the piece bound here.
        // The picture is read only at the tap, since it may not have loaded when the listener is
        // added.
        _iconTapSubscription[slot] = button->onClick.AddListener([self, slot, piece, row] {
            if (!self) return;
            const auto picture = self->SlotPicture(slot);
            self->OnTapIcon(piece, row, picture ? picture->Sprite() : nullptr, static_cast<std::int32_t>(slot));
        });
    }
}

// The frame follows the picture's arrival, not the refresh. Say the selection sits in slot 2 of
// the first page: after a turn to the second page slot 2 still wears the selected frame, and the
// first picture to arrive there puts the default one back. On the way back the selection's own
// picture brings the frame again.
void EquipmentPopup::SlotPictureArrived(std::size_t slot, std::shared_ptr<userdata::UserEquipmentEntity> piece,
                                        master::Row<master::Equipment> row, std::shared_ptr<render::Sprite> sprite) {
    if (const auto picture = SlotPicture(slot)) picture->SetSprite(sprite);
    if (piece == _selectedEquipment) {
        // Takes the same path as a tap, so the frame, large picture and texts are set in one
        // place; the set sound plays here too.
        OnTapIcon(std::move(piece), std::move(row), std::move(sprite), static_cast<std::int32_t>(slot));
        return;
    }
    // The selection lies on another page: no slot of this one may keep its frame.
    if (_page.count >= 2 && !_selectionOnPage)
        if (auto* frame = SlotFrame(_selectedEquipmentIcon)) frame->SetSprite(_defaultFrame);
}

// The sprite argument is left unnamed because the picture is read from the slot itself.
void EquipmentPopup::OnTapIcon(std::shared_ptr<userdata::UserEquipmentEntity> weapon,
                               master::Row<master::Equipment> data, std::shared_ptr<render::Sprite>,
                               std::int32_t index) {
    if (auto* manager = GameManager::Instance()) manager->PlaySetSE();
    // The old frame is reset before the index is overwritten, as the index is the only record of
    // which slot wears it. A second tap on the same slot ends framed, because the selected frame
    // is set further down.
    if (_selectedEquipment)
        if (auto* frame = SlotFrame(_selectedEquipmentIcon)) frame->SetSprite(_defaultFrame);
    _selectedEquipment = std::move(weapon);
    _selectedEquipmentIcon = index;
    // An index of -1 is raised to 0 for the picture only; the frame below still gets -1 and so
    // marks nothing.
    const auto picture = SlotPicture(static_cast<std::size_t>(std::max(index, 0)));
    _sprite = picture ? picture->Sprite() : nullptr;
    if (_equipmentIcon) {
        // The load that `Initialize` began for the worn piece may still be under way, and its
        // picture must not land on top of the piece just chosen.
        SupersedeSpriteLoads(*_equipmentIcon);
        _equipmentIcon->SetEnabled(true);
        _equipmentIcon->SetSprite(_sprite);
    }
    if (auto* frame = SlotFrame(index)) frame->SetSprite(_selectedFrame);
    // Without a master row the selection, frame and picture have changed, but the name and
    // description stay as they were.
    if (!data) return;
    if (_txtEquipmentName) _txtEquipmentName->SetText(data->Name.Str());
    if (_txtEquipmentText)
        _txtEquipmentText->SetText(
            WithUserName(data->Description.View(), _userEntity ? _userEntity->Name().value_or("") : ""));
}

// Turning a page leaves the selection alone, so accept can send a piece that is not on the page in
// view. The cursor moves first because the label and the slots are both read from it.
void EquipmentPopup::OnTapRight() {
    shell::PlayTapSE();
    _page.Next();
    WritePage();
    RefreshEquipmentList();
}

void EquipmentPopup::OnTapLeft() {
    shell::PlayTapSE();
    _page.Previous();
    WritePage();
    RefreshEquipmentList();
}

yk::Task<> EquipmentPopup::OnTapAccept() {
    // Nothing chosen (a character without a piece of this category): there is nothing to send.
    if (!_selectedEquipment || !_data || !_userRepository) {
        OnTapCancel();
        co_return;
    }
    // Lives in the coroutine, so it is held across the awaited call and let go on every way out,
    // an exception included.
    const LoadingBlock block;
    shell::PlayOkSE();
    // Taken before the call so that the detail window hears of the same character and piece that
    // were sent, whatever the members hold by then.
    const auto data = _data;
    const userdata::Text pieceId = _selectedEquipment->ID();
    switch (_category) {
        case EquipmentCategory::Weapon:
            // The detail window is told only after the call has succeeded. If it throws, nothing
            // below runs and the window stays open.
            co_await _userRepository->UpdateCharacterWeaponAsync(data->ID(), pieceId);
            if (_parent) {
                _parent->OnChangeWeapon(pieceId);
                _parent->SetCharacterData(data);
            }
            break;
        case EquipmentCategory::Costume:
            co_await _userRepository->UpdateCharacterCostumeAsync(data->ID(), pieceId);
            if (_parent) {
                _parent->OnChangeCostume(pieceId);
                _parent->SetCharacterData(data);
            }
            // Only a costume needs this: the standing picture is not redrawn for a weapon.
            if (_charaStandingImg) _charaStandingImg->SetCharacterDeta(data);
            break;
        // Nothing is sent for this category; the window just closes.
        case EquipmentCategory::Accessory: break;
    }
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void EquipmentPopup::OnTapCancel() {
    shell::PlayCancelSE();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void EquipmentPopup::OnTapUpgrade() {
    if (!_selectedEquipment) return;
    shell::PlayTapSE();
    auto* popup =
        EngineUtility::Instantiate<EquipmentUpgradePopup>(nullptr, std::string_view(kEquipmentUpgradePopupPath));
    if (!popup) throw std::runtime_error(std::string("no template ") + kEquipmentUpgradePopupPath);
    // The null says that there is no selection list to refill: this window is not initialised
    // again when the upgrade window closes.
    popup->SetContext(_data, _parent.Get(), nullptr);
    // `_sprite` is null while the picture is still loading; the upgrade window then leaves its own
    // image as it is.
    popup->Initialize(_selectedEquipment, _category, _sprite);
    PopupManager::Open(popup, false, true).Subscribe();
}

void UpgradeEquipmentSelectPopup::Describe(yk::Type<UpgradeEquipmentSelectPopup>& type) {
    using P = UpgradeEquipmentSelectPopup;
    type.Base<OrvLib::UI::Window>()
        .Field("_equipmentIcons", &P::_equipmentIcons)
        .Field("_equipmentLvTexts", &P::_equipmentLvTexts)
        .Field("_equipmentEvoNumImgs", &P::_equipmentEvoNumImgs)
        .Field("_txtPageNum", &P::_txtPageNum)
        .Inject(&P::_userEquipmentListEntity)
        .Inject(&P::_masterDbEntity)
        .Method("OnTapRight", &P::OnTapRight)
        .Method("OnTapLeft", &P::OnTapLeft)
        .Method("OnTapClose", &P::OnTapClose);
}

void UpgradeEquipmentSelectPopup::Initialize(std::shared_ptr<userdata::UserCharacterEntity> data,
                                             CharacterDetailPopup* parent, EquipmentCategory category,
                                             std::shared_ptr<userdata::UserEquipmentEntity>) {
    _data = std::move(data);
    _parent = yk::Ref<CharacterDetailPopup>(parent);
    _category = category;
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    _equipmentList = db && _data && _userEquipmentListEntity
                         ? CharacterPieces(*db, *_userEquipmentListEntity, _data->MasterID(), category)
                         : std::vector<std::shared_ptr<userdata::UserEquipmentEntity>>{};
    // Only the count is written, never the page index. The call that the upgrade window makes on
    // closing therefore leaves the user on the page they tapped from.
    _page.count = PageCount(_equipmentList.size(), kSlots);
    WritePage();
    RefreshEquipmentList();
}

void UpgradeEquipmentSelectPopup::WritePage() {
    if (_txtPageNum) _txtPageNum->SetText(_page.Label());
}

// Binds slots as the equip window does, but without selection or frames: a tap acts at once.
void UpgradeEquipmentSelectPopup::RefreshEquipmentList() {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    for (std::size_t slot = 0; slot < kSlots && slot < _equipmentIcons.size(); ++slot) {
        EquipmentNode* node = _equipmentIcons[slot].Get();
        if (!node) continue;
        ClearTap(node->Button(), _iconTapSubscription[slot]);
        const std::size_t index = _page.First(kSlots) + slot;
        if (!db || index >= _equipmentList.size()) {
            node->Owner().SetActive(false);
            continue;
        }
        auto piece = _equipmentList[index];
        node->Owner().SetActive(true);
        auto row = db->EquipmentTable().FindByID(piece->MasterID());
        const auto picture = PictureOf(node->Button());
        LoadSpriteInto(picture, row->ThumbnailName.Str());
        ShowGrade(_equipmentLvTexts, _equipmentEvoNumImgs, slot, *piece);
        // A node without a button still shows its level and stars; it only gets no tap.
        if (!node->Button()) continue;
        yk::Ref<UpgradeEquipmentSelectPopup> self(this);
        // `picture` refers to the image, not to its sprite, so a tap passes whatever has loaded by
        // then, or null.
        _iconTapSubscription[slot] = node->Button()->onClick.AddListener([self, picture, piece, row] {
            if (self) self->OnTapIcon(piece, row, picture ? picture->Sprite() : nullptr);
        });
    }
}

void UpgradeEquipmentSelectPopup::OnTapIcon(std::shared_ptr<userdata::UserEquipmentEntity> weapon,
                                            master::Row<master::Equipment> data,
                                            std::shared_ptr<render::Sprite> sprite) {
    shell::PlayTapSE();
    auto* popup =
        EngineUtility::Instantiate<EquipmentUpgradePopup>(nullptr, std::string_view(kEquipmentUpgradePopupPath));
    if (!popup) throw std::runtime_error(std::string("no template ") + kEquipmentUpgradePopupPath);
    // Passing this window makes the upgrade window initialise it again on closing.
    popup->SetContext(_data, _parent.Get(), this);
    // The category comes from the piece's row; it equals `_category`, because the list was
    // filtered by it.
    popup->Initialize(std::move(weapon), static_cast<EquipmentCategory>(data->Category), std::move(sprite));
    PopupManager::Open(popup, false, true).Subscribe();
}

void UpgradeEquipmentSelectPopup::OnTapRight() {
    shell::PlayTapSE();
    _page.Next();
    WritePage();
    RefreshEquipmentList();
}

void UpgradeEquipmentSelectPopup::OnTapLeft() {
    shell::PlayTapSE();
    _page.Previous();
    WritePage();
    RefreshEquipmentList();
}

// The detail window is not touched here: the upgrade window has already refreshed it on its own
// closing.
void UpgradeEquipmentSelectPopup::OnTapClose() {
    shell::PlayCancelSE();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

}  // namespace collection
