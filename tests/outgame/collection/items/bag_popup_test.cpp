/*
 * Covers the paging, text and stamina helpers behind the bag and equipment windows by calling them
 * directly on values and in-memory user entities. No window is opened, and the recovery test plays
 * the server by filling in the reply itself.
 */
#include "outgame/collection/items/bag_popup.h"

#include <gtest/gtest.h>

#include "outgame/collection/common/page_cursor.h"
#include "outgame/collection/items/equipment_popup.h"

namespace collection {
namespace {

TEST(Paging, PagesWrapAtBothEndsAndAnEmptyListStaysOnTheFirst) {
    // A partly filled last page counts as a page: 25 entries at 24 each need 2.
    EXPECT_EQ(PageCount(0, 24), 0);
    EXPECT_EQ(PageCount(24, 24), 1);
    EXPECT_EQ(PageCount(25, 24), 2);
    EXPECT_EQ(PageCount(5, 4), 2);

    // Pages count from 0 and the label adds 1. Going back from page 0 of 3 lands on page 2, shown
    // as 3/3.
    PageCursor three{0, 3};
    three.Previous();
    EXPECT_EQ(three.Label(), "3/3");
    three.Next();
    EXPECT_EQ(three.Label(), "1/3");
    EXPECT_EQ(PageCursor({1, 2}).First(24), 24u);

    // With no pages there is nothing to wrap to, so a turn must leave the page at 0.
    PageCursor none{0, 0};
    none.Next();
    none.Previous();
    EXPECT_EQ(none.page, 0);
    EXPECT_EQ(none.Label(), "1/0");
}

TEST(BagTexts, PicturesLoseSpriteAndDictionaryNumbersHaveThreeDigits) {
    EXPECT_EQ(BagThumbnailAddress("Sprite/Item/stamina_dango.png"), "Item/stamina_dango.png");
    // The folder name is removed wherever it occurs, not just at the front.
    EXPECT_EQ(BagThumbnailAddress("Sprite/Item/Sprite/x"), "Item/x");
    EXPECT_EQ(DictionaryNumber(7), "No.007");
    EXPECT_EQ(DictionaryNumber(42), "No.042");
    EXPECT_EQ(DictionaryNumber(1234), "No.1234");
}

TEST(BagTexts, OnlyTheFourStaminaItemsCanBeUsed) {
    for (std::uint32_t id : {101u, 102u, 103u, 104u}) EXPECT_TRUE(IsStaminaItem(id)) << id;
    for (std::uint32_t id : {100u, 105u, 201u, 0u}) EXPECT_FALSE(IsStaminaItem(id)) << id;
}

TEST(BagTexts, TheHerosNameInMasterTextsIsTheUsers) {
    EXPECT_EQ(WithUserName("ヴェサの剣。ヴェサが使う。", "アキ"), "アキの剣。アキが使う。");
    // The inserted name is not searched again; otherwise a user name containing the hero's would
    // keep growing.
    EXPECT_EQ(WithUserName("ヴェサ", "ヴェサヴェサ"), "ヴェサヴェサ");
    EXPECT_EQ(WithUserName("名のない剣", "アキ"), "名のない剣");
}

TEST(StaminaUse, TheAnswerReachesOrbsStacksAndStaminaTogether) {
    userdata::UserEntity user;
    userdata::UserItemListEntity items;
    userdata::UserStaminaEntity stamina;
    ServerShared::UserItem dango;
    dango.ID = "i1";
    dango.MasterID = 101;
    dango.Num = 3;
    items.Update(dango);

    userdata::out::RecoveryStaminaOutput refused;
    refused.AfterFreeOrb = 9;
    ApplyRecovery(refused, user, items, stamina);
    EXPECT_EQ(user.FreeOrb(), 0u) << "a reply without its stamina record changes nothing";

    userdata::out::RecoveryStaminaOutput output;
    output.AfterFreeOrb = 4;
    dango.Num = 2;
    output.AfterUserItems = std::vector{std::make_shared<ServerShared::UserItem>(dango)};
    ServerShared::UserStamina after;
    // A value above the maximum of 120 is stored as it comes, not cut down.
    after.CurrentStamina = 150;
    after.MaxStamina = 120;
    output.AfterUserStamina = std::make_shared<ServerShared::UserStamina>(after);
    // Taken before the reply is applied, so the check on it fails if the stack is swapped for a
    // new object instead of being updated in place.
    const auto held = FindStack(items, 101);
    ApplyRecovery(output, user, items, stamina);
    EXPECT_EQ(user.FreeOrb(), 4u);
    EXPECT_EQ(held->Num(), 2u) << "the stack a screen holds sees the new count";
    EXPECT_EQ(stamina.CurrentStamina(), 150u);
    EXPECT_EQ(FindStack(items, 102), nullptr);
}

}  // namespace
}  // namespace collection
