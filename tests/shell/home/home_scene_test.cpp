/*
 * Checks that the rank gauge reads full without a next rank.
 */
#include "shell/home/home_scene.h"

#include <gtest/gtest.h>

namespace {

TEST(HomeCounters, RankGaugeIsFullWithoutANextRank) {
    EXPECT_EQ(shell::RankGaugeFill(nullptr, 1, 0), 1.0f);
}

}  // namespace
