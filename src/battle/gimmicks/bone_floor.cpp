/*
 * Adds up how long a player's hit box stays in the trigger, frees the body to fall once that
 * passes the limit, and later puts it back where Start found it. The stay count drives both the
 * fall and the "isGround" animation flag.
 */
#include "battle/gimmicks/bone_floor.h"

#include "battle/gimmicks/gimmick_util.h"
#include "platform/animation/animator.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"

namespace battle {

void BoneFloor::Describe(yk::Type<BoneFloor>& type) {
    type.Base<TorvaneEngine::SimpleObstacle>()
        .Field("_collider", &BoneFloor::_collider)
        .Field("_waitTime", &BoneFloor::_waitTime)
        .Field("_aliveTime", &BoneFloor::_aliveTime)
        .Field("_rigidbody", &BoneFloor::_rigidbody)
        .Field("_animator", &BoneFloor::_animator);
}

void BoneFloor::Start() {
    // Taken before any fall, since Alive returns the floor to this spot.
    originPos = GetTransform().Position();
    if (!_animator) _animator = yk::Ref<yk::anim::Animator>(Owner().GetComponent<yk::anim::Animator>());
    if (!_rigidbody) _rigidbody = yk::Ref<yk::Rigidbody2D>(Owner().GetComponent<yk::Rigidbody2D>());
}

void BoneFloor::OnTriggerStay2D(yk::Collider2D* other) {
    if (!other || !IsPlayerHitboxOfRoot(*other)) return;
    _stayTime += yk::Runtime::Current().Time().deltaTime;
    // Strictly greater: with a wait of 1, a count of exactly 1 still holds the floor up.
    if (_stayTime > _waitTime) {
        if (_rigidbody) {
            // Sideways movement and rotation stay locked while the vertical axis is freed, so the
            // floor falls straight and level.
            _rigidbody->SetFreeze(true, false);
            _rigidbody->SetFreezeRotation(true);
        }
        StartRoutine(Alive());
        if (_animator) _animator->SetBool("isGround", false);
    } else if (_animator) {
        _animator->SetBool("isGround", true);
    }
}

void BoneFloor::OnTriggerExit2D(yk::Collider2D*) {
    // Separate visits do not add up: 0.6 s, a step off and another 0.6 s leave a floor with a wait
    // of 1 standing.
    _stayTime = 0;
    if (_animator) _animator->SetBool("isGround", false);
}

yk::Routine BoneFloor::Alive() {
    co_await yk::WaitForSeconds{_aliveTime};
    if (_rigidbody) {
        // The speed gained in the fall is cleared before the body is placed and frozen again.
        _rigidbody->SetVelocity({0.0f, 0.0f});
        _rigidbody->SetPosition(glm::vec2(originPos));
        _rigidbody->SetFreeze(true, true);
        _rigidbody->SetFreezeRotation(true);
    }
    GetTransform().SetPosition(originPos);
}

YK_COMPONENT(BoneFloor)

}  // namespace battle
