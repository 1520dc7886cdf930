/*
 * Keeps the table that turns a slot and generation back into a live object. Construction takes a
 * freed slot or appends one, and Retire empties it and raises the generation, so older handles no
 * longer match.
 */
#include "platform/objects/object.h"

#include <vector>

namespace yk {
namespace {

struct SlotEntry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Only the main thread creates, destroys and resolves objects.
struct Registry {
    std::vector<SlotEntry> slots{SlotEntry{}};  // slot 0 is never used
    std::vector<std::uint32_t> free;
    std::uint64_t nextId = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Object::Object() {
    auto& registry = TheRegistry();
    _id = registry.nextId++;
    if (!registry.free.empty()) {
        _slot = registry.free.back();
        registry.free.pop_back();
    } else {
        _slot = static_cast<std::uint32_t>(registry.slots.size());
        registry.slots.emplace_back();
    }
    // Taken only after the table may have grown, since growth moves the entries.
    auto& entry = registry.slots[_slot];
    entry.object = this;
    _generation = entry.generation;
}

Object::~Object() {
    Retire();
}

void Object::Retire() {
    auto& registry = TheRegistry();
    auto& entry = registry.slots[_slot];
    // The destructor calls this again after an explicit Retire; without the check the slot would
    // be freed twice, or taken from its next holder.
    if (entry.object != this || entry.generation != _generation) return;
    entry.object = nullptr;
    // Generation 0 marks an empty Ref, so the counter wraps from 4294967295 to 1.
    if (++entry.generation == 0) entry.generation = 1;
    registry.free.push_back(_slot);
}

bool Object::IsAlive() const {
    auto& entry = TheRegistry().slots[_slot];
    return entry.object == this && entry.generation == _generation;
}

Object* detail::Resolve(std::uint32_t slot, std::uint32_t generation) {
    auto& registry = TheRegistry();
    if (slot >= registry.slots.size()) return nullptr;
    auto& entry = registry.slots[slot];
    return entry.generation == generation ? entry.object : nullptr;
}

}  // namespace yk
