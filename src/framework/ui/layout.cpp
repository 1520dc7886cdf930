/*
 * Turns changes in the UI tree into positions and sizes. A layout controller watches its rect and
 * direct children and asks the UI system for a rebuild, which comes back as a reposition that
 * stacks the children and may resize the parent. The list view copies a template into its scroll
 * content, has the align group there stack the copies, then compares content with view to decide
 * about scrolling and centring. That order matters, since the comparison reads the size the group
 * has just written. The scaler works by itself, polling its target each update.
 */
#include "framework/ui/layout.h"

#include <cmath>

#include "framework/debug.h"
#include "framework/util/engine_utility.h"
#include "platform/ui/ui_system.h"

namespace OrvLib::Extensions {

// Works for stretched rects too, because the change in size is added to sizeDelta instead of
// replacing it: with a width of 180 from a sizeDelta of -20, asking for 150 gives -50.
void RectTransformExtensions::SetSize(yk::RectTransform& rect, glm::vec2 size) {
    // Both offsets move around the pivot, so the pivot's place (the anchored position) stays.
    rect.sizeDelta += size - rect.Size();
    rect.MarkDirty();
}

void RectTransformExtensions::SetStretch(yk::RectTransform& rect) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    // With the anchors on the parent's corners, sizeDelta is the difference from the parent's
    // size, so zero means equally large.
    rect.sizeDelta = {0, 0};
    rect.MarkDirty();
}

}  // namespace OrvLib::Extensions

namespace OrvLib::Modules {

using Extensions::TransformExtensions;

YK_COMPONENT(VerticalAlignGroup)
YK_COMPONENT(OrvListView)
YK_COMPONENT(ListItemUI)
YK_COMPONENT(UIAutoScaler)

std::span<const std::pair<VerticalAlignGroup::AlignDirection, const char*>> EnumNames(
    VerticalAlignGroup::AlignDirection) {
    // Static storage, because the returned span points into the table and must outlive the call.
    static constexpr std::pair<VerticalAlignGroup::AlignDirection, const char*> names[] = {
        {VerticalAlignGroup::AlignDirection::TopToBottom, "TopToBottom"},
        {VerticalAlignGroup::AlignDirection::BottomToTop, "BottomToTop"}};
    return names;
}

std::span<const std::pair<OrvListView::ScrollTypes, const char*>> EnumNames(OrvListView::ScrollTypes) {
    static constexpr std::pair<OrvListView::ScrollTypes, const char*> names[] = {
        {OrvListView::ScrollTypes::Horizontal, "Horizontal"}, {OrvListView::ScrollTypes::Vertical, "Vertical"}};
    return names;
}

// ---- layout controllers ----

yk::RectTransform& CanvasLayoutControllerBase::CachedRectTransform() {
    // Looked up on first use and again whenever the reference tests empty. A missing rect
    // transform throws, so callers may use the result unchecked.
    if (!cachedRectTransform) {
        auto* rect = Owner().GetRectTransform();
        if (!rect) throw std::logic_error("a layout controller needs a rect transform: " + Path());
        cachedRectTransform = yk::Ref<yk::RectTransform>(rect);
    }
    return *cachedRectTransform;
}

void CanvasLayoutControllerBase::SetDirty() {
    // An inactive object asks for nothing; OnEnable makes the request once it is enabled.
    if (!Owner().ActiveInHierarchy()) return;
    if (auto* ui = yk::ui::UiSystem::Find()) ui->RequestLayout(CachedRectTransform());
}

void CanvasLayoutControllerBase::Update() {
    auto& rect = CachedRectTransform();
    bool changed = rect.HasChanged();
    // The loop ends at the first changed child, as one request covers the whole group.
    for (int i = 0; !changed && i < rect.ChildCount(); ++i) changed = rect.Child(i)->HasChanged();
    if (changed) SetDirty();
}

std::vector<yk::GameObject*> AlignGroup::AddChildrenFromTemplate(
    int count, const yk::TemplateRef& source, const std::function<void(yk::GameObject&, int)>& callback) {
    std::vector<yk::GameObject*> made;
    for (int i = 0; i < count; ++i) {
        yk::GameObject* item = TransformExtensions::AddChildTemplate(CachedRectTransform(), source);
        // A failed copy is skipped but still uses up its index: if the second of three fails, the
        // callback gets 0 and 2 and the result holds two objects.
        if (!item) continue;
        made.push_back(item);
        if (callback) callback(*item, i);
    }
    return made;
}

void AlignGroup::DestroyAllChildren() {
    TransformExtensions::DestroyChildren(CachedRectTransform());
}

void VerticalAlignGroup::Reposition() {
    auto& rect = CachedRectTransform();
    if (rect.ChildCount() == 0) return;
    // The offset runs from the edge where stacking starts: upwards is positive, so top-to-bottom
    // begins at -PaddingTop and goes further down.
    float offset = direction == AlignDirection::BottomToTop ? PaddingBottom : -PaddingTop;
    float total = 0;
    for (int i = 0; i < rect.ChildCount(); ++i)
        if (auto* child = dynamic_cast<yk::RectTransform*>(rect.Child(i))) total += AlignChild(*child, offset) + Space;
    // Each child added one Space, so the one after the last child is taken off. Heights 40 and 60,
    // Space 10 and paddings of 5 give 50 + 70 + 10 - 10 = 120.
    LayoutRectTransorm(total + PaddingTop + PaddingBottom - Space);
}

// Places one child and moves `offset` on to where the next one starts. Top to bottom, from -5 with
// height 40, pivot 0.5 and Space 10: the child's pivot lands at -25 and the next child starts at
// -55.
float VerticalAlignGroup::AlignChild(yk::RectTransform& child, float& offset) {
    float y = direction == AlignDirection::BottomToTop ? 0.0f : 1.0f;
    child.anchorMin.y = child.anchorMax.y = y;
    // Runs before the height is read, so an override that resizes the child is taken into account
    // in the stacking.
    CustomChild(child, offset);
    float height = child.Rect().w * std::fabs(child.LocalScale().y);
    float s = direction == AlignDirection::BottomToTop ? 1.0f : -1.0f;
    offset += s * height * child.pivot.y;
    child.anchoredPosition = {child.anchoredPosition.x, offset};
    offset += s * (Space + height * (1 - child.pivot.y));
    child.MarkDirty();
    return height;
}

void VerticalAlignGroup::LayoutRectTransorm(float totalSize) {
    if (IsAutoResize) {
        auto& rect = CachedRectTransform();
        rect.sizeDelta = {rect.sizeDelta.x, totalSize};
        rect.MarkDirty();
    }
    // The hook runs with or without auto resize, after the height is written.
    CustomLayoutRectTransform();
}

// ---- the list view ----

std::vector<yk::GameObject*> OrvListView::Items() const {
    std::vector<yk::GameObject*> items;
    for (auto& item : _items)
        if (auto* object = item.Get()) items.push_back(object);
    return items;
}

yk::ui::ScrollRect* OrvListView::ScrollRect() {
    return Owner().GetComponent<yk::ui::ScrollRect>();
}

yk::RectTransform* OrvListView::Content() {
    auto* scroll = ScrollRect();
    return scroll ? scroll->Content() : nullptr;
}

AlignGroup* OrvListView::PositionGroup() {
    auto* content = Content();
    auto* group = content ? content->Owner().GetComponent<AlignGroup>() : nullptr;
    if (!group) Debug::LogError("AlignGroup Component is not attached on ScrollRect Content");
    return group;
}

void OrvListView::ClearItems() {
    _items.clear();
    if (auto* content = Content()) TransformExtensions::DestroyChildren(*content);
    // Leftover velocity would carry on scrolling the new content.
    if (auto* scroll = ScrollRect()) scroll->SetVelocity({0, 0});
}

void OrvListView::CreateItems(int itemNum, const std::function<void(yk::GameObject&, int)>& callback) {
    ClearItems();
    if (auto* content = Content())
        for (int i = 0; i < itemNum; ++i) {
            yk::GameObject* item = TransformExtensions::AddChildTemplate(*content, itemTemplate);
            if (!item) continue;
            _items.emplace_back(item);
            if (callback) callback(*item, i);
        }
    // One pass after the last copy, so the callbacks run before the items are stacked.
    Reposition();
}

bool OrvListView::IsContentInnerScrollRect() {
    auto* content = Content();
    auto* view = ScrollRectTransform();
    if (!content || !view) return false;
    if (_scrollType == ScrollTypes::Vertical) return content->Rect().w <= view->Rect().w;
    return content->Rect().z <= view->Rect().z;
}

void OrvListView::Reposition() {
    auto* scroll = ScrollRect();
    auto* content = Content();
    if (!scroll || !content) return;
    // Back to the origin first, so that an earlier scroll or centring offset does not add up.
    content->anchoredPosition = {0, 0};
    content->MarkDirty();
    scroll->SetVelocity({0, 0});
    AlignGroup* group = PositionGroup();
    if (!group) return;
    // Must come before the fit test: with auto resize on, this sets the content height that the
    // test reads.
    group->Reposition();
    bool allInner = IsContentInnerScrollRect() && _isStopScroolWithAllInnner;
    auto* view = ScrollRectTransform();
    if (_scrollType == ScrollTypes::Vertical) {
        scroll->SetAxes(false, !allInner);
        if (_isAutoCenteringOnRepostion) {
            // `view` needs no null check here: allInner can be true only if
            // IsContentInnerScrollRect found a view. For a view of 500 and content of 300 the
            // content moves by (500 - 300) * -0.5 = -100, which is downwards; the horizontal
            // branch has the opposite sign.
            if (allInner)
                content->anchoredPosition = {0, (view->sizeDelta.y - content->sizeDelta.y) * -0.5f};
            else
                scroll->SetNormalizedPosition({scroll->NormalizedPosition().x, 0.5f});
        }
    } else {
        scroll->SetAxes(!allInner, false);
        if (_isAutoCenteringOnRepostion) {
            if (allInner)
                content->anchoredPosition = {(view->sizeDelta.x - content->sizeDelta.x) * 0.5f, 0};
            else
                scroll->SetNormalizedPosition({0.5f, scroll->NormalizedPosition().y});
        }
    }
    content->MarkDirty();
    scroll->SetEnabled(!allInner);
}

// ---- rows and the scaler ----

void ListItemUI::Awake() {
    if (auto* button = _buttonUI.Get())
        button->onClick.AddListener([this] {
            // A click before the first SetDisp has no data and logs nothing.
            if (m_data) Debug::Log(m_data->Name());
        });
}

void ListItemUI::SetDisp(int index, ListItemData data) {
    Index = index;
    // The text takes the name before the next line moves `data` away.
    if (auto* text = _textUI.Get()) text->SetText(data.Name());
    m_data.emplace(std::move(data));
}

void UIAutoScaler::Update() {
    auto* target = _target.Get();
    auto* own = Owner().GetRectTransform();
    if (!target || !own) return;
    glm::vec2 size = target->Size();
    // Skips the work while the target keeps its size. The first update always passes, since
    // targetSize starts empty.
    if (targetSize && *targetSize == size) return;
    targetSize = size;
    Extensions::RectTransformExtensions::SetSize(*own, _baseSize);
    glm::vec2 scale = size / _baseSize;
    // The smaller factor keeps the proportions and stays inside the target: base 1000 x 500 in
    // target 500 x 400 gives 0.5 and 0.8, so 0.5 for both.
    if (_matchScaleXY) scale = glm::vec2(std::min(scale.x, scale.y));
    own->SetLocalScale({scale.x, scale.y, 1});
}

}  // namespace OrvLib::Modules
