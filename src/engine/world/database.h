// Tables keyed by an enumeration, and the stage's tuning tables reached by their type.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

#include "engine/world/gameplay_system.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

/// One element per value of an enumeration that ends with a count marker: values 0 to the marker less one.
template <class TEnum, class TValue>
class EnumList {
public:
    static constexpr int kCount = static_cast<int>(TEnum::_Count);
    static TEnum ToEnum(int value) { return static_cast<TEnum>(value); }

    struct Element {
        TEnum _name{};
        TValue _value{};
    };

    EnumList() {
        for (int i = 0; i < kCount; ++i) m_list.push_back({ToEnum(i), TValue{}});
    }
    /// A list cut or padded to the count, each element named by its index.
    static std::vector<Element> UpdateListCount(std::vector<Element> list) {
        list.resize(static_cast<std::size_t>(kCount));
        for (int i = 0; i < kCount; ++i) list[static_cast<std::size_t>(i)]._name = ToEnum(i);
        return list;
    }
    std::vector<TValue> ToList() const {
        std::vector<TValue> values;
        for (const auto& element : m_list) values.push_back(element._value);
        return values;
    }
    TValue& operator[](TEnum name) { return m_list.at(static_cast<std::size_t>(name))._value; }
    const std::vector<Element>& Elements() const { return m_list; }

private:
    std::vector<Element> m_list;
};

/// The base of every tuning table held by a database component.
class ScriptableDatabase {
public:
    virtual ~ScriptableDatabase() = default;
};

class IDatabaseComponent {
public:
    virtual ~IDatabaseComponent() = default;
    virtual const ScriptableDatabase* Database() const = 0;
};

/// Holds one table on a scene object.
template <class T>
class DatabaseComponent : public yk::Component, public IDatabaseComponent {
public:
    static void Describe(yk::Type<DatabaseComponent>& type) { type.Field("_database", &DatabaseComponent::_database); }
    const ScriptableDatabase* Database() const override { return &_database; }
    const T& Table() const { return _database; }

protected:
    T _database;
};

class IDatabaseManager {
public:
    virtual ~IDatabaseManager() = default;
    /// None when the type was never registered; an entry of another type throws std::bad_cast.
    template <class T>
    const T* GetDatabase() const {
        const ScriptableDatabase* entry = Find(typeid(T));
        if (!entry) return nullptr;
        return &dynamic_cast<const T&>(*entry);
    }

protected:
    virtual const ScriptableDatabase* Find(std::type_index type) const = 0;
};

/// The stage's tables by type: those of the database components among its children, taken when it wakes.
class DatabaseManager final : public yk::Component, public IGameplaySystemModule, public IDatabaseManager {
public:
    void Awake() override;

protected:
    const ScriptableDatabase* Find(std::type_index type) const override;

private:
    // The holder of each table: a table whose holder is gone reads as none.
    std::map<std::type_index, yk::Ref<IDatabaseComponent>> m_databases;
};

}  // namespace TorvaneEngine
