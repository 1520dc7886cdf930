// Lists and layout: a list view that fills a scroll view from an item template and stops scrolling when all fits,
// align groups that stack children with padding and spacing, a scaler that fits a base size to a target, and size
// operations on rect transforms.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/template.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace OrvLib::Extensions {

class RectTransformExtensions {
public:
    static glm::vec2 GetSize(const yk::RectTransform& rect) { return rect.Size(); }
    /// Resizes around the pivot; anchors stay.
    static void SetSize(yk::RectTransform& rect, glm::vec2 size);
    static void SetSize(yk::RectTransform& rect, float width, float height) {
        SetWidth(rect, width);
        SetHeight(rect, height);
    }
    static void SetWidth(yk::RectTransform& rect, float width) { SetSize(rect, {width, rect.Size().y}); }
    static void SetHeight(yk::RectTransform& rect, float height) { SetSize(rect, {rect.Size().x, height}); }
    /// Fills the parent.
    static void SetStretch(yk::RectTransform& rect);
    static glm::vec2 GetSizeScaled(const yk::RectTransform& rect) { return rect.Size() * glm::vec2(rect.LocalScale()); }
};

}  // namespace OrvLib::Extensions

namespace OrvLib::Modules {

/// Asks for a layout rebuild of its rect transform when it, or one of its direct children, has moved.
class CanvasLayoutControllerBase : public yk::Component {
public:
    yk::RectTransform& CachedRectTransform();
    void SetDirty();
    void OnEnable() override { SetDirty(); }
    void Update() override;

private:
    yk::Ref<yk::RectTransform> cachedRectTransform;
};

/// Stacks the children of its rect transform when the toolkit lays it out (twice per rebuild: once per axis).
class AlignGroup : public CanvasLayoutControllerBase, public yk::ui::ILayoutGroup {
public:
    static void Describe(yk::Type<AlignGroup>& type) {
        type.Field("IsAutoResize", &AlignGroup::IsAutoResize).Field("Space", &AlignGroup::Space);
    }
    void SetLayoutHorizontal() override { Reposition(); }
    void SetLayoutVertical() override { Reposition(); }
    virtual void Reposition() = 0;

    /// `count` copies of the template under the group, without a reposition.
    std::vector<yk::GameObject*> AddChildrenFromTemplate(int count, const yk::TemplateRef& source,
                                                         const std::function<void(yk::GameObject&, int)>& callback);
    void DestroyAllChildren();

    bool IsAutoResize = false;
    float Space = 0;
};

class VerticalAlignGroup : public AlignGroup {
public:
    enum class AlignDirection : std::int32_t { TopToBottom = 0, BottomToTop = 1 };
    static void Describe(yk::Type<VerticalAlignGroup>& type) {
        type.Base<AlignGroup>()
            .Field("PaddingTop", &VerticalAlignGroup::PaddingTop)
            .Field("PaddingBottom", &VerticalAlignGroup::PaddingBottom)
            .Field("direction", &VerticalAlignGroup::direction);
    }
    void Reposition() override;

    float PaddingTop = 0;
    float PaddingBottom = 0;
    AlignDirection direction = AlignDirection::TopToBottom;

protected:
    virtual float AlignChild(yk::RectTransform& child, float& offset);
    virtual void LayoutRectTransorm(float totalSize);
    virtual void CustomChild(yk::RectTransform&, float) {}
    virtual void CustomLayoutRectTransform() {}
};
std::span<const std::pair<VerticalAlignGroup::AlignDirection, const char*>> EnumNames(
    VerticalAlignGroup::AlignDirection);

/// Fills a scroll view's content with copies of the item template; an align group on the content stacks them.
class OrvListView : public yk::Component {
public:
    enum class ScrollTypes : std::int32_t { Horizontal = 0, Vertical = 1 };
    static void Describe(yk::Type<OrvListView>& type) {
        type.Field("_scrollType", &OrvListView::_scrollType)
            .Field("itemTemplate", &OrvListView::itemTemplate)
            .Field("_isStopScroolWithAllInnner", &OrvListView::_isStopScroolWithAllInnner)
            .Field("_isAutoCenteringOnRepostion", &OrvListView::_isAutoCenteringOnRepostion);
    }

    ScrollTypes ScrollType() const { return _scrollType; }
    void SetScrollType(ScrollTypes type) { _scrollType = type; }
    const yk::TemplateRef& ItemTemplate() const { return itemTemplate; }
    void SetItemTemplate(yk::TemplateRef source) { itemTemplate = std::move(source); }
    bool IsStopScroolWithAllInnner() const { return _isStopScroolWithAllInnner; }
    bool IsAutoCenteringOnRepostion() const { return _isAutoCenteringOnRepostion; }
    void SetAutoCenteringOnRepostion(bool value) { _isAutoCenteringOnRepostion = value; }
    std::vector<yk::GameObject*> Items() const;
    yk::ui::ScrollRect* ScrollRect();
    yk::RectTransform* ScrollRectTransform() { return Owner().GetRectTransform(); }
    yk::RectTransform* Content();
    AlignGroup* PositionGroup();

    void ClearItems();
    void CreateItems(int itemNum, const std::function<void(yk::GameObject&, int)>& callback = nullptr);
    void Reposition();
    bool IsContentInnerScrollRect();

private:
    ScrollTypes _scrollType = ScrollTypes::Horizontal;
    yk::TemplateRef itemTemplate;
    bool _isStopScroolWithAllInnner = true;
    bool _isAutoCenteringOnRepostion = false;
    std::vector<yk::Ref<yk::GameObject>> _items;
};
std::span<const std::pair<OrvListView::ScrollTypes, const char*>> EnumNames(OrvListView::ScrollTypes);

struct ListItemData {
    explicit ListItemData(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

private:
    std::string _name;
};

/// A news row: its button writes the row's name to the log.
class ListItemUI : public yk::Component {
public:
    static void Describe(yk::Type<ListItemUI>& type) {
        type.Field("_buttonUI", &ListItemUI::_buttonUI).Field("_textUI", &ListItemUI::_textUI);
    }
    void Awake() override;
    void SetDisp(int index, ListItemData data);
    int Index = 0;

private:
    yk::Ref<yk::ui::Button> _buttonUI;
    yk::Ref<yk::ui::Text> _textUI;
    std::optional<ListItemData> m_data;
};

/// Scales its own rect so that the base size fits the target's size.
class UIAutoScaler : public yk::Component {
public:
    static void Describe(yk::Type<UIAutoScaler>& type) {
        type.Field("_target", &UIAutoScaler::_target)
            .Field("_baseSize", &UIAutoScaler::_baseSize)
            .Field("_matchScaleXY", &UIAutoScaler::_matchScaleXY);
    }
    void SetTarget(yk::RectTransform* target) { _target = yk::Ref<yk::RectTransform>(target); }
    void SetBaseSize(glm::vec2 size, bool matchScaleXY) {
        _baseSize = size;
        _matchScaleXY = matchScaleXY;
    }
    void Update() override;

private:
    yk::Ref<yk::RectTransform> _target;
    glm::vec2 _baseSize{0};
    bool _matchScaleXY = true;
    std::optional<glm::vec2> targetSize;
};

}  // namespace OrvLib::Modules
