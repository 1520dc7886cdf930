// Seeded random input started in each scene of the game ends with no logged error, and the same seed and script
// give the same state.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "support/driver_test.h"

namespace yk::testing {
namespace {

struct Start {
    const char* scene;
    std::string route;
};

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) joined += part;
    return joined;
}

const std::string kAtHome = Join({kToTheMap, kMapToHome, "frames 60\n"});

const Start kStarts[] = {
    {"Title", "wait-scene Title\nframes 60\n"},
    {"Story", Join({kToTheFirstStory, "frames 240\n"})},
    {"Sortie", Join({kToTheMap})},
    {"Battle", Join({kToTheMap, kMapToStageTwo})},
    {"Home", kAtHome},
    {"Casino", Join({kAtHome, "tap \"カジノ\"\nwait-scene Casino\nwait-gone Cover\n"})},
    {"Poker", Join({kAtHome,
                    "tap \"カジノ\"\nwait-scene Casino\nwait \"ポーカー\"\nwait-gone Cover\ntap \"ポーカー\"\n"
                    "wait-scene Poker\n"})},
    {"Valentine", Join({kAtHome, "tap Valentine\nwait-scene Valentine\n"})},
};

class RandomInputTest : public DriverTest, public ::testing::WithParamInterface<Start> {};

TEST_P(RandomInputTest, LeavesNoErrorBehind) {
    options.seed = 11;
    ASSERT_TRUE(Run(GetParam().route));
    ASSERT_TRUE(Run("monkey 2400\nframes 60"));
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
