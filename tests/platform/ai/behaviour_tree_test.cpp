/*
 * Runs behaviour trees written as YAML frame by frame and compares what their tasks did with an
 * expected journal. Two small tasks append lines to one journal shared by the whole process; the
 * fixture empties it before each test and Take drains it between steps. Node order, restarts,
 * seeded choice, variable binding and error messages are covered this way.
 */
#include "platform/ai/behaviour_tree.h"

#include <gtest/gtest.h>

#include "platform/animation/rig_fixture.h"
#include "platform/os/random.h"
#include "platform/runtime_fixture.h"

namespace yk::ai {
namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// Runs for `_ticks` updates, then gives `_result`; writes what happens to the journal.
class TestStep final : public TreeTask {
public:
    static void Describe(Type<TestStep>& type) {
        type.Field("name", &TestStep::_name);
        type.Field("ticks", &TestStep::_ticks);
        type.Field("result", &TestStep::_result);
    }
    // The countdown is set again from the configured ticks at each start, so a task entered a
    // second time runs as long as the first.
    void OnStart() override {
        _left = _ticks;
        Journal().push_back("start " + _name);
    }
    TaskStatus OnUpdate() override {
        Journal().push_back("update " + _name);
        // The test comes before the decrement: with ticks 1 the first update sees 1 and keeps
        // running, the second sees 0 and gives the result. With ticks 0 the first update already
        // finishes.
        return _left-- > 0 ? TaskStatus::Running : _result;
    }
    void OnEnd() override { Journal().push_back("end " + _name); }

private:
    std::string _name;
    int _ticks = 0;
    int _left = 0;
    TaskStatus _result = TaskStatus::Success;
};
YK_TREE_TASK(TestStep)

class Health final : public Component {
public:
    int hp = 0;
};

/// Copies the target's health into the journal, failing when there is no target.
class ReadHealth final : public TreeTask {
public:
    static void Describe(Type<ReadHealth>& type) { type.Field("target", &ReadHealth::_target); }
    TaskStatus OnUpdate() override {
        // The target is tested at every update, as it may be unset or its object destroyed between
        // two frames.
        if (!_target) return TaskStatus::Failure;
        Journal().push_back("hp " + std::to_string(_target->hp));
        return TaskStatus::Success;
    }

private:
    Shared<Health> _target;
};
YK_TREE_TASK(ReadHealth)

class BehaviourTreeTest : public yk::testing::RuntimeTest {
protected:
    BehaviourTreeTest() { Journal().clear(); }
    // The path is only a label for the parsed text here; the messages checked in the last test
    // begin with it.
    BehaviourTree& Make(const std::string& yaml) {
        auto& object = Rt().CreateObject("Boss");
        auto& tree = object.AddComponent<BehaviourTree>();
        tree.Load(anim::testing::ReadYamlText(yaml, "Data/Ai/Boss.yaml"));
        return tree;
    }
    // Leaves the journal empty, so each check sees only the lines written since the previous Take.
    std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
};

TEST_F(BehaviourTreeTest, CompositesRunTickByTickAndRestart) {
    auto& tree = Make(R"(
root:
  sequence:
    - TestStep: {name: a}
    - selector:
        - TestStep: {name: b, result: Failure}
        - inverter: {TestStep: {name: c, ticks: 1, result: Failure}}
    - TestStep: {name: d}
)");
    Frames(1);
    // Start and first update share a tick; a finished child lets the next one run in the same tick.
    EXPECT_EQ(Take(), (std::vector<std::string>{"start a", "update a", "end a", "start b", "update b", "end b",
                                                "start c", "update c"}));
    // The failure of c is inverted to a success, which ends the selector and lets the sequence go
    // on to d in the same tick.
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"update c", "end c", "start d", "update d", "end d"}));
    EXPECT_EQ(tree.LastStatus(), TaskStatus::Success);
    Frames(1);
    EXPECT_EQ(Take().front(), "start a") << "a finished tree starts again";
    EXPECT_EQ(tree.CompletedRuns(), 1);

    // Switched off, a running task is ended; switched on, the tree starts from its root.
    tree.SetEnabled(false);
    // The end is written by the switch itself: no frame has run since the last Take. The third
    // frame had left c running, as the first one did.
    EXPECT_EQ(Take(), std::vector<std::string>{"end c"});
    Frames(3);
    EXPECT_TRUE(Take().empty());
    tree.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take().front(), "start a");
}

TEST_F(BehaviourTreeTest, RepeaterCountsAndRandomSelectorFollowsTheSeed) {
    auto& tree = Make(R"(
root:
  sequence:
    - repeater: {count: 3, do: {TestStep: {name: r}}}
    - randomSelector:
        - TestStep: {name: x, result: Failure}
        - TestStep: {name: y, result: Failure}
        - TestStep: {name: z, result: Failure}
)");
    // Seeded before the first frame, so that no draw of the tree comes ahead of it.
    Random::Shared().Seed(5);
    Frames(3);
    auto first = Take();
    EXPECT_EQ(std::ranges::count(first, std::string("start r")), 3) << "entered afresh at each tick";
    auto picks = [](const std::vector<std::string>& journal) {
        std::string order;
        // Keeps the last letter of each start line except the repeater's, which gives the picking
        // order as a text such as "yxz".
        for (auto& line : journal)
            if (line.starts_with("start ") && line != "start r") order += line.back();
        return order;
    };
    std::string order = picks(first);
    // A selector moves on after a failure, and as x, y and z all fail, each is tried once. Three
    // letters after three frames also show that the selector ran in the tick of the repeater's
    // last round.
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(tree.LastStatus(), TaskStatus::Failure);
    tree.Restart();
    // The first run has used up draws, so the same seed must be set again for the order to repeat.
    Random::Shared().Seed(5);
    Frames(3);
    EXPECT_EQ(picks(Take()), order);
}

TEST_F(BehaviourTreeTest, FieldsBindToVariablesOrTheOwner) {
    auto& tree = Make(R"(
variables: [Enemy]
root:
  sequence:
    - ReadHealth: {target: Enemy}
    - ReadHealth: {target: "@owner"}
)");
    Frames(1);
    EXPECT_TRUE(Take().empty()) << "an unset variable holds nothing";
    auto& enemy = Rt().CreateObject("Enemy").AddComponent<Health>();
    enemy.hp = 40;
    // This component joins the owner after the tree was loaded and has run once, yet the next
    // frame reads its 7, so the binding is not fixed at load.
    tree.Owner().AddComponent<Health>().hp = 7;
    tree.Variables().Set("Enemy", &enemy.Owner());  // an object stands for its components
    Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"hp 40", "hp 7"}));
    Rt().DestroyImmediate(enemy.Owner());
    // The owner's 7 is missing too: the first ReadHealth fails and the sequence stops before the
    // second.
    Frames(1);
    EXPECT_TRUE(Take().empty()) << "a destroyed value reads as none";
}

TEST_F(BehaviourTreeTest, MistakesNameTheLine) {
    struct Case {
        const char* yaml;
        const char* expected;
    };
    const Case cases[] = {
        {"root:\n  sequence:\n    - TestStpe: {name: a}\n",
         "Data/Ai/Boss.yaml:3: unknown task \"TestStpe\" (did you mean \"TestStep\"?)"},
        {"root:\n  ReadHealth: {target: Player}\n", "Data/Ai/Boss.yaml:2: the tree declares no variable \"Player\""},
        {"root:\n  TestStep: {nmae: a}\n",
         "Data/Ai/Boss.yaml:2: ai::(anonymous namespace)::TestStep has no field \"nmae\" (did you mean \"name\"?)"},
        {"variables: []\n", "Data/Ai/Boss.yaml:1: a behaviour tree needs a root"},
    };
    for (auto& c : cases) {
        auto problems = BehaviourTree::Check(anim::testing::ReadYamlText(c.yaml, "Data/Ai/Boss.yaml"));
        ASSERT_EQ(problems.size(), 1u) << c.yaml;
        EXPECT_TRUE(problems[0].starts_with(c.expected)) << problems[0];
    }
}

}  // namespace
}  // namespace yk::ai
