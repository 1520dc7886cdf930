// The outfit section of the shop: weapons, costumes and accessories for gold, with a preview of the chosen piece
// on the character it is made for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "masterdata/master_db_entity.h"
#include "outgame/collection/common/page_cursor.h"
#include "outgame/collection/shop/shop_popup.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"

namespace collection {

class FashionShopParent;

/// The shop's own figure, shown while no hero's piece is previewed.
inline constexpr const char* kDefaultPreviewModel = "Rig/001Vessa/0000_UiRigModel";

/// The skins a preview of `piece` wears on its character: the previewed piece in its own category, the
/// character's worn weapon or costume in the other. A worn piece whose record is missing is left out; a user
/// without that character wears only the previewed piece.
std::vector<master::Row<master::Equipment>> PreviewPieces(const master::MemoryDatabase& db,
                                                          const userdata::UserCharacterListEntity& characters,
                                                          const userdata::UserEquipmentListEntity& equipments,
                                                          const master::Row<master::Equipment>& piece);

/// One slot of an outfit list.
class FashionShopNode : public yk::Component {
public:
    static void Describe(yk::Type<FashionShopNode>& type);
    void Initialize(const master::FashionShop& row);
    yk::ui::Button* Button() const;
    yk::ui::Text* Name() const { return _txtName.Get(); }

private:
    yk::Ref<yk::ui::Text> _txtName;
    yk::Ref<yk::ui::Image> _imgIcon;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
};

/// A paged list of four outfit slots. An empty list has no page ("0/0") and its arrows do nothing.
class FashonShopContent : public yk::Component {
public:
    static constexpr float ItemsInPage = 4;

    static void Describe(yk::Type<FashonShopContent>& type);

    void OnEnable() override;
    void Initialize(std::vector<master::FashionShop> rows, FashionShopParent* parent);
    void RefreshNodes();
    void OnTapRight();
    void OnTapLeft();
    void OnTapIcon(const master::FashionShop& row);

    const PageCursor& Page() const { return _page; }

private:
    void WritePage();

    std::vector<yk::Ref<FashionShopNode>> _nodes;
    yk::Ref<yk::ui::Text> _txtPage;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    yk::Ref<FashionShopParent> _parent;
    std::vector<master::FashionShop> _rows;
    PageCursor _page;
    std::array<int, kShopSlots> _tapSubscriptions{-1, -1, -1, -1};
};

/// The section: three lists, the gold buy panel, the purchase, and the preview models, which it holds weakly (a
/// later preview or another screen may have destroyed them already).
class FashionShopParent : public yk::Component {
public:
    static void Describe(yk::Type<FashionShopParent>& type);

    void Initialize();
    void EnableBuyButton(master::Row<master::Equipment> equipment, const master::FashionShop& row);
    void DisableBuyButton();
    yk::Task<> OnTapBuy(std::int32_t num);
    void DefaultRigModelPreview();
    void LoadPreviewRig();
    /// Destroys both preview models, whichever still exist.
    void DestroyPreviews();

    yk::GameObject* DefObj() const { return _defObj.Get(); }
    yk::GameObject* Obj() const { return _obj.Get(); }

private:
    void RefreshCounters();

    yk::Ref<FashonShopContent> _weaponShopContent;
    yk::Ref<FashonShopContent> _costumeShopContent;
    yk::Ref<FashonShopContent> _accessoryShopContent;
    yk::Ref<yk::GameObject> _goldBuyPanel;
    yk::Ref<yk::ui::Text> _txtName;
    yk::Ref<yk::ui::Text> _txtPrice;
    yk::Ref<yk::ui::Button> _btnBuyGold;
    yk::Ref<yk::GameObject> _orbBuyPanel;
    yk::Ref<yk::ui::Text> _txtOrb;
    yk::Ref<yk::ui::Text> _txtGold;
    yk::Ref<yk::ui::Image> _shopTouchBlock;
    yk::Ref<yk::GameObject> _shopAnim;
    glm::vec3 _stageEnterPos{0};

    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;

    master::Row<master::Equipment> _selectedEquipmentData;
    std::optional<master::FashionShop> _selectedFashionShopData;
    yk::Ref<yk::GameObject> _defObj;
    yk::Ref<yk::GameObject> _obj;
};

}  // namespace collection
