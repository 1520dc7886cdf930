// Refused and malformed calls: each gets a non-OK status other than 99 with a reason, changes nothing and leaves
// the server answering.

#include <gtest/gtest.h>

#include "server/refusal.h"
#include "server_fixture.h"
#include "test_master.h"

namespace server::testing {
namespace {

using ServerShared::Text;
using Bytes = wire::Bytes;

// Alice makes the refused calls. Bob supplies records that are not hers and shows that a refusal
// does not touch another account either.
class RefusalsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        alice = CreateUser("alice");
        bob = CreateUser("bob");
    }

    std::string alice;
    std::string bob;
};

// One refused call and the status it must get. `userIds` becomes the "userid" metadata, which
// states the caller apart from any user named inside the body; it may be empty. `what` labels the
// failure messages.
struct Case {
    const char* what;
    std::string path;
    Bytes body;
    std::vector<std::string> userIds;
    RefusalCode code;
};

// Takes the head by value and returns it extended, so the caller's bytes stay as they were: {0x97}
// and {0x01, 0x02} give {0x97, 0x01, 0x02}.
Bytes Concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(RefusalsTest, RefusedCallsChangeNothingAndTheServerStaysUp) {
    // The ids come from real snapshots, so that a row fails for the one thing it gets wrong and
    // not for a made-up id elsewhere in its body.
    const ServerShared::PlayerData a = Snapshot(alice);
    const ServerShared::PlayerData b = Snapshot(bob);
    const Text aliceHero = a.Characters->front()->ID;
    const Text aliceParty = a.Parties->front()->ID;
    const Text bobParty = b.Parties->front()->ID;
    const Text bobMail = b.Mails->front()->Id;
    const Text aliceCostume = a.Characters->front()->CostumeID;
    const Text aliceStage = a.Stages->front()->ID;
    // A well-formed body of eight arguments, from which rows below are cut. It starts with the
    // array header 0x98 and ends with the list {1}, encoded as 0x91 0x01. Putting 0x97 in front
    // and dropping those two bytes gives a proper array of seven, one too few. Dropping three
    // bytes but keeping 0x98 also loses the last flag, so the array ends before its announced
    // length.
    const Bytes enter = Args(Text(alice), aliceStage, aliceParty, std::optional<std::int32_t>(10), false, false, false,
                             std::vector<std::uint32_t>{1});
    const std::vector<std::string> asAlice = {alice};
    using enum RefusalCode;

    // 0x91 opens an array of one element, so this is a nil inside 100 nested arrays. It stands
    // where UpdateParty expects the list of characters.
    Bytes deep(100, 0x91);
    deep.push_back(0xC0);
    wire::Writer prefix;
    // Builds a ClearStage body by hand that announces six arguments and stops in the fourth. There
    // 0xDD starts an array with a four-byte count, here 4294967295, and no element follows. A
    // reader that reserved room by the count alone would ask for billions of entries.
    prefix.WriteArrayHeader(6);
    prefix.WriteString(alice);
    prefix.WriteUInt(1);
    prefix.WriteUInt(0);
    const Bytes hugeCount = Concat(prefix.Data(), {0xDD, 0xFF, 0xFF, 0xFF, 0xFF});
    // The rows run from bodies that cannot be decoded to well-formed calls that break a rule of
    // the game. InvalidArgument stands for a wrong shape or value, NotFound for a record the
    // caller does not have. A party or mail of another user is therefore NotFound, whereas naming
    // another user outright is PermissionDenied.
    const std::vector<Case> cases = {
        {"a number for a text", "/IUserService/GetUser", {0x05}, asAlice, InvalidArgument},
        {"a text cut short", "/IUserService/GetUser", {0xA5, 'a', 'b'}, asAlice, InvalidArgument},
        {"a text longer than the body",
         "/IUserService/GetUser",
         {0xDB, 0xFF, 0xFF, 0xFF, 0xFF},
         asAlice,
         InvalidArgument},
        {"bytes after the value", "/IUserService/GetUser", Concat(Body(Text(alice)), {0xC0}), asAlice, InvalidArgument},
        {"an empty body", "/IUserService/GetUser", {}, asAlice, InvalidArgument},
        {"one argument too few", "/IUserService/EnterStage", Concat({0x97}, Bytes(enter.begin() + 1, enter.end() - 2)),
         asAlice, InvalidArgument},
        {"a tuple cut short", "/IUserService/EnterStage", Bytes(enter.begin(), enter.end() - 3), asAlice,
         InvalidArgument},
        {"a huge array count", "/IUserService/ClearStage", hugeCount, asAlice, InvalidArgument},
        {"nesting past the limit", "/IUserService/UpdateParty", Concat(Concat({0x92}, Body(aliceParty)), deep), asAlice,
         InvalidArgument},
        {"a negative number for an unsigned one", "/IUserService/BuyItemByGold", Args(Text(alice), -1), asAlice,
         InvalidArgument},
        {"a text for a number", "/IUserService/BuyItemByGold", Args(Text(alice), Text("1")), asAlice, InvalidArgument},
        {"a body for a call without arguments", "/IUserService/Login", Body(Text(alice)), asAlice, InvalidArgument},
        {"an unknown user", "/IUserService/GetUser", Body(Text("nobody")), {"nobody"}, NotFound},
        {"no user at all", "/IUserService/GetUser", Body(Text()), {}, NotFound},
        {"another user named than the caller", "/IUserService/GetUser", Body(Text(bob)), asAlice, PermissionDenied},
        {"another user's party", "/IUserService/UpdateParty", Args(bobParty, std::vector<Text>{aliceHero, "", ""}),
         asAlice, NotFound},
        {"another user's mail", "/IUserService/ReceiveUserMailItems", Body(bobMail), asAlice, NotFound},
        {"a record call without a caller",
         "/IUserService/UpdateCharacterSkills",
         Args(aliceHero, std::vector<std::uint32_t>{0, 0, 0}),
         {},
         NotFound},
        {"an unknown shop row", "/IUserService/BuyItemByGold", Args(Text(alice), 999u), asAlice, NotFound},
        {"an unknown skill", "/IUserService/UpdateCharacterSkills",
         Args(aliceHero, std::vector<std::uint32_t>{77, 0, 0}), asAlice, NotFound},
        {"two skill slots", "/IUserService/UpdateCharacterSkills", Args(aliceHero, std::vector<std::uint32_t>{0, 0}),
         asAlice, InvalidArgument},
        {"a party without a leader", "/IUserService/UpdateParty",
         Args(aliceParty, std::vector<Text>{"", aliceHero, ""}), asAlice, InvalidArgument},
        {"a character twice in a party", "/IUserService/UpdateParty",
         Args(aliceParty, std::vector<Text>{aliceHero, aliceHero, ""}), asAlice, InvalidArgument},
        {"a costume as a weapon", "/IUserService/UpdateCharacterWeapon", Args(aliceHero, aliceCostume), asAlice,
         InvalidArgument},
        {"a clear of a stage not open", "/IUserService/ClearStage",
         Args(Text(alice), 1u, 0u, std::vector<ServerShared::UserCharacter>{}, 6u, std::vector<bool>{true, true, true}),
         asAlice, NotFound},
        {"two mission flags", "/IUserService/ClearStage",
         Args(Text(alice), 1u, 0u, std::vector<ServerShared::UserCharacter>{}, 2u, std::vector<bool>{true, true}),
         asAlice, InvalidArgument},
        {"a story not yet open", "/IUserService/ReadStory", Args(Text(alice), 5u, std::vector<std::uint32_t>{}),
         asAlice, FailedPrecondition},
        {"an unknown stage record", "/IUserService/EnterStage",
         Args(Text(alice), Text("nope"), aliceParty, std::optional<std::int32_t>(), false, false, false,
              std::vector<std::uint32_t>{}),
         asAlice, NotFound},
        {"a new account without a name", "/IUserService/CreateUser", Body(Text("")), {}, InvalidArgument},
        {"an unknown operation", "/IUserService/DeleteEverything", kNilBody, asAlice, Unimplemented},
        {"an unknown mail attachment",
         "/IAdminService/SendMail",
         Body(ServerShared::MailContent{.MailItems = std::vector{std::make_shared<ServerShared::MailItem>(
                                            ServerShared::MailItem{.MailItemType = ServerShared::MailItemType{7}})}}),
         {},
         InvalidArgument},
    };

    // Compared as raw bytes, so a change in any field of the snapshot shows up. The fixture's
    // clock is not moved here, so time cannot alter them.
    const Bytes aliceBefore = SnapshotBytes(alice);
    const Bytes bobBefore = SnapshotBytes(bob);
    for (const Case& refused : cases) {
        // Sent with Call because Ok would report a non-zero status as a failure.
        const RawReply reply = client->Call(refused.path, refused.body, refused.userIds);
        EXPECT_EQ(reply.status, static_cast<int>(refused.code)) << refused.what << ": " << reply.message;
        EXPECT_FALSE(reply.message.empty()) << refused.what;
        // Checked after each row, so the failure names the call that changed something. The
        // snapshot is itself a successful call, which shows that the server still answers.
        EXPECT_EQ(SnapshotBytes(alice), aliceBefore) << refused.what;
        EXPECT_EQ(SnapshotBytes(bob), bobBefore) << refused.what;
    }
}

// Runs a second server whose options leave `debugServices` at its default, since the fixture's own
// server turns it on.
TEST_F(RefusalsTest, TheDebugAndAdminServicesAreClosedUnlessEnabled) {
    GameServer plain;
    ServerOptions options;
    options.masterBlob = TestMasterBlob();
    const std::filesystem::path folder = FreshFolder("plain");
    // Start returns the port the system chose, as 0 was asked for.
    RawClient plainClient(plain.Start(folder, "127.0.0.1", 0, options));
    const auto unimplemented = static_cast<int>(RefusalCode::Unimplemented);
    // Alice is an account of the fixture's server and unknown to this one. The answer must still
    // be Unimplemented and not NotFound, so the service is closed before any user is looked up.
    EXPECT_EQ(plainClient.Call("/IDebugService/AddGold", Args(Text(alice), 5u)).status, unimplemented);
    EXPECT_EQ(plainClient.Call("/IAdminService/SetMaintenanceMode", Body(true)).status, unimplemented);
    // An ordinary call succeeds, so the two refusals above do not come from a server that answers
    // nothing.
    EXPECT_EQ(plainClient.Call("/IUserService/Login", kNilBody).status, 0);
    // The server has to let go of its files before its folder is removed.
    plain.Stop();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace server::testing
