// The shell played through the driver: a first start up to the first story, and the ways back to home.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "drive/driver.h"
#include "support/driver_test.h"

namespace yk::testing {

/// Runs commands, one a line, stopping at the first that fails.
inline ::testing::AssertionResult RunOn(drive::Driver& driver, std::string_view commands) {
    std::istringstream lines{std::string(commands)};
    for (std::string line; std::getline(lines, line);) {
        try {
            driver.Execute(line);
        } catch (const std::exception& e) {
            return ::testing::AssertionFailure() << line << ": " << e.what();
        }
    }
    return ::testing::AssertionSuccess();
}

/// A later start: the tap, the download question, and home, with the day's login bonus closed if it greets.
inline ::testing::AssertionResult StartToHome(drive::Driver& driver) {
    auto reached = RunOn(driver, std::string(kBackToHome) + "wait-gone Cover");
    if (!reached) return reached;
    // The bonus asks the server first; it shows within a second or not at all.
    for (int frame = 0; frame < 60; ++frame) {
        const GameObject* bonus = driver.Find("CloseBonus");
        if (bonus && bonus->ActiveInHierarchy())
            return RunOn(driver, "frames 40\ntap CloseBonus\nwait-gone CloseBonus\nframes 30");
        driver.RunFrames(1);
    }
    return reached;
}

}  // namespace yk::testing
