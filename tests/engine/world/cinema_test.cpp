// The cinema: live and default cameras, tracking, the default setter, the shake and background parallax.
#include <gtest/gtest.h>

#include "engine/world/cinema.h"
#include "platform/objects/runtime.h"
#include "world_fixture.h"

namespace TorvaneEngine::testing {
namespace {

class Cameras : public WorldTest {
protected:
    Cinema& cinema() { return *dynamic_cast<Cinema*>(GameplaySystem::Cinema()); }
    // The virtual camera and the rig camera sit on the same object, so this and rigShot give two
    // views of one shot.
    VirtualCamera& shot() { return *hub->GetTransform().Find("Cinema/Shot")->Owner().GetComponent<VirtualCamera>(); }
    yk::stage::RigCamera& rigShot() {
        return *hub->GetTransform().Find("Cinema/Shot")->Owner().GetComponent<yk::stage::RigCamera>();
    }
};

TEST_F(Cameras, TrackingCamerasFollowTheTargetAndTheDefaultSetterReactsOnlyToThePlayersHitBox) {
    TestPlayer& player = Player({0, 0});
    cinema().SetTrackingTarget(&player.GetTransform());
    Frames(1);  // the virtual camera joins on its first frame and follows the current target at once
    EXPECT_EQ(rigShot().Follow(), &player.GetTransform());

    cinema().TransistionToDefaultCamera();  // no default yet: the current one goes off, none is live
    EXPECT_EQ(cinema().CurrentCamera(), nullptr);

    Template("Test/Setter", R"(
components:
  BoxCollider2D: {size: [4, 4], isTrigger: true}
  CameraDefaultSetter: {_vCam: Shot}
children:
  Shot: {active: false, components: {RigCamera: {}, VirtualCamera: {_trackPlayer: false}}}
)");
    // The player at x = 0 is well outside the trigger around x = 10. The two frames that follow
    // show that spawning the setter doesn't switch cameras by itself; only the move into the
    // trigger does.
    auto& setter = Spawn("Test/Setter", {10, 2});
    auto* alternative = setter.GetTransform().Find("Shot")->Owner().GetComponent<VirtualCamera>();
    Frames(2);
    EXPECT_EQ(cinema().CurrentCamera(), nullptr);
    player.GetTransform().SetPosition({10, 0, 0});
    Frames(3);
    EXPECT_EQ(cinema().CurrentCamera(), alternative);
    EXPECT_TRUE(alternative->Owner().ActiveSelf());
    // The blend is set through the cinema and read back from the hub's rig, which shows that the
    // setting gets there.
    cinema().SetBlend(CinemaBlend::Linear, 1);
    auto* rig = hub->GetTransform().Find("Cinema/Main")->Owner().GetComponent<yk::stage::CameraRig>();
    EXPECT_EQ(rig->DefaultBlend().style, yk::stage::BlendStyle::Linear);
}

TEST_F(Cameras, ThePlayerCameraHandsTheViewOverFromTheLiveCamera) {
    TestPlayer& player = Player({0, 0});
    cinema().SetTrackingTarget(&player.GetTransform());
    Frames(2);
    auto& live = rigShot();
    ASSERT_EQ(cinema().Camera()->Camera()->ActiveVirtualCamera(), &live);
    const glm::vec2 stood = live.State().position;

    // The new target is 30 units off, so a camera that jumped straight to it would be far past the
    // limit of 3 checked after one frame.
    yk::GameObject& far = Rt().CreateObject("Far");
    far.GetTransform().SetPosition({30, 0, 0});
    yk::GameObject& closeUp = Rt().CreateObject("CloseUp");
    // Switched off before it gets its camera, so that it can go live only through the hand-over
    // below.
    closeUp.SetActive(false);
    auto& next = closeUp.AddComponent<yk::stage::RigCamera>();
    next.SetFollow(&far.GetTransform());
    next.SetDamping({1, 1});
    cinema().Camera()->TransistionToCamera(next, 1.0f / 60);
    EXPECT_FALSE(live.Owner().ActiveSelf());
    EXPECT_TRUE(closeUp.ActiveSelf());
    Frames(1);
    EXPECT_EQ(cinema().Camera()->Camera()->ActiveVirtualCamera(), &next);
    EXPECT_LT(next.State().position.x, stood.x + 3) << "it goes on from where the live camera stood";

    cinema().Camera()->TransistionToCamera(next, -1);  // live already: nothing
    Frames(1);
    EXPECT_LT(next.State().position.x, stood.x + 6);
}

TEST_F(Cameras, ANewShakeEndsTheOldOneEarly) {
    auto& camera = *cinema().Camera();
    auto& shaker = *hub->GetTransform().Find("Cinema/Shot")->Owner().GetComponent<CameraShake>();
    // The first shake would end at 0.5 s. The second starts at 0.2 s and lasts until 1.2 s, so the
    // check at 1.0 s would read 0 if the first one's end still counted, and the check at 1.3 s
    // finds the second one over.
    camera.Shake(0.3f, 0.5f);
    EXPECT_FLOAT_EQ(shaker.Range(), 0.3f);
    Seconds(0.2f);
    camera.Shake(0.1f, 1);
    Seconds(0.8f);
    EXPECT_FLOAT_EQ(shaker.Range(), 0.1f);  // past the first shake's end
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(shaker.Range(), 0);
}

TEST_F(Cameras, ABackgroundLayerMovesByItsShareOfTheCamerasMovement) {
    yk::GameObject& followed = Rt().CreateObject("Followed");
    auto& layer = Rt().CreateObject("Layer").AddComponent<BackGroundController>();
    layer.SetCamera(&followed);
    layer.SetScrollSpeed(0.5f);
    // These frames let the layer see the camera at 0 first, so that the jump to 4 counts as
    // movement: 4 x 0.5 moves the layer by 2.
    Frames(2);
    followed.GetTransform().SetPosition({4, 0, 0});
    Frames(3);
    EXPECT_NEAR(layer.GetTransform().Position().x, 2, 1e-4f);
}

}  // namespace
}  // namespace TorvaneEngine::testing
