// The party strip: the current party as three slots under five party tabs. Inside the roster the slots also take
// part in drag and drop.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/atlas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/toggle.h"
#include "service/userdata/user_entities.h"

namespace collection {

class CharacterPopup;
class CharacterIcon;

/// How an icon looks while a copy of it is dragged.
inline constexpr render::Color kDragSourceColor{0.6f, 0.6f, 0.6f, 0.6f};

/// The copy of a dragged character icon that follows the pointer: drawn last on `canvas` and blind to the pointer,
/// with the icon's own picture behind `face` (sized as `faceRect`, when given).
yk::GameObject& CreateDragCopy(const yk::GameObject& icon, yk::Transform& canvas,
                               const std::shared_ptr<render::Sprite>& face, const yk::RectTransform* faceRect);
/// Puts the copy under the pointer, on the dragged icon's canvas.
void MoveDragCopy(yk::GameObject* copy, const yk::GameObject& icon, const yk::ui::PointerEventData& event);

/// A window around a party strip that can open the roster for it (a stage's stand-by window). An empty slot of
/// the strip asks the nearest such window above it.
class IPartyOrganizer {
public:
    virtual ~IPartyOrganizer() = default;
    virtual void OnTapOrganization() = 0;
};

/// The user character with this id, or null.
std::shared_ptr<userdata::UserCharacterEntity> FindUserCharacter(const userdata::Text& id);

/// The current party, or null when the selected index names none.
std::shared_ptr<userdata::UserPartyEntity> CurrentPartyEntity();

/// One slot of the strip: the face and limit-break stars of the current party's member at its index. The slot
/// holds no party data of its own and reads the current party each time.
class PartyMemberIcon : public yk::Component,
                        public yk::ui::IBeginDragHandler,
                        public yk::ui::IDragHandler,
                        public yk::ui::IEndDragHandler,
                        public yk::ui::IDropHandler,
                        public yk::ui::IPointerEnterHandler,
                        public yk::ui::IPointerExitHandler {
public:
    static void Describe(yk::Type<PartyMemberIcon>& type);

    /// -1 while no slot is dragged, 0 while a refused slot drag runs (the main or an empty slot), else the index of
    /// the slot whose member is dragged.
    static std::int32_t CurrentDraggingIndex() { return _currentDraggingIndex; }

    void Awake() override;
    void Start() override;

    void OnSetIcon(std::shared_ptr<render::Sprite> sprite);
    void SetLimitBreakStar(std::uint32_t count);
    void SetCharacterID();
    void OnTap();
    void OnChangePartyCharacter(std::int32_t) {}

    std::int32_t Index() const { return _index; }
    const std::shared_ptr<render::Sprite>& nowSprite() const { return _nowSprite; }
    const std::shared_ptr<userdata::UserCharacterEntity>& UserCharacter() const { return _userCharacter; }
    /// The slot's member was dragged away: its face and stars read empty once its drag ends.
    void MarkEmptied();
    /// Shows the empty face and "star00" at once.
    void ShowEmpty();

    void OnBeginDrag(yk::ui::PointerEventData& event) override;
    void OnDrag(yk::ui::PointerEventData& event) override;
    void OnEndDrag(yk::ui::PointerEventData& event) override;
    void OnDrop(yk::ui::PointerEventData& event) override;
    void OnPointerEnter(yk::ui::PointerEventData& event) override;
    void OnPointerExit(yk::ui::PointerEventData& event) override;

    /// The floating drag picture, made under the slot's grandparent.
    yk::GameObject* CreateDragObject(const yk::ui::PointerEventData& event);

private:
    friend class CharacterPopup;
    friend class PartyList;

    userdata::Text PartyIdAtIndex() const;
    bool PreviewsDrop(const yk::ui::PointerEventData& event) const;
    /// The frame (child 1) marks a slot that holds no member.
    void ShowFrame(bool shown);
    void MoveDragObject(const yk::ui::PointerEventData& event);
    void DestroyDragObject();

    static inline std::int32_t _currentDraggingIndex = -1;

    std::int32_t _index = 0;
    yk::Ref<yk::ui::Image> iconImage;
    yk::Ref<yk::ui::Image> _imgLimitBreakNum;
    std::shared_ptr<render::Sprite> _noCharacterSprite;

    std::shared_ptr<render::Sprite> _nowSprite;
    std::shared_ptr<userdata::UserCharacterEntity> _userCharacter;
    yk::Ref<CharacterPopup> _parent;
    yk::Ref<CharacterIcon> _characterIcon;
    IPartyOrganizer* _standByWindow = nullptr;
    yk::Ref<yk::Component> _standByWindowRef;
    bool _openPopup = true;
    bool _atlasLoaded = false;
    yk::Ref<yk::GameObject> _draggingObject;
    yk::Ref<yk::Transform> _canvasTran;
};

/// The strip: five party tabs ("Toggle1".."Toggle5") that choose the current party, and its three slots.
class PartyList : public yk::Component {
public:
    static void Describe(yk::Type<PartyList>& type);

    void Start() override;
    void PartyLoad();
    void ToggleSet();
    void OnTapToggle(bool value);

    const std::vector<yk::Ref<PartyMemberIcon>>& Slots() const { return _partyMemberIcons; }

private:
    void LoadSlots();
    std::array<yk::ui::Toggle*, 5> Toggles() const;

    yk::Ref<yk::ui::Toggle> _tgl1, _tgl2, _tgl3, _tgl4, _tgl5;
    std::vector<yk::Ref<PartyMemberIcon>> _partyMemberIcons;
    std::shared_ptr<render::Sprite> _noCharacterSprite;
    yk::Ref<CharacterPopup> _parent;
    [[maybe_unused]] bool _settingToggles = false;
};

}  // namespace collection
