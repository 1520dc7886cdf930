// Resent requests: the client's retry sends the same bytes again, with no request id.

#include <gtest/gtest.h>

#include <future>

#include "manual_clock.h"
#include "server/replay_guard.h"
#include "server_fixture.h"
#include "service/protocol/legacy.h"

namespace server::testing {
namespace {

using ServerShared::Text;
using Bytes = wire::Bytes;

// Sends whole requests through a running server. The tests depend on which request came just
// before, so an extra call between two steps can change their outcome.
class ReplayTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        user = CreateUser();
        Ok("/IUserService/ReadStory", Args(Text(user), 1u, std::vector<std::uint32_t>{}), user);
        const ServerShared::PlayerData player = Snapshot(user);
        // Built once and sent again unchanged, since a resend is recognised by its bytes. The
        // stage record is looked up after story 1 was read; ByMaster would return null for a stage
        // not in the list.
        enter = Args(Text(user), ByMaster(player.Stages, 2)->ID, player.Parties->front()->ID,
                     std::optional<std::int32_t>(10), false, false, false, std::vector<std::uint32_t>{1});
    }

    // This is a GetUser call of the same user, so using it puts another request between two
    // battles.
    std::uint32_t Stamina() { return Snapshot(user).Stamina->CurrentStamina; }

    std::string user;
    Bytes enter;
};

TEST_F(ReplayTest, ABattleResentRightAfterItsReplyIsAnsweredAgainAndAppliedOnce) {
    const RawReply first = Ok("/IUserService/EnterStage", enter, user);
    // Nothing may come between this call and the first.
    const RawReply again = client->Call("/IUserService/EnterStage", enter, {user});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.body, first.body);
    // A battle takes 10 stamina here: 120 becomes 110 after one. Had the resend been applied too,
    // it would be 100, the value that the real second battle reaches below.
    EXPECT_EQ(Stamina(), 110u);
    // A refresh came between, so the same bytes are a new battle.
    Ok("/IUserService/EnterStage", enter, user);
    EXPECT_EQ(Stamina(), 100u);
}

TEST_F(ReplayTest, TheStoredReplyOutlivesARestart) {
    using ServerShared::Legacy::OpenTreasureContent;
    const Bytes open = Args(Text(user), std::vector<OpenTreasureContent::ItemData>{{.MasterID = 102, .Num = 1}},
                            std::vector<OpenTreasureContent::EquipmentData>{}, 30u, 10u);
    const RawReply first = Ok("/IUserService/OpenTreasure", open, user);
    // The new server starts with nothing in memory, so the reply it repeats must have been kept in
    // the data folder.
    Restart();
    EXPECT_EQ(Ok("/IUserService/OpenTreasure", open, user).body, first.body);
    const ServerShared::PlayerData player = Snapshot(user);
    // The account began with 1000 gold and the treasure gave 20. Opening it twice would give more
    // and use up another item.
    EXPECT_EQ(player.Gold, 1020u);
    EXPECT_EQ(ByMaster(player.Items, 102)->Num, 1u);
}

// Two equal purchases in a row both count, unlike a resent battle: 1000 - 2 * 100 = 800.
TEST_F(ReplayTest, IdenticalPurchasesAreRealPlay) {
    const Bytes buy = Args(Text(user), 1u);
    Ok("/IUserService/BuyItemByGold", buy, user);
    Ok("/IUserService/BuyItemByGold", buy, user);
    EXPECT_EQ(Snapshot(user).Gold, 800u);
    EXPECT_EQ(ByMaster(Snapshot(user).Items, 101)->Num, 5u);
}

// The guard alone, with a clock the test moves.
class ReplayGuardTest : public ::testing::Test {
protected:
    // Declared before the guard, which is built from it and is destroyed first.
    ManualClock clock;
    ReplayGuard guard{clock};
    const Bytes body = {0x92, 0xA1, 'u', 0x01};
};

// Walks through the life of a request: Arrive gives a ticket, Answered stores the reply under it
// and Delivered tells whether the reply went out. The time between the last two decides along with
// `sent`.
TEST_F(ReplayGuardTest, ATwinReplaysOnlyWhenTheFirstReplyWasLost) {
    struct Row {
        const char* what;
        bool sent;
        std::chrono::seconds took;
        bool replays;
    };
    // A reply sent after 1 s counts as received. One sent after 25 s does not, although the
    // sending itself succeeded.
    const Row rows[] = {
        {"delivered in time", true, std::chrono::seconds(1), false},
        {"not delivered", false, std::chrono::seconds(1), true},
        {"delivered after the client gave up", true, std::chrono::seconds(25), true},
    };
    for (const Row& row : rows) {
        // A user of its own for each row keeps the history of one row out of the next.
        const std::string user = row.what;
        const auto first = guard.Arrive(user, "/IUserService/BuyGold", body, true);
        EXPECT_FALSE(first.replay);
        guard.Answered(first.ticket, Bytes{0x83});
        clock.Advance(row.took);
        guard.Delivered(first.ticket, row.sent);
        const auto twin = guard.Arrive(user, "/IUserService/BuyGold", body, true);
        EXPECT_EQ(twin.replay.has_value(), row.replays) << row.what;
        if (twin.replay) EXPECT_EQ(*twin.replay, Bytes{0x83});
        // A replayed twin has a ticket as well and must be settled in the same way, or the request
        // after it would find it still under way.
        guard.Answered(twin.ticket, Bytes{0x84});
        guard.Delivered(twin.ticket, true);
        // Once a reply went through, the next identical request is a new one.
        EXPECT_FALSE(guard.Arrive(user, "/IUserService/BuyGold", body, true).replay) << row.what;
    }
}

TEST_F(ReplayGuardTest, ATwinOfAnUnansweredRequestWaitsForItsReply) {
    const auto first = guard.Arrive("u", "/IUserService/BuyGold", body, true);
    auto twin = std::async(std::launch::async, [&] { return guard.Arrive("u", "/IUserService/BuyGold", body, true); });
    // Still blocked after 50 ms, so the twin is waiting in Arrive on its own thread.
    EXPECT_EQ(twin.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    guard.Answered(first.ticket, Bytes{0x80});
    guard.Delivered(first.ticket, true);
    // This twin was already waiting when the answer came, so it gets the reply even though the
    // first was delivered. In the next test the twin comes after the answer, and there delivery
    // decides.
    EXPECT_EQ(twin.get().replay, Bytes{0x80});
}

TEST_F(ReplayGuardTest, ATwinOfAReplyOnItsWayWaitsToLearnWhetherItArrived) {
    for (const bool sent : {true, false}) {
        const std::string user = sent ? "sent" : "lost";
        const auto first = guard.Arrive(user, "/IUserService/BuyGold", body, true);
        guard.Answered(first.ticket, Bytes{0x80});
        auto twin =
            std::async(std::launch::async, [&] { return guard.Arrive(user, "/IUserService/BuyGold", body, true); });
        EXPECT_EQ(twin.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        guard.Delivered(first.ticket, sent);
        EXPECT_EQ(twin.get().replay.has_value(), !sent);  // a reply that arrived makes the twin a second purchase
    }
}

TEST_F(ReplayGuardTest, ARefusedFirstIsNotReplayed) {
    const auto first = guard.Arrive("u", "/IUserService/BuyGold", body, true);
    // No reply to store means the request was refused. The next Arrive then returns without
    // waiting for Delivered.
    guard.Answered(first.ticket, std::nullopt);
    EXPECT_FALSE(guard.Arrive("u", "/IUserService/BuyGold", body, true).replay);
}

// The pending user is the oldest of all but has no answer yet. The 100,000 users after it are
// settled one by one, which pushes out the oldest of them, "0".
TEST_F(ReplayGuardTest, ForgetsSettledUsersPastItsLimitButNotOnesUnderWay) {
    const auto pending = guard.Arrive("pending", "/IUserService/BuyGold", body, true);
    for (int i = 0; i < 100'000; ++i) {
        const auto arrival = guard.Arrive(std::to_string(i), "/IUserService/GetUser", body, false);
        guard.Answered(arrival.ticket, Bytes{0x80});
        guard.Delivered(arrival.ticket, true);
    }
    EXPECT_FALSE(guard.Arrive("0", "/IUserService/GetUser", body, false).historyKnown);
    // With false as the last argument, Arrive returns at once although the first request is
    // unanswered; with true it would wait here and the test would hang.
    EXPECT_TRUE(guard.Arrive("pending", "/IUserService/BuyGold", body, false).sameAsPrevious);
    guard.Answered(pending.ticket, Bytes{0x81});
    guard.Delivered(pending.ticket, true);
}

// History is kept per user and reaches back one request. After a GetUser in between, the same
// battle no longer counts as a repeat, and user "v" has no history although the bytes equal those
// of "u".
TEST_F(ReplayGuardTest, TellsWhetherTheUsersPreviousRequestWasTheSame) {
    EXPECT_FALSE(guard.Arrive("u", "/IUserService/EnterStage", body, false).historyKnown);
    const auto same = guard.Arrive("u", "/IUserService/EnterStage", body, false);
    EXPECT_TRUE(same.historyKnown && same.sameAsPrevious);
    guard.Arrive("u", "/IUserService/GetUser", {0xA1, 'u'}, false);
    EXPECT_FALSE(guard.Arrive("u", "/IUserService/EnterStage", body, false).sameAsPrevious);
    EXPECT_FALSE(guard.Arrive("v", "/IUserService/EnterStage", body, false).historyKnown);
}

}  // namespace
}  // namespace server::testing
