/*
 * Starts tweens on objects in a test runtime, steps frames of 1/60 s and compares the transform or
 * the reported values with what the elapsed time should give. Arguments go in by name through
 * TweenArgs, callbacks as functions beside them, and Tween::Count shows which tweens are still
 * held by an object. A last test checks curve evaluation alone, with no runtime.
 */
#include "platform/animation/tween.h"

#include <gtest/gtest.h>

#include "platform/animation/animation_curve.h"
#include "platform/runtime_fixture.h"

namespace yk::anim {
namespace {

class TweenTest : public yk::testing::RuntimeTest {
protected:
    GameObject& object = Rt().CreateObject("Target");
};

TEST_F(TweenTest, MovesOverItsTimeWithDelayAndCallsBackOnce) {
    int completes = 0;
    TweenArgs args;
    args.Set("x", 6.0f).Set("time", 0.5f).Set("delay", 0.25f);
    args.onComplete = [&] { ++completes; };
    Tween::Start(object, TweenKind::MoveTo, args);
    // Fifteen frames are exactly the 0.25 s delay.
    Frames(15);
    EXPECT_FLOAT_EQ(object.GetTransform().Position().x, 0) << "still in its delay";
    Frames(15);
    // Of the 0.5 s now passed, 0.25 s was delay, so the move is half done: 3 of 6. The end comes
    // at 0.75 s, 45 frames in.
    EXPECT_NEAR(object.GetTransform().Position().x, 3, 0.05f);
    Frames(20);
    EXPECT_FLOAT_EQ(object.GetTransform().Position().x, 6);
    EXPECT_EQ(completes, 1);
    // The count is read one frame later, which leaves the finished tween time to be removed.
    Frames(1);
    EXPECT_EQ(Tween::Count(object), 0) << "a finished one-shot removes itself";
}

TEST_F(TweenTest, KindsReachTheirEnds) {
    struct Case {
        TweenKind kind;
        const char* argument;
        glm::vec3 amount;
        glm::vec3 start, expected;
        bool rotation = false, scale = false;
    };
    // MoveFrom starts at the given position and ends where the object stood; a punch and a shake
    // also come back to the start. The other kinds end at the start combined with the amount.
    const Case cases[] = {
        {TweenKind::MoveBy, "amount", {1, 2, 0}, {1, 1, 0}, {2, 3, 0}},
        {TweenKind::MoveFrom, "position", {5, 0, 0}, {1, 1, 0}, {1, 1, 0}},
        {TweenKind::ScaleAdd, "amount", {1, 1, 0}, {1, 1, 1}, {2, 2, 1}, false, true},
        {TweenKind::ScaleBy, "amount", {2, 3, 1}, {1, 1, 1}, {2, 3, 1}, false, true},
        {TweenKind::RotateAdd, "amount", {0, 0, 90}, {0, 0, 0}, {0, 0, 90}, true},
        {TweenKind::PunchPosition, "amount", {1, 0, 0}, {1, 1, 0}, {1, 1, 0}},
        {TweenKind::ShakePosition, "amount", {1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
    };
    for (auto& c : cases) {
        auto& target = Rt().CreateObject("Case");
        target.GetTransform().SetLocalPosition(c.start);
        if (c.scale) target.GetTransform().SetLocalScale(c.start);
        TweenArgs args;
        args.Set(c.argument, c.amount).Set("time", 0.5f);
        Tween::Start(target, c.kind, args);
        Frames(10);
        // With the 10 frames before, 35 frames or 0.58 s have passed, beyond the 0.5 s a case
        // lasts.
        Frames(25);
        auto& t = target.GetTransform();
        glm::vec3 got = c.rotation ? t.LocalEulerAngles() : c.scale ? t.LocalScale() : t.LocalPosition();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << static_cast<int>(c.kind);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << static_cast<int>(c.kind);
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f) << static_cast<int>(c.kind);
    }
}

TEST_F(TweenTest, LoopsUntilStoppedAndDiesWithItsObject) {
    std::vector<float> values;
    int runs = 0;
    TweenArgs pingPong;
    pingPong.Set("from", 0.0f).Set("to", 1.0f).Set("time", 0.25f).Set("looptype", std::string("pingPong"));
    pingPong.Set("name", std::string("glow"));
    // The value has the type of "from" and "to"; std::get throws if they were not floats.
    pingPong.onUpdate = [&](const TweenValue& v) { values.push_back(std::get<float>(v)); };
    pingPong.onComplete = [&] { ++runs; };
    Tween::Start(object, TweenKind::ValueTo, pingPong);
    TweenArgs other;
    other.Set("x", 1.0f).Set("looptype", std::string("loop"));
    Tween::Start(object, TweenKind::MoveTo, other);
    // A run takes 15 frames, so two runs end at frame 30. With one update a frame, values[14] is
    // the end of the first and values[29] the end of the second.
    Frames(31);
    EXPECT_EQ(runs, 2) << "called back after every run";
    EXPECT_FLOAT_EQ(values[14], 1);
    EXPECT_NEAR(values[29], 0, 1e-4f) << "the second run goes back";
    Tween::Stop(object, "glow");
    // The unnamed MoveTo loop is what remains, since Stop matched only the name "glow".
    EXPECT_EQ(Tween::Count(object), 1);
    Frames(30);
    EXPECT_EQ(runs, 2) << "stopping calls nothing";

    // A callback whose target has gone is skipped; destroying the object ends its tweens.
    auto& listener = Rt().CreateObject("Listener");
    TweenArgs fade;
    fade.Set("from", render::Color{1, 1, 1, 1}).Set("to", render::Color{1, 1, 1, 0}).Set("time", 0.1f);
    fade.onComplete = [&] { ++runs; };
    // The callback is tied to the listener, which is destroyed before the 0.1 s fade can finish.
    fade.onCompleteTarget = Ref<Object>(&listener);
    Tween::Start(object, TweenKind::ValueTo, fade);
    Rt().DestroyImmediate(listener);
    Frames(10);
    EXPECT_EQ(runs, 2);
    Rt().DestroyImmediate(object);
    // The looping move was still running when its object went; this frame has to pass without
    // touching it.
    Frames(1);
}

TEST(AnimationCurveTest, EvaluatesBetweenKeysAndClampsOutside) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 1);
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(line.Evaluate(1), 0.5f);
    EXPECT_FLOAT_EQ(line.Evaluate(5), 1);
    AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});  // flat tangents: an S
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // Between flat tangents the curve is 3t² - 2t³, which at 0.25 gives about 0.156, below the
    // straight line.
    EXPECT_LT(ease.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);
}

}  // namespace
}  // namespace yk::anim
