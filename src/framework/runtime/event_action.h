// Typed events: a handler takes the sender and an argument. Handlers added as (object, method) can be removed by
// the same pair; others by the id that adding returned.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace OrvLib::Modules::EventSystem {

/// The marker of every event argument type.
struct IEventActionArgs {};

/// An argument that carries nothing; `Empty()` is the one shared instance.
class EventActionArgs : public IEventActionArgs {
public:
    static const EventActionArgs& Empty() {
        static const EventActionArgs empty;
        return empty;
    }
};

/// An argument carrying one value, reused by its raiser: `Set` it, then raise.
template <class T>
class EventActionArgsOf : public IEventActionArgs {
public:
    T Info{};
    void Set(T info) { Info = std::move(info); }
};

/// A current value against its maximum, with the fraction of the two (not a percentage).
struct StatInfoEventArgs : IEventActionArgs {
    StatInfoEventArgs(int currentValue, int maxValue)
        : CurrentValue(currentValue),
          MaxValue(maxValue),
          PercentValue(static_cast<float>(currentValue) / static_cast<float>(maxValue)) {}
    int CurrentValue;
    int MaxValue;
    float PercentValue;
};

/// A list of handlers raised in subscription order. A raise calls the handlers subscribed when it began.
template <class TArgs>
class EventAction {
public:
    using Handler = std::function<void(const void* sender, const TArgs& args)>;

    int Add(Handler handler) { return Insert(std::move(handler), nullptr, {}); }
    void Remove(int id) {
        auto entries = std::make_shared<std::vector<Entry>>(*_entries);
        std::erase_if(*entries, [id](const Entry& e) { return e.id == id; });
        _entries = entries;
    }
    /// A member function as handler, removable by the same (object, method) pair.
    template <class C>
    int Add(C* object, void (C::*method)(const void*, const TArgs&)) {
        return Insert([object, method](const void* sender, const TArgs& args) { (object->*method)(sender, args); },
                      object, Key(method));
    }
    template <class C>
    void Remove(C* object, void (C::*method)(const void*, const TArgs&)) {
        auto key = Key(method);
        auto entries = std::make_shared<std::vector<Entry>>(*_entries);
        auto it = std::ranges::find_if(*entries, [&](const Entry& e) { return e.object == object && e.method == key; });
        if (it != entries->end()) entries->erase(it);
        _entries = entries;
    }
    bool HasHandlers() const { return !_entries->empty(); }
    void Clear() { _entries = std::make_shared<std::vector<Entry>>(); }

    void Invoke(const void* sender, const TArgs& args) const {
        auto snapshot = _entries;
        for (const auto& entry : *snapshot) entry.handler(sender, args);
    }

private:
    struct Entry {
        int id;
        Handler handler;
        const void* object;
        std::vector<unsigned char> method;
    };
    template <class M>
    static std::vector<unsigned char> Key(M method) {
        std::vector<unsigned char> bytes(sizeof(M));
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }
    int Insert(Handler handler, const void* object, std::vector<unsigned char> method) {
        auto entries = std::make_shared<std::vector<Entry>>(*_entries);
        int id = _nextId++;
        entries->push_back({id, std::move(handler), object, std::move(method)});
        _entries = entries;
        return id;
    }

    std::shared_ptr<const std::vector<Entry>> _entries = std::make_shared<std::vector<Entry>>();
    int _nextId = 1;
};

}  // namespace OrvLib::Modules::EventSystem
