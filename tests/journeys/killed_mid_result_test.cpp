// The game killed while the result of a clear is up: the driver program plays the shrine road to its result with
// the server it hosts, and dies by SIGKILL there. Started again on the same data folder, the game still has all
// that the server acknowledged before: the clear and its missions, the experience and the rank, the box from the
// result (opened there, or handed over at the next start when the game died before it was opened) and the next
// stage open on the map.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "battle/formulas/battle_utility.h"
#include "drive/driver.h"
#include "masterdata/master_db_entity.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/user_entities.h"
#include "shell/core/game_manager.h"
#include "shell/shell_journey.h"

extern char** environ;

namespace yk::testing {
namespace {

namespace fs = std::filesystem;

/// yoiakari-drive on a data folder, reading its commands from a pipe as the test writes them.
class DriveProgram {
public:
    DriveProgram(const fs::path& dataDir, std::uint64_t seed) {
        int in[2];
        int out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        std::vector<std::string> args = {(fs::read_symlink("/proc/self/exe").parent_path() / "yoiakari-drive").string(),
                                         "--data-dir",
                                         dataDir.string(),
                                         "--seed",
                                         std::to_string(seed),
                                         "-"};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        _in = in[1];
        _out = out[0];
    }
    ~DriveProgram() {
        if (_pid > 0) Kill();
        ::close(_in);
        ::close(_out);
    }

    bool Started() const { return _pid > 0; }

    /// Sends commands, then a dump and a state hash, and answers what the game printed up to the hash: the dump
    /// once the commands have all run, or the failure that ended the run.
    std::string Dump(const std::string& commands) {
        const std::string text = commands + "\ndump\nstate-hash\n";
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n = ::write(_in, text.data() + sent, text.size() - sent);
            if (n <= 0) return "(the game stopped reading)";
            sent += static_cast<std::size_t>(n);
        }
        std::string printed;
        for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) {
            if (line.starts_with("state ")) return printed;
            printed += line + '\n';
        }
        return printed + "(the game ended)";
    }

    /// SIGKILL, as the out-of-memory killer or a crash would end it; true when it was still running.
    bool Kill() {
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    /// The next line, or none once the game has ended or printed nothing for three minutes.
    std::string ReadLine() {
        std::string line;
        for (char c = 0;;) {
            pollfd ready{.fd = _out, .events = POLLIN};
            if (::poll(&ready, 1, 180'000) <= 0 || ::read(_out, &c, 1) != 1) return line;
            if (c == '\n') return line.empty() ? " " : line;
            line.push_back(c);
        }
    }

    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
};

/// The first number in a text such as "+71", "1,036" or "10/20".
std::uint32_t NumberIn(const std::optional<std::string>& text) {
    const std::string shown = text.value_or("");
    std::uint32_t number = 0;
    for (auto c = std::ranges::find_if(shown, [](char digit) { return digit >= '0' && digit <= '9'; });
         c != shown.end(); ++c) {
        if (*c == ',') continue;
        if (*c < '0' || *c > '9') break;
        number = number * 10 + static_cast<std::uint32_t>(*c - '0');
    }
    return number;
}

bool Shows(const std::string& dump, const std::string& object) {
    return dump.find(object + " at (") != std::string::npos || dump.find(object + "\n") != std::string::npos;
}

/// The text that shows on an object whose path ends with `object` in a dump, or none.
std::optional<std::string> ShownOn(const std::string& dump, const std::string& object) {
    static const std::regex shown(R"re(text "([^"]*)" on (.+))re");
    for (std::sregex_iterator it(dump.begin(), dump.end(), shown), end; it != end; ++it)
        if ((*it)[2].str().ends_with(object)) return (*it)[1].str();
    return std::nullopt;
}

/// A new account's play of the shrine road up to its clear, the weasel felled and its box won, read from the
/// journey that plays it.
std::string ToTheClear() {
    std::ifstream file(fs::path(__FILE__).parent_path() / "battle_treasure.drive");
    std::string commands;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with('#')) continue;
        commands += line + '\n';
        if (line == "wait \"ステージクリア\"") break;
    }
    return commands;
}

/// A level and experience as the battle formulas keep them.
struct Growth {
    std::uint32_t level = 1;
    std::uint32_t exp = 0;
    std::uint32_t Level() const { return level; }
    std::uint32_t Exp() const { return exp; }
    void UpdateLevel(std::uint32_t value) { level = value; }
    void UpdateExp(std::uint32_t value) { exp = value; }
};

class KilledMidResultTest : public ::testing::Test {
protected:
    KilledMidResultTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        _dataDir = fs::path(::testing::TempDir()) / fmt::format("yoiakari-killed-{}-{}", test->name(), ::getpid());
        fs::remove_all(_dataDir);
    }
    ~KilledMidResultTest() override {
        std::error_code ignored;
        fs::remove_all(_dataDir, ignored);
    }

    /// Plays to the clear in the driver program, then runs `atTheResult` there and kills it with the result up;
    /// answers the dumps taken at the clear and just before the kill.
    std::pair<std::string, std::string> PlayAndKill(const std::string& atTheResult) {
        DriveProgram game(_dataDir, 1);
        EXPECT_TRUE(game.Started());
        std::string atTheClear = game.Dump(ToTheClear() + "expect \"+71\"\nframes 240");
        std::string beforeTheKill = game.Dump(atTheResult);
        EXPECT_TRUE(game.Kill()) << "the game had ended before it was killed:\n" << beforeTheKill;
        return {std::move(atTheClear), std::move(beforeTheKill)};
    }

    /// A game in this process, which ends as it goes, and must end cleanly.
    struct Game {
        explicit Game(std::unique_ptr<drive::Driver> game) : driver(std::move(game)) {}
        Game(Game&&) = default;
        ~Game() {
            if (driver) EXPECT_TRUE(EndOn(*driver));
        }
        drive::Driver& operator*() const { return *driver; }
        std::unique_ptr<drive::Driver> driver;
    };

    /// The game started again on the same data folder, at the title.
    Game StartAgain() {
        drive::DriverOptions options;
        options.game.dataDir = _dataDir;
        return Game(std::make_unique<drive::Driver>(options, _out));
    }

    /// The game started again on the same data folder, up to home, with the day's login bonus (which would add its
    /// gold) left unclaimed.
    Game Restart() {
        Game game = StartAgain();
        EXPECT_TRUE(RunOn(*game, std::string(kBackToHome) + "wait-gone Cover"));
        return game;
    }

    /// The game started again with `box` pending once more, as when it died after the server had stored the box's
    /// opening and before the device saved that it was open, and up to home.
    Game RestartWithPending(std::int32_t box) {
        Game game = StartAgain();
        const auto system = (*game).Rt().Services().Resolve<userdata::ISystemDataEntity>();
        system->SystemData()->ResultTempTreasureID = box;
        system->Save();
        EXPECT_TRUE(RunOn(*game, std::string(kBackToHome) + "wait-gone Cover"));
        return game;
    }

    /// What the clear reported, as the game reads it from the server once started again: the rank and the party's
    /// growth that the result showed, its mission marks, and the next stage open.
    void ExpectTheClearKept(drive::Driver& game, const std::string& atTheClear) {
        ASSERT_NE(ShownOn(atTheClear, "Gains/Exp/Value"), std::nullopt) << atTheClear;
        auto* manager = GameManager::Instance();
        const auto user = game.Rt().Services().Resolve<userdata::UserEntity>();
        EXPECT_EQ(fmt::format("Lv.{}", user->Level()), ShownOn(atTheClear, "Gains/Rank/Level"));
        EXPECT_EQ(user->CurrentExp(), NumberIn(ShownOn(atTheClear, "Gains/Rank/Points")));

        Growth growth;
        BattleUtility::CalculateCharacterLevel(*manager->DB(), NumberIn(ShownOn(atTheClear, "Gains/Exp/Value")),
                                               growth);
        const auto& hero = manager->Characters()->List()->front();
        EXPECT_EQ(fmt::format("Lv. {}", hero->Level()), ShownOn(atTheClear, "Party/View1/Level"));
        EXPECT_EQ(hero->Level(), growth.level);
        EXPECT_EQ(hero->Exp(), growth.exp);

        const userdata::UserStageEntity* cleared = nullptr;
        bool nextOpen = false;
        for (const auto& stage : *manager->Stages()->List()) {
            if (stage && stage->MasterID() == 2) cleared = stage.get();
            if (stage && stage->MasterID() == 3) nextOpen = true;
        }
        ASSERT_NE(cleared, nullptr);
        EXPECT_EQ(cleared->Mission01Flag(), Shows(atTheClear, "Gains/Mission1/Mark"));
        EXPECT_EQ(cleared->Mission02Flag(), Shows(atTheClear, "Gains/Mission2/Mark"));
        EXPECT_EQ(cleared->Mission03Flag(), Shows(atTheClear, "Gains/Mission3/Mark"));
        EXPECT_TRUE(nextOpen) << "the clear opened the next stage";
    }

    static std::uint32_t Gold(drive::Driver& game) {
        return game.Rt().Services().Resolve<userdata::UserEntity>()->Gold();
    }
    static std::int32_t BoxLeftOver(drive::Driver& game) {
        return game.Rt().Services().Resolve<userdata::ISystemDataEntity>()->SystemData()->ResultTempTreasureID;
    }

    fs::path _dataDir;
    std::ostringstream _out;
};

TEST_F(KilledMidResultTest, ABoxOpenedInTheResultIsKeptOnce) {
    const auto [atTheClear, opened] =
        PlayAndKill("tap Gains/Next\nwait Box\ntap Box\nwait \"入手アイテム\"\nframes 30");
    ASSERT_NE(ShownOn(opened, "ItemGetPopup (Prefab)/Content/Gold/Num"), std::nullopt) << opened;
    const std::uint32_t shown = NumberIn(ShownOn(opened, "Drops/Gold/Value"));

    auto game = Restart();
    ExpectTheClearKept(*game, atTheClear);
    EXPECT_EQ(Gold(*game), shown) << "the box's gold, and nothing more";
    EXPECT_EQ(BoxLeftOver(*game), 0);
}

TEST_F(KilledMidResultTest, ABoxLeftClosedInTheResultIsHandedOverAtTheNextStartOnce) {
    const auto [atTheClear, offered] = PlayAndKill("tap Gains/Next\nwait Box");
    ASSERT_TRUE(Shows(offered, "Drops/Boxes/Box1/Box")) << offered;
    const std::uint32_t before = NumberIn(ShownOn(offered, "Drops/Gold/Value"));

    std::uint32_t handedOver = 0;
    {
        auto game = Restart();
        ExpectTheClearKept(*game, atTheClear);
        handedOver = Gold(*game);
        EXPECT_GT(handedOver, before) << "the box was opened on the way home";
        EXPECT_EQ(BoxLeftOver(*game), 0);
    }
    auto game = Restart();
    EXPECT_EQ(Gold(*game), handedOver) << "a box is handed over once";
}

TEST_F(KilledMidResultTest, ABoxWhoseOpeningTheServerStoredIsNotOpenedAgainAfterTheGameDiedBeforeSavingIt) {
    PlayAndKill("tap Gains/Next\nwait Box");
    std::int32_t pending = 0;
    {
        Game game = StartAgain();
        pending = BoxLeftOver(*game);
    }
    ASSERT_NE(pending, 0) << "the result keeps its first box pending";

    // Opened by the title on the way home, then again as if the game had died before it cleared the pending box.
    std::uint32_t handedOver = 0;
    {
        auto game = Restart();
        handedOver = Gold(*game);
    }
    {
        auto game = RestartWithPending(pending);
        EXPECT_EQ(Gold(*game), handedOver) << "the box is not opened twice";
        EXPECT_EQ(BoxLeftOver(*game), 0);
    }
}

TEST_F(KilledMidResultTest, ABoxOpenedInTheResultIsNotOpenedAgainWhenTheGameDiedBeforeSavingIt) {
    // The same seed drops the same box: learn which one the result keeps pending.
    PlayAndKill("tap Gains/Next\nwait Box");
    std::int32_t pending = 0;
    {
        Game game = StartAgain();
        pending = BoxLeftOver(*game);
    }
    ASSERT_NE(pending, 0);
    fs::remove_all(_dataDir);

    const auto [atTheClear, opened] =
        PlayAndKill("tap Gains/Next\nwait Box\ntap Box\nwait \"入手アイテム\"\nframes 30");
    const std::uint32_t shown = NumberIn(ShownOn(opened, "Drops/Gold/Value"));
    ASSERT_GT(shown, 0u) << opened;
    auto game = RestartWithPending(pending);
    EXPECT_EQ(Gold(*game), shown) << "the box's gold, and nothing more";
    EXPECT_EQ(BoxLeftOver(*game), 0);
}

}  // namespace
}  // namespace yk::testing
