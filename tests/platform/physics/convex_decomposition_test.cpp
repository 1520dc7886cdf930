/*
 * These tests check that an outline is split into convex pieces of limited size that together
 * cover it. Helpers build star and circle outlines and test a piece for convexity, and each case
 * sets a ceiling on the number of pieces. The parameterised test runs each outline in both
 * windings, and a last test covers repeated points, straight corners and flat input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/physics/convex_decomposition.h"

namespace physics {
namespace {

using Outline = std::vector<glm::vec2>;

// Takes the cross product of the two edges at each corner, wrapping round at the end. A left turn
// is positive: (0,0), (1,0), (1,1) gives 1, and the reverse order gives -1. The small tolerance
// lets straight corners pass despite rounding.
bool IsConvexCounterClockwise(const Outline& piece) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const glm::vec2 a = piece[i];
        const glm::vec2 b = piece[(i + 1) % piece.size()];
        const glm::vec2 c = piece[(i + 2) % piece.size()];
        const glm::vec2 ab = b - a;
        const glm::vec2 bc = c - b;
        if (ab.x * bc.y - ab.y * bc.x < -1e-5f) return false;
    }
    return true;
}

// Alternates radius 3 and 1 over twice as many corners as arms, so seven arms give 14 corners, of
// which the seven inner ones are notches.
Outline Star(int arms) {
    Outline star;
    for (int i = 0; i < 2 * arms; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(arms);
        const float radius = i % 2 == 0 ? 3.0f : 1.0f;
        star.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return star;
}

Outline Circle(int corners) {
    Outline circle;
    for (int i = 0; i < corners; ++i) {
        const float angle = 2.0f * static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(corners);
        circle.emplace_back(std::cos(angle), std::sin(angle));
    }
    return circle;
}

struct PolygonCase {
    const char* name;
    Outline outline;
    // A ceiling, not an exact count, so another valid split with fewer pieces still passes.
    std::size_t maxPieces;

    friend void PrintTo(const PolygonCase& value, std::ostream* os) { *os << value.name; }
};

class Decomposition : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(Decomposition, CoversThePolygonWithSmallConvexPieces) {
    const Outline& outline = GetParam().outline;
    for (const bool reversed : {false, true}) {
        Outline input = outline;
        if (reversed) std::ranges::reverse(input);
        const auto pieces = DecomposeConvex(input, 8);
        ASSERT_FALSE(pieces.empty());
        EXPECT_LE(pieces.size(), GetParam().maxPieces);
        float area = 0.0f;
        for (const Outline& piece : pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(IsConvexCounterClockwise(piece));
            area += SignedArea2(piece);
        }
        // Together with the convexity check, equal totals show that no area was lost or counted
        // twice. The absolute value is needed because an outline may run either way, while the
        // pieces are counter-clockwise.
        EXPECT_NEAR(area, std::abs(SignedArea2(outline)), 1e-3f);
    }
}

// For the twenty corners, three pieces is also the least possible: each of the two cuts adds two
// shared corners, making 20 + 4 = 24 = 3 * 8. The cup has two notches at y = 1, and one cut for
// each leaves three pieces.
INSTANTIATE_TEST_SUITE_P(
    , Decomposition,
    ::testing::Values(PolygonCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
                      PolygonCase{"Cup", {{-3, 0}, {3, 0}, {3, 4}, {2, 4}, {2, 1}, {-2, 1}, {-2, 4}, {-3, 4}}, 3},
                      PolygonCase{"TwentyCorners", Circle(20), 3}, PolygonCase{"Star", Star(7), 10},
                      PolygonCase{"Comb",
                                  {{0, 0}, {9, 0}, {9, 3}, {8, 3}, {8, 1}, {7, 1}, {7, 3}, {6, 3}, {6, 1}, {5, 1},
                                   {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
                                  10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecompositionInput, RepeatsAndStraightCornersAreDroppedAndFlatOnesGiveNothing) {
    // The repeated (0,0) points and the midpoints (1,0) and (1,2) go, which leaves the four
    // corners of a 2 by 2 square.
    const auto pieces = DecomposeConvex(Outline{{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 0}}, 8);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].size(), 4u);
    EXPECT_TRUE(DecomposeConvex(Outline{{0, 0}, {1, 0}, {2, 0}}, 8).empty());
    EXPECT_TRUE(DecomposeConvex(Outline{{0, 0}, {1, 1}}, 8).empty());
}

}  // namespace
}  // namespace physics
