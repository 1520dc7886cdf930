/*
 * Drives a snapping scroll view and a drag handler with simulated mouse input and checks where
 * things end and what is reported. Releasing a drag picks a target, the following steps glide the
 * content there, and the target is reported on arrival, which the fixture collects in `snapped`.
 * Content and target positions have opposite signs: the target at -100 rests in the view when the
 * content is at 100.
 */
#include "framework/scrollview/snap_scroll_rect.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace OrvLib::Modules::UI {
namespace {

using yk::ui::testing::blue;
using yk::ui::testing::green;
using yk::ui::testing::red;

/// A horizontal view of 400x200 at the screen's centre (640, 360) over a content strip with targets at -100, 0
/// (inactive) and 100.
class SnapScrollRectTest : public yk::ui::testing::UiTest {
protected:
    SnapScrollRectTest() {
        auto& canvas = MakeCanvas();
        auto& view = MakeBox(canvas, "View", {0, 0}, {400, 200}, blue).Owner();
        auto& content = MakeRect(view, "Content", {0, 0}, {1200, 200});
        // Creation order is also the order of registration: index 0 is left, 1 the middle and 2
        // right. Ties between equally near targets are decided by it.
        for (float x : {-100.0f, 0.0f, 100.0f})
            targets.emplace_back(&MakeBox(content, "Target", {x, 0}, {80, 80}, red).Owner());
        // Lies exactly on the view's origin at the start, so it would win there if inactive
        // targets were considered.
        targets[1]->SetActive(false);
        snap = &view.AddComponent<SnapScrollRect>();
        snap->SetContent(content.GetRectTransform());
        snap->SetAxes(true, false);
        // Without edges or inertia, only a drag or the glide can move the content, so its position
        // can be compared directly.
        snap->SetMovement(yk::ui::MovementType::Unrestricted);
        snap->SetInertia(false);
        snap->RegisterTargets(targets);
        snap->OnSnapAsObservable().Subscribe(
            [this](const yk::Ref<yk::GameObject>& target) { snapped.push_back(target.Get()); });
        // The local reference hides the member of the same name, hence the explicit this.
        this->content = content.GetRectTransform();
        Step();
    }
    /// Presses at the centre, moves through the given x offsets, releases at the last.
    void DragThrough(std::initializer_list<float> offsets) {
        glm::vec2 at{640, 360};
        pump.PushMouseMove(at);
        pump.PushMouseButton(yk::input::MouseButton::Left, true, at);
        Step();
        // Offsets count from the press point and do not add up: {20, 40, 60} ends at x = 660. Each
        // gets its own step, so the view sees separate moves.
        for (float dx : offsets) {
            at = {640 + dx, 360};
            pump.PushMouseMove(at);
            Step();
        }
        pump.PushMouseButton(yk::input::MouseButton::Left, false, at);
        Step();
    }

    SnapScrollRect* snap = nullptr;
    yk::RectTransform* content = nullptr;
    std::vector<yk::Ref<yk::GameObject>> targets;
    std::vector<yk::GameObject*> snapped;
};

TEST_F(SnapScrollRectTest, LettingGoGlidesTheNearestActiveTargetToTheViewAndReportsIt) {
    DragThrough({20, 40, 60});  // the content now sits at x = 60: the left target is nearest
    // Letting go only chooses the target; the report waits until the content has arrived.
    EXPECT_TRUE(snapped.empty());
    Step(3);
    EXPECT_GT(content->LocalPosition().x, 60.0f) << "gliding";
    Step(60);
    ASSERT_EQ(snapped.size(), 1u);
    EXPECT_EQ(snapped[0], targets[0].Get());
    // With the content at 60 the left target is at -40 and the right one at 160. Bringing the left
    // one to 0 takes the content to 100.
    EXPECT_FLOAT_EQ(content->LocalPosition().x, 100.0f) << "the target rests on the view's origin";
    EXPECT_FLOAT_EQ(content->LocalPosition().y, 0.0f);
    EXPECT_EQ(snap->Velocity(), glm::vec2(0.0f));
}

TEST_F(SnapScrollRectTest, AnEqualDistanceKeepsTheEarlierTargetAndTheInactiveOneNeverCompetes) {
    DragThrough({30, 0});  // back where it started: the outer targets are equally near, the middle one is off
    Step(60);
    ASSERT_EQ(snapped.size(), 1u);
    // Both outer targets are 100 away, and a later one replaces the choice only if it is strictly
    // nearer.
    EXPECT_EQ(snapped[0], targets[0].Get());
}

TEST_F(SnapScrollRectTest, SnappingWhereTheContentAlreadyIsEmitsNothingAndADragPausesTheGlide) {
    // Puts the left target on the origin already, so the snap below has no distance to cover.
    content->SetLocalPosition({100, 0, 0});
    snap->Snap(targets[0].Get());
    Step(10);
    EXPECT_TRUE(snapped.empty()) << "already there: nothing to glide, the target stays pending";

    snap->Snap(targets[2].Get());
    // Lets the glide towards the right target get under way before the press interrupts it.
    Step(2);
    pump.PushMouseMove({640, 360});
    pump.PushMouseButton(yk::input::MouseButton::Left, true, {640, 360});
    Step();
    pump.PushMouseMove({660, 360});
    Step();
    const float held = content->LocalPosition().x;
    Step(5);
    EXPECT_FLOAT_EQ(content->LocalPosition().x, held) << "a drag holds the glide";
    // Drops the interrupted snap while the button is still down, so the report counted below comes
    // from the choice made on release.
    snap->StopSnap();
    pump.PushMouseButton(yk::input::MouseButton::Left, false, {660, 360});
    Step(60);
    ASSERT_EQ(snapped.size(), 1u) << "letting go chose again from where the content was";
}

TEST_F(SnapScrollRectTest, WithoutTargetsADragEndSnapsToNoneButAnEarlierGlideGoesOn) {
    DragThrough({20, 40, 60});  // gliding to the left target
    // Only part of the way: the glide must still be running when the targets are taken away.
    Step(2);
    snap->RegisterTargets({});
    DragThrough({10});
    Step(60);
    EXPECT_FLOAT_EQ(content->LocalPosition().x, 100.0f) << "the earlier target position stays in force";
    // The second release replaces the pending target with none but leaves the position to glide
    // to, so the content still reaches 100.
    EXPECT_TRUE(snapped.empty()) << "the glide ends on no target, so nothing is reported";
}

class DragHandlerTest : public yk::ui::testing::UiTest {};

TEST_F(DragHandlerTest, OnlyItsOwnDragsBecomeScreenPositions) {
    auto& canvas = MakeCanvas();
    auto& box = MakeBox(canvas, "Box", {0, 0}, {300, 300}, blue).Owner();
    auto& handler = box.AddComponent<UIDragAndDropHandler>();
    // Centred at (740, 460) on the screen and 60 wide, it covers x 710 to 770 and y 430 to 490.
    // The first drag below misses it and the second starts on it.
    auto& child = MakeBox(box, "Child", {100, 100}, {60, 60}, green).Owner();
    child.AddComponent<UIDragAndDropHandler>();
    std::vector<glm::vec2> starts, moves, ends;
    handler.OnDragStartAsObservable().Subscribe([&](glm::vec2 p) { starts.push_back(p); });
    handler.OnDragAsObservable().Subscribe([&](glm::vec2 p) { moves.push_back(p); });
    handler.OnDragEndAsObservable().Subscribe([&](glm::vec2 p) { ends.push_back(p); });
    Step();

    Drag({600, 320}, {660, 340}, 4);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_FALSE(moves.empty());
    ASSERT_EQ(ends.size(), 1u);
    // The end reports the release point itself, in screen coordinates and not relative to the box.
    EXPECT_EQ(ends[0], glm::vec2(660, 340));

    Drag({740, 460}, {760, 470}, 4);  // on the child, which takes its own drags
    // The counts stay at 1 although the child lies inside the box: a drag taken by the child is
    // not passed up to its parent.
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace OrvLib::Modules::UI
