// The real game under the driver, for GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "drive/driver.h"
#include "drive/routes.h"
#include "platform/async/task.h"

namespace yk::testing {

using namespace drive::routes;

/// The driver's command that saves a picture of the screen as `name` in the build's folder (the one that holds the
/// test programs' folder and the compiled content), wherever the test runs from.
std::string ShotInBuild(std::string_view name);
/// The build's folder where each test that passed with looks at the screen writes what they saw, a line a sight
/// (see `drive::ScreenFindings::sights`), in a file named after the test.
std::filesystem::path SightsFolder();

/// Each test gets its own run of the game, in a data folder of its own, started on first use so that a test may
/// change `options` before. The driver looks at the screen as it goes (`DriverOptions::checkScreens`). Commands that
/// fail fail the test with their line; any error that the game logs fails it too, unless the test says it expects it.
/// Every test ends by ending the game, as quitting does: an error that the end logs fails it, and a crash on the way
/// ends the test program.
class DriverTest : public ::testing::Test {
protected:
    DriverTest();
    ~DriverTest() override;
    void TearDown() override;

    drive::Driver& Drive();
    /// Runs commands, one a line, stopping at the first that fails.
    ::testing::AssertionResult Run(std::string_view commands);
    /// Taps home and closes the day's login bonus if it greets.
    ::testing::AssertionResult GoHome();
    /// Closes the screen's tutorial if one greets, and then runs `frames`.
    ::testing::AssertionResult CloseAnyTutorial(int frames = 0);
    /// The stages before `stage` as the game reports a play of them to the server: each battle entered and cleared
    /// by the goal alone (the stage's base experience to every member, no mission), each story read; a character
    /// a story brings joins the party. What the screens show is not reloaded.
    void PlayTheRoadTo(std::uint32_t stage);
    /// Up to three of the user's characters make the current party, in the order they joined.
    void JoinEveryone();
    /// What the driver printed so far (dump, state-hash), and forgets it.
    std::string TakeOutput();
    void ExpectErrors(int count) { _expectedErrors += count; }
    /// What the server the game hosts gives every new account, in place of its own: lines of a setting and its
    /// values, as its data folder keeps them ("gold\t5000\n"). Before the first command.
    void GiveNewAccounts(std::string_view settings);
    /// Runs frames until a call made outside the screens ends, 600 at most, and gives its result; one that failed
    /// throws its failure, and one still on its way throws too.
    template <class T>
    T Await(const Task<T>& task) {
        for (int frame = 0; frame < 600 && !task.IsDone(); ++frame) Drive().RunFrames(1);
        if constexpr (std::is_void_v<T>)
            task.Result();
        else
            return task.Result();
    }

    drive::DriverOptions options;

private:
    std::filesystem::path _dataDir;
    std::ostringstream _out;
    std::unique_ptr<drive::Driver> _driver;
    int _expectedErrors = 0;
};

}  // namespace yk::testing
