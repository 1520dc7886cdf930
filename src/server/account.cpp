#include "server/account.h"

#include <algorithm>

namespace server {
namespace {

template <class T>
T* FindById(std::vector<T>& records, const ServerShared::Text& id) {
    if (!id) return nullptr;
    const auto found = std::ranges::find_if(records, [&](const T& record) { return record.ID == id; });
    return found == records.end() ? nullptr : &*found;
}

template <class T>
T* FindByMaster(std::vector<T>& records, std::uint32_t masterId) {
    const auto found = std::ranges::find_if(records, [&](const T& record) { return record.MasterID == masterId; });
    return found == records.end() ? nullptr : &*found;
}

}  // namespace

wire::Bytes EncodeAccount(const Account& account) {
    // While stamina is full its time is set to now at every read, so the stored time carries nothing; dropping it
    // keeps a read that changed nothing from looking like a change.
    if (account.Stamina.Current >= account.Stamina.Max && account.Stamina.UpdatedAt != 0) {
        Account canonical = account;
        canonical.Stamina.UpdatedAt = 0;
        return wire::Serialize(canonical);
    }
    return wire::Serialize(account);
}

Account DecodeAccount(std::span<const std::uint8_t> bytes) {
    return wire::Deserialize<Account>(bytes);
}

ServerShared::UserCharacter* FindCharacter(Account& account, const ServerShared::Text& id) {
    return FindById(account.Characters, id);
}

ServerShared::UserCharacter* FindCharacterByMaster(Account& account, std::uint32_t masterId) {
    return FindByMaster(account.Characters, masterId);
}

ServerShared::UserEquipment* FindEquipment(Account& account, const ServerShared::Text& id) {
    return FindById(account.Equipments, id);
}

ServerShared::UserItem* FindItem(Account& account, const ServerShared::Text& id) {
    return FindById(account.Items, id);
}

ServerShared::UserItem* FindItemByMaster(Account& account, std::uint32_t masterId) {
    return FindByMaster(account.Items, masterId);
}

ServerShared::UserParty* FindParty(Account& account, const ServerShared::Text& id) {
    return FindById(account.Parties, id);
}

ServerShared::UserMail* FindMail(Account& account, const ServerShared::Text& id) {
    if (!id) return nullptr;
    const auto found = std::ranges::find_if(account.Mails, [&](const auto& mail) { return mail.Id == id; });
    return found == account.Mails.end() ? nullptr : &*found;
}

ServerShared::UserStage* FindStageByMaster(Account& account, std::uint32_t masterId) {
    return FindByMaster(account.Stages, masterId);
}

ServerShared::UserEventStage* FindEventStageByMaster(Account& account, std::uint32_t masterId) {
    return FindByMaster(account.EventStages, masterId);
}

EventPoint* FindEventPoint(Account& account, const ServerShared::Text& id) {
    if (!id) return nullptr;
    const auto found =
        std::ranges::find_if(account.EventPoints, [&](const EventPoint& point) { return point.Id == *id; });
    return found == account.EventPoints.end() ? nullptr : &*found;
}

}  // namespace server
