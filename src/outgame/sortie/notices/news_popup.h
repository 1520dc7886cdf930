// The news: an endless carousel over the news rows that moves on by itself and can be swiped, in a window or in any
// screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/objects/type.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

namespace sortie {

/// `index` mod `count`, never negative: -1 of 3 is 2. None when there is nothing to show.
std::optional<std::size_t> CarouselItem(std::int64_t index, std::size_t count);

}  // namespace sortie

/// What one carousel item shows.
struct ListItemData {
    std::string Name;
};

/// One item of the carousel: the headline of a news row.
class NewsItem : public yk::Component {
public:
    static void Describe(yk::Type<NewsItem>& type);
    void Display(std::size_t index, const ListItemData& data);

private:
    yk::Ref<yk::ui::Text> _txtName;
};

/// The carousel: the item on show is `index` mod the number of rows, any index being valid. Left alone it moves to
/// the next item every interval; while a finger holds it, the interval starts again, and a swipe moves one item
/// either way. Without rows it shows nothing and stands still.
class NewsView : public yk::Component,
                 public yk::ui::IBeginDragHandler,
                 public yk::ui::IDragHandler,
                 public yk::ui::IEndDragHandler {
public:
    static void Describe(yk::Type<NewsView>& type);

    void Start() override;
    void Update() override;
    void OnBeginDrag(yk::ui::PointerEventData& event) override;
    void OnDrag(yk::ui::PointerEventData&) override {}
    void OnEndDrag(yk::ui::PointerEventData& event) override;

    /// The item for an index of the endless list, or none without rows.
    std::optional<ListItemData> OnUpdate(std::int64_t index) const;
    /// Moves by `offset` items from the one on show and starts the interval again.
    void SetSnapIndex(std::int64_t offset);
    void OnSnapNearestChanged() {}
    std::int64_t Index() const { return _index; }

private:
    void Show();

    yk::Ref<NewsItem> _item;
    float _interval = 3;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::vector<ListItemData> _items;
    std::int64_t _index = 0;
    float _timer = 0;
    bool _dragging = false;
};

/// The news window around a carousel; deleted when closed.
class NewsPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<NewsPopup>& type);
    void OnTapClose();

protected:
    yk::Observable<yk::Unit> OnOpen() override;
};
