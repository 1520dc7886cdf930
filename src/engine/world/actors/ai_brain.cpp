/*
 * Supplies enemy brains with a target, a patrol route, surface snapping and a place to teleport
 * to. The aggro sensor pushes targets to its brain from trigger callbacks, and the patrol sensor
 * updates its public flags whenever its ray sensors cast. The way point patroler and the teleport
 * picker work the other way round and compute an answer when asked. The patroler needs Initialize
 * before GetInfo, since that call sets the current index and direction.
 */
#include "engine/world/actors/ai_brain.h"

#include <cmath>

#include "platform/objects/game_object.h"
#include "platform/physics/layers.h"

namespace TorvaneEngine {

void BasicAggroSensor::Start() {
    _brain = Held<IAITargetingBrain>(Owner().GetComponentInParent<IAITargetingBrain>(true));
    _playerLayer = yk::Layers::NameToLayer("Player");
}

// Searches the parents once for a collider that stands for a target and answers from `_seen`
// afterwards. Colliders on the player layer without a target are not remembered, so they are
// searched again on each call.
IEnemyTarget* BasicAggroSensor::TargetOf(yk::Collider2D* other) {
    if (!other || other->Owner().Layer() != _playerLayer) return nullptr;
    for (auto& [collider, target] : _seen)
        if (collider == other && target) return target.Get();
    // Entries whose target has died are dropped before a new one is added, which also keeps a
    // stale entry for this same collider from lingering beside its replacement.
    std::erase_if(_seen, [](const auto& entry) { return !entry.second; });
    Held<IEnemyTarget> target(other->Owner().GetComponentInParent<IEnemyTarget>(true));
    if (target) _seen.emplace_back(other, target);
    return target.Get();
}

void BasicAggroSensor::OnTriggerStay2D(yk::Collider2D* other) {
    if (auto* target = TargetOf(other); target && _brain) _brain->SetTarget(target);
}

void BasicAggroSensor::OnTriggerExit2D(yk::Collider2D* other) {
    // Sent for whichever target leaves. Another one still inside is handed over again by its next
    // stay callback.
    if (TargetOf(other) && _brain) _brain->SetTarget(nullptr);
}

void WayPointPatroler::Describe(yk::Type<WayPointPatroler>& type) {
    type.Field("m_useX", &WayPointPatroler::m_useX)
        .Field("m_useY", &WayPointPatroler::m_useY)
        .Field("m_nearDistanceTolerance", &WayPointPatroler::m_nearDistanceTolerance)
        .Field("m_startIndex", &WayPointPatroler::m_startIndex)
        .Field("m_startIteration", &WayPointPatroler::m_startIteration)
        .Field("m_wayPoints", &WayPointPatroler::m_wayPoints);
}

void WayPointPatroler::Awake() {
    // Only the upper end is limited here: a start index of 9 with four points becomes 3.
    if (!m_wayPoints.empty() && m_startIndex > static_cast<int>(m_wayPoints.size()) - 1)
        m_startIndex = static_cast<int>(m_wayPoints.size()) - 1;
}

void WayPointPatroler::Initialize() {
    m_currentIndex = m_startIndex;
    m_iteration = m_startIteration;
    // Steps on at once, so the walker heads for a neighbour of the start point: start index 0
    // leads to point 1.
    NextPatrolPoint();
}

// An axis that is switched off counts as near. With the defaults only x matters, and a point far
// above the walker can be reached.
bool WayPointPatroler::IsNear(glm::vec2 position, glm::vec2 destination) const {
    const bool nearX = !m_useX || std::fabs(position.x - destination.x) <= m_nearDistanceTolerance;
    const bool nearY = !m_useY || std::fabs(position.y - destination.y) <= m_nearDistanceTolerance;
    return nearX && nearY;
}

// `isNearDestination` describes the point held on entry, while the result describes the point
// after any advance. With points (0,0) and (5,0), index 1 and position (4.95,0), the flag is true
// and the result is destination (0,0) with direction (-1,0).
WayPointPatroler::PatrolInfo WayPointPatroler::GetInfo(glm::vec2 position) {
    if (m_wayPoints.size() < 2) {
        isNearDestination = true;
        return {position, glm::vec2(0.0f)};
    }
    const glm::vec2 current = m_wayPoints.at(static_cast<std::size_t>(m_currentIndex));
    isNearDestination = IsNear(position, current);
    if (isNearDestination) NextPatrolPoint();
    const glm::vec2 destination = m_wayPoints.at(static_cast<std::size_t>(m_currentIndex));
    const glm::vec2 d = destination - position;
    // Normalizing a zero vector would divide by zero, so a walker exactly on its destination gets
    // no direction.
    return {destination, glm::length(d) > 0 ? glm::normalize(d) : glm::vec2(0.0f)};
}

void WayPointPatroler::NextPatrolPoint() {
    if (m_wayPoints.size() < 2) return;
    const int last = static_cast<int>(m_wayPoints.size()) - 1;
    // The direction is turned at the ends before the step is taken, which keeps the index in
    // range. Three points are visited as 0, 1, 2, 1, 0.
    if (m_currentIndex == last)
        m_iteration = Iteration::Backward;
    else if (m_currentIndex == 0)
        m_iteration = Iteration::Forward;
    // The enum values 1 and -1 serve directly as the index step.
    m_currentIndex += static_cast<int>(m_iteration);
}

void PlatformPatrolSensor::Describe(yk::Type<PlatformPatrolSensor>& type) {
    type.Field("_groundSensor", &PlatformPatrolSensor::_groundSensor)
        .Field("_edgeWallSensor", &PlatformPatrolSensor::_edgeWallSensor)
        .Field("_wallSensor", &PlatformPatrolSensor::_wallSensor);
}

void PlatformPatrolSensor::Start() {
    // The callbacks capture a plain `this`, so they must be removed in OnDestroy before this
    // object goes away.
    if (_wallSensor)
        _wallListener = _wallSensor->SensorCast.Add([this](const void*, const RaySensorCastEventArgs&) {
            ShouldSnapToWall = _wallSensor->IsDetecting();
            if (ShouldSnapToWall) SnapToWallPosition = _wallSensor->GetHits().front().point;
        });
    if (_groundSensor)
        _groundListener = _groundSensor->SensorCast.Add([this](const void*, const RaySensorCastEventArgs&) {
            // Ground under the sensor clears the ledge flag. When ground is lost, the flag is set
            // only if the edge sensor finds a surface; if it misses, flag and position keep their
            // earlier values.
            if (_groundSensor->IsDetecting()) {
                ShouldSnapToLedge = false;
                return;
            }
            if (!_edgeWallSensor) return;
            // The edge sensor is cast on the spot so that its answer belongs to the same moment as
            // the lost ground.
            _edgeWallSensor->Cast();
            if (_edgeWallSensor->IsDetecting()) {
                ShouldSnapToLedge = true;
                SnapToLedgePosition = _edgeWallSensor->GetHits().front().point;
            }
        });
}

void PlatformPatrolSensor::OnDestroy() {
    if (_wallSensor && _wallListener) _wallSensor->SensorCast.Remove(_wallListener);
    if (_groundSensor && _groundListener) _groundSensor->SensorCast.Remove(_groundListener);
}

void TeleportDestinationPicker::Describe(yk::Type<TeleportDestinationPicker>& type) {
    type.Field("_toAvoid", &TeleportDestinationPicker::_toAvoid)
        .Field("_toLandOn", &TeleportDestinationPicker::_toLandOn)
        .Field("_heightCheck", &TeleportDestinationPicker::_heightCheck)
        .Field("_maxTrials", &TeleportDestinationPicker::_maxTrials)
        .Field("_distanceCast", &TeleportDestinationPicker::_distanceCast)
        .Field("_offsetIncrements", &TeleportDestinationPicker::_offsetIncrements)
        .Field("_multiRaycast", &TeleportDestinationPicker::_multiRaycast);
}

// Makes two downward checks with the same caster, so mask and distance are set again before each.
// For a destination at y = 3 and a height of 2, the second cast starts at y = 5 and covers the
// body's space down to y = 3. The width plays no part.
bool TeleportDestinationPicker::CanTeleportTo(glm::vec2 destination, float, float entityHeight) {
    _multiRaycast.SetCast(_toAvoid, true);
    _multiRaycast.SetCastDistance(_distanceCast);
    _multiRaycast.Cast(destination + glm::vec2(0.0f, 1.0f), {0.0f, -1.0f});
    if (_multiRaycast.IsDetecting()) return false;
    _multiRaycast.SetCast(_heightCheck, true);
    _multiRaycast.SetCastDistance(entityHeight);
    _multiRaycast.Cast(destination + glm::vec2(0.0f, entityHeight), {0.0f, -1.0f});
    return !_multiRaycast.IsDetecting();
}

glm::vec2 TeleportDestinationPicker::GetDestination(const CombatCharacterVisualInfo& target, RelativeDirection side,
                                                    float entityWidth, float entityHeight) {
    float sign = 1;
    if (target.CurrentFacingDirection == HorizontalDirection::Left)
        sign = side == RelativeDirection::Front ? -1.0f : 1.0f;
    else
        sign = side == RelativeDirection::Front ? 1.0f : -1.0f;
    const float step = sign * _offsetIncrements;
    // The first probe lies one step beyond this offset. For a target at x = 10 facing left, side
    // Front, width 2 and increment 1, x starts at 8 and the probes fall at 7, 6, 5 and so on.
    float x = target.Position.x + (entityWidth / 2 + 1) * step;
    m_hitBuffer.clear();
    for (int trial = 0; trial < _maxTrials; ++trial) {
        x += step;
        const glm::vec2 probe{x, target.Position.y};
        // The mask stays set between casts and is replaced further down, so each trial must choose
        // the landing mask again.
        Raycaster::SetLayerMask(_toLandOn.value);
        int count = 0;
        auto hits = Raycaster::Cast(probe, {0.0f, -1.0f}, _distanceCast, true, count);
        // Only the first `count` hits are taken. A miss empties the buffer, so an earlier trial's
        // landing point is not carried over.
        m_hitBuffer.assign(hits.begin(), hits.begin() + count);
        if (count == 0) continue;
        Raycaster::SetLayerMask(_toAvoid.value);
        int blocked = 0;
        // The ray ends at the landing surface, so an obstacle beneath that surface does not rule
        // the place out.
        Raycaster::Cast(probe, {0.0f, -1.0f}, m_hitBuffer.front().distance, true, blocked);
        if (blocked == 0 && CanTeleportTo(probe, entityWidth, entityHeight)) break;
    }
    return m_hitBuffer.empty() ? target.Position : m_hitBuffer.front().point;
}

YK_COMPONENT(BasicAggroSensor)
YK_COMPONENT(WayPointPatroler)
YK_COMPONENT(PlatformPatrolSensor)

}  // namespace TorvaneEngine
