/*
 * Runs three stage hazards that act through physics callbacks, a trap call and the frame update.
 * RockThorn subscribes to its ray trigger in Start and gives its body gravity when the event
 * comes, while RollSpike looks up its collider in Awake and changes pose on one call.
 * ArrowLauncher keeps a flag and a timer that its enter and exit handlers set and its Update
 * reads. References that the first two find missing make the step a no-op rather than an error.
 */
#include "battle/gimmicks/traps.h"

#include "engine/world/actors/projectile.h"
#include "engine/world/physics/isolated_physics.h"
#include "framework/debug.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"

namespace battle {
namespace {

constexpr float kArrowInterval = 3;
constexpr float kArrowReach = 10;
constexpr float kArrowSpeed = 3;

}  // namespace

void RockThorn::Describe(yk::Type<RockThorn>& type) {
    type.Field("_damage", &RockThorn::_damage)
        .Field("_rayTrigger", &RockThorn::_rayTrigger)
        .Field("_gravityScale", &RockThorn::_gravityScale);
}

void RockThorn::Start() {
    _rigidbody = yk::Ref<yk::Rigidbody2D>(Owner().GetComponent<yk::Rigidbody2D>());
    if (!_rayTrigger) return;
    yk::Ref<RockThorn> self(this);
    // The handler holds a Ref and tests it on each event, so an event arriving once the rock is
    // gone does nothing.
    _rayTrigger->TriggerEnter.Add([self](const void* sender, const TorvaneEngine::RayTriggerEventArgs& args) {
        if (self) self->OnTrigger(sender, args);
    });
}

void RockThorn::OnTrigger(const void*, const TorvaneEngine::RayTriggerEventArgs&) {
    if (!_rigidbody) return;
    _rigidbody->SetGravityScale(_gravityScale);
    _rigidbody->WakeUp();  // it has hung still long enough to fall asleep
}

void RollSpike::Describe(yk::Type<RollSpike>& type) {
    type.Field("_sprite", &RollSpike::_sprite).Method("TriggerTrap", &RollSpike::TriggerTrap);
}

void RollSpike::Awake() {
    _trigger = yk::Ref<yk::Collider2D>(Owner().GetComponentInChildren<yk::Collider2D>(true));
}

void RollSpike::TriggerTrap() {
    if (_trigger) _trigger->SetEnabled(false);
    // The angle is absolute, so springing the trap twice leaves the spike in the same pose.
    if (_sprite) _sprite->SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
}

void ArrowLauncher::Describe(yk::Type<ArrowLauncher>& type) {
    type.Field("_goArrow", &ArrowLauncher::_goArrow);
}

void ArrowLauncher::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other || other->IsTrigger()) return;
    // Starting from zero makes the first arrow wait the whole interval after an entry.
    timmer = 0;
    _isActivate = true;
    Debug::Log("Activate");
}

void ArrowLauncher::OnTriggerExit2D(yk::Collider2D* other) {
    if (!other || other->IsTrigger()) return;
    _isActivate = false;
    Debug::Log("DeActivate");
}

void ArrowLauncher::Update() {
    if (!_isActivate) return;
    timmer += yk::Runtime::Current().Time().deltaTime;
    if (timmer < kArrowInterval) return;
    const glm::vec2 from(GetTransform().Position());
    // The target lies level with the launcher: from x = 20 the arrow aims at x = 10.
    TorvaneEngine::ProjectileLauncher::FireProjectileTo(_goArrow, Owner().GetScene(), from,
                                                        from + glm::vec2(-kArrowReach, 0.0f), kArrowSpeed);
    // Any overshoot is dropped, so shots are never closer than the interval: with frames of 0.4 s
    // an arrow leaves at 3.2 s and the next count starts from 0.
    timmer = 0;
}

YK_COMPONENT(RockThorn)
YK_COMPONENT(RollSpike)
YK_COMPONENT(ArrowLauncher)

}  // namespace battle
