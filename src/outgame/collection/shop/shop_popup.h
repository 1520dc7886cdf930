// The shop window over the home hub: items for gold, gold packs for orbs, and the outfit section; with the
// user's orb and gold counters and the clerk's voice.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "outgame/collection/common/page_cursor.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"

namespace collection {

class FashionShopParent;
class ItemShopParent;

inline constexpr const char* kShopPopupPath = "Prefab/Home/ShopPopup";

/// The address of the legal-notice page: the page "tokutei.html" under the published address (a "/" is put between
/// when missing), or none when the address is not set.
std::optional<std::string> LegalPageAddress(std::string_view published);

/// The slots of a page of a shop list.
inline constexpr std::size_t kShopSlots = 4;

/// Turns a shop list's page with the page sound; a list without pages stays. True when the page turned.
bool TurnShopPage(PageCursor& page, bool forward);

/// Shows the rows of the page on the slots of a shop list: a slot past the rows is hidden, a shown one is filled
/// from its row, and its tap, in place of the one it had, hands that row to `tapped`.
template <class Node, class Row, class Tapped>
void FillShopSlots(const std::vector<yk::Ref<Node>>& nodes, std::array<int, kShopSlots>& taps, const PageCursor& page,
                   const std::vector<Row>& rows, Tapped tapped) {
    for (std::size_t slot = 0; slot < kShopSlots && slot < nodes.size(); ++slot) {
        Node* node = nodes[slot].Get();
        if (!node) continue;
        if (auto* button = node->Button(); button && taps[slot] >= 0) button->onClick.RemoveListener(taps[slot]);
        taps[slot] = -1;
        const std::size_t index = page.First(kShopSlots) + slot;
        if (index >= rows.size()) {
            node->Owner().SetActive(false);
            continue;
        }
        node->Owner().SetActive(true);
        const Row row = rows[index];
        node->Initialize(row);
        if (auto* button = node->Button()) taps[slot] = button->onClick.AddListener([tapped, row] { tapped(row); });
    }
}

/// Orbs as the player sees and spends them: paid and free together.
std::uint32_t OrbTotal(const userdata::UserEntity& user);

/// Plays a clerk's line once it has loaded: all effects stop, the system sound plays, then the voice. The load
/// runs on whether or not its window lives on.
void PlayClerkVoice(std::string address, void (*systemSound)());

/// Finds the scene's purchase animation, the child "ShopAnime" of the object "AnimCanvas"; none when absent.
yk::GameObject* FindShopAnimation();

/// One slot of an item list: an item or a gold pack.
class ItemShopNode : public yk::Component {
public:
    static void Describe(yk::Type<ItemShopNode>& type);
    void Initialize(const master::OtherShop& row);
    void Initialize(const master::GoldShop& row);
    yk::ui::Button* Button() const;
    yk::ui::Text* Name() const { return _txtName.Get(); }
    yk::ui::Text* Amount() const { return _txtAmount.Get(); }

private:
    yk::Ref<yk::ui::Text> _txtName;
    yk::Ref<yk::ui::Image> _imgIcon;
    yk::Ref<yk::ui::Text> _txtAmount;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
};

/// A paged list of four slots over item offers or gold packs. An empty list still has one page. Showing its panel
/// hides the buy panels.
class ItemShopContent : public yk::Component {
public:
    static constexpr float ItemsInPage = 4;

    static void Describe(yk::Type<ItemShopContent>& type);

    void OnEnable() override;
    void Initialize(std::vector<master::OtherShop> rows, ItemShopParent* parent);
    void Initialize(std::vector<master::GoldShop> rows, ItemShopParent* parent);
    void RefreshNodes();
    void OnTapRight();
    void OnTapLeft();
    void OnTapIcon(const master::OtherShop& row);
    void OnTapIcon(const master::GoldShop& row);

    const PageCursor& Page() const { return _page; }

private:
    void Paginate(std::size_t count);
    void WritePage();

    std::vector<yk::Ref<ItemShopNode>> _nodes;
    yk::Ref<yk::ui::Text> _txtPage;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    yk::Ref<ItemShopParent> _parent;
    std::optional<std::vector<master::OtherShop>> _otherShops;
    std::optional<std::vector<master::GoldShop>> _goldShops;
    PageCursor _page;
    std::array<int, kShopSlots> _tapSubscriptions{-1, -1, -1, -1};
};

/// The item section: battle items and other items for gold, gold packs for orbs, and the two buy panels. A buy
/// button works only while the user can pay; the server decides the purchase and returns the new totals.
class ItemShopParent : public yk::Component {
public:
    static void Describe(yk::Type<ItemShopParent>& type);

    void Initialize();
    void EnableBuyButton(master::Row<master::Item> item, const master::OtherShop& row);
    void EnableBuyButton(const master::GoldShop& row);
    void DisableBuyButton();
    yk::Task<> OnTapBuy(std::int32_t num);

private:
    void RefreshCounters();

    yk::Ref<ItemShopContent> _battleShopContent;
    yk::Ref<ItemShopContent> _goldShopContent;
    yk::Ref<ItemShopContent> _otherShopContent;
    yk::Ref<yk::GameObject> _itemBuyPanel;
    yk::Ref<yk::ui::Text> _txtItemName;
    yk::Ref<yk::ui::Text> _txtItemPrice;
    yk::Ref<yk::ui::Button> _btnBuyItem;
    yk::Ref<yk::GameObject> _goldBuyPanel;
    yk::Ref<yk::ui::Text> _txtGoldName;
    yk::Ref<yk::ui::Text> _txtGoldPrice;
    yk::Ref<yk::ui::Button> _btnBuyGold;
    yk::Ref<yk::ui::Text> _txtOrb;
    yk::Ref<yk::ui::Text> _txtGold;
    yk::Ref<yk::ui::Image> _shopTouchBlock;
    yk::Ref<yk::GameObject> _shopAnim;

    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;

    master::Row<master::Item> _selectedItemData;
    std::optional<master::OtherShop> _selectedOtherShopData;
    std::optional<master::GoldShop> _selectedGoldShopData;
};

/// The window: it sets both sections up on its first frame, follows the user's orbs and gold, switches its tabs,
/// and leaves with the clerk's goodbye.
class ShopPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ShopPopup>& type);

    void Start() override;
    void Update() override;
    void OnTapBtnItem();
    /// Opens the legal notices ("tokutei.html" under the address of the shop's settings) in a web-page window.
    void OnTapKiyaku();
    void OnTapClose();
    void OnOrbValueChange(std::uint32_t value);
    void OnGoldValueChange(std::uint32_t value);
    void OrbTextRefresh();
    /// Bound to every tab's change: shows the panel of the tab that is on.
    void ShowTab(std::int32_t index);

private:
    yk::Ref<ItemShopParent> _itemShopParent;
    yk::Ref<FashionShopParent> _fashionShopParent;
    yk::Ref<yk::ui::Text> _txtOrb;
    yk::Ref<yk::ui::Text> _txtGold;
    std::vector<yk::Ref<yk::ui::Toggle>> _tabs;
    std::vector<yk::Ref<yk::GameObject>> _tabPanels;
    std::shared_ptr<userdata::UserEntity> _userEntity;

    std::optional<std::uint64_t> _seenOrb;
    std::optional<std::uint32_t> _seenGold;
};

}  // namespace collection
