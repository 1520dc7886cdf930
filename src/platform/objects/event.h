// Events that data can bind methods to (a button's click), and code can listen to.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/os/log.h"

namespace yk {

/// Bound calls from data run first, then listeners added in code, each in order. Safe against changes while it
/// runs; a throwing listener is logged and the rest still run.
template <class... A>
class Event {
public:
    using Listener = std::function<void(A...)>;
    using BoundCall = std::function<void(const std::vector<std::any>&)>;

    int AddListener(Listener listener) {
        int id = _nextId++;
        _listeners.emplace(id, std::move(listener));
        return id;
    }
    // A listener goes once the list no longer holds it: what it owns may remove other listeners as it goes.
    void RemoveListener(int id) { auto gone = _listeners.extract(id); }
    void RemoveAllListeners() { auto gone = std::exchange(_listeners, {}); }
    void AddBound(BoundCall call) { _bound.push_back(std::move(call)); }
    bool Empty() const { return _listeners.empty() && _bound.empty(); }
    std::size_t BoundCount() const { return _bound.size(); }

    void Invoke(A... args) const {
        auto bound = _bound;
        auto listeners = _listeners;
        if (!bound.empty()) {
            std::vector<std::any> packed{std::any(args)...};
            for (auto& call : bound) Safely([&] { call(packed); });
        }
        for (auto& [id, listener] : listeners)
            if (_listeners.contains(id)) Safely([&] { listener(args...); });
    }

private:
    template <class F>
    static void Safely(F&& f) {
        try {
            f();
        } catch (...) {
            Log::Exception(std::current_exception(), "event");
        }
    }

    std::vector<BoundCall> _bound;
    std::map<int, Listener> _listeners;
    int _nextId = 1;
};

}  // namespace yk
