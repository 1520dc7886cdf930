/*
 * Checks the code that places and sizes UI elements: the scrolling list that fills itself from a
 * template, the vertical group that stacks children, the resize helper and the scaler that fits
 * one rect to another. In the list tests these work together: the list makes the rows, the group
 * on its content stacks them and grows the content, and the list compares that height with its
 * view to decide whether to scroll. Positions are anchored ones, so y goes negative downwards from
 * the top.
 */
#include <gtest/gtest.h>

#include "framework/ui/layout.h"
#include "platform/assets/template.h"
#include "platform/ui/ui_fixture.h"

namespace OrvLib::Modules {
namespace {

class LayoutTest : public yk::ui::testing::UiTest {
protected:
    LayoutTest() {
        // A row is a bare rect 200 wide and 100 high; the heights expected of the list follow from
        // that 100.
        yk::TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<yk::Data> {
            if (address != "Prefab/Row") return std::nullopt;
            return yk::Data::Map({{"size", yk::Data::List({yk::Data::Int(200), yk::Data::Int(100)})}});
        });
    }
    ~LayoutTest() override { yk::TemplateLibrary::Instance().Clear(); }

    /// A 400-high vertical scroll view whose content stacks its rows 10 apart.
    OrvListView& MakeList(bool centring) {
        auto& canvas = MakeCanvas();
        auto& view = MakeRect(canvas, "List", {0, 0}, {300, 400});
        // The content starts with no height; the group's automatic resizing gives it one as rows
        // are added.
        auto& content = MakeRect(view, "Content", {0, 0}, {300, 0});
        auto& group = content.AddComponent<VerticalAlignGroup>();
        group.IsAutoResize = true;
        group.Space = 10;
        auto& scroll = view.AddComponent<yk::ui::ScrollRect>();
        scroll.SetContent(content.GetRectTransform());
        auto& list = view.AddComponent<OrvListView>();
        list.SetScrollType(OrvListView::ScrollTypes::Vertical);
        list.SetItemTemplate(yk::TemplateRef{"Prefab/Row"});
        list.SetAutoCenteringOnRepostion(centring);
        return list;
    }
};

TEST_F(LayoutTest, AListThatFitsStopsScrollingAndCentres) {
    auto& list = MakeList(true);
    std::vector<int> seen;
    list.CreateItems(3, [&](yk::GameObject&, int index) { seen.push_back(index); });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    // Three rows of 100 with two gaps of 10 make 320, which is less than the view's 400, so there
    // is nothing to scroll. The 80 left over is split evenly, which moves the content down by 40.
    EXPECT_EQ(list.Content()->sizeDelta.y, 320);
    EXPECT_FALSE(list.ScrollRect()->Vertical());
    EXPECT_FALSE(list.ScrollRect()->Enabled());
    EXPECT_EQ(list.Content()->anchoredPosition.y, -40);

    // A new call replaces the earlier rows rather than adding to them. Ten rows and nine gaps make
    // 1090, more than 400, so the scrolling that was switched off has to come back.
    list.CreateItems(10);
    EXPECT_EQ(list.Items().size(), 10u);
    EXPECT_EQ(list.Content()->sizeDelta.y, 1090);
    EXPECT_TRUE(list.ScrollRect()->Vertical());
    EXPECT_TRUE(list.ScrollRect()->Enabled());

    list.CreateItems(0);
    EXPECT_TRUE(list.Items().empty());
    // The old rows leave the content within the call, with no frame needed.
    EXPECT_EQ(list.Content()->GetTransform().ChildCount(), 0);
}

TEST_F(LayoutTest, VerticalGroupPlacesChildrenByPivotAndPadding) {
    auto& canvas = MakeCanvas();
    auto& panel = MakeRect(canvas, "Panel", {0, 0}, {300, 0});
    auto& group = panel.AddComponent<VerticalAlignGroup>();
    group.IsAutoResize = true;
    group.PaddingTop = 20;
    group.PaddingBottom = 7;
    group.Space = 5;
    auto& a = *MakeRect(panel, "A", {0, 0}, {100, 50}).GetRectTransform();
    auto& b = *MakeRect(panel, "B", {0, 0}, {100, 30}).GetRectTransform();
    group.Reposition();
    // With the pivot in the middle, A sits at 20 + 50 / 2 = 45 below the top and B at 20 + 50 + 5
    // + 30 / 2 = 90.
    EXPECT_EQ(a.anchoredPosition.y, -45);
    EXPECT_EQ(b.anchoredPosition.y, -90);
    EXPECT_EQ(panel.GetRectTransform()->sizeDelta.y, 20 + 50 + 5 + 30 + 7);

    group.direction = VerticalAlignGroup::AlignDirection::BottomToTop;
    group.PaddingBottom = 10;
    // With the pivot on the lower edge a child's position is that edge itself, so A stands right
    // on the bottom padding of 10 and B at 65.
    a.pivot = b.pivot = {0.5f, 0};
    b.SetLocalScale({1, -1, 1});  // counts with its full height
    group.Reposition();
    EXPECT_EQ(a.anchoredPosition.y, 10);
    EXPECT_EQ(b.anchoredPosition.y, 10 + 50 + 5);
    // The group also moves the children's anchors to the bottom, as their positions now count
    // upwards from there.
    EXPECT_EQ(a.anchorMin.y, 0);
}

TEST_F(LayoutTest, RectSizesAndTheAutoScaler) {
    auto& canvas = MakeCanvas();
    auto& rect = *MakeRect(canvas, "R", {0, 0}, {100, 100}).GetRectTransform();
    rect.pivot = {0, 1};
    Extensions::RectTransformExtensions::SetSize(rect, {150, 120});
    EXPECT_EQ(rect.Size(), glm::vec2(150, 120));
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(0, 0));  // grown right and down from the top-left pivot

    auto& target = *MakeRect(canvas, "Target", {0, 0}, {200, 150}).GetRectTransform();
    auto& scaler = MakeRect(canvas, "Scaled", {0, 0}, {10, 10}).AddComponent<UIAutoScaler>();
    // With true the proportions are kept and the smaller ratio applies to both axes: 200 / 100 = 2
    // and 150 / 100 = 1.5 give 1.5. With false, further down, each axis takes its own ratio, 2 and
    // 1.51. The scale is worked out during a frame, hence the steps.
    scaler.SetBaseSize({100, 100}, true);
    scaler.SetTarget(&target);
    Step();
    EXPECT_EQ(scaler.GetTransform().LocalScale(), glm::vec3(1.5f, 1.5f, 1));
    scaler.SetBaseSize({100, 100}, false);
    target.sizeDelta = {200, 151};
    Step();
    EXPECT_EQ(scaler.GetTransform().LocalScale(), glm::vec3(2, 1.51f, 1));
}

}  // namespace
}  // namespace OrvLib::Modules
