#include "support/battle_pilot.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "battle/scene/battle_scene.h"
#include "engine/player/player.h"
#include "engine/player/player_manager.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/gameplay_system.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace yk::testing {

using TorvaneEngine::Enemy;
using TorvaneEngine::GameplaySystem;
using TorvaneEngine::GamePlay::Player;

battle::BattleScene& BattlePilot::Scene() {
    auto* scene = Runtime::Current().FindObjectOfType<battle::BattleScene>();
    if (!scene) throw std::logic_error("no battle scene");
    return *scene;
}

Player* BattlePilot::Current() {
    auto* party = dynamic_cast<TorvaneEngine::GamePlay::Systems::PlayerManager*>(GameplaySystem::PlayerManager());
    return party ? party->CurrentPlayer() : nullptr;
}

std::vector<Enemy*> BattlePilot::LivingEnemies() {
    std::vector<Enemy*> living;
    for (auto* enemy : Runtime::Current().FindObjectsOfType<Enemy>())
        if (enemy->IsAlive() && enemy->Owner().ActiveInHierarchy()) living.push_back(enemy);
    return living;
}

float BattlePilot::BossHealth() {
    for (auto* enemy : Runtime::Current().FindObjectsOfType<Enemy>())
        if (enemy->EnemyType() == TorvaneEngine::EnemyType::Boss && enemy->Health())
            return enemy->Health()->PercentHealth();
    return 1;
}

void BattlePilot::Keys(std::string_view line) {
    _driver->Execute(line);
}

void BattlePilot::Hold(int direction) {
    if (direction == _held) return;
    if (_held > 0) Keys("key-up Right");
    if (_held < 0) Keys("key-up Left");
    if (direction > 0) Keys("key-down Right");
    if (direction < 0) Keys("key-down Left");
    _held = direction;
}

void BattlePilot::Play(int frames, float swapBelow) {
    bool skillUsed = false;
    float lastX = std::numeric_limits<float>::lowest();
    int stuck = 0;
    const auto start = _driver->FrameCount();
    while (_driver->FrameCount() - start < frames && !Scene().IsGoal()) {
        if (_driver->Find("\"復活する\"")) {
            ++_continues;
            Keys("tap \"復活する\"");
            _driver->RunFrames(60);
            continue;
        }
        Player* player = Current();
        if (swapBelow > 0 && !_swapped && BossHealth() < swapBelow && player && player->IsAlive() &&
            player->CharacterState().IsGrounded()) {
            const int before = Scene().CurrentPlayerIndex();
            Keys("key 1");
            _swapped = Scene().CurrentPlayerIndex() != before && Current() != player;
        }
        if (!player || !player->IsAlive()) {
            Hold(0);
            _driver->RunFrames(10);
            continue;
        }
        if (player->CharacterState().IsInBambooCannon()) {
            Hold(0);
            _driver->RunFrames(20);
            Keys("key Space");
            continue;
        }
        const glm::vec2 at = player->Position();
        Enemy* target = nullptr;
        for (auto* enemy : LivingEnemies())
            if (!target || std::abs(enemy->Position().x - at.x) < std::abs(target->Position().x - at.x)) target = enemy;
        if (!target) {
            Hold(0);
            _driver->RunFrames(10);
            continue;
        }
        const glm::vec2 foe = target->Position();
        const float dx = foe.x - at.x;
        const int toward = dx > 0 ? 1 : -1;
        if (std::abs(dx) > 2.2f) {
            Hold(toward);
            stuck = std::abs(at.x - lastX) < 0.05f ? stuck + 1 : 0;
            lastX = at.x;
            if (stuck > 6) {
                Keys("key Space 18");
                stuck = 0;
            }
            _driver->RunFrames(2);
            continue;
        }
        // Within reach: face it and strike.
        Hold(0);
        if (static_cast<int>(player->CurrentFacingDirection()) != toward) Keys(toward > 0 ? "key Right" : "key Left");
        if (!skillUsed) {
            Keys("key U");
            skillUsed = true;
            _driver->RunFrames(30);
            continue;
        }
        if (foe.y - at.y > 4.0f) {
            // A flier: a jump and a second one in the air bring it within the blade's reach; strike on the way up
            // and at the top.
            Keys("key Space 10");
            Keys("key J");
            Keys("key Space 8");
            Keys("key J");
            Keys("key U");
        }
        Keys("key J");
        _driver->RunFrames(6);
    }
    Hold(0);
}

}  // namespace yk::testing
