/*
 * Checks when a state machine carries out the transitions it is asked for, and when the streams of
 * its states flow. Idle and Walk subscribe to their own streams in Start and write to one shared
 * journal, which the fixture clears for each test and which is compared as an exact sequence. The
 * machine is assembled on an inactive object, so that SetFirstState comes before the machine's
 * start.
 */
#include <gtest/gtest.h>

#include "framework/runtime/reactive_helpers.h"
#include "framework/runtime/state_machine.h"
#include "platform/runtime_fixture.h"

namespace OrvLib {
namespace {

std::vector<std::string> journal;

class Idle : public State {
public:
    void Start() override {
        BeginStream().Subscribe([](const yk::Unit&) { journal.push_back("idle in"); });
        EndStream().Subscribe([](const yk::Unit&) { journal.push_back("idle out"); });
        UpdateStream().Subscribe([this](const yk::Unit&) { ++updates; });
    }
    int updates = 0;
};
class Walk : public State {
public:
    // Nothing is subscribed to the end stream, so leaving Walk adds no line to the journal.
    void Start() override {
        BeginStream().Subscribe([this](const yk::Unit&) {
            journal.push_back("walk in");
            if (chain) Transition<Idle>();  // asked while entering: carried out in the next late update
        });
    }
    bool chain = false;
};
YK_COMPONENT(Idle)
YK_COMPONENT(Walk)

class StateMachineTest : public yk::testing::RuntimeTest {
protected:
    StateMachineTest() { journal.clear(); }
};

TEST_F(StateMachineTest, TransitionsRunInTheLateUpdateAndStreamsFlowOnlyWhileActive) {
    auto& object = Rt().CreateObject("Brain");
    object.SetActive(false);
    auto& idle = object.AddComponent<Idle>();
    auto& walk = object.AddComponent<Walk>();
    auto& machine = object.AddComponent<StateMachine>();
    machine.SetFirstState(idle);
    object.SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"idle in"}));
    machine.Transition<Idle>();  // the active state: left and entered again
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"idle in", "idle out", "idle in"}));
    EXPECT_GT(idle.updates, 0);

    journal.clear();
    machine.Transition<Idle>();
    machine.Transition<Walk>();  // only the later one of a frame
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"idle out", "walk in"}));
    // Taken after the frame of the change, so any later growth would come from a state that is no
    // longer active.
    int before = idle.updates;
    Frames(3);
    EXPECT_EQ(idle.updates, before);  // idle's stream is quiet while walk runs

    journal.clear();
    walk.chain = true;
    // Walk is already active and is entered again. The first frame writes "walk in" and takes the
    // chained request; the second carries it out and writes "idle in".
    machine.Transition<Walk>();
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"walk in", "idle in"}));
    EXPECT_EQ(machine.CurrentState(), &idle);
}

TEST_F(StateMachineTest, TheGuiPassesFlowOnlyWhileTheirStateIsActive) {
    auto& object = Rt().CreateObject("Brain");
    object.SetActive(false);
    auto& idle = object.AddComponent<Idle>();
    object.AddComponent<Walk>();
    auto& machine = object.AddComponent<StateMachine>();
    machine.SetFirstState(idle);
    object.SetActive(true);
    Frames(1);
    int guiPasses = 0, gizmoPasses = 0;
    idle.OnGUIStream().Subscribe([&](const yk::Unit&) { ++guiPasses; });
    idle.OnDrawGizmosStream().Subscribe([&](const yk::Unit&) { ++gizmoPasses; });
    Frames(3);
    EXPECT_EQ(guiPasses, 0) << "subscribed after the state was entered";
    // Entering Idle anew picks up the subscription. All three frames count, so the GUI pass of the
    // first one comes after the late update that made the transition.
    machine.Transition<Idle>();
    Frames(3);
    EXPECT_EQ(guiPasses, 3);
    // By the same order Walk is active before the first of these GUI passes, and the count stays
    // at 3.
    machine.Transition<Walk>();
    Frames(3);
    EXPECT_EQ(guiPasses, 3);
    EXPECT_EQ(gizmoPasses, 0) << "no editor, no gizmo pass";
    EXPECT_NE(object.GetComponent<ObservableOnDrawGizmosTrigger>(), nullptr);
}

TEST_F(StateMachineTest, AMachineWithoutAFirstStateDoesNotStart) {
    auto& object = Rt().CreateObject("Empty");
    object.AddComponent<StateMachine>();
    // The one error is announced before the frame in which the machine tries to start.
    ExpectErrors(1);
    Frames(1);
}

}  // namespace
}  // namespace OrvLib
