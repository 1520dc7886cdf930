// What the server keeps across restarts, and what it refuses to start on.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "masterdata/immutable_builder.h"
#include "server/account.h"
#include "server/account_store.h"
#include "server/random_id.h"
#include "server/sqlite.h"
#include "server_fixture.h"
#include "test_master.h"

namespace server::testing {
namespace {

using ServerShared::Text;
using Bytes = wire::Bytes;

// Reads the file byte for byte. A file that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tries to start a server of its own and returns the reason it refused. Another kind of exception
// is not caught and fails the test by itself. If the server does start, the failure is recorded
// and the empty text returned then matches no expected message either.
std::string StartFails(const std::filesystem::path& folder, int port, const ServerOptions& options) {
    GameServer server;
    try {
        server.Start(folder, "127.0.0.1", port, options);
    } catch (const StartError& error) {
        EXPECT_FALSE(server.Running());
        return error.what();
    }
    ADD_FAILURE() << "the server started";
    return {};
}

// Sets the master alone; the clock, the ids and the debug services stay at their defaults.
ServerOptions WithMaster(Bytes blob) {
    ServerOptions options;
    options.masterBlob = std::move(blob);
    return options;
}

class StorageTest : public ServerTest {};

TEST_F(StorageTest, AccountsAndTheirChangesSurviveARestart) {
    const std::string user = CreateUser();
    Ok("/IUserService/BuyItemByGold", Args(Text(user), kPotionOffer), user);
    Ok("/IUserService/ReadStory", Args(Text(user), 1u, std::vector<std::uint32_t>{}), user);
    const Bytes before = SnapshotBytes(user);
    Restart();
    EXPECT_EQ(SnapshotBytes(user), before);
    // The potion cost 100 of the 1000 gold a new account has.
    EXPECT_EQ(Snapshot(user).Gold, 900u);
}

// The fixture's client is deliberately still connected, so the stop must not wait for it to leave.
TEST_F(StorageTest, StopsAtOnceWhileAClientIsConnected) {
    CreateUser();
    const auto start = std::chrono::steady_clock::now();
    server->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(StorageTest, ASeededIdSourceMakesARunRepeat) {
    // One complete life of a server in a fresh folder. The ids start again from seed 7 in each run
    // and the clock stands still, so nothing that could differ is left to chance.
    const auto run = [&] {
        const std::filesystem::path folder = FreshFolder("seeded");
        // Declared before the server, which holds a pointer to it and is destroyed first.
        SeededIds ids(7);
        GameServer seeded;
        ServerOptions options = WithMaster(TestMasterBlob());
        options.clock = &clock;
        options.ids = &ids;
        RawClient seededClient(seeded.Start(folder, "127.0.0.1", 0, options));
        const std::string user = *wire::Deserialize<ServerShared::Outputs::CreateUserOutput>(
                                      seededClient.Call("/IUserService/CreateUser", Body(Text("a"))).body)
                                      .UserID;
        seededClient.Call("/IUserService/BuyItemByGold", Args(Text(user), kPotionOffer), {user});
        const Bytes snapshot = seededClient.Call("/IUserService/GetUser", Body(Text(user)), {user}).body;
        seeded.Stop();
        std::filesystem::remove_all(folder);
        return snapshot;
    };
    const Bytes first = run();
    // The snapshots include the generated ids, so equal bytes mean that the ids repeated too.
    EXPECT_EQ(run(), first);
    // The real source gives 32 hex digits that differ every time.
    const std::string a = CreateUser();
    const std::string b = CreateUser();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(StorageTest, ASecondServerOnTheSameFolderIsRefusedAndTheFirstGoesOn) {
    const std::string user = CreateUser();
    // Port 0 rules out a clash of ports, which leaves the folder as the reason.
    const std::string message = StartFails(dataDir, 0, WithMaster(TestMasterBlob()));
    EXPECT_NE(message.find("is in use by another server"), std::string::npos) << message;
    EXPECT_EQ(Snapshot(user).Name, "ヴェサ");
}

TEST_F(StorageTest, APortInUseIsNamed) {
    const std::filesystem::path other = FreshFolder("other");
    // The folder is a new one, so the port of the fixture's running server is the reason.
    const std::string message = StartFails(other, port, WithMaster(TestMasterBlob()));
    EXPECT_NE(message.find("port is in use"), std::string::npos) << message;
    std::filesystem::remove_all(other);
}

TEST_F(StorageTest, AStoppedServerStartsAgainAtOnceOnItsPort) {
    // Stopped with a client connected, the server closes the connection first, which then waits out its time on the
    // server's port; that must not keep a new server from listening there.
    const std::string user = CreateUser();
    for (int round = 0; round < 5; ++round) {
        // gRPC connects on the first call, so each round makes one to be sure that a connection is
        // open when the server stops.
        Ok("/IUserService/GetUser", Body(Text(user)), user);
        const int before = port;
        server->Stop();
        // Asks for the port just left instead of a free one. StartServer also replaces the client,
        // whose connection ended with the old server.
        ASSERT_NO_THROW(StartServer(before));
        EXPECT_EQ(port, before);
    }
    EXPECT_EQ(Snapshot(user).Name, "ヴェサ");
}

TEST_F(StorageTest, ADamagedDatabaseIsRefusedAndLeftAsItWas) {
    CreateUser();
    client.reset();
    server->Stop();
    const std::filesystem::path database = dataDir / "server" / "accounts.db";
    std::string bytes = FileText(database);
    // A clean stop folds the log into the file, so the file alone is the database.
    ASSERT_FALSE(std::filesystem::exists(dataDir / "server" / "accounts.db-wal"));
    ASSERT_GT(bytes.size(), 4096u);
    // An SQLite file begins with a header of 100 bytes. XOR with a value other than zero changes
    // each of them, while the pages after it stay intact.
    for (std::size_t i = 0; i < 100; ++i) bytes[i] ^= 0x5A;  // the header is gone
    std::ofstream(database, std::ios::binary | std::ios::trunc) << bytes;

    const std::string message = StartFails(dataDir, 0, WithMaster(TestMasterBlob()));
    EXPECT_NE(message.find("is damaged"), std::string::npos) << message;
    // The refusal must not repair, truncate or recreate the file, so that whatever can still be
    // recovered remains.
    EXPECT_EQ(FileText(database), bytes);
}

TEST_F(StorageTest, ATransactionLeftHalfDoneByAKillIsRolledBackAtTheNextStart) {
    client.reset();
    server->Stop();
    // A database in the middle of its first transaction, as a kill leaves it: pages of the new schema already in
    // the file and the journal that undoes them beside it.
    const std::filesystem::path scratch = FreshFolder("half-done");
    const std::filesystem::path database = dataDir / "server" / "accounts.db";
    // The fixture's first start made a database here; the half-written one takes its place.
    std::filesystem::remove(database);
    {
        sql::Connection connection(scratch / "accounts.db", sql::OpenMode::ReadWriteCreate);
        // This mode keeps the old pages in a separate "-journal" file while a transaction runs,
        // which is the file that the test needs.
        connection.Execute("PRAGMA journal_mode = DELETE");
        // With room for two pages in memory, SQLite must write changed pages to the database file
        // before the commit. The 50 rows of 4000 bytes below come to 200,000 bytes, far more than
        // the cache holds.
        connection.Execute("PRAGMA cache_size = 2");
        connection.Execute("BEGIN IMMEDIATE");
        connection.Execute("CREATE TABLE filler (data BLOB)");
        for (int i = 0; i < 50; ++i) connection.Execute("INSERT INTO filler VALUES (zeroblob(4000))");
        ASSERT_TRUE(std::filesystem::exists(scratch / "accounts.db-journal"));
        // Both files are copied while the transaction is open. Closing the connection afterwards
        // rolls back the scratch database, but the copies keep the interrupted state. The journal
        // must carry the database's name, or SQLite would not find it.
        std::filesystem::copy_file(scratch / "accounts.db", database);
        std::filesystem::copy_file(scratch / "accounts.db-journal", dataDir / "server" / "accounts.db-journal");
    }

    // Opening the database undoes the filler from the journal, and the server then sets up its own
    // tables. The second restart shows that an account made after this is really kept.
    StartServer();
    const std::string user = CreateUser();
    EXPECT_EQ(Snapshot(user).Name, "ヴェサ");
    Restart();
    EXPECT_EQ(Snapshot(user).Name, "ヴェサ");
}

TEST_F(StorageTest, AFullDiskIsCalledFullAndNotDamaged) {
    client.reset();
    server->Stop();
    const std::filesystem::path folder = FreshFolder("full-disk");
    // A child process gets a small file system of its own on the folder and fills it, so that the database's first
    // write finds no room, as on a full disk.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // A child is used because the mount must not reach the test process. The child reports back
    // through the pipe, since its failed expectations would not count in the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // Sent unchanged when the namespace or a mount is not permitted, and the parent then skips
        // the test.
        std::string message = "no file system of its own";
        // Marking all mounts private first keeps the new file system from spreading to the rest of
        // the machine.
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0) {
            // Writes blocks of 1 KiB until one fails, so the 64 KiB of the file system are used
            // up.
            const auto fill = [&](const char* name) {
                std::ofstream filler(folder / name, std::ios::binary);
                const std::string block(1024, 'x');
                while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
                }
            };
            // Turns the outcome into text, as an exception cannot cross to the parent process.
            const auto prepare = [&](const std::filesystem::path& file) -> std::string {
                try {
                    AccountStore::Prepare(file);
                } catch (const StoreError& error) {
                    return error.what();
                }
                return "started";
            };
            // A database made while there was room, then a new one once there is none.
            message = prepare(folder / "accounts.db");
            fill("filler");
            // Tries both cases: opening a database that exists and creating one. The three
            // outcomes are separated by newlines.
            message += "\n" + prepare(folder / "accounts.db") + "\n" + prepare(folder / "new.db");
        }
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string message;
    char buffer[512];
    // Reads until the child has closed its end. The parent closed its own write end before, or
    // this loop would not finish.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    if (message == "no file system of its own")
        GTEST_SKIP() << "this machine gives no process a file system of its own";
    std::vector<std::string> outcomes;
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) outcomes.push_back(line);
    // Holds only while each error message is a single line, as the text is split at newlines.
    ASSERT_EQ(outcomes.size(), 3u) << message;
    EXPECT_EQ(outcomes[0], "started");
    for (const std::string& outcome : {outcomes[1], outcomes[2]}) {
        EXPECT_NE(outcome.find("the disk is full"), std::string::npos) << outcome;
        // Calling a full disk damage would lead an operator to give up a sound database.
        EXPECT_EQ(outcome.find("damaged"), std::string::npos) << outcome;
    }
}

TEST_F(StorageTest, ADatabaseOfANewerServerIsRefused) {
    client.reset();
    server->Stop();
    {
        sql::Connection connection(dataDir / "server" / "accounts.db", sql::OpenMode::ReadWriteCreate);
        // user_version is a number in the SQLite file that is left to the application. 99 stands
        // for a layout later than this server's. The connection closes at the end of the block,
        // before the server tries the file.
        connection.Execute("PRAGMA user_version = 99");
    }
    EXPECT_NE(StartFails(dataDir, 0, WithMaster(TestMasterBlob())).find("newer"), std::string::npos);
}

TEST_F(StorageTest, MasterDataThatCannotSupplyANewAccountIsRefused) {
    client.reset();
    server->Stop();
    const master::MemoryDatabase db(TestMasterBlob());
    // Applies a patch to a builder made from the test master and returns the result as a blob, so
    // each row lacks or adds one thing and is otherwise complete.
    const auto without = [&](auto patch) {
        master::ImmutableBuilder builder = db.ToImmutableBuilder();
        patch(builder);
        return builder.Build().ToDatabaseBuilder().Build();
    };
    // `message` is the part of the error that must tell an operator what is wrong with the master.
    struct Row {
        const char* what;
        Bytes blob;
        const char* message;
    };
    const std::uint32_t hero[] = {1};
    const std::uint32_t friendCostume[] = {kFriendCostume};
    const Row rows[] = {
        {"no blob", {0x01, 0x02}, "master data"},
        {"no hero", without([&](auto& b) { b.RemoveCharacter(hero); }), "no character 1"},
        {"no stage", without([](auto& b) { b.ReplaceAll(std::vector<master::Stage>{}); }), "no stage"},
        {"no costume", without([&](auto& b) { b.RemoveEquipment(friendCostume); }), "character 2 has no costume"},
        {"an event on a stage id", without([](auto& b) { b.Diff(std::vector<master::ValentineStage>{{.ID = 4}}); }),
         "collides"},
    };
    // All rows use the same data folder, so a refused start must also release it for the next one.
    for (const Row& row : rows) {
        const std::string message = StartFails(dataDir, 0, WithMaster(row.blob));
        EXPECT_NE(message.find(row.message), std::string::npos) << row.what << ": " << message;
    }
}

TEST_F(StorageTest, TheNewAccountStockComesFromTheSettingsFile) {
    const std::filesystem::path file = dataDir / "server" / "new_account.tsv";
    EXPECT_NE(FileText(file).find("gold\t1000"), std::string::npos);  // written with the defaults
    client.reset();
    server->Stop();
    // The settings are read at the start, so the server is stopped before the file is replaced.
    // Lines are a name and its values separated by tabs, and "#" begins a comment.
    std::ofstream(file, std::ios::trunc) << "# a richer start\ngold\t5\nitem\t104\t2\n";
    StartServer();
    const ServerShared::PlayerData player = Snapshot(CreateUser());
    EXPECT_EQ(player.Gold, 5u);
    // The item list replaces the default stock instead of adding to it, so the two pieces of item
    // 104 make one record.
    EXPECT_EQ(player.Items->size(), 1u);
    EXPECT_EQ(player.FreeOrb, 50u);                       // a setting not given keeps its default
    EXPECT_EQ(player.Mails->front()->Items->size(), 1u);  // a list holds exactly its lines: the gold alone

    client.reset();
    server->Stop();
    // The line is well formed, but the master has no item 999, so the settings are also checked
    // against the master.
    std::ofstream(file, std::ios::trunc) << "gold\t5\nitem\t999\t1\n";
    EXPECT_NE(StartFails(dataDir, 0, WithMaster(TestMasterBlob())).find("unknown item 999"), std::string::npos);
    std::ofstream(file, std::ios::trunc) << "gold\t5\nsilver\t1\n";
    const std::string message = StartFails(dataDir, 0, WithMaster(TestMasterBlob()));
    // The message gives the file and the line counted from 1; "silver" is on the second line.
    EXPECT_NE(message.find("new_account.tsv:2: unknown setting 'silver'"), std::string::npos) << message;
}

TEST_F(StorageTest, ANewAccountFindsTheWelcomeMailUnlessTheSettingsSayNo) {
    EXPECT_EQ(Snapshot(CreateUser()).Mails->size(), 1u);
    const std::filesystem::path file = dataDir / "server" / "new_account.tsv";
    client.reset();
    server->Stop();
    // The one setting in the file; the rest keep their defaults.
    std::ofstream(file, std::ios::trunc) << "welcome_mail\tno\n";
    StartServer();
    EXPECT_TRUE(Snapshot(CreateUser()).Mails->empty());

    client.reset();
    server->Stop();
    // A word that is not yes or no stops the start instead of being taken for either.
    std::ofstream(file, std::ios::trunc) << "welcome_mail\tnone\n";
    const std::string message = StartFails(dataDir, 0, WithMaster(TestMasterBlob()));
    EXPECT_NE(message.find("'none' is neither yes nor no"), std::string::npos) << message;
}

// Three masters differ in what the same offer gives: the test master's own amount, 1 gold in the
// upload and 7 in the new build. The gold after a purchase therefore tells which one the server
// uses.
TEST_F(StorageTest, ANewContentBuildReplacesAnUploadedMaster) {
    master::MemoryDatabase db(TestMasterBlob());
    master::ImmutableBuilder patch = db.ToImmutableBuilder();
    patch.Diff(std::vector<master::GoldShop>{{.ID = kGoldOffer, .GoldNum = 1, .PriceOrb = 1}});
    const Bytes uploaded = patch.Build().ToDatabaseBuilder().Build();
    // Uses the admin service, which is open because the fixture enables it.
    Ok("/IAdminService/UpdateMaster", Body(Blob{uploaded}));
    client.reset();
    server->Stop();

    patch.Diff(std::vector<master::GoldShop>{{.ID = kGoldOffer, .GoldNum = 7, .PriceOrb = 1}});
    const Bytes rebuilt = patch.Build().ToDatabaseBuilder().Build();
    // Started by hand because StartServer would pass the unchanged test master again.
    server = std::make_unique<GameServer>();
    ServerOptions options = WithMaster(rebuilt);
    options.clock = &clock;
    client = std::make_unique<RawClient>(server->Start(dataDir, "127.0.0.1", 0, options));
    const std::string user = CreateUser();
    // 1000 + 7 = 1007 shows the new build at work; with the uploaded master still in force it
    // would be 1001.
    EXPECT_EQ(
        OkAs<ServerShared::Outputs::BuyGoldOutput>("/IUserService/BuyGold", Args(Text(user), kGoldOffer), user).Gold,
        1007u);
}

}  // namespace
}  // namespace server::testing
