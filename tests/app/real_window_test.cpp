// The game binary on a real X display: it opens its window, answers the mouse and the keyboard that xdotool works
// through a first start (the title, the terms, a name typed into the name field), keeps the name, and leaves cleanly
// when told to. Skipped where there is no X server to start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path ProgramFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::optional<fs::path> FindProgram(const std::string& name) {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (fs::exists(fs::path(folder) / name)) return fs::path(folder) / name;
    return std::nullopt;
}

/// A process started by the test, with its output in a file; ended with SIGKILL if it is still running at the end.
/// It inherits the test's open descriptors (Xvfb reports its display through one).
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
          const fs::path& output) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> env(extraEnvironment);
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            const bool replaced = std::ranges::any_of(
                extraEnvironment, [&](const std::string& x) { return x.substr(0, x.find('=')) == key; });
            if (!replaced) env.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (_pid > 0 && !_exited) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    bool Started() const { return _pid > 0; }
    pid_t Pid() const { return _pid; }

    /// The exit status once it has ended within `limit`; none if it is still running.
    std::optional<int> WaitFor(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t _pid = -1;
    bool _exited = false;
};

/// Runs a program to its end and gives its output, or none when it failed.
std::optional<std::string> Capture(const std::vector<std::string>& args, const std::string& display,
                                   const fs::path& scratch) {
    const fs::path out = scratch / "capture.txt";
    Child child(args, {"DISPLAY=" + display}, out);
    if (!child.Started() || child.WaitFor(20s) != 0) return std::nullopt;
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Whether `text` shows in the log past its first `from` bytes within `limit`.
bool WaitForText(const fs::path& log, const std::string& text, std::chrono::milliseconds limit, std::size_t from = 0) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const std::string now = ReadFile(log);
        if (now.size() > from && now.find(text, from) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::path(::testing::TempDir()) / ("yoiakari-window-" + std::to_string(getpid()));
        fs::create_directories(scratch);
        const auto xvfb = FindProgram("Xvfb");
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
        xdotool = FindProgram("xdotool");
        ASSERT_TRUE(xdotool) << "xdotool is not installed beside Xvfb";

        // Xvfb picks a free display itself and writes its number to the pipe once it accepts clients.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        server.emplace(std::vector<std::string>{xvfb->string(), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                "1600x900x24", "-nolisten", "tcp"},
                       std::vector<std::string>{}, scratch / "xvfb.txt");
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        std::string number;
        char c;
        while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_TRUE(server->Started() && !number.empty()) << "Xvfb did not start: " << ReadFile(scratch / "xvfb.txt");
        display = ":" + number;
    }
    void TearDown() override {
        game.reset();
        server.reset();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    std::optional<std::string> Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), xdotool->string());
        return Capture(args, display, scratch);
    }

    fs::path scratch;
    std::optional<fs::path> xdotool;
    std::string display;
    std::optional<Child> server;
    std::optional<Child> game;
};

TEST_F(RealWindowTest, OpensAWindowAndAnswersTheMouseAndKeys) {
    const fs::path log = scratch / "game.txt";
    const fs::path data = scratch / "data";
    // The system's message bus library keeps a buffer to the end, which the leak checker of a sanitized build would
    // otherwise take for the game's.
    const fs::path suppressions = scratch / "leaks.txt";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    game.emplace(
        std::vector<std::string>{(ProgramFolder() / "yoiakari").string(), "--debug", "--data-dir", data.string()},
        std::vector<std::string>{"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                 "LSAN_OPTIONS=suppressions=" + suppressions.string()},
        log);
    ASSERT_TRUE(game->Started());

    const auto found = Xdotool({"search", "--sync", "--onlyvisible", "--classname", "yoiakari"});
    ASSERT_TRUE(found) << ReadFile(log);
    const std::string window = found->substr(0, found->find('\n'));
    ASSERT_FALSE(window.empty());

    // Window pixels from the top left; the game's trace gives reference pixels from the bottom left.
    const auto click = [&](int x, int y) {
        return std::vector<std::vector<std::string>>{
            {"mousemove", "0", "0"},
            {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"}};
    };
    const auto traced = [](int x, int y) {
        return "input: mouse left up at (" + std::to_string(x) + ", " + std::to_string(720 - y) + ")";
    };
    // The window may show before the game reads its events: a press that comes too early is lost, as it would be
    // for a player, so the first is tried a few times. Later presses find the game reading, and each waits for its
    // screen to settle (a window opening) before it is made.
    auto answers = [&](const std::vector<std::vector<std::string>>& commands, const std::string& trace, int tries) {
        const std::size_t seen = ReadFile(log).size();
        for (int attempt = 0; attempt < tries; ++attempt) {
            for (const auto& command : commands)
                if (!Xdotool(command)) return false;
            if (WaitForText(log, trace, 3s, seen)) return true;
        }
        return false;
    };
    const auto settle = [] { std::this_thread::sleep_for(2500ms); };
    ASSERT_TRUE(WaitForText(log, "Scenes/Title", 20s)) << ReadFile(log);
    settle();

    // The title answers a tap anywhere; the terms open over it.
    ASSERT_TRUE(answers(click(640, 360), traced(640, 360), 5)) << ReadFile(log);
    settle();
    ASSERT_TRUE(answers(click(770, 592), traced(770, 592), 1)) << "agree to the terms\n" << ReadFile(log);
    settle();
    // The name field, which holds a suggestion, takes the keyboard; the keys are typed after it.
    ASSERT_TRUE(answers(click(640, 360), traced(640, 360), 1)) << "the name field\n" << ReadFile(log);
    ASSERT_TRUE(answers({{"windowfocus", "--sync", window}, {"type", "--delay", "80", "Aki"}}, "input: key I up", 1))
        << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("input: key LeftShift down"), std::string::npos);
    ASSERT_TRUE(answers(click(770, 486), traced(770, 486), 1)) << "register the name\n" << ReadFile(log);
    // The server commits the new player to its write-ahead log; on a busy machine that takes a while.
    EXPECT_TRUE(WaitForText(data / "data/server/accounts.db-wal", "ヴェサAki", 30s) ||
                ReadFile(data / "data/server/accounts.db").find("ヴェサAki") != std::string::npos);

    kill(game->Pid(), SIGTERM);  // as the desktop asks a program to close
    EXPECT_EQ(game->WaitFor(10s), 0) << ReadFile(log);
    // The game's own server keeps the new player under the name as typed.
    EXPECT_NE(ReadFile(data / "data/server/accounts.db").find("ヴェサAki"), std::string::npos) << ReadFile(log);
}

}  // namespace
