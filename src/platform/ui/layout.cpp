/*
 * Measures layout elements and places the children of horizontal, vertical and grid groups, one
 * axis at a time (0 is x, 1 is y). A group first sums up its children into `_total` for an axis
 * and then places them from that total, so measuring must come before placing. Widths come before
 * heights, because a flexible grid's row count depends on its width. The vertical pass is the last
 * and remembers the size it worked with, which SizeChanged compares later. Setters don't lay out
 * anything themselves; they store the value and ask the UiSystem for a layout.
 */
#include "platform/ui/layout.h"

#include <cmath>

#include "platform/ui/ui_system.h"

namespace yk::ui {
namespace {

float PaddingAlong(const Padding& p, int axis) {
    return axis == 0 ? p.left + p.right : p.top + p.bottom;
}
float PaddingStart(const Padding& p, int axis) {
    return axis == 0 ? p.left : p.top;
}

// Does nothing for an object without a rect transform, or while there is no UiSystem.
void RequestFor(GameObject& object) {
    if (auto* rect = object.GetRectTransform())
        if (auto* system = UiSystem::Find()) system->RequestLayout(*rect);
}

// One enabled component that asks for it is enough; a disabled one has no say.
bool Ignored(const GameObject& object) {
    for (auto& component : object.Components())
        if (auto* ignorer = dynamic_cast<ILayoutIgnorer*>(component.get());
            ignorer && component->Enabled() && ignorer->IgnoreLayout())
            return true;
    return false;
}

}  // namespace

// Minimum, preferred and flexible size are each chosen on their own, so they may come from
// different components. The highest priority wins and a tie goes to the larger value. A negative
// value means no opinion: a preferred width of -1 at priority 1 leaves a 50 at priority 0 in
// force. Without any offer the measure is 0.
LayoutMeasures MeasuresOf(const GameObject& object, int axis) {
    struct Best {
        int priority = INT32_MIN;
        float value = 0;
        void Offer(int p, float v) {
            if (v < 0) return;
            if (p > priority || (p == priority && v > value)) {
                priority = p;
                value = v;
            }
        }
    } min, preferred, flexible;
    for (auto& component : object.Components()) {
        auto* element = dynamic_cast<ILayoutElement*>(component.get());
        if (!element || !component->Enabled()) continue;
        const int p = element->LayoutPriority();
        min.Offer(p, axis == 0 ? element->MinWidth() : element->MinHeight());
        preferred.Offer(p, axis == 0 ? element->PreferredWidth() : element->PreferredHeight());
        flexible.Offer(p, axis == 0 ? element->FlexibleWidth() : element->FlexibleHeight());
    }
    // The preferred size is never below the minimum, which the blending in SetChildrenAlongAxis
    // relies on: 80 and 50 come out as 80 and 80.
    return {min.value, std::max(min.value, preferred.value), flexible.value};
}

void LayoutElement::Describe(Type<LayoutElement>& type) {
    type.Field("minWidth", &LayoutElement::_minWidth)
        .Field("preferredWidth", &LayoutElement::_preferredWidth)
        .Field("flexibleWidth", &LayoutElement::_flexibleWidth)
        .Field("minHeight", &LayoutElement::_minHeight)
        .Field("preferredHeight", &LayoutElement::_preferredHeight)
        .Field("flexibleHeight", &LayoutElement::_flexibleHeight)
        .Field("ignoreLayout", &LayoutElement::_ignoreLayout);
}

void LayoutElement::SetMinWidth(float v) {
    _minWidth = v, Changed();
}
void LayoutElement::SetPreferredWidth(float v) {
    _preferredWidth = v, Changed();
}
void LayoutElement::SetFlexibleWidth(float v) {
    _flexibleWidth = v, Changed();
}
void LayoutElement::SetMinHeight(float v) {
    _minHeight = v, Changed();
}
void LayoutElement::SetPreferredHeight(float v) {
    _preferredHeight = v, Changed();
}
void LayoutElement::SetFlexibleHeight(float v) {
    _flexibleHeight = v, Changed();
}
void LayoutElement::SetIgnoreLayout(bool ignore) {
    _ignoreLayout = ignore, Changed();
}
void LayoutElement::Changed() {
    RequestFor(Owner());
}
// MeasuresOf skips disabled components, so switching this one on or off changes the object's
// measures just as a new value does.
void LayoutElement::OnEnable() {
    Changed();
}
void LayoutElement::OnDisable() {
    Changed();
}

void LayoutGroup::Describe(Type<LayoutGroup>& type) {
    type.Field("padding", &LayoutGroup::_padding).Field("childAlignment", &LayoutGroup::_childAlignment);
}

void LayoutGroup::SetPadding(Padding padding) {
    _padding = padding;
    SetDirty();
}
void LayoutGroup::SetChildAlignment(text::TextAnchor alignment) {
    _childAlignment = alignment;
    SetDirty();
}

bool LayoutGroup::SizeChanged() const {
    return Rect().Size() != _laidOutSize;
}
void LayoutGroup::OnEnable() {
    SetDirty();
}
void LayoutGroup::OnDisable() {
    // Forgets the size, so that SizeChanged reports a difference for a rect of ordinary size once
    // the group is on again. The request goes to the parent, not to this object.
    _laidOutSize = glm::vec2(-1);
    if (GameObject* parent = Owner().Parent()) RequestFor(*parent);
}
void LayoutGroup::OnTransformChildrenChanged() {
    SetDirty();
}
void LayoutGroup::SetDirty() {
    RequestFor(Owner());
}
void LayoutGroup::RememberSize() {
    _laidOutSize = Rect().Size();
}

// Throws std::logic_error when the object has no rect transform; sizes, offsets and placing all
// come through here.
RectTransform& LayoutGroup::Rect() const {
    auto* rect = Owner().GetRectTransform();
    if (!rect) throw std::logic_error("a layout group needs a rect transform: " + Path());
    return *rect;
}

// Keeps the order of the object's children, which is the order they are laid out in. The list is
// built anew on each call and holds borrowed pointers.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> children;
    for (auto& child : Owner().Children())
        if (child->ActiveInHierarchy() && child->GetRectTransform() && !Ignored(*child))
            children.push_back(child->GetRectTransform());
    return children;
}

// Gives 0, 0.5 or 1 for start, middle and end. Anchor 5 is column 2 and row 1, so 1 along x and
// 0.5 along y.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int index = static_cast<int>(_childAlignment);
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

// `requiredSpace` comes without padding, which is added here. In a size of 200 with padding 10 on
// both sides, 100 of centred content leaves 80 over and starts at 10 + 40 = 50. If the content is
// too large the surplus is negative, and centred content runs over on both sides alike.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    const float required = requiredSpace + PaddingAlong(_padding, axis);
    const float surplus = Rect().Size()[axis] - required;
    return PaddingStart(_padding, axis) + surplus * AlignmentOnAxis(axis);
}

// Both anchors go to the parent's upper left, so the size delta is the size itself. The size is
// set before the position, because the position is worked out from it.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) const {
    child.anchorMin = child.anchorMax = glm::vec2(0, 1);
    glm::vec2 sizeDelta = child.sizeDelta;
    sizeDelta[axis] = size;
    if (sizeDelta != child.sizeDelta) {
        child.sizeDelta = sizeDelta;
        child.MarkDirty();
    }
    SetChildPositionAlongAxis(child, axis, position);
}

// Turns the position of the child's upper left corner into that of its pivot. Position 20 with
// size 50 and a pivot of 0.5 gives 45 along x and -45 along y.
void LayoutGroup::SetChildPositionAlongAxis(RectTransform& child, int axis, float position) const {
    child.anchorMin = child.anchorMax = glm::vec2(0, 1);
    const float size = child.sizeDelta[axis];
    // Positions count from the parent's upper left: right along x, down along y.
    child.anchoredPosition[axis] = axis == 0 ? position + size * child.pivot.x : -position - size * (1 - child.pivot.y);
}

void HorizontalOrVerticalLayoutGroup::Describe(Type<HorizontalOrVerticalLayoutGroup>& type) {
    type.Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::_spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::_controlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::_controlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::_expandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::_expandHeight);
}

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
    _spacing = spacing;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControl(bool width, bool height) {
    _controlWidth = width;
    _controlHeight = height;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpand(bool width, bool height) {
    _expandWidth = width;
    _expandHeight = height;
    SetDirty();
}

namespace {
// A child whose size the group doesn't control counts with the size it has, as minimum and
// preferred alike. Expanding gives it a flexible weight of at least 1, so it gets a share of the
// spare room even if it asks for none.
LayoutMeasures ChildSizes(const RectTransform& child, int axis, bool control, bool expand) {
    LayoutMeasures m;
    if (!control) {
        m.min = m.preferred = child.sizeDelta[axis];
    } else {
        m = MeasuresOf(child.Owner(), axis);
    }
    if (expand) m.flexible = std::max(m.flexible, 1.0f);
    return m;
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool vertical) {
    const float padding = PaddingAlong(_padding, axis);
    const bool control = axis == 0 ? _controlWidth : _controlHeight;
    const bool expand = axis == 0 ? _expandWidth : _expandHeight;
    // True for the axis at right angles to the stacking: x in a vertical group, y in a horizontal
    // one. There the largest child decides; along the stacking the children add up.
    const bool across = vertical != (axis == 1);
    LayoutMeasures total{padding, padding, 0};
    const auto children = Children();
    for (RectTransform* child : children) {
        const LayoutMeasures m = ChildSizes(*child, axis, control, expand);
        if (across) {
            total.min = std::max(m.min + padding, total.min);
            total.preferred = std::max(m.preferred + padding, total.preferred);
            total.flexible = std::max(m.flexible, total.flexible);
        } else {
            total.min += m.min + _spacing;
            total.preferred += m.preferred + _spacing;
            total.flexible += m.flexible;
        }
    }
    // Each child added a spacing after itself, so the last one is taken off. Preferred sizes 30
    // and 50 with spacing 10 and padding 20 total 110. An empty group keeps just its padding.
    if (!across && !children.empty()) {
        total.min -= _spacing;
        total.preferred -= _spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    _total[axis] = total;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool vertical) {
    const float size = Rect().Size()[axis];
    const bool control = axis == 0 ? _controlWidth : _controlHeight;
    const bool expand = axis == 0 ? _expandWidth : _expandHeight;
    const bool across = vertical != (axis == 1);
    const float alignment = AlignmentOnAxis(axis);
    const auto children = Children();
    if (across) {
        const float inner = size - PaddingAlong(_padding, axis);
        for (RectTransform* child : children) {
            const LayoutMeasures m = ChildSizes(*child, axis, control, expand);
            // A flexible child takes the whole inner room, another stops at its preferred size,
            // and neither goes below its minimum. With 100 inside and a preferred size of 60, that
            // is 100 or 60.
            const float required = std::clamp(inner, m.min, m.flexible > 0 ? size : m.preferred);
            const float start = StartOffset(axis, required);
            // An uncontrolled child keeps its size and is aligned within its room: 40 wide in 100,
            // centred, it moves 30 further.
            if (control)
                SetChildAlongAxis(*child, axis, start, required);
            else
                SetChildPositionAlongAxis(*child, axis, start + (required - child->sizeDelta[axis]) * alignment);
        }
        return;
    }
    float position = PaddingStart(_padding, axis);
    float flexibleShare = 0;
    // Read from the measuring pass, so `_total` must be current for this axis.
    const LayoutMeasures& total = _total[axis];
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        // With no flexible child the whole row is moved by the alignment. StartOffset adds the
        // padding itself, so it is taken off the total first. Otherwise the surplus is split by
        // weight: 100 over weights 1 and 3 is 25 a unit, so 25 and 75.
        if (total.flexible == 0)
            position = StartOffset(axis, total.preferred - PaddingAlong(_padding, axis));
        else
            flexibleShare = surplus / total.flexible;
    }
    float lerp = 0;
    // Between the two totals every child shrinks by the same fraction: 150 between 100 and 200
    // gives 0.5, so a child of minimum 40 and preferred 80 gets 60. Equal totals would divide by
    // zero; 0 is right for them, as minimum and preferred are then the same. Below the minimum
    // total the children stay at their minimum and run past the end.
    if (total.min != total.preferred) lerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        const LayoutMeasures m = ChildSizes(*child, axis, control, expand);
        const float childSize = m.min + (m.preferred - m.min) * lerp + m.flexible * flexibleShare;
        if (control)
            SetChildAlongAxis(*child, axis, position, childSize);
        else
            SetChildPositionAlongAxis(*child, axis, position + (childSize - child->sizeDelta[axis]) * alignment);
        // Moves on by the share, not by the child's own size, so uncontrolled children keep their
        // slots.
        position += childSize + _spacing;
    }
}

// The size is remembered only here, after the last axis; remembering it earlier would miss a
// height still to be set.
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
    RememberSize();
}

void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
    RememberSize();
}

void GridLayoutGroup::Describe(Type<GridLayoutGroup>& type) {
    type.Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::_cellSize)
        .Field("spacing", &GridLayoutGroup::_spacing)
        .Field("constraint", &GridLayoutGroup::_constraint)
        .Field("constraintCount", &GridLayoutGroup::_constraintCount);
}

void GridLayoutGroup::SetCellSize(glm::vec2 size) {
    _cellSize = size;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(glm::vec2 spacing) {
    _spacing = spacing;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(GridConstraint constraint, int count) {
    _constraint = constraint;
    _constraintCount = std::max(1, count);
    SetDirty();
}

// Never less than 1, since callers divide by it. For a fixed row count it rounds up: 7 children in
// 3 rows need 3 columns.
int GridLayoutGroup::ColumnCount(std::size_t children) const {
    const int n = static_cast<int>(children);
    switch (_constraint) {
        case GridConstraint::FixedColumnCount: return std::max(1, _constraintCount);
        case GridConstraint::FixedRowCount:
            return std::max(1, (n + _constraintCount - 1) / std::max(1, _constraintCount));
        case GridConstraint::Flexible: break;
    }
    const float width = Rect().Size().x - PaddingAlong(_padding, 0);
    // One spacing is added to the width because the last column has none after it: 320 with cells
    // of 100 and spacing 10 is 330 / 110 = 3. The small extra keeps an exact fit from losing a
    // column to rounding.
    return std::max(1, static_cast<int>(std::floor((width + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    const int n = static_cast<int>(Children().size());
    int minColumns = 1, preferredColumns = 1;
    if (_constraint == GridConstraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == GridConstraint::FixedRowCount) {
        minColumns = preferredColumns = (n + _constraintCount - 1) / std::max(1, _constraintCount);
    } else {
        // Prefers a grid close to square, 4 columns for 10 children, while the minimum stays at a
        // single column.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    const float padding = PaddingAlong(_padding, 0);
    const auto width = [&](int columns) {
        return padding + (_cellSize.x + _spacing.x) * static_cast<float>(columns) - _spacing.x;
    };
    _total[0] = {width(minColumns), width(std::max(minColumns, preferredColumns)), 0};
}

// In a flexible grid ColumnCount reads the rect's present width, so the width has to be settled
// before this runs. Rows round up, and minimum and preferred height are the same.
void GridLayoutGroup::CalculateLayoutInputVertical() {
    const auto n = Children().size();
    const int columns = ColumnCount(n);
    const int rows = static_cast<int>((n + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    const float height = PaddingAlong(_padding, 1) + (_cellSize.y + _spacing.y) * static_cast<float>(rows) - _spacing.y;
    _total[1] = {height, height, 0};
}

void GridLayoutGroup::SetLayoutVertical() {
    SetCells(1);
    RememberSize();
}

void GridLayoutGroup::SetCells(int axis) {
    if (axis == 0) return;  // cells are placed once both sizes are known
    const auto children = Children();
    // No more columns than children, so that a short row is aligned by the space it really fills:
    // 2 cells where 5 would fit are centred as 2.
    const int columns =
        std::min<int>(ColumnCount(children.size()), std::max<int>(1, static_cast<int>(children.size())));
    const int rows =
        static_cast<int>((children.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    const glm::vec2 required{(_cellSize.x + _spacing.x) * static_cast<float>(columns) - _spacing.x,
                             (_cellSize.y + _spacing.y) * static_cast<float>(rows) - _spacing.y};
    const glm::vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Fills row by row from the upper left: with 3 columns, child 4 lands in column 1 of row
        // 1.
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        SetChildAlongAxis(*children[i], 0, start.x + (_cellSize.x + _spacing.x) * static_cast<float>(column),
                          _cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (_cellSize.y + _spacing.y) * static_cast<float>(row), _cellSize.y);
    }
}

void ContentSizeFitter::Describe(Type<ContentSizeFitter>& type) {
    type.Field("horizontalFit", &ContentSizeFitter::_horizontal).Field("verticalFit", &ContentSizeFitter::_vertical);
}

void ContentSizeFitter::SetFit(FitMode horizontal, FitMode vertical) {
    _horizontal = horizontal;
    _vertical = vertical;
    RequestFor(Owner());
}

void ContentSizeFitter::OnEnable() {
    RequestFor(Owner());
}

// Sizes the object's own rect from what its components report at this moment, so the axis must be
// measured first. A size that already matches is left alone.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? _horizontal : _vertical;
    if (mode == FitMode::Unconstrained) return;
    auto* rect = Owner().GetRectTransform();
    if (!rect) return;
    const LayoutMeasures m = MeasuresOf(Owner(), axis);
    const float wanted = mode == FitMode::MinSize ? m.min : m.preferred;
    glm::vec2 size = rect->Size();
    if (size[axis] == wanted) return;
    size[axis] = wanted;
    rect->SetSize(size);
}

YK_COMPONENT(LayoutElement)
YK_COMPONENT(HorizontalLayoutGroup)
YK_COMPONENT(VerticalLayoutGroup)
YK_COMPONENT(GridLayoutGroup)
YK_COMPONENT(ContentSizeFitter)

}  // namespace yk::ui
