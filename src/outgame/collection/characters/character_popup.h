// The roster: the user's characters ten to a page beside the party strip, where the party is built by dragging
// characters between the roster and the slots.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/template.h"
#include "platform/objects/container.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_repository.h"
#include "shell/core/tutorial_popup.h"

namespace collection {

class PartyList;
class PartyMemberIcon;
class CharacterPopup;

/// The home hub's side of the roster: its standing picture follows the party once the roster closes.
class IHomeStandingImage {
public:
    virtual ~IHomeStandingImage() = default;
    virtual void SetHomeStandingImage() = 0;
};

/// The roster's pages: one page for up to ten characters, else as many as they fill.
std::int32_t RosterPageCount(std::size_t characters);

/// A slot's new member: the slot gets `id` and, when a member moved from another slot, that slot is emptied.
/// Slot 0 is the main slot, 1 the first sub and any other index the second sub.
void ApplyPartyChange(userdata::UserPartyEntity& party, std::int32_t index, const userdata::Text& id,
                      std::int32_t firstIndex, std::int32_t lastIndex);

/// One roster entry: a face that drags into the party strip and opens the detail window when tapped. A character
/// already in the current party is dimmed and does not drag.
class CharacterIcon : public yk::Component,
                      public yk::ui::IBeginDragHandler,
                      public yk::ui::IDragHandler,
                      public yk::ui::IEndDragHandler,
                      public yk::ui::IPointerUpHandler {
public:
    static void Describe(yk::Type<CharacterIcon>& type);

    void Awake() override;
    void SetCharacterData(std::shared_ptr<userdata::UserCharacterEntity> data);
    void SetIcon(std::shared_ptr<render::Sprite> sprite);
    void SetNew(bool isNew);
    void SetLimitBreakStar(std::uint32_t count);
    void SetBrightness(bool sameChara);
    void OnTap();

    const std::shared_ptr<userdata::UserCharacterEntity>& CharacterData() const { return _data; }
    bool SameChara() const { return _sameChara; }
    yk::ui::Image* Face() const { return _imgFace.Get(); }

    void OnBeginDrag(yk::ui::PointerEventData& event) override;
    void OnDrag(yk::ui::PointerEventData& event) override;
    void OnEndDrag(yk::ui::PointerEventData& event) override;
    void OnPointerUp(yk::ui::PointerEventData& event) override;

private:
    void CreateDragObject(const yk::ui::PointerEventData& event);
    void MoveDragObject(const yk::ui::PointerEventData& event);

    yk::Ref<yk::ui::Image> _imgFace;
    yk::Ref<yk::ui::Image> _imgLimitBreakStar;
    yk::Ref<yk::GameObject> _newBadge;
    std::shared_ptr<userdata::UserCharacterEntity> _data;
    yk::Ref<CharacterPopup> _characterPopup;
    bool _sameChara = false;
    bool _openPopup = true;
    yk::Ref<yk::GameObject> _draggingObject;
    yk::Ref<yk::Transform> _canvasTran;
};

/// The roster window. Every party change is applied to the cached party at once and sent without waiting; a
/// failed call is not rolled back (the service link's error filter reports it). There is no swap: whoever held a
/// slot that receives a character leaves the party.
class CharacterPopup : public OrvLib::UI::Window, public yk::ui::IDropHandler {
public:
    static constexpr float ICON_START_X = -316.0f;
    static constexpr float ICON_START_Y = -44.0f;
    static constexpr float CHARA_IN_PAGE = 10.0f;
    static constexpr std::uint32_t TUTORIAL_TYPE = 2;

    static void Describe(yk::Type<CharacterPopup>& type);

    void Start() override;

    /// The home hub that opened the roster; it should implement IHomeStandingImage.
    void SetHomeData(yk::Component* home);
    void SetStandbyWindow();
    void SetParent(PartyList* parent);

    void RefreshCharacterList();
    void PrepareParty();
    void OnTapRight();
    void OnTapLeft();
    void OnTapClose();

    PartyMemberIcon* SetDataPartyMemberIcon(const userdata::Text& id);
    CharacterIcon* SetDataCharacterIcon(const userdata::Text& id);

    void OnDragCharacterStart(std::shared_ptr<userdata::UserCharacterEntity> character);
    void OnDragCharacterEnd();
    void FirstIndex(std::int32_t index) { _firstIndex = index; }
    void LastIndex(std::int32_t index) { _lastIndex = index; }
    void PartyMemberIconIndex(std::int32_t index) { _index = index; }
    const std::shared_ptr<userdata::UserCharacterEntity>& DraggingCharacter() const { return _draggingCharacter; }

    void OnChangePartyCharacter(std::int32_t index, bool remove);
    void OnDrop(yk::ui::PointerEventData& event) override;

    void LoadPreviewPartyLeaderRig();
    void SetCharacterData();

    std::int32_t CurrentPageNum() const { return _currentPageNum; }
    std::int32_t MaxPageNum() const { return _maxPageNum; }
    const std::vector<yk::Ref<CharacterIcon>>& CharacterIcons() const { return _characterIcons; }
    std::shared_ptr<render::Sprite> NoCharacterSprite() const { return _noCharacterSprite; }
    std::shared_ptr<userdata::UserCharacterListEntity> Characters() const { return _userCharacterListEntity; }

private:
    yk::Ref<yk::GameObject> _iconParent;
    yk::TemplateRef _characterIconTemplate;
    yk::Ref<TutorialPopup> _tutorialPanel;
    yk::Ref<yk::ui::Text> _txtPage;
    std::shared_ptr<render::Sprite> _noCharacterSprite;
    std::vector<yk::Ref<PartyMemberIcon>> _partyMemberIcons;
    yk::Ref<yk::GameObject> _arrowLeft;
    yk::Ref<yk::GameObject> _arrowRight;

    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<userdata::UserPartyListEntity> _userPartyListEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;

    std::int32_t _currentPageNum = 0;
    std::int32_t _maxPageNum = 1;
    std::shared_ptr<userdata::UserCharacterEntity> _draggingCharacter;
    std::int32_t _index = 0;
    std::int32_t _firstIndex = 0;
    std::int32_t _lastIndex = 0;
    bool _standbyWindow = false;
    yk::Ref<yk::Component> _home;
    yk::Ref<PartyList> _parent;
    std::vector<yk::Ref<CharacterIcon>> _characterIcons;
    std::shared_ptr<userdata::UserCharacterEntity> _data;
};

}  // namespace collection
