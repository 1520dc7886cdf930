/*
 * Steers a boss through a timed dive and picks places for it to teleport to. SetMovePos starts a
 * dive, and CallUpdate must then run once per frame until it returns Success; it works through the
 * physics velocity and does not set the position itself. The next zone is kept in _pos between
 * dives. SetDestination moves nothing and leaves that to its caller.
 */
#include "battle/enemies/boss_movement.h"

#include <cmath>

#include "engine/world/physics/ray_sensor.h"
#include "framework/debug.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/random.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfway = 0.5f;
constexpr float kDiveSeconds = 1.0f;
// The vertical swing of every dive.
constexpr float kSwing = 15.0f;

// The result points into the given vector, so it must be used before that vector changes.
template <class T>
const T* PickFrom(const std::vector<T>& points) {
    if (points.empty()) return nullptr;
    return &points[static_cast<std::size_t>(yk::Random::Shared().Range(0, static_cast<int>(points.size())))];
}

}  // namespace

void DiveHandler::Describe(yk::Type<DiveHandler>& type) {
    type.Field("Pos", &DiveHandler::_pos);
}

void DiveHandler::Awake() {
    _physics = yk::Ref<TorvaneEngine::IsolatedPhysics2D>(Owner().GetComponent<TorvaneEngine::IsolatedPhysics2D>());
}

void DiveHandler::SetMovePos(const std::vector<glm::vec3>& left, const std::vector<glm::vec3>& center,
                             const std::vector<glm::vec3>& right) {
    isMoving = true;
    _originPos = GetTransform().Position();
    const glm::vec3* point = nullptr;
    // _pos names the zone for this dive, and each case also sets the one for the next, even when
    // its list is empty. From 1 the order is centre, then side 0 or 2 by a draw, then centre
    // again.
    switch (_pos) {
        case 0:
            point = PickFrom(left);
            _pos = 1;
            break;
        case 1:
            point = PickFrom(center);
            _pos = yk::Random::Shared().Range(0, 2) == 0 ? 0 : 2;
            break;
        case 2:
            point = PickFrom(right);
            _pos = 1;
            break;
        default: break;
    }
    if (point) _movePos = *point;
    _switchAcceralation = false;
    _diffx = _movePos.x - _originPos.x;
    _diffy = _movePos.y - _originPos.y;
    _moveTime = 0;
}

yk::ai::TaskStatus DiveHandler::CallUpdate() {
    _moveTime += yk::Runtime::Current().Time().deltaTime;
    const float t = _moveTime;
    if (t >= kHalfway) _switchAcceralation = true;
    if (t >= kDiveSeconds) {
        if (_physics) _physics->SetVelocity(0.0f, 0.0f);
        _moveTime = 0;
        isMoving = false;
        return yk::ai::TaskStatus::Success;
    }
    // Sideways speed rises from 0 to _diffx at half time and falls back. The swing drops from 0
    // towards -15, restarts at 0 and climbs to 15, and the cosine term cancels over the second. At
    // t = 0.25 the velocity is about (0.71 * _diffx, -7.5 - 0.71 * _diffy).
    const float vx = std::sin(kPi * t) * _diffx;
    const float vy = _switchAcceralation ? 2 * kSwing * (t - kHalfway) - std::cos(kPi * t) * _diffy
                                         : -2 * kSwing * t - std::cos(kPi * t) * _diffy;
    if (_physics) _physics->SetVelocity(vx, vy);
    return yk::ai::TaskStatus::Running;
}

void TeleportationHandler::Describe(yk::Type<TeleportationHandler>& type) {
    type.Field("m_mask", &TeleportationHandler::m_mask);
}

glm::vec3 TeleportationHandler::SetDestination(glm::vec3 currentPosition, glm::vec3 targetPosition,
                                               float attackDistanceX, float attackDistanceY) {
    const float z = currentPosition.z;
    const glm::vec3 candidates[] = {
        {targetPosition.x - attackDistanceX, currentPosition.y, z},
        {targetPosition.x + attackDistanceX, currentPosition.y, z},
        {targetPosition.x + attackDistanceX, targetPosition.y + attackDistanceY, z},
        {targetPosition.x - attackDistanceX, targetPosition.y + attackDistanceY, z},
    };
    // The upper bound is left out, so k is 1 to 4. With the target at (50, 2), the boss at height
    // 5 and distances 10 and 2, the places are (40, 5), (60, 5), (60, 4) and (40, 4).
    const int k = yk::Random::Shared().Range(1, 5);
    Debug::LogFormat("{}", k);
    TorvaneEngine::Raycaster::SetLayerMask(m_mask.value);
    return candidates[k - 1];
}

YK_COMPONENT(DiveHandler)
YK_COMPONENT(TeleportationHandler)
