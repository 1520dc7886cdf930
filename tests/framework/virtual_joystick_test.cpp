/*
 * Presses, drags and releases a simulated mouse on an on-screen stick and checks the direction it
 * reports and where its knob moves. The pointer's offset from the middle of the background becomes
 * InputVector, with screen up stored in z, and the knob follows that vector. Horizontal and
 * Vertical read the drag while there is one and the keyboard axes when the stick is at rest.
 */
#include "framework/ui/virtual_joystick.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace OrvLib::Imput {
namespace {

/// A 200x200 stick whose background has its pivot, its lower right corner, at the screen's centre (640, 360).
class VirtualJoystickTest : public yk::ui::testing::UiTest {
protected:
    VirtualJoystickTest() {
        auto& canvas = MakeCanvas();
        auto& background = MakeBox(canvas, "Stick", {0, 0}, {200, 200}, yk::ui::testing::blue);
        // With this pivot at (640, 360) the background spans 440 to 640 across and 360 to 560 up,
        // so its middle is (540, 460). The pointer positions below are chosen from these edges.
        background.Owner().GetRectTransform()->pivot = {1, 0};
        auto& knob = MakeBox(background.Owner(), "Knob", {0, 0}, {60, 60}, yk::ui::testing::red);
        stick = &background.Owner().AddComponent<VirtualJoystick>();
        stick->ImgBg = yk::Ref<yk::ui::Image>(&background);
        stick->ImgJoystick = yk::Ref<yk::ui::Image>(&knob);
        knobRect = knob.Owner().GetRectTransform();
        Step();
    }
    void Press(glm::vec2 screen) {
        pump.PushMouseMove(screen);
        pump.PushMouseButton(yk::input::MouseButton::Left, true, screen);
        Step();
    }
    void Release(glm::vec2 screen) {
        pump.PushMouseButton(yk::input::MouseButton::Left, false, screen);
        Step();
    }

    VirtualJoystick* stick = nullptr;
    yk::RectTransform* knobRect = nullptr;
};

TEST_F(VirtualJoystickTest, ADragGivesADirectionOfAtMostOneAndMovesTheKnob) {
    // 100 left of the middle over a half width of 100 gives x = -1. The knob moves by the vector
    // times the 200 size times 0.4, here -80.
    Press({440, 460});  // the left edge, half way up
    EXPECT_NEAR(stick->InputVector.x, -1.0f, 1e-4f);
    EXPECT_NEAR(stick->InputVector.z, 0.0f, 1e-4f);
    EXPECT_NEAR(knobRect->anchoredPosition.x, -80.0f, 1e-3f);

    // The corner gives (-1, 1), whose length is 1.41421; dividing by it brings each part to
    // 0.70711, so a diagonal is no stronger than a straight push.
    pump.PushMouseMove({440, 560});  // the upper left corner
    Step();
    EXPECT_NEAR(stick->InputVector.x, -0.70711f, 1e-4f);
    EXPECT_NEAR(stick->InputVector.z, 0.70711f, 1e-4f);
    EXPECT_EQ(stick->InputVector.y, 0.0f);
    EXPECT_NEAR(stick->Horizontal(), -0.70711f, 1e-4f);
    EXPECT_NEAR(knobRect->anchoredPosition.y, 0.70711f * 200 * 0.4f, 1e-3f);

    // Letting go sets both the vector and the knob back to exactly zero.
    Release({440, 560});
    EXPECT_EQ(stick->InputVector, glm::vec3(0.0f));
    EXPECT_EQ(knobRect->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(VirtualJoystickTest, AtRestTheNamedAxesSteer) {
    EXPECT_EQ(stick->Horizontal(), 0.0f);
    pump.PushKey(yk::input::Key::Right, true);
    pump.PushKey(yk::input::Key::Up, true);
    // One frame is enough for the full value 1: the axes do not build up gradually.
    Step();
    EXPECT_EQ(stick->Horizontal(), 1.0f);
    EXPECT_EQ(stick->Vertical(), 1.0f);
}

}  // namespace
}  // namespace OrvLib::Imput
