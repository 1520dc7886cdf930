#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "platform/async/routine.h"
#include "platform/async/task.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/objects/scene.h"
#include "platform/runtime_fixture.h"

namespace yk {
namespace {

using Calls = std::vector<std::string>;

/// Records its hooks.
class Recorder : public Component {
public:
    Calls* calls = nullptr;
    std::string tag;
    void Add(const std::string& hook) {
        if (calls) calls->push_back(tag + ":" + hook);
    }
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
};

/// Has no per-frame hooks, so it must never be visited by the frame.
class Quiet : public Component {};

class SelfDestroyer : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        Runtime::Current().Destroy(Owner());
        Runtime::Current().DestroyImmediate(*this);  // immediate destruction of oneself inside one's own hook
        Name();                                      // memory is still there until the frame's end
    }
};

class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

class RuntimeTest : public testing::RuntimeTest {
protected:
    ~RuntimeTest() override { _runtime.reset(); }  // before `calls` goes
    Calls calls;
};

TEST_F(RuntimeTest, HooksRunInOrderAndStartWaitsForTheFrame) {
    auto& object = Rt().CreateObject("A");
    auto& r = object.AddComponent<Recorder>();
    r.calls = &calls;
    r.tag = "a";
    // Awake and OnEnable ran inside AddComponent, before the fields were set.
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_EQ(calls, (Calls{"a:Start", "a:Update"}));
    calls.clear();
    object.SetActive(false);
    Frames(1);
    object.SetActive(true);
    Frames(1);
    EXPECT_EQ(calls, (Calls{"a:OnDisable", "a:OnEnable", "a:Update"}));
    calls.clear();
    Rt().Destroy(object);
    EXPECT_TRUE(object.IsAlive());
    Frames(1);
    EXPECT_EQ(calls, (Calls{"a:Update", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(RuntimeTest, InactiveObjectsDoNotWakeUntilActivated) {
    auto& parent = Rt().CreateObject("P");
    parent.SetActive(false);
    auto& child = Rt().CreateObject("C", &parent);
    auto& r = child.AddComponent<Recorder>();
    r.calls = &calls;
    r.tag = "c";
    Frames(2);
    EXPECT_TRUE(calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(calls, (Calls{"c:Awake", "c:OnEnable"}));
}

TEST_F(RuntimeTest, AnObjectMayDestroyItselfInsideItsOwnHook) {
    auto& object = Rt().CreateObject("Self");
    auto& d = object.AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> ref(d);
    Ref<GameObject> objectRef(object);
    Frames(1);
    EXPECT_FALSE(ref);
    Frames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(Rt().LiveObjectCount(), 0u);
}

TEST_F(RuntimeTest, AThrowingCallbackLeavesTheFrameGoing) {
    auto& object = Rt().CreateObject("T");
    auto& thrower = object.AddComponent<Thrower>();
    auto& counter = object.AddComponent<Counter>();
    ExpectErrors(3);
    Frames(3);
    EXPECT_EQ(thrower.updates, 3);
    EXPECT_EQ(counter.updates, 3);
}

TEST_F(RuntimeTest, ADeadHandleTestsFalseAndThrows) {
    Ref<Counter> empty;
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty->updates++, DeadReferenceError);
    auto& object = Rt().CreateObject("X");
    Ref<Counter> ref(object.AddComponent<Counter>());
    Ref<Component> base = ref;
    EXPECT_TRUE(ref);
    Rt().DestroyImmediate(object);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_THROW((void)*ref, DeadReferenceError);
    // A new object in the same slot is not the old one.
    auto& other = Rt().CreateObject("Y");
    Ref<Counter> fresh(other.AddComponent<Counter>());
    EXPECT_FALSE(ref);
    EXPECT_TRUE(fresh);
}

TEST_F(RuntimeTest, UpdatesFollowExecutionOrderThenCreation) {
    auto& a = Rt().CreateObject("A");
    for (auto tag : {"1", "2"}) {
        auto& r = a.AddComponent<Recorder>();
        r.calls = &calls;
        r.tag = tag;
    }
    auto& b = Rt().CreateObject("B");
    auto& r3 = b.AddComponent<Recorder>();
    r3.calls = &calls;
    r3.tag = "3";
    Frames(1);
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls, (Calls{"1:Update", "2:Update", "3:Update"}));
}

TEST_F(RuntimeTest, ReparentingKeepsWorldPlacementAndFollowsActivity) {
    auto& parent = Rt().CreateObject("P");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({-1, 1, 1});
    auto& child = Rt().CreateObject("C");
    child.GetTransform().SetLocalPosition({12, 3, 0});
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_NEAR(child.GetTransform().Position().x, 12, 1e-5);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, -2, 1e-5);
    EXPECT_EQ(parent.GetTransform().Find("C"), &child.GetTransform());
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    child.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(child.ActiveInHierarchy());
}

TEST_F(RuntimeTest, AChildsWorldPlaceFollowsEveryMoveOfItsParentsWhicheverWereReadBetween) {
    auto& parent = Rt().CreateObject("P");
    auto& child = Rt().CreateObject("C", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    auto& grandchild = Rt().CreateObject("G", &child);
    grandchild.GetTransform().SetLocalPosition({0, 1, 0});
    auto& sibling = Rt().CreateObject("S", &parent);
    sibling.GetTransform().SetLocalPosition({0, -1, 0});

    // As when the physics writes its poses back: nobody is told, and a move marks only what the last one did not.
    Transform::HoldObservers();
    float x = 0;
    const auto move = [&] { parent.GetTransform().SetPosition({++x, 0, 0}); };
    const auto at = [&](const GameObject& object) { return glm::vec2(object.GetTransform().Position()); };
    move();
    move();
    EXPECT_EQ(at(grandchild), glm::vec2(x + 1, 1));
    move();
    EXPECT_EQ(at(sibling), glm::vec2(x, -1));
    move();
    EXPECT_EQ(at(child), glm::vec2(x + 1, 0));
    move();
    EXPECT_EQ(at(grandchild), glm::vec2(x + 1, 1));
    move();
    auto& later = Rt().CreateObject("L", &grandchild);
    later.GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_EQ(at(later), glm::vec2(x + 1, 2));
    move();
    EXPECT_EQ(at(later), glm::vec2(x + 1, 2));
    move();
    EXPECT_EQ(at(grandchild), glm::vec2(x + 1, 1));
    EXPECT_EQ(at(sibling), glm::vec2(x, -1));
    Transform::ReleaseObservers();
}

TEST_F(RuntimeTest, LookupsByTypeFindActiveComponents) {
    auto& a = Rt().CreateObject("A");
    auto& counter = a.AddComponent<Counter>();
    a.AddComponent<Quiet>();
    EXPECT_EQ(Rt().FindObjectOfType<Counter>(), &counter);
    EXPECT_EQ(Rt().FindObjectsOfType<Component>().size(), 3u);  // transform, counter, quiet
    a.SetActive(false);
    EXPECT_EQ(Rt().FindObjectOfType<Counter>(), nullptr);
    EXPECT_EQ(Rt().FindObjectOfType<Counter>(true), &counter);
}

// ---- routines ----

class Stepper : public Component {
public:
    std::vector<int> marks;
    Routine Run() {
        marks.push_back(1);
        co_await NextFrame();
        marks.push_back(2);
        co_await WaitForSeconds{0.1f};
        marks.push_back(3);
        co_await Inner();
        marks.push_back(5);
    }
    Routine Inner() {
        marks.push_back(4);
        co_await NextFrame();
    }
    Routine DeactivateSelf() {
        marks.push_back(10);
        Owner().SetActive(false);
        marks.push_back(11);  // runs on to its next wait
        co_await NextFrame();
        marks.push_back(12);  // never
    }
};

TEST_F(RuntimeTest, RoutinesRunAtOnceThenByFrames) {
    auto& s = Rt().CreateObject("S").AddComponent<Stepper>();
    s.StartRoutine(s.Run());
    EXPECT_EQ(s.marks, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(s.marks, (std::vector<int>{1, 2}));
    Frames(5);
    EXPECT_EQ(s.marks.size(), 2u);
    Frames(1);  // six frames of 1/60 make 0.1 s
    EXPECT_EQ(s.marks, (std::vector<int>{1, 2, 3, 4}));
    Frames(1);
    EXPECT_EQ(s.marks, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(RuntimeTest, ARoutineThatDeactivatesItsOwnerEndsAtItsNextWait) {
    auto& object = Rt().CreateObject("S");
    auto& s = object.AddComponent<Stepper>();
    s.StartRoutine(s.DeactivateSelf());
    object.SetActive(true);
    Frames(3);
    EXPECT_EQ(s.marks, (std::vector<int>{10, 11}));
    EXPECT_EQ(Rt().Routines().Count(), 0u);
}

/// Runs its work when it goes, as a routine's frame is destroyed.
struct AtExit {
    std::function<void()> work;
    ~AtExit() { work(); }
};

class Sweeper : public Component {
public:
    RoutineHandle parent;
    int restarted = 0;
    Routine StopTheParent() {
        co_await NextFrame();
        StopRoutine(parent);
    }
    Routine Long() { co_await WaitForSeconds{10}; }
    Routine Parent() {
        AtExit leave{[this] {
            ++restarted;
            StartRoutine(Long());
        }};
        co_await Long();
    }
};

TEST_F(RuntimeTest, RoutinesThatEndTogetherGoWithTheChildrenOfStoppedOnes) {
    // One ends in the same frame as it stops a parent that waits for a child, with a routine that goes on between
    // them; the parent's frame starts a routine as it goes.
    auto& s = Rt().CreateObject("S").AddComponent<Sweeper>();
    s.StartRoutine(s.StopTheParent());
    s.StartRoutine(s.Long());
    s.parent = s.StartRoutine(s.Parent());
    EXPECT_EQ(Rt().Routines().Count(), 4u);
    Frames(1);
    EXPECT_EQ(s.restarted, 1);
    Frames(1);
    EXPECT_EQ(Rt().Routines().Count(), 2u);  // the one between and the one started as the parent went
}

/// What the run's services hold and the last steps of a game's coroutines reach: the light they go out by.
struct Lamp {
    bool lit = true;
};

/// Waits long in every way a game does, each frame keeping a local that talks to the run as it goes (a tween's
/// subscription stopping its routine, a block lifted through a service).
class Lingerer : public Component {
public:
    std::vector<std::string>* said = nullptr;
    std::optional<TaskSource<>> posted;

    AtExit Farewell(std::string who) {
        return {[said = said, who] {
            auto& runtime = Runtime::Current();  // throws once the run has gone
            runtime.Routines().Stop(RoutineHandle());
            said->push_back(who + (runtime.Services().Resolve<Lamp>()->lit ? " in the light" : " in the dark"));
        }};
    }
    Routine Linger() {
        const AtExit farewell = Farewell("routine");
        co_await WaitForSeconds{100};
    }
    Task<> WaitSeconds() {
        const AtExit farewell = Farewell("timer");
        co_await Delay(100);
    }
    Task<> WaitFrames() {
        const AtExit farewell = Farewell("frame count");
        co_await DelayFrames(1000);
    }
    Task<> WaitPosted() {
        const AtExit farewell = Farewell("posted work");
        posted.emplace();
        Runtime::Current().Post([source = *posted] {});  // an answer from another thread, not yet taken
        co_await posted->GetTask();
    }
};

TEST_F(RuntimeTest, TheEndOfARunEndsItsRoutinesAndWaitingTasksWhileTheRunStillStands) {
    Rt().Services().BindInstance(std::make_shared<Lamp>());
    Lingerer* active = nullptr;
    for (const char* name : {"Active", "Destroyed"}) {
        auto& lingerer = Rt().CreateObject(name).AddComponent<Lingerer>();
        lingerer.said = &calls;
        lingerer.StartRoutine(lingerer.Linger());
        lingerer.WaitSeconds();
        lingerer.WaitFrames();
        if (!active)
            active = &lingerer;
        else
            Rt().DestroyImmediate(lingerer.Owner());  // its tasks wait on, never to be resumed
    }
    Frames(2);
    EXPECT_EQ(calls, (Calls{"routine in the light"})) << "the destroyed one's routine ended with it";
    active->WaitPosted();
    active->posted.reset();
    _runtime.reset();
    std::ranges::sort(calls);
    EXPECT_EQ(calls,
              (Calls{"frame count in the light", "frame count in the light", "posted work in the light",
                     "routine in the light", "routine in the light", "timer in the light", "timer in the light"}));
}

TEST_F(RuntimeTest, RoutinesEndWithTheirObject) {
    auto& object = Rt().CreateObject("S");
    auto& s = object.AddComponent<Stepper>();
    s.StartRoutine(s.Run());
    Rt().Destroy(object);
    Frames(20);
    EXPECT_EQ(Rt().Routines().Count(), 0u);
}

}  // namespace
}  // namespace yk
