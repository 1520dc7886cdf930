/*
 * Brings the embeddable server up on one data folder and takes it down again. Start builds an
 * Instance in steps: it locks the folder, prepares the database, reads the new-account settings,
 * picks the master data, then builds the GameService and last the RpcEndpoint that lets calls in.
 * ChooseMaster decides between the blob handed in and the one kept in the database. A step that
 * fails leaves as StartError, and _running is set only after the last step.
 */
#include "server/game_server.h"

#include <openssl/evp.h>

#include <fstream>

#include <fmt/format.h>

#include "server/account_store.h"
#include "server/data_folder_lock.h"
#include "server/game_service.h"
#include "server/master_catalog.h"
#include "server/new_account_settings.h"
#include "server/rpc_endpoint.h"
#include "server/time_text.h"

namespace server {
namespace {

constexpr std::string_view kServerFolder = "server";
constexpr std::string_view kDatabaseFile = "accounts.db";
constexpr std::string_view kSettingsFile = "new_account.tsv";

// Two digits a byte, zero-padded, so 0x0a gives "0a" and SHA-256 gives 64 characters. The text is
// stored and compared as it is, so a new format would make each stored digest look like another
// build.
std::string Digest(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

wire::Bytes ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw StartError("cannot read the master data " + file.string());
    return wire::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The digest names the content build even when the catalog comes from an upload.
struct ChosenMaster {
    std::shared_ptr<const MasterCatalog> catalog;
    std::string digest;  // of the content build's blob
};

// The newest master wins: the content build's blob, unless a blob sent through the admin service since that
// build is stored.
ChosenMaster ChooseMaster(const std::filesystem::path& database, const ServerOptions& options, WallTime now) {
    AccountStore store(database);
    std::optional<StoredMaster> stored = store.LoadMaster();
    std::optional<wire::Bytes> source = options.masterBlob;
    if (!source && !options.masterFile.empty()) source = ReadFile(options.masterFile);
    if (!source && !stored) throw StartError("no master data: give the content build's Master.bin");

    try {
        if (!source) return {MasterCatalog::Load(stored->blob, stored->installedAt), stored->sourceDigest};
        const std::string digest = Digest(*source);
        // The stored blob may be an upload made on top of this build. With "ab" stored, a build
        // that hashes to "ab" keeps the stored blob, and one that hashes to "cd" replaces it
        // below.
        if (stored && stored->sourceDigest == digest) {
            return {MasterCatalog::Load(stored->blob, stored->installedAt), digest};
        }
        // Load comes first, so a blob it rejects does not overwrite the stored one.
        auto catalog = MasterCatalog::Load(*source, ToTimestamp(now));
        AccountStore::Transaction transaction(store, AccountStore::Mode::Write);
        store.SaveMaster({.blob = *source, .installedAt = catalog->InstalledAt(), .sourceDigest = digest});
        transaction.Commit();
        return {std::move(catalog), digest};
    } catch (const MasterRejected& rejected) {
        throw StartError(rejected.what());
    }
}

}  // namespace

// The lock is declared before the service and the endpoint and so goes after them: the folder
// stays held while the service finishes its database work.
struct GameServer::Instance {
    SystemClock systemClock;
    CryptoIds cryptoIds;
    std::unique_ptr<DataFolderLock> lock;
    std::unique_ptr<GameService> service;
    std::unique_ptr<RpcEndpoint> endpoint;

    ~Instance() {
        endpoint.reset();  // the calls under way finish before the service goes
        service.reset();
    }
};

GameServer::GameServer() = default;

GameServer::~GameServer() {
    Stop();
}

int GameServer::Start(const std::filesystem::path& dataDir, const std::string& listen, int port,
                      const ServerOptions& options) {
    if (_running) throw StartError("the server is running already");
    auto running = std::make_unique<Instance>();
    // The fallbacks live inside the heap-allocated Instance, so these references stay valid when
    // running is moved into _running.
    const Clock& clock = options.clock ? *options.clock : running->systemClock;
    const IdSource& ids = options.ids ? *options.ids : running->cryptoIds;
    const std::filesystem::path folder = dataDir / kServerFolder;
    try {
        std::filesystem::create_directories(folder);
        running->lock = std::make_unique<DataFolderLock>(folder);
        const std::filesystem::path database = folder / kDatabaseFile;
        AccountStore::Prepare(database);
        NewAccountSettings settings = NewAccountSettings::LoadOrCreate(folder / kSettingsFile);
        ChosenMaster master = ChooseMaster(database, options, clock.Now());
        settings.CheckAgainst(*master.catalog);
        running->service = std::make_unique<GameService>(
            database, std::move(master.catalog), std::move(settings), std::move(master.digest), clock, ids,
            GameService::Options{.debugServices = options.debugServices, .onAnswer = options.onAnswer});
        running->endpoint = std::make_unique<RpcEndpoint>(*running->service, listen, port, options.workers);
    } catch (const StartError&) {
        throw;
    } catch (const std::exception& error) {
        throw StartError(error.what());
    }
    // Read before the move, which leaves running null.
    const int bound = running->endpoint->Port();
    _running = std::move(running);
    return bound;
}

void GameServer::Stop() {
    _running.reset();
}

bool GameServer::Running() const {
    return _running != nullptr;
}

}  // namespace server
