// The camera's fixed-aspect viewport on screens of several shapes.
#include <gtest/gtest.h>

#include "battle/scene/camera_viewport_controller.h"

namespace battle {
namespace {

TEST(CameraViewport, BarsGoLeftAndRightOnWideScreensAndAboveAndBelowOnNarrowOnes) {
    struct Case {
        float width, height;
        glm::vec4 expected;
    };
    // Each rectangle is x, y, width and height as fractions of the screen. At 2000x1000 a 16:9
    // picture is 1777.8 wide, 8/9 of the screen, leaving 1/18 each side; at 1600x1200 it is 900
    // high, 3/4.
    const Case cases[] = {
        {1920, 1080, {0, 0, 1, 1}},
        {2000, 1000, {1.0f / 18.0f, 0, 8.0f / 9.0f, 1}},
        {1600, 1200, {0, 1.0f / 8.0f, 1, 3.0f / 4.0f}},
    };
    for (const auto& c : cases) {
        const glm::vec4 rect = CameraViewportController::FitViewport(c.width, c.height, 16, 9);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], c.expected[i], 1e-6f) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace battle
