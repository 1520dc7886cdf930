// A list that scrolls without end: a fixed set of cells wraps round instead of one cell per item.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/objects/event.h"
#include "platform/ui/pointer_events.h"

namespace yk::ui {

enum class LoopListArrangement { LeftToRight, TopToBottom };
inline std::span<const std::pair<LoopListArrangement, const char*>> EnumNames(LoopListArrangement) {
    static constexpr std::pair<LoopListArrangement, const char*> names[] = {
        {LoopListArrangement::LeftToRight, "left-to-right"}, {LoopListArrangement::TopToBottom, "top-to-bottom"}};
    return names;
}

class LoopListView;

/// A cell of a looping list, on the root of each of the list's item templates: the list tells it which item it
/// shows now.
class LoopListItem : public Component {
public:
    static void Describe(Type<LoopListItem>& type);

    int ItemIndex() const { return _itemIndex; }
    const std::string& TemplateName() const { return _templateName; }

private:
    friend class LoopListView;
    int _itemIndex = 0;
    std::string _templateName;
};

/// Lays items along one axis of its rect (which should clip, with a mask), asking a provider for the item at each
/// index as it comes into view and giving the cells that leave it back to a pool per template, so that a list of
/// any length, or an endless one, keeps only as many cells as fit. Dragging moves the items with the pointer; let
/// go, they glide on, and once slower than the snap threshold (pixels a second) the item nearest the snap point,
/// the rect's centre, eases onto it, within about the smooth damp rate in seconds. Items of a list with a count
/// stop at its ends.
class LoopListView : public Component,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    /// Returns the cell for an index (normally one taken with NewListViewItem and filled in), or none when there is
    /// no item there.
    using ItemProvider = std::function<LoopListItem*(LoopListView& list, int index)>;

    static void Describe(Type<LoopListView>& type);

    /// The index of the item nearest the snap point, when that changes.
    Event<int> onSnapNearestChanged;

    /// A count of -1 is endless: indices run on both ways, below 0 too. Shows the items from index 0 on.
    void InitListView(int itemCount, ItemProvider provider, float smoothDampRate = 0.1f,
                      float snapVelocityThreshold = 99999);
    /// A cell copied from the template of that name (an object made from a template), a pooled one when there is
    /// one; throws std::invalid_argument for a name none of the templates has.
    LoopListItem& NewListViewItem(const std::string& templateName);
    /// Eases the item of that index onto the snap point.
    void SetSnapTargetItemIndex(int index);
    int CurSnapNearItemIndex() const { return _nearest; }
    bool IsDraggingNow() const { return _dragging; }

    LoopListArrangement Arrangement() const { return _arrangement; }
    void SetArrangement(LoopListArrangement arrangement) { _arrangement = arrangement; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    void SetTemplates(std::vector<GameObject*> templates);
    /// The cells shown, first to last.
    std::vector<LoopListItem*> ShownItems() const;
    /// Every cell made so far, shown or pooled.
    int MadeItemCount() const { return _made; }

    void Start() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;

private:
    struct Shown {
        int index = 0;
        Ref<LoopListItem> item;
    };

    void HideTemplates();
    float ViewLength() const;
    float Size(const Shown& shown) const;
    /// The distance along the axis between the pointer's two screen points, in the list's units.
    std::optional<float> Along(glm::vec2 screen) const;
    LoopListItem* Provide(int index);
    void Recycle(Shown& shown);
    bool Exists(int index) const { return _count < 0 || (index >= 0 && index < _count); }
    void Fill();
    void Place();
    /// The centre of the item of that index along the axis, from the shown ones.
    std::optional<float> CentreOf(int index) const;
    void UpdateNearest();
    void Move(float distance);

    std::vector<Ref<GameObject>> _templates;
    LoopListArrangement _arrangement = LoopListArrangement::LeftToRight;
    float _spacing = 0;
    float _decelerationRate = 0.135f;

    int _count = -1;
    ItemProvider _provider;
    float _smoothDampRate = 0.1f;
    float _snapVelocityThreshold = 99999;

    std::deque<Shown> _shown;
    float _start = 0;  // from the rect's leading edge to the first shown cell's
    std::map<std::string, std::vector<Ref<LoopListItem>>> _pool;
    int _made = 0;
    int _nearest = 0;
    bool _dragging = false;
    float _pointer = 0;
    float _velocity = 0;
    std::optional<int> _snapTarget;
    float _snapVelocity = 0;
};

}  // namespace yk::ui
