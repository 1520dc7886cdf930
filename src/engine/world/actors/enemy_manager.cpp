/*
 * Keeps a registry of enemies by instance id and turns the death of a registered one into
 * experience, a boss count and possibly the end of the stage. Initialize resets the totals and
 * reads the health bar setting, so it has to run before the first Register. Register subscribes to
 * the enemy's Death event, which leads through OnEnemyDeath to Unregister and then
 * CheckStageClear. DeathSenseHandler keeps a parallel map of bars under the same ids.
 */
#include "engine/world/actors/enemy_manager.h"

#include "engine/world/actors/enemy.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/combat_ui.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine {

void DeathSenseHandler::TrackHealth(Enemy& enemy) {
    HealthUI* bar = CreateUI(enemy);
    if (!bar) return;
    bar->MonitorInfoOf(enemy.Health());
    if (enemy.Health()) bar->UpdateUI();
    _enemyList[enemy.InstanceId()] = yk::Ref<HealthUI>(bar);
}

HealthUI* DeathSenseHandler::CreateUI(Enemy& enemy) {
    auto node = _healthUI ? _healthUI.Get() : nullptr;
    if (!node) return nullptr;
    yk::InstantiateOptions options;
    options.scene = enemy.Owner().GetScene();
    yk::GameObject* object = yk::Instantiate(*node, options);
    return object ? object->GetComponentInChildren<HealthUI>(true) : nullptr;
}

void DeathSenseHandler::RemoveTracker(Enemy& enemy) {
    auto it = _enemyList.find(enemy.InstanceId());
    if (it == _enemyList.end()) return;
    if (auto* bar = it->second.Get()) {
        bar->MonitorInfoOf(nullptr);
        yk::Destroy(&bar->Owner());
    }
    _enemyList.erase(it);
}

void EnemyManager::Initialize() {
    _deathSenseHandler.Initialize();
    auto* settings = GameSystem::Settings();
    _showEnemyHealth = settings && settings->Gameplay.ShowEnemyHealth;
    GetEnemyExp = 0;
    BossKillCount = 0;
    _enemyList.clear();
    _stageEnded = false;
}

void EnemyManager::Register(Enemy& enemy) {
    _enemyList[enemy.InstanceId()] = yk::Ref<Enemy>(&enemy);
    if (_showEnemyHealth) _deathSenseHandler.TrackHealth(enemy);
    enemy.Death.Add([this](const void*, const EnemyInfoEventArgs& args) { OnEnemyDeath(args); });
}

bool EnemyManager::IsRegistered(const Enemy& enemy) const {
    return _enemyList.contains(enemy.InstanceId());
}

void EnemyManager::OnEnemyDeath(const EnemyInfoEventArgs& args) {
    auto it = _enemyList.find(args.InstanceID);
    // The reference is tested as well as the id, because Unregister reads the enemy's status and
    // type and needs a live object.
    if (it == _enemyList.end() || !it->second) return;
    Unregister(*it->second);
}

void EnemyManager::Unregister(Enemy& enemy) {
    // Keeps one enemy from adding its experience or boss kill twice. Its entry is erased before
    // CheckStageClear, which looks at who is left.
    if (!IsRegistered(enemy)) return;
    GetEnemyExp += enemy.MonsterStatusData().GetExp;
    if (enemy.EnemyType() == EnemyType::Boss) ++BossKillCount;
    _enemyList.erase(enemy.InstanceId());
    if (_showEnemyHealth) _deathSenseHandler.RemoveTracker(enemy);
    CheckStageClear();
}

// Clear type 1 needs an empty registry; type 2 needs no live boss in it, so ordinary enemies may
// still stand. The flag is set before the player is told, so a death reported during that call is
// ignored.
void EnemyManager::CheckStageClear() {
    if (_stageEnded) return;
    auto* players = GameplaySystem::PlayerManager();
    IPlayerCharacter* player = players ? players->Player() : nullptr;
    switch (GameplaySystem::StageClearType) {
        case 1:
            if (!_enemyList.empty()) return;
            _stageEnded = true;
            if (player) player->Goal();
            return;
        case 2:
            for (const auto& [id, registered] : _enemyList)
                if (registered && registered->EnemyType() == EnemyType::Boss) return;
            _stageEnded = true;
            if (player) player->BossGoal();
            return;
        default: return;
    }
}

}  // namespace TorvaneEngine
