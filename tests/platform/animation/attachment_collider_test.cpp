/*
 * Checks that a collider shaped like a shown attachment comes and goes with it. The fixture lays a
 * trigger zone where the attack swings the blade, and a counter on the zone records enters and
 * exits. The tests step frames and compare those counts with the follower's points.
 */
#include "platform/animation/attachment_collider.h"

#include <gtest/gtest.h>

#include "platform/animation/rig_fixture.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/runtime_fixture.h"

namespace yk::anim {
namespace {

class TriggerCount final : public Component, public ICollisionHandler2D {
public:
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
    void OnTriggerExit2D(Collider2D*) override { ++exits; }
    int enters = 0, exits = 0;
};

class AttachmentColliderTest : public yk::testing::RuntimeTest {
protected:
    AttachmentColliderTest() {
        auto& body = hero.AddComponent<Rigidbody2D>();
        // Without gravity the hero stays put, so enters and exits come from the blade's shape
        // alone.
        body.SetGravityScale(0);
        body.SetNeverSleep(true);
        skeleton = &hero.AddComponent<SkeletonAnimation>();
        skeleton->SetRig(testing::TestRig());
        auto& blade = Rt().CreateObject("Blade", &hero);
        follower = &blade.AddComponent<AttachmentCollider>();
        follower->SetSlotName("weapon");
        auto& zone = Rt().CreateObject("Zone");
        // With the 2 by 2 box below, the zone spans x from 0 to 2 and y from 1.5 to 3.5.
        zone.GetTransform().SetLocalPosition({1, 2.5f, 0});
        auto& box = zone.AddComponent<BoxCollider2D>();
        box.SetSize({2, 2});
        box.SetTrigger(true);
        count = &zone.AddComponent<TriggerCount>();
    }
    GameObject& hero = Rt().CreateObject("Hero");
    SkeletonAnimation* skeleton = nullptr;
    AttachmentCollider* follower = nullptr;
    TriggerCount* count = nullptr;
};

TEST_F(AttachmentColliderTest, ExistsOnlyWhileItsAttachmentShows) {
    skeleton->SetAnimation("attack", false);
    Frames(10);
    EXPECT_TRUE(follower->Points().empty());
    EXPECT_EQ(count->enters, 0);
    Frames(5);  // 0.25 s: the blade shows, swung up over the zone
    ASSERT_EQ(follower->Points().size(), 4u);
    Frames(1);
    EXPECT_EQ(count->enters, 1);
    Frames(20);
    EXPECT_TRUE(follower->Points().empty());
    EXPECT_EQ(count->enters, 1) << "following the pose raises no new enter";
    EXPECT_EQ(count->exits, 1);
}

TEST_F(AttachmentColliderTest, SwitchingItOffRemovesTheShape) {
    skeleton->SetAnimation("attack", false);
    Frames(14);
    ASSERT_EQ(count->enters, 1);
    follower->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(count->exits, 1);
    // Mirrored, the blade swings on the other side of the body.
    hero.GetTransform().SetLocalScale({-1, 1, 1});
    follower->SetEnabled(true);
    Frames(1);
    ASSERT_FALSE(follower->Points().empty());
    auto* collider = follower->Owner().GetComponent<PolygonCollider2D>();
    EXPECT_LT(collider->Bounds().max.x, 0);
    EXPECT_EQ(count->enters, 1);
}

}  // namespace
}  // namespace yk::anim
