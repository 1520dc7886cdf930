/*
 * Splits access to user data into repositories, which callers hold, and data stores, which do the
 * fetching or keep the data. Each layer knows the next one by its interface and receives it
 * through the constructor, so a source can be exchanged without changing the repository above it.
 * Operations return tasks, and results come either as the service's own output types or converted
 * to structures such as MissionCounts and LoginBonusData. Mail is the exception to the layering,
 * as its repository calls the service directly.
 */
#pragma once

// The repositories and data stores beside the user repository: mail, mission counters, login bonuses, equipment
// sales and event points. The server stores always call the service and keep nothing; the in-memory (cache) stores
// and the chains the installer leaves unbound are here for completeness, and nothing fills them.

#include <memory>
#include <vector>

#include "service/rpc/rpc_context.h"
#include "service/userdata/resolver.h"
#include "service/userdata/user_structures.h"

namespace userdata {

// Answers with the service's own output types, so whoever calls it has to unpack the reply.
// Reading takes a user id, while receiving takes the id of one mail.
class IUserMailRepository {
public:
    virtual ~IUserMailRepository() = default;
    virtual yk::Task<out::GetMailsOutput> GetAsync(Text userId) = 0;
    virtual yk::Task<out::ReceiveUserMailItemsOutput> ReceiveItemAsync(Text userMailId) = 0;
};

// Holds nothing but the shared connection context, so every call is a new request and no reply is
// kept for the next one.
class UserMailRepository final : public IUserMailRepository {
public:
    explicit UserMailRepository(std::shared_ptr<const service::IRpcContext> context) : _context(std::move(context)) {}
    yk::Task<out::GetMailsOutput> GetAsync(Text userId) override;
    yk::Task<out::ReceiveUserMailItemsOutput> ReceiveItemAsync(Text userMailId) override;

private:
    std::shared_ptr<const service::IRpcContext> _context;
};

// The source beneath MissionCountsRepository. It answers with converted counters, so the
// repository never sees the service's reply type.
class IMissionCountDataStore {
public:
    virtual ~IMissionCountDataStore() = default;
    virtual yk::Task<MissionCounts> GetMissionCountsAsync(Text userId) = 0;
};

// Asks the service for the reply and builds MissionCounts from it once it has arrived.
class MissionCountsFromServerDataStore final : public IMissionCountDataStore {
public:
    explicit MissionCountsFromServerDataStore(std::shared_ptr<const service::IRpcContext> context)
        : _context(std::move(context)) {}
    yk::Task<MissionCounts> GetMissionCountsAsync(Text userId) override;

private:
    std::shared_ptr<const service::IRpcContext> _context;
};

/// Not provided: throws NotImplemented.
class MissionCountsFromCacheDataStore final : public IMissionCountDataStore {
public:
    // Throws at the call, before any task exists, so a caller that puts the call and the await in
    // separate places must guard the call.
    yk::Task<MissionCounts> GetMissionCountsAsync(Text userId) override;
};

using IMissionCountDataStoreResolver =
    IResolver<std::shared_ptr<const MissionCounts>, std::shared_ptr<IMissionCountDataStore>>;

/// Always answers the one store it was given, whatever it is asked with.
class MissionContsDataStoreResolver final : public IMissionCountDataStoreResolver {
public:
    explicit MissionContsDataStoreResolver(std::shared_ptr<IMissionCountDataStore> store) : _store(std::move(store)) {}
    // The parameter is left unnamed because it plays no part in the choice;
    // MissionCountsRepository passes null for it.
    std::shared_ptr<IMissionCountDataStore> Resolve(std::shared_ptr<const MissionCounts>) override { return _store; }

private:
    // Shared with the container's binding when built by the installer, so each Resolve gives the
    // same store.
    std::shared_ptr<IMissionCountDataStore> _store;
};

// What MissionCountsUseCase is given, which keeps the resolver and the store out of its sight.
class IMissionCountsRepository {
public:
    virtual ~IMissionCountsRepository() = default;
    virtual yk::Task<MissionCounts> GetAsync(Text userId) = 0;
};

// Resolves the store anew on each call instead of keeping one, so a resolver that changes its
// choice takes effect at the next fetch.
class MissionCountsRepository final : public IMissionCountsRepository {
public:
    explicit MissionCountsRepository(std::shared_ptr<IMissionCountDataStoreResolver> resolver)
        : _resolver(std::move(resolver)) {}
    yk::Task<MissionCounts> GetAsync(Text userId) override;

private:
    std::shared_ptr<IMissionCountDataStoreResolver> _resolver;
};

// Both operations answer a LoginBonusData, so the result of a claim can be stored in the same way
// as that of a plain fetch.
class ILoginBonusDataDataStore {
public:
    virtual ~ILoginBonusDataDataStore() = default;
    virtual yk::Task<LoginBonusData> GetAsync(Text userId) = 0;
    // The arguments after the user id describe the claim, and the server store passes them on
    // unchanged. `itemID` may be empty; `num` has no default and must be given.
    virtual yk::Task<LoginBonusData> GetBonusAsync(Text userId, std::uint32_t loginBonusMasterID, std::uint8_t type,
                                                   std::optional<std::uint32_t> itemID, std::uint32_t num) = 0;
};

/// A failed claim is written to the debug log before it fails the task.
class LoginBonusDataFromServerDataStore final : public ILoginBonusDataDataStore {
public:
    explicit LoginBonusDataFromServerDataStore(std::shared_ptr<const service::IRpcContext> context)
        : _context(std::move(context)) {}
    yk::Task<LoginBonusData> GetAsync(Text userId) override;
    // Cancellation is the exception to the logging: it is rethrown without an entry.
    yk::Task<LoginBonusData> GetBonusAsync(Text userId, std::uint32_t loginBonusMasterID, std::uint8_t type,
                                           std::optional<std::uint32_t> itemID, std::uint32_t num) override;

private:
    std::shared_ptr<const service::IRpcContext> _context;
};

// Offers reading alone; claims are made through ILoginBonusDataDataStore, which the login-bonus
// use case receives directly.
class ILoguinBonusDataRepository {
public:
    virtual ~ILoguinBonusDataRepository() = default;
    virtual yk::Task<LoginBonusData> GetAsync(Text userId) = 0;
};

/// Not provided: throws NotImplemented.
class LoginBonusDataRepository final : public ILoguinBonusDataRepository {
public:
    yk::Task<LoginBonusData> GetAsync(Text userId) override;
};

// GetAllAsync hands out shared pointers, so a mail in the result may be the same object the store
// holds. UpdateAsync takes a whole mail by value and finds its target by the mail's Id, not by a
// user.
class IUserMailDataStore {
public:
    virtual ~IUserMailDataStore() = default;
    virtual yk::Task<std::vector<std::shared_ptr<ServerShared::UserMail>>> GetAllAsync(Text userId) = 0;
    virtual yk::Task<> UpdateAsync(ServerShared::UserMail mail) = 0;
};

class UserMailFromServerDataStore final : public IUserMailDataStore {
public:
    explicit UserMailFromServerDataStore(std::shared_ptr<const service::IRpcContext> context)
        : _context(std::move(context)) {}
    // A reply without a list gives an empty vector, so an empty result can mean either no mails or
    // no list.
    yk::Task<std::vector<std::shared_ptr<ServerShared::UserMail>>> GetAllAsync(Text userId) override;
    /// Not provided: throws NotImplemented.
    yk::Task<> UpdateAsync(ServerShared::UserMail mail) override;

private:
    std::shared_ptr<const service::IRpcContext> _context;
};

/// Mails held in memory. Updating one that is not held throws std::out_of_range and changes nothing.
class UserMailFromCacheDataStore final : public IUserMailDataStore {
public:
    // The user id is ignored: whatever is held is returned, so one store object can serve only one
    // user.
    yk::Task<std::vector<std::shared_ptr<ServerShared::UserMail>>> GetAllAsync(Text userId) override;
    // Replaces the first held mail with the same Id and never adds one.
    yk::Task<> UpdateAsync(ServerShared::UserMail mail) override;

private:
    // May contain null entries: the search in UpdateAsync steps over them, but GetAllAsync returns
    // them as they are, so a reader has to check.
    std::vector<std::shared_ptr<ServerShared::UserMail>> _mails;
};

// One source of the user's equipment. UserEquipmentRepository combines two of these and relies on
// UpdateDate to choose between them for reading, while a sale goes to both.
class IUserEquipmentDataStore {
public:
    virtual ~IUserEquipmentDataStore() = default;
    // Compared with the other store's date, so both stores must measure it on the same clock for
    // the choice to mean anything.
    virtual DateTime UpdateDate() const = 0;
    virtual yk::Task<std::vector<ServerShared::UserEquipment>> GetAsync(Text userId) = 0;
    // Answers a number for the sale; the repository returns the one from its first store and drops
    // the other.
    virtual yk::Task<std::uint32_t> SellAsync(Text equipmentId) = 0;
};

/// Sells through the service. (Its role and the other store's are swapped in name; neither is bound.)
class UserEquipmentFromCacheDataStore final : public IUserEquipmentDataStore {
public:
    explicit UserEquipmentFromCacheDataStore(std::shared_ptr<const service::IRpcContext> context)
        : _context(std::move(context)) {}
    // A default date, the same as the other store gives, so neither of the two counts as newer.
    DateTime UpdateDate() const override { return {}; }
    yk::Task<std::vector<ServerShared::UserEquipment>> GetAsync(Text userId) override;
    // Returns the service's answer as it came and keeps no list of pieces to correct afterwards.
    yk::Task<std::uint32_t> SellAsync(Text equipmentId) override;

private:
    std::shared_ptr<const service::IRpcContext> _context;
};

/// Pieces held in memory; selling removes the first with the id and answers 0.
class UserEquipmentFromServerDataStore final : public IUserEquipmentDataStore {
public:
    DateTime UpdateDate() const override { return {}; }
    yk::Task<std::vector<ServerShared::UserEquipment>> GetAsync(Text userId) override;
    // Changes memory alone and makes no request. If two pieces had the same id, the second would
    // remain after one call.
    yk::Task<std::uint32_t> SellAsync(Text equipmentId) override;

private:
    // In the order they are held; erasing a piece moves the later ones forward, so iterators and
    // references into the vector do not outlast a sale.
    std::vector<ServerShared::UserEquipment> _equipments;
};

class IUserEquipmentRepository {
public:
    virtual ~IUserEquipmentRepository() = default;
    virtual yk::Task<std::vector<ServerShared::UserEquipment>> GetAsync(Text userId) = 0;
    // Sells one piece by its own id; no user id is passed along.
    virtual yk::Task<std::uint32_t> SellAsync(Text equipmentId) = 0;
};

/// Reads from whichever store is newer (the cache when tied); sells at the server store, then at the cache.
class UserEquipmentRepository final : public IUserEquipmentRepository {
public:
    // The two parameters have the same type, so swapping them still compiles. The first is sold at
    // first and supplies the value returned; the second wins a tie when reading.
    UserEquipmentRepository(std::shared_ptr<IUserEquipmentDataStore> server,
                            std::shared_ptr<IUserEquipmentDataStore> cache)
        : _server(std::move(server)), _cache(std::move(cache)) {}
    yk::Task<std::vector<ServerShared::UserEquipment>> GetAsync(Text userId) override;
    yk::Task<std::uint32_t> SellAsync(Text equipmentId) override;

private:
    std::shared_ptr<IUserEquipmentDataStore> _server;
    std::shared_ptr<IUserEquipmentDataStore> _cache;
};

// Answers the service's output types for reading and for adding; EventPointRepository turns both
// into EventPoint.
class IEventPointDataStore {
public:
    virtual ~IEventPointDataStore() = default;
    virtual yk::Task<out::GetEventPointOutput> GetAsync(Text userId, std::uint32_t eventMasterId) = 0;
    // Addressed by the id of an event-point record, unlike GetAsync, which takes the user and the
    // event.
    virtual yk::Task<out::AddEventPointOutput> AddPointAsync(Text eventPointId, std::uint32_t point) = 0;
};

// Each call is one service request with its arguments passed on unchanged, and the reply is
// returned without conversion.
class EventPointFromServerDataStore final : public IEventPointDataStore {
public:
    explicit EventPointFromServerDataStore(std::shared_ptr<const service::IRpcContext> context)
        : _context(std::move(context)) {}
    yk::Task<out::GetEventPointOutput> GetAsync(Text userId, std::uint32_t eventMasterId) override;
    yk::Task<out::AddEventPointOutput> AddPointAsync(Text eventPointId, std::uint32_t point) override;

private:
    std::shared_ptr<const service::IRpcContext> _context;
};

// Gives callers the same EventPoint type whether they read points or add them, so both results can
// be handled alike.
class IEventPointRepository {
public:
    virtual ~IEventPointRepository() = default;
    virtual yk::Task<EventPoint> GetAsync(Text userId, std::uint32_t eventMasterId) = 0;
    virtual yk::Task<EventPoint> AddPointAsync(Text eventPointId, std::uint32_t point) = 0;
};

// Converts only after the store's task has completed; a failed request therefore yields no
// EventPoint, and its exception goes on to the caller.
class EventPointRepository final : public IEventPointRepository {
public:
    explicit EventPointRepository(std::shared_ptr<IEventPointDataStore> store) : _store(std::move(store)) {}
    yk::Task<EventPoint> GetAsync(Text userId, std::uint32_t eventMasterId) override;
    yk::Task<EventPoint> AddPointAsync(Text eventPointId, std::uint32_t point) override;

private:
    std::shared_ptr<IEventPointDataStore> _store;
};

}  // namespace userdata
