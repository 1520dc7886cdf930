/*
 * Runs a cannon whose barrel swings between two angles, takes in a player who touches it and
 * shoots them out on a button press. The trigger loads it: the player is stored and hidden, and
 * the collider goes off. Update then pins the player to the cannon each frame until Fire restores
 * them, launches them along the barrel and starts the cooldown that switches the collider back on.
 */
#include "battle/gimmicks/bamboo_cannon.h"

#include <glm/trigonometric.hpp>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/loot.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/cinema.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "platform/input/input.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"

namespace battle {
namespace {

using TorvaneEngine::IPlayerBody;
using TorvaneEngine::IPlayerCharacter;

constexpr float kSwingSpeed = 20;  // degrees a second
constexpr float kStartOvershoot = 0.01f;
constexpr float kLimitMargin = 0.5f;
constexpr float kReloadTime = 1;

bool FirePressed() {
    auto* input = yk::input::Input::Find();
    return input && (input->GetButtonDown("Atack") || input->GetButtonDown("Jump"));
}

void Track(yk::Transform& target) {
    if (auto* cinema = TorvaneEngine::GameplaySystem::Cinema()) cinema->SetTrackingTarget(&target);
}

}  // namespace

void BambooCannon::Describe(yk::Type<BambooCannon>& type) {
    type.Field("_power", &BambooCannon::_power)
        .Field("_startAngle", &BambooCannon::_startAngle)
        .Field("_endAngle", &BambooCannon::_endAngle)
        .Field("_canon", &BambooCannon::_canon)
        .Field("_shotSe", &BambooCannon::_shotSe);
}

void BambooCannon::Start() {
    // Starts just past the upper limit, so the first Swing call sets the barrel moving towards the
    // end angle.
    _angle = 360.0f - _startAngle + kStartOvershoot;
    if (_canon) _canon->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, _angle});
    _collider = yk::Ref<yk::BoxCollider2D>(Owner().GetComponent<yk::BoxCollider2D>());
}

void BambooCannon::Swing(float deltaTime) {
    _angle += _currentDirection * kSwingSpeed * deltaTime;
    // With start 30 and end 60 the barrel turns back at 329.5 and 299.5 degrees. Assigning the
    // direction instead of flipping it keeps a long frame's overshoot from reversing it twice.
    if (_angle >= 360.0f - kLimitMargin - _startAngle) _currentDirection = -1;
    if (_angle <= 360.0f - kLimitMargin - _endAngle) _currentDirection = 1;
    if (_canon) _canon->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, _angle});
}

void BambooCannon::Update() {
    const auto& time = yk::Runtime::Current().Time();
    Swing(time.deltaTime);
    const float radians = glm::radians(_angle);
    // This is the barrel's negative X axis: at 330 degrees about (-0.87, 0.5), up and to the left.
    const glm::vec2 direction(-std::cos(radians), -std::sin(radians));

    if (!_player) return;
    auto* body = dynamic_cast<IPlayerBody*>(_player.Get());
    auto* player = dynamic_cast<IPlayerCharacter*>(_player.Get());
    if (!body || !player || !player->IsInBambooCannon()) return;
    _player->GetTransform().SetPosition(GetTransform().Position());
    Track(GetTransform());
    // A time scale of 0 blocks the shot while the game is stopped.
    if (time.timeScale != 0 && FirePressed()) Fire(direction);
}

// Uses both casts unchecked, since Update calls it only after both succeeded.
void BambooCannon::Fire(glm::vec2 direction) {
    auto* body = dynamic_cast<IPlayerBody*>(_player.Get());
    auto* player = dynamic_cast<IPlayerCharacter*>(_player.Get());
    TorvaneEngine::PlaySe(_shotSe);
    if (auto* physics = player->Physics()) {
        if (auto* character = dynamic_cast<TorvaneEngine::CharacterPhysics2D*>(physics)) character->StopCoyoteTime();
        // Clears leftover speed so that the impulse alone decides the launch.
        physics->SetVelocity(0.0f, 0.0f);
        physics->AddForce(direction * _power, yk::ForceMode2D::Impulse);
    }
    body->SetModelVisible(true);
    _player->EnableHitboxes();
    body->SetIsGrounded(false);
    Track(_player->GetTransform());
    body->SetIsInBambooCannon(false);
    // Released last, because the steps above still reach the player through it.
    _player = {};
    StartRoutine(WaitCooldown());
}

void BambooCannon::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other) return;
    auto* character = other->Owner().GetComponentInParent<TorvaneEngine::CombatCharacter>(true);
    auto* player = dynamic_cast<IPlayerCharacter*>(character);
    auto* body = dynamic_cast<IPlayerBody*>(character);
    // A player already held by a cannon is ignored, so two overlapping cannons cannot both take
    // them.
    if (!player || !body || player->IsInBambooCannon()) return;
    if (!other->Owner().CompareTag("Hitbox")) return;
    auto* hitbox = other->Owner().GetComponent<TorvaneEngine::Hitbox>();
    if (hitbox && hitbox->IsInvulnerable()) return;
    _player = yk::Ref<TorvaneEngine::CombatCharacter>(character);
    body->SetModelVisible(false);
    character->DisableHitboxes();
    // Stays off until the cooldown ends, so the launched player is not caught again while leaving
    // the trigger.
    if (_collider) _collider->SetEnabled(false);
    body->SetIsInBambooCannon(true);
}

yk::Routine BambooCannon::WaitCooldown() {
    co_await yk::WaitForSeconds{kReloadTime};
    if (_collider) _collider->SetEnabled(true);
}

YK_COMPONENT(BambooCannon)

}  // namespace battle
