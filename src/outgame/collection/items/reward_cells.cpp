/*
 * Drives the windows around treasure: a cell showing one reward, a popup that reveals rewards one
 * after another, a prompt that prices the next box, and an animation that climbs to the box's
 * rank. Each popup is filled with data before it runs, and closes itself with DeleteOnClose set
 * first. The reveal popup creates its cells from a template and ignores taps until the last one
 * has had its interval. The price prompt hands an accepted opening to the ITreasureOpener it was
 * given, while the animation popup takes its number of steps from TreasureRank.
 */
#include "outgame/collection/items/reward_cells.h"

#include <fmt/format.h>

#include <charconv>

#include "framework/util/engine_utility.h"
#include "framework/util/string_extensions.h"
#include "outgame/collection/common/sprite_loading.h"
#include "shell/core/game_manager.h"

YK_COMPONENT(collection::GetItem)
YK_COMPONENT(collection::ItemGetPopup)
YK_COMPONENT(collection::OpenTreasureBoxPopup)
YK_COMPONENT(collection::OpenTreasureAnimPopup)

namespace collection {
namespace {

using OrvLib::Extensions::GroupDigits;
using OrvLib::Extensions::Utility::EngineUtility;

// The item with this ID is titled with the player's own name instead of its table name.
constexpr std::uint32_t kRuneOfTheHero = 401;
constexpr float kCellInterval = 1.0f;
// Seconds between the last rank step and the window closing itself.
constexpr float kAnimCloseDelay = 3.9f;
constexpr std::uint32_t kCostStep = 10;
constexpr std::int32_t kPaidBoxes = 3;

}  // namespace

// Maps ID ranges to a rank from 0 to 4. An ID outside the listed ranges falls back to rank 0, so
// 10008 gives 1 but 10009 gives 0. A new range must be added here, or its boxes play the lowest
// animation.
std::int32_t TreasureRank(std::int32_t id) {
    if (id >= 1 && id <= 10) return 0;
    if (id >= 10001 && id <= 10008) return 1;
    if (id >= 20001 && id <= 20007) return 2;
    if (id == 30001) return 3;
    if (id == 40001) return 4;
    return 0;
}

// The price grows by kCostStep per opening: counts 1, 2 and 3 give 10, 20 and 30. Any other count,
// including 0, gives no value, which TextNeedGoldChange treats as nothing to pay.
std::optional<std::uint32_t> TreasureBoxCost(std::int32_t openedCount) {
    if (openedCount < 1 || openedCount > kPaidBoxes) return std::nullopt;
    return static_cast<std::uint32_t>(openedCount) * kCostStep;
}

void GetItem::Describe(yk::Type<GetItem>& type) {
    type.Field("_txtItemName", &GetItem::_txtItemName)
        .Field("_txtItemNum", &GetItem::_txtItemNum)
        .Field("_imgItem", &GetItem::_imgItem)
        .Inject(&GetItem::_masterDbEntity);
}

void GetItem::Initialize(const TreasureItem& item) {
    auto* manager = GameManager::Instance();
    const auto row = manager->DB()->ItemTable().FindByID(item.MasterID);
    if (_txtItemName) {
        const auto& user = manager->UserEntity();
        _txtItemName->SetText(item.MasterID == kRuneOfTheHero && user ? user->Name().value_or("") + "のルーン"
                                                                      : row->Name.Str());
    }
    // Kept apart from _itemNum, which gathers the later merges; ShowCount adds the two.
    _firstNum = item.Num;
    ShowCount();
    // The callback holds a Ref and tests it, so a picture that arrives after the cell is gone is
    // dropped.
    yk::Ref<GetItem> self = this;
    LoadSpriteInto(_imgItem, row->ThumbnailName.Str(), [self](std::shared_ptr<render::Sprite> sprite) {
        if (self) self->SetSprite(std::move(sprite));
    });
}

// The count text carries the level here, and neither count field is set. Merge is meant for item
// cells: on this one it would replace the level with a count.
void GetItem::Initialize(const TreasureEquipment& equipment) {
    const auto row = GameManager::Instance()->DB()->EquipmentTable().FindByID(equipment.MasterID);
    if (_txtItemName) _txtItemName->SetText(row->Name.Str());
    if (_txtItemNum) _txtItemNum->SetText(fmt::format("Level:{}", equipment.Level));
    yk::Ref<GetItem> self = this;
    LoadSpriteInto(_imgItem, row->ThumbnailName.Str(), [self](std::shared_ptr<render::Sprite> sprite) {
        if (self) self->SetSprite(std::move(sprite));
    });
}

// Adds a further stack of the item to this cell: a first count of 3 merged with 2 shows "X 5".
void GetItem::Merge(const TreasureItem& item) {
    _itemNum += static_cast<std::int32_t>(item.Num);
    ShowCount();
}

void GetItem::ShowCount() {
    // The sum is widened to 64 bits so that two large counts can't overflow it.
    if (_txtItemNum) _txtItemNum->SetText(fmt::format("X {}", std::int64_t{_firstNum} + _itemNum));
}

void GetItem::SetSprite(std::shared_ptr<render::Sprite> sprite) {
    // The kit's icon cell waits clear for its picture.
    if (_imgItem) ShowOpaque(_imgItem)(std::move(sprite));
}

// Changes only the text, so a later Merge writes the stored total over it.
void GetItem::SetNum(std::int32_t num) {
    if (_txtItemNum) _txtItemNum->SetText(fmt::format("X {}", num));
}

// Writes into the name text, unlike the equipment Initialize, which puts the level in the count
// text.
void GetItem::SetLevel(std::int32_t level) {
    if (!_txtItemName) throw std::logic_error("a level needs a cell with a name text");
    _txtItemName->SetText(fmt::format("Level {}", level));
}

void ItemGetPopup::Describe(yk::Type<ItemGetPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_itemsParent", &ItemGetPopup::_itemsParent)
        .Field("_txtGold", &ItemGetPopup::_txtGold)
        .Field("_imgItem", &ItemGetPopup::_imgItem)
        .Field("_goldDisp", &ItemGetPopup::_goldDisp)
        .Field("_eventTrigger", &ItemGetPopup::_eventTrigger)
        .Method("OnTap", &ItemGetPopup::OnTap);
}

yk::Observable<yk::Unit> ItemGetPopup::OnOpen() {
    StartRoutine(ItemAnimationRoutine());
    return Window::OnOpen();
}

// Shows one cell per interval, items before equipment. The wait follows every entry, the last
// included, so two items and one equipment piece keep the window untappable for about three
// seconds.
yk::Routine ItemGetPopup::ItemAnimationRoutine() {
    if (GetGoald == 0 && _goldDisp) _goldDisp->SetActive(false);
    if (_txtGold) _txtGold->SetText(fmt::format("X {}", GetGoald));
    // Loops over a copy because the routine suspends inside the loop; a change to GetItems during
    // a wait can't invalidate the iteration.
    for (const auto& item : std::vector(GetItems)) {
        if (auto* cell = EngineUtility::Instantiate<GetItem>(_itemsParent.Get(), std::string_view(kCellTemplate)))
            cell->Initialize(item);
        co_await yk::WaitForSeconds{kCellInterval};
    }
    for (const auto& equipment : std::vector(GetEquipments)) {
        if (auto* cell = EngineUtility::Instantiate<GetItem>(_itemsParent.Get(), std::string_view(kCellTemplate)))
            cell->Initialize(equipment);
        co_await yk::WaitForSeconds{kCellInterval};
    }
    // Set before the listener is added, so the first press that reaches OnTap is accepted.
    _acceptsTouch = true;
    if (_eventTrigger) {
        yk::Ref<ItemGetPopup> self = this;
        _eventTrigger->pointerDown.AddListener([self](const yk::ui::PointerEventData&) {
            if (self) self->OnTap();
        });
    }
}

void ItemGetPopup::OnTap() {
    if (!_acceptsTouch) return;
    // Cleared at once so that a second tap during closing neither repeats the sound nor closes
    // again.
    _acceptsTouch = false;
    if (auto* manager = GameManager::Instance()) manager->PlayTreasureGetSE();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void OpenTreasureBoxPopup::Describe(yk::Type<OpenTreasureBoxPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_textNeedGoldNum", &OpenTreasureBoxPopup::_textNeedGoldNum)
        .Field("_textGoldNumBefore", &OpenTreasureBoxPopup::_textGoldNumBefore)
        .Field("_textGoldNumAfter", &OpenTreasureBoxPopup::_textGoldNumAfter)
        .Field("_btnBuyOrb", &OpenTreasureBoxPopup::_btnBuyOrb)
        .Field("_textYes", &OpenTreasureBoxPopup::_textYes)
        .Field("_btnYes", &OpenTreasureBoxPopup::_btnYes)
        .Method("OpenTreasureBox", &OpenTreasureBoxPopup::OpenTreasureBox)
        .Method("OnTapClose", &OpenTreasureBoxPopup::OnTapClose);
}

void OpenTreasureBoxPopup::SetData(ITreasureOpener* stageClearPopup, std::int32_t treasureId, yk::ui::Button* box,
                                   std::int32_t treasureOpenCount, yk::ui::Button* buttonEnd) {
    // Kept as a component so that a Ref can hold it; OpenTreasureBox casts it back to the
    // interface. An opener that isn't a component becomes null here, and accepting then only
    // closes the window.
    _stageClearPopup = dynamic_cast<yk::Component*>(stageClearPopup);
    _treasureID = treasureId;
    _btn = box;
    _treasureOpenCount = treasureOpenCount;
    _buttonEnd = buttonEnd;
}

// Reads the amount held from a label by dropping its commas: "1,250" becomes 1250. Empty text,
// stray characters or a number too large for 32 bits count as 0.
void OpenTreasureBoxPopup::TextNeedGoldChange(const yk::ui::Text& goldText) {
    std::string digits;
    for (char c : goldText.GetText())
        if (c != ',') digits.push_back(c);
    std::uint32_t held = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), held);
    if (error != std::errc() || end != digits.data() + digits.size()) held = 0;
    TextNeedGoldChange(held);
    // Restores the label's exact wording over the regrouped number written by the other overload.
    if (_textGoldNumBefore) _textGoldNumBefore->SetText(goldText.GetText());
}

void OpenTreasureBoxPopup::TextNeedGoldChange(std::uint32_t held) {
    if (_btnBuyOrb) _btnBuyOrb->SetActive(false);
    if (_textGoldNumBefore) _textGoldNumBefore->SetText(GroupDigits(held));
    const auto cost = TreasureBoxCost(_treasureOpenCount);
    _canOpen = true;
    // Without a price the box may be opened, and the cost and remainder texts stay as they were.
    if (!cost) return;
    if (_textNeedGoldNum) _textNeedGoldNum->SetText(std::to_string(*cost));
    // On the second paid opening, holding 25 against a cost of 20 leaves 5; on the third, costing
    // 30, the same 25 falls 5 short and takes the branch below.
    if (held >= *cost) {
        if (_textGoldNumAfter) _textGoldNumAfter->SetText(GroupDigits(held - *cost));
        return;
    }
    _canOpen = false;
    if (_textGoldNumAfter)
        _textGoldNumAfter->SetText(fmt::format("<color=#ff0000>{}</color>個足りません", *cost - held));
    if (_textYes) _textYes->SetEnabled(false);
    if (_btnYes) _btnYes->SetInteractable(false);
    if (_btnBuyOrb) _btnBuyOrb->SetActive(true);
}

void OpenTreasureBoxPopup::OpenTreasureBox() {
    // Guards the action itself, since disabling the button only blocks taps on it.
    if (!_canOpen) return;
    if (auto* opener = dynamic_cast<ITreasureOpener*>(_stageClearPopup.Get()))
        opener->OnTapOpenTreasure(_treasureID, _btn.Get());
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void OpenTreasureBoxPopup::OnTapClose() {
    if (auto* manager = GameManager::Instance()) manager->PlayCancelSE();
    // Cancelling gives the end button back to the player; accepting leaves it as it is.
    if (_buttonEnd) _buttonEnd->SetInteractable(true);
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void OpenTreasureAnimPopup::Describe(yk::Type<OpenTreasureAnimPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_treasureOpenAnim", &OpenTreasureAnimPopup::_treasureOpenAnim)
        .Method("TreasureRankAnim", &OpenTreasureAnimPopup::TreasureRankAnim)
        .Method("OpenSE", &OpenTreasureAnimPopup::OpenSE)
        .Method("OnTapClose", &OpenTreasureAnimPopup::OnTapClose)
        .Method("TreasureFX", &OpenTreasureAnimPopup::TreasureFX);
}

void OpenTreasureAnimPopup::SetData(yk::Component*, std::int32_t treasureId, yk::anim::Animator* boxAnimator) {
    _treasureID = treasureId;
    _treasureOpenAnim = boxAnimator;
}

// Needs SetData to have run, as the rank comes from _treasureID. The window's own animator starts
// at step 0 and climbs, while the box's animator gets the final rank straight away.
void OpenTreasureAnimPopup::Start() {
    _animFlag = true;
    _treasureAnim = Owner().GetComponent<yk::anim::Animator>();
    _treasureIndex = TreasureRank(_treasureID);
    _treasureRankAnimIndex = 0;
    if (_treasureAnim) {
        // The index goes in before the trigger, so the transition that the trigger starts sees the
        // new value.
        _treasureAnim->SetInteger("TreasureAnimIndex", 0);
        _treasureAnim->SetTrigger("AnimOn");
    }
    if (_treasureOpenAnim) {
        _treasureOpenAnim->SetInteger("AnimIndex", _treasureIndex);
        _treasureOpenAnim->SetTrigger("AnimOn");
    }
}

// Advances one step per call until the rank is passed. For rank 2, the first two calls play steps
// 1 and 2 and the third starts the closing delay; for rank 0 the first call does.
void OpenTreasureAnimPopup::TreasureRankAnim() {
    ++_treasureRankAnimIndex;
    if (_treasureRankAnimIndex > _treasureIndex) {
        StartRoutine(CloseLater());
        return;
    }
    if (_treasureAnim) {
        _treasureAnim->SetInteger("TreasureAnimIndex", _treasureRankAnimIndex);
        _treasureAnim->SetTrigger("AnimOn");
    }
}

yk::Routine OpenTreasureAnimPopup::CloseLater() {
    co_await yk::WaitForSeconds{kAnimCloseDelay};
    OnTapClose();
}

void OpenTreasureAnimPopup::OpenSE() {
    if (auto* manager = GameManager::Instance()) manager->PlayTreasureGetSE();
}

void OpenTreasureAnimPopup::OnTapClose() {
    DeleteOnClose = true;
    Close(true).Subscribe();
}

std::int32_t OpenTreasureAnimPopup::TreasureFX() {
    // Worked out again from the ID, so the answer doesn't depend on Start having run.
    _treasureIndex = TreasureRank(_treasureID);
    return _treasureIndex;
}

}  // namespace collection
