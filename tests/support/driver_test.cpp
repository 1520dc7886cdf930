/*
 * Runs the whole game inside a GoogleTest fixture, each test in a data folder of its own. Text
 * commands pass through Run to a driver that Drive builds on first use, and TearDown ends the game
 * and compares the logged errors with the expected number. The helpers near the end skip the
 * screens: they call the game's repositories and use cases directly and run frames through Await
 * until each call finishes, so the game must already be running.
 */
#include "support/driver_test.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "battle/formulas/battle_utility.h"
#include "platform/os/files.h"
#include "service/userdata/server_use_cases.h"
#include "shell/core/game_manager.h"

namespace yk::testing {

std::string ShotInBuild(std::string_view name) {
    return "shot " + (ContentFolderBesideProgram().parent_path() / name).string();
}

std::filesystem::path SightsFolder() {
    return ContentFolderBesideProgram().parent_path() / "screen-sights";
}

// The process id in the folder's name keeps simultaneous runs of one test apart, and emptying the
// folder first stops leftovers under the same name from reaching this game.
DriverTest::DriverTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder, however deep a parameterised test's name goes.
    std::string folder = fmt::format("yoiakari-{}-{}-{}", test->test_suite_name(), test->name(), ::getpid());
    // Parameterised names hold slashes, which would nest folders: Opens/3 becomes Opens-3.
    std::ranges::replace(folder, '/', '-');
    _dataDir = std::filesystem::path(::testing::TempDir()) / folder;
    std::filesystem::remove_all(_dataDir);
    options.game.dataDir = _dataDir;
    // Every test looks at the screens it shows, as a player would; one that shows a broken screen on purpose says so.
    options.checkScreens = true;
}

DriverTest::~DriverTest() {
    // The game goes before its folder, so it is not running on files being removed. The removal
    // takes an error code because an exception leaving a destructor would end the program.
    _driver.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
}

void DriverTest::TearDown() {
    if (!_driver) return;
    try {
        _driver->EndGame();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    // The match is exact: a test that announced two errors and logged one fails too. This check
    // stands before HasFailure below, so a mismatch also keeps the sights from being written.
    EXPECT_EQ(_driver->ErrorCount(), _expectedErrors) << "errors were logged";
    // What its looks at the screen saw, for the test of what the tests see together; only a test that passed counts.
    if (_driver->Sights().empty() || HasFailure()) return;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = fmt::format("{}.{}", test->test_suite_name(), test->name());
    std::ranges::replace(name, '/', '-');
    std::filesystem::create_directories(SightsFolder());
    std::ofstream out(SightsFolder() / (name + ".txt"));
    for (const std::string& sight : _driver->Sights()) out << sight << '\n';
}

drive::Driver& DriverTest::Drive() {
    if (!_driver) _driver = std::make_unique<drive::Driver>(options, _out);
    return *_driver;
}

::testing::AssertionResult DriverTest::Run(std::string_view commands) {
    drive::Driver& driver = Drive();
    int number = 0;
    std::size_t start = 0;
    // The bound includes the size, so an empty text still executes one empty line, and a trailing
    // line break adds an empty line at the end. On the last line end equals the size, and end + 1
    // then stops the loop.
    while (start <= commands.size()) {
        std::size_t end = commands.find('\n', start);
        if (end == std::string_view::npos) end = commands.size();
        const std::string_view line = commands.substr(start, end - start);
        ++number;
        try {
            driver.Execute(line);
        } catch (const std::exception& e) {
            return ::testing::AssertionFailure() << "line " << number << ": " << line << ": " << e.what();
        }
        start = end + 1;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult DriverTest::GoHome() {
    auto home = Run(std::string(kTapHome) + "frames 60");
    if (!home || !Drive().Find("CloseBonus")) return home;
    return Run("frames 40\ntap CloseBonus\nwait-gone CloseBonus\nframes 30");
}

::testing::AssertionResult DriverTest::CloseAnyTutorial(int frames) {
    const std::string after = fmt::format("frames {}", frames);
    if (!Drive().Find("Tutorial/Right")) return Run(after);
    return Run(fmt::format("{}wait-gone Tutorial/Close\n{}", kTutorialPages, after));
}

void DriverTest::GiveNewAccounts(std::string_view settings) {
    const auto server = *options.game.dataDir / "data" / "server";
    std::filesystem::create_directories(server);
    std::ofstream(server / "new_account.tsv") << settings;
}

namespace {

::GameManager& Manager() {
    return *GameManager::Instance();
}

const userdata::Text& UserID() {
    return Manager().AccountEntity()->Account().UserID;
}

// Turns a stage's master id into the id of the user's own record of it, which the repository calls
// take.
userdata::Text StageRecordID(std::uint32_t id) {
    for (const auto& stage : *Manager().Stages()->List())
        if (stage && stage->MasterID() == id) return stage->ID();
    return userdata::Text("");
}

}  // namespace

void DriverTest::PlayTheRoadTo(std::uint32_t stage) {
    const auto& repository = Manager().UserRepository();
    const auto db = Manager().DB();
    auto& user = *Manager().UserEntity();
    // Stage 1 is not played here: a target of 5 goes through 2, 3 and 4, and a target of 2 or less
    // only fetches the user's data. Each id on the way needs a row in the stage table.
    for (std::uint32_t id = 2; id < stage; ++id) {
        const auto row = db->StageTable().FindByID(id);
        if (row->StageType == 0) {
            Await(
                repository->ReadStoryAsync(UserID(), id, row->OpenCharacterIDs.value_or(std::vector<std::uint32_t>{})));
            // Fetched before JoinEveryone, which picks from the character list held in memory.
            Await(Drive().Rt().Services().Resolve<userdata::IUserUseCase>()->GetAsync());
            JoinEveryone();
            continue;
        }
        Await(repository->EnterStageAsync(UserID(), StageRecordID(id), Manager().CurrentParty().ID(),
                                          row->ConsumeStamina, false, false, false, {1}));
        // Both calculations precede the clear because it carries their results: the level and
        // experience it sends are read from the user after CalcUserExp.
        auto members = ::BattleUtility::CalcCharacterExp(*db, Manager().CurrentParty(), *Manager().Characters()->List(),
                                                         row->BaseGetExp);
        ::BattleUtility::CalcUserExp(*db, user, row->GetUserRankPoint);
        Await(repository->ClearStageAsync(UserID(), static_cast<std::uint32_t>(user.Level()), user.CurrentExp(),
                                          std::move(members), id + 1, {false, false, false}, {}));
    }
    Await(Drive().Rt().Services().Resolve<userdata::IUserUseCase>()->GetAsync());
}

void DriverTest::JoinEveryone() {
    std::vector<userdata::Text> members;
    for (const auto& character : *Manager().Characters()->List())
        if (members.size() < 3) members.push_back(character->ID());
    // Pads the list, so three entries are sent however few characters there are.
    members.resize(3, userdata::Text(""));
    Await(Manager().UserRepository()->UpdatePartyAsync(Manager().CurrentParty().ID(), members));
    Await(Drive().Rt().Services().Resolve<userdata::IUserUseCase>()->GetAsync());
}

std::string DriverTest::TakeOutput() {
    std::string text = _out.str();
    _out.str({});
    return text;
}

}  // namespace yk::testing
