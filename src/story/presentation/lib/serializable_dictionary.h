// A string-keyed dictionary that keeps its entries in an ordered list (what is stored and written) and looks them up
// through a cache rebuilt from the list on demand.
#pragma once

#include <algorithm>
#include <concepts>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "story/presentation/lib/binary_io.h"
#include "story/presentation/lib/story_log.h"

namespace story {

class SerializableDictionaryKeyValue {
public:
    const std::string& Key() const { return _key; }
    void InitKey(std::string key) { _key = std::move(key); }

    bool operator==(const SerializableDictionaryKeyValue&) const = default;

private:
    std::string _key;
};

/// T derives from SerializableDictionaryKeyValue.
template <class T>
class SerializableDictionary {
public:
    /// The entries in order; changing them directly leaves the cache to `RefreshDictionary`.
    std::vector<T>& List() { return _list; }
    const std::vector<T>& List() const { return _list; }

    std::size_t Count() {
        InitDic();
        return _cache.size();
    }

    /// The keys and the entries, in list order.
    std::vector<std::string> Keys() {
        InitDic();
        std::vector<std::string> keys;
        for (const T& entry : _list) keys.push_back(entry.Key());
        return keys;
    }
    const std::vector<T>& Values() {
        InitDic();
        return _list;
    }

    /// A key that is present is logged and then refused with std::invalid_argument; the list stays as it was.
    void Add(T item) {
        if (_cache.contains(item.Key())) LogError("<color=red>" + item.Key() + "</color>  is already contains");
        InitDic();
        if (_cache.contains(item.Key()))
            throw std::invalid_argument("An item with the same key has already been added.");
        _cache.emplace(item.Key(), _list.size());
        _list.push_back(std::move(item));
    }

    /// Throws std::out_of_range for a missing key.
    const T& GetValue(std::string_view key) {
        InitDic();
        const auto found = _cache.find(std::string(key));
        if (found == _cache.end()) throw std::out_of_range("The given key was not present in the dictionary.");
        return _list.at(found->second);
    }

    const T* TryGetValue(std::string_view key) {
        InitDic();
        const auto found = _cache.find(std::string(key));
        return found == _cache.end() ? nullptr : &_list.at(found->second);
    }

    bool ContainsKey(std::string_view key) {
        InitDic();
        return _cache.contains(std::string(key));
    }

    /// Whether an entry equal to the item is stored.
    bool ContainsValue(const T& item)
        requires std::equality_comparable<T>
    {
        InitDic();
        return std::ranges::any_of(_cache, [&](const auto& entry) { return _list.at(entry.second) == item; });
    }

    /// False when the cache lacks the key, whatever the list holds.
    bool Remove(std::string_view key) {
        if (!_cache.erase(std::string(key))) return false;
        std::erase_if(_list, [key](const T& entry) { return entry.Key() == key; });
        RefreshDictionary();
        return true;
    }

    void Clear() {
        _cache.clear();
        _list.clear();
    }

    void InitDic() {
        if (_cache.empty()) RefreshDictionary();
    }

    /// Throws std::invalid_argument when the list holds a key twice.
    void RefreshDictionary() {
        _cache.clear();
        for (std::size_t i = 0; i < _list.size(); ++i) {
            if (!_cache.emplace(_list[i].Key(), i).second) {
                throw std::invalid_argument("An item with the same key has already been added.");
            }
        }
    }

    /// Nothing unless both indices are in range.
    void Swap(int index0, int index1) {
        const auto count = static_cast<int>(_list.size());
        if (index0 < 0 || index1 < 0 || index0 >= count || index1 >= count) return;
        std::swap(_list[index0], _list[index1]);
        RefreshDictionary();
    }

private:
    std::vector<T> _list;
    std::unordered_map<std::string, std::size_t> _cache;
};

/// An entry that writes itself: the key, then its value.
template <class Value>
class DictionaryKeyValue : public SerializableDictionaryKeyValue {
public:
    DictionaryKeyValue() = default;
    DictionaryKeyValue(std::string key, Value value) { Init(std::move(key), std::move(value)); }
    void Init(std::string key, Value value) {
        InitKey(std::move(key));
        _value = std::move(value);
    }

    const Value& GetValue() const { return _value; }
    void SetValue(Value value) { _value = std::move(value); }

    bool operator==(const DictionaryKeyValue&) const = default;

    void Read(BinaryReader& reader) {
        InitKey(reader.ReadString());
        if constexpr (std::is_same_v<Value, int32_t>) {
            _value = reader.ReadInt32();
        } else {
            _value = reader.ReadString();
        }
    }
    void Write(BinaryWriter& writer) const {
        writer.WriteString(Key());
        if constexpr (std::is_same_v<Value, int32_t>) {
            writer.WriteInt32(_value);
        } else {
            writer.WriteString(_value);
        }
    }

private:
    Value _value{};
};

using DictionaryKeyValueInt = DictionaryKeyValue<int32_t>;
using DictionaryKeyValueString = DictionaryKeyValue<std::string>;

/// A dictionary of entries that write themselves: the entry count, then each entry in list order.
template <class T>
class SerializableDictionaryBinaryIO : public SerializableDictionary<T> {
public:
    void Write(BinaryWriter& writer) {
        writer.WriteInt32(static_cast<int32_t>(this->Count()));
        for (const T& entry : this->List()) entry.Write(writer);
    }
    void Read(BinaryReader& reader) {
        this->Clear();
        const int32_t count = reader.ReadInt32();
        for (int32_t i = 0; i < count; ++i) {
            T entry;
            entry.Read(reader);
            this->Add(std::move(entry));
        }
    }
};

template <class Value, class Entry>
class ValueDictionary : public SerializableDictionaryBinaryIO<Entry> {
public:
    void Add(std::string key, Value value) {
        SerializableDictionary<Entry>::Add(Entry(std::move(key), std::move(value)));
    }
    /// Throws std::out_of_range for a missing key.
    const Value& Get(std::string_view key) { return this->GetValue(key).GetValue(); }
    /// The value, or the type's empty value when the key is missing.
    bool TryGetValue(std::string_view key, Value& value) {
        const Entry* entry = SerializableDictionary<Entry>::TryGetValue(key);
        value = entry ? entry->GetValue() : Value{};
        return entry != nullptr;
    }
};

using DictionaryInt = ValueDictionary<int32_t, DictionaryKeyValueInt>;
using DictionaryString = ValueDictionary<std::string, DictionaryKeyValueString>;

}  // namespace story
