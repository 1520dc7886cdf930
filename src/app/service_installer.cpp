/*
 * Connects the game to its server and fills the application's container with the services built on
 * that link. The endpoint is either the address from the options or a server started here inside
 * the process. Storage settings are loaded and applied first, then the endpoint, the shell's hooks
 * and the data services are bound, and the container is initialised last. The host must have set
 * its folders and mounted its content before this runs.
 */
#include "app/service_installer.h"

#include "app/game_host.h"
#include "app/shell_hooks.h"
#include "platform/assets/content.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/os/preferences.h"
#include "resources/local_data_repository.h"
#include "resources/storage_settings.h"
#include "server/game_server.h"
#include "service/rpc/rpc_context.h"
#include "service/userdata/master_db_repository.h"
#include "service/userdata/save_data_installer.h"
#include "shell/core/remote_config.h"

namespace yk {

namespace {

/// The hosted server's days and stamina follow the game's own wall clock, so that moving the game's clock (the
/// driver does) moves the server's too. Its steady clock stays the system's.
class HostServerClock final : public server::Clock {
public:
    // Holds a reference only, so the given clock must outlive this adapter.
    explicit HostServerClock(const yk::Clock& clock) : _clock(clock) {}
    server::WallTime Now() const override {
        const Instant now = _clock.Now();
        // The sum is formed in nanoseconds before the cast, so 5 s and 250000000 ns become 5.25 s,
        // cut to whatever precision the server's duration has.
        return server::WallTime(std::chrono::duration_cast<server::WallTime::duration>(
            std::chrono::seconds(now.seconds) + std::chrono::nanoseconds(now.nanos)));
    }
    server::SteadyTime Steady() const override { return std::chrono::steady_clock::now(); }

private:
    const yk::Clock& _clock;
};

service::ServiceEndpoint Endpoint(GameHost& host) {
    // A named server returns early and nothing is hosted. The cast loses nothing, as parsing
    // accepts ports from 1 to 65535 only.
    if (const auto& server = host.Options().server) return {server->host, static_cast<std::uint16_t>(server->port)};
    server::ServerOptions options;
    // Kept before the server, so that it is there for as long as the server is.
    if (const yk::Clock* clock = host.Settings().clock)
        options.clock = &host.Keep(std::make_unique<HostServerClock>(*clock));
    // The host's teardown releases kept parts from the last to the first, which destroys the
    // server before the clock it reads.
    auto& hosted = host.Keep(std::make_unique<server::GameServer>());
    options.masterFile = host.Settings().content / "Master" / "Master.bin";
    options.debugServices = host.Options().debug;
    // Port 0 lets the system pick a free port, so the endpoint must carry the number that Start
    // returns.
    const int port = hosted.Start(Folders::Current().persistent, "127.0.0.1", 0, options);
    return {"127.0.0.1", static_cast<std::uint16_t>(port), host.Settings().hostedServerPatience};
}

}  // namespace

void InstallServices(GameHost& host) {
    Container& services = host.Rt().Services();

    // Missing settings throw here, before a server is started or anything is bound.
    const auto storage = Resources::Load<DataAsset>("Settings/Storage");
    if (!storage) throw std::runtime_error("the content has no Settings/Storage");
    const auto keys = OrvCA::StorageSettings::FromData(storage->data);
    keys.Apply();

    // The endpoint is worked out before it is bound, so a hosted server has been started by the
    // time any service can ask for its address.
    services.BindInstance(std::make_shared<service::ServiceEndpoint>(Endpoint(host)));
    services.BindInstance<service::IErrorDialogs>(std::make_shared<ShellErrorDialogs>());
    services.BindInstance<service::ITitleReturn>(std::make_shared<ShellTitleReturn>());
    services.BindInstance<service::IBattlePause>(std::make_shared<ShellBattlePause>());
    services.BindInstance<service::IMaintenanceState>(std::make_shared<ShellMaintenanceState>());
    services.BindInstance(std::make_shared<shell::RemoteConfig>(Folders::Current().persistent / "RemoteConfig.json"));
    services.BindInstance(std::make_shared<Preferences>(Folders::Current().persistent / "Preferences.json"));
    services.BindInstance<OrvLib::UI::ITapSound>(std::make_shared<ShellTapSound>());

    master::InstallMasterDb(services);
    service::InstallContext(services);
    // The keys are captured by value because the factory may run after this function's local has
    // gone.
    userdata::InstallSaveData(services, [keys](Container&) -> std::shared_ptr<OrvCA::LocalData::ILocalDataRepository> {
        return std::make_shared<OrvCA::LocalData::LocalDataRepository>(keys, Folders::Current().persistent);
    });
    // Comes after all the bindings, because the services it starts may need one another.
    services.Initialize();
}

}  // namespace yk
