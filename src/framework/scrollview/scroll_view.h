// The layout half of the layered scroll view: from the scroller's position and a list of items, a small pool of
// cells (made only when the visible span needs more) learns which item each shows and where it stands, 0 to 1 along
// the viewport. Cells rotate through the pool as the list scrolls; in looping mode item indices wrap.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/objects/type.h"

namespace OrvCA::UI::ScrollView {

// The layout reads these values through a shared pointer at every position update, so a change
// takes effect at the next one. CellInterval must be above zero, because the layout divides by it.
struct ScrollViewSetting {
    static void Describe(yk::Type<ScrollViewSetting>& type) {
        type.Field("CellInterval", &ScrollViewSetting::CellInterval)
            .Field("ScrollOffset", &ScrollViewSetting::ScrollOffset)
            .Field("Loop", &ScrollViewSetting::Loop);
    }
    /// Between neighbouring cells, in viewports.
    float CellInterval = 0.2f;
    /// Where in the viewport the current position's cell stands.
    float ScrollOffset = 0.5f;
    // Wraps item indices only; the scroll position itself is used as it comes.
    bool Loop = false;
};

struct NullContext {};

// What the use case needs of a cell. A new cell gets its context, is initialised and then hidden;
// a later layout sets index, visibility, content and position in that order.
template <class TItemData, class TContext = NullContext>
class ICellEntity {
public:
    virtual ~ICellEntity() = default;
    virtual int Index() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual bool IsVisible() const = 0;
    virtual const TContext& Context() const = 0;
    virtual void Initialize() = 0;
    virtual void SetContext(TContext context) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Called when the cell takes another item, comes back from hidden or a refresh is forced, so
    // not on every scroll step.
    virtual void UpdateContent(const TItemData& itemData) = 0;
    // Called on each layout that shows the cell, after any new content; position runs from 0 to 1.
    virtual void UpdatePosition(float position) = 0;
};

/// A feature's cell forwards content and position to its view.
template <class TItemData, class TContext = NullContext>
class CellEntity : public ICellEntity<TItemData, TContext> {
public:
    int Index() const override { return _index; }
    void SetIndex(int index) override { _index = index; }
    bool IsVisible() const override { return _visible; }
    const TContext& Context() const override { return _context; }
    void Initialize() override {}
    void SetContext(TContext context) override { _context = std::move(context); }
    void SetVisible(bool visible) override { _visible = visible; }

private:
    // Zero is also a real item's index, so the index alone can't mark an unused cell; it is the
    // hidden state that makes the first layout fill it.
    int _index = 0;
    bool _visible = false;
    TContext _context{};
};

// Wraps any index into 0 to size - 1, and gives 0 for an empty list. C++ remainders keep the sign
// of the dividend, hence the separate negative case: with size 5, -1 gives 4, -2 gives 3 and -6
// gives 4 again.
inline int CircularIndex(int i, int size) {
    if (size < 1) return 0;
    if (i < 0) return size - 1 + (i + 1) % size;
    return i % size;
}

template <class TItemData, class TContext = NullContext>
class ScrollViewUseCase {
public:
    using Cell = ICellEntity<TItemData, TContext>;
    using CellFactory = std::function<std::shared_ptr<Cell>()>;

    ScrollViewUseCase(std::shared_ptr<ScrollViewSetting> setting, CellFactory cellFactory)
        : _scrollViewSetting(std::move(setting)), _cellFactory(std::move(cellFactory)) {}
    virtual ~ScrollViewUseCase() = default;

    /// Once, before the first layout.
    virtual void Initialize() {}
    virtual void UpdateContents(std::vector<TItemData> itemsSource) {
        ItemsSource = std::move(itemsSource);
        Refresh();
    }
    // Forces a rebind, since new items may stand behind unchanged indices.
    virtual void Refresh() { UpdatePosition(_currentPosition, true); }
    virtual void UpdatePosition(float position) { UpdatePosition(position, false); }

    void UpdatePosition(float position, bool forceRefresh) {
        // The flag is set before Initialize runs, so an override that itself updates contents or
        // position doesn't start it again.
        if (!std::exchange(_initialized, true)) Initialize();
        _currentPosition = position;
        const auto& setting = *_scrollViewSetting;
        // p is the fractional index at the viewport's start. With interval 0.2, offset 0.5 and
        // position 0, p is -2.5, so the first cell is index -2 at 0.1 and item 0 lands at 0.5.
        float p = position - setting.ScrollOffset / setting.CellInterval;
        float first = std::ceil(p);
        int firstIndex = static_cast<int>(first);
        float firstPosition = (first - p) * setting.CellInterval;
        if (firstPosition + setting.CellInterval * static_cast<float>(_pool.size()) < 1) ResizePool(firstPosition);
        UpdateCells(firstPosition, firstIndex, forceRefresh);
    }

    const std::vector<std::shared_ptr<Cell>>& Pool() const { return _pool; }
    const TContext& Context() const { return _context; }

    // After changing this directly, call Refresh: a visible cell whose index stays the same
    // otherwise keeps its old content.
    std::vector<TItemData> ItemsSource;

private:
    void ResizePool(float firstPosition) {
        // Continuing the example, (1 - 0.1) / 0.2 is 4.5, so five cells stand at 0.1 to 0.9. The
        // pool grows but doesn't shrink.
        auto wanted = static_cast<std::size_t>(std::ceil((1 - firstPosition) / _scrollViewSetting->CellInterval));
        while (_pool.size() < wanted) {
            std::shared_ptr<Cell> cell = _cellFactory();
            cell->SetContext(_context);
            cell->Initialize();
            cell->SetVisible(false);
            _pool.push_back(std::move(cell));
        }
    }
    void UpdateCells(float firstPosition, int firstIndex, bool forceRefresh) {
        int count = static_cast<int>(ItemsSource.size());
        int poolSize = static_cast<int>(_pool.size());
        for (int i = 0; i < poolSize; ++i) {
            int index = firstIndex + i;
            float position = firstPosition + _scrollViewSetting->CellInterval * static_cast<float>(i);
            // The slot comes from the unwrapped index, so an item keeps its cell while the list
            // scrolls. With five cells, moving the first index from -2 to -1 reuses slot 3, which
            // held -2, for index 3; the other four stay put.
            Cell& cell = *_pool[static_cast<std::size_t>(CircularIndex(index, poolSize))];
            if (_scrollViewSetting->Loop) index = CircularIndex(index, count);
            // An empty looping list also ends here, because the wrapped index 0 is not below a
            // count of 0.
            if (index < 0 || position > 1 || index >= count) {
                cell.SetVisible(false);
                continue;
            }
            // Content is rebound only when needed; the position below is updated each time.
            if (forceRefresh || cell.Index() != index || !cell.IsVisible()) {
                cell.SetIndex(index);
                cell.SetVisible(true);
                cell.UpdateContent(ItemsSource[static_cast<std::size_t>(index)]);
            }
            cell.UpdatePosition(position);
        }
    }

    std::shared_ptr<ScrollViewSetting> _scrollViewSetting;
    CellFactory _cellFactory;
    std::vector<std::shared_ptr<Cell>> _pool;
    bool _initialized = false;
    float _currentPosition = 0;
    TContext _context{};
};

template <class TItemData, class TContext = NullContext>
class IScrollViewEntity {
public:
    virtual ~IScrollViewEntity() = default;
};

/// The same surface as state only, for a feature that lays its cells out itself: it keeps the items and the
/// position, and makes no cell.
template <class TItemData, class TContext = NullContext>
class ScrollViewEntity : public IScrollViewEntity<TItemData, TContext> {
public:
    /// Once, before the first position is taken.
    virtual void Initialize() {}
    virtual void UpdateContents(std::vector<TItemData> itemsSource) {
        ItemsSource = std::move(itemsSource);
        Refresh();
    }
    virtual void Refresh() { UpdatePosition(_currentPosition, true); }
    // Takes the same first-use initialisation path as the use case, then only stores the position.
    void UpdatePosition(float position, bool forceRefresh) {
        if (!std::exchange(_initialized, true)) Initialize();
        _currentPosition = position;
        UpdateCells(forceRefresh);
    }
    void UpdateCells(bool /*forceRefresh*/) {}
    // The qualifier selects the free function; without it the name would find this member and
    // recurse endlessly.
    static int CircularIndex(int i, int size) { return ScrollView::CircularIndex(i, size); }

    float CurrentPosition() const { return _currentPosition; }
    const std::vector<std::shared_ptr<CellEntity<TItemData, TContext>>>& Pool() const { return _pool; }

    std::vector<TItemData> ItemsSource;

private:
    std::vector<std::shared_ptr<CellEntity<TItemData, TContext>>> _pool;
    bool _initialized = false;
    float _currentPosition = 0;
};

}  // namespace OrvCA::UI::ScrollView
