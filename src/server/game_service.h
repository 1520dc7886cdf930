#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/account_store.h"
#include "server/master_catalog.h"
#include "server/new_account_settings.h"
#include "server/random_id.h"
#include "server/replay_guard.h"
#include "server/server_clock.h"
#include "wire/writer.h"

namespace server {

/// One call as the transport received it.
struct Request {
    std::string path;                  // "/IUserService/GetUser"
    std::vector<std::string> userIds;  // the "userid" metadata values, in the order sent
    wire::Bytes body;
};

/// The answer: status 0 with a body, 99 for maintenance, or a refusal's code with its reason.
struct Response {
    static constexpr int kOk = 0;
    static constexpr int kMaintenance = 99;
    static constexpr int kInternal = 13;

    int status = kOk;
    std::string reason;
    wire::Bytes body;
    std::uint64_t ticket = 0;  // hand back to GameService::Delivered once the reply was sent or failed
};

/// The game's service, apart from the transport: it decodes a call, runs its rule on the caller's account inside
/// one transaction and encodes the reply. A refused or malformed call changes nothing. Calls are handled by
/// sessions, one per thread, each with its own database connection; the service itself is shared.
class GameService {
public:
    struct Options {
        bool debugServices = false;  // the debug and admin services answer only with this
        /// Sees every call with its answer, on the session that handled it, before the answer goes out.
        std::function<void(const Request&, const Response&)> onAnswer;
    };

    /// `masterDigest` names the content build's blob the current master belongs to (see GameServer).
    GameService(std::filesystem::path databaseFile, std::shared_ptr<const MasterCatalog> master,
                NewAccountSettings settings, std::string masterDigest, const Clock& clock, const IdSource& ids,
                Options options);
    ~GameService();

    class Session {
    public:
        Response Handle(const Request& request);

    private:
        Response Answer(const Request& request);

        friend class GameService;
        explicit Session(GameService& service);

        GameService& _service;
        AccountStore _store;
    };

    std::unique_ptr<Session> OpenSession();
    /// Every Response with a ticket must be reported here once the transport has sent it, or failed to.
    void Delivered(std::uint64_t ticket, bool sent) { _replays.Delivered(ticket, sent); }

    std::shared_ptr<const MasterCatalog> Master() const;
    bool Maintenance() const { return _maintenance.load(); }

    struct Operation;
    struct Call;

private:
    void SwapMaster(std::shared_ptr<const MasterCatalog> master);

    std::filesystem::path _databaseFile;
    NewAccountSettings _settings;
    std::string _masterDigest;
    const Clock& _clock;
    const IdSource& _ids;
    Options _options;
    ReplayGuard _replays;
    std::atomic<bool> _maintenance = false;
    mutable std::mutex _masterMutex;
    std::shared_ptr<const MasterCatalog> _master;
};

}  // namespace server
