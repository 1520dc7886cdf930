// Seeded random input started in each scene of the game ends with no logged error, and with a clean end of the game
// wherever the input leaves it; the same seed and script give the same state.
//
// The runs are short here. A longer one is asked for by hand: YOIAKARI_MONKEY_FRAMES sets the frames of random
// input after each start and YOIAKARI_MONKEY_SEED the seed, e.g. a million frames started in the last boss:
//     YOIAKARI_MONKEY_FRAMES=1000000 journey_tests --gtest_filter='Scenes/RandomInputTest.*/ChapterTwoBoss'
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "outgame/collection/event/valentine_stage_select.h"
#include "outgame/sortie/battle_scene_arg.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

struct Start {
    const char* scene;
    std::string route;
    /// A battle stage that the run is kept in. Unless the route leads into it, the road to it is played and the run
    /// is put into it from the map, as its stand-by window puts a party into it: the stages of later chapters and
    /// the bosses, which a new account has not opened yet.
    std::uint32_t stage = 0;
    bool routeEnters = false;
};

/// Random input would soon leave a battle: the pause window, which Escape or the pause button opens, is mostly its
/// give-up button. A run in a battle never taps that button, and is put back into its stage after every stretch of
/// frames that left it (cleared, or given up at the continue window), so that it spends its frames there.
constexpr std::uint64_t kBattleStretch = 600;
constexpr std::string_view kGiveUp = "PausePopup/Content/Giveup";

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) joined += part;
    return joined;
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* text = std::getenv(name);
    if (!text || !*text) return otherwise;
    std::uint64_t value = 0;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc{} || end != view.data() + view.size()) {
        ADD_FAILURE() << name << " is not a number: " << text;
        return otherwise;
    }
    return value;
}

const std::string kAtHome = Join({kToTheMap, kMapToHome, "frames 60\n"});
const std::string kMenu = Join({kAtHome, "tap MenuButton\nwait Menu/Grid/Shop\n"});

const Start kStarts[] = {
    {"Title", "wait-scene Title\nframes 60\n"},
    {"Story", Join({kToTheFirstStory, "frames 240\n"})},
    {"Sortie", Join({kToTheMap})},
    {"Battle", Join({kToTheMap, kMapToStageTwo}), 2, true},
    {"ChapterOneShrine", Join({kToTheMap}), 5},
    {"ChapterOneBoss", Join({kToTheMap}), 8},
    {"ChapterTwoVillage", Join({kToTheMap}), 12},
    {"ChapterTwo", Join({kToTheMap}), 15},
    {"ChapterTwoSteps", Join({kToTheMap}), 16},
    {"ChapterTwoBoss", Join({kToTheMap}), 17},
    {"ChapterSelect", Join({kToTheMap, "tap ChapterSelect\nframes 60\n"})},
    {"LoginBonus", Join({kToTheMap, kTapHome, "wait CloseBonus\n"})},
    {"EventBoss", Join({kToTheMap}), 1030},
    {"Home", kAtHome},
    {"StorySelect", Join({kAtHome, "tap Sortie\nwait Content/Story\n"})},
    {"Missions", Join({kMenu, "tap Menu/Grid/Mission\nwait CloseMissions\nframes 30\n"})},
    {"Mail", Join({kMenu, "tap Menu/Grid/Mail\nwait CloseMail\nframes 30\n"})},
    {"Shop", Join({kMenu, "tap Menu/Grid/Shop\nwait TabWeapon\nframes 30\n"})},
    {"Roster", Join({kMenu, kMenuToTheRoster})},
    {"Dictionary", Join({kMenu, "tap Menu/Grid/Dictionary\nwait Close\nframes 30\n"})},
    {"Casino", Join({kAtHome, "tap \"カジノ\"\nwait-scene Casino\nwait-gone Cover\n"})},
    {"Poker", Join({kAtHome,
                    "tap \"カジノ\"\nwait-scene Casino\nwait \"ポーカー\"\nwait-gone Cover\ntap \"ポーカー\"\n"
                    "wait-scene Poker\n"})},
    {"Valentine", Join({kAtHome, "tap Valentine\nwait-scene Valentine\n"})},
};

class RandomInputTest : public DriverTest, public ::testing::WithParamInterface<Start> {
protected:
    bool InBattle() {
        const Scene* scene = Drive().Rt().ActiveScene();
        return scene && scene->Name() == "Battle" && !AppSceneManager::Instance().IsTransition();
    }
    void EnterStage(std::uint32_t id) {
        const auto& db = *GameManager::Instance()->DB();
        sortie::BattleArgument argument;
        if (const auto event = db.ValentineStageTable().TryFindByID(id))
            argument.StageData = collection::EventStageAsStage(*event);
        else if (const auto stage = db.StageTable().TryFindByID(id))
            argument.StageData = *stage;
        ASSERT_EQ(argument.StageData.ID, id) << "no battle stage " << id;
        AppSceneManager::Instance().Transition(std::move(argument), false);
        ASSERT_TRUE(Run("wait-scene Battle\nframes 200"));
    }
};

TEST_P(RandomInputTest, LeavesNoErrorBehind) {
    options.seed = FromEnvironment("YOIAKARI_MONKEY_SEED", 11);
    const auto frames = FromEnvironment("YOIAKARI_MONKEY_FRAMES", 2400);
    const Start& start = GetParam();
    ASSERT_TRUE(Run(start.route));
    if (start.stage && !start.routeEnters) {
        // The server takes the clear of an open stage only.
        if (GameManager::Instance()->DB()->StageTable().TryFindByID(start.stage)) PlayTheRoadTo(start.stage);
        ASSERT_NO_FATAL_FAILURE(EnterStage(start.stage));
    }
    // The game ends as the input stops, whatever is under way (the test's end checks how the end went).
    if (!start.stage) {
        ASSERT_TRUE(Run("monkey " + std::to_string(frames)));
        return;
    }
    for (std::uint64_t done = 0; done < frames; done += kBattleStretch) {
        ASSERT_TRUE(Run(fmt::format("monkey {} {}", std::min(kBattleStretch, frames - done), kGiveUp)));
        if (InBattle()) continue;
        ASSERT_TRUE(Run("frames 120"));  // a transition under way ends
        if (!InBattle()) ASSERT_NO_FATAL_FAILURE(EnterStage(start.stage));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, RandomInputTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.scene); });

// Two runs of one script on fresh data folders, with the seed that the monkey and the game draw from.
std::string StateAfter(std::uint64_t seed) {
    std::ostringstream out;
    drive::DriverOptions options;
    options.seed = seed;
    drive::Driver driver(options, out);
    std::istringstream script(Join({kToTheMap, kMapToStageTwo, "monkey 900\nstate-hash\n"}));
    EXPECT_EQ(driver.RunScript(script, "repeat.drive"), 0) << out.str();
    return out.str();
}

TEST(RepeatTest, TheSameSeedAndScriptGiveTheSameState) {
    const std::string first = StateAfter(5);
    EXPECT_EQ(StateAfter(5), first);
    EXPECT_NE(StateAfter(6), first);
}

}  // namespace
}  // namespace yk::testing
