/*
 * Checks that ParseDebugCount reads plain digits up to 4294967295 and gives 0 for a sign, a space,
 * a letter, an empty text or a larger number.
 */
#include "shell/home/debug_menu_popup.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugCounts, OnlyAnUnsignedNumberCounts) {
    const std::pair<const char*, std::uint32_t> table[] = {
        {"25", 25},       {"0", 0}, {"", 0}, {"-3", 0}, {"12a", 0}, {" 7", 0}, {"4294967295", 4294967295u},
        {"4294967296", 0}};
    for (const auto& [text, count] : table) EXPECT_EQ(shell::ParseDebugCount(text), count) << text;
}

}  // namespace
