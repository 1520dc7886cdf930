// A list of listeners of the story engine. Arguments go by reference, so that managers and commands can pass
// themselves; a listener that throws is logged and the others still run.
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <utility>

#include "story/presentation/lib/story_log.h"

namespace story {

template <class... A>
class StoryEvent {
public:
    using Listener = std::function<void(A...)>;

    int AddListener(Listener listener) {
        const int id = _nextId++;
        _listeners.emplace(id, std::move(listener));
        return id;
    }
    // A listener goes once the list no longer holds it: what it owns may remove other listeners as it goes.
    void RemoveListener(int id) { auto gone = _listeners.extract(id); }
    void RemoveAllListeners() { auto gone = std::exchange(_listeners, {}); }
    bool Empty() const { return _listeners.empty(); }

    /// Listeners added while it runs wait for the next call; one removed meanwhile is skipped.
    void Invoke(A... args) const {
        const auto listeners = _listeners;
        for (const auto& [id, listener] : listeners) {
            if (!_listeners.contains(id)) continue;
            try {
                listener(args...);
            } catch (const std::exception& e) {
                LogError(e.what());
            }
        }
    }

private:
    std::map<int, Listener> _listeners;
    int _nextId = 1;
};

}  // namespace story
