/*
 * Checks the stamina that one item of each id restores: 101 to 104 give 50, 100, 200 and 200, and
 * their neighbours 100 and 105 give 0.
 */
#include "shell/core/recovery_stamina_popup.h"

#include <gtest/gtest.h>

namespace {

TEST(StaminaItems, EachKindRestoresItsOwnAmountAndOtherItemsNothing) {
    const std::pair<std::uint32_t, std::int32_t> table[] = {{101, 50}, {102, 100}, {103, 200}, {104, 200},
                                                            {100, 0},  {105, 0},   {201, 0},   {401, 0}};
    for (const auto& [item, stamina] : table) EXPECT_EQ(shell::StaminaPerItem(item), stamina) << item;
}

}  // namespace
