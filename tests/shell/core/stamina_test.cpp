/*
 * Checks the stamina counted from a stored value and the time since its update, the reading of ISO
 * times, and the table of scenes. The count cases are offsets from one fixed instant, so no real
 * clock takes part and the results do not depend on when the tests run.
 */
#include "shell/core/stamina.h"

#include <gtest/gtest.h>

#include "platform/os/clock.h"
#include "shell/core/scene_args.h"

namespace {

using shell::CountStamina;
using shell::ParseIsoInstant;

// The same instant as 2023-11-14T22:13:20Z, which the ISO test below reads back.
constexpr yk::Instant kUpdate{1'700'000'000, 0};

yk::Instant After(double seconds) {
    return yk::Instant::FromDouble(kUpdate.ToDouble() + seconds);
}

TEST(StaminaCount, CountsWholePeriodsUpToTheMaximum) {
    struct Case {
        std::uint32_t current, max;
        // Seconds since the update, with one point for each 180. 7200 seconds would bring 40
        // points and 10 + 40 = 50, which the maximum cuts to 40.
        double elapsed;
        std::uint32_t expected;
    } cases[] = {
        {50, 40, 1000, 50},   // above the maximum: unchanged
        {10, 40, 539, 12},    // 10 + 2.99, truncated
        {10, 40, 7200, 40},   // capped
        {10, 40, 180, 11},    // one whole period
        {10, 40, -5000, 10},  // a device clock behind the server counts as no time
        {0, 40, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountStamina(c.current, c.max, kUpdate, After(c.elapsed)), c.expected) << c.elapsed;
}

TEST(StaminaCount, ReadsIsoTimesWithZoneAndFractions) {
    EXPECT_EQ(ParseIsoInstant("2023-11-14T22:13:20Z"), (yk::Instant{1'700'000'000, 0}));
    EXPECT_EQ(ParseIsoInstant("2023-11-15T07:13:20+09:00"), (yk::Instant{1'700'000'000, 0}));
    // An offset of -01:00 is taken away, so 21:13:20.5 becomes 22:13:20.5 UTC, and the half second
    // is kept as nanoseconds.
    EXPECT_EQ(ParseIsoInstant("2023-11-14T21:13:20.5-01:00"), (yk::Instant{1'700'000'000, 500'000'000}));
    // A time without a zone is refused rather than read as UTC or local, and so is month 13.
    for (const char* bad : {"", "2023-11-14", "2023-11-14T22:13:20", "2023-13-14T22:13:20Z", "nonsense"})
        EXPECT_FALSE(ParseIsoInstant(bad)) << bad;
    // Text that cannot be read gives back the second argument.
    EXPECT_EQ(shell::StaminaUpdateTime("garbage", kUpdate), kUpdate);
}

TEST(SceneTable, EveryArgumentLoadsItsSceneAloneAndUncached) {
    using namespace Constants;
    EXPECT_EQ(SceneArgs::ToStageSelect{}.Identifier(), Scenes::Sortie);
    EXPECT_EQ(SceneArgs::ToSortie{}.Identifier(), Scenes::Sortie);
    EXPECT_FALSE(SceneArgs::ToHome{}.IsNewDay);
    const SceneArgs::ToValentine valentine;
    EXPECT_TRUE(valentine.PreLoadScenes().empty());
    EXPECT_FALSE(valentine.Cache());
    EXPECT_EQ(SceneDefinition::ScenePaths().at(Scenes::Home), "Scenes/Home");
    EXPECT_EQ(SceneDefinition::ScenePaths().at(Scenes::StoryDebug), "Scenes/Debug/StoryDebug");
    EXPECT_EQ(SceneDefinition::ScenePaths().size(), 12u);
}

}  // namespace
