// How contacts reach the components of the objects involved.
#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace yk::testing {
namespace {

using ContactDelivery = SceneTest;

// Each log is compared for the same contact: the leg's collider touches the ground, so the leg,
// the root and the ground each get one enter, while the torso, which never touches, gets none. The
// normal depends on who hears it: +1 in y for the leg above, -1 for the ground below.
TEST_F(ContactDelivery, BothSidesAndTheBodysObjectHearWithNormalsPointingAtEachReceiver) {
    auto& ground = Ground("Ground", 0.0f, 0.0f, {40.0f, 1.0f});
    auto& groundLog = ground.Owner().AddComponent<ContactLog>();
    groundLog.SetEnabled(false);  // disabled components hear too
    const Actor actor = MakeActor({0.0f, 0.5f});
    auto& rootLog = actor.root->AddComponent<ContactLog>();
    auto& legLog = actor.leg->Owner().AddComponent<ContactLog>();
    auto& torsoLog = actor.torso->Owner().AddComponent<ContactLog>();
    Frames(30);

    EXPECT_EQ(legLog.Count("enter", "Ground"), 1);
    EXPECT_EQ(rootLog.Count("enter", "Ground"), 1);
    EXPECT_EQ(groundLog.Count("enter", "Leg"), 1);
    EXPECT_EQ(torsoLog.Count("enter"), 0);
    // Last gives a pointer that is null when no such call was logged, so this has to stop the test
    // before the lines below dereference it.
    ASSERT_NE(legLog.Last("stay"), nullptr);
    EXPECT_NEAR(legLog.Last("stay")->normal.y, 1.0f, 1e-4f);
    EXPECT_GE(legLog.Last("stay")->points, 1u);
    EXPECT_NEAR(groundLog.Last("stay")->normal.y, -1.0f, 1e-4f);
    // The root hears what the leg hears, call for call, so the two counts must match exactly
    // whatever number of steps the frames ran.
    EXPECT_EQ(legLog.Count("stay"), rootLog.Count("stay"));

    // A deactivated object hears nothing more; the others hear its exit after the next step.
    actor.leg->Owner().SetActive(false);
    Frames(2);
    EXPECT_EQ(legLog.Count("exit"), 0);
    // The sum accepts the exit under either name but still demands exactly one, so a doubled exit
    // would fail here.
    EXPECT_EQ(rootLog.Count("exit", "Leg") + rootLog.Count("exit", "Ground"), 1);
    EXPECT_EQ(groundLog.Count("exit", "Leg"), 1);
}

/// Takes trigger enters only; the rest it leaves to the handler's empty calls.
class EnterCounter : public Component, public ICollisionHandler2D {
public:
    void OnTriggerEnter2D(Collider2D* /*other*/) override { ++enters; }
    int enters = 0;
};

// The counter overrides a single call, so stays have no taker until a log is added while the
// contacts are already running. The test then checks that adding and destroying a listener in
// mid-contact changes who hears, without disturbing the enters.
TEST_F(ContactDelivery, CallsLeftEmptyAreSkippedUntilAComponentThatTakesThemComes) {
    auto& zone = Object("Zone", {0.0f, 0.0f}).AddComponent<BoxCollider2D>();
    zone.SetSize({6.0f, 6.0f});
    zone.SetTrigger(true);
    auto& counter = zone.Owner().AddComponent<EnterCounter>();
    const Actor actor = MakeActor({0.0f, -1.0f}, 0.3f, 0.0f);
    Frames(10);
    EXPECT_EQ(counter.enters, 2);  // the torso and the leg

    // Stays were left empty all along; a log added now hears them, on the zone and on the body's object.
    auto& zoneLog = zone.Owner().AddComponent<ContactLog>();
    auto& rootLog = actor.root->AddComponent<ContactLog>();
    Frames(3);
    EXPECT_GE(zoneLog.Count("trigger-stay", "Leg"), 2);
    EXPECT_GE(rootLog.Count("trigger-stay", "Zone"), 2);

    // Once it is gone they are not heard any more, and enters still reach the counter.
    Rt().DestroyImmediate(zoneLog);
    // The root's log already holds stays from before, so only growth beyond this number shows that
    // stays resumed after the return.
    const int before = rootLog.Count("trigger-stay");
    // The zone spans x from -3 to 3, so x = 20 ends both pairs and coming back begins them anew.
    // The counter therefore goes from 2 to 4.
    actor.root->GetTransform().SetPosition({20.0f, -1.0f, 0.0f});
    Frames(2);
    actor.root->GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(counter.enters, 4);
    EXPECT_GT(rootLog.Count("trigger-stay"), before);
    // This log was added after the first two enters, so it holds only the two from the return, one
    // for the torso and one for the leg.
    EXPECT_EQ(rootLog.Count("trigger-enter", "Zone"), 2);
}

TEST_F(ContactDelivery, AColliderMovedToAnotherBodyIsHeardOnThatBodysObject) {
    auto& zone = Object("Zone", {0.0f, 0.0f}).AddComponent<BoxCollider2D>();
    // Centred on the origin, this covers x from -20 to 20 and y from -3 to 3. The second actor at
    // y = 10 is outside it, which is why its log must be empty before the leg changes hands.
    zone.SetSize({40.0f, 6.0f});
    zone.SetTrigger(true);
    const Actor first = MakeActor({-5.0f, -1.0f}, 0.3f, 0.0f);  // its leg and torso in the zone; nobody listens
    const Actor second = MakeActor({5.0f, 10.0f}, 0.3f, 0.0f);  // clear of the zone
    auto& secondLog = second.root->AddComponent<ContactLog>();
    Frames(5);
    EXPECT_EQ(secondLog.Count("trigger-stay"), 0);

    // The leg stays where it is, inside the zone, but is now the second body's: its stays reach that body's object.
    first.leg->GetTransform().SetParent(&second.root->GetTransform());
    Frames(3);
    EXPECT_GE(secondLog.Count("trigger-stay", "Zone"), 2);
    // The leg was already touching the zone, so the pair carries on under its new body: stays
    // arrive there without an enter before them.
    EXPECT_EQ(secondLog.Count("trigger-enter"), 0);
}

// One case for the test below: which kind of collider moves, and which of the two switches turns
// it on.
struct Switch {
    const char* name;
    bool movingIsTrigger;
    bool byActivation;  // the object, rather than the component

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
    // messages instead of its raw bytes.
    friend void PrintTo(const Switch& value, std::ostream* os) { *os << value.name; }
};

class SwitchedOnInside : public SceneTest, public ::testing::WithParamInterface<Switch> {};

TEST_P(SwitchedOnInside, RaisesEnterOnce) {
    auto& zone = Object("Zone", {0.0f, 0.0f}).AddComponent<BoxCollider2D>();
    zone.SetSize({6.0f, 6.0f});
    zone.SetTrigger(true);
    auto& zoneLog = zone.Owner().AddComponent<ContactLog>();

    GameObject& mover = Object("Mover", {0.0f, 0.0f});
    auto& body = mover.AddComponent<Rigidbody2D>();
    // Without gravity the mover stays at the centre of the zone, so only the switch can begin or
    // end the overlap.
    body.SetGravityScale(0.0f);
    // Keeps the body awake, so that resting still inside the zone cannot stop the stays counted
    // below.
    body.SetNeverSleep(true);
    GameObject& hitbox = Object("Hitbox", {0.0f, 0.0f}, &mover);
    auto& box = hitbox.AddComponent<BoxCollider2D>();
    // The zone is a trigger in every case, so the calls are trigger calls even when the moving
    // collider is solid.
    box.SetTrigger(GetParam().movingIsTrigger);
    const auto turn = [&](bool on) {
        if (GetParam().byActivation) {
            hitbox.SetActive(on);
        } else {
            box.SetEnabled(on);
        }
    };
    // Switched off before the first frame runs; otherwise the overlap would raise its enter at
    // once and the assertion below would fail.
    turn(false);
    Frames(5);
    ASSERT_EQ(zoneLog.Count("trigger-enter"), 0);

    turn(true);
    Frames(10);
    EXPECT_EQ(zoneLog.Count("trigger-enter", "Hitbox"), 1);
    EXPECT_GT(zoneLog.Count("trigger-stay", "Hitbox"), 0);
    EXPECT_EQ(zoneLog.Count("trigger-exit"), 0);

    turn(false);
    Frames(2);
    EXPECT_EQ(zoneLog.Count("trigger-exit", "Hitbox"), 1);
}

// The four cases are all combinations of the two flags. The last argument turns each name into
// part of the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, SwitchedOnInside,
                         ::testing::Values(Switch{"TriggerEnabled", true, false}, Switch{"SolidEnabled", false, false},
                                           Switch{"TriggerActivated", true, true},
                                           Switch{"SolidActivated", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Destroys whatever hits it, inside the contact call.
class Crusher : public Component, public ICollisionHandler2D {
public:
    // Relies on the collision having a rigidbody, as it does for the actors used here. The whole
    // owning object is gone when this returns, while the contact is still being delivered to the
    // other listeners.
    void OnCollisionEnter2D(const Collision2D& collision) override {
        Runtime::Current().DestroyImmediate(collision.rigidbody->Owner());
    }
};

TEST_F(ContactDelivery, AHandlerMayDestroyTheOtherBodyAndTheRestHearItsExit) {
    auto& ground = Ground("Ground", 0.0f, 0.0f, {40.0f, 1.0f});
    ground.Owner().AddComponent<Crusher>();
    // Added after the Crusher, this log must still count both enters even though the body is
    // destroyed inside the Crusher's call.
    auto& groundLog = ground.Owner().AddComponent<ContactLog>();
    const Actor first = MakeActor({-5.0f, 0.5f});
    const Actor second = MakeActor({5.0f, 3.0f});
    // A Ref tests false once its object is destroyed, which lets the test ask about the roots
    // without touching dead objects.
    const Ref<GameObject> firstRoot = first.root;
    const Ref<GameObject> secondRoot = second.root;
    Frames(60);

    EXPECT_FALSE(firstRoot);
    EXPECT_FALSE(secondRoot);
    EXPECT_EQ(groundLog.Count("enter"), 2);
    EXPECT_EQ(groundLog.Count("exit"), 2);
    // Each pair ends within its own enter, so no later step finds it still touching.
    EXPECT_EQ(groundLog.Count("stay"), 0);
}

TEST_F(ContactDelivery, IgnoredLayersEndExistingContactsAtTheNextStep) {
    auto& ground = Ground("Ground", 0.0f, 0.0f, {40.0f, 1.0f});
    ground.Owner().SetLayer(8);
    const Actor actor = MakeActor({0.0f, 0.0f});
    auto& log = actor.root->AddComponent<ContactLog>();
    Frames(10);
    ASSERT_EQ(log.Count("enter", "Ground"), 1);

    // This pair is ignored before the test changes anything; the last part relies on it when the
    // ground moves to layer 17.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(10, 17));
    Physics2D::IgnoreLayerCollision(10, 8);
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(10) & (1u << 8), 0u);
    Frames(2);
    EXPECT_EQ(log.Count("exit", "Ground"), 1);
    Frames(30);
    EXPECT_LT(At(*actor.root).y, -1.0f);  // fell through

    // Moving the object to another layer counts from the next step.
    Physics2D::IgnoreLayerCollision(10, 8, false);
    actor.root->GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
    ground.Owner().SetLayer(17);
    Frames(20);
    // Layers 10 and 8 collide again, but the ground now sits on 17, which 10 ignores. The count
    // stays at the first enter, and the actor falls past the ground once more.
    EXPECT_EQ(log.Count("enter", "Ground"), 1);
    EXPECT_LT(At(*actor.root).y, 0.0f);
}

/// A mask as templates give it.
class Sensor : public Component {
public:
    // The name given here is the key under which the loader looks up the value, so it must match
    // the one in the test's map.
    static void Describe(Type<Sensor>& type) { type.Field("mask", &Sensor::mask); }
    LayerMask mask;
};

TEST_F(ContactDelivery, MasksComeFromLayerNamesOrNumbersAndUnknownNamesAreProblems) {
    // Each call starts with a fresh sensor and context, so problems from one value cannot leak
    // into the count of the next.
    const auto load = [](const Data& value) {
        Sensor sensor;
        LoadContext context;
        context.mode = LoadContext::Mode::Check;
        DescriptionOf<Sensor>().Load(&sensor, Data::Map({{"mask", value}}), context);
        return std::pair{sensor.mask.value, context.problems.size()};
    };
    EXPECT_EQ(load(Data::String("Player")), std::pair(1u << 10, std::size_t{0}));
    EXPECT_EQ(load(Data::List({Data::String("Platforms"), Data::String("Enemy")})),
              std::pair((1u << 8) | (1u << 9), std::size_t{0}));
    // A number is taken as the mask itself, not as a layer index: 5 sets bits 0 and 2.
    EXPECT_EQ(load(Data::Int(5)), std::pair(5u, std::size_t{0}));
    EXPECT_EQ(load(Data::String("Plaforms")).second, 1u);
    // The unknown name adds no bit, leaving 1024 | 512 = 1536.
    EXPECT_EQ(Layers::GetMask({"Player", "Enemy", "Nothing"}), (1u << 10) | (1u << 9));
    EXPECT_EQ(Layers::LayerToName(17), "PlayerSkill");
}

}  // namespace
}  // namespace yk::testing
