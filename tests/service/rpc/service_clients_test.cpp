// The bodies that reach the server, and the replies the clients accept, over a real loopback channel.
#include <gtest/gtest.h>

#include "service_fixture.h"

namespace servicetest {
namespace {

using service::Text;

// Starts the server and connects before each test, with a valid reply ready for each operation
// used here. Tests that need other behaviour replace the handler afterwards.
class ClientBodies : public ServiceTest {
protected:
    ClientBodies() {
        // The handler runs on gRPC's threads. It captures nothing and ReplyFor is static, so it
        // shares no fixture state with the test.
        StartAndConnect([](const ReceivedCall& call) { return Answer::Body(ReplyFor(call.method)); });
    }

    /// A reply each operation decodes.
    static wire::Bytes ReplyFor(const std::string& method) {
        // The replies are MessagePack: 0xA0 is an empty text and 0xC0 is nil.
        if (method == "/IUserService/Login") return Hex({0xA0});
        if (method == "/IUserService/Continue" || method.starts_with("/IAdminService/Set") ||
            method.starts_with("/IAdminService/UpdateMaster"))
            return Hex({0xC0});
        // Binary data with a one-byte length: 0xC4, length 2, then the bytes 1 and 2.
        if (method == "/IUserService/GetMasterData") return Hex({0xC4, 0x02, 0x01, 0x02});
        // A four-byte extension of type -1 (0xFF), which is the timestamp; its big-endian seconds
        // are 0x10, or 16.
        if (method == "/IUserService/GetMasterUpdateDate") return Hex({0xD6, 0xFF, 0x00, 0x00, 0x00, 0x10});
        // 0xCD starts a 16-bit unsigned number, here 0x0100, or 256.
        if (method == "/IDebugService/AddGold") return Hex({0xCD, 0x01, 0x00});
        // The remaining operations return records, and an empty map decodes as one with no fields
        // given.
        return Hex({0x80});
    }

    // Await the call first: the wait here ends as soon as any call has arrived, so it can't tell a
    // new call from an earlier one. The returned reference points into _calls and lasts until the
    // next Last().
    const ReceivedCall& Last() {
        PumpUntil([&] { return server->CallCount() > 0; });
        _calls = server->Calls();
        return _calls.back();
    }

private:
    std::vector<ReceivedCall> _calls;
};

TEST_F(ClientBodies, EachOperationSendsItsArgumentsInDeclaredOrder) {
    // The call takes both clients, so that one list can cover the user and the debug service.
    struct Case {
        const char* method;
        std::function<yk::Task<>(const service::UserServiceClient&, const service::DebugServiceClient&)> call;
        wire::Bytes body;
    };
    // No argument is sent as nil, a single one bare, and several as an array whose first byte
    // holds the count: CreateUser("", "k") gives 0x92, 0xA0, 0xA1 'k'. An absent text is 0xC0,
    // while an empty one is 0xA0. Numbers take their shortest form, so -1 is 0xFF and 300 is 0xCD
    // 0x01 0x2C. The treasure item {101, 2} becomes a two-entry map with the keys MasterID and
    // Num.
    const std::vector<Case> cases = {
        {"/IUserService/Login", [](auto& u, auto&) { return Ignore(u.Login()); }, Hex({0xC0})},
        {"/IUserService/GetMasterData", [](auto& u, auto&) { return Ignore(u.GetMasterData()); }, Hex({0xC0})},
        {"/IUserService/GetMasterUpdateDate", [](auto& u, auto&) { return Ignore(u.GetMasterUpdateDate()); },
         Hex({0xC0})},
        {"/IUserService/CreateUser", [](auto& u, auto&) { return Ignore(u.CreateUser("", "k")); },
         Hex({0x92, 0xA0, 0xA1, 'k'})},
        {"/IUserService/GetUser", [](auto& u, auto&) { return Ignore(u.GetUser(std::nullopt)); }, Hex({0xC0})},
        {"/IUserService/GetUser", [](auto& u, auto&) { return Ignore(u.GetUser("u1")); }, Hex({0xA2, 'u', '1'})},
        {"/IUserService/GetUserDataFromUserIdAndAccountConnectionData",
         [](auto& u, auto&) { return Ignore(u.GetUserDataFromUserIdAndAccountConnectionData("", "")); },
         Hex({0x92, 0xA0, 0xA0})},
        {"/IUserService/GetLoginBonus",
         [](auto& u, auto&) { return Ignore(u.GetLoginBonus("u", 7, 3, std::nullopt, 2)); },
         Hex({0x95, 0xA1, 'u', 0x07, 0x03, 0xC0, 0x02})},
        {"/IUserService/EnterStage",
         [](auto& u, auto&) { return Ignore(u.EnterStage("u", "s", "p", std::nullopt, true, false, true, {})); },
         Hex({0x98, 0xA1, 'u', 0xA1, 's', 0xA1, 'p', 0xC0, 0xC3, 0xC2, 0xC3, 0x90})},
        {"/IUserService/EnterStage",
         [](auto& u, auto&) { return Ignore(u.EnterStage("u", "s", "p", -1, false, false, false, {1, 300})); },
         Hex({0x98, 0xA1, 'u', 0xA1, 's', 0xA1, 'p', 0xFF, 0xC2, 0xC2, 0xC2, 0x92, 0x01, 0xCD, 0x01, 0x2C})},
        {"/IUserService/ClearStage",
         [](auto& u, auto&) { return Ignore(u.ClearStage("u", 2, 30, {}, 5, {true, false, true}, {10001})); },
         Hex({0x97, 0xA1, 'u', 0x02, 0x1E, 0x90, 0x05, 0x93, 0xC3, 0xC2, 0xC3, 0x91, 0xCD, 0x27, 0x11})},
        {"/IUserService/RecoveryStamina", [](auto& u, auto&) { return Ignore(u.RecoveryStamina("u", 0, {})); },
         Hex({0x93, 0xA1, 'u', 0x00, 0x80})},
        {"/IUserService/UpdateParty",
         [](auto& u, auto&) { return Ignore(u.UpdateParty("p", {"a", "", std::nullopt})); },
         Hex({0x92, 0xA1, 'p', 0x93, 0xA1, 'a', 0xA0, 0xC0})},
        {"/IUserService/UpgradeEquipment",
         [](auto& u, auto&) { return Ignore(u.UpgradeEquipment("u", "e", 3, "i", true, 2)); },
         Hex({0x96, 0xA1, 'u', 0xA1, 'e', 0x03, 0xA1, 'i', 0xC3, 0x02})},
        {"/IUserService/OpenTreasure",
         [](auto& u, auto&) { return Ignore(u.OpenTreasure("u", {{101, 2}}, {}, 50, 10, 10001, 1)); },
         Hex({0x97, 0xA1, 'u', 0x91, 0x82, 0xA8, 'M',  'a',  's',  't',  'e',  'r',  'I', 'D',
              0x65, 0xA3, 'N', 'u',  'm',  0x02, 0x90, 0x32, 0x0A, 0xCD, 0x27, 0x11, 0x01})},
        {"/IUserService/Continue", [](auto& u, auto&) { return Ignore(u.Continue("u")); }, Hex({0xA1, 'u'})},
        {"/IUserService/BuyGold", [](auto& u, auto&) { return Ignore(u.BuyGold("u", 3)); },
         Hex({0x92, 0xA1, 'u', 0x03})},
        {"/IDebugService/AddItem", [](auto&, auto& d) { return Ignore(d.AddItem("", 5, 3)); },
         Hex({0x93, 0xA0, 0x05, 0x03})},
        {"/IDebugService/AddGold", [](auto&, auto& d) { return Ignore(d.AddGold("u", 256)); },
         Hex({0x92, 0xA1, 'u', 0xCD, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const std::size_t before = server->CallCount();
        auto task = c.call(User(), context->DebugService());
        Await(task);
        // Exactly one more call: a repeated request would fail here. The assertion also stops the
        // test before Last() could return the previous case's call.
        ASSERT_EQ(server->CallCount(), before + 1);
        const ReceivedCall& received = Last();
        EXPECT_EQ(received.method, c.method);
        EXPECT_EQ(received.body, c.body);
    }
    // An error popup would mean that a reply was refused, even if its request was right.
    EXPECT_TRUE(dialogs->popups.empty());
}

// Values gives each value sent under the key, so comparing with a one-element list also catches a
// header sent twice.
TEST_F(ClientBodies, UserCallsCarryOneUserIdAndDebugCallsNone) {
    Await(User().Login());
    EXPECT_EQ(Last().Values("userid"), std::vector<std::string>{""});

    // The client is the same as before, so the id has to be read from the account for each call.
    account->SetUserID("u1");
    Await(User().Login());
    EXPECT_EQ(Last().Values("userid"), std::vector<std::string>{"u1"});

    // gRPC would abort the process on such a byte; the id goes as the empty text instead.
    account->SetUserID("\xE3\x81\x82");
    Await(User().Login());
    EXPECT_EQ(Last().Values("userid"), std::vector<std::string>{""});

    // The account is still in place here, so the missing header is due to the service called.
    Await(context->DebugService().AddGold("u1", 1));
    EXPECT_TRUE(Last().Values("userid").empty());
}

// The id changes while the first call is still open, which would show up if the calls shared their
// headers.
TEST_F(ClientBodies, CallsInFlightTogetherEachCarryOnlyTheirOwnUserId) {
    server->SetHandler([](const ReceivedCall&) { return Answer::Hold(); });
    account->SetUserID("first");
    auto first = User().Login();
    account->SetUserID("second");
    auto second = User().Login();
    // Both calls must be parked first. ReleaseHeld answers only those already held, and a later
    // one would wait until the test timed out.
    PumpUntil([&] { return server->HeldCount() == 2; });
    server->ReleaseHeld(Answer::Body(Hex({0xA0})));
    Await(first);
    Await(second);

    std::vector<std::vector<std::string>> ids;
    for (const auto& call : server->Calls()) ids.push_back(call.Values("userid"));
    // The two calls may reach the server in either order.
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<std::vector<std::string>>{{"first"}, {"second"}}));
}

TEST_F(ClientBodies, RepliesDecodeAsTheirDeclaredTypes) {
    // The decoded value is the content alone, without the 0xC4 marker and the length byte.
    EXPECT_EQ(Await(User().GetMasterData())->bytes, Hex({0x01, 0x02}));
    EXPECT_EQ(Await(User().GetMasterUpdateDate()).seconds, 16);
    EXPECT_EQ(Await(context->DebugService().AddGold("u", 1)), 256u);

    // Nil in place of binary data is a valid reply and gives an empty optional, not a failure.
    server->SetHandler([](const ReceivedCall&) { return Answer::Body(Hex({0xC0})); });
    EXPECT_FALSE(Await(User().GetMasterData()).has_value());
}

TEST_F(ClientBodies, AdminCallsGoToTheirOwnService) {
    // This client is built directly on the context's channel.
    service::AdminServiceClient admin(context->Channel());
    Await(admin.SetMaintenanceMode(true));
    EXPECT_EQ(Last().method, "/IAdminService/SetMaintenanceMode");
    // A single bool goes bare: 0xC3 is true, with no array around it.
    EXPECT_EQ(Last().body, Hex({0xC3}));
    Await(admin.UpdateMaster({1, 2}));
    EXPECT_EQ(Last().body, Hex({0xC4, 0x02, 0x01, 0x02}));
}

}  // namespace
}  // namespace servicetest
