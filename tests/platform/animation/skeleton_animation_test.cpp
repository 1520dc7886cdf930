/*
 * Puts a small rig on objects in a test runtime, steps frames of 1/60 s and checks when its tracks
 * advance, where its bones land and what is drawn. The tests get a skeleton from the fixture, set
 * an animation, run frames, then read the track entry, the draw list or a rendered sheet. Timings
 * rest on the rig's last keys: "attack" ends at 0.4 s, "run" at 1 s.
 */
#include "platform/animation/skeleton_animation.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/animation/contact_sheet.h"
#include "platform/animation/rig_fixture.h"
#include "platform/render/renderer.h"
#include "platform/runtime_fixture.h"
#include "platform/stage/world_view.h"

namespace yk::anim {
namespace {

class SkeletonAnimationTest : public yk::testing::RuntimeTest {
protected:
    // The object is switched off before the component is added, so with active false the skeleton
    // has not yet been active when the caller gets it.
    SkeletonAnimation& Make(bool active = true) {
        auto& object = Rt().CreateObject("Hero");
        object.SetActive(active);
        auto& skeleton = object.AddComponent<SkeletonAnimation>();
        skeleton.SetRig(rig);
        return skeleton;
    }
    std::shared_ptr<SkeletonData> rig = testing::TestRig();
};

TEST_F(SkeletonAnimationTest, PlaysOnScaledTimeAndWorksBeforeActivation) {
    auto& hidden = Make(false);
    int starts = 0;
    auto entry = hidden.SetAnimation("attack", false);  // before it was ever active
    entry->complete.AddListener([&](auto) { ++starts; });
    Frames(30);
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0) << "an inactive object does not play";
    hidden.Owner().SetActive(true);
    // Thirty frames are 0.5 s, enough for the 0.4 s attack to complete; it does not loop, so the
    // listener counts one completion.
    Frames(30);
    EXPECT_EQ(starts, 1);

    auto& skeleton = Make();
    auto& paused = Make();
    paused.SetUnscaledTime(true);
    auto scaled = skeleton.SetAnimation("run", true);
    auto unscaled = paused.SetAnimation("run", true);
    Rt().SetTimeScale(0);
    Frames(30);
    EXPECT_FLOAT_EQ(scaled->TrackTime(), 0);
    EXPECT_NEAR(unscaled->TrackTime(), 0.5f, 1e-3f);
}

TEST_F(SkeletonAnimationTest, BonesInWorldSpaceFollowTheObjectAndItsMirror) {
    auto& skeleton = Make();
    skeleton.GetTransform().SetLocalPosition({10, 5, 0});
    // The body is at (0, 2) and the arm 1 to its right, so the arm is at (1, 2) in the rig and
    // (11, 7) here. Mirrored, x becomes 10 - 1 = 9.
    EXPECT_EQ(*skeleton.BoneWorldPosition("arm"), glm::vec3(11, 7, 0));
    skeleton.GetTransform().SetLocalScale({-1, 1, 1});  // turning round mirrors the rig
    EXPECT_EQ(*skeleton.BoneWorldPosition("arm"), glm::vec3(9, 7, 0));
    EXPECT_FALSE(skeleton.BoneWorldPosition("tail"));
}

TEST_F(SkeletonAnimationTest, ACompletionHandlerMayDestroyTheObject) {
    auto& skeleton = Make();
    skeleton.SetAnimation("attack", false)->complete.AddListener([&](auto) {
        Rt().DestroyImmediate(skeleton.Owner());
    });
    // The attack completes after about 24 frames, so the rest run with the skeleton already
    // destroyed from inside its own callback.
    Frames(40);
    EXPECT_EQ(Rt().Find("Hero"), nullptr);
}

TEST_F(SkeletonAnimationTest, DrawnInTheWorldWhileActive) {
    auto& skeleton = Make();
    skeleton.SetSortingOrder(7);
    auto drawn = [&] {
        render::DrawList list;
        std::vector<render::Camera> cameras;
        stage::WorldView::Current().Draw(list, cameras);
        return list;
    };
    auto list = drawn();
    ASSERT_EQ(list.Items().size(), 1u) << "one mesh: the placeholder quads share no texture";
    EXPECT_EQ(list.Items()[0].order, 7);
    EXPECT_EQ(list.Items()[0].indexCount, 12u) << "body and hand; the blade is hidden";
    skeleton.Owner().SetActive(false);
    EXPECT_TRUE(drawn().Items().empty());
}

TEST_F(SkeletonAnimationTest, ContactSheetShowsEachFrame) {
    render::Window window({.offscreen = true});
    render::Renderer renderer(window);
    ContactSheetOptions options{.frames = 6, .columns = 3, .cellPixels = 100, .cellUnits = 5};
    auto sheet = RenderContactSheet(renderer, rig, "attack", options);
    ASSERT_EQ(sheet.width, 300);
    ASSERT_EQ(sheet.height, 200);
    // The body (a 1 x 2 box centred 2 units up) is in every cell; the hand swings up and over.
    auto at = [&](int cell, glm::vec2 units) {
        // A cell is 100 pixels for 5 units, so 20 pixels a unit, with the rig's origin at
        // mid-width, 10 pixels above the cell's bottom. Cell 5 at (0, 2) gives pixel (250, 150).
        const int x = (cell % 3) * 100 + 50 + static_cast<int>(units.x * 20);
        const int y = (cell / 3 + 1) * 100 - 10 - static_cast<int>(units.y * 20);
        return sheet.At(x, y);
    };
    const render::Color32 body{0x30, 0x50, 0xa0, 255}, hand{0xe0, 0xc0, 0x90, 255};
    for (int cell = 0; cell < 6; ++cell) EXPECT_EQ(at(cell, {0, 2}), body) << cell;
    EXPECT_EQ(at(0, {1.5f, 2}), hand);
    // Turned by 180 degrees about the arm at x = 1, the hand covers 0.25 to 0.75. The body ends at
    // 0.5, so 0.65 can only be the hand.
    EXPECT_EQ(at(5, {0.65f, 2}), hand);
    EXPECT_EQ(at(5, {1.5f, 2}), sheet.At(0, 0)) << "nothing left where it began";
    if (const char* folder = std::getenv("YK_CONTACT_SHEETS"))
        render::SavePng(sheet, std::string(folder) + "/attack.png");
}

}  // namespace
}  // namespace yk::anim
