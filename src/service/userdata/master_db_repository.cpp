/*
 * Fetches the master data blob from one of three data stores and builds the in-memory database
 * from it. The repository asks the resolver for a store on every call and keeps none itself.
 * InstallMasterDb registers the repository, the resolver and the stores, each store under its own
 * DataStoreId string.
 */
#include "service/userdata/master_db_repository.h"

#include "framework/debug.h"
#include "masterdata/master_db_file.h"
#include "platform/os/files.h"
#include "platform/os/log.h"
#include "service/rpc/rpc_error.h"

namespace master {

yk::Task<wire::Bytes> MasterDbFromServerDataStore::GetAsync() {
    std::optional<service::Binary> blob = co_await _context->UserService().GetMasterData();
    // A nil answer and an empty blob are treated alike, so BuildMasterDb is not reached with zero
    // bytes from the server.
    if (!blob || blob->bytes.empty()) throw wire::DecodeError("the server sent no master data");
    // The move is spelled out because a member of a local is not moved implicitly; without it the
    // whole blob would be copied.
    co_return std::move(blob->bytes);
}

yk::Task<DateTime> MasterDbFromServerDataStore::GetUpdateDateAsync() {
    co_return co_await _context->UserService().GetMasterUpdateDate();
}

yk::Task<wire::Bytes> MasterDbFromStreamingAssetsDataStore::GetAsync() {
    const std::filesystem::path content = yk::Folders::Current().content;
    Debug::LogFormat("Load master database from {}", (content / kMasterDbFile).string());
    // Nothing is awaited here, so the thread running this coroutine is held until the file has
    // been read.
    co_return ReadMasterDbFile(content);
}

yk::Task<DateTime> MasterDbFromStreamingAssetsDataStore::GetUpdateDateAsync() {
    // Without a co_return this is a plain function, so it throws at the call, before any task
    // exists. When MasterDbRepository calls it, that happens inside the repository's own
    // coroutine. Both operations of the local store behave the same way.
    throw service::NotImplemented("MasterDbFromStreamingAssetsDataStore.GetUpdateDateAsync");
}

yk::Task<wire::Bytes> MasterDbFromLocalDataStore::GetAsync() {
    throw service::NotImplemented("MasterDbFromLocalDataStore.GetAsync");
}

yk::Task<DateTime> MasterDbFromLocalDataStore::GetUpdateDateAsync() {
    throw service::NotImplemented("MasterDbFromLocalDataStore.GetUpdateDateAsync");
}

yk::Task<std::shared_ptr<const MemoryDatabase>> MasterDbRepository::GetAsync() {
    // The local pointer keeps the store alive in the coroutine frame while its task is awaited.
    std::shared_ptr<IMasterDbDataStore> store = _masterDbDataStoreResolver->Resolve();
    wire::Bytes blob = co_await store->GetAsync();
    co_return BuildMasterDb(blob, nullptr);  // through the default options' resolver chain
}

yk::Task<DateTime> MasterDbRepository::GetUpdateDateAsync() {
    std::shared_ptr<IMasterDbDataStore> store = _masterDbDataStoreResolver->Resolve();
    co_return co_await store->GetUpdateDateAsync();
}

void InstallMasterDb(yk::Container& container) {
    container.Bind<MasterDbEntity, IMasterDbEntity>();
    container.BindFactory<MasterDbRepository>(
        [](yk::Container& c) { return std::make_shared<MasterDbRepository>(c.Resolve<IMasterDbDataStoreResolver>()); });
    // Resolves through the concrete type's binding, so both names share one registration.
    container.BindFactory<IMasterDbRepository>([](yk::Container& c) { return c.Resolve<MasterDbRepository>(); });
    // Building the resolver resolves all three stores, so IRpcContext must be bound even if the
    // server store is never chosen. The arguments go in the order local, server, streaming assets,
    // and each id must equal the one its store is bound under below.
    container.BindFactory<MasterDbDataStoreResolver>([](yk::Container& c) {
        return std::make_shared<MasterDbDataStoreResolver>(
            c.Resolve<IMasterDbDataStore>(std::string(DataStoreId::FromLocal)),
            c.Resolve<IMasterDbDataStore>(std::string(DataStoreId::FromServer)),
            c.Resolve<IMasterDbDataStore>(std::string(DataStoreId::FromStreamingAssets)));
    });
    container.BindFactory<IMasterDbDataStoreResolver>(
        [](yk::Container& c) { return c.Resolve<MasterDbDataStoreResolver>(); });
    container.BindFactory<IMasterDbDataStore>(
        [](yk::Container&) { return std::make_shared<MasterDbFromLocalDataStore>(); },
        std::string(DataStoreId::FromLocal));
    container.BindFactory<IMasterDbDataStore>(
        [](yk::Container& c) {
            return std::make_shared<MasterDbFromServerDataStore>(c.Resolve<service::IRpcContext>());
        },
        std::string(DataStoreId::FromServer));
    container.BindFactory<IMasterDbDataStore>(
        [](yk::Container&) { return std::make_shared<MasterDbFromStreamingAssetsDataStore>(); },
        std::string(DataStoreId::FromStreamingAssets));
}

}  // namespace master
