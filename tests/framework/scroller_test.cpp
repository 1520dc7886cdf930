/*
 * Checks scrolling twice: a scroller moved by simulated mouse input, and the cell layout that
 * follows from a scroll position. In the fixture the input handler and the use case share one
 * setting, one entity and one auto-scroll state, so input, inertia and scrolling to a cell all act
 * on the same position, measured in cells. The tests at the end need no user interface and inspect
 * recording cells or the bare entity.
 */
#include <gtest/gtest.h>

#include "framework/scrollview/scroll_view.h"
#include "framework/scrollview/scroller.h"
#include "platform/ui/ui_fixture.h"

namespace OrvCA::UI::ScrollView {
namespace {

/// A 400-wide horizontal viewport with a trigger, wired as the news banner's installer wires it.
class ScrollerTest : public yk::ui::testing::UiTest {
protected:
    // Copies the values into the existing setting instead of replacing the pointer, because the
    // entity was built with that object. Later changes to it therefore reach all parts.
    void Build(ScrollerSetting values, int cells) {
        *setting = values;
        auto& canvas = MakeCanvas();
        auto& viewport = MakeBox(canvas, "Viewport", {0, 0}, {400, 200}, yk::ui::testing::red).Owner();
        auto& trigger = viewport.AddComponent<yk::ui::EventTrigger>();
        auto& view = viewport.AddComponent<ScrollerView>();
        view.Set(viewport.GetRectTransform(), &trigger);
        // Shares ownership with an empty pointer, so it refers to the view without owning it. The
        // component belongs to its game object, and an ordinary shared_ptr would delete it a
        // second time.
        std::shared_ptr<IScrollerView> viewHandle(std::shared_ptr<IScrollerView>(), &view);
        entity->SetTotalCount(cells);
        input = std::make_unique<ScrollerInputHandler>(setting, entity, state,
                                                       std::make_shared<ScrollerPresenter>(viewHandle));
        useCase = std::make_unique<ScrollerUseCase>(setting, entity, state);
        input->Initialize();
        useCase->Initialize();
        Step();
    }
    float At() const { return entity->CurrentPosition; }

    // The entity is built from the setting, so the setting must be declared first. The handler and
    // use case come last and are destroyed before the state they use.
    std::shared_ptr<ScrollerSetting> setting = std::make_shared<ScrollerSetting>();
    std::shared_ptr<ScrollerEntity> entity = std::make_shared<ScrollerEntity>(setting);
    std::shared_ptr<AutoScrollStateEntity> state = std::make_shared<AutoScrollStateEntity>();
    std::unique_ptr<ScrollerInputHandler> input;
    std::unique_ptr<ScrollerUseCase> useCase;
};

ScrollerSetting Horizontal(MovementType movement) {
    ScrollerSetting s;
    s.Draggable = true;
    s.ScrollDirection = ScrollDirection::Horizontal;
    s.MovementType = movement;
    return s;
}

TEST_F(ScrollerTest, AClampedDragStopsAtTheLastCell) {
    Build(Horizontal(MovementType::Clamped), 5);
    // The viewport spans x 440 to 840, so the press at 830 lands inside it. The drag may end
    // outside, having already been taken.
    Drag({830, 360}, {0, 360}, 10);  // about two cells to the left
    Step(60);
    Drag({830, 360}, {0, 360}, 10);  // and two more: held at the last cell
    EXPECT_FLOAT_EQ(At(), 4);
    Step(120);
    EXPECT_FLOAT_EQ(At(), 4);
    // The pointer was left outside the viewport; it has to be over it for the wheel to reach the
    // scroller.
    pump.PushMouseMove({640, 360});
    pump.PushWheel({0, -9000});
    Step(3);
    EXPECT_FLOAT_EQ(At(), 4);
}

TEST_F(ScrollerTest, AnElasticPullSpringsBackToExactlyTheStart) {
    Build(Horizontal(MovementType::Elastic), 5);
    pump.PushMouseMove({440, 360});
    pump.PushMouseButton(yk::input::MouseButton::Left, true, {440, 360});
    Step();
    for (int i = 1; i <= 9; ++i) {
        pump.PushMouseMove({440 + 50.0f * i, 360});  // the drag begins at 490; 400 px on is one cell before the start
        Step();
    }
    // One cell of overshoot is damped to 1 - 1 / (1 × 0.55 + 1), about 0.355 cells, negative
    // because it lies before the start.
    EXPECT_NEAR(At(), -(1 - 1 / 1.55f), 0.02f);
    pump.PushMouseButton(yk::input::MouseButton::Left, false, {890, 360});
    Step(120);
    // An exact comparison: the spring has to end on 0, not merely come close to it.
    EXPECT_EQ(At(), 0);
}

TEST_F(ScrollerTest, InertiaDecaysByTheRatePerSecond) {
    Build(Horizontal(MovementType::Unrestricted), 20);
    entity->Velocity = 10;
    Step(60);
    // 60 steps make one second, in which 0.03 of the speed is left: 10 × 0.03 = 0.3. That is a
    // factor of about 0.943 per step.
    EXPECT_NEAR(entity->Velocity, 0.3f, 0.01f);
}

TEST_F(ScrollerTest, LoopingScrollsTakeTheShorterWayAndZeroDurationJumps) {
    ScrollerSetting s = Horizontal(MovementType::Unrestricted);
    s.Snap.Duration = 0.3f;
    Build(s, 20);
    entity->SetPosition(19);
    Step();
    entity->ScrollTo(1);
    Step(30);
    // From 19 to 1 among 20 cells is 2 forward or 18 back. The position is not wrapped, so it ends
    // on 21, which stands for cell 1.
    EXPECT_FLOAT_EQ(At(), 21);
    EXPECT_FALSE(state->Enable);

    setting->Snap.Duration = 0;
    setting->MovementType = MovementType::Clamped;
    // With no duration the jump happens inside the call, so no step is needed. 23 wraps to 3 among
    // 20 cells.
    entity->ScrollTo(23);
    EXPECT_FLOAT_EQ(At(), 3);
}

TEST_F(ScrollerTest, WithoutDraggableInputChangesNothing) {
    ScrollerSetting s = Horizontal(MovementType::Unrestricted);
    s.Draggable = false;
    Build(s, 5);
    Drag({800, 360}, {400, 360});
    pump.PushWheel({0, -3});
    Step(5);
    // The wheel is blocked along with the drag, although the switch is named for dragging.
    EXPECT_EQ(At(), 0);
}

struct Item {
    std::string name;
};

// Counts content updates apart from moves, so a test can tell a cell that was refilled from one
// that only shifted. A position of -1 means it was never placed.
class TestCell : public CellEntity<Item> {
public:
    void UpdateContent(const Item& item) override {
        shown = item.name;
        ++updates;
    }
    void UpdatePosition(float p) override { position = p; }
    std::string shown;
    float position = -1;
    int updates = 0;
};

TEST(ScrollViewTest, CellsShowTheItemsAroundThePosition) {
    auto setting = std::make_shared<ScrollViewSetting>();
    std::vector<std::shared_ptr<TestCell>> cells;
    // The view calls this whenever it needs another cell. Keeping a copy of each pointer lets the
    // test look at cells the view owns.
    ScrollViewUseCase<Item> view(setting, [&] {
        cells.push_back(std::make_shared<TestCell>());
        return cells.back();
    });
    std::vector<Item> items;
    for (int i = 0; i < 20; ++i) items.push_back({std::to_string(i)});
    view.UpdateContents(items);
    ASSERT_EQ(cells.size(), 5u);
    // Slots 0 and 1 stand for indices -2 and -1: hidden without a loop.
    std::map<std::string, float> visible;
    for (auto& c : cells)
        if (c->IsVisible()) visible[c->shown] = c->position;
    // Checked first because operator[] below would add a missing item with position 0.
    EXPECT_EQ(visible.size(), 3u);
    // Item 0 sits at 0.5 and item 2 at 0.9, so cells are 0.2 apart and five of them fill the range
    // from 0 to 1.
    EXPECT_FLOAT_EQ(visible["0"], 0.5f);
    EXPECT_FLOAT_EQ(visible["2"], 0.9f);

    int before = 0;
    for (auto& c : cells) before += c->updates;
    // Moves each cell by 0.1 × 0.2 = 0.02. Item 2 goes from 0.9 to 0.88 and item 3 would be at
    // 1.08, so no slot changes its item.
    view.UpdatePosition(0.1f);
    int after = 0;
    for (auto& c : cells) after += c->updates;
    EXPECT_EQ(after, before);  // the same cells only move

    // Changing the setting alone does not lay out the cells again; Refresh does. Indices -2 and -1
    // then wrap to items 18 and 19.
    setting->Loop = true;
    view.Refresh();
    std::map<std::string, float> looped;
    for (auto& c : cells)
        if (c->IsVisible()) looped[c->shown] = c->position;
    EXPECT_TRUE(looped.contains("18"));
    EXPECT_TRUE(looped.contains("19"));

    view.UpdateContents({});
    for (auto& c : cells) EXPECT_FALSE(c->IsVisible());
    EXPECT_EQ(CircularIndex(-1, 5), 4);
    EXPECT_EQ(CircularIndex(7, 5), 2);
    // An empty list gives 0 instead of dividing by zero.
    EXPECT_EQ(CircularIndex(3, 0), 0);
}

/// Counts its one initialisation.
class CountingEntity : public ScrollViewEntity<int> {
public:
    void Initialize() override { ++initializations; }
    int initializations = 0;
};

TEST(ScrollViewTest, TheStateOnlySurfaceKeepsItemsAndPositionAndMakesNoCell) {
    CountingEntity entity;
    entity.UpdatePosition(2.5f, false);
    entity.UpdateContents({1, 2, 3});
    entity.UpdatePosition(4, false);
    // Three calls, starting with a position before there are items, still initialise once: on
    // first use.
    EXPECT_EQ(entity.initializations, 1);
    EXPECT_EQ(entity.ItemsSource, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(entity.CurrentPosition(), 4);
    entity.UpdateContents({});
    EXPECT_FLOAT_EQ(entity.CurrentPosition(), 4) << "a refresh stays where it is";
    EXPECT_TRUE(entity.Pool().empty());
    EXPECT_EQ(CountingEntity::CircularIndex(-1, 5), 4);
}

}  // namespace
}  // namespace OrvCA::UI::ScrollView
