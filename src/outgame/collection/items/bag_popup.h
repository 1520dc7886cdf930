// The bag, the detail of one item, and the picture dictionary: three windows of the home hub.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "outgame/collection/common/page_cursor.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"

namespace collection {

inline constexpr const char* kBagPopupPath = "Prefab/Home/BagPopup";
inline constexpr const char* kDictionaryPopupPath = "Prefab/Home/DictionaryPopup";
inline constexpr const char* kItemDetailPopupPath = "Prefab/Home/ItemDetailPopup";

/// The four stamina items, the only ones the detail window offers to use.
bool IsStaminaItem(std::uint32_t itemId);

/// The address under which the bag loads an item's picture: its thumbnail with every "Sprite/" taken out.
std::string BagThumbnailAddress(std::string_view thumbnailName);

/// "No." and the id as at least three digits: "No.007", "No.1234".
std::string DictionaryNumber(std::uint32_t id);

/// The user's stack of an item master id, or null when none is held.
std::shared_ptr<userdata::UserItemEntity> FindStack(const userdata::UserItemListEntity& items, std::uint32_t masterId);

/// Copies the answer of a stamina recovery into the user's orbs, item stacks and stamina record. A reply without its
/// stamina record changes nothing (the repository has already refused it).
void ApplyRecovery(const userdata::out::RecoveryStaminaOutput& output, userdata::UserEntity& user,
                   userdata::UserItemListEntity& items, userdata::UserStaminaEntity& stamina);

/// Restarts every stamina clock of the loaded scenes from the stamina record, so that the hub shows a recovery.
void RestartStaminaClocks(const userdata::UserStaminaEntity& stamina);

/// One cell of the bag.
class BagNode : public yk::Component {
public:
    static void Describe(yk::Type<BagNode>& type);
    yk::ui::Button* Button() const { return _button.Get(); }
    yk::ui::Text* ItemName() const { return _itemName.Get(); }
    yk::ui::Text* Num() const { return _num.Get(); }
    const yk::Ref<yk::ui::Image>& Image() const { return _image; }

private:
    yk::Ref<yk::ui::Button> _button;
    yk::Ref<yk::ui::Text> _itemName;
    yk::Ref<yk::ui::Text> _num;
    yk::Ref<yk::ui::Image> _image;
};

/// Every item of the master table, 24 to a page, with the count held (0 for an item never held). A tap opens the
/// item's detail. The list is rebuilt at every opening; only the page is remembered while it is open.
class BagPopup : public OrvLib::UI::Window {
public:
    static constexpr float ItemsInPage = 24;

    static void Describe(yk::Type<BagPopup>& type);

    void RefreshNodeList();
    void OnTapRight();
    void OnTapLeft();
    void OnTapClose();
    void OnTapIcon(master::Row<master::Item> data, std::shared_ptr<userdata::UserItemEntity> item);

    const PageCursor& Page() const { return _page; }

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    void WritePage();

    std::vector<yk::Ref<BagNode>> _bagNodes;
    yk::Ref<yk::ui::Text> _txtPageNum;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;

    std::vector<master::Row<master::Item>> _items;
    PageCursor _page;
    std::array<int, 32> _iconTapSubscription{};
};

/// One numbered entry of the dictionary.
class DictionaryNode : public yk::Component {
public:
    static void Describe(yk::Type<DictionaryNode>& type);
    yk::ui::Button* Button() const { return _button.Get(); }
    yk::ui::Text* Text() const { return _text.Get(); }

private:
    yk::Ref<yk::ui::Button> _button;
    yk::Ref<yk::ui::Text> _text;
};

/// Every dictionary row as a numbered entry, 24 to a page. Tapping an entry does nothing.
class DictionaryPopup : public OrvLib::UI::Window {
public:
    static constexpr float ItemsInPage = 24;

    static void Describe(yk::Type<DictionaryPopup>& type);

    void RefreshNodeList();
    void OnTapRight();
    void OnTapLeft();
    void OnTapClose();
    void OnTapIcon(const master::VisualDictionary& data);

    const PageCursor& Page() const { return _page; }

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    void WritePage();

    std::vector<yk::Ref<DictionaryNode>> _dicNodes;
    yk::Ref<yk::ui::Text> _txtPageNum;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;

    std::vector<master::VisualDictionary> _dictionaries;
    PageCursor _page;
    std::array<int, 32> _iconTapSubscription{};
};

/// Picture, name, count and description of one item. For a stamina item it offers to use one: the button works
/// only while one is held, blocks input while the server answers, and then shows the new count here, in the bag
/// that opened it and on the stamina clocks.
class ItemDetailPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ItemDetailPopup>& type);

    void Initialize(master::Row<master::Item> data, std::shared_ptr<userdata::UserItemEntity> item);
    void SetBag(BagPopup* bag) { _bag = yk::Ref<BagPopup>(bag); }
    yk::Task<> OnTapUse();
    void OnTapClose();

private:
    void ShowCount();

    yk::Ref<yk::ui::Image> _imgItemIcon;
    yk::Ref<yk::ui::Text> _txtItemName;
    yk::Ref<yk::ui::Text> _txtItemNum;
    yk::Ref<yk::ui::Text> _txtItemDetail;
    yk::Ref<yk::ui::Button> _btnUse;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;
    std::shared_ptr<userdata::UserStaminaEntity> _userStaminaEntity;

    master::Row<master::Item> _data;
    std::shared_ptr<userdata::UserItemEntity> _item;
    yk::Ref<BagPopup> _bag;
    int _useSubscription = -1;
};

}  // namespace collection
