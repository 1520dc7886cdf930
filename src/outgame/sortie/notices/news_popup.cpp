#include "outgame/sortie/notices/news_popup.h"

#include "outgame/sortie/screen_helpers.h"
#include "platform/objects/runtime.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(NewsItem)
YK_COMPONENT(NewsView)
YK_COMPONENT(NewsPopup)

namespace {

/// Reference pixels a finger must travel for a swipe to move the carousel.
constexpr float kSwipeDistance = 100;

}  // namespace

namespace sortie {

std::optional<std::size_t> CarouselItem(std::int64_t index, std::size_t count) {
    if (count == 0) return std::nullopt;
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
    type.Field("_item", &NewsView::_item).Field("_interval", &NewsView::_interval).Inject(&NewsView::_masterDbEntity);
}

void NewsView::Start() {
    _items.clear();
    if (const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr)
        for (const auto& row : db->NewsTable().Rows()) _items.push_back({row.BannerImgName.Str()});
    _index = 0;
    _timer = 0;
    Show();
}

void NewsView::Update() {
    if (_items.empty()) return;
    if (_dragging) {
        _timer = 0;
        return;
    }
    _timer += yk::Runtime::Current().Time().unscaledDeltaTime;
    if (_timer >= _interval) SetSnapIndex(1);
}

std::optional<ListItemData> NewsView::OnUpdate(std::int64_t index) const {
    const auto item = sortie::CarouselItem(index, _items.size());
    if (!item) return std::nullopt;
    return _items[*item];
}

void NewsView::SetSnapIndex(std::int64_t offset) {
    _timer = 0;
    _index += offset;
    Show();
}

void NewsView::Show() {
    if (!_item) return;
    const auto data = OnUpdate(_index);
    _item->Owner().SetActive(data.has_value());
    if (data) _item->Display(*sortie::CarouselItem(_index, _items.size()), *data);
}

void NewsView::OnBeginDrag(yk::ui::PointerEventData&) {
    _dragging = true;
}

void NewsView::OnEndDrag(yk::ui::PointerEventData& event) {
    _dragging = false;
    _timer = 0;
    if (_items.empty()) return;
    const float moved = event.position.x - event.pressPosition.x;
    if (moved <= -kSwipeDistance) SetSnapIndex(1);
    if (moved >= kSwipeDistance) SetSnapIndex(-1);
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
