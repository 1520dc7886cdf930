#include "shell/home/home_scene.h"

#include <gtest/gtest.h>

namespace {

TEST(HomeCounters, GroupDigitsInThreesWhateverTheLocale) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {8589934590, "8,589,934,590"},  // paid and free orbs together pass 32 bits
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(shell::GroupDigits(value), text) << value;
}

TEST(HomeCounters, RankGaugeIsFullWithoutANextRank) {
    EXPECT_EQ(shell::RankGaugeFill(nullptr, 1, 0), 1.0f);
}

}  // namespace
