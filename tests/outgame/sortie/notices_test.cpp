/*
 * Checks the rules behind the notice windows directly on their functions and entities, without
 * running the game. Paging and the carousel are plain index arithmetic, with wrapping and empty
 * lists as the edge cases. Mission rows are tried twice: once for the progress text read from the
 * player's counters, once for how an entity splits them into kinds and publishes each page to its
 * subscribers. Reward and mail pictures are looked up in a small database built in memory.
 */
#include <gtest/gtest.h>

#include "masterdata/immutable_builder.h"
#include "outgame/sortie/notices/login_bonus_popup.h"
#include "outgame/sortie/notices/mail_popup.h"
#include "outgame/sortie/notices/mission_popup.h"
#include "outgame/sortie/notices/news_popup.h"
#include "outgame/sortie/notices/paging.h"

namespace {

using Popup::MissionPopup::MissionProgressText;
using Popup::MissionPopup::MissionType;
using Popup::MissionPopup::Domain::Entity::MissionPopupEntity;

// The kind decides which list a row belongs to, while the type picks the counter it is measured
// by. Where the goal stands depends on the type: Arg1 for login days, Arg2 when Arg1 names a
// character.
master::MissionDetails Row(std::uint32_t id, std::uint32_t kind, std::uint8_t type = 0, std::uint32_t arg1 = 0,
                           std::uint32_t arg2 = 0) {
    master::MissionDetails row;
    row.Id = id;
    row.MissionMasterID = kind;
    row.Type = type;
    row.Arg1 = arg1;
    row.Arg2 = arg2;
    return row;
}

TEST(Paging, PagesWrapAtBothEnds) {
    // The count rounds up, so 10 rows fill two pages of five and 11 need a third. No rows still
    // make one page.
    const std::pair<std::size_t, std::int32_t> pages[] = {{0, 1}, {4, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 2}, {11, 3}};
    for (const auto& [rows, count] : pages) EXPECT_EQ(sortie::PageCount(rows, 5), count) << rows;
    EXPECT_EQ(sortie::NextPage(2, 2), 1);
    EXPECT_EQ(sortie::PrevPage(1, 2), 2);
    EXPECT_EQ(sortie::NextPage(1, 1), 1);
    EXPECT_EQ(sortie::PrevPage(1, 1), 1);
    // Pages count from 1 but first is an index from 0: page 2 of 9 rows starts at row 5 and holds
    // the remaining 4.
    EXPECT_EQ(sortie::RowsOfPage(2, 6, 5).count, 1u);
    EXPECT_EQ(sortie::RowsOfPage(2, 9, 5).first, 5u);
    EXPECT_EQ(sortie::RowsOfPage(2, 9, 5).count, 4u);
    EXPECT_EQ(sortie::RowsOfPage(1, 0, 5).count, 0u);
}

TEST(MissionProgress, ReadsTheCounterOfItsTypeAgainstItsGoal) {
    userdata::MissionCountEntity counts;
    userdata::MissionCounts values;
    values.TotalLoginDays = 2;
    values.CharacterUseCount = {{1, 4}};
    values.OpenTreasureNum = 7;
    counts.UpdateCounts(values);
    // Row 2 asks for 10 uses of character 1, who has 4; row 3 asks the same of character 3, who
    // has no entry and reads as 0. Types 4, 7 and 99 give an empty text instead of a count.
    const std::pair<master::MissionDetails, const char*> cases[] = {
        {Row(1, 1, 0, 3), "2/3"},    {Row(2, 1, 1, 1, 10), "4/10"}, {Row(3, 1, 1, 3, 10), "0/10"},
        {Row(4, 1, 2, 9, 5), "0/5"}, {Row(5, 1, 3, 2), "1/2"},      {Row(6, 1, 12, 10), "7/10"},
        {Row(7, 1, 4, 1), ""},       {Row(8, 1, 7, 1), ""},         {Row(9, 1, 99, 1), ""},
    };
    for (const auto& [row, text] : cases) EXPECT_EQ(MissionProgressText(row, counts, 1), text) << row.Id;
}

TEST(MissionPages, KindsSplitByMasterIdAndPagesFollowTheKind) {
    MissionPopupEntity entity;
    std::vector<master::MissionDetails> rows;
    for (std::uint32_t id = 1; id <= 6; ++id) rows.push_back(Row(id, 1));
    for (std::uint32_t id = 7; id <= 9; ++id) rows.push_back(Row(id, 2));
    entity.UpdateMissionDatas(rows);
    std::vector<std::size_t> shown;
    // Subscribing after the rows are loaded keeps that first load out of the record. What follows
    // is the one row left on page 2, the three daily rows, then an empty page for the kind without
    // rows.
    entity.OnChangePageSubject.AsObservable().Subscribe(
        [&](const std::vector<master::MissionDetails>& page) { shown.push_back(page.size()); });
    EXPECT_EQ(entity.CurrentPageMax.Value(), 2);
    entity.NextPage();
    EXPECT_EQ(entity.CurrentPageNum.Value(), 2);
    entity.ChangeMissionType(MissionType::Daily);
    EXPECT_EQ(entity.CurrentPageNum.Value(), 1);
    EXPECT_EQ(entity.CurrentPageMax.Value(), 1);
    entity.ChangeMissionType(MissionType::Event);
    EXPECT_EQ(entity.CurrentPageMax.Value(), 1) << "a kind without rows still has a page";
    EXPECT_EQ(shown, (std::vector<std::size_t>{1, 3, 0}));
}

}  // namespace

namespace {

TEST(LoginBonusDays, TheClaimedDaysAndTheNextAreMarked) {
    using Popup::LoginBonusPopup::DayMarked;
    // The next day is marked along with the claimed ones, so 3 claimed give 4 marks, but 10
    // claimed stay at 10.
    for (const auto& [claimed, marked] : {std::pair{0u, 1u}, {3u, 4u}, {10u, 10u}}) {
        std::uint32_t count = 0;
        for (std::size_t day = 0; day < Popup::LoginBonusPopup::kDays; ++day) count += DayMarked(day, claimed);
        EXPECT_EQ(count, marked) << claimed;
    }
}

TEST(NoticePictures, RewardsWithoutAPictureShowNone) {
    auto builder = master::MemoryDatabase().ToImmutableBuilder();
    std::vector<master::Item> items(1);
    items[0].ID = 101;
    items[0].ThumbnailName = "Sprite/Item/101";
    builder.ReplaceAll(items);
    const auto db = builder.Build();
    master::LoginBonusDetail row;
    row.Type = 3;
    EXPECT_FALSE(Popup::LoginBonusPopup::RewardPicture(db, row)) << "an item reward without an item";
    row.ItemID = 101;
    EXPECT_EQ(Popup::LoginBonusPopup::RewardPicture(db, row), "Sprite/Item/101");
    row.ItemID = 102;
    EXPECT_FALSE(Popup::LoginBonusPopup::RewardPicture(db, row));
    // The item id is still the unknown 102, yet a picture comes back: this type doesn't depend on
    // the item table.
    row.Type = 1;
    EXPECT_EQ(Popup::LoginBonusPopup::RewardPicture(db, row), "Texture/UI/icon_gold256");
    row.Type = 9;
    EXPECT_FALSE(Popup::LoginBonusPopup::RewardPicture(db, row));

    ServerShared::MailItem odd;
    // The cast makes a mail type the picture lookup doesn't handle. Unlike an unknown reward type,
    // which yields no picture, it throws.
    odd.MailItemType = static_cast<ServerShared::MailItemType>(7);
    EXPECT_THROW(Popup::MailPopup::AttachmentPicture(db, userdata::UserMailEntity::Item(odd)), std::out_of_range);
}

}  // namespace

namespace {

TEST(NewsCarousel, AnyIndexNamesARowAndNoRowsNameNothing) {
    // Negative indices wrap upwards, which a bare % would not do: -7 % 3 is -1 in C++, and the row
    // wanted is 2.
    const std::pair<std::int64_t, std::size_t> three[] = {{-1, 2}, {0, 0}, {1, 1}, {2, 2}, {3, 0}, {-7, 2}};
    for (const auto& [index, row] : three) EXPECT_EQ(sortie::CarouselItem(index, 3), row) << index;
    for (const std::int64_t index : {-1, 0, 5}) EXPECT_EQ(sortie::CarouselItem(index, 1), 0u);
    // With no rows there is nothing to wrap onto, so the result is empty rather than row 0.
    EXPECT_FALSE(sortie::CarouselItem(0, 0));
    EXPECT_FALSE(sortie::CarouselItem(-1, 0));
}

}  // namespace
