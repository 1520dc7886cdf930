/*
 * Drives a horizontal looping list with real drags and checks which items are shown, where they
 * come to rest and how few cells are made for them. The fixture supplies a cell template, and Init
 * hands the list a provider that colours each cell by its index, so that pixels can tell which
 * item is where. Tests drag or set a target, let 60 frames pass for the easing, then compare
 * indices, edges and colours. The record of nearest-item changes runs on from the first layout.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/assets/template.h"
#include "platform/ui/loop_list_view.h"
#include "platform/ui/mask.h"
#include "platform/ui/ui_fixture.h"

namespace yk::ui::testing {
namespace {

constexpr glm::vec2 centre{640, 360};
constexpr float cellWidth = 100;
constexpr float stride = 120;  // cell and spacing
constexpr render::Color colours[] = {red, green, blue};

// The remainder of a negative number is negative or zero in C++, so 3 is added before the second
// one: -5 gives -2, then 1. A plain index % 3 would read outside the colour array.
int Wrapped(int index) {
    return ((index % 3) + 3) % 3;
}

/// A 600 wide list of 100 wide cells 20 apart across the middle of the screen; each item's cell takes the colour
/// of its index modulo 3.
class LoopListTest : public UiTest {
protected:
    LoopListTest() {
        auto& background = MakeBox(canvas, "List", {0, 0}, {600, 120}, {0.2f, 0.2f, 0.2f, 1});
        background.Owner().AddComponent<RectMask2D>();
        list = &background.Owner().AddComponent<LoopListView>();
        list->SetSpacing(stride - cellWidth);
        // Cells are copied from a template's instance, as in a screen built from templates.
        TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<Data> {
            // Other addresses are answered with nothing, so this one template is all that the
            // library can load here.
            if (address != "Prefab/LoopCell") return std::nullopt;
            return Data::Map({{"size", Data::List({Data::Float(cellWidth), Data::Float(100)})},
                              {"components", Data::Map({{"Image", Data::Map()}, {"LoopListItem", Data::Map()}})}});
        });
        GameObject& cell = *Instantiate("Prefab/LoopCell", &background.Owner());
        // The name is the key by which the provider in Init asks for a new cell.
        cell.SetName("Cell");
        list->SetTemplates({&cell});
        // Connected before InitListView, so the record includes the first nearest item.
        list->onSnapNearestChanged.AddListener([this](int index) { nearestChanges.push_back(index); });
        Step();
    }
    // The library outlives the fixture, so the source set in the constructor is taken out again.
    ~LoopListTest() override { TemplateLibrary::Instance().SetSource(nullptr); }
    // A count of -1 makes the list endless in both directions. The provider sets the colour on
    // each call because a reused cell still has that of its former item, and the set keeps one
    // entry per distinct cell.
    void Init(int count) {
        list->InitListView(count, [this](LoopListView& view, int index) {
            LoopListItem& item = view.NewListViewItem("Cell");
            item.Owner().GetComponent<Image>()->SetColor(colours[Wrapped(index)]);
            cells.insert(&item.Owner());
            return &item;
        });
        Step();
    }
    std::vector<int> ShownIndices() const {
        std::vector<int> indices;
        for (LoopListItem* item : list->ShownItems()) indices.push_back(item->ItemIndex());
        return indices;
    }
    /// The screen x of the shown cell's left edge.
    float LeftOf(int index) const {
        for (LoopListItem* item : list->ShownItems())
            if (item->ItemIndex() == index) return item->Owner().GetTransform().Position().x;
        // ADD_FAILURE records the failure without leaving the function, so a value still has to be
        // returned.
        ADD_FAILURE() << "item " << index << " is not shown";
        return 0;
    }
    render::Color32 ColourOn(const render::Image& shot, float x) { return PixelAt(shot, {x, centre.y}); }

    GameObject& canvas = MakeCanvas();
    LoopListView* list = nullptr;
    std::set<GameObject*> cells;
    std::vector<int> nearestChanges;
};

TEST_F(LoopListTest, EndlessDragsWrapTheSameCellsRoundBothWaysAndSnapTheNearestToTheCentre) {
    Init(-1);
    // The list spans x 340 to 940. Five cells start at 340, 460 and so on to 820, and a sixth
    // would start at 940, just outside. Item 2 has its centre at 630, the nearest to 640.
    EXPECT_EQ(ShownIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list->CurSnapNearItemIndex(), 2);

    pump.PushMouseMove(centre);
    pump.PushMouseButton(input::MouseButton::Left, true, centre);
    Step();
    for (int i = 1; i <= 4; ++i) {
        pump.PushMouseMove(centre - glm::vec2(15 * i, 0));
        Step();
    }
    EXPECT_TRUE(list->IsDraggingNow());
    // Four moves of 15 px make 60, so item 2 goes from 580 to 520.
    EXPECT_NEAR(LeftOf(2), 340 + 2 * stride - 60, 0.5f) << "the cells follow the pointer";
    // Three strides in total, 300 px of them in this one frame. Item 5 lands with its centre at
    // 630, and the snap closes the last 10 px. Item 4 is passed between two frames, which is why
    // it is missing from the changes below.
    pump.PushMouseMove(centre - glm::vec2(360, 0));
    Step();
    pump.PushMouseButton(input::MouseButton::Left, false, centre - glm::vec2(360, 0));
    Step();
    EXPECT_FALSE(list->IsDraggingNow());
    Step(60);
    EXPECT_EQ(list->CurSnapNearItemIndex(), 5);
    EXPECT_NEAR(LeftOf(5) + cellWidth / 2, centre.x, 1) << "eased onto the snap point";
    EXPECT_EQ(nearestChanges, (std::vector<int>{2, 3, 5})) << "the first, then as seen at each frame";
    render::Image shot = Shot();
    for (int offset : {-1, 0, 1})
        EXPECT_TRUE(Near(ColourOn(shot, centre.x + stride * static_cast<float>(offset)),
                         render::ToColor32(colours[Wrapped(5 + offset)])))
            << "item " << 5 + offset;

    // Each drag is 600 px, or five strides, to the right, so two of them lead from item 5 to item
    // -5.
    for (int i = 0; i < 2; ++i) Drag(centre - glm::vec2(290, 0), centre + glm::vec2(310, 0), 6);
    Step(60);
    EXPECT_EQ(list->CurSnapNearItemIndex(), -5) << "on past index 0 into the negative ones";
    EXPECT_EQ(ShownIndices(), (std::vector<int>{-7, -6, -5, -4, -3}));
    shot = Shot();
    SavePicture(shot, "loop_list.png");
    for (int offset : {-2, -1, 0, 1, 2})
        EXPECT_TRUE(Near(ColourOn(shot, centre.x + stride * static_cast<float>(offset)),
                         render::ToColor32(colours[Wrapped(-5 + offset)])))
            << "item " << -5 + offset;
    EXPECT_LE(list->MadeItemCount(), 6) << "cells are reused, not made per item";
    // The cells handed to the provider and the cells made are equal in number, so none was made
    // without being used.
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(list->MadeItemCount()));
}

TEST_F(LoopListTest, SnapsToAnIndexInTheProvidersOrder) {
    Init(-1);
    list->SetSnapTargetItemIndex(-4);
    Step(60);
    EXPECT_EQ(list->CurSnapNearItemIndex(), -4);
    EXPECT_NEAR(LeftOf(-4) + cellWidth / 2, centre.x, 1);
    // The list slides to its target instead of jumping, so each index on the way becomes the
    // nearest once.
    EXPECT_EQ(nearestChanges, (std::vector<int>{2, 1, 0, -1, -2, -3, -4}));
}

TEST_F(LoopListTest, AListWithACountStopsAtItsEnds) {
    Init(10);
    Drag(centre - glm::vec2(200, 0), centre + glm::vec2(100, 0), 5);
    Step(60);
    EXPECT_EQ(ShownIndices().front(), 0);
    // The end takes precedence over the snap: item 0 rests at the list's left edge, x 340, and is
    // not drawn to the centre.
    EXPECT_NEAR(LeftOf(0), centre.x - 300, 0.5f) << "held at the first item";

    // Ten cells take 10 * 120 - 20 = 1180 px, so the list can travel 580 px. Five drags of 580
    // push far beyond that.
    for (int i = 0; i < 5; ++i) Drag(centre + glm::vec2(290, 0), centre - glm::vec2(290, 0), 6);
    Step(60);
    EXPECT_EQ(ShownIndices().back(), 9);
    EXPECT_NEAR(LeftOf(9) + cellWidth, centre.x + 300, 0.5f) << "held at the last item";
    // Valid indices run from 0 to 9, so 10 is the first one past the end.
    list->SetSnapTargetItemIndex(10);
    Step(60);
    EXPECT_EQ(ShownIndices().back(), 9) << "no item past the count";
}

}  // namespace
}  // namespace yk::ui::testing
