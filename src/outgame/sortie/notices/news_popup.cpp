/*
 * Runs the news carousel and the window around it. NewsView::Start copies the headlines out of the
 * master data and hands the loop list two callbacks; the list then asks OnUpdate for an item at
 * whatever index it needs, and CarouselItem turns that index into a row. Update counts the time
 * and moves the list on through SetSnapIndex.
 */
#include "outgame/sortie/notices/news_popup.h"

#include "outgame/sortie/screen_helpers.h"
#include "platform/objects/runtime.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(NewsItem)
YK_COMPONENT(NewsView)
YK_COMPONENT(NewsPopup)

namespace {

// The list eases an item onto its centre within about this many seconds, and snaps at any speed of release.
constexpr float kSmoothDampRate = 0.1f;
constexpr float kSnapVelocityThreshold = 99999;

}  // namespace

namespace sortie {

std::optional<std::size_t> CarouselItem(std::int64_t index, std::size_t count) {
    // Also keeps the remainder below from dividing by zero.
    if (count == 0) return std::nullopt;
    // The count is made signed because an unsigned one would turn a negative index into a huge
    // number. For -4 of 3 the steps are -1, then 2, then 2; for 7 of 3 they are 1, 4, 1.
    const auto n = static_cast<std::int64_t>(count);
    return static_cast<std::size_t>(((index % n) + n) % n);
}

}  // namespace sortie

void NewsItem::Describe(yk::Type<NewsItem>& type) {
    type.Field("_txtName", &NewsItem::_txtName);
}

void NewsItem::Display(std::size_t, const ListItemData& data) {
    if (_txtName) _txtName->SetText(data.Name);
}

void NewsView::Describe(yk::Type<NewsView>& type) {
    type.Field("_loopListView", &NewsView::_loopListView)
        .Field("_itemPrefab", &NewsView::_itemPrefab)
        .Field("_interval", &NewsView::_interval)
        .Field("_empty", &NewsView::_empty)
        .Inject(&NewsView::_masterDbEntity);
}

void NewsView::Start() {
    _items.clear();
    if (const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr)
        for (const auto& row : db->NewsTable().Rows()) _items.push_back({row.BannerImgName.Str()});
    if (_empty) _empty->SetActive(_items.empty());
    _timer = 0;
    if (!_loopListView) return;
    // Both callbacks test this reference on each call, so a call that comes after the view is gone
    // does nothing.
    yk::Ref<NewsView> self(this);
    _loopListView->onSnapNearestChanged.AddListener([self](int index) {
        if (self) self->OnSnapNearestChanged(index);
    });
    // The rows must be loaded by now, since OnUpdate reads them. The count of -1 makes the list
    // endless.
    _loopListView->InitListView(
        -1, [self](yk::ui::LoopListView& list, int index) { return self ? self->OnUpdate(list, index) : nullptr; },
        kSmoothDampRate, kSnapVelocityThreshold);
}

void NewsView::Update() {
    if (_items.empty() || !_loopListView) return;
    if (_loopListView->IsDraggingNow()) {
        _timer = 0;
        return;
    }
    _timer += yk::Runtime::Current().Time().deltaTime;
    if (_timer >= _interval) SetSnapIndex(1);
}

yk::ui::LoopListItem* NewsView::OnUpdate(yk::ui::LoopListView& list, int index) {
    const auto row = sortie::CarouselItem(index, _items.size());
    if (!row || !_itemPrefab) return nullptr;
    yk::ui::LoopListItem& item = list.NewListViewItem(_itemPrefab->Name());
    // Pooled items may still carry another row's headline, so the text is set each time.
    if (auto* news = item.Owner().GetComponent<NewsItem>()) news->Display(*row, _items[*row]);
    return &item;
}

void NewsView::SetSnapIndex(int offset) {
    _timer = 0;
    // The target isn't wrapped to the row count; OnUpdate does that when the list asks for the
    // item.
    if (_loopListView) _loopListView->SetSnapTargetItemIndex(_loopListView->CurSnapNearItemIndex() + offset);
}

void NewsPopup::Describe(yk::Type<NewsPopup>& type) {
    type.Base<OrvLib::UI::Window>().Method("OnTapClose", &NewsPopup::OnTapClose);
}

yk::Observable<yk::Unit> NewsPopup::OnOpen() {
    DeleteOnClose = true;
    return Window::OnOpen();
}

void NewsPopup::OnTapClose() {
    shell::PlayCancelSE();
    sortie::CloseWindow(*this, true);
}
