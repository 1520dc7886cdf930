#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/random_id.h"
#include "server/server_clock.h"

namespace server {

struct Request;
struct Response;

/// Why a server did not start, as one line for a person: the folder is held by another server, the database is
/// damaged, the master data is unusable, the port is in use.
class StartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerOptions {
    /// The content build's master blob ("<content>/Master/Master.bin"). A blob sent through the admin service
    /// stays in use until this file changes.
    std::filesystem::path masterFile;
    /// The blob itself, in place of the file (tests).
    std::optional<std::vector<std::uint8_t>> masterBlob;
    bool debugServices = false;
    /// The clock the rules read; the system clock when null. Must outlive the server.
    const Clock* clock = nullptr;
    /// Where new ids come from; the cryptographic source when null. Must outlive the server.
    const IdSource* ids = nullptr;
    int workers = 4;
    /// Sees every call with its answer, on the worker that handled it, before the answer goes out (tests).
    std::function<void(const Request&, const Response&)> onAnswer;
};

/// The game's server, embeddable: the game hosts one on a free loopback port when it is given no server to talk
/// to, and `yoiakari-server` runs one on its own. Accounts live in `<dataDir>/server/`, beside the client's own
/// saves, so both are wiped together. One server holds a data folder at a time.
class GameServer {
public:
    GameServer();
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    /// Starts listening on `listen`:`port` (0 picks a free port) and answers the bound port. Throws StartError,
    /// and then nothing is left running.
    int Start(const std::filesystem::path& dataDir, const std::string& listen, int port,
              const ServerOptions& options = {});
    /// Finishes the calls under way, closes the database and releases the folder. Safe to call twice.
    void Stop();
    bool Running() const;

private:
    struct Instance;
    std::unique_ptr<Instance> _running;
};

}  // namespace server
