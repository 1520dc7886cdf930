// The game killed at its writes to the data folder: a first start, a stage cleared with its box opened, a purchase
// and an upgrade are played in the driver program, which the write killer ends by SIGKILL just before one of its
// changes to the folder's files. Started again on the same folder, the game reaches home, the server holds one
// account, a box that a stored clear dropped has been opened exactly once, the purchase and the upgrade happened at
// most once, and the gold shown at home is the server's.
//
// Every commit of the device's own saves is a kill point, and so are the database's first changes (its creation);
// the rest of the database's changes are spread over what is left of YOIAKARI_KILL_POINTS (24 by default, 14
// under the sanitizers).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "drive/driver.h"
#include "server/account.h"
#include "server/account_store.h"
#include "service/userdata/user_entities.h"
#include "shell/shell_journey.h"

extern char** environ;

namespace yk::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kParallelRuns = 3;
#if defined(__has_feature) && __has_feature(address_sanitizer)
constexpr std::size_t kDefaultKillPoints = 14;  // a run under the sanitizers takes several times as long
#else
constexpr std::size_t kDefaultKillPoints = 24;
#endif
constexpr std::size_t kDatabaseCreation = 6;  // the database's first changes: its file, journal and log made
constexpr std::uint32_t kBoughtItem = 201;    // the shop's first battle item
constexpr std::uint32_t kBooks = 5;           // upgrade books a new account gets here

const fs::path kJourneys = fs::path(__FILE__).parent_path();

/// The journey: the shrine road from the first start to its box opened and back on the map, then home, the shop's
/// first battle item bought, and one upgrade of the hero's weapon.
std::string Journey() {
    std::ifstream file(kJourneys / "battle_treasure.drive");
    std::string commands;
    for (std::string line; std::getline(file, line);) {
        // The gold the script expects is a new account's of the standard stock.
        if (line.starts_with('#') || line.starts_with("expect")) continue;
        commands += line + '\n';
    }
    commands += "frames 60\ntap \"StageSelectPopup (Prefab)/Content/Close\"\nwait-gone Stage3\nframes 30\n";
    commands += std::string(kMapToHome) + "frames 30\n";
    commands +=
        "tap MenuButton\nwait Menu/Grid/Shop\ntap Menu/Grid/Shop\nwait TabBattle\nframes 30\ntap TabBattle\n"
        "wait Content/Battle/Slot1\ntap Content/Battle/Slot1\nwait Content/ItemBuy/Buy\ntap Content/ItemBuy/Buy\n"
        "wait \"購入しました\"\ntap Ok\nwait-gone \"購入しました\"\nkey Escape\nframes 30\n";
    // Leaving the shop leaves the menu open.
    commands += "wait Menu/Grid/Character\n" + std::string(kMenuToTheFirstDetail) +
                "tap UpgradeWeapon\nwait Content/Slot1\nframes 10\ntap Content/Slot1\nwait Upgrade\nframes 10\n" +
                std::string(kCloseTutorial) + "tap Upgrade\nframes 60\n";
    return commands;
}

/// One change that the write killer let through: its number, the call and the file.
struct Change {
    long number = 0;
    std::string call;
    fs::path file;
};

std::vector<Change> ReadChanges(const fs::path& log) {
    std::vector<Change> changes;
    std::ifstream in(log);
    for (Change change; in >> change.number >> change.call >> change.file;) changes.push_back(change);
    return changes;
}

bool InDatabase(const Change& change) {
    return change.file.filename().string().starts_with("accounts.db");
}

/// The kill points: every save's commit (the rename that replaces the file; dying at its write leaves the same
/// save, with a stray temporary file beside it), the database's creation, and an even spread of its other changes,
/// `budget` points in all at most.
std::vector<long> KillPoints(const std::vector<Change>& changes, std::size_t budget) {
    std::vector<long> commits;
    std::vector<long> database;
    for (const Change& change : changes) {
        if (InDatabase(change))
            database.push_back(change.number);
        else if (change.call == "rename")
            commits.push_back(change.number);
    }
    std::set<long> points(commits.begin(), commits.end());
    for (std::size_t i = 0; i < database.size() && i < kDatabaseCreation && points.size() < budget; ++i)
        points.insert(database[i]);
    const std::size_t left = budget > points.size() ? budget - points.size() : 0;
    for (std::size_t i = 0; i < left && database.size() > kDatabaseCreation; ++i) {
        const std::size_t span = database.size() - kDatabaseCreation;
        points.insert(database[kDatabaseCreation + (i * span) / left]);
    }
    return {points.begin(), points.end()};
}

/// Plays the journey in the driver program on `folder` with the write killer loaded; `killAt` 0 lets every change
/// through and notes them in `log`. Answers whether the program died by the kill.
bool PlayKilled(const fs::path& folder, long killAt, const fs::path& log) {
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path script = folder.parent_path() / (folder.filename().string() + ".drive");
    std::ofstream(script) << Journey();
    fs::create_directories(folder / "data" / "server");
    std::ofstream(folder / "data" / "server" / "new_account.tsv") << fmt::format("item\t301\t{}\n", kBooks);

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("ASAN_OPTIONS=") && !text.starts_with("LD_PRELOAD=")) env.emplace_back(text);
    }
    // The sanitizers' runtime is in the program, not first among the libraries loaded.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(fmt::format("ASAN_OPTIONS={}{}verify_asan_link_order=0", asan ? asan : "", asan ? ":" : ""));
    env.push_back("LD_PRELOAD=" + (bin / "libwrite_killer.so").string());
    env.push_back("YOIAKARI_KILL_FOLDER=" + folder.string());
    env.push_back(fmt::format("YOIAKARI_KILL_AT={}", killAt));
    env.push_back("YOIAKARI_KILL_LOG=" + log.string());
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> args = {
        (bin / "yoiakari-drive").string(), "--data-dir", folder.string(), "--seed", "1", script.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = folder.string() + ".out";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

/// What the server keeps of the accounts in the folder.
std::vector<server::Account> StoredAccounts(const fs::path& folder) {
    std::vector<server::Account> accounts;
    const fs::path database = folder / "data" / "server" / "accounts.db";
    if (!fs::exists(database)) return accounts;
    server::AccountStore store(database);
    server::AccountStore::Transaction transaction(store, server::AccountStore::Mode::Read);
    for (const std::string& id : store.AccountIds()) accounts.push_back(server::DecodeAccount(*store.LoadAccount(id)));
    transaction.Commit();
    return accounts;
}

/// The first number in a text such as "1,036".
std::optional<std::uint32_t> NumberIn(const std::string& text) {
    static const std::regex number("[0-9][0-9,]*");
    std::smatch found;
    if (!std::regex_search(text, found, number)) return std::nullopt;
    std::string digits = found.str();
    std::erase(digits, ',');
    return static_cast<std::uint32_t>(std::stoul(digits));
}

class KillTest : public ::testing::Test {
protected:
    KillTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::path(::testing::TempDir()) / fmt::format("yoiakari-kill-{}-{}", test->name(), ::getpid());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    ~KillTest() override {
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    /// Starts the game again on a killed run's folder and plays on to home as a player would from whatever the
    /// title offers: the terms and a name for a device without an account, the download question otherwise. Then
    /// checks what the server and the screen hold. Answers what went wrong, or nothing.
    std::string StartAgainAndCheck(const fs::path& folder, long killedAt) {
        std::ostringstream out;
        std::string failed;
        const auto fail = [&](const std::string& what) {
            if (failed.empty()) failed = fmt::format("killed at change {}: {}", killedAt, what);
        };
        std::optional<std::uint32_t> shownGold;
        {
            drive::DriverOptions options;
            options.game.dataDir = folder;
            drive::Driver game(options, out);
            const std::string firstStoryToHome =
                "wait-scene Story\nframes 240\ntap Story/Engine/UI/Skip\n"
                "wait-scene Sortie\nframes 240\n" +
                std::string(kCloseTutorial) + std::string(kMapToHome) + "frames 60";
            auto reached = RunOn(game, "wait-scene Title\nframes 240\ntap Tap\nframes 30");
            if (reached && game.Find("Agree")) {
                reached = RunOn(
                    game, "tap Agree\nwait Ok\ntap Name\ntype Aki\ntap Ok\nwait Yes\ntap Yes\n" + firstStoryToHome);
            } else if (reached) {
                // A sign-up finished now goes on to the first story, as a new account does.
                reached = RunOn(game, "wait Yes\ntap Yes");
                int frame = 0;
                for (; reached && frame < 900 && !game.Find("Story/Engine/UI/Skip") && !game.Find("Home/Screen/Gold");
                     ++frame)
                    game.RunFrames(1);
                if (reached && game.Find("Story/Engine/UI/Skip")) {
                    reached = RunOn(game, firstStoryToHome);
                } else if (reached) {
                    reached = RunOn(game, "wait-scene Home\nwait-gone Cover\nframes 60");
                    for (frame = 0; reached && frame < 60 && !game.Find("CloseBonus"); ++frame) game.RunFrames(1);
                    if (reached && game.Find("CloseBonus"))
                        reached = RunOn(game, "frames 40\ntap CloseBonus\nwait-gone CloseBonus\nframes 60");
                }
            }
            if (!reached) fail(fmt::format("the game did not reach home: {}", reached.message()));
            if (reached) {
                const GameObject* counter = game.Find("Home/Screen/Gold/Value");
                const auto* text = counter ? counter->GetComponent<ui::Text>() : nullptr;
                if (text) shownGold = NumberIn(text->GetText());
                const auto user = game.Rt().Services().Resolve<userdata::UserEntity>();
                if (!shownGold || *shownGold != user->Gold())
                    fail(fmt::format("home shows {} gold, the account has {}", shownGold.value_or(0), user->Gold()));
            }
            if (auto ended = EndOn(game); !ended) fail(ended.message());
        }

        const std::vector<server::Account> accounts = StoredAccounts(folder);
        if (accounts.size() != 1)
            return failed.empty() ? fmt::format("killed at change {}: {} accounts", killedAt, accounts.size()) : failed;
        const server::Account& account = accounts.front();
        if (shownGold && *shownGold != account.Gold)
            fail(fmt::format("home shows {} gold, the server keeps {}", *shownGold, account.Gold));
        // The shrine road's weasel drops one box; once its clear is stored, the box is opened once, here or before.
        const bool cleared = account.Counters.MainStoryPlayNum > 0;
        if (account.Counters.OpenTreasureNum != (cleared ? 1 : 0))
            fail(fmt::format("the clear is {}stored and its box opened {} times", cleared ? "" : "not ",
                             account.Counters.OpenTreasureNum));
        std::uint32_t bought = 0;
        std::uint32_t books = 0;
        for (const auto& item : account.Items) {
            if (item.MasterID == kBoughtItem) bought += item.Num;
            if (item.MasterID == 301) books += item.Num;
        }
        if (bought > 1) fail(fmt::format("{} battle items for one purchase", bought));
        if (books + 1 < kBooks) fail(fmt::format("{} upgrade books left after one upgrade", books));
        return failed;
    }

    fs::path _root;
};

TEST_F(KillTest, TheGameKilledAtItsWritesStartsAgainWithNothingAcknowledgedLostOrDoubled) {
    const fs::path log = _root / "changes";
    ASSERT_FALSE(PlayKilled(_root / "whole", 0, log));
    const std::vector<Change> changes = ReadChanges(log);
    ASSERT_GT(changes.size(), kDatabaseCreation) << "the write killer noted nothing";
    {
        std::ifstream output(_root / "whole.out");
        const std::string printed((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
        ASSERT_NE(printed.find("errors 0"), std::string::npos) << printed;
        ASSERT_EQ(printed.find("whole.drive:"), std::string::npos) << "the journey itself fails:\n" << printed;
    }

    const char* budget = std::getenv("YOIAKARI_KILL_POINTS");
    const std::vector<long> points =
        KillPoints(changes, budget ? std::strtoul(budget, nullptr, 10) : kDefaultKillPoints);
    std::cout << fmt::format("{} changes to the data folder; killed at {} of them\n", changes.size(), points.size());
    std::vector<std::string> failures(points.size());
    std::vector<std::future<void>> runs;
    for (std::size_t i = 0; i < points.size(); ++i) {
        runs.push_back(std::async(std::launch::async, [&, i] {
            const fs::path folder = _root / fmt::format("at{}", points[i]);
            if (!PlayKilled(folder, points[i], _root / fmt::format("at{}.changes", points[i])))
                failures[i] = fmt::format("the run to be killed at change {} ended by itself", points[i]);
        }));
        if (runs.size() == kParallelRuns) {
            for (auto& run : runs) run.get();
            runs.clear();
        }
    }
    for (auto& run : runs) run.get();

    // The games started again run one at a time in this process.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (failures[i].empty()) failures[i] = StartAgainAndCheck(_root / fmt::format("at{}", points[i]), points[i]);
        EXPECT_EQ(failures[i], "") << "at " << changes.at(static_cast<std::size_t>(points[i] - 1)).call << " "
                                   << changes.at(static_cast<std::size_t>(points[i] - 1)).file;
    }
}

}  // namespace
}  // namespace yk::testing
