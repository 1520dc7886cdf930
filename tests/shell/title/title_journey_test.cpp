// The title through the driver: a second start, the take-over from a second device, a pending treasure box,
// maintenance, the debug button, and what the player is told of an account the server does not know, a damaged
// account save and master data that cannot be read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/installers.h"
#include "drive/driver.h"
#include "framework/util/string_extensions.h"
#include "platform/ui/text.h"
#include "resources/local_data_repository.h"
#include "service/rpc/rpc_context.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/master_db_repository.h"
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

/// The question of the yes/no window that shows, once one does; "" when none comes.
std::string Question(drive::Driver& driver) {
    constexpr std::string_view kMessage = "\"YesNoPopup (Prefab)/Content/Message/Text\"";
    if (!RunOn(driver, fmt::format("wait {}", kMessage))) return {};
    const auto* text = driver.Find(kMessage)->GetComponent<ui::Text>();
    return text ? text->GetText() : std::string();
}

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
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

TEST_F(TitleJourneyTest, ADamagedAccountSaveIsToldAndOffersTheTakeOver) {
    ASSERT_TRUE(Run(kToTheFirstStory));
    auto* disk = dynamic_cast<OrvCA::LocalData::LocalDataRepository*>(
        Service<OrvCA::LocalData::ILocalDataRepository>(Drive()).get());
    ASSERT_NE(disk, nullptr);
    const fs::path account = disk->FilePathOf(std::string(userdata::Account::kFileName));
    ASSERT_TRUE(fs::exists(account));
    std::ofstream(account, std::ios::binary | std::ios::trunc) << "not an account";

    ASSERT_TRUE(Run("restart\nwait-scene Title"));
    EXPECT_TRUE(Holds(Question(Drive()), "アカウント情報を\n読み込めませんでした")) << Question(Drive());
    ASSERT_TRUE(Run(ShotInBuild("title-damaged-save.png")));
    EXPECT_FALSE(Service<userdata::AccountEntity>(Drive())->HasAccount());
    ASSERT_TRUE(Run("tap Yes\nwait Accept\nexpect Transfer"));
}

/// Master data whose first fetch arrives cut short, as from a server that broke off, and whole after that.
class CutOnceMasterData final : public master::IMasterDbDataStore {
public:
    explicit CutOnceMasterData(std::shared_ptr<master::IMasterDbDataStore> server) : _server(std::move(server)) {}
    yk::Task<wire::Bytes> GetAsync() override {
        wire::Bytes blob = co_await _server->GetAsync();
        if (_fetches++ == 0) blob.resize(blob.size() / 2);
        co_return blob;
    }
    yk::Task<ServerShared::DateTime> GetUpdateDateAsync() override { return _server->GetUpdateDateAsync(); }

private:
    std::shared_ptr<master::IMasterDbDataStore> _server;
    int _fetches = 0;
};

class UnreadableMasterTest : public DriverTest {
protected:
    UnreadableMasterTest() {
        options.install = [](GameHost& host) {
            InstallGame(host);
            host.Rt().Services().BindFactory<master::IMasterDbDataStore>(
                [](Container& c) {
                    return std::make_shared<CutOnceMasterData>(
                        std::make_shared<master::MasterDbFromServerDataStore>(c.Resolve<service::IRpcContext>()));
                },
                std::string(master::DataStoreId::FromServer));
        };
    }
};

TEST_F(UnreadableMasterTest, MasterDataThatCannotBeReadIsToldAndTriedAgain) {
    ASSERT_TRUE(
        Run("wait-scene Title\nframes 240\ntap Tap\nwait Agree\ntap Agree\nwait Ok\ntap Name\ntype Aki\n"
            "tap Ok\nwait Yes\ntap Yes\nwait-gone Yes\nframes 10"));
    EXPECT_TRUE(Holds(Question(Drive()), "マスターデータを読み込めませんでした")) << Question(Drive());
    ASSERT_TRUE(Run(ShotInBuild("title-master-unreadable.png") + "\ntap Yes\nwait-scene Story"));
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

class LostAccountJourneyTest : public OwnServerTest {
protected:
    /// A device that has played, then the server's accounts lost: the device comes back to a server that does not
    /// know it and plays on to the title's question.
    drive::Driver& PlayThenLoseTheAccount() {
        _device = std::make_unique<drive::Driver>(Device("device"), _out);
        EXPECT_TRUE(RunOn(*_device, kToTheFirstStory));
        _server.Stop();
        fs::remove_all(_root / "server");
        _port = _server.Start(_root / "server", "127.0.0.1", _port, _serverOptions);
        EXPECT_TRUE(RunOn(*_device,
                          "restart\nwait-scene Title\nframes 240\ntap Tap\nwait Yes\ntap Yes\nwait-gone Yes\n"
                          "frames 10"));
        const std::string question = Question(*_device);
        EXPECT_TRUE(Holds(question, "サーバーに\n見つかりませんでした")) << question;
        EXPECT_TRUE(RunOn(*_device, "frames 30"));
        return *_device;
    }
    ~LostAccountJourneyTest() override {
        if (_device) EXPECT_TRUE(EndOn(*_device));
    }

    std::unique_ptr<drive::Driver> _device;
};

TEST_F(LostAccountJourneyTest, AnAccountTheServerDoesNotKnowIsToldAndStartsAfresh) {
    drive::Driver& device = PlayThenLoseTheAccount();
    ASSERT_TRUE(RunOn(device, ShotInBuild("title-unknown-account.png") +
                                  "\ntap \"はじめから\"\nwait Agree\ntap Agree\n"
                                  "wait Ok\ntap Name\ntype Aki\ntap Ok\nwait Yes\ntap Yes\nwait-scene Story"));
    EXPECT_TRUE(Service<userdata::AccountEntity>(device)->HasAccount());
    EXPECT_FALSE(Service<userdata::AccountEntity>(device)->UnknownToServer());
}

TEST_F(LostAccountJourneyTest, AnAccountTheServerDoesNotKnowOffersTheTakeOverAndAsksAgainAtTheNextTap) {
    drive::Driver& device = PlayThenLoseTheAccount();
    ASSERT_TRUE(
        RunOn(device, "tap \"引継ぎ\"\nwait Accept\ntap Close\nwait-gone Accept\nframes 30\ntap Tap\nframes 10"));
    EXPECT_TRUE(Holds(Question(device), "サーバーに\n見つかりませんでした"));
}

}  // namespace
}  // namespace yk::testing
