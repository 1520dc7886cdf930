#include <gtest/gtest.h>

#include "framework/motion/animation_player.h"
#include "platform/runtime_fixture.h"

namespace OrvLib::Modules::Animation {
namespace {

/// A controller with an idle state and a half-second "Pop" and an empty "Blink" clip, as a story mark carries.
std::shared_ptr<const yk::anim::AnimatorController> Controller() {
    auto clip = [](double length) { return yk::Data::Map({{"length", yk::Data::Float(length)}}); };
    return yk::anim::AnimatorController::Parse(yk::Data::Map({
        {"clips", yk::Data::Map({{"Idle", clip(1)}, {"Pop", clip(0.5)}, {"Blink", clip(0)}})},
        {"states", yk::Data::Map({{"Idle", yk::Data::Map({{"clip", yk::Data::String("Idle")}})},
                                  {"Pop", yk::Data::Map({{"clip", yk::Data::String("Pop")}})},
                                  {"Blink", yk::Data::Map({{"clip", yk::Data::String("Blink")}})}})},
        {"default", yk::Data::String("Idle")},
    }));
}

class AnimationPlayerTest : public yk::testing::RuntimeTest {
protected:
    AnimationPlayer& Make(EndActionTypes end) {
        auto& object = Rt().CreateObject("Mark");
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
    player.EndAnimationAsObservable().Subscribe([&](AnimationPlayer* const&) { ++ends; });
    bool done = false;
    player.Play("Pop", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_TRUE(player.Owner().ActiveSelf());
    EXPECT_TRUE(player.IsInitialized());
    EXPECT_EQ(player.State(), States::Play);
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
    player.Play("", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(player.Owner().ActiveSelf());  // not even activated

    ExpectErrors(1);
    done = false;
    player.Play("Nope", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    EXPECT_TRUE(done);

    done = false;
    player.Play("Blink", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    Frames(2);
    EXPECT_TRUE(done);  // a clip of length 0 ends at its first check
}

TEST_F(AnimationPlayerTest, ALoopEndsOnlyWhenStoppedAndPauseIsIdempotent) {
    auto& player = Make(EndActionTypes::Loop);
    bool done = false;
    player.Play("Pop", true).Subscribe(nullptr, nullptr, [&] { done = true; });
    Frames(100);
    EXPECT_FALSE(done);
    auto* animator = player.Owner().GetComponent<yk::anim::Animator>();
    player.SetSpeedRate(2);
    EXPECT_EQ(animator->Speed(), 2);
    player.SetPause(false);  // not paused: nothing changes
    EXPECT_EQ(animator->Speed(), 2);
    player.SetPause(true);
    player.SetPause(true);
    EXPECT_EQ(animator->Speed(), 0);
    player.SetPause(false);
    EXPECT_EQ(animator->Speed(), 2);
    player.Stop(false);
    Frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(player.State(), States::Stop);
}

}  // namespace
}  // namespace OrvLib::Modules::Animation
