// yoiakari-server: the game's server on its own. It serves until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "server/game_server.h"
#include "server/rpc_endpoint.h"

namespace {

constexpr int kDefaultPort = 8080;

// The game's own default, so that the game and a server started by hand share accounts.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "yoiakari";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "yoiakari";
    }
    return "yoiakari-data";
}

// The content build lands beside the programs: build/<preset>/bin and build/<preset>/content.
std::filesystem::path DefaultContentDir() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "content";
    return program.parent_path().parent_path() / "content";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("The Yoiakari game server: accounts, purchases and master data over gRPC.", "yoiakari-server");
    std::string dataDir = DefaultDataDir().string();
    std::string contentDir = DefaultContentDir().string();
    std::string listen = "127.0.0.1";
    int port = kDefaultPort;
    bool debugServices = false;
    app.add_option("--data-dir", dataDir, "Folder for the accounts (they go in its server/ folder)")
        ->capture_default_str();
    app.add_option("--content", contentDir, "The compiled content, for Master/Master.bin")->capture_default_str();
    app.add_option("--listen", listen, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "Port to listen on; 0 picks a free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_flag("--debug-services", debugServices, "Answer the debug and admin services");
    app.failure_message([](const CLI::App*, const CLI::Error& error) { return std::string(error.what()) + "\n"; });
    CLI11_PARSE(app, argc, argv);

    // Block the stop signals before any thread starts, so that every thread leaves them to sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::GameServer gameServer;
    try {
        server::ServerOptions options;
        options.masterFile = std::filesystem::path(contentDir) / "Master" / "Master.bin";
        options.debugServices = debugServices;
        const int bound = gameServer.Start(dataDir, listen, port, options);
        std::cout << "listening on " << server::JoinHostPort(listen, bound) << std::endl;
    } catch (const server::StartError& error) {
        std::cerr << "yoiakari-server: " << error.what() << '\n';
        return EXIT_FAILURE;
    }

    int received = 0;
    sigwait(&stopSignals, &received);
    gameServer.Stop();
    return EXIT_SUCCESS;
}
