// The game's resolvers, each on its own and in the chain that the start-up registers.
#include <gtest/gtest.h>

#include "masterdata/master_db_resolver.h"
#include "masterdata/records.h"
#include "service/rpc/generated_resolver.h"
#include "service/rpc/rpc_resolver.h"
#include "service/rpc/service_clients.h"
#include "service/userdata/local_records.h"
#include "service_fixture.h"
#include "shell/core/startup.h"

namespace servicetest {
namespace {

using ServerShared::UserCharacter;
using service::Text;
using wire::TypeOf;

// A resolver signals a type it doesn't know with a null formatter, so the refusals below are plain
// EXPECT_FALSE checks rather than expected exceptions.
template <class T>
bool Answers(const wire::IFormatterResolver& resolver) {
    return resolver.GetFormatter<T>() != nullptr;
}

// Row `index` of the master resolver is the array of T, in database order.
template <class T>
void ExpectMasterArray(int index) {
    EXPECT_TRUE(Answers<std::vector<T>>(master::MasterDbResolver::Instance())) << master::TableName<T>();
    // The row is checked as well as the answer: two swapped rows would still answer both types,
    // and only the index shows the wrong order.
    EXPECT_EQ(master::MasterDbResolverGetFormatterHelper::lookup().IndexOf(TypeOf<std::vector<T>>()), index)
        << master::TableName<T>();
}

// The table is keyed by argument list, not by operation, so calls with the same argument types
// share one row. A text with a number, for example, serves BuyGold and several others.
TEST(RpcResolver, AnswersTheArgumentTuplesAndLeavesSingleValuesToTheChain) {
    const auto& rpc = service::RpcResolver::Instance();
    EXPECT_FALSE(Answers<Text>(rpc));
    EXPECT_FALSE(Answers<UserCharacter>(rpc));
    EXPECT_FALSE(Answers<ServerShared::DateTime>(rpc));
    EXPECT_FALSE(Answers<std::uint32_t>(rpc));
    EXPECT_FALSE(Answers<std::vector<std::uint32_t>>(rpc));

    using ItemDatas = service::TreasureItems;
    using EquipmentDatas = service::TreasureEquipments;
    // Each row holds the address of the key that TypeOf returns by reference, and the second text
    // serves only as the failure message.
    const std::vector<std::pair<const wire::TypeKey*, const char*>> rows = {
        {&TypeOf<
             std::tuple<Text, ItemDatas, EquipmentDatas, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>>(),
         "OpenTreasure"},
        {&TypeOf<
             std::tuple<Text, Text, Text, std::optional<std::int32_t>, bool, bool, bool, std::vector<std::uint32_t>>>(),
         "EnterStage"},
        {&TypeOf<std::tuple<Text, Text, Text>>(), "UpdateTwitterData"},
        {&TypeOf<std::tuple<Text, Text, std::uint32_t, Text, bool, std::uint8_t>>(), "UpgradeEquipment"},
        {&TypeOf<std::tuple<Text, std::vector<Text>>>(), "UpdateParty"},
        {&TypeOf<std::tuple<Text, Text>>(), "UpdateCharacterWeapon and the other two-text calls"},
        {&TypeOf<std::tuple<Text, std::uint32_t, std::uint8_t, std::optional<std::uint32_t>, std::uint32_t>>(),
         "GetLoginBonus"},
        {&TypeOf<std::tuple<Text, std::uint32_t, service::ItemCounts>>(), "RecoveryStamina"},
        {&TypeOf<std::tuple<Text, std::uint32_t, std::uint32_t, std::vector<UserCharacter>, std::uint32_t,
                            std::vector<bool>, std::vector<std::uint32_t>>>(),
         "ClearStage"},
        {&TypeOf<std::tuple<Text, std::uint32_t, std::vector<std::uint32_t>>>(), "ReadStory"},
        {&TypeOf<std::tuple<Text, std::uint32_t, std::uint32_t>>(), "the debug AddItem"},
        {&TypeOf<std::tuple<Text, std::vector<std::uint32_t>>>(), "UpdateCharacterSkills"},
        {&TypeOf<std::tuple<Text, std::uint32_t>>(), "BuyGold and the other text-and-number calls"},
        {&TypeOf<service::ItemCounts>(), "the item map inside RecoveryStamina"},
        {&TypeOf<EquipmentDatas>(), "inside OpenTreasure"},
        {&TypeOf<ItemDatas>(), "inside OpenTreasure"},
        {&TypeOf<std::vector<UserCharacter>>(), "inside ClearStage"},
        {&TypeOf<std::optional<std::int32_t>>(), "inside EnterStage"},
        {&TypeOf<std::optional<std::uint32_t>>(), "inside GetLoginBonus"},
    };
    // This lookup passes the key at run time, while the Answers checks above name the type at
    // compile time.
    for (const auto& [type, carries] : rows) EXPECT_NE(rpc.GetFormatter(*type), nullptr) << carries;
    // With every listed type found, an equal size rules out further rows. A new argument list in
    // the resolver therefore needs a row here too, and listing a type twice would fail the count.
    EXPECT_EQ(service::RpcResolverGetFormatterHelper::lookup().Size(), rows.size())
        << "the table holds exactly these rows";
}

TEST(MasterDbResolver, AnswersExactlyTheThirtySixRecordArrays) {
    const auto& masterDb = master::MasterDbResolver::Instance();
    // The templated lambda exists only to unpack the record types from the list value. The comma
    // fold runs left to right, so the first record is checked against row 0, the second against
    // row 1, and the last of the thirty-six against row 35.
    []<class... T>(master::RecordList<T...>) {
        int index = 0;
        (ExpectMasterArray<T>(index++), ...);
    }(master::AllRecords());
    EXPECT_EQ(master::MasterDbResolverGetFormatterHelper::lookup().Size(), 36u);

    // Two lookups must give the same pointer, so the formatter is kept and not made anew for each
    // request.
    EXPECT_EQ(masterDb.GetFormatter<std::vector<master::Stage>>(), masterDb.GetFormatter<std::vector<master::Stage>>());
    // Matching is by exact type: knowing the array of Stage implies neither the single record nor
    // an optional around the array.
    EXPECT_FALSE(Answers<master::Stage>(masterDb));
    EXPECT_FALSE(Answers<std::optional<std::vector<master::Stage>>>(masterDb));
    EXPECT_FALSE(Answers<std::int32_t>(masterDb));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_FALSE((Answers<std::tuple<Text, Text>>(masterDb)));
}

// Covers one or more samples of each kind: records from several namespaces, enums, a vector of
// shared records and a map. The refusals at the end are types that must fall through to other
// resolvers in the chain.
TEST(GeneratedResolver, AnswersTheGamesRecordsTheirEnumsAndCollections) {
    const auto& generated = service::GeneratedResolver::Instance();
    EXPECT_TRUE(Answers<master::Stage>(generated));
    EXPECT_TRUE(Answers<ServerShared::PlayerData>(generated));
    EXPECT_TRUE(Answers<ServerShared::Outputs::GetUserOutput>(generated));
    EXPECT_TRUE(Answers<userdata::SystemData>(generated));
    EXPECT_TRUE(Answers<ServerShared::Legacy::OpenTreasureContent::ItemData>(generated));
    EXPECT_TRUE(Answers<ServerShared::MailItemType>(generated));
    EXPECT_TRUE(Answers<master::LoginBonusType>(generated));
    EXPECT_TRUE(Answers<std::vector<std::shared_ptr<ServerShared::UserMail>>>(generated));
    EXPECT_TRUE((Answers<std::map<std::uint32_t, ServerShared::DateTime>>(generated)));

    EXPECT_FALSE(Answers<Text>(generated));
    EXPECT_FALSE(Answers<std::uint32_t>(generated));
    EXPECT_FALSE((Answers<std::tuple<Text, Text>>(generated)));
}

// The registration is state of the whole process, and the ServiceTest fixture also calls
// Initialize. The first call here may thus already be a repeat, and the checks hold in either
// case.
TEST(Startup, RegistersTheChainOnceAndASecondCallChangesNothing) {
    Startup::Initialize();
    ASSERT_TRUE(Startup::serializerRegistered);
    // A copy taken before the second Initialize, so that the later comparison sets the old
    // resolver against the one then in force.
    const wire::SerializerOptions first = wire::SerializerOptions::Default();
    ASSERT_NE(first.Resolver(), nullptr);
    EXPECT_EQ(first.Compression(), wire::Compression::None);

    Startup::Initialize();
    // Comparing addresses also catches a second call that builds a new chain with the same
    // contents.
    EXPECT_EQ(wire::SerializerOptions::Default().Resolver(), first.Resolver());

    // The chain's order: a record array is the master resolver's, a record the generated one's, a text the
    // standard one's, a request tuple the RPC resolver's.
    const wire::IFormatterResolver& chain = *first.Resolver();
    // The chain hands back the formatter of whichever resolver answered, so equal pointers show
    // which one that was.
    EXPECT_EQ(chain.GetFormatter<std::vector<master::Stage>>(),
              master::MasterDbResolver::Instance().GetFormatter<std::vector<master::Stage>>());
    EXPECT_EQ(chain.GetFormatter<master::Stage>(),
              service::GeneratedResolver::Instance().GetFormatter<master::Stage>());
    EXPECT_EQ(chain.GetFormatter<Text>(), wire::StandardResolver::Instance().GetFormatter<Text>());
    EXPECT_EQ((chain.GetFormatter<std::tuple<Text, Text>>()),
              (service::RpcResolver::Instance().GetFormatter<std::tuple<Text, Text>>()));
    // A type that two resolvers know takes the formatter of the first of them in the chain.
    const auto& standard = wire::StandardResolver::Instance();
    // Without this check the next one would say nothing about order, since the RPC resolver might
    // be the only one to know the type.
    EXPECT_TRUE(Answers<std::vector<UserCharacter>>(standard));
    EXPECT_EQ(chain.GetFormatter<std::vector<UserCharacter>>(),
              service::RpcResolver::Instance().GetFormatter<std::vector<UserCharacter>>());
    using Counts = std::map<std::uint32_t, std::uint32_t>;
    EXPECT_TRUE(Answers<Counts>(standard));
    EXPECT_EQ(chain.GetFormatter<Counts>(), service::GeneratedResolver::Instance().GetFormatter<Counts>());
    // Rules out that both resolvers share one formatter, in which case the equality above would
    // hold whatever their order.
    EXPECT_NE(chain.GetFormatter<Counts>(), standard.GetFormatter<Counts>());
}

TEST_F(ServiceTest, AClientKeepsTheOptionsItWasMadeWith) {
    // Only the server is started. Connect is not called, so the context stays null and the channel
    // and client are built by hand.
    StartServer();
    const auto channel = std::make_shared<service::RpcChannel>(
        service::ServiceEndpoint{"127.0.0.1", static_cast<std::uint16_t>(server->Port())});
    // Default-constructed options carry no resolver, unlike the registered default ones.
    const service::UserServiceClient bare(service::RpcClient(channel, "IUserService", wire::SerializerOptions()));
    // Establishes that a usable default exists, so the failures below show that the client doesn't
    // fall back to it.
    ASSERT_NE(wire::SerializerOptions::Default().Resolver(), nullptr);
    // The task is not awaited: the exception has to leave the call itself. The single text and the
    // two-text tuple below both need a formatter for their request.
    EXPECT_THROW(bare.GetUser("u1"), wire::FormatterNotFound);
    EXPECT_THROW(bare.GetUserDataFromUserIdAndAccountConnectionData("u1", "t"), wire::FormatterNotFound);
    EXPECT_EQ(server->CallCount(), 0u) << "nothing is sent without a formatter";
}

}  // namespace
}  // namespace servicetest
