// The bamboo grove of the second chapter, played by the keys with a party of three, its result's boxes opened one
// after another, the later ones for gold: each box's window lists what it held, and the result's first row of
// rewards takes five cells and its second row the rest. The screens are looked at throughout.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "battle/scene/battle_scene.h"
#include "engine/world/gameplay_system.h"
#include "support/battle_pilot.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

/// The result's rows of rewards take five cells in the first, the gold's among them, and the rest in the second.
constexpr std::size_t kFirstRowCells = 5;

class BoxRewardsJourney : public DriverTest {
protected:
    /// Cells that show in a row of the result's rewards, or a list of a window.
    std::size_t CellsOf(std::string_view target) {
        GameObject* row = Drive().Find(target);
        if (!row) return 0;
        std::size_t shown = 0;
        for (const auto& cell : row->Children()) shown += cell->ActiveInHierarchy() ? 1 : 0;
        return shown;
    }

    /// The box's window once every reward of it shows, then closed by a touch.
    void TakeTheRewards(std::size_t box) {
        ASSERT_TRUE(Run("wait \"入手アイテム\"\nframes 250"));
        ASSERT_TRUE(Run(ShotInBuild("box-rewards-box" + std::to_string(box + 1) + ".png")));
        _windowCells.push_back(CellsOf("ItemGetPopup (Prefab)/Content/Items"));
        ASSERT_TRUE(Run("tap Touch\nwait-gone \"入手アイテム\"\nframes 30"));
    }

    std::vector<std::size_t> _windowCells;
};

TEST_F(BoxRewardsJourney, TheBoxesOfAResultFillTheFirstRowOfRewardsAndTheSecondTakesTheRest) {
    // The boxes and what they hold are rolls of the run's one random source, which the map's and the battle's effects
    // draw on every frame, so they rest on everything drawn before. Boxes that hold more than the first row, about
    // one play of the grove in a hundred, come on this seed: three foes drop one, and the three hold five rewards
    // and the gold. A change in what is drawn before may want another seed.
    options.seed = 21;
    ASSERT_TRUE(Run(kToTheMap));
    PlayTheRoadTo(11);
    ASSERT_TRUE(GoHome());
    ASSERT_TRUE(Run(std::string(kHomeToMap) + "frames 600"));
    // The map greets each member that the stories on the road brought.
    while (Drive().Find("\"仲間になった！\"")) ASSERT_TRUE(Run("frames 30\ntap \"OK\"\nframes 60"));
    ASSERT_TRUE(
        Run("tap ChapterSelect\nwait \"第二章 黒き峰\"\nframes 10\ntap \"第二章 黒き峰\"\nframes 5\n"
            "tap \"決定\"\nframes 400\nwait StageNode7\nframes 30"));
    // The leader walks to the node first; a tap while the map still settles may go unanswered.
    for (int tap = 0; tap < 3 && !Drive().Find("Stage11"); ++tap) ASSERT_TRUE(Run("tap StageNode7\nframes 300"));
    ASSERT_TRUE(
        Run("wait Stage11\nframes 20\ntap Stage11\nwait \"出撃準備\"\nframes 20\ntap \"出撃\"\n"
            "wait-scene Battle\nframes 200"));
    ASSERT_EQ(BattlePilot::Scene().Players().size(), 3u);
    // The two members waiting show their portraits to swap in.
    ASSERT_TRUE(Run("expect Screen/Swap0\nexpect Screen/Swap1\n" + ShotInBuild("box-rewards-battle.png")));

    BattlePilot(Drive()).Play(60 * 240);
    ASSERT_TRUE(BattlePilot::Scene().IsGoal()) << "enemies left: " << BattlePilot::LivingEnemies().size();
    ASSERT_EQ(TorvaneEngine::GameplaySystem::DropTreasureIDs.size(), 3u) << "the rolls moved: see the seed";
    ASSERT_TRUE(Run("frames 300\nwait \"ステージクリア\"\nframes 300\ntap Gains/Next\nwait Box\nframes 30\n" +
                    ShotInBuild("box-rewards-closed.png")));

    // The first box is free.
    ASSERT_TRUE(Run("tap Box1/Box"));
    ASSERT_NO_FATAL_FAILURE(TakeTheRewards(0));
    // Every later one asks for gold first.
    for (std::size_t box = 1; box < 3; ++box) {
        ASSERT_TRUE(Run("tap Box" + std::to_string(box + 1) + "/Box"));
        ASSERT_TRUE(Run("wait \"ゴールドを使って宝箱を開けますか？\"\nframes 20\n" +
                        ShotInBuild("box-rewards-ask" + std::to_string(box + 1) + ".png") + "\ntap \"はい\""));
        ASSERT_NO_FATAL_FAILURE(TakeTheRewards(box));
    }
    EXPECT_EQ(_windowCells, (std::vector<std::size_t>{3, 1, 1})) << "the rewards each box's window listed; if they"
                                                                    " are fewer, the rolls moved: see the seed";
    ASSERT_TRUE(Run(ShotInBuild("box-rewards-result.png") + "\ncheck"));
    EXPECT_EQ(CellsOf("Drops/Area1"), kFirstRowCells);
    EXPECT_EQ(CellsOf("Drops/Area2"), 1u);
    ASSERT_TRUE(Run("tap \"おわる\"\nwait-scene Sortie"));
}

}  // namespace
}  // namespace yk::testing
