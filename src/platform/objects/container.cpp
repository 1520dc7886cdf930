#include "platform/objects/container.h"

namespace yk {

Container::~Container() {
    // Instances go in reverse binding order, so that a service outlives those bound after it.
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) (*it)->instance.reset();
}

const Container::Binding* Container::Find(const Key& key) const {
    auto it = _bindings.find(key);
    return it == _bindings.end() ? nullptr : &it->second;
}

std::shared_ptr<void> Container::Instance(Entry& entry) {
    if (!entry.instance) entry.instance = entry.make(*this);
    return entry.instance;
}

void Container::Initialize() {
    // Only what has a start hook is made now (with what it needs); everything else waits for its first request. A
    // hook may bind or resolve more: walk by index.
    for (std::size_t i = 0; i < _order.size(); ++i) {
        auto entry = _order[i];
        if (!entry->initializable || entry->initialized) continue;
        entry->initialized = true;
        if (auto* hook = entry->initializable(Instance(*entry))) hook->Initialize();
    }
}

}  // namespace yk
