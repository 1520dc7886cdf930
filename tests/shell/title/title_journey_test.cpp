// The title through the driver: a second start, the take-over from a second device, a pending treasure box,
// maintenance and the debug button.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "drive/driver.h"
#include "framework/util/string_extensions.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/user_entities.h"
#include "shell/core/game_manager.h"
#include "shell/shell_journey.h"

namespace yk::testing {
namespace {

namespace fs = std::filesystem;

template <class T>
std::shared_ptr<T> Service(drive::Driver& driver) {
    return driver.Rt().Services().Resolve<T>();
}

class TitleJourneyTest : public DriverTest {
protected:
    std::string UserId() { return Service<userdata::AccountEntity>(Drive())->Account().UserID.value_or(""); }
};

TEST_F(TitleJourneyTest, ASecondStartGoesStraightHomeWithTheSameAccount) {
    ASSERT_TRUE(Run(kToTheFirstStory));
    const std::string first = UserId();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(Run("restart"));
    ASSERT_TRUE(StartToHome(Drive()));
    EXPECT_EQ(UserId(), first);
    EXPECT_EQ(Service<userdata::UserEntity>(Drive())->ID(), first);
    EXPECT_TRUE(Run("expect \"" + OrvLib::Extensions::GroupDigits(Service<userdata::UserEntity>(Drive())->Gold()) +
                    "\"\n" + ShotInBuild("title-second-start.png")));
}

TEST_F(TitleJourneyTest, APendingTreasureIsOpenedOnTheWayHomeAndCleared) {
    ASSERT_TRUE(Run(kToTheFirstStory));
    const auto settings = Service<userdata::SystemDataEntity>(Drive());
    // The stage result wrote the box down, then the game ended before it was opened.
    settings->SystemData()->ResultTempTreasureID = 10001;
    settings->Save();
    ASSERT_TRUE(Run("restart"));
    ASSERT_TRUE(StartToHome(Drive()));
    EXPECT_EQ(Service<userdata::SystemDataEntity>(Drive())->SystemData()->ResultTempTreasureID, 0);
    // The box is free on the result screen, but the title pays 10 for it: never below the gold it had minus 10.
    EXPECT_GE(Service<userdata::UserEntity>(Drive())->Gold(), 990u);
    ASSERT_TRUE(Run("restart"));
    ASSERT_TRUE(StartToHome(Drive()));
}

TEST_F(TitleJourneyTest, ATreasureTheTablesLackIsDroppedSoThePlayerIsNotLockedOut) {
    ASSERT_TRUE(Run(kToTheFirstStory));
    const auto settings = Service<userdata::SystemDataEntity>(Drive());
    settings->SystemData()->ResultTempTreasureID = 987654;
    settings->Save();
    ASSERT_TRUE(Run("restart"));
    ASSERT_TRUE(StartToHome(Drive()));
    EXPECT_EQ(Service<userdata::SystemDataEntity>(Drive())->SystemData()->ResultTempTreasureID, 0);
}

TEST_F(TitleJourneyTest, MaintenanceAnswersTheTapWithItsNoticeAndStaysAtTheTitle) {
    // The remote configuration as this game keeps it: a file of the persistent folder.
    fs::create_directories(*options.game.dataDir / "data");
    std::ofstream(*options.game.dataDir / "data" / "RemoteConfig.json") << R"({"IsMaintenamce": 1})";
    ASSERT_TRUE(Run("wait-scene Title\nframes 240\ntap Tap\nwait \"メンテナンス中です\"\n" +
                    ShotInBuild("title-maintenance.png")));
    EXPECT_TRUE(GameManager::Instance()->IsMaintenamce());
    ASSERT_TRUE(Run("tap \"OK\"\nwait-gone \"メンテナンス中です\"\nframes 30\nwait-scene Title"));
    EXPECT_EQ(Drive().Find("Agree"), nullptr) << "no terms during maintenance";
}

TEST_F(TitleJourneyTest, TheDebugButtonIsAbsentWithoutDebug) {
    ASSERT_TRUE(Run("wait-scene Title\nframes 240\nexpect Transfer"));
    EXPECT_FALSE(Run("expect Debug"));
}

class DebugTitleJourneyTest : public DriverTest {
protected:
    DebugTitleJourneyTest() { options.game.debug = true; }
};

TEST_F(DebugTitleJourneyTest, TheDebugMenuOpensFromTheTitleWithEmptyListsBeforeTheMasterData) {
    ASSERT_TRUE(Run("wait-scene Title\nframes 240\ntap Debug\nwait OpenAll\n" + ShotInBuild("title-debug-menu.png")));
    // Nothing to grant yet: no database, no account.
    ASSERT_TRUE(Run("tap Gold/Add\nframes 10\ntap CloseMenu\nwait-gone OpenAll"));
}

/// Two devices on one server: the first makes the account, the second takes it over with its id and token.
class TakeOverJourneyTest : public OwnServerTest {};

TEST_F(TakeOverJourneyTest, TheRightTokenTakesTheAccountOverAndTheWrongOneFindsNoUser) {
    std::string userId, token;
    {
        drive::Driver first(Device("first"), _out);
        ASSERT_TRUE(RunOn(first, kToTheFirstStory));
        // The token is part of the user's data, which home loads.
        ASSERT_TRUE(RunOn(first, "restart"));
        ASSERT_TRUE(StartToHome(first));
        userId = Service<userdata::AccountEntity>(first)->Account().UserID.value_or("");
        token = Service<userdata::UserEntity>(first)->AccountConnectionToken().value_or("");
        ASSERT_FALSE(token.empty());
        EXPECT_TRUE(EndOn(first));
    }
    drive::Driver second(Device("second"), _out);
    ASSERT_TRUE(
        RunOn(second, fmt::format("wait-scene Title\nframes 240\ntap Transfer\nwait Accept\ntap UserId\ntype {}\n"
                                  "tap Token\ntype wrong{}\ntap Accept\nwait \"ユーザーが見つかりませんでした\"\n"
                                  "{}\ntap \"OK\"\nwait-gone \"ユーザーが見つかりませんでした\"",
                                  userId, token, ShotInBuild("title-takeover-wrong.png"))));
    EXPECT_FALSE(Service<userdata::AccountEntity>(second)->HasAccount());
    ASSERT_TRUE(RunOn(second, "tap Token"));
    for (std::size_t i = 0; i < token.size() + 5; ++i) ASSERT_TRUE(RunOn(second, "key Backspace"));
    ASSERT_TRUE(RunOn(second, fmt::format("type {}\ntap Accept\nwait \"引継ぎが完了しました。\"\n"
                                          "{}\ntap \"OK\"\nframes 30",
                                          token, ShotInBuild("title-takeover-done.png"))));
    EXPECT_EQ(Service<userdata::AccountEntity>(second)->Account().UserID.value_or(""), userId);
    // The next tap logs in as that user: the download question, not the terms.
    ASSERT_TRUE(RunOn(second, "tap Tap\nwait Yes\ntap Yes\nwait-scene Home\nwait-gone Cover"));
    EXPECT_EQ(Service<userdata::UserEntity>(second)->ID(), userId);
    EXPECT_TRUE(EndOn(second));
}

}  // namespace
}  // namespace yk::testing
