// What the stage result shows its treasure with: the reward cell, the obtained-items popup, the confirmation
// before a paid box, and a popup that plays a box's rank-up and opening by itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/animation/animator.h"
#include "platform/async/routine.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "service/protocol/legacy.h"

namespace collection {

using TreasureItem = ServerShared::Legacy::OpenTreasureContent::ItemData;
using TreasureEquipment = ServerShared::Legacy::OpenTreasureContent::EquipmentData;

/// The rank (0..4) of a treasure box by its id; ids outside the ranked ranges are rank 0.
std::int32_t TreasureRank(std::int32_t treasureId);

/// The gold a box costs by the boxes opened before it on this result (1, 2, 3 give 10, 20, 30), or none.
std::optional<std::uint32_t> TreasureBoxCost(std::int32_t openedCount);

/// The result window as the box confirmation sees it.
class ITreasureOpener {
public:
    virtual ~ITreasureOpener() = default;
    virtual void OnTapOpenTreasure(std::int32_t treasureId, yk::ui::Button* box) = 0;
};

/// One reward: an item stack (name and count) or an equipment piece (name and level), with its icon. An item cell
/// can take later drops of the same item, and then shows the sum of them all.
class GetItem : public yk::Component {
public:
    static void Describe(yk::Type<GetItem>& type);

    void Initialize(const TreasureItem& item);
    void Initialize(const TreasureEquipment& equipment);
    /// Adds a later drop of the cell's item to the count shown.
    void Merge(const TreasureItem& item);
    void SetSprite(std::shared_ptr<render::Sprite> sprite);
    void SetNum(std::int32_t num);
    void SetLevel(std::int32_t level);
    void SetItemID(std::uint32_t id) { _itemID = id; }
    void SetItemNum(std::int32_t num) { _itemNum = num; }
    std::uint32_t ItemID() const { return _itemID; }
    std::int32_t ItemNum() const { return _itemNum; }

private:
    void ShowCount();

    yk::Ref<yk::ui::Text> _txtItemName;
    yk::Ref<yk::ui::Text> _txtItemNum;
    yk::Ref<yk::ui::Image> _imgItem;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::uint32_t _itemID = 0;
    std::int32_t _itemNum = 0;
    std::uint32_t _firstNum = 0;
};

/// Shows the gold of one box, then its items and its equipment, one cell a second; once all are shown, a touch
/// closes it.
class ItemGetPopup : public OrvLib::UI::Window {
public:
    static constexpr const char* kTemplate = "Prefab/Battle/Popup/ItemGetPopup";
    static constexpr const char* kCellTemplate = "Prefab/Battle/Popup/GetItem";

    static void Describe(yk::Type<ItemGetPopup>& type);

    std::vector<TreasureItem> GetItems;
    std::vector<TreasureEquipment> GetEquipments;
    std::uint32_t GetGoald = 0;

    void OnTap();
    bool AcceptsTouch() const { return _acceptsTouch; }

protected:
    yk::Observable<yk::Unit> OnOpen() override;

private:
    yk::Routine ItemAnimationRoutine();

    yk::Ref<yk::GameObject> _itemsParent;
    yk::Ref<yk::ui::Text> _txtGold;
    yk::Ref<yk::ui::Image> _imgItem;
    yk::Ref<yk::GameObject> _goldDisp;
    yk::Ref<yk::ui::EventTrigger> _eventTrigger;
    bool _acceptsTouch = false;
};

/// The question before every box after the first: its cost in gold, what would be left, or how much is missing.
/// Without enough gold its Yes does nothing.
class OpenTreasureBoxPopup : public OrvLib::UI::Window {
public:
    static constexpr const char* kTemplate = "Prefab/Home/OpenTreasureBoxPopup";

    static void Describe(yk::Type<OpenTreasureBoxPopup>& type);

    void SetData(ITreasureOpener* stageClearPopup, std::int32_t treasureId, yk::ui::Button* box,
                 std::int32_t treasureOpenCount, yk::ui::Button* buttonEnd);
    /// Fills the cost lines from the gold the user holds.
    void TextNeedGoldChange(std::uint32_t goldHeld);
    /// The same from the result's gold text ("1,234"); a text that is no number counts as no gold.
    void TextNeedGoldChange(const yk::ui::Text& goldText);
    void OpenTreasureBox();
    void OnTapClose();

    bool CanOpen() const { return _canOpen; }

private:
    yk::Ref<yk::Component> _stageClearPopup;
    yk::Ref<yk::ui::Button> _btn;
    yk::Ref<yk::ui::Button> _buttonEnd;
    std::int32_t _treasureID = 0;
    std::int32_t _treasureOpenCount = 0;
    yk::Ref<yk::ui::Text> _textNeedGoldNum;
    yk::Ref<yk::ui::Text> _textGoldNumBefore;
    yk::Ref<yk::ui::Text> _textGoldNumAfter;
    yk::Ref<yk::GameObject> _btnBuyOrb;
    yk::Ref<yk::ui::Text> _textYes;
    yk::Ref<yk::ui::Button> _btnYes;
    bool _canOpen = true;
};

/// Plays a box's climb through the ranks up to its own and its opening, then closes itself 3.9 s after the last
/// step. Its clips call `TreasureRankAnim` at the end of each step and `OpenSE` when the box opens.
class OpenTreasureAnimPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<OpenTreasureAnimPopup>& type);

    void SetData(yk::Component* stageClearPopup, std::int32_t treasureId, yk::anim::Animator* boxAnimator);
    void Start() override;
    void TreasureRankAnim();
    void OpenSE();
    void OnTapClose();
    std::int32_t TreasureFX();

    std::int32_t RankStep() const { return _treasureRankAnimIndex; }

private:
    yk::Routine CloseLater();

    std::int32_t _treasureID = 0;
    std::int32_t _treasureIndex = 0;
    yk::Ref<yk::anim::Animator> _treasureAnim;
    yk::Ref<yk::anim::Animator> _treasureOpenAnim;
    std::int32_t _treasureRankAnimIndex = 0;
    bool _animFlag = false;
};

}  // namespace collection
