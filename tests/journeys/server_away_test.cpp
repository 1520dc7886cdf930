// The server going away in the middle of a battle: the clear at the goal asks whether to try again, and once the
// server is back the one clear is kept, with its experience and the next stage open, also after a restart. And a
// purchase that the player gives up on at that question goes back to the title, with nothing logged as an error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "drive/driver.h"
#include "service/userdata/server_use_cases.h"
#include "service/userdata/user_entities.h"
#include "shell/core/game_manager.h"
#include "shell/shell_journey.h"

namespace yk::testing {
namespace {

namespace fs = std::filesystem;

/// The goal journey, cut where the battle starts and where its clear shows.
struct GoalJourney {
    std::string toBattle, toGoal, afterClear;
};

GoalJourney ReadGoalJourney() {
    std::ifstream file(fs::path(__FILE__).parent_path() / "battle_goal.drive");
    GoalJourney journey;
    std::string* part = &journey.toBattle;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with('#')) continue;
        if (line == "wait \"ステージクリア\"") part = &journey.afterClear;
        *part += line + '\n';
        if (line == "wait-scene Battle") part = &journey.toGoal;
    }
    return journey;
}

class ServerAwayTest : public OwnServerTest {};

TEST_F(ServerAwayTest, AClearMadeWhileTheServerIsAwayIsKeptOnceItIsBack) {
    const GoalJourney journey = ReadGoalJourney();
    ASSERT_FALSE(journey.toGoal.empty());
    ASSERT_FALSE(journey.afterClear.empty());

    drive::Driver device(Device("device"), _out);
    ASSERT_TRUE(RunOn(device, journey.toBattle));
    _server.Stop();
    ASSERT_TRUE(RunOn(device, journey.toGoal));
    ASSERT_TRUE(RunOn(device, "wait Content/Yes\ntap Yes\nwait Content/Yes"));

    _server.Start(_root / "server", "127.0.0.1", _port, _serverOptions);
    // The channel may wait out its reconnection back-off (a second, more on a busy machine) and ask once more, as it
    // would a player, who taps again until the server answers.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (device.Find("Yes") && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ASSERT_TRUE(RunOn(device, "tap Yes\nframes 30"));
    }
    ASSERT_TRUE(RunOn(device, journey.afterClear));

    // The clear's rank points were granted once, and stay after a restart reads the account again.
    ASSERT_TRUE(RunOn(device, "restart"));
    ASSERT_TRUE(StartToHome(device));
    EXPECT_EQ(device.Rt().Services().Resolve<userdata::UserEntity>()->CurrentExp(), 10u);
    EXPECT_TRUE(EndOn(device));
}

TEST_F(ServerAwayTest, APurchaseGivenUpAtTheRetryQuestionEndsQuietlyAtTheTitle) {
    drive::Driver device(Device("device"), _out);
    ASSERT_TRUE(RunOn(device, kToTheFirstStory));
    ASSERT_TRUE(RunOn(device, "restart"));
    ASSERT_TRUE(StartToHome(device));
    ASSERT_TRUE(RunOn(device,
                      "tap MenuButton\nwait Menu/Grid/Shop\ntap Menu/Grid/Shop\nwait TabBattle\nframes 30\n"
                      "tap TabBattle\nwait Content/Battle/Slot1\ntap Content/Battle/Slot1\nwait Content/ItemBuy/Buy"));

    _server.Stop();
    // Every command below fails on an error in the game's log: the purchase that ends with "Retry failed" is not one.
    ASSERT_TRUE(
        RunOn(device, "tap Content/ItemBuy/Buy\nwait Content/No\ntap Content/No\nwait-scene Title\nframes 120"));
    EXPECT_EQ(device.ErrorCount(), 0);
}

// Quitting while the retry question is up ends the call that waits on the answer with the run, as cancelled, rather
// than leaving it to wait for ever on a question that nobody is left to answer.
TEST_F(ServerAwayTest, EndingTheGameWhileTheRetryQuestionIsUpEndsTheCallWaitingOnIt) {
    drive::Driver device(Device("device"), _out);
    ASSERT_TRUE(RunOn(device, kToTheFirstStory));
    ASSERT_TRUE(RunOn(device, "restart"));
    ASSERT_TRUE(StartToHome(device));

    _server.Stop();
    const Task<> call = device.Rt().Services().Resolve<userdata::IUserUseCase>()->GetAsync();
    ASSERT_TRUE(RunOn(device, "wait Content/Yes"));
    EXPECT_FALSE(call.IsDone());
    ASSERT_TRUE(EndOn(device));
    EXPECT_TRUE(call.IsDone());
    EXPECT_TRUE(call.IsCancelled());
}

TEST_F(ServerAwayTest, APurchaseDuringMaintenanceEndsQuietlyAtTheTitle) {
    drive::Driver device(Device("device"), _out);
    ASSERT_TRUE(RunOn(device, kToTheFirstStory));
    ASSERT_TRUE(RunOn(device, "restart"));
    ASSERT_TRUE(StartToHome(device));
    ASSERT_TRUE(RunOn(device,
                      "tap MenuButton\nwait Menu/Grid/Shop\ntap Menu/Grid/Shop\nwait TabBattle\nframes 30\n"
                      "tap TabBattle\nwait Content/Battle/Slot1\ntap Content/Battle/Slot1\nwait Content/ItemBuy/Buy"));

    // Maintenance begins while the player is in the shop: the notice is the whole answer to the purchase.
    GameManager::Instance()->SetIsMaintenamce(true);
    ASSERT_TRUE(RunOn(
        device, "tap Content/ItemBuy/Buy\nwait \"メンテナンス中です\"\ntap \"OK\"\nwait-scene Title\nframes 120"));
    EXPECT_EQ(device.ErrorCount(), 0);
}

}  // namespace
}  // namespace yk::testing
