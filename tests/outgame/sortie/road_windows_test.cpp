// Windows of the stage road that come only after some play, reached by it and looked at as drawn: the welcome of a
// companion that a story brings, and the gold question before a result's second box.
#include <gtest/gtest.h>

#include "battle/scene/battle_scene.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "platform/objects/runtime.h"
#include "shell/core/game_manager.h"
#include "support/battle_pilot.h"
#include "support/driver_test.h"

namespace {

using yk::testing::BattlePilot;
using yk::testing::kToTheMap;
using yk::testing::ShotInBuild;

/// Back to the map through home, so that it shows what the server now holds.
constexpr std::string_view kThroughHome = yk::testing::kThen<yk::testing::kMapToHome, yk::testing::kHomeToMap>;

class RoadWindows : public yk::testing::DriverTest {};

// The story of 松風の丘 brings Tavi: back on the map, the party's new member is presented before anything else.
TEST_F(RoadWindows, AStoryThatBringsACompanionEndsInItsWelcomeOnTheMap) {
    ASSERT_TRUE(Run(kToTheMap));
    PlayTheRoadTo(4);
    ASSERT_TRUE(Run(std::string(kThroughHome) +
                    "wait StageNode3\nframes 300\ntap StageNode3\nwait Stage4\nframes 20\n"
                    "tap Stage4\nwait-scene Story\nframes 240\ntap Story/Engine/UI/Skip\n"
                    "wait-scene Sortie\nwait \"仲間になった！\"\nframes 60\n" +
                    ShotInBuild("map-new-companion.png") + "\ntap \"OK\"\nwait-gone \"仲間になった！\"\nframes 30"));
}

// Each foe of 灯籠の並木 may drop a box, so the stage is played again until its result holds two: the first opens
// for nothing, the second asks for its gold, and opens once paid.
TEST_F(RoadWindows, TheSecondBoxOfAResultAsksForItsGoldFirst) {
    ASSERT_TRUE(Run(kToTheMap));
    PlayTheRoadTo(3);
    ASSERT_TRUE(Run(std::string(kThroughHome) +
                    "wait StageNode2\nframes 120\ntap StageNode2\nwait Stage3\nframes 20\ntap Stage3\n"
                    "wait \"出撃準備\"\nframes 20\ntap \"出撃\"\nwait-scene Battle"));
    // Two of the three foes drop a box one play in three: twenty plays without are one run in 3,500.
    constexpr int kMostPlays = 20;
    StageClearPopup* result = nullptr;
    for (int play = 1; !result; ++play) {
        ASSERT_LE(play, kMostPlays) << "no result with two boxes";
        ASSERT_TRUE(Run("wait-gone \"ステージクリア\"\nframes 200"));
        BattlePilot(Drive()).Play(60 * 60 * 3);
        ASSERT_TRUE(BattlePilot::Scene().IsGoal()) << "play " << play;
        ASSERT_TRUE(Run("frames 300\nwait \"ステージクリア\"\nframes 300\ntap Gains/Next\nframes 30"));
        auto* shown = yk::Runtime::Current().FindObjectOfType<StageClearPopup>();
        ASSERT_NE(shown, nullptr);
        if (shown->Boxes().size() >= 2)
            result = shown;
        else
            ASSERT_TRUE(Run("tap \"もう一度\"\nwait-scene Battle"));
    }
    const std::uint32_t gold = result->ShownGold();
    ASSERT_TRUE(Run("tap Box1/Box\nwait \"入手アイテム\"\nframes 240\n" + ShotInBuild("result-box1-items.png") +
                    "\ntap Touch\nwait-gone \"入手アイテム\"\nframes 30"));
    const std::uint32_t afterFirst = result->ShownGold();
    EXPECT_GT(afterFirst, gold) << "the first box is free and holds gold";
    ASSERT_TRUE(Run("tap Box2/Box\nwait \"ゴールドを使って宝箱を開けますか？\"\nframes 30\nexpect \"10\"\n" +
                    ShotInBuild("result-paid-box.png")));
    ASSERT_TRUE(Run("tap \"はい\"\nwait \"入手アイテム\"\nframes 240\n" + ShotInBuild("result-box2-items.png") +
                    "\ntap Touch\nwait-gone \"入手アイテム\"\nframes 30\n" + ShotInBuild("result-two-boxes-open.png")));
    EXPECT_EQ(result->TreasureOpenCount(), 2);
    // The second box's gold comes on top of what was left once its price was paid.
    const auto box = GameManager::Instance()->DB()->TreasureTable().FindByID(result->Boxes()[1]);
    EXPECT_GE(result->ShownGold(), afterFirst - 10 + box->MinGold);
    EXPECT_LE(result->ShownGold(), afterFirst - 10 + box->MaxGold);
}

}  // namespace
