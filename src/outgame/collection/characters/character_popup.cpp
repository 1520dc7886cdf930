/*
 * Builds the roster page by page and turns drags into party changes. RefreshCharacterList creates
 * the icons of the current page, and PrepareParty then dims those whose characters are in the
 * party, so the two run in that order whenever a page is drawn. A dragged icon leaves its
 * character with the window, which OnChangePartyCharacter reads when a slot receives it; a party
 * member dropped on the roster itself is removed instead. Either way the cached party changes
 * first and its new ids are then sent. Closing saves the system data, refreshes the party list and
 * home picture, and restores the leader's model.
 */
#include "outgame/collection/characters/character_popup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "framework/util/engine_utility.h"
#include "outgame/collection/characters/character_detail_popup.h"
#include "outgame/collection/characters/character_preview.h"
#include "outgame/collection/characters/party_list.h"
#include "outgame/collection/common/ordering.h"
#include "outgame/collection/common/sprite_loading.h"
#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::CharacterIcon)
YK_COMPONENT(collection::CharacterPopup)

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr const char* kDetailPopupPath = "Prefab/Home/CharacterDetailPopup";
constexpr std::size_t kCharactersInPage = 10;
constexpr std::size_t kIconsInRow = 5;
constexpr float kIconPitch = 157.0f;
constexpr float kLongPressSeconds = 1.0f;
const render::Color kDimmed{0.28235295f, 0.28235295f, 0.28235295f, 1};

bool Contains(const std::vector<userdata::Text>& ids, const userdata::Text& id) {
    return std::ranges::find(ids, id) != ids.end();
}

void SetSlot(userdata::UserPartyEntity& party, std::int32_t index, const userdata::Text& id) {
    switch (index) {
        case 0: party.UpdateMainCharacter(id); break;
        case 1: party.UpdateSubCharacter1(id); break;
        default: party.UpdateSubCharacter2(id); break;
    }
}

}  // namespace

// The division is done in double so that a part-filled page rounds up: 21 characters give 2.1,
// hence 3 pages. An empty roster still has one page, which keeps the page label at 1/1 and the
// wrap in OnTapLeft at 0 or above.
std::int32_t RosterPageCount(std::size_t characters) {
    if (characters <= kCharactersInPage) return 1;
    return static_cast<std::int32_t>(std::ceil(static_cast<double>(characters) / kCharactersInPage));
}

void ApplyPartyChange(userdata::UserPartyEntity& party, std::int32_t index, const userdata::Text& id,
                      std::int32_t firstIndex, std::int32_t lastIndex) {
    // The target is filled before the source is cleared. Moving a member from slot 2 to slot 1
    // comes with firstIndex 2 and lastIndex 1: slot 1 gets the id, then slot 2 is emptied. Equal
    // indices mean that no slot is vacated, so a change that moves nobody between slots needs them
    // equal, or slot firstIndex is emptied as well.
    SetSlot(party, index, id);
    if (firstIndex != lastIndex) SetSlot(party, firstIndex, std::string());
}

void CharacterIcon::Describe(yk::Type<CharacterIcon>& type) {
    type.Field("_imgFace", &CharacterIcon::_imgFace)
        .Field("_imgLimitBreakStar", &CharacterIcon::_imgLimitBreakStar)
        .Field("_newBadge", &CharacterIcon::_newBadge)
        .Method("OnTap", &CharacterIcon::OnTap);
}

// The drag copy is parented to the icon's grandparent. Without one, _canvasTran stays null and
// CreateDragObject makes no copy.
void CharacterIcon::Awake() {
    if (auto* parent = Owner().Parent()) _canvasTran = parent->Parent() ? &parent->Parent()->GetTransform() : nullptr;
}

// The roster window is looked up through the parents, so the icon must already sit under it when
// this is called; OnBeginDrag refuses to start without it.
void CharacterIcon::SetCharacterData(std::shared_ptr<userdata::UserCharacterEntity> data) {
    _data = std::move(data);
    if (_data) SetLimitBreakStar(_data->EvolutionNum());
    _characterPopup = Owner().GetComponentInParent<CharacterPopup>(true);
}

void CharacterIcon::SetIcon(std::shared_ptr<render::Sprite> sprite) {
    if (_imgFace) _imgFace->SetSprite(std::move(sprite));
}

void CharacterIcon::SetNew(bool isNew) {
    if (_newBadge) _newBadge->SetActive(isNew);
}

void CharacterIcon::SetLimitBreakStar(std::uint32_t count) {
    if (_imgLimitBreakStar) _imgLimitBreakStar->SetSprite(CommonAtlasSprite(StarSpriteName(count)));
}

// Sets more than the colour: the stored flag is what the drag handlers test, so a dimmed icon
// cannot be dragged.
void CharacterIcon::SetBrightness(bool sameChara) {
    if (_imgFace) _imgFace->SetColor(sameChara ? kDimmed : render::Color::White());
    _sameChara = sameChara;
}

void CharacterIcon::OnTap() {
    // OnBeginDrag clears _openPopup, so a tap that arrives while a drag is under way opens
    // nothing.
    if (!_openPopup || !_data) return;
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    auto* popup = EngineUtility::Instantiate<CharacterDetailPopup>(nullptr, std::string_view(kDetailPopupPath));
    if (!popup) throw std::runtime_error(std::string("no template ") + kDetailPopupPath);
    popup->SetCharacterData(_data);
    // Besides finding the slot that holds this character, the call makes every slot of the strip
    // reload its character. The result is null when the character is not in the party.
    PartyMemberIcon* slot = _characterPopup ? _characterPopup->SetDataPartyMemberIcon(_data->ID()) : nullptr;
    popup->SetData(slot, this);
    PopupManager::Open(popup, false, true).Subscribe();
}

void CharacterIcon::CreateDragObject(const yk::ui::PointerEventData& event) {
    if (!_canvasTran) return;
    _draggingObject = &CreateDragCopy(Owner(), *_canvasTran, _imgFace ? _imgFace->Sprite() : nullptr,
                                      _imgFace ? _imgFace->Owner().GetRectTransform() : nullptr);
    MoveDragObject(event);
    if (_imgFace) _imgFace->SetColor(kDragSourceColor);
}

void CharacterIcon::MoveDragObject(const yk::ui::PointerEventData& event) {
    MoveDragCopy(_draggingObject.Get(), Owner(), event);
}

void CharacterIcon::OnBeginDrag(yk::ui::PointerEventData& event) {
    if (_sameChara || !_characterPopup) return;
    _openPopup = false;
    // The window must know the character before any drop, since OnChangePartyCharacter takes the
    // id from there and ignores an addition without one.
    _characterPopup->OnDragCharacterStart(_data);
    CreateDragObject(event);
}

void CharacterIcon::OnDrag(yk::ui::PointerEventData& event) {
    if (_sameChara) return;
    MoveDragObject(event);
}

void CharacterIcon::OnEndDrag(yk::ui::PointerEventData&) {
    // The copy is removed before the flag is tested. If a drop has already put this character in
    // the party, PrepareParty has set _sameChara in the meantime, and the return below then keeps
    // the face dimmed instead of painting it white.
    if (_draggingObject) yk::Destroy(_draggingObject.Get());
    _draggingObject = nullptr;
    if (_sameChara) return;
    if (_characterPopup) _characterPopup->OnDragCharacterEnd();
    if (_imgFace) _imgFace->SetColor(render::Color::White());
    _openPopup = true;
}

// Releasing the pointer allows taps again, also where OnEndDrag returns before it reaches its own
// reset.
void CharacterIcon::OnPointerUp(yk::ui::PointerEventData&) {
    _openPopup = true;
}

void CharacterPopup::Describe(yk::Type<CharacterPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_iconParent", &CharacterPopup::_iconParent)
        .Field("_characterIconTemplate", &CharacterPopup::_characterIconTemplate)
        .Field("_tutorialPanel", &CharacterPopup::_tutorialPanel)
        .Field("_txtPage", &CharacterPopup::_txtPage)
        .Field("_noCharacterSprite", &CharacterPopup::_noCharacterSprite)
        .Field("_partyMemberIcons", &CharacterPopup::_partyMemberIcons)
        .Field("_arrowLeft", &CharacterPopup::_arrowLeft)
        .Field("_arrowRight", &CharacterPopup::_arrowRight)
        .Inject(&CharacterPopup::_systemDataEntity)
        .Inject(&CharacterPopup::_userPartyListEntity)
        .Inject(&CharacterPopup::_userCharacterListEntity)
        .Inject(&CharacterPopup::_userRepository)
        .Inject(&CharacterPopup::_masterDbEntity)
        .Inject(&CharacterPopup::_userEquipmentListEntity)
        .Method("OnTapRight", &CharacterPopup::OnTapRight)
        .Method("OnTapLeft", &CharacterPopup::OnTapLeft)
        .Method("OnTapClose", &CharacterPopup::OnTapClose);
}

void CharacterPopup::Start() {
    if (_tutorialPanel) _tutorialPanel->Initialize(TUTORIAL_TYPE);
    RefreshCharacterList();
    PrepareParty();
}

void CharacterPopup::SetHomeData(yk::Component* home) {
    _home = home;
}

void CharacterPopup::SetStandbyWindow() {
    _standbyWindow = true;
}

void CharacterPopup::SetParent(PartyList* parent) {
    _parent = parent;
}

void CharacterPopup::RefreshCharacterList() {
    // A copy is sorted, so the cached list keeps its order. The sort is stable: characters with
    // the same master id stay in list order, and an icon keeps its place from one redraw to the
    // next.
    auto characters = *_userCharacterListEntity->List();
    StableSortBy(characters, [](const auto& character) { return character->MasterID(); });

    if (_iconParent)
        for (const auto& child : _iconParent->Children()) yk::Destroy(child.get());
    _characterIcons.clear();

    auto& seen = _systemDataEntity->SystemData()->AlreadySeenCharacterIDs;
    if (!seen) seen.emplace();
    // Page numbers count from 0. With 23 characters, page 2 starts at index 20 and the loop stops
    // after three icons.
    const std::size_t first = static_cast<std::size_t>(_currentPageNum) * kCharactersInPage;
    for (std::size_t i = 0; i < kCharactersInPage && first + i < characters.size(); ++i) {
        auto* icon = EngineUtility::Instantiate<CharacterIcon>(_iconParent.Get(), _characterIconTemplate);
        if (!icon) continue;
        icon->Owner().SetName(fmt::format("CharacterIcon{}", i + 1));
        const auto column = static_cast<float>(i % kIconsInRow);
        const auto row = static_cast<float>(i / kIconsInRow);
        // Icons fill rows of five, left to right and downwards. The eighth icon (i = 7) is in
        // column 2, row 1, at x = 157 * 2 - 316 = -2 and y = -157 - 44 = -201.
        const glm::vec2 at{kIconPitch * column + ICON_START_X, -kIconPitch * row + ICON_START_Y};
        if (auto* rect = icon->Owner().GetRectTransform()) {
            rect->anchoredPosition = at;
            rect->MarkDirty();
            rect->ApplyAnchors();
        } else {
            icon->GetTransform().SetLocalPosition({at, 0});
        }
        if (auto* button = icon->Owner().GetComponent<yk::ui::Button>()) button->SetLongPressSeconds(kLongPressSeconds);
        const auto& character = characters[first + i];
        icon->SetCharacterData(character);
        _characterIcons.emplace_back(icon);

        // Seen is tracked by master id and only for characters whose page has been drawn. The id
        // is added as soon as its icon is made, so a second copy of the same character gets no
        // badge, and turning back to the page shows none either. The list reaches storage through
        // the Save in OnTapClose.
        const bool isNew = std::ranges::find(*seen, character->MasterID()) == seen->end();
        icon->SetNew(isNew);
        if (isNew) seen->push_back(character->MasterID());

        // Turning the page destroys the icons, so the callback checks its Ref before it sets the
        // sprite.
        yk::Ref<CharacterIcon> target = icon;
        LoadSpriteInto(yk::Ref<yk::ui::Image>(icon->Face()), FaceSpriteAddress(character->MasterID()),
                       [target](std::shared_ptr<render::Sprite> sprite) {
                           if (target) target->SetIcon(std::move(sprite));
                       });
    }

    _maxPageNum = RosterPageCount(characters.size());
    if (characters.size() <= kCharactersInPage) {
        if (_arrowLeft) _arrowLeft->SetActive(false);
        if (_arrowRight) _arrowRight->SetActive(false);
    }
    if (_txtPage) _txtPage->SetText(fmt::format("{}/{}", _currentPageNum + 1, _maxPageNum));
}

// Matches on the character's own id, so another copy with the same master id stays bright and can
// still be dragged. Without a current party the id list is empty and every icon is bright.
void CharacterPopup::PrepareParty() {
    const auto party = CurrentPartyEntity();
    const auto ids = party ? party->CharacterIDs() : std::vector<userdata::Text>{};
    for (const auto& icon : _characterIcons)
        if (icon && icon->CharacterData()) icon->SetBrightness(Contains(ids, icon->CharacterData()->ID()));
}

void CharacterPopup::OnTapRight() {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    // Wraps round: with 3 pages, right from page 2 goes to 0, and OnTapLeft goes from 0 to 2. The
    // redraw makes new icons, which start undimmed, so PrepareParty has to follow.
    _currentPageNum = _currentPageNum + 1 >= _maxPageNum ? 0 : _currentPageNum + 1;
    RefreshCharacterList();
    PrepareParty();
}

void CharacterPopup::OnTapLeft() {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    _currentPageNum = _currentPageNum <= 0 ? _maxPageNum - 1 : _currentPageNum - 1;
    RefreshCharacterList();
    PrepareParty();
}

PartyMemberIcon* CharacterPopup::SetDataPartyMemberIcon(const userdata::Text& id) {
    PartyMemberIcon* holder = nullptr;
    for (const auto& slot : _partyMemberIcons) {
        if (!slot) continue;
        // The loop does not stop at the first match, because every slot has to be refreshed;
        // holder keeps the first one found.
        slot->SetCharacterID();
        if (!holder && slot->UserCharacter() && slot->UserCharacter()->ID() == id) holder = slot.Get();
    }
    return holder;
}

// Searches only the icons of the page on show, so a character on another page gives null.
CharacterIcon* CharacterPopup::SetDataCharacterIcon(const userdata::Text& id) {
    for (const auto& icon : _characterIcons)
        if (icon && icon->CharacterData() && icon->CharacterData()->ID() == id) return icon.Get();
    return nullptr;
}

void CharacterPopup::OnDragCharacterStart(std::shared_ptr<userdata::UserCharacterEntity> character) {
    _draggingCharacter = std::move(character);
}

void CharacterPopup::OnDragCharacterEnd() {
    _draggingCharacter = nullptr;
}

void CharacterPopup::OnDrop(yk::ui::PointerEventData& event) {
    if (!event.pointerDrag) return;
    auto* slot = event.pointerDrag->GetComponent<PartyMemberIcon>();
    // Only a party slot dropped on the roster counts; a roster icon has no PartyMemberIcon and is
    // ignored. The main slot, index 0, cannot be emptied this way.
    if (!slot || PartyMemberIcon::CurrentDraggingIndex() == 0) return;
    slot->ShowEmpty();
    // _index is the slot last given through PartyMemberIconIndex, so it has to be set before the
    // drop arrives.
    OnChangePartyCharacter(_index, true);
}

void CharacterPopup::OnChangePartyCharacter(std::int32_t index, bool remove) {
    const auto party = CurrentPartyEntity();
    if (!party) return;
    if (!remove && !_draggingCharacter) return;
    // An empty id stands for an empty slot. On removal the dragged character is not read, so it
    // may be null.
    const userdata::Text id = remove ? userdata::Text(std::string()) : _draggingCharacter->ID();
    // The cached party must change first: the dimming and the ids sent to the server below are
    // both read back from it.
    ApplyPartyChange(*party, index, id, _firstIndex, _lastIndex);
    PrepareParty();
    // Not awaited, and not bound to this window: closing the roster must not cancel the call.
    _userRepository->UpdatePartyAsync(party->ID(), party->CharacterIDs()).Forget();
}

void CharacterPopup::OnTapClose() {
    if (auto* manager = GameManager::Instance()) manager->PlayCancelSE();
    _systemDataEntity->Save();
    if (_parent) _parent->PartyLoad();
    // A roster opened from the standby window leaves the home picture alone. The cast gives null
    // for a missing home or one without the interface, and the step is then skipped.
    if (!_standbyWindow)
        if (auto* home = dynamic_cast<IHomeStandingImage*>(_home.Get())) home->SetHomeStandingImage();
    // The leader is looked up afresh here, so a main slot changed in this window shows in the
    // preview. With no leader or no master data the preview is left as it is.
    LoadPreviewPartyLeaderRig();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void CharacterPopup::SetCharacterData() {
    _data = PartyLeader();
}

void CharacterPopup::LoadPreviewPartyLeaderRig() {
    SetCharacterData();
    const auto db = _masterDbEntity->DB();
    if (!_data || !db) return;
    collection::LoadPreviewRig(*db, *_userEquipmentListEntity, *_data);
}

}  // namespace collection
