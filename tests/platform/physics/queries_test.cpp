/*
 * Checks what rays, swept circles and overlap shapes find in a physics world, and in what order.
 * The fixture lays four colliders along the x axis with handles rising from left to right; tests
 * query the world and turn the results into handle lists, which are compared in order. Nothing
 * here steps the world, so colliders must be visible to queries as soon as they are created.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physics::testing {
namespace {

// A layer number, not a mask: filters need `LayerBit(kEnemies)`. The box on this layer also has
// user handle 3, but the two numbers are unrelated.
constexpr int kEnemies = 3;

// Along the x axis: a box at 5, a sensor at 10, a box on layer 3 at 15, a capsule (three pieces) at 20.
class Queries : public PhysicsTest {
protected:
    Queries() {
        near = StaticBox({5.0f, 0.0f}, {1.0f, 1.0f}, 1);
        // The box keeps its default size. The overlap tests rely on its left edge lying between x
        // = 9.0 and 9.6.
        sensor = world.CreateCollider(
            {.shapes = {BoxShape{}}, .pose = {.position = {10.0f, 0.0f}}, .sensor = true, .user = 2});
        enemy = StaticBox({15.0f, 0.0f}, {1.0f, 1.0f}, 3, kEnemies);
        // The capsule is 3 long and centred at x = 20, so it runs from 18.5 to 21.5. Being built
        // from several pieces, it shows whether a query reports one collider more than once.
        capsule = world.CreateCollider(
            {.shapes = {CapsuleShape{.size = {3.0f, 1.0f}, .direction = CapsuleDirection::Horizontal}},
             .pose = {.position = {20.0f, 0.0f}},
             .user = 4});
    }

    // Keeps the order of the hits, so comparing the result also checks the sorting. Every hit must
    // have a collider, as the pointer is followed unchecked.
    static std::vector<UserHandle> Users(const std::vector<RayHit>& hits) {
        std::vector<UserHandle> users;
        for (const RayHit& hit : hits) users.push_back(hit.collider->User());
        return users;
    }

    static std::vector<UserHandle> Users(const std::vector<Collider*>& colliders) {
        std::vector<UserHandle> users;
        for (const Collider* collider : colliders) users.push_back(collider->User());
        return users;
    }

    // Held by the fixture so that the row lasts through the test. Members of a derived class are
    // destroyed before those of its base, so these go before the world.
    std::unique_ptr<Collider> near, sensor, enemy, capsule;
};

TEST_F(Queries, RayHitsComeNearestFirstOncePerCollider) {
    // The direction has length 2 on purpose of the check below: distances must come out in world
    // units, not in multiples of the direction. The box at 5 has its face at 4.5 and the capsule
    // begins at 18.5.
    const auto hits = world.RayCast({0.0f, 0.0f}, {2.0f, 0.0f}, 30.0f);
    ASSERT_EQ(Users(hits), (std::vector<UserHandle>{1, 2, 3, 4}));
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[3].distance, 18.5f, 1e-4f);
    EXPECT_NEAR(hits[3].point.x, 18.5f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-4f);
}

// One ray and the handles it must find, nearest first. `maxHits` caps the result, so a cap of 2
// over the whole row leaves 1 and 2.
struct RayCase {
    const char* name;
    glm::vec2 origin;
    glm::vec2 direction;
    float distance;
    QueryFilter filter;
    std::size_t maxHits;
    std::vector<UserHandle> expected;

    // Lets the test framework print the case by name instead of dumping the bytes of the struct.
    friend void PrintTo(const RayCase& value, std::ostream* os) { *os << value.name; }
};

class RayFilters : public Queries, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayFilters, FindExactlyTheExpectedColliders) {
    const RayCase& ray = GetParam();
    EXPECT_EQ(Users(world.RayCast(ray.origin, ray.direction, ray.distance, ray.filter, ray.maxHits)), ray.expected);
}

// A length of 4 stops before the first face at 4.5. With zero length or no direction the ray acts
// as a point test: at x = 20 it finds only the capsule, even with distance 30, and at x = 12 it
// lies between the sensor and the box at 15 and finds nothing. A start inside a box counts as a
// hit on it. The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    , RayFilters,
    ::testing::Values(RayCase{"WithoutTriggers", {0, 0}, {1, 0}, 30, {.triggers = false}, 16, {1, 3, 4}},
                      RayCase{"ByMask", {0, 0}, {1, 0}, 30, {.mask = ~LayerBit(kEnemies)}, 16, {1, 2, 4}},
                      RayCase{"AtMostTwo", {0, 0}, {1, 0}, 30, {}, 2, {1, 2}},
                      RayCase{"All", {0, 0}, {1, 0}, 30, {}, kAllHits, {1, 2, 3, 4}},
                      RayCase{"ShortOfTheFirst", {0, 0}, {1, 0}, 4, {}, 16, {}},
                      RayCase{"Unlimited", {0, 0}, {1, 0}, kUnlimited, {}, 16, {1, 2, 3, 4}},
                      RayCase{"StartingInside", {5, 0}, {1, 0}, 30, {}, 16, {1, 2, 3, 4}},
                      RayCase{"ZeroLengthInside", {10, 0}, {1, 0}, 0, {}, 16, {2}},
                      RayCase{"NoDirectionInside", {20, 0}, {0, 0}, 30, {}, 16, {4}},
                      RayCase{"ZeroLengthOutside", {12, 0}, {1, 0}, 0, {}, 16, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, ARayStartingInsideHitsAtDistanceZeroAgainstItsDirection) {
    // The start lies inside the first box, which spans 4.5 to 5.5 in x and -0.5 to 0.5 in y. No
    // face is entered, so the normal is the reversed direction at unit length: (0, 3) gives (0,
    // -1).
    const auto hits = world.RayCast({5.2f, 0.1f}, {0.0f, 3.0f}, 10.0f);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].collider, near.get());
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, glm::vec2(5.2f, 0.1f));
    EXPECT_EQ(hits[0].normal, glm::vec2(0.0f, -1.0f));
}

TEST_F(Queries, AnUnlimitedRayMeasuresFarHitsPrecisely) {
    // The box is 2 wide, so its near face is at 4999. Floats there are about 0.0005 apart, which
    // leaves the tolerance of 0.001 only about two representable steps.
    const auto far = StaticBox({5000.0f, 1.0f}, {2.0f, 2.0f}, 9);
    const auto hits = world.RayCast({0.0f, 1.0f}, {1.0f, 0.0f}, kUnlimited, {.mask = LayerBit(0), .triggers = false});
    ASSERT_EQ(Users(hits), (std::vector<UserHandle>{9}));
    EXPECT_NEAR(hits[0].distance, 4999.0f, 1e-3f);
}

TEST_F(Queries, AChainIsHollow) {
    const auto loop = world.CreateCollider(
        {.shapes = {ChainShape{.points = {{0, 10}, {4, 10}, {4, 14}, {0, 14}}, .loop = true}}, .user = 7});
    // The ray crosses the wall at x = 0 and again at x = 4, yet the loop is listed once.
    EXPECT_EQ(Users(world.RayCast({-2.0f, 12.0f}, {1.0f, 0.0f}, 10.0f)), (std::vector<UserHandle>{7}));
    // The centre is 2 away from every wall, so a circle of radius 1 stays 1 clear of them. The
    // enclosed space does not count as part of the collider.
    EXPECT_TRUE(world.OverlapPoint({2.0f, 12.0f}).empty());
    EXPECT_TRUE(world.OverlapCircle({2.0f, 12.0f}, 1.0f).empty());
    // From inside a ray meets the far wall, not the start.
    const auto inside = world.RayCast({1.0f, 12.0f}, {1.0f, 0.0f}, 10.0f);
    ASSERT_EQ(Users(inside), (std::vector<UserHandle>{7}));
    // From x = 1 to the wall at x = 4.
    EXPECT_NEAR(inside[0].distance, 3.0f, 1e-4f);
}

TEST_F(Queries, ACircleCastFindsWhatTheSweptCircleTouches) {
    // Passing 0.8 above the axis: a ray would miss everything, a circle of radius 1 clips the box tops.
    const auto hits = world.CircleCast({0.0f, 1.3f}, 1.0f, {1.0f, 0.0f}, kUnlimited, {.triggers = false});
    ASSERT_EQ(Users(hits), (std::vector<UserHandle>{1, 3, 4}));
    // The circle's centre runs 0.8 above the box tops, so it first meets the corner at (4.5, 0.5)
    // when the centre is 0.6 short of it, at x = 3.9. The contact is therefore at the corner's
    // height and well before x = 5.
    EXPECT_NEAR(hits[0].point.y, 0.5f, 0.02f);
    EXPECT_LT(hits[0].distance, 5.0f);
    EXPECT_TRUE(world.RayCast({0.0f, 1.3f}, {1.0f, 0.0f}).empty());
}

TEST_F(Queries, OverlapsFindEveryColliderTheShapeTouchesByMask) {
    // The circle reaches from 5.4 to 9.6, just into the first box, which ends at 5.5, and into the
    // sensor. With radius 1.5 it covers only 6.0 to 9.0 and touches neither.
    EXPECT_EQ(Users(world.OverlapCircle({7.5f, 0.0f}, 2.1f)), (std::vector<UserHandle>{1, 2}));
    EXPECT_EQ(Users(world.OverlapCircle({7.5f, 0.0f}, 2.1f, {.triggers = false})), (std::vector<UserHandle>{1}));
    EXPECT_EQ(Users(world.OverlapCircle({15.0f, 0.0f}, 3.0f, {.mask = LayerBit(kEnemies)})),
              (std::vector<UserHandle>{3}));
    EXPECT_TRUE(world.OverlapCircle({7.5f, 0.0f}, 1.5f).empty());

    // Lying flat it spans 5 to 20; standing up it reaches neither neighbour.
    EXPECT_EQ(Users(world.OverlapCapsule({12.5f, 0.0f}, {1.0f, 10.0f}, CapsuleDirection::Vertical, 1.5707964f)),
              (std::vector<UserHandle>{2, 3}));
    // Reaches from 5.5 to 19.5: it only just meets the right edge of the first box but goes 1 into
    // the capsule. The turned one above, 10 long, covers 7.5 to 17.5 and so misses both. The angle
    // is in radians.
    EXPECT_EQ(Users(world.OverlapCapsule({12.5f, 0.0f}, {14.0f, 1.0f}, CapsuleDirection::Horizontal, 0.0f)),
              (std::vector<UserHandle>{1, 2, 3, 4}));
    EXPECT_EQ(Users(world.OverlapCapsule({12.5f, 0.0f}, {1.0f, 14.0f}, CapsuleDirection::Vertical, 0.0f)),
              std::vector<UserHandle>{});
}

TEST_F(Queries, BoundsFollowBodyAndMirroredPose) {
    const auto body = world.CreateBody({.position = {0.0f, 30.0f}, .angle = 1.5707964f, .gravityScale = 0.0f});
    const auto box = world.CreateCollider(
        {.shapes = {BoxShape{.size = {4.0f, 2.0f}, .center = {1.0f, 0.0f}}}, .pose = {.scale = {-1.0f, 1.0f}}},
        body.get());
    const Bounds bounds = box->WorldBounds();
    // Mirrored the box centre lies at x = -1; the body's quarter turn puts it below the body, upright.
    EXPECT_NEAR(bounds.Center().x, 0.0f, 1e-4f);
    // The scale applies first, then the body's turn, then its position: (1, 0) becomes (-1, 0),
    // then (0, -1), then (0, 29).
    EXPECT_NEAR(bounds.Center().y, 29.0f, 1e-4f);
    // The quarter turn swaps the 4 x 2 box to 2 wide and 4 high. The bounds are 0.01 larger than
    // the shape on every side.
    EXPECT_NEAR(bounds.Size().x, 2.02f, 1e-4f);
    EXPECT_NEAR(bounds.Size().y, 4.02f, 1e-4f);
}

}  // namespace
}  // namespace physics::testing
