// The client against the game's own server on loopback: an account from creation to a claimed login bonus, and
// maintenance switched on through the admin service.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/game_server.h"
#include "server/test_master.h"
#include "service/rpc/service_fixture.h"
#include "service/userdata/master_db_repository.h"
#include "service/userdata/server_use_cases.h"

namespace userdata {
namespace {

// Each test gets its own server process state: a new folder, a free port and a client wired by
// hand to the same entities the assertions read. Requests start at an entity or use case, travel
// over the channel, and their results are written back into `entities`.
class RealServer : public servicetest::ServiceTest {
protected:
    RealServer() {
        // The fixture's clock is a manual one. It is set to the system's time because the claim
        // check compares it with claim times that come from the running server, and both must
        // speak of the same day.
        clock.SetWall(yk::SystemClock().Now());
        folder = std::filesystem::temp_directory_path() / ("yoiakari-client-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        server::ServerOptions options;
        options.masterBlob = server::testing::TestMasterBlob();
        // The tests call AddGold on the debug service, so it has to be switched on.
        options.debugServices = true;
        // Port 0 lets the system choose, and Start returns the port it got. Connect comes before
        // the objects below because they are all built on the context.
        const int port = gameServer.Start(folder, "127.0.0.1", 0, options);
        Connect(port);

        repository = std::make_shared<UserRepository>(context);
        userUseCase = std::make_shared<UserUseCase>(account, entities, repository);
        userUseCase->Initialize();
        // The resolver gets a server store only. The null stores on either side are never reached,
        // since it resolves to the server one.
        masterRepository =
            std::make_shared<master::MasterDbRepository>(std::make_shared<master::MasterDbDataStoreResolver>(
                nullptr, std::make_shared<master::MasterDbFromServerDataStore>(context), nullptr));
        // The user use case is passed in because a claim ends with a refresh of the user snapshot,
        // which is how the new gold reaches the client.
        loginBonus = std::make_shared<LoginBonusDataUseCase>(
            masterDb, account, entities.loginBonus, std::make_shared<LoginBonusDataFromServerDataStore>(context),
            userUseCase);
        loginBonus->Initialize();
    }
    // The fixture lets go of its context before the server stops, and the folder goes last, once
    // the server no longer runs on it.
    ~RealServer() override {
        context.reset();
        gameServer.Stop();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    server::GameServer gameServer;
    // The set holds shared entities, so the copy given to the use case and this member point at
    // the same objects.
    UserEntities entities = UserEntities::Make();
    std::shared_ptr<master::MasterDbEntity> masterDb = std::make_shared<master::MasterDbEntity>();
    std::shared_ptr<UserRepository> repository;
    std::shared_ptr<UserUseCase> userUseCase;
    std::shared_ptr<master::MasterDbRepository> masterRepository;
    std::shared_ptr<LoginBonusDataUseCase> loginBonus;
};

TEST_F(RealServer, ANewAccountIsFilledInAndClaimsItsFirstBonus) {
    Await(repository->Login());  // before any account exists
    const auto created = Await(repository->CreateUser("ヴェサ", "key"));
    ASSERT_TRUE(created.UserID && !created.UserID->empty());
    // The refresh asks for the user named in the account, so the new ID has to be in place before
    // GetAsync.
    account->SetUserID(created.UserID);

    // Fetching does not install the database; the caller does that. It must happen before the
    // claim, which looks up the day's reward in masterDb.
    masterDb->UpdateDataBase(Await(masterRepository->GetAsync()));
    EXPECT_EQ(masterDb->DB()->CharacterTable().FindByID(1)->Name.View(), "ヴェサ");

    Await(userUseCase->GetAsync());
    EXPECT_EQ(entities.user->ID(), created.UserID);
    EXPECT_EQ(entities.parties->List()->size(), 5u);
    ASSERT_FALSE(entities.characters->List()->empty());
    EXPECT_EQ(entities.characters->List()->at(0)->MasterID(), 1u);
    EXPECT_EQ(entities.stamina->MaxStamina(), entities.stamina->CurrentStamina());
    // The balance is read before the claim so that the later checks are relative: 100 more after
    // the bonus, then 107 once AddGold has added 7 and returned the new total.
    const std::uint32_t gold = entities.user->Gold();

    Await(entities.loginBonus->UpdateFromServerAsync());
    EXPECT_TRUE(entities.loginBonus->CheckCanGet(server::testing::kLoopBonus));
    Await(entities.loginBonus->GetBonusAsync(server::testing::kLoopBonus));
    EXPECT_EQ(entities.loginBonus->GetCount(server::testing::kLoopBonus), 1u);
    EXPECT_EQ(entities.user->Gold(), gold + 100);  // the first day's gold, through the refresh after the claim
    EXPECT_FALSE(entities.loginBonus->CheckCanGet(server::testing::kLoopBonus));

    EXPECT_EQ(Await(context->DebugService().AddGold(created.UserID, 7)), gold + 107);
    EXPECT_TRUE(dialogs->popups.empty());
}

TEST_F(RealServer, MaintenanceTurnsEveryUserCallIntoTheMaintenanceNotice) {
    // The account is created while the server is still open, since user calls are refused once
    // maintenance is on.
    const auto created = Await(repository->CreateUser("ヴェサ", "key"));
    account->SetUserID(created.UserID);
    // The admin client shares the user client's channel. Maintenance does not block it, or the
    // mode could not be switched off again below.
    service::AdminServiceClient admin(context->Channel());
    Await(admin.SetMaintenanceMode(true));

    auto refresh = userUseCase->GetAsync();
    EXPECT_EQ(servicetest::MessageOf(AwaitFailure(refresh)), service::kMaintenanceText);
    // The refusal shows exactly one popup, a plain notice without a yes/no choice, and no part of
    // the user is written.
    ASSERT_EQ(dialogs->popups.size(), 1u);
    EXPECT_FALSE(dialogs->popups[0]->yesNo);
    EXPECT_FALSE(entities.user->Loaded());

    // The debug service still answers.
    EXPECT_GT(Await(context->DebugService().AddGold(created.UserID, 1)), 0u);
    Await(admin.SetMaintenanceMode(false));
    // The same channel and use case work again after maintenance, without a new connection or
    // login.
    Await(userUseCase->GetAsync());
    EXPECT_TRUE(entities.user->Loaded());
}

}  // namespace
}  // namespace userdata
