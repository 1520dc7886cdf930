#pragma once

// Where the master database comes from: a data store per source of the blob, a resolver that picks the store (always
// the server), and the repository that builds a database from the blob. Installing it is the caller's choice; a
// fetch that fails leaves the current database as it was.

#include <memory>
#include <string_view>

#include "masterdata/master_db_entity.h"
#include "service/rpc/rpc_context.h"
#include "service/userdata/resolver.h"

namespace master {

using ServerShared::DateTime;

/// The ids under which the three stores are bound.
namespace DataStoreId {
inline constexpr std::string_view FromLocal = "FromLocal";
inline constexpr std::string_view FromServer = "FromServer";
inline constexpr std::string_view FromStreamingAssets = "FromStreamingAssets";
}  // namespace DataStoreId

class IMasterDbDataStore {
public:
    virtual ~IMasterDbDataStore() = default;
    virtual yk::Task<wire::Bytes> GetAsync() = 0;
    virtual yk::Task<DateTime> GetUpdateDateAsync() = 0;
};

/// The blob as the game server answers it. An answer of nil or no bytes fails the fetch.
class MasterDbFromServerDataStore final : public IMasterDbDataStore {
public:
    explicit MasterDbFromServerDataStore(std::shared_ptr<const service::IRpcContext> context)
        : _context(std::move(context)) {}
    yk::Task<wire::Bytes> GetAsync() override;
    yk::Task<DateTime> GetUpdateDateAsync() override;

private:
    std::shared_ptr<const service::IRpcContext> _context;
};

/// The blob packaged with the content ("Master/Master.bin"); its date is not provided.
class MasterDbFromStreamingAssetsDataStore final : public IMasterDbDataStore {
public:
    yk::Task<wire::Bytes> GetAsync() override;
    yk::Task<DateTime> GetUpdateDateAsync() override;
};

/// A source that is not provided: both operations throw NotImplemented.
class MasterDbFromLocalDataStore final : public IMasterDbDataStore {
public:
    yk::Task<wire::Bytes> GetAsync() override;
    yk::Task<DateTime> GetUpdateDateAsync() override;
};

using IMasterDbDataStoreResolver = userdata::IResolver<std::shared_ptr<IMasterDbDataStore>>;

/// Always picks the server store; the other two are held and never returned.
class MasterDbDataStoreResolver final : public IMasterDbDataStoreResolver {
public:
    MasterDbDataStoreResolver(std::shared_ptr<IMasterDbDataStore> localDataStore,
                              std::shared_ptr<IMasterDbDataStore> serverDataStore,
                              std::shared_ptr<IMasterDbDataStore> streamingAssetsDataStore)
        : _localDataStore(std::move(localDataStore)),
          _serverDataStore(std::move(serverDataStore)),
          _streamingAssetsDataStore(std::move(streamingAssetsDataStore)) {}
    std::shared_ptr<IMasterDbDataStore> Resolve() override { return _serverDataStore; }

private:
    std::shared_ptr<IMasterDbDataStore> _localDataStore;
    std::shared_ptr<IMasterDbDataStore> _serverDataStore;
    std::shared_ptr<IMasterDbDataStore> _streamingAssetsDataStore;
};

class IMasterDbRepository {
public:
    virtual ~IMasterDbRepository() = default;
    /// A new database from a fresh fetch of the blob, on every call.
    virtual yk::Task<std::shared_ptr<const MemoryDatabase>> GetAsync() = 0;
    virtual yk::Task<DateTime> GetUpdateDateAsync() = 0;
};

class MasterDbRepository final : public IMasterDbRepository {
public:
    explicit MasterDbRepository(std::shared_ptr<IMasterDbDataStoreResolver> resolver)
        : _masterDbDataStoreResolver(std::move(resolver)) {}
    yk::Task<std::shared_ptr<const MemoryDatabase>> GetAsync() override;
    yk::Task<DateTime> GetUpdateDateAsync() override;

private:
    std::shared_ptr<IMasterDbDataStoreResolver> _masterDbDataStoreResolver;
};

/// Binds the entity, the repository, the resolver and the three stores by their ids, each as one instance. The
/// connection context must be bound in the same container.
void InstallMasterDb(yk::Container& container);

}  // namespace master
