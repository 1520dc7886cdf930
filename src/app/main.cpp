// The game: parses the options, opens the window and runs the frames until the player closes it.
#include <CLI/CLI.hpp>

#include "app/game_host.h"
#include "app/installers.h"
#include "platform/render/window.h"

int main(int argc, char** argv) {
    yk::GameOptions options;
    CLI::App cli("宵灯り: a side-scrolling action RPG", "yoiakari");
    yk::AddGameOptions(cli, options, "the XDG data and cache folders");
    if (auto parsed = yk::ParseCommandLine(cli, argc, argv); parsed.exitCode) return *parsed.exitCode;

    try {
        yk::GameHost host(options);
        yk::InstallGame(host);
        return host.Run();
    } catch (const render::DisplayError& e) {
        fmt::print(stderr, "yoiakari: {}\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        fmt::print(stderr, "yoiakari: {}\n", e.what());
        return 1;
    }
}
