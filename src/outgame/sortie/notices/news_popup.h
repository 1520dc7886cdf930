// The news: an endless carousel over the news rows that moves on by itself and can be dragged, in a window or in any
// screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/objects/type.h"
#include "platform/ui/loop_list_view.h"
#include "platform/ui/text.h"

namespace sortie {

/// `index` mod `count`, never negative: -1 of 3 is 2. None when there is nothing to show.
std::optional<std::size_t> CarouselItem(std::int64_t index, std::size_t count);

}  // namespace sortie

/// What one carousel item shows.
struct ListItemData {
    std::string Name;
};

/// One item of the carousel: the headline of a news row. It sits on the item template, beside its list item.
class NewsItem : public yk::Component {
public:
    static void Describe(yk::Type<NewsItem>& type);
    void Display(std::size_t index, const ListItemData& data);

private:
    yk::Ref<yk::ui::Text> _txtName;
};

/// The carousel: an endless looping list whose item at any index is that index mod the number of rows. It follows
/// the finger and, let go, snaps the nearest item onto its centre. Left alone it moves on to the next item every
/// interval; while a finger holds it the interval starts again. Without rows it stands still and shows only the line
/// that says so.
class NewsView : public yk::Component {
public:
    static void Describe(yk::Type<NewsView>& type);

    void Start() override;
    void Update() override;

    /// The list's item for an index of the endless list, taken from the item template's pool; none without rows.
    yk::ui::LoopListItem* OnUpdate(yk::ui::LoopListView& list, int index);
    /// Snaps the item `offset` after the one nearest the centre onto it, and starts the interval again.
    void SetSnapIndex(int offset);
    void OnSnapNearestChanged(int) {}

private:
    yk::Ref<yk::ui::LoopListView> _loopListView;
    yk::Ref<yk::GameObject> _itemPrefab;
    yk::Ref<yk::GameObject> _empty;
    float _interval = 3;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::vector<ListItemData> _items;
    float _timer = 0;
};

/// The news window around a carousel; deleted when closed.
class NewsPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<NewsPopup>& type);
    void OnTapClose();

protected:
    yk::Observable<yk::Unit> OnOpen() override;
};
