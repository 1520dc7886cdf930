// Layout of children in rows, columns and grids, sizes that follow content, and the per-element overrides.
//
// Layout runs only on request (a child added, removed, shown or hidden, a text or sprite changed, a group's own size
// changed): the UI system rebuilds the outermost layout group above what changed, first measuring and setting every
// width (children before parents when measuring, parents first when setting), then every height.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace yk::ui {

/// Measures itself from its children (layout groups).
struct ILayoutCalculator {
    virtual ~ILayoutCalculator() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
};

/// Sets sizes along one axis at a time. A group sets its children's; a self-controller (a fitter) its own.
struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    /// Whether the rect's size changed since the last layout, so that the layout must run again.
    virtual bool SizeChanged() const { return false; }
};
struct ILayoutGroup : ILayoutController {};
struct ILayoutSelfController : ILayoutController {};

/// Excludes an object from layout when `ignoreLayout` is set.
struct ILayoutIgnorer {
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

/// Overrides the measures of its object; a negative value leaves a measure to the others (a text's own).
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    static void Describe(Type<LayoutElement>& type);

    float MinWidth() const override { return _minWidth; }
    float PreferredWidth() const override { return _preferredWidth; }
    float FlexibleWidth() const override { return _flexibleWidth; }
    float MinHeight() const override { return _minHeight; }
    float PreferredHeight() const override { return _preferredHeight; }
    float FlexibleHeight() const override { return _flexibleHeight; }
    int LayoutPriority() const override { return 1; }
    bool IgnoreLayout() const override { return _ignoreLayout; }

    void SetMinWidth(float v);
    void SetPreferredWidth(float v);
    void SetFlexibleWidth(float v);
    void SetMinHeight(float v);
    void SetPreferredHeight(float v);
    void SetFlexibleHeight(float v);
    void SetIgnoreLayout(bool ignore);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();

    float _minWidth = -1, _preferredWidth = -1, _flexibleWidth = -1;
    float _minHeight = -1, _preferredHeight = -1, _flexibleHeight = -1;
    bool _ignoreLayout = false;
};

/// The measures of an object as layout sees them: the highest-priority opinion of its layout elements (0 when
/// there is none; flexible sizes 0 as well).
struct LayoutMeasures {
    float min = 0, preferred = 0, flexible = 0;
};
LayoutMeasures MeasuresOf(const GameObject& object, int axis);

struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
    static void Describe(Type<Padding>& type) {
        type.Field("left", &Padding::left)
            .Field("right", &Padding::right)
            .Field("top", &Padding::top)
            .Field("bottom", &Padding::bottom);
    }
};

/// Lays out its active children (those not ignoring layout) in creation order.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutCalculator, public ILayoutGroup {
public:
    static void Describe(Type<LayoutGroup>& type);

    const Padding& GetPadding() const { return _padding; }
    void SetPadding(Padding padding);
    text::TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(text::TextAnchor alignment);

    float MinWidth() const override { return _total[0].min; }
    float PreferredWidth() const override { return _total[0].preferred; }
    float FlexibleWidth() const override { return _total[0].flexible; }
    float MinHeight() const override { return _total[1].min; }
    float PreferredHeight() const override { return _total[1].preferred; }
    float FlexibleHeight() const override { return _total[1].flexible; }

    bool SizeChanged() const override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChildrenChanged() override;

    /// Asks for this group's layout to be rebuilt.
    void SetDirty();

protected:
    std::vector<RectTransform*> Children() const;
    RectTransform& Rect() const;
    /// Where along the axis a block of `size` sits in the free room (alignment 0 start, 0.5 middle, 1 end).
    float StartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float position, float size) const;
    void SetChildPositionAlongAxis(RectTransform& child, int axis, float position) const;
    void RememberSize();

    Padding _padding;
    text::TextAnchor _childAlignment = text::TextAnchor::UpperLeft;
    LayoutMeasures _total[2];
    glm::vec2 _laidOutSize{-1};
};

/// A row (horizontal) or column (vertical) of children with spacing. With `childControlWidth/Height` the group sets
/// the children's sizes from their measures (minimum, then preferred, then flexible room shared in proportion);
/// `childForceExpand` gives every child a share of the spare room.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static void Describe(Type<HorizontalOrVerticalLayoutGroup>& type);

    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing);
    void SetChildControl(bool width, bool height);
    void SetChildForceExpand(bool width, bool height);

protected:
    void CalcAlongAxis(int axis, bool vertical);
    void SetChildrenAlongAxis(int axis, bool vertical);

    float _spacing = 0;
    bool _controlWidth = true, _controlHeight = true;
    bool _expandWidth = true, _expandHeight = true;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Describe(Type<HorizontalLayoutGroup>& type) { type.Base<HorizontalOrVerticalLayoutGroup>(); }
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Describe(Type<VerticalLayoutGroup>& type) { type.Base<HorizontalOrVerticalLayoutGroup>(); }
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override;
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
inline std::span<const std::pair<GridConstraint, const char*>> EnumNames(GridConstraint) {
    static constexpr std::pair<GridConstraint, const char*> names[] = {{GridConstraint::Flexible, "flexible"},
                                                                       {GridConstraint::FixedColumnCount, "columns"},
                                                                       {GridConstraint::FixedRowCount, "rows"}};
    return names;
}

/// Cells of one size, filled row by row from the upper left, as many per row as fit (or a fixed count).
class GridLayoutGroup : public LayoutGroup {
public:
    static void Describe(Type<GridLayoutGroup>& type);

    glm::vec2 CellSize() const { return _cellSize; }
    void SetCellSize(glm::vec2 size);
    glm::vec2 Spacing() const { return _spacing; }
    void SetSpacing(glm::vec2 spacing);
    void SetConstraint(GridConstraint constraint, int count);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override;

private:
    int ColumnCount(std::size_t children) const;
    void SetCells(int axis);

    glm::vec2 _cellSize{100, 100};
    glm::vec2 _spacing{0, 0};
    GridConstraint _constraint = GridConstraint::Flexible;
    int _constraintCount = 2;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };
inline std::span<const std::pair<FitMode, const char*>> EnumNames(FitMode) {
    static constexpr std::pair<FitMode, const char*> names[] = {
        {FitMode::Unconstrained, "none"}, {FitMode::MinSize, "min"}, {FitMode::PreferredSize, "preferred"}};
    return names;
}

/// Sizes its own rect to its content's minimum or preferred size, per axis.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    static void Describe(Type<ContentSizeFitter>& type);

    void SetFit(FitMode horizontal, FitMode vertical);
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void OnEnable() override;

private:
    void Fit(int axis);

    FitMode _horizontal = FitMode::Unconstrained;
    FitMode _vertical = FitMode::Unconstrained;
};

}  // namespace yk::ui
