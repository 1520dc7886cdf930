// A debug build draws the lines that the game's code asks for, over the world, for as long as they were asked.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/debug.h"
#include "platform/render/image.h"
#include "platform/stage/camera.h"
#include "platform/stage/world_view.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

class DebugLinesTest : public DriverTest {
protected:
    /// Pixels of the picture as it stands that are the magenta of the line.
    int MagentaPixels() {
        const auto file = std::filesystem::path(::testing::TempDir()) / "yoiakari-debug-line.png";
        Drive().Shot(file);
        const render::Image shot = render::LoadImage(file);
        std::filesystem::remove(file);
        int count = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const render::Color32 pixel = shot.At(x, y);
                count += pixel.r > 220 && pixel.g < 40 && pixel.b > 220;
            }
        return count;
    }
};

TEST_F(DebugLinesTest, ALineAcrossTheMapShowsForItsDurationInADebugBuild) {
    options.game.debug = true;
    ASSERT_TRUE(Run(kToTheMap));
    const stage::WorldView* view = stage::WorldView::Find();
    ASSERT_TRUE(view);
    const auto found = std::ranges::find_if(
        view->Cameras(), [](const stage::Camera* camera) { return camera->Owner().Name() == "MapCamera"; });
    ASSERT_NE(found, view->Cameras().end());
    const render::Rect seen = (*found)->ViewRect();
    const float y = seen.y + seen.height / 2;
    EXPECT_EQ(MagentaPixels(), 0);

    // Across the whole view, for a second of game time.
    Debug::DrawLine({seen.x, y, 0}, {seen.x + seen.width, y, 0}, render::Color{1, 0, 1, 1}, 1.0f);
    ASSERT_TRUE(Run("frames 30"));
    EXPECT_GT(MagentaPixels(), 200) << "the line shows where the map's pictures leave it uncovered";
    ASSERT_TRUE(Run("frames 40"));
    EXPECT_EQ(MagentaPixels(), 0) << "and is gone after its second";

    // A line without a duration shows in the picture of the frame it was drawn in only.
    Debug::DrawLine({seen.x, y, 0}, {seen.x + seen.width, y, 0}, render::Color{1, 0, 1, 1});
    EXPECT_GT(MagentaPixels(), 200);
    ASSERT_TRUE(Run("frames 1"));
    EXPECT_EQ(MagentaPixels(), 0);
}

}  // namespace
}  // namespace yk::testing
