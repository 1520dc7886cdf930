/*
 * Runs AnimationPlayer against an animator frame by frame, to pin down when a play ends and when
 * deferred work is done. Each test takes a player on an inactive object from Make(), because
 * activation is what initialises it. Play() activates the object itself when given a state name,
 * while parameters, lazy functions and behaviour look-ups wait for the animator to be ready. The
 * tests then advance frames and read the subscriptions, the player's state and the animator.
 */
#include <gtest/gtest.h>

#include "framework/motion/animation_player.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::Modules::Animation {
namespace {

/// A controller with an idle state and a half-second "Pop" and an empty "Blink" clip, as a story mark carries.
std::shared_ptr<const yk::anim::AnimatorController> Controller() {
    auto clip = [](double length) { return yk::Data::Map({{"length", yk::Data::Float(length)}}); };
    // The parameters start at false, 0 and 0, values that no test sets, so a changed value shows
    // that a parameter was applied. Idle is the default state and therefore what CurrentState()
    // gives when nothing has been played.
    return yk::anim::AnimatorController::Parse(yk::Data::Map({
        {"clips", yk::Data::Map({{"Idle", clip(1)}, {"Pop", clip(0.5)}, {"Blink", clip(0)}})},
        {"states", yk::Data::Map({{"Idle", yk::Data::Map({{"clip", yk::Data::String("Idle")}})},
                                  {"Pop", yk::Data::Map({{"clip", yk::Data::String("Pop")}})},
                                  {"Blink", yk::Data::Map({{"clip", yk::Data::String("Blink")}})}})},
        {"default", yk::Data::String("Idle")},
        {"parameters", yk::Data::Map({{"Lit", yk::Data::Map({{"bool", yk::Data::Bool(false)}})},
                                      {"Level", yk::Data::Map({{"float", yk::Data::Float(0)}})},
                                      {"Count", yk::Data::Map({{"int", yk::Data::Int(0)}})}})},
    }));
}

class AnimationPlayerTest : public yk::testing::RuntimeTest {
protected:
    AnimationPlayer& Make(EndActionTypes end) {
        auto& object = Rt().CreateObject("Mark");
        // Deactivated before the component is added; otherwise the player would be initialised at
        // once, and the tests of waiting would have nothing to wait for.
        object.SetActive(false);
        auto& player = object.AddComponent<AnimationPlayer>();
        player.SetAnimatorController(Controller());
        player.SetEndActionType(end);
        return player;
    }
};

TEST_F(AnimationPlayerTest, APlayEndsWithItsClipAndItsEndAction) {
    auto& player = Make(EndActionTypes::Deactivate);
    int ends = 0;
    // One end is seen in two ways: this event belongs to the player, while the stream returned by
    // Play() completes for that play alone.
    player.EndAnimationAsObservable().Subscribe([&](AnimationPlayer* const&) { ++ends; });
    bool done = false;
    player.Play("Pop", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_TRUE(player.Owner().ActiveSelf());
    EXPECT_TRUE(player.IsInitialized());
    EXPECT_EQ(player.State(), States::Play);
    // With frames of 1/60 s the half-second clip lasts 30 frames: 25 frames fall short of its end
    // and 35 are past it.
    Frames(25);
    EXPECT_FALSE(done);
    Frames(10);
    EXPECT_TRUE(done);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.Owner().ActiveSelf());
    EXPECT_EQ(player.State(), States::Stop);
}

TEST_F(AnimationPlayerTest, EmptyNamesMissingStatesAndEmptyClips) {
    auto& player = Make(EndActionTypes::None);
    bool done = false;
    // A play that cannot run still completes, already during Subscribe, so code that waits for it
    // is not left hanging.
    player.Play("", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(player.Owner().ActiveSelf());  // not even activated

    // Set before the call that logs: the missing state is reported once, and the play completes
    // all the same.
    ExpectErrors(1);
    done = false;
    player.Play("Nope", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_TRUE(done);

    // Reset before each play, or the earlier true would satisfy the next check.
    done = false;
    player.Play("Blink", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    Frames(2);
    EXPECT_TRUE(done);  // a clip of length 0 ends at its first check
}

TEST_F(AnimationPlayerTest, ALoopEndsOnlyWhenStoppedAndPauseIsIdempotent) {
    auto& player = Make(EndActionTypes::Loop);
    bool done = false;
    player.Play("Pop", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    // At 1/60 s a frame this is about 1.67 s, more than three passes of the clip, so a loop that
    // ended after a pass would be noticed.
    Frames(100);
    EXPECT_FALSE(done);
    auto* animator = player.Owner().GetComponent<yk::anim::Animator>();
    // A rate of 2 lets the resume below show that the chosen rate is restored, not a plain 1.
    player.SetSpeedRate(2);
    EXPECT_EQ(animator->Speed(), 2);
    player.SetPause(false);  // not paused: nothing changes
    EXPECT_EQ(animator->Speed(), 2);
    // The second call must not remember the current speed of 0 as the one to return to, or the
    // resume would leave the animator standing still.
    player.SetPause(true);
    player.SetPause(true);
    EXPECT_EQ(animator->Speed(), 0);
    player.SetPause(false);
    EXPECT_EQ(animator->Speed(), 2);
    // For a looping play this is what brings completion; the frames after it give the running wait
    // time to notice.
    player.Stop(false);
    Frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(player.State(), States::Stop);
}

/// Attached to a state, as code of a controller is.
struct Marker : yk::anim::StateMachineBehaviour {
    explicit Marker(std::string label) : label(std::move(label)) {}
    // Tells the markers apart when they come back as a list, so that their order can be checked.
    std::string label;
};

TEST_F(AnimationPlayerTest, ParametersSetBeforeTheFirstActivationApplyOnceTheAnimatorIsReady) {
    auto& player = Make(EndActionTypes::None);
    player.SetParameters({std::make_shared<BoolStateMachineParameter>("Lit", true),
                          std::make_shared<FloatStateMachineParameter>("Level", 0.5f)});
    // Time alone must not start anything: the frames pass while the object is inactive, and no
    // animator appears.
    Frames(3);
    EXPECT_EQ(player.Owner().GetComponent<yk::anim::Animator>(), nullptr) << "not initialised while inactive";
    // Activation creates the animator immediately, as the pointer is checked with no frame in
    // between; the parameters are read one frame later.
    player.Owner().SetActive(true);
    auto* animator = player.Owner().GetComponent<yk::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    Frames(1);
    EXPECT_TRUE(animator->GetBool("Lit"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Level"), 0.5f);

    // Once it is ready they apply at once, in order, even with the object inactive again.
    player.Owner().SetActive(false);
    // Applied in the reverse order, Count would end at 2; put off to a later frame, it would still
    // read 0, as no frame runs before the check.
    player.SetParameters({std::make_shared<IntStateMachineParameter>("Count", 2),
                          std::make_shared<IntStateMachineParameter>("Count", 7)});
    EXPECT_EQ(animator->GetInteger("Count"), 7);

    // A player destroyed before it was ever active lets its wait go.
    auto& gone = Make(EndActionTypes::None);
    gone.SetParameters({std::make_shared<TriggerStateMachineParameter>("Lit")});
    Rt().DestroyImmediate(gone.Owner());
    // A wait left behind would wake in these frames and touch the destroyed player. Nothing is
    // asserted, since getting through them is the check.
    Frames(3);
}

TEST_F(AnimationPlayerTest, ALazyFunctionRunsAtTheCallWhenReadyAndOtherwiseOnceTheAnimatorIs) {
    auto& player = Make(EndActionTypes::None);
    int calls = 0;
    // Counts its runs apart from its result, so that a repeated run shows even where the state
    // returned is the same.
    auto count = [&](yk::anim::Animator& animator) {
        ++calls;
        return animator.CurrentState();
    };
    // The object is inactive, so the function is held back. It needs both a subscriber and a ready
    // animator: neither the frames before subscribing nor those after it run it until the object
    // is activated.
    auto early = player.DoLazyFunc<std::string>(count);
    std::vector<std::string> seen;
    bool completed = false;
    Frames(2);
    EXPECT_EQ(calls, 0) << "nothing runs before it is subscribed";
    early.Subscribe([&](const std::string& state) { seen.push_back(state); }, nullptr, [&] { completed = true; });
    Frames(2);
    EXPECT_EQ(calls, 0);
    player.Owner().SetActive(true);
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, std::vector<std::string>{"Idle"});
    EXPECT_TRUE(completed);

    // With the animator ready, the function runs inside DoLazyFunc, before anyone subscribes. The
    // result is kept, so subscribing delivers "Idle" and the count stays at 2.
    auto now = player.DoLazyFunc<std::string>(count);
    EXPECT_EQ(calls, 2) << "worked out at the call";
    seen.clear();
    now.Subscribe([&](const std::string& state) { seen.push_back(state); });
    EXPECT_EQ(seen, std::vector<std::string>{"Idle"});
    EXPECT_EQ(calls, 2);
}

TEST_F(AnimationPlayerTest, StateBehavioursOfATypeComeOnceTheAnimatorIsReady) {
    auto& player = Make(EndActionTypes::None);
    std::vector<std::string> labels;
    // Subscribed before the animator exists. The behaviours are attached after activation but
    // before the next frame, so the look-up has to happen when the animator is ready, not at this
    // call.
    player.GetStateMachineBehavioursAsync<Marker>().Subscribe([&](const std::vector<std::shared_ptr<Marker>>& found) {
        for (auto& marker : found) labels.push_back(marker->label);
    });
    player.Owner().SetActive(true);
    auto* animator = player.Owner().GetComponent<yk::anim::Animator>();
    EXPECT_TRUE(animator->AddBehaviour("Pop", std::make_shared<Marker>("pop")));
    // A behaviour of another type on the same state, which the look-up for Marker must leave out.
    EXPECT_TRUE(animator->AddBehaviour("Idle", std::make_shared<yk::anim::StateMachineBehaviour>()));
    EXPECT_TRUE(animator->AddBehaviour("Idle", std::make_shared<Marker>("idle")));
    EXPECT_FALSE(animator->AddBehaviour("Nowhere", std::make_shared<Marker>("lost")));
    EXPECT_TRUE(labels.empty());
    Frames(1);
    // The order is that of attaching: "pop" comes first although the controller lists Idle before
    // Pop.
    EXPECT_EQ(labels, (std::vector<std::string>{"pop", "idle"}));
}

}  // namespace
}  // namespace OrvLib::Modules::Animation
