/*
 * Plays tweens frame by frame through the runtime fixture and checks the values they send, when
 * they complete, and the velocity and easing arithmetic beside them. Subscribing sends the first
 * value at once; later values come as frames run, and the completion callback follows the last
 * one.
 */
#include <gtest/gtest.h>

#include "framework/motion/tween.h"
#include "platform/runtime_fixture.h"

namespace OrvTween {
namespace {

using OrvLib::Extensions::EaseTypes;
using OrvLib::Extensions::Easing;

class TweenTest : public yk::testing::RuntimeTest {};

TEST_F(TweenTest, AUniformMotionReachesTheEndAtItsFinishTime) {
    std::vector<glm::vec3> positions;
    bool done = false;
    // A distance of 10 at speed 20 takes 0.5 s, which is 30 frames at 60 a second; completion is
    // seen on the frame after those.
    Tween::Play({0, 0, 0}, {10, 0, 0}, Motion::Uniform(20))
        .Subscribe([&](const glm::vec3& p) { positions.push_back(p); }, nullptr, [&] { done = true; });
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0], glm::vec3(0));
    Frames(30);  // 0.5 s
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(positions.back(), glm::vec3(10, 0, 0));

    bool still = false;
    std::vector<glm::vec3> none;
    // No distance means no duration, but the end position is still sent before completion.
    Tween::Play({1, 1, 1}, {1, 1, 1}, Motion::Uniform(20))
        .Subscribe([&](const glm::vec3& p) { none.push_back(p); }, nullptr, [&] { still = true; });
    Frames(1);
    EXPECT_TRUE(still);
    EXPECT_EQ(none.back(), glm::vec3(1));

    // With time scaled to 0 frames still pass, but the progress stays at 0: tweens follow scaled
    // time.
    Rt().SetTimeScale(0);
    std::vector<float> frozen;
    Tween::Play(Motion::Uniform(1)).Subscribe([&](const float& f) { frozen.push_back(f); });
    Frames(10);
    EXPECT_EQ(frozen.back(), 0);
}

TEST_F(TweenTest, VelocitiesAndCurves) {
    auto uniform = Motion::Uniform(20);
    EXPECT_NEAR(TweenerExtensions::CalcStartVelocity(*uniform, 7).PerSecond(), 20, 0.05);
    EXPECT_NEAR(TweenerExtensions::CalcFinishVelocity(*uniform, 7).PerSecond(), 20, 0.05);

    EXPECT_EQ(Easing::GetCurve(0.5f, EaseTypes::EaseInQuad), 0.25f);
    EXPECT_FLOAT_EQ(Easing::GetCurve(1.2f, EaseTypes::EaseInQuad), 1.44f);
    // This overload limits progress to 1, so 1.2 gives the end value 10 and not 14.4; the
    // two-argument form above does not limit it.
    EXPECT_EQ(Easing::GetCurve(0.0f, 10.0f, 1.2f, EaseTypes::EaseInQuad), 10);
    EXPECT_FLOAT_EQ(Easing::GetCurve(0, EaseTypes::EaseInExpo), std::pow(2.0f, -10.0f));
    // Works out to about -0.088: this curve dips below its start before it rises.
    EXPECT_FLOAT_EQ(Easing::GetCurve(0.5f, EaseTypes::EaseInBack), 0.25f * (2.70158f * 0.5f - 1.70158f));
    ExpectErrors(1);
    // The bounce curve reports an error and returns the progress unchanged.
    EXPECT_EQ(Easing::GetCurve(0.3f, EaseTypes::EaseOutBounce), 0.3f);
}

}  // namespace
}  // namespace OrvTween
