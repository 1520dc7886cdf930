/*
 * Checks a tile grid from cell lookup to the collision terrain made from it. Maps drawn as text
 * become grids, whose outlines are compared by corner count and signed area. The last test gives
 * such outlines to a physics world as one collider and slides a ball along them, since merged
 * edges should leave no seams to catch on.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/convex_decomposition.h"
#include "platform/physics/tile_grid.h"

namespace physics::testing {
namespace {

// Rows from the top, as a map is drawn: '#' is a tile.
TileGrid Draw(const std::vector<std::string>& rows, float cellSize = 1.0f, glm::vec2 origin = {0.0f, 0.0f}) {
    // The width comes from the first row, so there must be at least one row. A tile further right
    // in a longer row makes `SetTile` throw.
    TileGrid grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), cellSize, origin);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t x = 0; x < rows[row].size(); ++x) {
            // Text runs downwards but y runs up, so the row is flipped: in a map of two rows the
            // first becomes y = 1.
            if (rows[row][x] == '#') grid.SetTile({static_cast<int>(x), static_cast<int>(rows.size() - 1 - row)}, true);
        }
    }
    return grid;
}

TEST(TileGrid, CellsByPoint) {
    const TileGrid grid = Draw({"#.", ".#"}, 2.0f, {10.0f, 0.0f});
    EXPECT_EQ(grid.CellOf({11.0f, 3.9f}), glm::ivec2(0, 1));
    // Half a cell left of the origin must give -1. Plain truncation would give 0 and take the
    // point for one inside the grid.
    EXPECT_EQ(grid.CellOf({9.0f, -0.1f}), glm::ivec2(-1, -1));
    // One and a half cells of size 2 from the origin at x = 10.
    EXPECT_EQ(grid.CellCenter({1, 0}), glm::vec2(13.0f, 1.0f));
    EXPECT_TRUE(grid.HasTile(grid.CellOf({11.0f, 3.0f})));
    EXPECT_FALSE(grid.HasTile({1, 1}));
    // Reading outside the grid gives false, while writing there throws.
    EXPECT_FALSE(grid.HasTile({5, 0}));
    EXPECT_THROW(TileGrid(2, 2).SetTile({2, 0}, true), std::out_of_range);
}

// The expected loops of one map. Doubling the area keeps the numbers whole, so they can be
// compared exactly: a row of four tiles gives 8.
struct OutlineCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::size_t> corners;  // per loop, in order
    std::vector<float> areas;          // twice the signed area per loop: negative around a hole

    friend void PrintTo(const OutlineCase& value, std::ostream* os) { *os << value.name; }
};

class TileOutlines : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(TileOutlines, MergeCellsIntoOneLoopPerRegionAndHole) {
    const auto outlines = Draw(GetParam().rows).Outlines();
    std::vector<std::size_t> corners;
    std::vector<float> areas;
    for (const ChainShape& outline : outlines) {
        EXPECT_TRUE(outline.loop);
        corners.push_back(outline.points.size());
        // The sign follows the direction of the points, so this also checks that holes run
        // opposite to outer edges.
        areas.push_back(SignedArea2(outline.points));
    }
    EXPECT_EQ(corners, GetParam().corners);
    EXPECT_EQ(areas, GetParam().areas);
}

// The steps hold six tiles, hence 12, and keep 8 corners because straight runs are merged. The
// ring is a full 3 x 3 square of 18 with a hole of -2. Tiles that meet only at a corner stay two
// loops.
INSTANTIATE_TEST_SUITE_P(, TileOutlines,
                         ::testing::Values(OutlineCase{"Row", {"####"}, {4}, {8.0f}},
                                           OutlineCase{"Steps", {"#..", "##.", "###"}, {8}, {12.0f}},
                                           OutlineCase{"Ring", {"###", "#.#", "###"}, {4, 4}, {18.0f, -2.0f}},
                                           OutlineCase{"Diagonal", {".#", "#."}, {4, 4}, {2.0f, 2.0f}},
                                           OutlineCase{"Empty", {"..", ".."}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

using TileTerrain = PhysicsTest;

TEST_F(TileTerrain, AShapeSlidesOverMergedTilesWithoutSnagging) {
    // A floor of tiles with its top at y = 3 and a wall at the right end.
    TileGrid grid(60, 6);
    for (int x = 0; x < 60; ++x) {
        for (int y = 0; y < 3; ++y) grid.SetTile({x, y}, true);
    }
    for (int y = 3; y < 6; ++y) grid.SetTile({59, y}, true);
    std::vector<Shape> shapes;
    // All loops go into one collider, so the floor and the wall share one identity.
    for (ChainShape& outline : grid.Outlines()) shapes.emplace_back(std::move(outline));
    const auto terrain = world.CreateCollider({.shapes = shapes, .friction = 0.0f, .user = 100});

    // The ball's radius is 0.6, so its centre at y = 3.6 puts it exactly on the floor.
    const auto body = world.CreateBody({.position = {2.0f, 3.6f}, .fixedRotation = true, .bullet = true});
    const auto ball =
        world.CreateCollider({.shapes = {CircleShape{.radius = 0.6f}}, .friction = 0.0f, .user = 1}, body.get());
    Steps(10);
    body->SetVelocity({16.0f, 0.0f});
    // Stops at 57, before the wall can slow the ball at 58.4. Neither side has friction, so until
    // then a loss of speed can only come from catching on the terrain.
    for (int step = 0; step < 300 && body->Position().x < 57.0f; ++step) {
        world.Step();
        ASSERT_GT(body->Velocity().x, 15.99f) << "snagged at x = " << body->Position().x;
    }
    Steps(20);
    // The wall's face is at x = 59, less the radius of 0.6.
    EXPECT_NEAR(body->Position().x, 58.4f, 0.02f);  // stopped by the wall
    // Reaching the wall adds no second enter, because the ball is already touching the same
    // collider through the floor.
    EXPECT_EQ(Count(ContactPhase::Enter, 1, 100), 1);
}

}  // namespace
}  // namespace physics::testing
