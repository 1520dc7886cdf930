// yoiakari-server as a person runs it: options, the ready line, clear one-line errors, and kill -9 at any moment.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "server/refusal.h"
#include "server_fixture.h"
#include "test_master.h"

namespace server::testing {
namespace {

using ServerShared::Text;

// The server binary is looked up in the folder of the running test binary, which /proc/self/exe
// names, so the tests work from any current directory on Linux.
std::filesystem::path ServerProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "yoiakari-server";
}

/// The program running with its output on pipes.
class Program {
public:
    // Starts the program with its standard output and error each on a pipe the test reads.
    // O_CLOEXEC keeps the pipes' own descriptors out of the executed program; dup2 clears that
    // flag on the copies at 1 and 2. The parent closes its write ends after the fork, otherwise
    // reading would not see the end of the output when the program ends.
    explicit Program(const std::vector<std::string>& arguments) {
        int out[2];
        int err[2];
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
        // Everything the child needs is made before the fork: other threads may hold the allocator's lock.
        std::vector<std::string> all = {ServerProgram().string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // These pointers refer into the strings of `all`, so `all` must not change from here on.
        // execv needs the closing null.
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        _pid = ::fork();
        // Between fork and exec the child makes plain system calls and allocates nothing. If the
        // exec fails it leaves with 127 through _exit, which skips the test process's exit
        // handlers and buffered output.
        if (_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        _out = out[0];
        _err = err[0];
    }

    // Kills and reaps a program that no test has waited for, so that a failed assertion leaves no
    // server behind. After Wait the pid is -1 and this step is skipped.
    ~Program() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            Wait();
        }
        ::close(_out);
        ::close(_err);
    }

    /// The first line on standard output, waiting up to 20 s.
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (true) {
            // One byte is read at a time so that nothing after the newline is taken from the pipe.
            // A timeout, the end of the output and a newline all return what has been gathered,
            // which may be empty.
            pollfd ready{.fd = _out, .events = POLLIN};
            if (::poll(&ready, 1, 20000) <= 0 || ::read(_out, &c, 1) != 1 || c == '\n') return line;
            line.push_back(c);
        }
    }

    // Reads up to the end of the stream, which comes once the program has closed its standard
    // error. Called on a running program it would block, so the tests call Wait first.
    std::string Errors() {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(_err, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    // Valid only before Wait, which sets the pid to -1; kill takes -1 as every process it may
    // signal.
    void Signal(int signal) { ::kill(_pid, signal); }

    /// The exit status, or 128 + the signal that ended it.
    int Wait() {
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        // An exit code of 3 gives 3, while death by SIGKILL, signal 9, gives 128 + 9 = 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    /// The port of a "listening on ADDR:PORT" line, or 0.
    int ReadyPort() {
        const std::string line = ReadLine();
        std::smatch match;
        static const std::regex ready("listening on 127\\.0\\.0\\.1:([0-9]+)");
        return std::regex_match(line, match, ready) ? std::stoi(match[1]) : 0;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    int _err = -1;
};

// Prepares a content folder that holds just the test master. The data folders are named by the
// tests, and a server run is a real process on them.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = FreshFolder("program");
        content = root / "content";
        std::filesystem::create_directories(content / "Master");
        const wire::Bytes blob = TestMasterBlob();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a program reads it.
        std::ofstream(content / "Master" / "Master.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Port 0 lets the system choose a free port, which ReadyPort then learns from the ready line.
    std::vector<std::string> Options(const std::filesystem::path& data, int port = 0) {
        return {"--data-dir", data.string(), "--content", content.string(), "--port", std::to_string(port)};
    }

    // Waiting first makes sure that the error stream has ended before it is read and counted.
    static void ExpectOneLineFailure(Program& program, const std::string& part) {
        EXPECT_NE(program.Wait(), 0);
        const std::string errors = program.Errors();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(part), std::string::npos) << errors;
    }

    std::filesystem::path root;
    std::filesystem::path content;
};

TEST_F(ProgramTest, HelpAndAWrongOption) {
    Program help({"--help"});
    EXPECT_NE(help.ReadLine().find("game server"), std::string::npos);
    EXPECT_EQ(help.Wait(), 0);

    Program wrong({"--verbose"});
    ExpectOneLineFailure(wrong, "--verbose");
    Program badPort({"--port", "http"});
    ExpectOneLineFailure(badPort, "--port");
}

TEST_F(ProgramTest, ServesUntilStoppedAndRefusesASecondServerOrAPortInUse) {
    Program first(Options(root / "data"));
    const int port = first.ReadyPort();
    ASSERT_NE(port, 0);
    RawClient client(port);
    EXPECT_EQ(client.Call("/IUserService/Login", kNilBody).status, 0);
    // The options do not open the debug service, so its path is answered as unimplemented.
    EXPECT_EQ(client.Call("/IDebugService/AddGold", Args(Text("x"), 1u)).status,
              static_cast<int>(RefusalCode::Unimplemented));

    // Each of the next three programs has one thing wrong. This one asks for a free port, so the
    // clash can come from the data folder alone; the next has its own folder but a taken port.
    Program sameFolder(Options(root / "data"));
    ExpectOneLineFailure(sameFolder, "in use by another server");
    Program samePort(Options(root / "other", port));
    ExpectOneLineFailure(samePort, "port is in use");
    Program noMaster({"--data-dir", (root / "bare").string(), "--content", (root / "none").string(), "--port", "0"});
    ExpectOneLineFailure(noMaster, "Master.bin");

    // The three failed starts must not have disturbed the first server.
    EXPECT_EQ(client.Call("/IUserService/Login", kNilBody).status, 0);
    // The client stays connected: the stop waits for no call, so it is quick.
    const auto stopping = std::chrono::steady_clock::now();
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(1));
}

TEST_F(ProgramTest, AKillAtAnyMomentLosesNoAcknowledgedPurchaseAndHalfAppliesNone) {
    constexpr int kBuyers = 4;
    const std::filesystem::path data = root / "data";
    std::filesystem::create_directories(data / "server");
    // At 100 gold a purchase, 1000000 gold pays for 10000, so no buyer runs out before the kill.
    // The file must be there before the server creates the accounts.
    std::ofstream(data / "server" / "new_account.tsv") << "gold\t1000000\n";

    std::vector<std::string> users;
    // The buyer threads count here while the main thread adds up. The size is fixed at once
    // because atomics cannot be moved.
    std::vector<std::atomic<int>> acknowledged(kBuyers);
    {
        Program server(Options(data));
        const int port = server.ReadyPort();
        ASSERT_NE(port, 0);
        RawClient setup(port);
        for (int i = 0; i < kBuyers; ++i) {
            const RawReply created = setup.Call("/IUserService/CreateUser", Body(Text("buyer")));
            users.push_back(*wire::Deserialize<ServerShared::Outputs::CreateUserOutput>(created.body).UserID);
        }
        std::atomic<bool> killed = false;
        std::vector<std::thread> buyers;
        for (int i = 0; i < kBuyers; ++i) {
            // `i` is captured by value since the loop changes it. The rest is captured by
            // reference, which holds because the threads are joined before this block ends.
            buyers.emplace_back([&, i] {
                RawClient own(port);
                while (!killed) {
                    if (own.Call("/IUserService/BuyItemByGold", Args(Text(users[i]), kPotionOffer), {users[i]})
                            .status == 0) {
                        ++acknowledged[i];
                    }
                }
            });
        }
        while (acknowledged[0] + acknowledged[1] + acknowledged[2] + acknowledged[3] < 200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server.Signal(SIGKILL);
        EXPECT_EQ(server.Wait(), 128 + SIGKILL);
        // Set after the process is gone: calls still being made then fail and count nothing, and
        // the flag ends the buyers' loops so that join returns.
        killed = true;
        for (std::thread& buyer : buyers) buyer.join();
    }

    // Starts on the data folder exactly as the kill left it.
    Program again(Options(data));
    const int port = again.ReadyPort();
    ASSERT_NE(port, 0);
    RawClient client(port);
    for (int i = 0; i < kBuyers; ++i) {
        const auto snapshot = wire::Deserialize<ServerShared::Outputs::GetUserOutput>(
            client.Call("/IUserService/GetUser", Body(Text(users[i])), {users[i]}).body);
        const std::uint32_t bought = ByMaster(snapshot.PlayerData->Items, 101)->Num;  // the file gives no stock
        // At most the one purchase in flight was applied without its reply.
        EXPECT_GE(bought, static_cast<std::uint32_t>(acknowledged[i])) << i;
        EXPECT_LE(bought, static_cast<std::uint32_t>(acknowledged[i] + 1)) << i;
        // Gold and items must tell the same story: with 57 bought, the gold is 1000000 - 5700 =
        // 994300. A purchase applied by half would break this equation even if the count were in
        // range.
        EXPECT_EQ(snapshot.PlayerData->Gold, 1000000 - 100 * bought) << i;
    }
}

}  // namespace
}  // namespace server::testing
