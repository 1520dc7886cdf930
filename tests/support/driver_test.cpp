#include "support/driver_test.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace yk::testing {

DriverTest::DriverTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder, however deep a parameterised test's name goes.
    std::string folder = fmt::format("yoiakari-{}-{}-{}", test->test_suite_name(), test->name(), ::getpid());
    std::ranges::replace(folder, '/', '-');
    _dataDir = std::filesystem::path(::testing::TempDir()) / folder;
    std::filesystem::remove_all(_dataDir);
    options.game.dataDir = _dataDir;
}

DriverTest::~DriverTest() {
    if (_driver) {
        EXPECT_EQ(_driver->ErrorCount(), _expectedErrors) << "errors were logged";
        _driver.reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
}

drive::Driver& DriverTest::Drive() {
    if (!_driver) _driver = std::make_unique<drive::Driver>(options, _out);
    return *_driver;
}

::testing::AssertionResult DriverTest::Run(std::string_view commands) {
    drive::Driver& driver = Drive();
    int number = 0;
    std::size_t start = 0;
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
    if (!Drive().Find("Tutorial/Right")) return ::testing::AssertionSuccess();
    return Run(fmt::format("{}wait-gone Tutorial/Close\nframes {}", kTutorialPages, frames));
}

void DriverTest::GiveNewAccounts(std::string_view settings) {
    const auto server = *options.game.dataDir / "data" / "server";
    std::filesystem::create_directories(server);
    std::ofstream(server / "new_account.tsv") << settings;
}

std::string DriverTest::TakeOutput() {
    std::string text = _out.str();
    _out.str({});
    return text;
}

}  // namespace yk::testing
