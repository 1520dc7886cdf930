// The use cases and repositories over a real channel: the snapshot refresh, login-bonus claims, mission counters,
// stamina recovery, the master data, and the installers that wire them into one container.
#include <gtest/gtest.h>

#include <mutex>

#include "fake_local_data.h"
#include "masterdata/database_builder.h"
#include "masterdata/master_db_file.h"
#include "platform/async/main_queue.h"
#include "service/rpc/service_fixture.h"
#include "service/userdata/local_use_cases.h"
#include "service/userdata/master_db_repository.h"
#include "service/userdata/save_data_installer.h"
#include "service/userdata/server_use_cases.h"

namespace userdata {
namespace {

using servicetest::Answer;
using servicetest::Hex;
using servicetest::ReceivedCall;

/// What the server answers, per method path; thread-safe, since the server asks from its own threads.
class Replies {
public:
    // The answer is replaced under the lock and stays until the next Set, so repeated calls to one
    // method get the same body.
    void Set(const std::string& method, wire::Bytes body) {
        std::lock_guard lock(_mutex);
        _bodies[method] = std::move(body);
    }
    // Records are serialized here and passed to the overload above. Raw bytes, such as those from
    // Hex, pick that overload directly and are sent as they are, which is how tests deliver
    // malformed bodies.
    template <class T>
    void Set(const std::string& method, const T& record) {
        Set(method, wire::Serialize(record));
    }
    Answer operator()(const ReceivedCall& call) {
        std::lock_guard lock(_mutex);
        // The service name is cut off: in "/IUserService/GetUser" the second slash is at index 13,
        // and the text from 14 on is "GetUser". A path without a second slash is used whole,
        // because npos + 1 wraps to 0.
        auto body = _bodies.find(call.method.substr(call.method.find('/', 1) + 1));
        // 12 is gRPC's UNIMPLEMENTED. A method the test did not prepare fails visibly instead of
        // answering with an empty body.
        if (body == _bodies.end()) return Answer::Status(12, "unexpected call");
        return Answer::Body(body->second);
    }

private:
    std::mutex _mutex;
    std::map<std::string, wire::Bytes> _bodies;
};

// The smallest snapshot the refresh accepts, plus values to look for: one party, one item stack,
// 100 current stamina. The stamina record is required, as a refresh without it is refused.
ServerShared::Outputs::GetUserOutput Snapshot(const char* userId, const char* partyId) {
    out::GetUserOutput reply;
    reply.Orb = 3;
    reply.FreeOrb = 40;
    reply.PlayerData = std::make_shared<ServerShared::PlayerData>();
    auto& data = *reply.PlayerData;
    data.ID = userId;
    data.Name = "Player";
    data.Gold = 1000;
    data.Stamina = std::make_shared<ServerShared::UserStamina>(ServerShared::UserStamina{"s", 120, 100, "2021"});
    data.Parties =
        std::vector{std::make_shared<ServerShared::UserParty>(ServerShared::UserParty{partyId, "Party", "c", "", ""})};
    data.Items = std::vector{std::make_shared<ServerShared::UserItem>(ServerShared::UserItem{"i1", 101, 3})};
    return reply;
}

class UseCases : public servicetest::ServiceTest {
protected:
    UseCases() {
        // The handler reaches `replies` through `this` on every call, so a Set made in the middle
        // of a test shapes the next answer. A copy is not possible anyway, because Replies holds a
        // mutex.
        StartAndConnect([this](const ReceivedCall& call) { return replies(call); });
        account->SetUserID("u1");
        repository = std::make_shared<UserRepository>(context);
        userUseCase = std::make_shared<UserUseCase>(account, entities, repository);
        userUseCase->Initialize();
    }
    // Returns copies of the recorded calls in the order the server reports them, limited to
    // IUserService by comparing the full path.
    std::vector<ReceivedCall> CallsTo(const std::string& method) const {
        std::vector<ReceivedCall> found;
        for (auto& call : server->Calls())
            if (call.method == "/IUserService/" + method) found.push_back(call);
        return found;
    }

    Replies replies;
    UserEntities entities = UserEntities::Make();
    std::shared_ptr<UserRepository> repository;
    std::shared_ptr<UserUseCase> userUseCase;
};

TEST_F(UseCases, TheRefreshWritesTheSnapshotAndForgetsAnotherUsersLists) {
    replies.Set("GetUser", Snapshot("u1", "p1"));
    Await(userUseCase->GetAsync());
    // The request is a bare MessagePack string: 0xA2 announces two characters, then "u1".
    EXPECT_EQ(CallsTo("GetUser").at(0).body, Hex({0xA2, 'u', '1'}));
    EXPECT_EQ(entities.user->ID(), "u1");
    EXPECT_EQ(entities.user->FreeOrb(), 40u);
    EXPECT_EQ(entities.stamina->CurrentStamina(), 100u);
    EXPECT_EQ(entities.parties->List()->at(0)->ID(), "p1");
    EXPECT_EQ(entities.items->List()->at(0)->Num(), 3u);

    // A take-over: the old user's party must not stay in front.
    entities.loginBonus->UpdateData({});
    // The snapshot now carries another user ID. Merging by ID alone would leave p1 at index 0 with
    // p9 behind it, so the lists have to be emptied first. The login bonus data, given a value
    // just above, must be gone too.
    replies.Set("GetUser", Snapshot("u2", "p9"));
    Await(userUseCase->GetAsync());
    ASSERT_EQ(entities.parties->List()->size(), 1u);
    EXPECT_EQ(entities.parties->List()->at(0)->ID(), "p9");
    EXPECT_FALSE(entities.loginBonus->Data());
}

TEST_F(UseCases, ARefreshWithoutSnapshotOrStaminaChangesNothing) {
    replies.Set("GetUser", Snapshot("u1", "p1"));
    Await(userUseCase->GetAsync());

    // The party ID differs from the stored one on purpose. Had the refresh written the parties
    // before noticing the missing stamina, the list would hold two.
    auto noStamina = Snapshot("u1", "p2");
    noStamina.PlayerData->Stamina = nullptr;
    replies.Set("GetUser", noStamina);
    AwaitFailure(userUseCase->GetAsync());
    // A default reply has no PlayerData at all. It fails the same way, and neither failure opens a
    // dialog.
    replies.Set("GetUser", out::GetUserOutput{});
    AwaitFailure(userUseCase->GetAsync());

    EXPECT_EQ(entities.parties->List()->size(), 1u);
    EXPECT_EQ(entities.stamina->CurrentStamina(), 100u);
    EXPECT_TRUE(dialogs->popups.empty());
}

TEST_F(UseCases, AStaminaRequestAppliesTheRecoveryAndSwallowsAFailure) {
    out::RecoveryStaminaOutput recovered;
    recovered.AfterFreeOrb = 30;
    recovered.AfterUserStamina =
        std::make_shared<ServerShared::UserStamina>(ServerShared::UserStamina{"s", 120, 120, "2021"});
    recovered.AfterUserItems =
        std::vector{std::make_shared<ServerShared::UserItem>(ServerShared::UserItem{"i1", 101, 1})};
    replies.Set("RecoveryStamina", recovered);
    entities.user->RecoveryStamina({10, {{"i1", 2}}});
    // The request is raised on the entity and cannot be awaited, so the test pumps until the
    // stamina arrives. The orbs and items are checked straight after, so they must have been
    // written by then as well.
    PumpUntil([&] { return entities.stamina->CurrentStamina() == 120; });
    EXPECT_EQ(entities.user->FreeOrb(), 30u);
    EXPECT_EQ(entities.items->List()->at(0)->Num(), 1u);
    // 0x93 opens an array of three: the string "u1", the number 10, and a map of one entry (0x81)
    // from "i1" to 2.
    EXPECT_EQ(CallsTo("RecoveryStamina").at(0).body, Hex({0x93, 0xA2, 'u', '1', 0x0A, 0x81, 0xA2, 'i', '1', 0x02}));

    // A reply without the stamina record is refused before anything changes, and only logged.
    recovered.AfterUserStamina = nullptr;
    // The orb count is changed to 1 so that a partly applied reply would show; the final check
    // still expects 30.
    recovered.AfterFreeOrb = 1;
    replies.Set("RecoveryStamina", recovered);
    entities.user->RecoveryStamina({10, {}});
    // The second recorded call only proves that the request reached the server, not that the
    // client has dealt with the reply.
    PumpUntil([&] { return CallsTo("RecoveryStamina").size() == 2; });
    // The refused reply must be back and handled before the test ends, however busy the machine is.
    PumpUntil([&] { return yk::PendingWork::Count() == 0; });
    // A few more frames run so that a late write would still be caught by the check below.
    Frames(5);
    EXPECT_EQ(entities.user->FreeOrb(), 30u);
}

// The call itself succeeds here, with status OK and a body that decodes. It is the repository that
// turns a reply without the bought record into a failure.
TEST_F(UseCases, PurchasesWithoutTheBoughtRecordFail) {
    replies.Set("BuyItemByGold", out::BuyItemOutput{});
    replies.Set("BuyEquipmentByGold", out::BuyEquipmentOutput{});
    AwaitFailure(repository->BuyItemByGoldAsync("u1", 1));
    AwaitFailure(repository->BuyEquipmentByGoldAsync("u1", 1));
    out::BuyItemOutput bought;
    bought.BoughtItem = std::make_shared<ServerShared::UserItem>(ServerShared::UserItem{"i1", 101, 4});
    replies.Set("BuyItemByGold", bought);
    EXPECT_EQ(Await(repository->BuyItemByGoldAsync("u1", 1)).BoughtItem->Num, 4u);
}

class LoginBonusClaims : public UseCases {
protected:
    LoginBonusClaims() {
        // A campaign's days are its own rows in ID order, so the number of days claimed is the
        // index of the next one. Row 50 is there to catch a lookup over the whole table: after one
        // claim, index 1 would then give row 101 instead of 102.
        const std::vector<master::LoginBonusDetail> days = {
            {50, 2, 1, std::nullopt, 500},  // another campaign, lower ids
            {101, 1, 3, 201u, 2},
            {102, 1, 1, std::nullopt, 300},
            {103, 1, 4, 7u, 1},
        };
        masterDb->UpdateDataBase(master::BuildMasterDb(master::DatabaseBuilder().Append(days).Build()));
        useCase = std::make_shared<LoginBonusDataUseCase>(masterDb, account, entities.loginBonus,
                                                          std::make_shared<LoginBonusDataFromServerDataStore>(context),
                                                          userUseCase);
        useCase->Initialize();
        replies.Set("GetUser", Snapshot("u1", "p1"));
        out::GetLoginBonusOutput claimed;
        // The prepared reply says two days claimed, the last one now, so after any successful
        // claim the entity must refuse another on the same day.
        claimed.LoginBonusCounts = std::map<std::uint32_t, std::uint32_t>{{1, 2}};
        claimed.LoginBonusGetTime = std::map<std::uint32_t, DateTime>{{1, DateTime{clock.Now().seconds, 0}}};
        replies.Set("GetLoginBonus", claimed);
    }
    // Puts the state straight into the entity without a call to the server, which lets a test
    // count the calls that follow.
    void Claimed(std::uint32_t days, std::int64_t lastClaim) {
        LoginBonusData data;
        data.LoginBonusCounts[1] = days;
        data.LoginBonusGetTime[1] = DateTime{lastClaim, 0};
        entities.loginBonus->UpdateData(data);
    }

    std::shared_ptr<master::MasterDbEntity> masterDb = std::make_shared<master::MasterDbEntity>();
    std::shared_ptr<LoginBonusDataUseCase> useCase;
};

TEST_F(LoginBonusClaims, TheNextDaysRowIsClaimedAndTheSnapshotRefreshed) {
    // Two days back is an earlier day in Tokyo at any hour. One day is taken, so the next row is
    // 102, and the request is an array of five: "u1", 1, 1, nil for the missing item, and 300 as
    // 0xCD 0x01 0x2C (256 + 44).
    Claimed(1, clock.Now().seconds - 2 * 86400);
    Await(entities.loginBonus->GetBonusAsync(1));
    // The second day of campaign 1 is row 102: gold, no item.
    EXPECT_EQ(CallsTo("GetLoginBonus").at(0).body, Hex({0x95, 0xA2, 'u', '1', 0x01, 0x01, 0xC0, 0xCD, 0x01, 0x2C}));
    EXPECT_EQ(entities.loginBonus->GetCount(1), 2u);
    EXPECT_FALSE(entities.loginBonus->CheckCanGet(1));
    // The test never asks for a refresh itself; this one call comes from the claim.
    EXPECT_EQ(CallsTo("GetUser").size(), 1u);
}

TEST_F(LoginBonusClaims, RefusedClaimsSendNothing) {
    Claimed(1, clock.Now().seconds);
    EXPECT_EQ(servicetest::MessageOf(AwaitFailure(entities.loginBonus->GetBonusAsync(1))), kAlreadyClaimedToday);

    // The last claim lies a day back, so the day rule would allow another. The refusal comes from
    // the count: index 3 is past the campaign's three rows.
    Claimed(3, clock.Now().seconds - 86400);  // every day of the campaign taken
    AwaitFailure(entities.loginBonus->GetBonusAsync(1));
    // Both refusals are decided on the client. Neither the claim nor the refresh that would follow
    // it was sent.
    EXPECT_EQ(server->CallCount(), 0u);
    EXPECT_EQ(entities.loginBonus->GetCount(1), 3u);

    // Raised and not awaited, a refusal goes to the error log.
    ExpectErrors(1);
    // The state is still three of three days, so this meets the same refusal. With no one awaiting
    // it, the failure would be lost if it were not logged.
    entities.loginBonus->GetBonus(1);
}

TEST_F(LoginBonusClaims, TheDataIsFetchedOnRequest) {
    out::GetLoginBonusDataOutput stored;
    stored.LoginBonusCounts = std::map<std::uint32_t, std::uint32_t>{{1, 4}};
    stored.LoginBonusGetTime.reset();  // a map the server leaves out counts as empty
    replies.Set("GetLoginBonusData", stored);
    Await(entities.loginBonus->UpdateFromServerAsync());
    EXPECT_EQ(entities.loginBonus->GetCount(1), 4u);
    // Without a claim time the bonus counts as claimable, even with 4 days counted against three
    // rows. CheckCanGet looks at the day only; running out of rows shows up when claiming.
    EXPECT_TRUE(entities.loginBonus->CheckCanGet(1));
}

TEST_F(UseCases, MissionCountersAreTakenOverOnRequest) {
    auto missions = std::make_shared<MissionCountsUseCase>(
        entities.missionCounts,
        std::make_shared<MissionCountsRepository>(std::make_shared<MissionContsDataStoreResolver>(
            std::make_shared<MissionCountsFromServerDataStore>(context))),
        account);
    // The counters are requested through the entity below, so the use case has to be initialized
    // first to answer.
    missions->Initialize();
    out::GetMissionCountsOutput counts;
    counts.TotalLoginDays = 5;
    counts.CharacterUseCount = std::map<std::uint32_t, std::uint32_t>{{1, 9}};
    counts.MedalGetNum = 2;
    replies.Set("GetMissionCounts", counts);
    Await(entities.missionCounts->GetAsync());
    EXPECT_EQ(entities.missionCounts->TotalLoginDays(), 5);
    EXPECT_EQ(entities.missionCounts->CharacterUseCount().at(1), 9u);
    EXPECT_EQ(entities.missionCounts->MedalGetNum(), 2);
    // This counter was not set in the reply and reads as an empty map.
    EXPECT_TRUE(entities.missionCounts->HeguiBeatNum().empty());
}

TEST_F(UseCases, TheMasterDatabaseComesFromTheServerAndIsInstalledByTheCaller) {
    const std::vector<master::GoldShop> rows = {{1, 100, 10}, {2, 500, 40}};
    replies.Set("GetMasterData", service::Binary{master::DatabaseBuilder().Append(rows).Build()});
    // Within this test `server` is the data store and hides the fixture's gRPC server of the same
    // name.
    auto server = std::make_shared<master::MasterDbFromServerDataStore>(context);
    auto local = std::make_shared<master::MasterDbFromLocalDataStore>();
    // The resolver is given the local store on both sides and still picks the server one.
    auto resolver = std::make_shared<master::MasterDbDataStoreResolver>(local, server, local);
    EXPECT_EQ(resolver->Resolve(), server);
    master::MasterDbRepository masterRepository(resolver);
    master::MasterDbEntity entity;

    auto first = Await(masterRepository.GetAsync());
    auto second = Await(masterRepository.GetAsync());
    // Each fetch builds a new database; nothing is cached between calls. The entity stays null
    // until the caller installs one.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GoldShopTable().FindByID(2)->GoldNum, 500u);
    EXPECT_EQ(entity.DB(), nullptr);
    entity.UpdateDataBase(first);

    // Nil, or a blob that does not load, fails the fetch and leaves the database installed.
    replies.Set("GetMasterData", Hex({0xC0}));
    AwaitFailure(masterRepository.GetAsync());
    // 0xC4 0x02 wraps two bytes of binary, so the reply itself decodes. The content is cut short:
    // 0x81 0xA1 promises a map with a one-character key that never comes.
    replies.Set("GetMasterData", Hex({0xC4, 0x02, 0x81, 0xA1}));
    AwaitFailure(masterRepository.GetAsync());
    EXPECT_EQ(entity.DB(), first);
    // The exception leaves the call itself, so there is no Await here.
    EXPECT_THROW(local->GetAsync(), service::NotImplemented);
}

TEST_F(UseCases, TheInstallersBindOneInstanceOfEachAndLoadTheSavesAtStart) {
    auto files = std::make_shared<FakeLocalData>();
    Account saved;
    saved.UserID = "u7";
    // The record is stored without packing, which the fake's Load accepts.
    files->files["Account"] = wire::Serialize(saved);
    replies.Set("GetUser", Snapshot("u7", "p1"));

    yk::Container container;
    container.BindInstance(std::make_shared<service::ServiceEndpoint>(
        service::ServiceEndpoint{"127.0.0.1", static_cast<std::uint16_t>(server->Port())}));
    // The fixture's fakes stand in for the game's screens. One shell object serves three
    // interfaces.
    container.BindInstance<service::IErrorDialogs>(dialogs);
    container.BindInstance<service::ITitleReturn>(shell);
    container.BindInstance<service::IBattlePause>(shell);
    container.BindInstance<service::IMaintenanceState>(shell);
    service::InstallContext(container);
    master::InstallMasterDb(container);
    // The save data installer takes a factory for the repository, so the test can supply the fake
    // in place of the files on disk.
    InstallSaveData(container, [files](yk::Container&) { return files; });
    container.Initialize();

    // The order matters: the repository's own start hook must run before the account is read
    // through it. The fake logs both steps to show this.
    EXPECT_EQ(files->log.at(0), "initialize");
    EXPECT_EQ(files->log.at(1), "read Account");
    EXPECT_EQ(container.Resolve<IUserRepository>(), container.Resolve<IUserRepository>());
    // The interface and the concrete type must lead to one object, or callers would work on
    // separate use cases.
    EXPECT_EQ(container.Resolve<IUserUseCase>(), container.Resolve<UserUseCase>());
    EXPECT_EQ(container.Resolve<AccountEntity>()->Account().UserID, "u7");

    Await(container.Resolve<IUserUseCase>()->GetAsync());
    // The fixture's account is u1, so u7 in the metadata shows that the container's own context
    // took the ID from the loaded save.
    EXPECT_EQ(CallsTo("GetUser").at(0).Values("userid"), std::vector<std::string>{"u7"});
    EXPECT_EQ(container.Resolve<UserEntity>()->ID(), "u7");
    EXPECT_TRUE(container.Resolve<master::IMasterDbRepository>());
}

}  // namespace
}  // namespace userdata
