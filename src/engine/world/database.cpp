/*
 * Files each table found under the owner by its run-time type and answers lookups by that exact
 * type.
 */
#include "engine/world/database.h"

#include "platform/objects/game_object.h"

namespace TorvaneEngine {

void DatabaseManager::Awake() {
    m_databases.clear();
    // The key is the table's dynamic type; of two tables sharing one, the later holder wins.
    for (auto* holder : Owner().GetComponentsInChildren<IDatabaseComponent>(true))
        if (const auto* database = holder->Database())
            m_databases[typeid(*database)] = yk::Ref<IDatabaseComponent>(holder);
}

const ScriptableDatabase* DatabaseManager::Find(std::type_index type) const {
    auto it = m_databases.find(type);
    if (it == m_databases.end() || !it->second) return nullptr;
    return it->second->Database();
}

YK_COMPONENT(DatabaseManager)

}  // namespace TorvaneEngine
