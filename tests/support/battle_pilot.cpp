#include "support/battle_pilot.h"

#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>

#include "battle/gimmicks/bamboo_cannon.h"
#include "battle/gimmicks/bomb.h"
#include "battle/gimmicks/pit_fall.h"
#include "battle/gimmicks/traps.h"
#include "battle/scene/battle_scene.h"
#include "battle/scene/goal.h"
#include "engine/player/player.h"
#include "engine/player/player_manager.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/actors/projectile.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/combat/obstacle.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/isolated_physics.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/stage/stage.h"

namespace yk::testing {

using TorvaneEngine::Enemy;
using TorvaneEngine::GameplaySystem;
using TorvaneEngine::GamePlay::Player;

namespace {

constexpr float kHalfWidth = 0.8f;  // of a member's body
constexpr float kHeight = 4;
constexpr float kReach = 2.2f;    // a blade's, from the member's centre to the foe's
constexpr int kPlayerLayer = 10;  // the members and their own blows and shots
constexpr int kTrapLayer = 18;    // what a stage's traps hurt with

bool Active(const Component& component) {
    return component.Owner().ActiveInHierarchy();
}

std::optional<BattlePilot::Danger> BoxOf(const Component& component) {
    const auto* collider = component.Owner().GetComponent<Collider2D>();
    if (!collider || !collider->Enabled()) return std::nullopt;
    const auto bounds = collider->Bounds();
    if (bounds.Size().x <= 0) return std::nullopt;
    return BattlePilot::Danger{bounds.min, bounds.max};
}

bool Hanging(const battle::RockThorn& rock) {
    const auto* body = rock.Owner().GetComponent<Rigidbody2D>();
    return body && body->GravityScale() == 0;
}

/// Whether a pit opens in the floor under a member standing at `at`, within `distance` ahead.
bool PitAhead(glm::vec2 at, int toward, float distance) {
    for (auto* pit : Runtime::Current().FindObjectsOfType<battle::PitFall>()) {
        const auto box = Active(*pit) ? BoxOf(*pit) : std::nullopt;
        if (!box || std::abs(pit->GetTransform().Position().y - at.y) > 1) continue;
        const float nearEdge = toward > 0 ? box->min.x - at.x : at.x - box->max.x;
        const float farEdge = toward > 0 ? box->max.x - at.x : at.x - box->min.x;
        if (farEdge > 0 && nearEdge < distance) return true;
    }
    return false;
}

/// Where to stand to fight a foe above `x`: there, or at the near edge of the pits in the floor below it, where the
/// member waits for the foe to come.
float WhereToStand(glm::vec2 at, float x) {
    const int toward = x > at.x ? 1 : -1;
    for (bool moved = true; moved;) {
        moved = false;
        for (auto* pit : Runtime::Current().FindObjectsOfType<battle::PitFall>()) {
            const auto box = Active(*pit) ? BoxOf(*pit) : std::nullopt;
            if (!box || std::abs(pit->GetTransform().Position().y - at.y) > 1) continue;
            if (x < box->min.x - kHalfWidth || x > box->max.x + kHalfWidth) continue;
            const float edge = toward > 0 ? box->min.x - kHalfWidth - 0.5f : box->max.x + kHalfWidth + 0.5f;
            if ((edge - at.x) * static_cast<float>(toward) < 0) continue;  // a pit behind the member
            if (edge != x) moved = true;
            x = edge;
        }
    }
    return x;
}

bool Tracing() {
    static const bool on = std::getenv("PILOT_TRACE") != nullptr;
    return on;
}

}  // namespace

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
        if (enemy->IsAlive() && Active(*enemy)) living.push_back(enemy);
    return living;
}

float BattlePilot::BossHealth() {
    for (auto* enemy : Runtime::Current().FindObjectsOfType<Enemy>())
        if (enemy->EnemyType() == TorvaneEngine::EnemyType::Boss && enemy->Health())
            return enemy->Health()->PercentHealth();
    return 1;
}

std::vector<BattlePilot::Danger> BattlePilot::Dangers() {
    auto& rt = Runtime::Current();
    std::vector<Danger> dangers;
    const auto add = [&](const Component& component) {
        if (auto box = BoxOf(component)) dangers.push_back(*box);
    };
    for (auto* damage : rt.FindObjectsOfType<TorvaneEngine::ColliderDamage>()) {
        if (!Active(*damage)) continue;
        if (auto* pit = dynamic_cast<battle::PitFall*>(damage)) {
            // The pit's catch lies below the floor; what to jump is the gap above it.
            if (auto box = BoxOf(*pit)) {
                box->max.y = pit->GetTransform().Position().y + 0.5f;
                dangers.push_back(*box);
            }
        } else if (damage->Owner().Layer() == kTrapLayer) {
            add(*damage);
        }
    }
    for (auto* zone : rt.FindObjectsOfType<TorvaneEngine::DPSZone>())
        if (Active(*zone)) add(*zone);
    for (auto* fuse : rt.FindObjectsOfType<battle::UnexplodeBomb>())
        if (Active(*fuse)) add(*fuse);
    for (auto* shot : rt.FindObjectsOfType<TorvaneEngine::AttackProjectile>())
        if (Active(*shot) && shot->Owner().Layer() != kPlayerLayer) add(*shot);
    // A rock that has fallen lies in the way as a block.
    for (auto* rock : rt.FindObjectsOfType<battle::RockThorn>())
        if (Active(*rock) && !Hanging(*rock)) add(*rock);
    return dangers;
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

BattlePilot::Aim BattlePilot::ChooseAim(glm::vec2 at) const {
    const auto enemies = LivingEnemies();
    const battle::Goal* goal = nullptr;
    if (GameplaySystem::StageClearType == 0)
        for (auto* candidate : Runtime::Current().FindObjectsOfType<battle::Goal>()) goal = candidate;
    const float goalX = goal ? goal->GetTransform().Position().x : std::numeric_limits<float>::max();
    Aim aim;
    for (auto* enemy : enemies) {
        // On the way to a goal only the foes before it are fought.
        if (goal && enemy->Position().x > goalX) continue;
        if (!aim.foe || std::abs(enemy->Position().x - at.x) < std::abs(aim.foe->Position().x - at.x)) aim.foe = enemy;
    }
    if (aim.foe)
        aim.x = WhereToStand(at, aim.foe->Position().x);
    else if (goal)
        aim.x = goalX;
    else
        aim.x = at.x;
    return aim;
}

bool BattlePilot::SpringRock(Player& player, int toward) {
    const glm::vec2 at = player.Position();
    for (auto* rock : Runtime::Current().FindObjectsOfType<battle::RockThorn>()) {
        if (!Active(*rock) || !Hanging(*rock)) continue;
        const glm::vec2 where(rock->GetTransform().Position());
        const float ahead = (where.x - at.x) * static_cast<float>(toward);
        if (ahead < 0 || ahead > 5 || where.y < at.y) continue;
        // Stop short, then step in until it lets go, and back off while it falls.
        Hold(0);
        _driver->RunFrames(20);
        for (int step = 0; step < 30 && Hanging(*rock); ++step) Keys(toward > 0 ? "key Right 2" : "key Left 2");
        Hold(-toward);
        _driver->RunFrames(12);
        Hold(0);
        _driver->RunFrames(60);
        return true;
    }
    return false;
}

void BattlePilot::Run(Player& player, float towardX) {
    const glm::vec2 at = player.Position();
    const int toward = towardX > at.x ? 1 : -1;
    Hold(toward);
    if (SpringRock(player, toward)) return;
    auto& state = player.CharacterState();
    if (state.IsGrounded()) {
        const auto dangers = Dangers();
        for (const auto& danger : dangers) {
            if (danger.max.y < at.y + 0.1f || danger.min.y > at.y + kHeight + 0.5f) continue;
            const float nearEdge = toward > 0 ? danger.min.x - (at.x + kHalfWidth) : (at.x - kHalfWidth) - danger.max.x;
            const float farEdge = toward > 0 ? danger.max.x - (at.x - kHalfWidth) : (at.x + kHalfWidth) - danger.min.x;
            const float beyondAim = toward > 0 ? danger.min.x - towardX : towardX - danger.max.x;
            if (farEdge < 0 || nearEdge > 2.5f || beyondAim > 1) continue;
            if (Tracing())
                std::cerr << "jump at " << at.x << " over " << danger.min.x << ".." << danger.max.x << " up to "
                          << danger.max.y << "\n";
            // Pits side by side make one gap: one too wide for a jump takes a second one at its top.
            float far = farEdge;
            for (bool grew = true; grew;) {
                grew = false;
                for (const auto& next : dangers) {
                    if (next.max.y < at.y + 0.1f || next.min.y > at.y + kHeight + 0.5f) continue;
                    const float nextNear =
                        toward > 0 ? next.min.x - (at.x - kHalfWidth) : (at.x + kHalfWidth) - next.max.x;
                    const float nextFar =
                        toward > 0 ? next.max.x - (at.x - kHalfWidth) : (at.x + kHalfWidth) - next.min.x;
                    if (nextNear <= far + 0.5f && nextFar > far) {
                        far = nextFar;
                        grew = true;
                    }
                }
            }
            Keys("key Space 18");
            if (far > 6) {
                _driver->RunFrames(4);
                Keys("key Space 14");
            }
            return;
        }
    }
    if (state.IsGrounded() && (state.IsAttacking() || state.WaitForBehaviour())) {
        // A blow or a skill holds the member where it stands until it ends: that is no wall to jump.
        _stuck = 0;
        _driver->RunFrames(2);
        return;
    }
    _stuck = std::abs(at.x - _lastX) < 0.05f ? _stuck + 1 : 0;
    _lastX = at.x;
    if (_stuck > 6) {
        // A wall or a ledge: a jump, and a second one at its top.
        if (Tracing()) std::cerr << "stuck at " << at.x << "," << at.y << "\n";
        Keys("key Space 18");
        _driver->RunFrames(4);
        Keys("key Space 14");
        _stuck = 0;
        return;
    }
    _driver->RunFrames(2);
}

void BattlePilot::Strike(Player& player, Enemy& foe) {
    const glm::vec2 at = player.Position();
    const glm::vec2 there = foe.Position();
    const int toward = there.x > at.x ? 1 : -1;
    Hold(0);
    if (static_cast<int>(player.CurrentFacingDirection()) != toward) Keys(toward > 0 ? "key Right" : "key Left");
    if (!_skillUsed) {
        Keys("key U");
        _skillUsed = true;
        _driver->RunFrames(30);
        return;
    }
    if (at.y - there.y > 2.0f && player.CharacterState().IsGrounded()) {
        // On a ledge above it: drop through the ledge, or when it holds, walk off its end.
        if (++_above > 2) {
            Hold(toward);
            _driver->RunFrames(20);
            Hold(0);
            _above = 0;
            return;
        }
        Keys("key-down Down");
        Keys("key Space");
        Keys("key-up Down");
        _driver->RunFrames(20);
        return;
    }
    _above = 0;
    if (there.y - at.y > 4.0f) {
        // A flier: from the ground, once the last blow is over, a jump and a second one in the air bring it within
        // the blade's reach; strike on the way up and at the top.
        if (!player.CharacterState().IsGrounded()) {
            _driver->RunFrames(2);
            return;
        }
        if (player.CharacterState().IsAttacking()) _driver->RunFrames(12);
        if (++_upTries % 3 == 0 && !PitAhead(at, toward, 6)) {
            // It may stand on a ledge above: jump up through it, twice; not when it hovers over a pit.
            Hold(toward);
            Keys("key Space 18");
            _driver->RunFrames(4);
            Keys("key Space 14");
            Hold(0);
            return;
        }
        Keys("key Space 10");
        Keys("key J");
        Keys("key Space 8");
        Keys("key J");
        Keys("key U");
    }
    Keys("key J");
    _driver->RunFrames(6);
}

void BattlePilot::FightAFlyingBoss(Player& player, Enemy& boss) {
    const glm::vec2 at = player.Position();
    const glm::vec2 there = boss.Position();
    const float moved = glm::length(there - _bossWas);
    _bossWas = there;
    _bossStill = moved < 0.05f ? _bossStill + 1 : 0;
    if (!player.CharacterState().IsGrounded()) {
        _driver->RunFrames(2);
        return;
    }
    const float dx = there.x - at.x;
    const int toward = dx > 0 ? 1 : -1;
    if (_bossStill < 2) {
        // Its swoop strikes ahead of it: when it comes this way, dash under it to its back; else follow it.
        const float vx = there.x - _bossFrom.x;
        const bool coming = (vx > 0.02f && dx < 0) || (vx < -0.02f && dx > 0);
        _bossFrom = there;
        if (coming && std::abs(dx) < 14) {
            Hold(toward);
            if (std::abs(dx) > 2 && player.CharacterState().CanDash()) Keys("key LeftShift");
        } else {
            Hold(std::abs(dx) > 4 ? toward : 0);
        }
        _driver->RunFrames(2);
        return;
    }
    _bossFrom = there;
    if (std::abs(dx) > 1.5f) {
        Run(player, there.x);
        return;
    }
    // It hovers overhead between swoops: up at it with blows, and down before it stings.
    Hold(0);
    if (static_cast<int>(player.CurrentFacingDirection()) != toward) Keys(toward > 0 ? "key Right" : "key Left");
    Keys("key Space 10");
    Keys("key J");
    Keys("key Space 8");
    Keys("key J");
    Keys("key J");
    _bossStill = 0;
}

void BattlePilot::RideTheCannon() {
    Hold(0);
    _driver->RunFrames(20);
    Keys("key Space");
}

void BattlePilot::Play(int frames, float swapBelow) {
    _skillUsed = false;
    _lastX = std::numeric_limits<float>::lowest();
    _stuck = 0;
    _waitedFor = nullptr;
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
            RideTheCannon();
            continue;
        }
        const glm::vec2 at = player->Position();
        Aim aim = ChooseAim(at);
        if (aim.foe && aim.x != aim.foe->Position().x) {
            // Waiting at the edge of the pits for a foe over them: one that has not come in 15 s is gone after.
            if (_waitedFor != aim.foe) {
                _waitedFor = aim.foe;
                _waitingSince = _driver->FrameCount();
            } else if (_driver->FrameCount() - _waitingSince > 900) {
                aim.x = aim.foe->Position().x;
            }
        }
        if (Tracing() && _driver->FrameCount() / 120 != _lastTrace) {
            _lastTrace = _driver->FrameCount() / 120;
            std::cerr << "at " << at.x << "," << at.y << " hp " << player->Health()->CurrentHealth() << " boss "
                      << BossHealth() << " aim " << aim.x << (aim.foe ? " foe " : " ")
                      << (aim.foe ? aim.foe->Position().y : 0) << "\n";
        }
        if (aim.foe && aim.foe->EnemyType() == TorvaneEngine::EnemyType::Boss && aim.foe->Position().y - at.y > 4) {
            FightAFlyingBoss(*player, *aim.foe);
        } else if (aim.foe && std::abs(aim.x - at.x) <= kReach) {
            Strike(*player, *aim.foe);
        } else if (std::abs(aim.x - at.x) > 0.5f || !aim.foe) {
            if (!aim.foe && GameplaySystem::StageClearType != 0) {
                Hold(0);
                _driver->RunFrames(10);
                continue;
            }
            Run(*player, aim.x);
        }
    }
    Hold(0);
    if (Tracing()) std::cerr << "played to frame " << _driver->FrameCount() << ", continues " << _continues << "\n";
}

}  // namespace yk::testing
