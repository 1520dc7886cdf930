// The real game under the driver, for GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string_view>

#include "drive/driver.h"

namespace yk::testing {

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

    drive::DriverOptions options;

private:
    std::filesystem::path _dataDir;
    std::ostringstream _out;
    std::unique_ptr<drive::Driver> _driver;
    int _expectedErrors = 0;
};

}  // namespace yk::testing
