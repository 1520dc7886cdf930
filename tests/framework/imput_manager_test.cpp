/*
 * Feeds mouse, wheel and key events into the UI fixture's event pump and reads them back through
 * the static ImputManager. Events take effect only once Step has run a frame, so each check
 * follows a push and a step. The phase, position and key answers belong to the current frame,
 * while the delta depends on when it was last asked.
 */
#include <gtest/gtest.h>

#include "framework/runtime/imput_manager.h"
#include "platform/ui/ui_fixture.h"

namespace OrvLib::Imput {
namespace {

class ImputManagerTest : public yk::ui::testing::UiTest {};

TEST_F(ImputManagerTest, ThePressGoesBeganMovedEndedNone) {
    std::vector<TouchPhase> phases;
    pump.PushMouseMove({100, 100});
    pump.PushMouseButton(yk::input::MouseButton::Left, true, {100, 100});
    Step();
    phases.push_back(ImputManager::GetPhase());
    EXPECT_EQ(ImputManager::GetDeltaPosition(), glm::vec3(0));  // the press stored the position
    pump.PushMouseMove({130, 100});
    Step();
    phases.push_back(ImputManager::GetPhase());
    // Asking for the delta also stores the position, 130 - 100 = 30 the first time, so this must
    // be the first reading after the move.
    EXPECT_EQ(ImputManager::GetDeltaPosition().x, 30);
    EXPECT_EQ(ImputManager::GetDeltaPosition(), glm::vec3(0));  // asked twice: then zero
    Step();
    phases.push_back(ImputManager::GetPhase());  // held still: still Moved
    pump.PushMouseButton(yk::input::MouseButton::Left, false, {130, 100});
    Step();
    phases.push_back(ImputManager::GetPhase());
    // Ended lasts a single frame; the next one without a press is None.
    Step();
    phases.push_back(ImputManager::GetPhase());
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                               TouchPhase::Ended, TouchPhase::None}));
    // Without a press the position is zero, although the pointer still rests at (130, 100).
    EXPECT_EQ(ImputManager::GetPosition(), glm::vec3(0));
}

TEST_F(ImputManagerTest, DesktopKeys) {
    pump.PushKey(yk::input::Key::Return, true);
    Step();
    EXPECT_TRUE(ImputManager::IsInputKeyboadReturnDown());
    // The key was never let go, yet the second frame says no: only the frame of the press counts.
    Step();
    EXPECT_FALSE(ImputManager::IsInputKeyboadReturnDown());
    pump.PushMouseButton(yk::input::MouseButton::Right, true, {10, 10});
    Step();
    EXPECT_TRUE(ImputManager::IsMousceRightButtonDown());
    pump.PushWheel({0, -1});  // one notch towards the user
    Step();
    EXPECT_TRUE(ImputManager::IsInputScrollWheelDown());
    Step();
    EXPECT_FALSE(ImputManager::IsInputScrollWheelDown());
}

}  // namespace
}  // namespace OrvLib::Imput
