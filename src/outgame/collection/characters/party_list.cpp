/*
 * Draws the current party into its slots and turns taps, tabs and drags on them into calls on the
 * window around them. PartyList writes the chosen tab into GameManager as the current party
 * number, and CurrentPartyEntity reads it back whenever a slot needs its member. Under a
 * CharacterPopup a slot drag runs from OnBeginDrag through OnDrag and OnDrop to OnEndDrag,
 * reporting to the popup on the way. The static _currentDraggingIndex is shared by all slots, so a
 * slot under the pointer knows whether a drag was refused, and OnEndDrag must reset it.
 */
#include "outgame/collection/characters/party_list.h"

#include <algorithm>

#include "framework/popups/window.h"
#include "outgame/collection/characters/character_detail_popup.h"
#include "outgame/collection/characters/character_popup.h"
#include "outgame/collection/common/sprite_loading.h"
#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "shell/core/app_popups.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::PartyMemberIcon)
YK_COMPONENT(collection::PartyList)

namespace collection {
namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr const char* kDetailPopupPath = "Prefab/Home/CharacterDetailPopup";
const render::Color kTransparent{0, 0, 0, 0};

// An id can be missing in two ways, a null text or an empty string, and both count as no member.
bool Empty(const userdata::Text& id) {
    return !id || id->empty();
}

// The walk starts at the object itself and goes up parent by parent, so the nearest organizer
// wins. The dynamic_cast finds the interface on a component of whatever class.
IPartyOrganizer* FindOrganizer(const yk::GameObject& from) {
    for (const yk::GameObject* object = &from; object; object = object->Parent())
        for (const auto& component : object->Components())
            if (auto* organizer = dynamic_cast<IPartyOrganizer*>(component.get())) return organizer;
    return nullptr;
}

// Slots reach their parts by child position: 0 is the face, 1 the frame, 3 the stars. Reordering a
// slot's children breaks these lookups. The result is null for a missing child and for a child
// without an image, so callers test it.
yk::ui::Image* ChildImage(const yk::Component& owner, int index) {
    auto& transform = owner.GetTransform();
    if (transform.ChildCount() <= index) return nullptr;
    return transform.Child(index)->Owner().GetComponent<yk::ui::Image>();
}

}  // namespace

yk::GameObject& CreateDragCopy(const yk::GameObject& icon, yk::Transform& canvas,
                               const std::shared_ptr<render::Sprite>& face, const yk::RectTransform* faceRect) {
    auto& runtime = yk::Runtime::Current();
    auto& drag = runtime.CreateObject("Dragging Object", &canvas.Owner(), true);
    drag.GetTransform().SetAsLastSibling();
    drag.GetTransform().SetLocalScale({1, 1, 1});
    // The copy lies right under the pointer. If it blocked raycasts, it would take the enter and
    // drop events meant for the slot below it.
    drag.AddComponent<yk::ui::CanvasGroup>().SetBlocksRaycasts(false);
    auto& background = drag.AddComponent<yk::ui::Image>();
    if (const auto* source = icon.GetComponent<yk::ui::Image>()) {
        background.SetSprite(source->Sprite());
        background.SetColor(source->Color());
        background.SetMaterial(source->Material());
    }
    if (const auto* rect = icon.GetRectTransform()) drag.GetRectTransform()->SetSize(rect->Size());
    auto& picture = runtime.CreateObject("icon", &drag, true);
    picture.GetTransform().SetLocalScale({1, 1, 1});
    auto& image = picture.AddComponent<yk::ui::Image>();
    image.SetSprite(face);
    image.SetRaycastTarget(false);
    if (faceRect) picture.GetRectTransform()->SetSize(faceRect->Size());
    return drag;
}

void MoveDragCopy(yk::GameObject* copy, const yk::GameObject& icon, const yk::ui::PointerEventData& event) {
    if (!copy) return;
    const auto* canvas = icon.GetComponentInParent<yk::ui::Canvas>();
    if (!canvas) return;
    // Without a world position for the pointer, the copy stays where it was.
    if (const auto world = canvas->ScreenToWorld(event.position)) copy->GetTransform().SetPosition(*world);
}

// Scans the user's characters one by one. Null covers an empty id, no manager or character data
// yet, and an id that the user does not own.
std::shared_ptr<userdata::UserCharacterEntity> FindUserCharacter(const userdata::Text& id) {
    auto* manager = GameManager::Instance();
    if (Empty(id) || !manager || !manager->Characters()) return nullptr;
    const auto list = manager->Characters()->List();
    const auto found = std::ranges::find_if(*list, [&](const auto& character) { return character->ID() == id; });
    return found == list->end() ? nullptr : *found;
}

std::shared_ptr<userdata::UserPartyEntity> CurrentPartyEntity() {
    auto* manager = GameManager::Instance();
    if (!manager || !manager->Parties()) return nullptr;
    const auto list = manager->Parties()->List();
    const auto index = manager->CurrentPartyNum();
    // The sign is tested before the cast, since -1 as size_t would become a huge number. With
    // three parties, indices 0 to 2 give a party, and -1 or 3 gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
    return (*list)[static_cast<std::size_t>(index)];
}

void PartyMemberIcon::Describe(yk::Type<PartyMemberIcon>& type) {
    type.Field("_index", &PartyMemberIcon::_index)
        .Field("iconImage", &PartyMemberIcon::iconImage)
        .Field("_imgLimitBreakNum", &PartyMemberIcon::_imgLimitBreakNum)
        .Field("_noCharacterSprite", &PartyMemberIcon::_noCharacterSprite)
        .Method("OnTap", &PartyMemberIcon::OnTap);
}

void PartyMemberIcon::Awake() {
    // The atlas is loaded at wake, not at start, so that a star shown before the first frame is not lost.
    _atlasLoaded = CommonAtlasSprite(StarSpriteName(0)) != nullptr;
    // The drag copy goes under the slot's grandparent. With no grandparent the reference stays
    // empty and CreateDragObject makes no copy.
    if (auto* parent = Owner().Parent()) _canvasTran = parent->Parent() ? &parent->Parent()->GetTransform() : nullptr;
}

void PartyMemberIcon::Start() {
    _parent = Owner().GetComponentInParent<CharacterPopup>(true);
    // An organizer is looked up only outside a CharacterPopup. Inside one, a tap on an empty slot
    // therefore does nothing.
    _standByWindow = _parent ? nullptr : FindOrganizer(Owner());
    // The interface pointer alone cannot tell whether its window still exists. The component
    // reference beside it can, so OnTap tests both before the call.
    if (_standByWindow) _standByWindowRef = dynamic_cast<yk::Component*>(_standByWindow);
    if (!_parent) _characterIcon = nullptr;
}

void PartyMemberIcon::OnSetIcon(std::shared_ptr<render::Sprite> sprite) {
    if (!iconImage) return;
    // Drops a face still loading for this image. Otherwise, after a switch from a party with a
    // member here to one without, the old face could arrive late and cover the empty picture.
    SupersedeSpriteLoads(*iconImage);
    iconImage->SetColor(sprite ? render::Color::White() : kTransparent);
    iconImage->SetSprite(sprite);
    _nowSprite = std::move(sprite);
    // The frame follows the party data, not the sprite, because the empty picture is a sprite too
    // and arrives here the same way.
    ShowFrame(Empty(PartyIdAtIndex()));
}

void PartyMemberIcon::SetLimitBreakStar(std::uint32_t count) {
    if (!_atlasLoaded || !_imgLimitBreakNum) return;
    _imgLimitBreakNum->SetSprite(CommonAtlasSprite(StarSpriteName(count)));
}

// Gives an empty text when there is no current party. Otherwise _index has to lie within the
// party's character ids, as the access is by at().
userdata::Text PartyMemberIcon::PartyIdAtIndex() const {
    const auto party = CurrentPartyEntity();
    if (!party) return std::string();
    return party->CharacterIDs().at(static_cast<std::size_t>(_index));
}

void PartyMemberIcon::SetCharacterID() {
    _userCharacter = FindUserCharacter(PartyIdAtIndex());
}

void PartyMemberIcon::OnTap() {
    // A drag clears this flag until it ends, so that releasing the pointer over the slot does not
    // also open the detail popup.
    if (!_openPopup) return;
    const auto id = PartyIdAtIndex();
    if (Empty(id)) {
        if (_standByWindowRef && _standByWindow) _standByWindow->OnTapOrganization();
        return;
    }
    const auto character = FindUserCharacter(id);
    if (!character) return;
    CharacterIcon* icon = _parent ? _parent->SetDataCharacterIcon(id) : nullptr;
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
    auto* popup = EngineUtility::Instantiate<CharacterDetailPopup>(nullptr, std::string_view(kDetailPopupPath));
    if (!popup) throw std::runtime_error(std::string("no template ") + kDetailPopupPath);
    // The popup gets its character, then this slot and the roster icon, before it is opened.
    // Outside the roster the icon is null.
    popup->SetCharacterData(character);
    popup->SetData(this, icon);
    PopupManager::Open(popup, false, true).Subscribe();
}

// Leaves the face alone, because the slot is still being dragged. The null _nowSprite is the
// signal by which OnEndDrag later puts in the empty picture.
void PartyMemberIcon::MarkEmptied() {
    _nowSprite = nullptr;
    if (auto* star = ChildImage(*this, 3)) star->SetSprite(CommonAtlasSprite(StarSpriteName(0)));
    ShowFrame(true);
}

void PartyMemberIcon::ShowFrame(bool shown) {
    auto& transform = GetTransform();
    if (transform.ChildCount() > 1) transform.Child(1)->Owner().SetActive(shown);
}

// Unlike MarkEmptied alone, this also changes the face now, and drops any load on its way so that
// it cannot bring the old face back.
void PartyMemberIcon::ShowEmpty() {
    MarkEmptied();
    if (auto* face = ChildImage(*this, 0)) {
        SupersedeSpriteLoads(*face);
        face->SetSprite(_noCharacterSprite);
    }
}

yk::GameObject* PartyMemberIcon::CreateDragObject(const yk::ui::PointerEventData& event) {
    if (!_canvasTran) return nullptr;
    _draggingObject =
        &CreateDragCopy(Owner(), *_canvasTran, _nowSprite, iconImage ? iconImage->Owner().GetRectTransform() : nullptr);
    // Places the copy at once, so that it does not wait for the first OnDrag to reach the pointer.
    MoveDragObject(event);
    // Dimmed only after the copy was made, because CreateDragCopy takes over the background colour
    // and the copy would come out dimmed as well.
    if (auto* image = Owner().GetComponent<yk::ui::Image>()) image->SetColor(kDragSourceColor);
    return _draggingObject.Get();
}

void PartyMemberIcon::MoveDragObject(const yk::ui::PointerEventData& event) {
    MoveDragCopy(_draggingObject.Get(), Owner(), event);
}

void PartyMemberIcon::DestroyDragObject() {
    if (_draggingObject) yk::Destroy(_draggingObject.Get());
    // With the reference cleared, a later move finds no copy and returns, and a second call
    // destroys nothing.
    _draggingObject = nullptr;
}

void PartyMemberIcon::OnBeginDrag(yk::ui::PointerEventData& event) {
    if (!_parent) return;
    // Slot 0 stores 0 here, which already means a refused drag. Slot 2 stores 2 when it has a
    // member, and is set back to 0 below when it is empty.
    _currentDraggingIndex = _index;
    _openPopup = false;
    if (_index == 0) return;
    if (Empty(PartyIdAtIndex())) {
        _currentDraggingIndex = 0;
        return;
    }
    // Must come before OnDragCharacterStart, which is handed the _userCharacter looked up here.
    SetCharacterID();
    CreateDragObject(event);
    _parent->FirstIndex(_index);
    _parent->OnDragCharacterStart(_userCharacter);
}

void PartyMemberIcon::OnDrag(yk::ui::PointerEventData& event) {
    if (!_parent || _currentDraggingIndex == 0) return;
    MoveDragObject(event);
    _parent->PartyMemberIconIndex(_index);
}

void PartyMemberIcon::OnEndDrag(yk::ui::PointerEventData&) {
    if (!_parent) return;
    // Compared before the index is reset below. A refused drag of an empty slot 2 has index 0
    // here, so it reports no last index.
    if (_index == _currentDraggingIndex && _index != 0) _parent->LastIndex(_index);
    _currentDraggingIndex = -1;
    _openPopup = true;
    if (_index == 0) return;
    if (auto* image = Owner().GetComponent<yk::ui::Image>()) image->SetColor(render::Color::White());
    if (auto* face = ChildImage(*this, 0)) {
        // A null _nowSprite means that the member left for another slot during the drop. Otherwise
        // the face is kept and only its colour restored.
        if (!_nowSprite) {
            SupersedeSpriteLoads(*face);
            face->SetSprite(_noCharacterSprite);
        } else {
            face->SetColor(render::Color::White());
        }
    }
    _parent->OnDragCharacterEnd();
    DestroyDragObject();
}

// Decides whether a hovering drag may show its face here. A roster icon is dragged while the
// shared index is -1 and passes unless SameChara() holds; a slot drag passes with an index above
// 0.
bool PartyMemberIcon::PreviewsDrop(const yk::ui::PointerEventData& event) const {
    if (!_parent || !event.dragging || !event.pointerDrag) return false;
    if (_currentDraggingIndex == 0) return false;
    if (auto* icon = event.pointerDrag->GetComponent<CharacterIcon>()) return !icon->SameChara();
    return event.pointerDrag->GetComponent<PartyMemberIcon>() != nullptr;
}

void PartyMemberIcon::OnPointerEnter(yk::ui::PointerEventData& event) {
    if (!PreviewsDrop(event)) return;
    auto* face = ChildImage(*this, 0);
    auto* dragged = event.pointerDrag ? event.pointerDrag->GetTransform().Child(0) : nullptr;
    auto* draggedImage = dragged ? dragged->Owner().GetComponent<yk::ui::Image>() : nullptr;
    if (!face || !draggedImage) return;
    // Only the image changes during a preview. _nowSprite keeps the slot's own face, from which
    // OnPointerExit restores it.
    face->SetSprite(draggedImage->Sprite());
    face->SetColor(kDragSourceColor);
}

void PartyMemberIcon::OnPointerExit(yk::ui::PointerEventData& event) {
    if (!PreviewsDrop(event)) return;
    auto* face = ChildImage(*this, 0);
    if (!face) return;
    face->SetSprite(_nowSprite ? _nowSprite : _noCharacterSprite);
    face->SetColor(render::Color::White());
}

void PartyMemberIcon::OnDrop(yk::ui::PointerEventData& event) {
    if (!_parent || _currentDraggingIndex == 0 || !event.pointerDrag) return;
    auto* draggedSlot = event.pointerDrag->GetComponent<PartyMemberIcon>();
    auto* draggedIcon = event.pointerDrag->GetComponent<CharacterIcon>();
    if (!draggedSlot && !draggedIcon) return;
    if (draggedIcon && draggedIcon->SameChara()) return;
    // Reported before the test for this slot, so a member dropped back on its own slot still names
    // its last index.
    if (draggedSlot) _parent->LastIndex(_index);
    if (draggedSlot == this) return;
    const auto character = _parent->DraggingCharacter();
    if (!character) return;

    auto* dragged =
        event.pointerDrag->GetTransform().ChildCount() > 0 ? event.pointerDrag->GetTransform().Child(0) : nullptr;
    auto* draggedImage = dragged ? dragged->Owner().GetComponent<yk::ui::Image>() : nullptr;
    if (auto* face = ChildImage(*this, 0)) {
        SupersedeSpriteLoads(*face);
        face->SetSprite(draggedImage ? draggedImage->Sprite() : nullptr);
        face->SetColor(render::Color::White());
        // The dropped face becomes the slot's own, so a later pointer exit or drag end keeps it.
        _nowSprite = face->Sprite();
    }
    // Hidden directly, not through the party data, since the popup is told of the change only two
    // steps further down.
    ShowFrame(false);
    SetLimitBreakStar(character->EvolutionNum());
    _parent->OnChangePartyCharacter(_index, false);
    // Only a slot gives its member away and is marked empty. A roster icon stays as it is.
    if (draggedSlot) draggedSlot->MarkEmptied();
}

void PartyList::Describe(yk::Type<PartyList>& type) {
    type.Field("_tgl1", &PartyList::_tgl1)
        .Field("_tgl2", &PartyList::_tgl2)
        .Field("_tgl3", &PartyList::_tgl3)
        .Field("_tgl4", &PartyList::_tgl4)
        .Field("_tgl5", &PartyList::_tgl5)
        .Field("_partyMemberIcons", &PartyList::_partyMemberIcons)
        .Field("_noCharacterSprite", &PartyList::_noCharacterSprite)
        .Method("OnTapToggle", &PartyList::OnTapToggle)
        .Method("PartyLoad", &PartyList::PartyLoad);
}

std::array<yk::ui::Toggle*, 5> PartyList::Toggles() const {
    return {_tgl1.Get(), _tgl2.Get(), _tgl3.Get(), _tgl4.Get(), _tgl5.Get()};
}

void PartyList::Start() {
    _parent = Owner().GetComponentInParent<CharacterPopup>(true);
    PartyLoad();
    ToggleSet();
}

void PartyList::PartyLoad() {
    ToggleSet();
    LoadSlots();
}

// An index outside the five tabs switches all of them off. Otherwise the current tab is switched
// on and the others are not touched here.
void PartyList::ToggleSet() {
    auto* manager = GameManager::Instance();
    const std::int32_t current = manager ? manager->CurrentPartyNum() : -1;
    const auto toggles = Toggles();
    if (current < 0 || current >= static_cast<std::int32_t>(toggles.size())) {
        for (auto* toggle : toggles)
            if (toggle) toggle->SetIsOn(false);
        return;
    }
    if (auto* toggle = toggles[static_cast<std::size_t>(current)]) toggle->SetIsOn(true);
}

// The passed value is ignored; the tab that is on is read from the toggle group. Its object name
// gives the party number by position, so "Toggle3" selects party 2. An unknown name keeps the
// current party, and the slots are reloaded either way.
void PartyList::OnTapToggle(bool) {
    auto* manager = GameManager::Instance();
    if (!manager) return;
    manager->PlayTapSE();
    auto* group = _tgl1 ? _tgl1->Group() : nullptr;
    if (group) {
        const auto active = group->ActiveToggles();
        if (!active.empty()) {
            const std::string& name = active.front()->Owner().Name();
            static constexpr std::array<std::string_view, 5> kNames{"Toggle1", "Toggle2", "Toggle3", "Toggle4",
                                                                    "Toggle5"};
            if (const auto found = std::ranges::find(kNames, name); found != kNames.end())
                manager->SetCurrentPartyNum(static_cast<std::int32_t>(found - kNames.begin()));
        }
    }
    LoadSlots();
    if (_parent) _parent->PrepareParty();
}

void PartyList::LoadSlots() {
    const auto party = CurrentPartyEntity();
    if (!party) return;
    const auto ids = party->CharacterIDs();
    // Stops at the shorter of the two lists, so surplus slots or ids are left alone.
    for (std::size_t i = 0; i < _partyMemberIcons.size() && i < ids.size(); ++i) {
        yk::Ref<PartyMemberIcon> slot = _partyMemberIcons[i];
        if (!slot) continue;
        const auto character = FindUserCharacter(ids[i]);
        if (!character) {
            slot->OnSetIcon(_noCharacterSprite);
            slot->SetLimitBreakStar(0);
            continue;
        }
        const std::uint32_t stars = character->EvolutionNum();
        // The face may come at once or on a later frame. The callback holds the slot and star
        // count by value, since the loop's variables are gone by then, and sets both together so
        // that new stars never stand beside an old face.
        ShowSpriteInto(slot->iconImage, FaceSpriteAddress(character->MasterID()),
                       [slot, stars](std::shared_ptr<render::Sprite> sprite) {
                           slot->OnSetIcon(std::move(sprite));
                           slot->SetLimitBreakStar(stars);
                       });
    }
}

}  // namespace collection
