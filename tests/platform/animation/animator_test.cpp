/*
 * Builds small object trees, steps them by frames or through Advance, and checks what two players
 * do to them: a state machine read from YAML and a simpler clip player. In the state tests,
 * parameters choose a state, its clip drives objects, fields and properties, and its events call
 * component methods by name, which report into a shared list. The clip player tests cover
 * replacing a clip, holding its last frame and requests made before the player wakes. The last
 * test checks that parse errors point at the file and line.
 */
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/animation/rig_fixture.h"
#include "platform/assets/template.h"
#include "platform/os/log.h"
#include "platform/runtime_fixture.h"

namespace yk::anim {
namespace {

// Lamp's methods are reached by name and have no link to the test, so they report here; the
// fixture's constructor clears the list to keep out calls from an earlier test.
std::vector<std::string> calls;

/// Something clips drive: a described field, a property by name, and methods for events.
class Lamp final : public Component, public IAnimatedProperties {
public:
    static void Describe(Type<Lamp>& type) {
        type.Field("_glow", &Lamp::glow);
        type.Field("_mode", &Lamp::mode);
        type.Method("OnLit", &Lamp::OnLit);
        type.Method("Hide", &Lamp::Hide);
    }
    // alpha is not described as a field, so the curve on Lamp.alpha arrives here; false says that
    // the component has no such property.
    bool SetAnimatedFloat(std::string_view property, float value) override {
        if (property != "alpha") return false;
        alpha = value;
        return true;
    }
    void OnLit(std::string text) { calls.push_back("lit " + text); }
    void Hide() {
        calls.push_back("hide");
        Owner().SetActive(false);
    }

    float glow = 0, alpha = 1;
    std::string mode;
};
YK_COMPONENT(Lamp)

constexpr const char* kController = R"(
parameters: {AnimIndex: {int: 0}, Open: trigger, Lit: {bool: false}}
states:
  Closed: {clip: Closed}
  Opening: {clip: Opening}
  Shown: {clip: Shown}
default: Closed
transitions:
  - {from: Closed, to: Opening, when: [[Open], [AnimIndex, ">", 0]]}
  - {from: Opening, to: Shown, exitTime: 1}
  - {to: Closed, when: [[AnimIndex, "==", 0], [Lit, false]]}
clips:
  Closed:
    wrap: Loop
    curves: [{path: Lid, property: rotation.z, keys: [[0, 0], [1, 0]]}]
  Opening:
    curves:
      - {path: Lid, property: rotation.z, keys: [[0, 0], [0.5, 90]]}
      - {property: Lamp._glow, keys: [[0, 0], [0.5, 1]]}
      - {property: Lamp.alpha, keys: [[0, 1], [0.5, 0.5]]}
    keys:
      - {path: Lid/Spark, property: active, keys: [[0, false], [0.25, true]]}
      - {property: Lamp._mode, keys: [[0, shut], [0.4, open]]}
    events: [[0.2, OnLit, first], [0.5, Lamp.OnLit, last]]
  Shown:
    length: 0.5
    events: [[0.25, Hide]]
)";

class AnimatorTest : public yk::testing::RuntimeTest {
protected:
    AnimatorTest() {
        calls.clear();
        auto& lid = Rt().CreateObject("Lid", &box);
        Rt().CreateObject("Spark", &lid);
        box.AddComponent<Lamp>();
        animator = &box.AddComponent<Animator>();
        animator->SetController(AnimatorController::Parse(testing::ReadYamlText(kController, "Data/Anim/Box.yaml")));
    }
    float LidAngle() { return box.GetTransform().Find("Lid")->LocalEulerAngles().z; }
    GameObject& box = Rt().CreateObject("Box");
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersPickStatesAndClipsDriveTheTree) {
    Frames(5);
    EXPECT_EQ(animator->CurrentState(), "Closed");
    // The trigger stays set while AnimIndex is still 0, so changing the number below starts the
    // transition without a new trigger.
    animator->SetTrigger("Open");
    Frames(2);
    EXPECT_EQ(animator->CurrentState(), "Closed") << "every condition must hold";
    animator->SetInteger("AnimIndex", 2);
    Frames(1);
    EXPECT_EQ(animator->CurrentState(), "Opening");
    EXPECT_FALSE(animator->GetBool("Open")) << "the transition used the trigger up";
    // With the frame that made the transition this is 15 frames, or 0.25 s of 0.5 s: the lid is at
    // 45 of 90, glow at 0.5, and alpha has gone from 1 to 0.75. One frame turns the lid by 3
    // degrees, so the tolerance of 1 catches a step too many or too few.
    Frames(14);
    auto* lamp = box.GetComponent<Lamp>();
    EXPECT_NEAR(LidAngle(), 45, 1);
    EXPECT_NEAR(lamp->glow, 0.5f, 0.02f);
    EXPECT_NEAR(lamp->alpha, 0.75f, 0.01f);
    EXPECT_TRUE(box.GetTransform().Find("Lid/Spark")->Owner().ActiveSelf());
    EXPECT_EQ(lamp->mode, "shut");
    EXPECT_EQ(calls, std::vector<std::string>{"lit first"});
    Frames(15);
    EXPECT_EQ(lamp->mode, "open");
    EXPECT_EQ(calls, (std::vector<std::string>{"lit first", "lit last"}));
    EXPECT_GE(animator->NormalizedTime(), 1) << "passes 1 at the end";
    Frames(1);
    EXPECT_EQ(animator->CurrentState(), "Shown") << "after its exit time";

    // An event that switches its own object off; switched on again, the animator starts from its default state.
    Frames(20);
    EXPECT_EQ(calls.back(), "hide");
    EXPECT_FALSE(box.ActiveSelf());
    animator->SetInteger("AnimIndex", 0);
    // No frame runs before the checks, so the return to the default state happens in the
    // activation itself.
    box.SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Closed");
    EXPECT_EQ(animator->GetInteger("AnimIndex"), 0) << "parameters keep their values";
}

TEST_F(AnimatorTest, ACrossFadeBlendsTheStateItLeftIntoTheNewOneAndAPlayEndsIt) {
    animator->SetController(AnimatorController::Parse(testing::ReadYamlText(R"(
states: {Left: {clip: Left}, Right: {clip: Right}}
default: Left
clips:
  Left: {wrap: Loop, curves: [{path: Lid, property: position.x, keys: [[0, -10], [1, -10]]}]}
  Right: {wrap: Loop, curves: [{path: Lid, property: position.x, keys: [[0, 10], [1, 10]]}]}
)",
                                                                            "Data/Anim/Slide.yaml")));
    Animator& slide = *animator;
    const auto x = [this] { return box.GetTransform().Find("Lid")->LocalPosition().x; };
    slide.Advance(0.1f);
    EXPECT_FLOAT_EQ(x(), -10);
    EXPECT_FALSE(slide.CrossFade("Nowhere", 0.5f));
    EXPECT_EQ(slide.CurrentState(), "Left");
    ASSERT_TRUE(slide.CrossFade("Right", 0.5f));
    EXPECT_EQ(slide.CurrentState(), "Right") << "the new state is current from the start";
    EXPECT_TRUE(slide.IsInTransition());
    // Both curves are constant, so x shows the blend weight alone: 0.25 s of 0.5 s gives -10 * 0.5
    // + 10 * 0.5 = 0. The next 0.3 s takes the fade past its end.
    slide.Advance(0.25f);
    EXPECT_NEAR(x(), 0, 1e-4f) << "halfway through the fade, halfway between the two";
    slide.Advance(0.3f);
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_FALSE(slide.IsInTransition());

    // Without time the change is immediate; a play during a fade ends it.
    ASSERT_TRUE(slide.CrossFade("Left", 0));
    EXPECT_FALSE(slide.IsInTransition());
    // A step of no time still writes the new state's pose.
    slide.Advance(0);
    EXPECT_FLOAT_EQ(x(), -10);
    slide.CrossFade("Right", 1);
    slide.Play("Right");
    EXPECT_FALSE(slide.IsInTransition());
    // Had the 1 s fade gone on, x would now be -10 * 0.9 + 10 * 0.1 = -8.
    slide.Advance(0.1f);
    EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(AnimatorTest, PlayByNameAtNormalisedTimeAndUnscaledMode) {
    EXPECT_TRUE(animator->HasState("Opening"));
    EXPECT_FALSE(animator->Play("Nowhere"));
    animator->SetBool("Lit", true);  // keeps the "any" transition back to Closed away
    // The start is a fraction of the clip's length: 0.5 of 0.5 s is 0.25 s, where the lid stands
    // at 45.
    ASSERT_TRUE(animator->Play("Opening", 0.5f));
    animator->Advance(0);
    EXPECT_NEAR(LidAngle(), 45, 0.01f);
    Rt().SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(LidAngle(), 45, 0.01f) << "scaled time stands still";
    animator->SetUnscaledTime(true);
    Frames(15);
    EXPECT_NEAR(LidAngle(), 90, 0.01f);
}

TEST_F(AnimatorTest, ClipPlayerReplacesAndHoldsTheLastFrame) {
    auto& node = Rt().CreateObject("Node");
    auto& player = node.AddComponent<ClipPlayer>();
    // Clips built in code play like those from data.
    auto grow = std::make_shared<AnimationClip>();
    grow->name = "Grow";
    grow->wrap = WrapMode::Once;
    grow->length = 0.5f;
    // The empty path addresses the player's own object; the curve runs from 1 at 0 s to 2 at 0.5
    // s.
    grow->curves.push_back({{"", "scale.x"}, AnimationCurve::Linear(0, 1, 0.5f, 2)});
    // The copy takes over wrap mode and length. Its curves are replaced below, so Spin turns z and
    // leaves the scale alone, and the checks can tell which clip played.
    auto spin = std::make_shared<AnimationClip>(*grow);
    spin->name = "Spin";
    spin->curves = {{{"", "rotation.z"}, AnimationCurve::Linear(0, 0, 0.5f, 90)}};
    player.AddClip(grow);
    player.AddClip(spin);
    player.Play("Spin");
    player.Play("Grow");  // the last call in a frame wins
    Frames(60);
    EXPECT_FLOAT_EQ(node.GetTransform().LocalScale().x, 2) << "held at the end";
    EXPECT_FLOAT_EQ(node.GetTransform().LocalEulerAngles().z, 0);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.CurrentClip(), "Grow");
    player.Play("Spin");
    Frames(15);
    EXPECT_NEAR(node.GetTransform().LocalEulerAngles().z, 45, 0.5f);
}

/// Writes down what its states went through.
struct Witness final : StateMachineBehaviour {
    void OnStateEnter(Animator&, const std::string& state) override { seen.push_back("enter " + state); }
    void OnStateExit(Animator&, const std::string& state) override { seen.push_back("exit " + state); }
    std::vector<std::string> seen;
};

TEST_F(AnimatorTest, StateBehavioursAreToldOfEnteringAndLeavingTheirState) {
    Frames(1);
    ASSERT_TRUE(animator->IsInitialized());
    // One object serves both states, so the exit from one and the entry into the next land in a
    // single list, in order. GetBehaviours counts it once for each state it was added to, hence 2.
    auto witness = std::make_shared<Witness>();
    ASSERT_TRUE(animator->AddBehaviour("Opening", witness));
    ASSERT_TRUE(animator->AddBehaviour("Shown", witness));
    EXPECT_FALSE(animator->AddBehaviour("Nowhere", witness));
    animator->SetInteger("AnimIndex", 1);
    animator->SetTrigger("Open");
    Frames(1);
    EXPECT_EQ(witness->seen, std::vector<std::string>{"enter Opening"});
    Frames(30);
    EXPECT_EQ(witness->seen, (std::vector<std::string>{"enter Opening", "exit Opening", "enter Shown"}));
    EXPECT_EQ(animator->GetBehaviours<Witness>().size(), 2u);
}

/// A player whose clips come from the compiled content, on an object under a parent that is not active yet: it has
/// not woken, so it has not read its clips.
class ClipPlayerWakeTest : public yk::testing::RuntimeTest {
protected:
    ClipPlayerWakeTest() {
        // The content directory is a sibling of the one holding the running program:
        // /out/tests/run leads to /out/content.
        Content::Mount(std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content");
        UseMountedContent();
        TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<Data> {
            if (address != "Prefab/Cheer") return std::nullopt;
            return Data::Map({{"components",
                               Data::Map({{"ClipPlayer", Data::Map({{"_clips", Data::String("Data/Clips/Casino")}})}})},
                              {"children", Data::Map({{"Rays", Data::Map({})}, {"Words", Data::Map({})}})}});
        });
        // Switched off before the instance is made, so that the player below it does not wake
        // during Instantiate.
        hall.SetActive(false);
        cheer = Instantiate("Prefab/Cheer", &hall);
        warnings = Log::AddListener([this](const LogEntry& entry) {
            if (entry.type == LogType::Warning) warned.push_back(entry.message);
        });
    }
    ~ClipPlayerWakeTest() override {
        // The listener holds this, and the template source and mounted content outlive the
        // fixture, so they are undone here before the next test.
        Log::RemoveListener(warnings);
        TemplateLibrary::Instance().SetSource(nullptr);
        Content::Unmount();
    }
    float RaysAngle() { return cheer->GetTransform().Find("Rays")->LocalEulerAngles().z; }

    GameObject& hall = Rt().CreateObject("Hall");
    GameObject* cheer = nullptr;
    int warnings = 0;
    std::vector<std::string> warned;
};

TEST_F(ClipPlayerWakeTest, APlayAskedForBeforeThePlayerWokeStartsWhenItWakes) {
    ASSERT_NE(cheer, nullptr);
    auto* player = cheer->GetComponent<ClipPlayer>();
    // Play answers true although the clips are not read yet; the request is kept until the player
    // wakes.
    EXPECT_TRUE(player->Play("Congratulation"));
    EXPECT_TRUE(warned.empty());
    Frames(5);
    hall.SetActive(true);
    Frames(30);
    EXPECT_EQ(player->CurrentClip(), "Congratulation");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_GT(360 - std::fmod(RaysAngle() + 360, 360), 5) << "the rays have turned";
    EXPECT_TRUE(warned.empty());
}

TEST_F(ClipPlayerWakeTest, AnUnknownClipAskedForBeforeWakingIsToldWhenThePlayerWakes) {
    auto* player = cheer->GetComponent<ClipPlayer>();
    player->Play("Congratulation");
    player->Play("Farewell");  // the last call wins, as when awake
    EXPECT_TRUE(warned.empty());
    hall.SetActive(true);
    // No frame has run, so the name is looked up during the activation. The ASSERT also guards the
    // access to warned[0].
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("has no clip \"Farewell\""), std::string::npos) << warned[0];
    Frames(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(RaysAngle(), 0, 1e-4);
}

TEST(AnimatorControllerTest, MistakesNameTheLine) {
    struct Case {
        const char* yaml;
        const char* expected;
    };
    const Case cases[] = {
        {"states: {A: {clip: Missing}}\n", "Data/Anim/Box.yaml:1: no clip \"Missing\""},
        {"states: {A: {}}\ntransitions: [{to: B}]\n", "Data/Anim/Box.yaml:2: no state \"B\""},
        {"states: {A: {}}\ntransitions: [{to: A, when: [[Open]]}]\n", "Data/Anim/Box.yaml:2: no parameter \"Open\""},
        {"states: {A: {}}\nclips: {C: {wrap: Sometimes}}\n", "Data/Anim/Box.yaml:2: unknown value \"Sometimes\""},
    };
    for (auto& c : cases) {
        try {
            AnimatorController::Parse(testing::ReadYamlText(c.yaml, "Data/Anim/Box.yaml"));
            // Reached when Parse returns normally, so a mistake that goes unnoticed fails the test
            // too.
            ADD_FAILURE() << c.yaml;
        } catch (const ContentError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(c.expected)) << error.what();
        }
    }
}

}  // namespace
}  // namespace yk::anim
