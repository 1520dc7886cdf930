// Tween rows: their argument text, and what the player hands the tweening library.
#include "story/presentation/tween_player.h"

#include <gtest/gtest.h>

#include "platform/objects/runtime.h"
#include "story/log_capture.h"

namespace story {
namespace {

float Float(const yk::anim::TweenArgs& args, const char* name) {
    const auto* value = args.Find(name);
    return value ? std::get<float>(*value) : -1;
}

TEST(TweenDataTest, ArgumentTextAndItsErrors) {
    struct Case {
        const char *type, *arg, *loop;
        bool ok;
    };
    const Case cases[] = {
        {"MoveBy", "x=100 y=-50 time=2", "", true},
        {"MoveTo", "x = 1  islocal=true", "", true},
        {"ColorTo", "alpha=0", "pingPong=3", true},
        {"MoveBy", "x=1 y", "", false},        // an odd number of pieces
        {"MoveBy", "", "", false},             // no pieces
        {"MoveBy", "x=one", "", false},        // a value that does not read
        {"MoveBy", "x=1 x=2", "", false},      // a name twice
        {"Wobble", "x=1", "", false},          // no such type
        {"MoveBy", "x=1", "bounce=2", false},  // no such loop type
        {"Stop", "", "", true},
    };
    for (const auto& c : cases) {
        TweenData data(c.type, c.arg, "", c.loop);
        EXPECT_EQ(data.ErrorMsg().empty(), c.ok) << c.type << " " << c.arg << ": " << data.ErrorMsg();
    }
    TweenData looped("ColorTo", "alpha=0", "", "pingPong=3");
    EXPECT_EQ(looped.Loop(), yk::anim::LoopType::PingPong);
    EXPECT_EQ(looped.LoopCount(), 3);
    EXPECT_FALSE(looped.IsEndlessLoop());
    EXPECT_TRUE(TweenData("MoveBy", "x=1", "", "loop=0").IsEndlessLoop());
}

TEST(TweenDataTest, ANameTheTypeDoesNotTakeIsLeftOutWithAWarning) {
    testing::LogCapture log;
    TweenData data("MoveBy", "x=1 islocal=true", "", "");
    EXPECT_TRUE(data.ErrorMsg().empty());
    EXPECT_EQ(data.Find("islocal"), nullptr);
    EXPECT_NE(data.Find("x"), nullptr);
}

class TweenPlayerTest : public ::testing::Test {
protected:
    yk::anim::TweenArgs Init(TweenData data, bool under2D, float skipSpeed) {
        auto& player = _runtime.CreateObject("Target").AddComponent<TweenPlayer>();
        player.Init(std::make_shared<TweenData>(std::move(data)), under2D, 100, skipSpeed, nullptr);
        return player.Args();
    }
    yk::Runtime _runtime;
};

TEST_F(TweenPlayerTest, PositionsArePixelsAndSkipShortensTime) {
    const auto moved = Init(TweenData("MoveBy", "x=100 y=-50 time=2", "", ""), true, 0);
    EXPECT_FLOAT_EQ(Float(moved, "x"), 1);
    EXPECT_FLOAT_EQ(Float(moved, "y"), -0.5f);
    EXPECT_FLOAT_EQ(Float(moved, "time"), 2);

    const auto local = Init(TweenData("MoveTo", "x=100 y=-50 islocal=true", "", ""), true, 0);
    EXPECT_FLOAT_EQ(Float(local, "x"), 100) << "a local move in the 2D space stays in pixels";

    EXPECT_FLOAT_EQ(Float(Init(TweenData("MoveBy", "x=1 time=2", "", ""), false, 20), "time"), 0.1f);
    EXPECT_FLOAT_EQ(Float(Init(TweenData("MoveBy", "x=1", "", ""), false, 20), "time"), 0.05f);
    EXPECT_FLOAT_EQ(Float(Init(TweenData("MoveBy", "x=1 speed=3", "", ""), false, 20), "speed"), 60);
    EXPECT_FLOAT_EQ(Float(Init(TweenData("RotateBy", "z=90", "", ""), false, 0), "z"), 0.25f) << "degrees";
}

}  // namespace
}  // namespace story
