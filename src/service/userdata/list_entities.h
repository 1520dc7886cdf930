#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/async/observable.h"
#include "platform/async/task.h"
#include "service/userdata/user_entities.h"

namespace userdata {

/// One of the user's lists (characters, parties, ...), merged from the server's arrays by id. An element keeps its
/// object across updates, so a screen holding it sees the new values; each update hands out a new list, so a screen
/// iterating the old one is not disturbed. For one user nothing ever leaves a list: elements the array lacks keep
/// their old values. A nil array counts as empty and nil records are skipped.
template <class Entity>
class EntityList {
public:
    using Record = typename Entity::Record;
    using Elements = std::vector<std::shared_ptr<Entity>>;

    const std::shared_ptr<const Elements>& List() const { return _list; }

    void Update(const ServerShared::Array<std::shared_ptr<Record>>& records) {
        LogUpdate(records ? records->size() : 0);
        auto list = std::make_shared<Elements>(*_list);
        if (records)
            for (const auto& record : *records)
                if (record) Merge(*list, *record);
        _list = std::move(list);
    }
    /// Forgets every element: the lists of another user must not show through.
    void Clear() { _list = std::make_shared<const Elements>(); }

protected:
    /// `logLine` is written on every array update; with `withCount` the number of records follows it.
    explicit EntityList(std::string_view logLine = {}, bool withCount = false)
        : _logLine(logLine), _withCount(withCount) {}

    static const Text& IdOf(const Entity& entity) {
        if constexpr (requires { entity.Id(); })
            return entity.Id();
        else
            return entity.ID();
    }
    static const Text& IdOf(const Record& record) {
        if constexpr (requires { record.Id; })
            return record.Id;
        else
            return record.ID;
    }
    static void Merge(Elements& list, const Record& record) {
        auto found = std::ranges::find_if(list, [&](const auto& element) { return IdOf(*element) == IdOf(record); });
        if (found != list.end()) {
            (*found)->Update(record);
            return;
        }
        auto entity = std::make_shared<Entity>();
        entity->Update(record);
        list.push_back(std::move(entity));
    }
    void Replace(std::shared_ptr<const Elements> list) { _list = std::move(list); }

private:
    void LogUpdate(std::size_t count) const;

    std::shared_ptr<const Elements> _list = std::make_shared<const Elements>();
    std::string_view _logLine;
    bool _withCount;
};

class UserCharacterListEntity final : public EntityList<UserCharacterEntity> {
public:
    UserCharacterListEntity() : EntityList("Update user character list entity") {}
};

class UserPartyListEntity final : public EntityList<UserPartyEntity> {};

class UserStageListEntity final : public EntityList<UserStageEntity> {
public:
    UserStageListEntity() : EntityList("Update user stage entity") {}
};

class UserEventStageListEntity final : public EntityList<UserEventStageEntity> {};

class UserMailListEntity final : public EntityList<UserMailEntity> {
public:
    UserMailListEntity() : EntityList("UserMail:", true) {}
};

class UserEquipmentListEntity final : public EntityList<UserEquipmentEntity> {
public:
    UserEquipmentListEntity() : EntityList("Update user equipment list entity") {}
    using EntityList::Update;

    /// Appends the piece without looking for one with its id.
    void Add(const Record& equipment);
    /// Selling through the list is not provided; throws NotImplemented.
    yk::Task<> Sell(Text userEquipmentId);
    /// Nothing raises it.
    yk::Observable<yk::Unit> OnSellAsObservable() const { return _sell.AsObservable(); }

private:
    yk::Subject<yk::Unit> _sell;
};

class UserItemListEntity final : public EntityList<UserItemEntity> {
public:
    using EntityList::Update;

    /// Merges one stack by id, as an array of one would.
    void Update(const Record& item);
    /// Adds to the stack of the same item master id, or appends the record when there is none.
    void Add(const Record& item);
};

using IUserCharacterListEntity = UserCharacterListEntity;
using IUserPartyListEntity = UserPartyListEntity;
using IUserEquipmentListEntity = UserEquipmentListEntity;
using IUserStageListEntity = UserStageListEntity;
using IUserEventStageListEntity = UserEventStageListEntity;
using IUserItemListEntity = UserItemListEntity;
using IUserMailListEntity = UserMailListEntity;

}  // namespace userdata
