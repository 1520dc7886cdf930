// The pieces of equipment of one character and category: the window that equips one, and the window that picks
// one to upgrade.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "outgame/collection/characters/character_detail_popup.h"
#include "outgame/collection/common/page_cursor.h"
#include "platform/objects/type.h"
#include "platform/render/atlas.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"

namespace collection {

class CharacterStandingImage;

inline constexpr const char* kEquipmentPopupPath = "Prefab/Home/Equipment/EquipmentPopup";
inline constexpr const char* kUpgradeEquipmentSelectPopupPath = "Prefab/Home/Equipment/UpgradeEquipmentSelectPopup";

/// The user's pieces made for a character master id in a category, by master id (list order among equals).
std::vector<std::shared_ptr<userdata::UserEquipmentEntity>> CharacterPieces(
    const master::MemoryDatabase& db, const userdata::UserEquipmentListEntity& equipments, std::uint32_t masterId,
    EquipmentCategory category);

/// "武器", "衣装", or "装飾" for anything else.
std::string CategoryName(EquipmentCategory category);

/// A master text with the hero's name "ヴェサ" replaced by the user's.
std::string WithUserName(std::string_view text, std::string_view userName);

/// A slot of the upgrade selection: its button, whose first child holds the picture.
class EquipmentNode : public yk::Component {
public:
    static void Describe(yk::Type<EquipmentNode>& type);
    yk::ui::Button* Button() const { return _button.Get(); }

private:
    yk::Ref<yk::ui::Button> _button;
};

/// Chooses the piece a character wears in one category, four to a page. The selection starts at the piece worn and
/// changes only by taps; accept sends it (weapon, costume) and refreshes the detail window. A picture that arrives
/// for a slot that has since turned to another piece is dropped.
class EquipmentPopup : public OrvLib::UI::Window, public IEquipmentWindow {
public:
    static constexpr float ItemsInPage = 4;

    static void Describe(yk::Type<EquipmentPopup>& type);

    void Initialize(std::shared_ptr<userdata::UserCharacterEntity> data, CharacterDetailPopup* parent,
                    EquipmentCategory category, std::shared_ptr<userdata::UserEquipmentEntity> selected) override;
    void OnTapIcon(std::shared_ptr<userdata::UserEquipmentEntity> weapon, master::Row<master::Equipment> data,
                   std::shared_ptr<render::Sprite> spr, std::int32_t index);
    yk::Task<> OnTapAccept();
    void OnTapCancel();
    void OnTapRight();
    void OnTapLeft();
    void OnTapUpgrade();

    const std::shared_ptr<userdata::UserEquipmentEntity>& Selected() const { return _selectedEquipment; }
    const PageCursor& Page() const { return _page; }

private:
    void RefreshEquipmentList();
    void WritePage(bool opening = false);
    void SlotPictureArrived(std::size_t slot, std::shared_ptr<userdata::UserEquipmentEntity> piece,
                            master::Row<master::Equipment> row, std::shared_ptr<render::Sprite> sprite);
    yk::ui::Image* SlotFrame(std::int32_t slot) const;
    yk::Ref<yk::ui::Image> SlotPicture(std::size_t slot) const;

    std::vector<yk::Ref<yk::ui::Button>> _equipmentIcons;
    std::vector<yk::Ref<yk::ui::Text>> _equipmentLvTexts;
    std::vector<yk::Ref<yk::ui::Image>> _equipmentEvoNumImgs;
    yk::Ref<yk::ui::Text> _txtEquipmentName;
    yk::Ref<yk::ui::Text> _txtEquipmentText;
    yk::Ref<yk::ui::Image> _equipmentIcon;
    yk::Ref<yk::ui::Text> _txtPageNum;
    yk::Ref<yk::ui::Text> _txtCategory;
    std::shared_ptr<render::Sprite> _selectedFrame;
    std::shared_ptr<render::Sprite> _defaultFrame;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::UserEntity> _userEntity;

    std::shared_ptr<userdata::UserCharacterEntity> _data;
    EquipmentCategory _category = EquipmentCategory::Weapon;
    std::shared_ptr<userdata::UserEquipmentEntity> _selectedEquipment;
    std::int32_t _selectedEquipmentIcon = -1;
    yk::Ref<CharacterDetailPopup> _parent;
    yk::Ref<CharacterStandingImage> _charaStandingImg;
    PageCursor _page;
    bool _selectionOnPage = false;
    std::shared_ptr<render::Sprite> _sprite;
    std::vector<std::shared_ptr<userdata::UserEquipmentEntity>> _equipmentList;
    std::array<int, 4> _iconTapSubscription{-1, -1, -1, -1};
};

/// Lists a character's weapons or costumes, four to a page; a tap opens the upgrade window for that piece, which
/// initialises this window again when it closes so that the list shows the new grades.
class UpgradeEquipmentSelectPopup : public OrvLib::UI::Window, public IEquipmentWindow {
public:
    static constexpr float ItemsInPage = 4;

    static void Describe(yk::Type<UpgradeEquipmentSelectPopup>& type);

    /// The worn piece is not used. A second call keeps the page.
    void Initialize(std::shared_ptr<userdata::UserCharacterEntity> data, CharacterDetailPopup* parent,
                    EquipmentCategory category, std::shared_ptr<userdata::UserEquipmentEntity> piece) override;
    void OnTapIcon(std::shared_ptr<userdata::UserEquipmentEntity> weapon, master::Row<master::Equipment> data,
                   std::shared_ptr<render::Sprite> sprite);
    void OnTapRight();
    void OnTapLeft();
    void OnTapClose();

    const PageCursor& Page() const { return _page; }
    const std::vector<std::shared_ptr<userdata::UserEquipmentEntity>>& List() const { return _equipmentList; }

private:
    void RefreshEquipmentList();
    void WritePage();

    std::vector<yk::Ref<EquipmentNode>> _equipmentIcons;
    std::vector<yk::Ref<yk::ui::Text>> _equipmentLvTexts;
    std::vector<yk::Ref<yk::ui::Image>> _equipmentEvoNumImgs;
    yk::Ref<yk::ui::Text> _txtPageNum;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;

    std::shared_ptr<userdata::UserCharacterEntity> _data;
    EquipmentCategory _category = EquipmentCategory::Weapon;
    yk::Ref<CharacterDetailPopup> _parent;
    PageCursor _page;
    std::vector<std::shared_ptr<userdata::UserEquipmentEntity>> _equipmentList;
    std::array<int, 4> _iconTapSubscription{-1, -1, -1, -1};
};

}  // namespace collection
