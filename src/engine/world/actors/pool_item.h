// What pools hold and what every pool does, shared by the pools of effects, shots, statuses, numbers and loot.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/objects/component.h"
#include "platform/objects/transform.h"

namespace TorvaneEngine {

class IPoolItem {
public:
    virtual ~IPoolItem() = default;
    virtual void DestroyItem() = 0;
    virtual void SetParent(yk::Transform* parent) = 0;
};

class ISpawnable : public IPoolItem {
public:
    virtual void SpawnAt(glm::vec2 position, float rotation) = 0;
};

class IPool {
public:
    virtual ~IPool() = default;
    virtual void Update(float deltaTime) = 0;
    virtual void Clear() = 0;
};

/// The hidden parent of every pooled item, shared by all pools (an inactive object made by the pool manager).
class ObjectPool : public IPool {
public:
    static yk::Transform* PoolItemStorage() { return StorageRef().Get(); }
    static void SetPoolItemStorage(yk::Transform* storage) { StorageRef() = yk::Ref<yk::Transform>(storage); }
    /// Whether the item waits under the storage now.
    static bool IsParked(const yk::Component& item) {
        auto* storage = PoolItemStorage();
        return storage && item.GetTransform().Parent() == storage;
    }

private:
    static yk::Ref<yk::Transform>& StorageRef() {
        static yk::Ref<yk::Transform> storage;
        return storage;
    }
};

/// Owns every pool of a stage, one per pool type.
class IPoolManager {
public:
    virtual ~IPoolManager() = default;
    /// The pool of exactly that type, made on first request.
    template <class T>
    T& GetOrCreatePool() {
        if (IPool* found = FindPool(typeid(T))) return static_cast<T&>(*found);
        return static_cast<T&>(AddPool(typeid(T), std::make_unique<T>()));
    }
    virtual void ClearAll() = 0;

protected:
    virtual IPool* FindPool(std::type_index type) = 0;
    virtual IPool& AddPool(std::type_index type, std::unique_ptr<IPool> pool) = 0;
};

/// A pool whose items wait at most `_poolDuration` seconds of world time, oldest first. An item that is already
/// parked, or gone, is not added again.
template <class T, class U>
class ObjectPoolOf : public ObjectPool {
public:
    explicit ObjectPoolOf(float poolDuration = 5) : _poolDuration(poolDuration) {}

    void AddToPool(T& item) {
        if (!item.IsAlive()) return;
        if (std::ranges::any_of(_items, [&](const yk::Ref<T>& i) { return i.Get() == &item; })) return;
        item.SetParent(PoolItemStorage());
        _items.emplace_back(&item);
        _timers.push_back(_poolDuration);
        ++_poolCount;
    }
    T* RetrieveFromPool(const U& request) {
        if (_poolCount == 0) return nullptr;
        const int index = FindIndex(request);
        return index < 0 ? nullptr : RemoveFromPool(index);
    }
    T* RemoveFromPool(int index) {
        T* item = _items.at(static_cast<std::size_t>(index)).Get();
        if (item) item->SetParent(nullptr);
        _items.erase(_items.begin() + index);
        _timers.erase(_timers.begin() + index);
        --_poolCount;
        return item;
    }
    void Update(float deltaTime) override {
        for (std::size_t i = _items.size(); i-- > 0;) {
            if (!_items[i]) {
                _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
                _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
                --_poolCount;
                continue;
            }
            _timers[i] -= deltaTime;
            if (_timers[i] <= 0) {
                if (T* item = RemoveFromPool(static_cast<int>(i))) item->DestroyItem();
            }
        }
    }
    void Clear() override {
        for (std::size_t i = _items.size(); i-- > 0;) {
            if (T* item = _items[i].Get()) item->DestroyItem();
            _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
            _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        _poolCount = 0;
    }
    int Count() const { return _poolCount; }
    bool Holds(const T& item) const {
        return std::ranges::any_of(_items, [&](const yk::Ref<T>& i) { return i.Get() == &item; });
    }

protected:
    virtual int FindIndex(const U& request) const = 0;
    const std::vector<yk::Ref<T>>& Items() const { return _items; }

private:
    float _poolDuration;
    std::vector<yk::Ref<T>> _items;
    std::vector<float> _timers;
    int _poolCount = 0;
};

/// The first existing item of exactly the requested type, or derived from it when the request names a base.
template <class T>
class TypedPool : public ObjectPoolOf<T, std::type_index> {
public:
    template <class R>
    R* Retrieve() {
        if constexpr (std::is_abstract_v<R>)
            _match = [](const T& item) { return dynamic_cast<const R*>(&item) != nullptr; };
        else
            _match = nullptr;
        return static_cast<R*>(this->RetrieveFromPool(typeid(R)));
    }

protected:
    int FindIndex(const std::type_index& request) const override {
        const auto& items = this->Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (const T* item = items[i].Get())
                if (std::type_index(typeid(*item)) == request || (_match && _match(*item))) return static_cast<int>(i);
        return -1;
    }

private:
    std::function<bool(const T&)> _match;
};

}  // namespace TorvaneEngine
