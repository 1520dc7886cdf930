#include "engine/world/physics/ray_sensor.h"

#include <algorithm>

#include "engine/world/gameplay_system.h"
#include "engine/world/world.h"
#include "platform/objects/game_object.h"
#include "platform/physics/collider_2d.h"

namespace TorvaneEngine {
namespace {

/// Runs a query with trigger colliders counted or not, and puts the global switch back.
template <class F>
auto WithTriggers(bool hitTriggers, F&& query) {
    const bool before = yk::Physics2D::QueriesHitTriggers();
    yk::Physics2D::SetQueriesHitTriggers(hitTriggers);
    auto result = query();
    yk::Physics2D::SetQueriesHitTriggers(before);
    return result;
}

glm::vec2 Normalised(glm::vec2 v) {
    return glm::length(v) > 0 ? glm::normalize(v) : v;
}

}  // namespace

std::uint32_t& Raycaster::Filter() {
    static std::uint32_t mask = 0xffffffffu;
    return mask;
}

std::array<yk::RaycastHit2D, Raycaster::kBufferSize>& Raycaster::Buffer() {
    static std::array<yk::RaycastHit2D, kBufferSize> buffer;
    return buffer;
}

void Raycaster::SetLayerCollisionMask(int layer) {
    Filter() = yk::Physics2D::GetLayerCollisionMask(layer);
}

std::span<const yk::RaycastHit2D> Raycaster::Cast(glm::vec2 origin, glm::vec2 direction, float distance,
                                                  bool ignoreTriggers, int& hitCount) {
    auto hits = WithTriggers(
        !ignoreTriggers, [&] { return yk::Physics2D::RaycastAll(origin, direction, distance, Filter(), kBufferSize); });
    auto& buffer = Buffer();
    hitCount = static_cast<int>(std::min(hits.size(), kBufferSize));
    std::copy_n(hits.begin(), hitCount, buffer.begin());
    return buffer;
}

std::span<const yk::RaycastHit2D> Raycaster::Cast(glm::vec2 origin, glm::vec2 direction, bool ignoreTriggers,
                                                  int& hitCount) {
    return Cast(origin, direction, yk::Physics2D::kUnlimited, ignoreTriggers, hitCount);
}

std::vector<yk::RaycastHit2D> Raycaster::CastAll(glm::vec2 origin, glm::vec2 direction, float distance) {
    return yk::Physics2D::RaycastAll(origin, direction, distance, Filter());
}

std::vector<float> MultiRayCastData::CalculateOffsets(int castCount, float castWidth) {
    if (castCount <= 1) return {0.0f};
    std::vector<float> offsets(static_cast<std::size_t>(castCount));
    for (int i = 0; i < castCount; ++i)
        offsets[static_cast<std::size_t>(i)] =
            -castWidth / 2 + static_cast<float>(i) * castWidth / static_cast<float>(castCount - 1);
    return offsets;
}

void MultiRaycast::UseConfiguration() {
    _count = _config._count;
    _castDistance = _config._castDistance;
    _offsets = _config._offsets;
    if (_offsets.size() < static_cast<std::size_t>(_count)) _offsets.resize(static_cast<std::size_t>(_count), 0.0f);
    _mask = _config._mask;
    _ignoreTrigger = _config._ignoreTrigger;
    _hits.assign(static_cast<std::size_t>(_count), {});
}

void MultiRaycast::Set(int rayCount, float castWidth, float castLength) {
    _offsets = MultiRayCastData::CalculateOffsets(rayCount, castWidth);
    if (rayCount != _count) _hits.assign(static_cast<std::size_t>(rayCount), {});
    _count = rayCount;
    _castDistance = castLength;
}

void MultiRaycast::Cast(glm::vec2 origin, glm::vec2 direction) {
    const glm::vec2 d = Normalised(direction);
    const glm::vec2 p{d.y, -d.x};
    _isDetecting = _areAllRaysDetecting = false;
    Raycaster::SetLayerMask(_mask.value);
    int detecting = 0;
    for (int i = 0; i < _count; ++i) {
        int count = 0;
        auto hits = Raycaster::Cast(origin + p * _offsets[static_cast<std::size_t>(i)], d, _castDistance,
                                    _ignoreTrigger, count);
        _hits[static_cast<std::size_t>(i)] = count > 0 ? hits[0] : yk::RaycastHit2D{};
        if (count > 0) {
            _isDetecting = true;
            ++detecting;
        }
    }
    _areAllRaysDetecting = detecting == _count;
}

void RaySensor::Describe(yk::Type<RaySensor>& type) {
    type.Field("_multiRaycast", &RaySensor::_multiRaycast).Field("_enable", &RaySensor::_enable);
}

void RaySensor::Awake() {
    _multiRaycast.UseConfiguration();
    _prevAngle = GetTransform().LocalEulerAngles().z;
}

void RaySensor::Cast() {
    if (!_enable) return;
    _multiRaycast.Cast(glm::vec2(GetTransform().Position()), glm::vec2(GetTransform().Right()));
    _uniqueUpdated = _validUpdated = _prominentUpdated = false;
    RaySensorCastEventArgs args;
    args.CastInfo = this;
    SensorCast.Invoke(this, args);
}

void RaySensor::SetRotation(float angle) {
    if (angle == _prevAngle) return;
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    _prevAngle = angle;
    Cast();
}

std::vector<yk::RaycastHit2D> RaySensor::GetValidHits() {
    if (!_validUpdated) {
        _validHits.clear();
        for (const auto& hit : GetHits())
            if (hit.collider) _validHits.push_back(hit);
        _validUpdated = true;
    }
    return _validHits;
}

std::vector<yk::RaycastHit2D> RaySensor::GetUniqueHits() {
    if (!_uniqueUpdated) {
        _uniqueHits.clear();
        for (const auto& hit : GetHits())
            if (std::ranges::none_of(_uniqueHits, [&](const auto& h) { return h.collider == hit.collider; }))
                _uniqueHits.push_back(hit);
        _uniqueUpdated = true;
    }
    return _uniqueHits;
}

yk::Collider2D* RaySensor::GetProminentHitCollider() {
    if (_prominentUpdated) return _prominentHitCollider;
    std::vector<std::pair<yk::Collider2D*, int>> counts;  // misses share the entry without a collider
    yk::Collider2D* leader = nullptr;
    bool hasLeader = false;
    int leaderCount = 0;
    for (const auto& hit : GetHits()) {
        auto it = std::ranges::find_if(counts, [&](const auto& c) { return c.first == hit.collider; });
        if (it == counts.end()) {
            counts.emplace_back(hit.collider, 1);
            if (!hasLeader || leader == nullptr) {
                leader = hit.collider;
                hasLeader = true;
                leaderCount = 1;
            }
        } else if (++it->second > leaderCount) {
            leader = it->first;
            hasLeader = true;
            leaderCount = it->second;
        }
    }
    _prominentHitCollider = leader;
    _prominentUpdated = true;
    return leader;
}

void RaySensorCaster::Describe(yk::Type<RaySensorCaster>& type) {
    type.Field("m_sensors", &RaySensorCaster::m_sensors)
        .Field("m_useDistance", &RaySensorCaster::m_useDistance)
        .Field("m_castPerDistance", &RaySensorCaster::m_castPerDistance)
        .Field("m_useTime", &RaySensorCaster::m_useTime)
        .Field("m_castPerSecond", &RaySensorCaster::m_castPerSecondDuration);
}

void RaySensorCaster::Start() {
    m_previousPosition.assign(m_sensors.size(), glm::vec3(0.0f));
    m_hasCasted.assign(m_sensors.size(), false);
    m_castPerSecond.SetStartTime(m_castPerSecondDuration);
    m_castPerSecond.CountdownEnd.Add(this, &RaySensorCaster::OnCountdownEnd);
    m_castPerSecond.Reset();
}

void RaySensorCaster::Update() {
    if (m_useDistance)
        for (std::size_t i = 0; i < m_sensors.size(); ++i) {
            auto* sensor = m_sensors[i].Get();
            if (!sensor) continue;
            const glm::vec3 position = sensor->GetTransform().Position();
            if (glm::length(position - m_previousPosition[i]) >= m_castPerDistance) {
                sensor->Cast();
                m_previousPosition[i] = position;
                m_hasCasted[i] = true;
            }
        }
    if (m_useTime)
        if (auto* time = GameplaySystem::Time()) m_castPerSecond.Tick(time->DeltaTime());
}

void RaySensorCaster::OnCountdownEnd(const void*, const EventActionArgs&) {
    for (std::size_t i = 0; i < m_sensors.size(); ++i) {
        if (m_hasCasted[i]) {
            m_hasCasted[i] = false;
            continue;
        }
        if (auto* sensor = m_sensors[i].Get()) {
            sensor->Cast();
            m_previousPosition[i] = sensor->GetTransform().Position();
        }
    }
    m_castPerSecond.Reset();
}

void RaySensorFaceRotator::Awake() {
    _sensor = yk::Ref<RaySensor>(Owner().GetComponent<RaySensor>());
}

void RaySensorFaceRotator::AlignRotationToFacing(HorizontalDirection direction) {
    if (!_sensor) return;
    _sensor->SetRotation(direction == HorizontalDirection::Left ? _leftRotation : _rightRotation);
}

void RayTrigger::Describe(yk::Type<RayTrigger>& type) {
    type.Field("_rayCount", &RayTrigger::_rayCount)
        .Field("_checkWidth", &RayTrigger::_checkWidth)
        .Field("_layerMask", &RayTrigger::_layerMask)
        .Field("_offsets", &RayTrigger::_offsets);
}

void RayTrigger::Awake() {
    _checkForEnter.clear();
    SetEnabled(false);
}

void RayTrigger::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other) return;
    if (std::ranges::none_of(_checkForEnter, [&](const auto& c) { return c.Get() == other; }))
        _checkForEnter.emplace_back(other);
    SetEnabled(true);
}

void RayTrigger::OnTriggerExit2D(yk::Collider2D* other) {
    std::erase_if(_checkForEnter, [&](const auto& c) { return !c || c.Get() == other; });
    if (_checkForEnter.empty()) SetEnabled(false);
}

void RayTrigger::FixedUpdate() {
    Raycaster::SetLayerMask(_layerMask.value);
    const glm::vec2 origin = glm::vec2(GetTransform().Position());
    for (std::size_t i = _checkForEnter.size(); i-- > 0;) {
        if (i >= _checkForEnter.size()) continue;
        yk::Collider2D* waiting = _checkForEnter[i].Get();
        if (!waiting) continue;
        const glm::vec2 target = glm::vec2(waiting->GetTransform().Position());
        for (int ray = 0; ray < _rayCount; ++ray) {
            const float offset =
                static_cast<std::size_t>(ray) < _offsets.size() ? _offsets[static_cast<std::size_t>(ray)] : 0.0f;
            int count = 0;
            auto hits = Raycaster::Cast(origin, target + glm::vec2(0.0f, offset) - origin, true, count);
            if (count > 0 && hits[0].collider == waiting) {
                RayTriggerEventArgs args;
                args.Collider = waiting;
                if (TriggerEnter.HasHandlers()) TriggerEnter.Invoke(this, args);
                std::erase_if(_checkForEnter, [&](const auto& c) { return c.Get() == waiting; });
                break;
            }
        }
    }
}

YK_COMPONENT(RaySensor)
YK_COMPONENT(RaySensorCaster)
YK_COMPONENT(RaySensorFaceRotator)
YK_COMPONENT(RayTrigger)

}  // namespace TorvaneEngine
