// The shell played through the driver: a first start up to the first story, and the ways back to home.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "drive/driver.h"
#include "server/game_server.h"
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

/// Ends the device's game as quitting does; fails when an error is logged on the way.
inline ::testing::AssertionResult EndOn(drive::Driver& driver) {
    try {
        driver.EndGame();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << e.what();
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

/// A game server of the test's own, apart from the game, in a fresh folder, and devices that play against it.
class OwnServerTest : public ::testing::Test {
protected:
    OwnServerTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = std::filesystem::path(::testing::TempDir()) /
                fmt::format("yoiakari-{}-{}-{}", test->test_suite_name(), test->name(), ::getpid());
        std::filesystem::remove_all(_root);
        _serverOptions.masterFile = ContentBesideProgram() / "Master" / "Master.bin";
        _port = _server.Start(_root / "server", "127.0.0.1", 0, _serverOptions);
    }
    ~OwnServerTest() override {
        _server.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    /// A device with a data folder of its own, `name`, that plays against the server.
    drive::DriverOptions Device(std::string_view name) {
        drive::DriverOptions device;
        device.game.dataDir = _root / name;
        device.game.server = ServerAddress{"127.0.0.1", _port};
        device.checkScreens = true;
        return device;
    }

    std::filesystem::path _root;
    server::ServerOptions _serverOptions;
    server::GameServer _server;
    int _port = 0;
    std::ostringstream _out;
};

}  // namespace yk::testing
