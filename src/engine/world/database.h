// Tables keyed by an enumeration, and the stage's tuning tables reached by their type.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/world/gameplay_system.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

/// How many values a table keyed by `TEnum` holds: one per member below its count marker `_Count`.
template <class TEnum>
inline constexpr std::size_t kEnumCount = static_cast<std::size_t>(TEnum::_Count);

template <class TEnum, class TValue = void>
class EnumElement;

/// An element of a table keyed by an enumeration: the value it stands for.
template <class TEnum>
class EnumElement<TEnum, void> {
public:
    EnumElement() = default;
    explicit EnumElement(TEnum name) : _name(name) {}
    TEnum Name() const { return _name; }
    void SetName(TEnum name) { _name = name; }

protected:
    TEnum _name{};
};

/// An element with its payload.
template <class TEnum, class TValue>
class EnumElement : public EnumElement<TEnum> {
public:
    using EnumElement<TEnum>::EnumElement;
    const TValue& value() const { return _value; }
    TValue& value() { return _value; }

protected:
    TValue _value{};
};

/// A table with one element per value of `TEnum`, in order, each named by its value. `EnumList<>` makes and mends
/// such lists; `EnumList<TEnum, TValue>` holds plain elements; `EnumList<TEnum, TElement, TValue>` holds elements of
/// a type of their own, an `EnumElement<TEnum, TValue>` that can be made without arguments.
template <class TEnum = void, class TElement = void, class TValue = void>
class EnumList;

template <>
class EnumList<void, void, void> {
public:
    template <class T>
    static T ToEnum(int value) {
        return static_cast<T>(value);
    }

    /// The list cut, or padded with new elements, to one per value, and every element renamed by its index.
    template <class TEnum, class T>
    static std::vector<T> UpdateListCount(std::vector<T> list) {
        list.resize(kEnumCount<TEnum>);
        AlignListElementTypeToEnums<TEnum>(list);
        return list;
    }
    /// The array cut, or padded with new elements, to one per value; the elements keep their names.
    template <class TEnum, class T, std::size_t N>
    static std::array<T, kEnumCount<TEnum>> UpdateListCount(const std::array<T, N>& array) {
        std::array<T, kEnumCount<TEnum>> updated{};
        std::copy_n(array.begin(), std::min(N, updated.size()), updated.begin());
        return updated;
    }
    /// Element i of a list or an array is named by value i.
    template <class TEnum, class Elements>
    static void AlignListElementTypeToEnums(Elements& elements) {
        for (std::size_t i = 0; i < std::size(elements); ++i) elements[i].SetName(ToEnum<TEnum>(static_cast<int>(i)));
    }
};

template <class TEnum, class TElement, class TValue>
class EnumList {
    static_assert(std::is_base_of_v<EnumElement<TEnum, TValue>, TElement> && std::is_default_constructible_v<TElement>,
                  "an element of its own is an EnumElement<TEnum, TValue> made without arguments");

public:
    EnumList() {
        m_list.reserve(kEnumCount<TEnum>);
        for (std::size_t i = 0; i < kEnumCount<TEnum>; ++i) {
            TElement element;
            element.SetName(EnumList<>::ToEnum<TEnum>(static_cast<int>(i)));
            m_list.push_back(std::move(element));
        }
    }
    /// The payloads, in the values' order.
    std::vector<TValue> ToList() const {
        std::vector<TValue> values;
        values.reserve(m_list.size());
        for (const auto& element : m_list) values.push_back(element.value());
        return values;
    }
    std::array<TValue, kEnumCount<TEnum>> ToArray() const {
        std::array<TValue, kEnumCount<TEnum>> values{};
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = m_list[i].value();
        return values;
    }
    TValue& operator[](TEnum name) { return m_list.at(static_cast<std::size_t>(name)).value(); }
    const std::vector<TElement>& Elements() const { return m_list; }

protected:
    std::vector<TElement> m_list;
};

template <class TEnum, class TValue>
class EnumList<TEnum, TValue, void> : public EnumList<TEnum, EnumElement<TEnum, TValue>, TValue> {};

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
