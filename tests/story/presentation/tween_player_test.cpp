// Tween rows: their argument text, and what the player hands the tweening library.
#include "story/presentation/tween_player.h"

#include <gtest/gtest.h>

#include "platform/objects/runtime.h"
#include "story/log_capture.h"
#include "story/presentation/lib/error_msg.h"

namespace story {
namespace {

// Gives -1 for a missing argument, so an absent name shows as a failed comparison. An argument
// that holds another type makes std::get throw.
float Float(const yk::anim::TweenArgs& args, const char* name) {
    const auto* value = args.Find(name);
    return value ? std::get<float>(*value) : -1;
}

TEST(TweenDataTest, ArgumentTextAndItsErrors) {
    struct Case {
        const char *type, *arg, *loop;
        bool ok;
    };
    // Each row expects either an empty error text or some error text; the wording is not compared.
    // Spaces round "=" are allowed, and "Stop" is accepted with no arguments where "MoveBy" is
    // not.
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
        // The third argument is the easing name, left empty here.
        TweenData data(c.type, c.arg, "", c.loop);
        EXPECT_EQ(data.ErrorMsg().empty(), c.ok) << c.type << " " << c.arg << ": " << data.ErrorMsg();
    }
    TweenData looped("ColorTo", "alpha=0", "", "pingPong=3");
    EXPECT_EQ(looped.Loop(), yk::anim::LoopType::PingPong);
    EXPECT_EQ(looped.LoopCount(), 3);
    EXPECT_FALSE(looped.IsEndlessLoop());
    // A loop count of 0 stands for endless, while the 3 above is a finite count.
    EXPECT_TRUE(TweenData("MoveBy", "x=1", "", "loop=0").IsEndlessLoop());
}

TEST(TweenDataTest, ANameTheTypeDoesNotTakeIsLeftOutWithAWarning) {
    testing::LogCapture log;
    // MoveTo accepts "islocal" in the table above but MoveBy does not take it. The extra name is
    // dropped while x survives, and the row still counts as valid.
    TweenData data("MoveBy", "x=1 islocal=true", "", "");
    EXPECT_TRUE(data.ErrorMsg().empty());
    EXPECT_EQ(data.Find("islocal"), nullptr);
    EXPECT_NE(data.Find("x"), nullptr);
}

class TweenPlayerTest : public ::testing::Test {
protected:
    // Makes a fresh object and player for each call, so calls within one test do not affect each
    // other. The 100 is the number of pixels to a unit, and a skip speed of 0 leaves the times
    // alone. The arguments are returned by value as they stand after Init, before any Play.
    yk::anim::TweenArgs Init(TweenData data, bool under2D, float skipSpeed) {
        auto& player = _runtime.CreateObject("Target").AddComponent<TweenPlayer>();
        player.Init(std::make_shared<TweenData>(std::move(data)), under2D, 100, skipSpeed, nullptr);
        return player.Args();
    }
    yk::Runtime _runtime;
};

TEST_F(TweenPlayerTest, PositionsArePixelsAndSkipShortensTime) {
    // 100 pixels / 100 = 1 unit and -50 / 100 = -0.5, while the time of 2 passes through
    // unchanged.
    const auto moved = Init(TweenData("MoveBy", "x=100 y=-50 time=2", "", ""), true, 0);
    EXPECT_FLOAT_EQ(Float(moved, "x"), 1);
    EXPECT_FLOAT_EQ(Float(moved, "y"), -0.5f);
    EXPECT_FLOAT_EQ(Float(moved, "time"), 2);

    const auto local = Init(TweenData("MoveTo", "x=100 y=-50 islocal=true", "", ""), true, 0);
    EXPECT_FLOAT_EQ(Float(local, "x"), 100) << "a local move in the 2D space stays in pixels";

    // Skip speed divides a time: 2 / 20 = 0.1.
    EXPECT_FLOAT_EQ(Float(Init(TweenData("MoveBy", "x=1 time=2", "", ""), false, 20), "time"), 0.1f);
    // With neither time nor speed in the row, the result is that of a time of 1: 1 / 20 = 0.05.
    EXPECT_FLOAT_EQ(Float(Init(TweenData("MoveBy", "x=1", "", ""), false, 20), "time"), 0.05f);
    // A speed is multiplied where a time is divided, 3 * 20 = 60, since both have to make the
    // tween end sooner.
    EXPECT_FLOAT_EQ(Float(Init(TweenData("MoveBy", "x=1 speed=3", "", ""), false, 20), "speed"), 60);
    // RotateBy is handed over in full turns, so 90 degrees become 90 / 360 = 0.25.
    EXPECT_FLOAT_EQ(Float(Init(TweenData("RotateBy", "z=90", "", ""), false, 0), "z"), 0.25f) << "degrees";
}

TEST_F(TweenPlayerTest, ANewTweenTakesThePlayersStillPlayingOnItsObjectAlongWhenItGoes) {
    yk::GameObject& target = _runtime.CreateObject("Target");
    int endlessDone = 0;
    int shortDone = 0;
    auto& endless = target.AddComponent<TweenPlayer>();
    // The callback captures local counters by reference, so the frames that may call it have to
    // run before this test returns.
    endless.Init(std::make_shared<TweenData>("MoveBy", "x=100 time=1", "", "loop=0"), false, 100, 0,
                 [&](TweenPlayer&) { ++endlessDone; });
    endless.Play();
    EXPECT_EQ(endlessDone, 1) << "an endless tween's command is done once it runs";

    auto& brief = target.AddComponent<TweenPlayer>();
    // The second player goes on the same object while the first is still looping, which is the
    // case where it takes the older one over.
    brief.Init(std::make_shared<TweenData>(TweenTypes::ScaleTo, "x=2 time=0.2"), false, 100, 0,
               [&](TweenPlayer&) { ++shortDone; });
    brief.Play();
    // Enough frames for the 0.2 second tween to finish and for its player to be removed.
    for (int i = 0; i < 30; ++i) _runtime.Frame();

    EXPECT_EQ(shortDone, 1);
    // Removing the adopted endless player must not report its end a second time.
    EXPECT_EQ(endlessDone, 1);
    EXPECT_TRUE(target.GetComponents<TweenPlayer>().empty()) << "the endless player went with the one that adopted it";
}

TEST_F(TweenPlayerTest, EndlessTweensAreSavedAndReadBackOntoAnObject) {
    testing::LogCapture log;
    yk::GameObject& target = _runtime.CreateObject("Target");
    auto& endless = target.AddComponent<TweenPlayer>();
    // "pingPong=0" combines a loop type with the endless count, so the round trip has to keep
    // both.
    endless.Init(std::make_shared<TweenData>("ShakePosition", "x=30 time=0.5", "easeInQuad", "pingPong=0"), false, 100,
                 0, nullptr);
    auto& once = target.AddComponent<TweenPlayer>();
    // A player with a finite tween on the same object, there to show that WriteSaveData passes
    // over it.
    once.Init(std::make_shared<TweenData>(TweenTypes::MoveBy, "x=1"), false, 100, 0, nullptr);

    BinaryWriter writer;
    TweenPlayer::WriteSaveData(writer, target);
    EXPECT_TRUE(log.errors.empty()) << "only the endless player is written";
    const std::vector<uint8_t> bytes = writer.TakeBytes();

    yk::GameObject& copy = _runtime.CreateObject("Copy");
    BinaryReader reader(bytes);
    TweenPlayer::ReadSaveData(reader, copy, false, 100);
    // Nothing may be left over: the reader has to take exactly the bytes the writer made, or
    // whatever follows in a save would be read from the wrong place.
    EXPECT_EQ(reader.Remaining(), 0u);
    const auto players = copy.GetComponents<TweenPlayer>();
    ASSERT_EQ(players.size(), 1u);
    const TweenData& data = *players[0]->Data();
    EXPECT_EQ(data.Type(), TweenTypes::ShakePosition);
    EXPECT_EQ(data.Loop(), yk::anim::LoopType::PingPong);
    EXPECT_TRUE(data.IsEndlessLoop());
    // The saved form holds the row's own arguments in pixels, not the converted ones. The
    // conversion runs again on reading, hence 30 / 100 = 0.3 below.
    EXPECT_EQ(data.MakeHashArray(), endless.Data()->MakeHashArray());
    EXPECT_FLOAT_EQ(Float(players[0]->Args(), "x"), 0.3f);
    EXPECT_FLOAT_EQ(Float(players[0]->Args(), "time"), 0.5f) << "read back at skip speed 1";

    // A one-shot description is written all the same, with the error.
    BinaryWriter single;
    once.Write(single);
    EXPECT_TRUE(log.HasError(ToString(ErrorMsg::TweenWrite)));
    BinaryReader back(single.Bytes());
    EXPECT_EQ(TweenData(back).Type(), TweenTypes::MoveBy);
}

TEST_F(TweenPlayerTest, SettingTheLocalFlagKeepsPixelsInThe2DSpace) {
    TweenData move("MoveTo", "x=100", "", "");
    EXPECT_FALSE(move.IsLocal());
    // Init takes the description by value, so the same object can be switched and tried again.
    // With the flag set, x stays at 100 pixels; with it cleared, x becomes 100 / 100 = 1.
    move.SetIsLocal(true);
    EXPECT_TRUE(move.IsLocal());
    EXPECT_FLOAT_EQ(Float(Init(move, true, 0), "x"), 100);
    move.SetIsLocal(false);
    EXPECT_FLOAT_EQ(Float(Init(move, true, 0), "x"), 1);
}

}  // namespace
}  // namespace story
