// The real game under the driver, for GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "drive/driver.h"
#include "platform/async/task.h"

namespace yk::testing {

/// A new account from the title: the terms, the name and the download question, then its first story skipped and
/// the map's tutorial closed, which leaves it on the map.
inline constexpr std::string_view kToTheMap =
    "wait-scene Title\nframes 240\ntap Tap\nwait Agree\ntap Agree\nwait Ok\ntap Name\ntype Aki\ntap Ok\nwait Yes\n"
    "tap Yes\nwait-scene Story\nframes 240\ntap Story/Engine/UI/Skip\nwait-scene Sortie\nframes 240\n"
    "tap Tutorial/Right\nframes 5\ntap Tutorial/Close\nframes 10\n";
/// The same route's first part: a new account up to its first story, which it leaves playing.
inline constexpr std::string_view kToTheFirstStory = kToTheMap.substr(0, kToTheMap.find("frames 240\ntap Story"));
static_assert(kToTheFirstStory.ends_with("wait-scene Story\n"));
/// From the map to home, with the day's login bonus, which greets the first visit, closed.
inline constexpr std::string_view kMapToHome =
    "tap Home\nwait-scene Home\nwait CloseBonus\nframes 40\ntap CloseBonus\nwait-gone CloseBonus\n";
/// A later start of an account that has played: the tap and the download question, up to home.
inline constexpr std::string_view kBackToHome =
    "wait-scene Title\nframes 240\ntap Tap\nwait Yes\ntap Yes\nwait-scene Home\n";

/// Each test gets its own run of the game, in a data folder of its own, started on first use so that a test may
/// change `options` before. Commands that fail fail the test with their line; any error that the game logs fails
/// it too, unless the test says it expects it.
class DriverTest : public ::testing::Test {
protected:
    DriverTest();
    ~DriverTest() override;

    drive::Driver& Drive();
    /// Runs commands, one a line, stopping at the first that fails.
    ::testing::AssertionResult Run(std::string_view commands);
    /// What the driver printed so far (dump, state-hash), and forgets it.
    std::string TakeOutput();
    void ExpectErrors(int count) { _expectedErrors += count; }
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
