// Small building blocks over sequences and maps, a stack-based object pool, pooled lists, a keyed asset cache that
// owners share by name, and two containers that data can store.
#pragma once

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/debug.h"
#include "platform/os/random.h"

namespace OrvLib::Infrastructure {

class CollectionUtils {
public:
    template <class T>
    static std::vector<T> ToEnumerable(T obj) {
        return {std::move(obj)};
    }
    template <class T>
    static bool None(const std::vector<T>* enumerable) {
        return !enumerable || enumerable->empty();
    }
    template <class T, class P>
    static bool None(const std::vector<T>& enumerable, P predicate) {
        return std::ranges::none_of(enumerable, predicate);
    }
    /// The earliest element with the greatest key; none for an empty sequence. A key of INT_MIN never wins.
    template <class T, class S>
    static const T* MaxElement(const std::vector<T>& enumerable, S selector) {
        const T* best = nullptr;
        int bestKey = INT_MIN;
        for (const T& element : enumerable) {
            int key = selector(element);
            if (key > bestKey) {
                best = &element;
                bestKey = key;
            }
        }
        return best;
    }
    template <class T>
    static void Swap(std::vector<T>& list, std::size_t i, std::size_t j) {
        std::swap(list.at(i), list.at(j));
    }
    /// The element at k moves to permutation[k].
    template <class T>
    static std::vector<T>& ShuffleInPlace(std::vector<T>& list, const std::vector<int>& permutation) {
        std::vector<T> copy = list;
        for (std::size_t k = 0; k < permutation.size(); ++k)
            list.at(static_cast<std::size_t>(permutation[k])) = copy.at(k);
        return list;
    }
};

}  // namespace OrvLib::Infrastructure

namespace OrvLib::Extensions {

class EnumerableExtensions {
public:
    template <class T>
    static std::unordered_set<T> ToHashSet(const std::vector<T>& source) {
        return {source.begin(), source.end()};
    }
    /// A forward Fisher-Yates shuffle of a copy, drawing exactly n numbers from the shared random source.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& source) {
        std::vector<T> a = source;
        int n = static_cast<int>(a.size());
        for (int i = 0; i < n; ++i) {
            int r = yk::Random::Shared().Range(0, n - i);
            std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i + r)]);
        }
        return a;
    }
    template <class T, class F>
    static void ForEach(const std::vector<T>& source, F action) {
        if constexpr (std::is_invocable_v<F, const T&, int>) {
            int index = 0;
            for (const T& element : source) action(element, index++);
        } else {
            for (const T& element : source) action(element);
        }
    }
    template <class T, class P>
    static int IndexOf(const std::vector<T>& source, P action, int defaultValue) {
        for (std::size_t i = 0; i < source.size(); ++i)
            if (action(source[i])) return static_cast<int>(i);
        return defaultValue;
    }
    template <class T>
    static bool IsEmpty(const std::vector<T>* source) {
        if (!source) throw std::invalid_argument("source");
        return source->empty();
    }
};

class DictionaryExtensions {
public:
    template <class M, class K = typename M::key_type, class V = typename M::mapped_type>
    static V GetValueOrDefault(const M& dictionary, const K& key, V defaultValue) {
        auto it = dictionary.find(key);
        return it == dictionary.end() ? defaultValue : it->second;
    }
    template <class M, class K = typename M::key_type, class F>
    static typename M::mapped_type& GetOrAdd(M& dictionary, const K& key, F valueFactory) {
        auto it = dictionary.find(key);
        if (it == dictionary.end()) it = dictionary.emplace(key, valueFactory(key)).first;
        return it->second;
    }
};

/// Released elements wait on a stack (last released, first reused); the pool never frees one.
template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;
    ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    int countAll() const { return _countAll; }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }
    int countActive() const { return _countAll - countInactive(); }

    std::shared_ptr<T> Get() {
        std::shared_ptr<T> element;
        if (!m_Stack.empty()) {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        } else {
            element = std::make_shared<T>();
            ++_countAll;
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }
    /// A repeated release of the element on top of the stack is reported and ignored.
    void Release(std::shared_ptr<T> element) {
        if (!m_Stack.empty() && m_Stack.back() == element) {
            Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(std::move(element));
    }

private:
    std::vector<std::shared_ptr<T>> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int _countAll = 0;
};

/// Lists reused across rebuilds: `Get` an empty one, fill and use it, `Release` it in the same step.
template <class T>
class ListPool {
public:
    static std::shared_ptr<std::vector<T>> Get() { return Pool().Get(); }
    static void Release(std::shared_ptr<std::vector<T>> toRelease) { Pool().Release(std::move(toRelease)); }

private:
    static ObjectPool<std::vector<T>>& Pool() {
        static ObjectPool<std::vector<T>> pool(nullptr, [](std::vector<T>& list) { list.clear(); });
        return pool;
    }
};

/// A stable-order list that data can store and editors reorder.
template <class T>
class ReorderableArray {
public:
    ReorderableArray() = default;
    explicit ReorderableArray(int length) { _array.reserve(static_cast<std::size_t>(std::max(0, length))); }
    T& operator[](std::size_t i) { return _array.at(i); }
    const T& operator[](std::size_t i) const { return _array.at(i); }
    int Count() const { return static_cast<int>(_array.size()); }
    int Length() const { return Count(); }
    bool IsReadOnly() const { return false; }
    bool Contains(const T& item) const { return std::ranges::find(_array, item) != _array.end(); }
    int IndexOf(const T& item) const {
        auto it = std::ranges::find(_array, item);
        return it == _array.end() ? -1 : static_cast<int>(it - _array.begin());
    }
    void Insert(int index, T item) { _array.insert(_array.begin() + index, std::move(item)); }
    void Add(T item) { _array.push_back(std::move(item)); }
    void Clear() { _array.clear(); }
    bool Remove(const T& item) {
        auto it = std::ranges::find(_array, item);
        if (it == _array.end()) return false;
        _array.erase(it);
        return true;
    }
    void RemoveAt(int index) { _array.erase(_array.begin() + index); }
    std::vector<T> ToArray() const { return _array; }
    /// Writes the elements over `array` from `arrayIndex` on; throws std::out_of_range when they do not fit.
    void CopyTo(std::vector<T>& array, int arrayIndex) const {
        if (arrayIndex < 0 || array.size() < static_cast<std::size_t>(arrayIndex) + _array.size())
            throw std::out_of_range("the array is too short for the list from that index");
        std::ranges::copy(_array, array.begin() + arrayIndex);
    }
    void CopyFrom(const std::vector<T>& value) { _array = value; }
    /// A plain list with the same elements.
    std::vector<T> Clone() const { return _array; }
    auto begin() const { return _array.begin(); }
    auto end() const { return _array.end(); }

private:
    std::vector<T> _array;
};

}  // namespace OrvLib::Extensions

namespace OrvLib::Modules {

/// Assets by key. Caches made with one name share one map, which lives while any of them does; a cache without a
/// name keeps its own. The first asset stored under a key stays.
template <class T>
class ObjectCache {
public:
    explicit ObjectCache(std::string referenceName = {}) : _referenceName(std::move(referenceName)) {
        if (_referenceName.empty()) {
            _cache = std::make_shared<Map>();
            return;
        }
        auto& references = References();
        auto it = references.find(_referenceName);
        if (it == references.end()) {
            _cache = std::make_shared<Map>();
            references.emplace(_referenceName, Reference{1, _cache});
        } else {
            ++it->second.ReferenceCount;
            _cache = it->second.CacheInstance;
        }
    }
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;
    ~ObjectCache() { Dispose(); }

    void Add(const std::string& key, std::shared_ptr<T> asset) {
        if (!asset || !_cache) return;
        _cache->emplace(key, std::move(asset));
    }
    void Remove(const std::string& key) {
        if (_cache) _cache->erase(key);
    }
    void Clear() {
        if (_cache) _cache->clear();
    }
    std::shared_ptr<T> Get(const std::string& key) const {
        if (!_cache) return nullptr;
        auto it = _cache->find(key);
        return it == _cache->end() ? nullptr : it->second;
    }
    bool HasCache(const std::string& key) const { return _cache && _cache->contains(key); }
    /// Once only: a named cache lets go of its name, and the last holder takes the shared assets with it.
    void Dispose() {
        if (std::exchange(_disposed, true)) return;
        if (!_referenceName.empty()) {
            auto& references = References();
            auto it = references.find(_referenceName);
            if (it != references.end() && --it->second.ReferenceCount <= 0) references.erase(it);
        }
        _cache.reset();
    }

private:
    using Map = std::unordered_map<std::string, std::shared_ptr<T>>;
    struct Reference {
        int ReferenceCount;
        std::shared_ptr<Map> CacheInstance;
    };
    static std::unordered_map<std::string, Reference>& References() {
        static std::unordered_map<std::string, Reference> references;
        return references;
    }

    std::string _referenceName;
    std::shared_ptr<Map> _cache;
    bool _disposed = false;
};

}  // namespace OrvLib::Modules

namespace OrvLib::Extensions::Serialize {

/// A map stored as two parallel lists; a key given twice is an error.
template <class K, class V>
class SerializableDictionary : public std::map<K, V> {
public:
    std::vector<K> keys;
    std::vector<V> values;

    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (auto& [k, v] : *this) {
            keys.push_back(k);
            values.push_back(v);
        }
    }
    void OnAfterDeserialize() {
        this->clear();
        for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i)
            if (!this->emplace(keys[i], values[i]).second)
                throw std::invalid_argument("An item with the same key has already been added.");
    }
};

}  // namespace OrvLib::Extensions::Serialize
