// The registry of a stage's enemies: the experience of the fallen, the bosses beaten, per-enemy health bars, and
// the end of the stage when its clear rule is met.
#pragma once

#include <cstdint>
#include <map>

#include "engine/world/combat/combat_records.h"
#include "platform/assets/template.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

class Enemy;
class HealthUI;
struct EnemyInfoEventArgs;

/// A health bar per enemy, made from a template into the enemy's scene.
class DeathSenseHandler {
public:
    static void Describe(yk::Type<DeathSenseHandler>& type) { type.Field("_healthUI", &DeathSenseHandler::_healthUI); }
    void Initialize() { _enemyList.clear(); }
    void TrackHealth(Enemy& enemy);
    void RemoveTracker(Enemy& enemy);
    HealthUI* CreateUI(Enemy& enemy);

private:
    yk::TemplateRef _healthUI;
    std::map<std::uint64_t, yk::Ref<HealthUI>> _enemyList;
};

/// Held by the world. An enemy registers when it wakes and leaves when it dies; a death report for an enemy that
/// is no longer registered is ignored, and the stage is ended once however many enemies fall after its rule is met.
class EnemyManager {
public:
    static void Describe(yk::Type<EnemyManager>& type) {
        type.Field("_deathSenseHandler", &EnemyManager::_deathSenseHandler);
    }

    int EnemyCount() const { return static_cast<int>(_enemyList.size()); }
    std::uint32_t GetEnemyExp = 0;
    int BossKillCount = 0;

    void Initialize();
    void Register(Enemy& enemy);
    void Unregister(Enemy& enemy);
    bool IsRegistered(const Enemy& enemy) const;
    bool StageEnded() const { return _stageEnded; }

private:
    void OnEnemyDeath(const EnemyInfoEventArgs& args);
    void CheckStageClear();

    DeathSenseHandler _deathSenseHandler;
    bool _showEnemyHealth = false;
    std::map<std::uint64_t, yk::Ref<Enemy>> _enemyList;
    bool _stageEnded = false;
};

}  // namespace TorvaneEngine
