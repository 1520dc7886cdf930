// yoiakari-drive: plays the game from a script of player actions and reports how it went.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

#include "drive/driver.h"
#include "platform/render/window.h"

// Turns the command line into driver options and runs one script through a single driver, whose
// result becomes the exit code. An unreadable script gives 2, and an exception that escapes the
// driver gives 1.
int main(int argc, char** argv) {
    yk::drive::DriverOptions options;
    std::string script;
    CLI::App cli("Plays 宵灯り from a script, offscreen on a virtual clock", "yoiakari-drive");
    yk::AddGameOptions(cli, options.game, "a fresh folder of its own, removed at the end");
    cli.add_option("--seed", options.seed, "Seed of the game's random source and of monkey input")->type_name("N");
    cli.add_flag("--check-screens", options.checkScreens,
                 "Look at every screen shown for what a player would see as a fault, and fail on one");
    cli.add_option("script", script, "Script file, or - for standard input")->required()->type_name("FILE");
    // Tests whether a code is present, not its value, so a code of 0 also ends the program here.
    if (auto parsed = yk::ParseCommandLine(cli, argc, argv); parsed.exitCode) return *parsed.exitCode;

    std::ifstream file;
    // Opened before the driver exists, so a bad path fails without starting the game.
    if (script != "-") {
        file.open(script);
        if (!file) {
            fmt::print(stderr, "yoiakari-drive: cannot read {}\n", script);
            return 2;
        }
    }
    try {
        yk::drive::Driver driver(options, std::cout);
        // The mixed name choice makes a temporary string, which lives until RunScript returns.
        return driver.RunScript(script == "-" ? std::cin : file, script == "-" ? "stdin" : script);
    } catch (const std::exception& e) {
        fmt::print(stderr, "yoiakari-drive: {}\n", e.what());
        return 1;
    }
}
