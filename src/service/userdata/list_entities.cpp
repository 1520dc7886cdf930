/*
 * Applies single-record changes to the equipment and item lists, and writes the line logged on
 * array updates. Each change copies the current list, edits the copy and swaps it in with Replace,
 * so a holder of the earlier list keeps its length and order. The copy is shallow: both lists
 * point at the same entities.
 */
#include "service/userdata/list_entities.h"

#include "framework/debug.h"
#include "platform/os/log.h"
#include "service/rpc/rpc_error.h"

namespace userdata {

template <class Entity>
void EntityList<Entity>::LogUpdate(std::size_t count) const {
    if (_logLine.empty()) return;
    // The mail list writes to the game's log, the others to the engine's.
    if (_withCount)
        Debug::LogFormat("{}{}", _logLine, count);
    else
        yk::Log::Info("{}", _logLine);
}

// The header's inline Update calls LogUpdate, whose body exists only here, so an entity type
// without its line here fails to link.
template class EntityList<UserCharacterEntity>;
template class EntityList<UserPartyEntity>;
template class EntityList<UserEquipmentEntity>;
template class EntityList<UserStageEntity>;
template class EntityList<UserEventStageEntity>;
template class EntityList<UserItemEntity>;
template class EntityList<UserMailEntity>;

void UserEquipmentListEntity::Add(const Record& equipment) {
    auto list = std::make_shared<Elements>(*List());
    auto entity = std::make_shared<UserEquipmentEntity>();
    entity->Update(equipment);
    list->push_back(std::move(entity));
    Replace(std::move(list));
}

yk::Task<> UserEquipmentListEntity::Sell(Text) {
    throw service::NotImplemented("UserEquipmentListEntity.Sell");
}

void UserItemListEntity::Update(const Record& item) {
    auto list = std::make_shared<Elements>(*List());
    Merge(*list, item);
    Replace(std::move(list));
}

void UserItemListEntity::Add(const Record& item) {
    auto list = std::make_shared<Elements>(*List());
    // Matches on the master id, where Merge matches on the record's own id. A record with Num 3
    // passes 3 to the existing stack's Add, and its other fields are dropped.
    auto found = std::ranges::find_if(list->begin(), list->end(),
                                      [&](const auto& element) { return element->MasterID() == item.MasterID; });
    if (found != list->end()) {
        (*found)->Add(item.Num);
    } else {
        auto entity = std::make_shared<UserItemEntity>();
        entity->Update(item);
        list->push_back(std::move(entity));
    }
    Replace(std::move(list));
}

}  // namespace userdata
