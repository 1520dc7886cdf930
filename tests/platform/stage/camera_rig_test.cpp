// The camera, virtual cameras and the rig, through frames.
#include <gtest/gtest.h>

#include <cmath>

#include "../physics/scene_fixture.h"
#include "platform/os/random.h"
#include "platform/stage/camera.h"
#include "platform/stage/camera_rig.h"
#include "platform/stage/world_view.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

namespace yk::testing {
namespace {

using stage::BlendStyle;

// Gives each test a tagged main camera and a rig on the same object, with a linear blend of one
// second. Tests add shots, run frames, and read the result from the camera's transform, which the
// rig moves.
class CameraRigs : public SceneTest {
protected:
    CameraRigs() {
        GameObject& object = Object("Main Camera", {0.0f, 0.0f});
        object.SetTag("MainCamera");
        camera = &object.AddComponent<stage::Camera>();
        camera->SetOrthographicSize(12.0f);  // 24 units high, as in battle
        rig = &object.AddComponent<stage::CameraRig>();
        rig->SetDefaultBlend({BlendStyle::Linear, 1.0f});
    }

    // The object is active when the component is added, so a new shot becomes the live one by the
    // next frame. Follow target and size are set before any frame runs.
    stage::RigCamera& Shot(std::string name, Transform* follow, glm::vec2 at = {0.0f, 0.0f}) {
        auto& shot = Object(std::move(name), at).AddComponent<stage::RigCamera>();
        shot.SetFollow(follow);
        shot.SetOrthographicSize(12.0f);
        return shot;
    }

    glm::vec2 CameraAt() const { return glm::vec2(camera->GetTransform().Position()); }

    stage::Camera* camera = nullptr;
    stage::CameraRig* rig = nullptr;
};

TEST(BlendCurves, StartAtZeroEndAtOneAndLeanAsNamed) {
    for (const auto& [style, name] : EnumNames(BlendStyle{})) {
        EXPECT_FLOAT_EQ(stage::BlendProgress(style, 1.0f), 1.0f) << name;
        if (style != BlendStyle::Cut) EXPECT_FLOAT_EQ(stage::BlendProgress(style, 0.0f), 0.0f) << name;
    }
    // A cut is complete at once, which is why the loop above leaves it out of the check for a zero
    // start.
    EXPECT_FLOAT_EQ(stage::BlendProgress(BlendStyle::Cut, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(stage::BlendProgress(BlendStyle::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(stage::BlendProgress(BlendStyle::EaseInOut, 0.5f), 0.5f);
    EXPECT_LT(stage::BlendProgress(BlendStyle::EaseIn, 0.25f), 0.25f);
    EXPECT_GT(stage::BlendProgress(BlendStyle::EaseOut, 0.25f), 0.25f);
    EXPECT_LT(stage::BlendProgress(BlendStyle::HardIn, 0.5f), stage::BlendProgress(BlendStyle::EaseIn, 0.5f));
    EXPECT_GT(stage::BlendProgress(BlendStyle::HardOut, 0.5f), stage::BlendProgress(BlendStyle::EaseOut, 0.5f));
}

TEST_F(CameraRigs, TheLastActivatedIsLiveAndTheSwitchBlendsOverTheDefaultTime) {
    GameObject& left = Object("Left", {-10.0f, 0.0f});
    GameObject& right = Object("Right", {10.0f, 0.0f});
    auto& first = Shot("First", &left.GetTransform());
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), &first);
    EXPECT_EQ(CameraAt(), glm::vec2(-10.0f, 0.0f));  // the first is cut to

    auto& second = Shot("Second", &right.GetTransform());
    Frames(30);  // half the blend
    EXPECT_EQ(rig->ActiveVirtualCamera(), &second);
    EXPECT_TRUE(rig->IsBlending());
    // After 30 frames the blend stands at 29/60, not 30/60, because the frame that starts it shows
    // progress 0. From -10 towards 10 that is -10 + 20 * 29 / 60 = -0.33. The 31 frames that
    // follow bring it to 60/60.
    EXPECT_NEAR(CameraAt().x, 10.0f * (29.0f / 60.0f * 2.0f - 1.0f), 1e-3f);
    Frames(31);
    EXPECT_FALSE(rig->IsBlending());
    EXPECT_EQ(CameraAt(), glm::vec2(10.0f, 0.0f));

    // Activating the first again makes it live, with a cut this time.
    rig->SetDefaultBlend({BlendStyle::Cut, 1.0f});
    // The shot is already active, so it must be switched off first for switching it on to count as
    // a new activation.
    first.Owner().SetActive(false);
    first.Owner().SetActive(true);
    Frames(1);
    EXPECT_EQ(rig->ActiveVirtualCamera(), &first);
    EXPECT_EQ(CameraAt(), glm::vec2(-10.0f, 0.0f));
    EXPECT_EQ(camera->ViewRect().height, 24.0f);
}

TEST_F(CameraRigs, ACameraTakingOverStartsWhereTheOtherStoodUnlessThereIsNoFrameToGoOnFrom) {
    rig->SetDefaultBlend({BlendStyle::Cut, 0.0f});
    GameObject& left = Object("Left", {-10.0f, 0.0f});
    GameObject& right = Object("Right", {10.0f, 0.0f});
    auto& first = Shot("First", &left.GetTransform());
    GameObject& secondObject = Object("Second", {0.0f, 0.0f});
    // The object is made inactive before it gets its shot, so the second shot cannot go live while
    // it is being set up.
    secondObject.SetActive(false);
    auto& second = secondObject.AddComponent<stage::RigCamera>();
    second.SetFollow(&right.GetTransform());
    second.SetOrthographicSize(12.0f);
    second.SetDamping({0.5f, 0.0f});
    // One frame of a half-second damping closes 1 - e^(-4.6 / 30) of the 20 units between them.
    const struct {
        float deltaTime;
        // 4.6051702 is ln 100, so 1% of the distance is left after the damping time of 30 frames.
        // One frame closes about 14.2% of 20 units, or 2.85, and the view starts at -7.15. A
        // negative delta time means there is no earlier frame to go on from, so the shot starts on
        // its target at 10.
        float startsAt;
    } cases[] = {{1.0f / 60.0f, -10.0f + 20.0f * (1.0f - std::exp(-4.6051702f / 30.0f))}, {-1.0f, 10.0f}};
    for (const auto& c : cases) {
        // Puts the first shot back in charge, since the round before ended with the second one
        // live.
        first.Owner().SetActive(true);
        secondObject.SetActive(false);
        Frames(1);
        ASSERT_EQ(CameraAt().x, -10.0f);
        // The call comes while the second shot is still inactive, so the position it takes over
        // must survive the activation that follows.
        second.OnTransitionFromCamera(&first, {0.0f, 1.0f, 0.0f}, c.deltaTime);
        first.Owner().SetActive(false);
        secondObject.SetActive(true);
        Frames(1);
        EXPECT_EQ(rig->ActiveVirtualCamera(), &second);
        EXPECT_NEAR(CameraAt().x, c.startsAt, 1e-3f) << c.deltaTime;
        Frames(29);
        // After 30 frames in all, 1% of the 20 units is left, which is 0.2 and inside the
        // tolerance.
        EXPECT_NEAR(CameraAt().x, 10.0f, 0.25f) << "it closes in on its own target";
    }
}

TEST_F(CameraRigs, FollowingIsDampedConfinedToTheBoundsAndShakenAfterwards) {
    GameObject& target = Object("Target", {0.0f, 0.0f});
    auto& shot = Shot("Shot", &target.GetTransform());
    shot.SetDamping({0.5f, 0.0f});
    Frames(1);

    target.GetTransform().SetPosition({10.0f, 4.0f, 0.0f});
    Frames(30);  // the damping time: all but 1% of the way
    EXPECT_NEAR(CameraAt().x, 9.9f, 0.01f);
    EXPECT_EQ(CameraAt().y, 4.0f);  // no damping on y

    // Bounds 0..40 x 0..30: the view, 24 high and 42.67 wide, cannot leave them, and is centred where too wide.
    auto& bounds = Object("Bounds", {20.0f, 15.0f}).AddComponent<BoxCollider2D>();
    bounds.SetSize({40.0f, 30.0f});
    // The confiner reads the box's bounds even when the collider is disabled.
    bounds.SetEnabled(false);
    shot.SetConfiner(&bounds);
    Frames(1);
    // The view is wider than the bounds, so x goes to their middle, 20. Centred on the target's y
    // of 4 the view would reach down to -8, so y is raised to 12, half its height. Both hold after
    // a single frame although x is damped, so confinement is applied after damping.
    EXPECT_NEAR(CameraAt().x, 20.0f, 1e-3f);
    EXPECT_NEAR(CameraAt().y, 12.0f, 0.02f);  // the box's bounds carry the solver's skin

    // A fixed seed makes the shake the same on every run, so the count of visibly shaken frames
    // below is repeatable.
    Random::Shared().Seed(3);
    shot.SetShakeRange(0.5f);
    std::vector<glm::vec2> shaken;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        shaken.push_back(CameraAt());
    }
    for (const glm::vec2 at : shaken) {
        EXPECT_LE(std::abs(at.x - 20.0f), 0.5f);
        // The limit is the shake range of 0.5 plus the 0.02 allowed above for the box's bounds.
        EXPECT_LE(std::abs(at.y - 12.0f), 0.52f);
    }
    EXPECT_GT(std::ranges::count_if(shaken, [](glm::vec2 at) { return std::abs(at.x - 20.0f) > 0.01f; }), 10);
    EXPECT_NEAR(shot.GetTransform().Position().x, 20.0f, 1e-3f);  // the shot itself is not shaken
}

TEST_F(CameraRigs, TheCameraShowsItsViewportShareOfTheSixteenByNinePicture) {
    // Half the width of a 16:9 picture is 8:9, so a view 24 high is 24 * 8 / 9 = 21.33 wide, still
    // centred on the camera.
    camera->SetViewport({0.0f, 0.0f, 0.5f, 1.0f});
    camera->GetTransform().SetPosition({3.0f, 2.0f, -10.0f});
    const render::Rect view = camera->ViewRect();
    EXPECT_FLOAT_EQ(view.height, 24.0f);
    EXPECT_NEAR(view.width, 24.0f * 8.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(view.x + view.width * 0.5f, 3.0f, 1e-4f);
    EXPECT_EQ(stage::Camera::Main(), camera);
    // The lower left corner of the view must map to the viewport's origin, which ties `ViewRect`
    // and `WorldToViewport` together.
    const glm::vec2 corner = camera->WorldToViewport({view.x, view.y, 0.0f});
    EXPECT_NEAR(corner.x, 0.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 0.0f, 1e-5f);
}

/// A square one unit wide, drawn in the world on its object's layer.
class ListedSquare : public Component, public stage::IWorldDrawable {
public:
    static void Describe(Type<ListedSquare>&) {}
    void Draw(render::DrawList& list) override {
        list.AddQuad(nullptr, GetTransform().LocalToWorld(), {-0.5f, -0.5f, 1.0f, 1.0f}, {0, 0, 1, 1},
                     {.layer = Owner().Layer()});
    }
    void OnEnable() override { stage::WorldView::Current().Add(*this); }
    void OnDisable() override {
        // `Find` may return null, so a square that is disabled when there is no world view simply
        // has nothing to leave.
        if (auto* view = stage::WorldView::Find()) view->Remove(*this);
    }
};
YK_COMPONENT(ListedSquare)

// The world's list holds only what one of its cameras shows of the layers it films; the overlay layer, which the
// canvases' own camera films, and layers no camera films keep everything.
TEST_F(CameraRigs, TheWorldListsWhatItsCamerasShow) {
    // Clears bit 3 alone, so the main camera films every layer but that one.
    camera->SetCullingMask(LayerMask{~(1u << 3)});
    struct Case {
        const char* name;
        glm::vec2 at;
        int layer;
        bool listed;
    };
    // The last three squares stand at the same place, x = 30, out of view. Only their layers
    // differ, so the layer alone decides whether they are listed.
    const Case cases[] = {
        {"In view", {0.0f, 0.0f}, 0, true},
        {"At the edge", {21.5f, 0.0f}, 0, true},  // the view ends at 21.33, the square reaches 0.5 left
        {"Far right", {30.0f, 0.0f}, 0, false},
        {"Not filmed", {30.0f, 0.0f}, 3, true},
        {"Overlay", {30.0f, 0.0f}, 31, true},
    };
    for (const Case& c : cases) {
        GameObject& object = Object(c.name, c.at);
        object.SetLayer(c.layer);
        object.AddComponent<ListedSquare>();
    }
    render::DrawList list;
    std::vector<render::Camera> cameras;
    stage::WorldView::Current().Draw(list, cameras);
    ASSERT_EQ(cameras.size(), 1u);
    std::vector<std::string> listed, expected;
    // Items are told apart by the x of their centre, and the comparison also requires them in the
    // order the squares were added.
    for (const render::DrawItem& item : list.Items()) listed.push_back(fmt::format("{:.1f}", item.bounds.Center().x));
    for (const Case& c : cases)
        if (c.listed) expected.push_back(fmt::format("{:.1f}", c.at.x));
    EXPECT_EQ(listed, expected);

    // The views are the list's only while the world is drawn.
    list.Clear();
    // A square at x = 100 is far outside the main camera's view, yet it must be kept, because
    // `Draw` has returned and its views no longer limit the list.
    list.AddQuad(nullptr, glm::translate(glm::mat4(1), glm::vec3(100, 0, 0)), {0, 0, 1, 1});
    EXPECT_EQ(list.Items().size(), 1u);
}

}  // namespace
}  // namespace yk::testing
