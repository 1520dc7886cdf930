// The user entities: merging by id, the stacks, the profile, and the login-bonus day rule.
#include <gtest/gtest.h>

#include "battle/formulas/battle_utility.h"
#include "platform/os/clock.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/progress_entities.h"

namespace userdata {
namespace {

using ServerShared::UserCharacter;
using ServerShared::UserItem;

// The growth formulas award experience to the entities themselves.
static_assert(BattleUtility::RankedUser<UserEntity>);
static_assert(BattleUtility::LevelledCharacter<UserCharacterEntity>);
static_assert(BattleUtility::UserEquipment<UserEquipmentEntity>);

// Only the ID and level are set; the other fields keep their defaults. The record is shared
// because the list's Update takes shared records, which lets a test pass a null one.
std::shared_ptr<UserCharacter> Character(const char* id, std::uint32_t level) {
    auto record = std::make_shared<UserCharacter>();
    record->ID = id;
    record->Level = level;
    return record;
}

std::shared_ptr<UserItem> Item(const char* id, std::uint32_t masterId, std::uint32_t num) {
    return std::make_shared<UserItem>(UserItem{id, masterId, num});
}

// Update merges by ID. A known ID has its existing entity rewritten, an unknown one is appended,
// and an entity the update does not mention stays where it is.
TEST(ListEntities, MergeByIdKeepingElementsAndOrder) {
    UserCharacterListEntity list;
    list.Update(std::vector{Character("c1", 3), Character("c2", 1)});
    // `before` and `c1` are held across the next update to tell two things apart: the list object
    // is replaced by a new one, while the entities inside it are carried over.
    const auto before = list.List();
    const auto c1 = before->at(0);

    // The input is out of order and has a null on purpose: c1 keeps slot 0, c2 keeps slot 1, the
    // null is skipped and c3 goes last. The element type is spelled out because it cannot be
    // deduced from a list that mixes records with nullptr.
    list.Update(std::vector<std::shared_ptr<UserCharacter>>{Character("c3", 1), nullptr, Character("c1", 5)});
    // This refers into the list as it stands now. The next update may swap that list out, so
    // `after` is not read beyond this block.
    const auto& after = *list.List();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], c1);  // the same object, now at level 5
    EXPECT_EQ(c1->Level(), 5u);
    EXPECT_EQ(after[1]->ID(), "c2");
    EXPECT_EQ(after[2]->ID(), "c3");
    EXPECT_EQ(before->size(), 2u);  // a screen iterating the old list is undisturbed

    // A missing list means "nothing sent" and leaves the three characters alone. Only Clear
    // empties the list.
    list.Update(std::nullopt);
    EXPECT_EQ(list.List()->size(), 3u);
    list.Clear();
    EXPECT_TRUE(list.List()->empty());
}

TEST(ListEntities, ItemsAddByMasterIdAndUpdateById) {
    UserItemListEntity items;
    items.Update(std::vector{Item("i1", 101, 2)});

    // Add looks for a stack with the same master ID. 101 is already held by i1, so the count
    // becomes 2 + 3 = 5, and the incoming ID i9 is dropped in favour of i1.
    items.Add(*Item("i9", 101, 3));
    ASSERT_EQ(items.List()->size(), 1u);
    EXPECT_EQ(items.List()->at(0)->ID(), "i1");
    EXPECT_EQ(items.List()->at(0)->Num(), 5u);

    items.Add(*Item("i2", 102, 1));
    EXPECT_EQ(items.List()->at(1)->ID(), "i2");

    // Update matches on ID alone. No entity is called i9, because Add folded it into i1, so it
    // becomes a third entry and two stacks now share master ID 101.
    items.Update(*Item("i9", 101, 3));
    ASSERT_EQ(items.List()->size(), 3u);
    EXPECT_EQ(items.List()->at(2)->MasterID(), 101u);

    // Equipment does not stack: adding the very same piece twice, ID included, leaves two entries.
    UserEquipmentListEntity equipments;
    const ServerShared::UserEquipment piece{"e1", 7, 1, 0, 0};
    equipments.Add(piece);
    equipments.Add(piece);
    EXPECT_EQ(equipments.List()->size(), 2u);
}

TEST(UserEntity, TakesBalancesFromTheReplyAndIsUnchangedWithoutASnapshot) {
    UserEntity user;
    // A user that was never loaded already reports one friend, and the snapshot below leaves that
    // number as it is.
    EXPECT_EQ(user.FriendNum(), 1u);
    out::GetUserOutput reply;
    // A default reply has no PlayerData. Update throws instead of applying the balances alone, so
    // Loaded stays false.
    EXPECT_THROW(user.Update(reply), std::invalid_argument);
    EXPECT_FALSE(user.Loaded());

    // The orb balance arrives twice, 5 on the reply and 9 inside PlayerData. The reply's value
    // wins, in ToAPIData as well.
    reply.Orb = 5;
    reply.FreeOrb = 6;
    reply.PlayerData = std::make_shared<ServerShared::PlayerData>();
    reply.PlayerData->ID = "u1";
    reply.PlayerData->Orb = 9;
    reply.PlayerData->Level = 4;
    // The record's ticket count is signed but the entity's is not. A negative count reads as 0
    // instead of wrapping to a huge number.
    reply.PlayerData->SkipTicket = -3;
    user.Update(reply);
    EXPECT_TRUE(user.Loaded());
    EXPECT_EQ(user.Orb(), 5u);
    EXPECT_EQ(user.FreeOrb(), 6u);
    EXPECT_EQ(user.Level(), 4);
    EXPECT_EQ(user.SkipTicket(), 0u);
    EXPECT_EQ(user.FriendNum(), 1u);
    EXPECT_EQ(user.ToAPIData().Orb, 5u);
}

TEST(UserEntities, PartiesAndMailsCopyTheirRecords) {
    UserPartyEntity party;
    party.Update({"p1", "Party", "a", "", std::nullopt});
    auto ids = party.CharacterIDs();
    // The three slots come back in order, with an empty string and a missing value kept apart. The
    // first slot is the main character.
    EXPECT_EQ(ids, (std::vector<Text>{"a", "", std::nullopt}));
    ids[0] = "changed";
    EXPECT_EQ(party.MainCharacterID(), "a");

    ServerShared::UserMail record;
    record.Id = "m1";
    // The null between the two items is skipped, so the item with ID 101 ends up at index 1.
    record.Items = std::vector<std::shared_ptr<ServerShared::MailItem>>{
        std::make_shared<ServerShared::MailItem>(ServerShared::MailItem{MailItemType::Gold, 0, 100}), nullptr,
        std::make_shared<ServerShared::MailItem>(ServerShared::MailItem{MailItemType::Item, 101, 2})};
    UserMailEntity mail;
    mail.Update(record);
    ASSERT_EQ(mail.Items().size(), 2u);
    EXPECT_EQ(mail.Items()[0].Num, 100u);
    EXPECT_EQ(mail.Items()[1].ItemID, 101u);
    mail.Open();
    EXPECT_TRUE(mail.IsRead());

    // Unlike the list entities, which ignore a missing list, a mail whose items are missing ends
    // up with none; the two from the previous record must not linger.
    record.Items.reset();
    mail.Update(record);
    EXPECT_TRUE(mail.Items().empty());
}

class LoginBonusDay : public ::testing::Test {
protected:
    // The clock member is already constructed when this body runs. The destructor takes the
    // pointer back while the member still exists, so the global never points at a dead clock.
    LoginBonusDay() { yk::Clock::SetCurrent(&clock); }
    ~LoginBonusDay() override { yk::Clock::SetCurrent(nullptr); }
    yk::ManualClock clock;
};

TEST_F(LoginBonusDay, OneClaimPerCalendarDayInJapan) {
    // 2021-01-31 20:00 UTC is 2021-02-01 05:00 in Tokyo.
    constexpr std::int64_t kJan31At20Utc = 1612123200;
    // That is 19:00 in Tokyo, still 31 January there, and so the day before the noon used as
    // "now".
    constexpr std::int64_t kJan31At10Utc = 1612087200;
    // With the next day's noon this pair crosses a year. Both day of month and day of year drop to
    // 1, so comparing either of them alone would go wrong.
    constexpr std::int64_t kDec31At12Tokyo = 1609383600;  // 2020-12-31 03:00 UTC
    constexpr std::int64_t kFeb1NoonTokyo = 1612148400;   // 2021-02-01 03:00 UTC
    constexpr std::int64_t kJan1NoonTokyo = 1609470000;   // 2021-01-01 03:00 UTC
    struct Case {
        std::int64_t claimed;
        std::int64_t now;
        bool canGet;
    };
    // The first row has different UTC dates but one Tokyo day, so the claim is refused. In the
    // third only 17 hours have passed, yet the Tokyo day has changed, so it is allowed: the rule
    // is the calendar day, not 24 hours.
    const Case cases[] = {
        {kJan31At20Utc, kFeb1NoonTokyo, false},
        {kJan31At20Utc, kFeb1NoonTokyo + 86400, true},
        {kJan31At10Utc, kFeb1NoonTokyo, true},
        {kDec31At12Tokyo, kJan1NoonTokyo, true},
        // The device's own zone does not matter: 23:59 in Tokyo is still the day of the claim.
        {kJan31At20Utc, kFeb1NoonTokyo + 11 * 3600 + 59 * 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        LoginBonusDataEntity entity;
        LoginBonusData data;
        data.LoginBonusCounts[1] = 2;
        data.LoginBonusGetTime[1] = DateTime{c.claimed, 0};
        entity.UpdateData(data);
        clock.SetWall({c.now, 0});
        EXPECT_EQ(entity.CheckCanGet(1), c.canGet);
        // Bonus 2 has no entry in either map, which counts as never claimed: it can be taken and
        // its count is 0.
        EXPECT_TRUE(entity.CheckCanGet(2));
        EXPECT_EQ(entity.GetCount(1), 2u);
        EXPECT_EQ(entity.GetCount(2), 0u);
    }

    LoginBonusDataEntity empty;
    EXPECT_TRUE(empty.CheckCanGet(1));
    EXPECT_EQ(empty.GetCount(1), 0u);
    EXPECT_EQ(TokyoDay(DateTime{}.seconds), TokyoDay(DateTime::kYearOneSeconds));
}

}  // namespace
}  // namespace userdata
