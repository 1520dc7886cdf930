/*
 * Pushes the log along once a player's hit box has entered its trigger, and limits how often it
 * hurts. The trigger only sets a flag that the physics step reads. Damage and CoolDown work as a
 * pair around `_hitPlayer`: one switches the collisions with that player off, the other back on.
 */
#include "battle/gimmicks/log.h"

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/physics/character_physics.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"

namespace battle {
namespace {

constexpr float kCoolDown = 2;

}  // namespace

void Log::Describe(yk::Type<Log>& type) {
    type.Field("_direction", &Log::_direction)
        .Field("_power", &Log::_power)
        .Field("_damage", &Log::_damage)
        .Field("_collider", &Log::_collider);
}

void Log::Start() {
    _rigidbody = yk::Ref<yk::Rigidbody2D>(Owner().GetComponent<yk::Rigidbody2D>());
}

void Log::OnTriggerEnter2D(yk::Collider2D* other) {
    if (other) StartRoutine(CollisionCheck(yk::Ref<yk::GameObject>(&other->Owner())));
}

yk::Routine Log::CollisionCheck(yk::Ref<yk::GameObject> other) {
    // The object may be destroyed during this frame, so it is passed as a reference and tested
    // before use.
    co_await yk::NextFrame{};
    if (!other) co_return;
    if (other->CompareTag("Hitbox") && other->GetComponentInParent<TorvaneEngine::IPlayerCharacter>(true))
        isTrigger = true;
}

void Log::FixedUpdate() {
    if (!isTrigger || !_rigidbody) return;
    // The body sleeps before its first push too; without `_pushed` the component would remove
    // itself before the log ever moved.
    if (_pushed && !_rigidbody->IsAwake()) {
        yk::Runtime::Current().Destroy(*this);
        return;
    }
    _pushed = true;
    const float sign = _direction == Direction::Left ? -1.0f : 1.0f;
    // Applied anew each physics step: a power of 3 to the left gives -3 every time.
    _rigidbody->AddForce({_power * sign, 0.0f}, yk::ForceMode2D::Force);
}

void Log::Damage(TorvaneEngine::ITarget& target, TorvaneEngine::BodyDefense targetDefense) {
    if (!target.IsAlive() || _isCoolDown) return;
    auto* player = dynamic_cast<TorvaneEngine::CombatCharacter*>(&target);
    if (!player || !dynamic_cast<TorvaneEngine::IPlayerCharacter*>(&target)) return;
    // Set before the damage is dealt, whatever the target's defence, so further contacts return
    // early until CoolDown clears it.
    _isCoolDown = true;
    Obstacle::Damage(target, targetDefense);
    _hitPlayer = yk::Ref<TorvaneEngine::CombatCharacter>(player);
    IgnorePlayer(true);
    StartRoutine(CoolDown());
}

// Covers each of the player's colliders against the log's circle; one left out would still block
// the log.
void Log::IgnorePlayer(bool ignore) {
    if (!_hitPlayer || !_collider) return;
    auto* colliders = _hitPlayer->Owner().GetComponent<TorvaneEngine::CharacterColliders>();
    if (!colliders) return;
    for (const auto& collider : colliders->Colliders())
        if (collider) yk::Physics2D::IgnoreCollision(*collider, *_collider, ignore);
}

yk::Routine Log::CoolDown() {
    co_await yk::WaitForSeconds{kCoolDown};
    // `_hitPlayer` is cleared only after this call, which needs it to find the colliders to
    // restore.
    if (_hitPlayer && _hitPlayer->IsAlive()) IgnorePlayer(false);
    _isCoolDown = false;
    _hitPlayer = {};
}

YK_COMPONENT(Log)

}  // namespace battle
