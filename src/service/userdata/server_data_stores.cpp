/*
 * Forwards user-data operations to the game service and turns some of the replies into the
 * client's own structures. Repositories pass each call to a data store and the server stores pass
 * it to the service, so a failure travels back up through the awaited tasks; a login-bonus claim
 * is the one place where it is caught, logged and thrown again. The in-memory stores work on their
 * own vectors instead. Selling equipment is the one operation that goes through two stores in
 * sequence.
 */
#include "service/userdata/server_data_stores.h"

#include <algorithm>
#include <stdexcept>

#include "framework/debug.h"
#include "platform/os/log.h"
#include "service/rpc/rpc_error.h"

namespace userdata {

yk::Task<out::GetMailsOutput> UserMailRepository::GetAsync(Text userId) {
    co_return co_await _context->UserService().GetMails(userId);
}

yk::Task<out::ReceiveUserMailItemsOutput> UserMailRepository::ReceiveItemAsync(Text userMailId) {
    co_return co_await _context->UserService().ReceiveUserMailItems(userMailId);
}

yk::Task<MissionCounts> MissionCountsFromServerDataStore::GetMissionCountsAsync(Text userId) {
    co_return MissionCounts(co_await _context->UserService().GetMissionCounts(userId));
}

yk::Task<MissionCounts> MissionCountsFromCacheDataStore::GetMissionCountsAsync(Text) {
    // With no co_await or co_return in the body this is a plain function, so the exception leaves
    // at the call itself and there is no task to carry it.
    throw service::NotImplemented("MissionCountsFromCacheDataStore.GetMissionCountsAsync");
}

yk::Task<MissionCounts> MissionCountsRepository::GetAsync(Text userId) {
    // MissionContsDataStoreResolver ignores its argument, so null is enough for it; a resolver put
    // in its place has to accept null too. The local pointer keeps the store alive while its task
    // is awaited.
    std::shared_ptr<IMissionCountDataStore> store = _resolver->Resolve(nullptr);
    co_return co_await store->GetMissionCountsAsync(userId);
}

yk::Task<LoginBonusData> LoginBonusDataFromServerDataStore::GetAsync(Text userId) {
    co_return LoginBonusData(co_await _context->UserService().GetLoginBonusData(userId));
}

yk::Task<LoginBonusData> LoginBonusDataFromServerDataStore::GetBonusAsync(Text userId, std::uint32_t loginBonusMasterID,
                                                                          std::uint8_t type,
                                                                          std::optional<std::uint32_t> itemID,
                                                                          std::uint32_t num) {
    yk::Task<out::GetLoginBonusOutput> claim =
        _context->UserService().GetLoginBonus(userId, loginBonusMasterID, type, itemID, num);
    try {
        co_return LoginBonusData(co_await claim);
    } catch (const yk::TaskCancelled&) {
        // A cancelled claim is passed on without a log entry. This handler must stand before the
        // general one, because handlers are tried in order.
        throw;
    } catch (const std::exception& error) {
        Debug::LogFormat("The login bonus {} could not be claimed: {}", loginBonusMasterID, error.what());
        // Rethrows the same exception, so logging does not count as handling and the caller still
        // sees the refusal.
        throw;
    }
}

yk::Task<LoginBonusData> LoginBonusDataRepository::GetAsync(Text) {
    throw service::NotImplemented("LoginBonusDataRepository.GetAsync");
}

yk::Task<std::vector<std::shared_ptr<ServerShared::UserMail>>> UserMailFromServerDataStore::GetAllAsync(Text userId) {
    out::GetMailsOutput reply = co_await _context->UserService().GetMails(userId);
    // An answer without a mail list becomes an empty vector, so callers need not tell the two
    // apart.
    co_return reply.Mails.value_or(std::vector<std::shared_ptr<ServerShared::UserMail>>{});
}

yk::Task<> UserMailFromServerDataStore::UpdateAsync(ServerShared::UserMail) {
    throw service::NotImplemented("UserMailFromServerDataStore.UpdateAsync");
}

yk::Task<std::vector<std::shared_ptr<ServerShared::UserMail>>> UserMailFromCacheDataStore::GetAllAsync(Text) {
    // The vector is copied, but its pointers still share the mails with the held list.
    co_return _mails;
}

yk::Task<> UserMailFromCacheDataStore::UpdateAsync(ServerShared::UserMail mail) {
    // Null entries are skipped and the first mail with the id is taken. The match is replaced by a
    // new object, not written through, so a list handed out earlier by GetAllAsync keeps the old
    // mail.
    auto held = std::ranges::find_if(_mails, [&](const auto& entry) { return entry && entry->Id == mail.Id; });
    if (held == _mails.end()) throw std::out_of_range("no such mail is held");
    *held = std::make_shared<ServerShared::UserMail>(std::move(mail));
    co_return;
}

yk::Task<std::vector<ServerShared::UserEquipment>> UserEquipmentFromCacheDataStore::GetAsync(Text) {
    throw service::NotImplemented("UserEquipmentFromCacheDataStore.GetAsync");
}

yk::Task<std::uint32_t> UserEquipmentFromCacheDataStore::SellAsync(Text equipmentId) {
    co_return co_await _context->UserService().SellEquipment(equipmentId);
}

yk::Task<std::vector<ServerShared::UserEquipment>> UserEquipmentFromServerDataStore::GetAsync(Text) {
    throw service::NotImplemented("UserEquipmentFromServerDataStore.GetAsync");
}

yk::Task<std::uint32_t> UserEquipmentFromServerDataStore::SellAsync(Text equipmentId) {
    // An unknown id removes nothing and is answered with the same 0, so the result does not tell
    // whether a piece was found.
    auto held = std::ranges::find_if(_equipments, [&](const auto& piece) { return piece.ID == equipmentId; });
    if (held != _equipments.end()) _equipments.erase(held);
    co_return 0;
}

yk::Task<std::vector<ServerShared::UserEquipment>> UserEquipmentRepository::GetAsync(Text userId) {
    // The comparison is strict, so the server store is read only when its date is later. The two
    // stores of this layer both report a default date, which makes them tie.
    std::shared_ptr<IUserEquipmentDataStore> store = _cache->UpdateDate() < _server->UpdateDate() ? _server : _cache;
    co_return co_await store->GetAsync(userId);
}

yk::Task<std::uint32_t> UserEquipmentRepository::SellAsync(Text equipmentId) {
    // Both pointers are copied before the first await, so the rest of the coroutine uses neither
    // the repository's members nor stores that could be released meanwhile.
    std::shared_ptr<IUserEquipmentDataStore> server = _server;
    std::shared_ptr<IUserEquipmentDataStore> cache = _cache;
    // The server goes first: if it fails, the exception leaves here and the cache is not touched.
    // The caller gets this value, and the cache's own answer is dropped.
    const std::uint32_t value = co_await server->SellAsync(equipmentId);
    co_await cache->SellAsync(equipmentId);
    co_return value;
}

yk::Task<out::GetEventPointOutput> EventPointFromServerDataStore::GetAsync(Text userId, std::uint32_t eventMasterId) {
    co_return co_await _context->UserService().GetEventPoint(userId, eventMasterId);
}

yk::Task<out::AddEventPointOutput> EventPointFromServerDataStore::AddPointAsync(Text eventPointId,
                                                                                std::uint32_t point) {
    co_return co_await _context->UserService().AddEventPoint(eventPointId, point);
}

yk::Task<EventPoint> EventPointRepository::GetAsync(Text userId, std::uint32_t eventMasterId) {
    co_return EventPoint(co_await _store->GetAsync(userId, eventMasterId));
}

yk::Task<EventPoint> EventPointRepository::AddPointAsync(Text eventPointId, std::uint32_t point) {
    co_return EventPoint(co_await _store->AddPointAsync(eventPointId, point));
}

}  // namespace userdata
