// Feeling the surroundings with rows of parallel rays: the shared casting service, the row itself, the sensor
// component that places and turns a row, a caster that recasts sensors by distance or time, and a trigger area that
// fires only on sight.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/world/combat/combat_records.h"
#include "framework/runtime/timers.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collision_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"

namespace TorvaneEngine {

/// One contact filter and one buffer of 16 hits for every cast of the engine. A caster sets the mask it needs, and
/// reads what it needs of a cast before the next cast anywhere.
class Raycaster {
public:
    static constexpr std::size_t kBufferSize = 16;
    static void SetLayerMask(std::uint32_t mask) { Filter() = mask; }
    /// The layers that the given layer meets.
    static void SetLayerCollisionMask(int layer);
    /// The hits along the ray up to `distance`, nearest first, at most 16, in the shared buffer; entries beyond the
    /// count are left from earlier casts.
    static std::span<const yk::RaycastHit2D> Cast(glm::vec2 origin, glm::vec2 direction, float distance,
                                                  bool ignoreTriggers, int& hitCount);
    static std::span<const yk::RaycastHit2D> Cast(glm::vec2 origin, glm::vec2 direction, bool ignoreTriggers,
                                                  int& hitCount);
    static std::vector<yk::RaycastHit2D> CastAll(glm::vec2 origin, glm::vec2 direction, float distance);
    static std::uint32_t Mask() { return Filter(); }

private:
    static std::uint32_t& Filter();
    static std::array<yk::RaycastHit2D, kBufferSize>& Buffer();
};

/// The settings of a row of rays.
struct MultiRayCastData {
    std::int32_t _count = 1;
    float _castDistance = 1;
    yk::LayerMask _mask{0xffffffffu};
    bool _ignoreTrigger = true;
    std::vector<float> _offsets{0.0f};

    static void Describe(yk::Type<MultiRayCastData>& type) {
        type.Field("_count", &MultiRayCastData::_count)
            .Field("_castDistance", &MultiRayCastData::_castDistance)
            .Field("_mask", &MultiRayCastData::_mask)
            .Field("_ignoreTrigger", &MultiRayCastData::_ignoreTrigger)
            .Field("_offsets", &MultiRayCastData::_offsets);
    }
    /// For one ray [0]; otherwise spread evenly from -width/2 to +width/2.
    static std::vector<float> CalculateOffsets(int castCount, float castWidth);
};

/// A row of parallel rays cast from a point along a direction; positive offsets lie to the right of the direction.
class MultiRaycast {
public:
    static void Describe(yk::Type<MultiRaycast>& type) { type.Field("_config", &MultiRaycast::_config); }

    void Initialize() { UseConfiguration(); }
    void UseConfiguration();
    void Set(int rayCount, float castWidth, float castLength);
    void SetCastDistance(float distance) { _castDistance = distance; }
    void SetCast(yk::LayerMask mask, bool ignoreTrigger) {
        _mask = mask;
        _ignoreTrigger = ignoreTrigger;
    }
    void Cast(glm::vec2 origin, glm::vec2 direction);

    int Count() const { return _count; }
    bool IsDetecting() const { return _isDetecting; }
    bool AreAllRaysDetecting() const { return _areAllRaysDetecting; }
    const std::vector<yk::RaycastHit2D>& Hits() const { return _hits; }
    MultiRayCastData& Config() { return _config; }

private:
    MultiRayCastData _config;
    int _count = 1;
    float _castDistance = 1;
    yk::LayerMask _mask{0xffffffffu};
    bool _ignoreTrigger = true;
    std::vector<float> _offsets{0.0f};
    bool _isDetecting = false;
    bool _areAllRaysDetecting = false;
    std::vector<yk::RaycastHit2D> _hits{1};
};

class IRaySensorCastInfo {
public:
    virtual ~IRaySensorCastInfo() = default;
    virtual bool IsDetecting() const = 0;
    virtual const std::vector<yk::RaycastHit2D>& GetHits() const = 0;
    virtual std::vector<yk::RaycastHit2D> GetUniqueHits() = 0;
    virtual std::vector<yk::RaycastHit2D> GetValidHits() = 0;
    virtual yk::Collider2D* GetProminentHitCollider() = 0;
};

struct RaySensorCastEventArgs : IEventActionArgs {
    IRaySensorCastInfo* CastInfo = nullptr;
};

/// Places a row of rays on its object, aimed along the object's right; casts on request and answers questions
/// about its last cast.
class RaySensor final : public yk::Component, public IRaySensorCastInfo {
public:
    static void Describe(yk::Type<RaySensor>& type);

    bool IsDetecting() const override { return _multiRaycast.IsDetecting(); }
    bool AllRaysDetecting() const { return _multiRaycast.AreAllRaysDetecting(); }
    const std::vector<yk::RaycastHit2D>& GetHits() const override { return _multiRaycast.Hits(); }
    std::vector<yk::RaycastHit2D> GetUniqueHits() override;
    std::vector<yk::RaycastHit2D> GetValidHits() override;
    /// The collider most rays hit; ties go to the one that got there first, and the misses count as one entry.
    yk::Collider2D* GetProminentHitCollider() override;
    /// Turns the sensor about z and casts at once; the current angle again does nothing.
    void SetRotation(float angle);
    void Cast();
    MultiRaycast& Multi() { return _multiRaycast; }
    void SetSensorEnabled(bool enable) { _enable = enable; }

    EventAction<RaySensorCastEventArgs> SensorCast;

    void Awake() override;

private:
    MultiRaycast _multiRaycast;
    bool _enable = true;
    float _prevAngle = 0;
    std::vector<yk::RaycastHit2D> _uniqueHits, _validHits;
    yk::Collider2D* _prominentHitCollider = nullptr;
    bool _uniqueUpdated = false, _validUpdated = false, _prominentUpdated = false;
};

/// Recasts sensors that their owners do not cast every step: by distance travelled, by time, or both, never twice
/// for the same period.
class RaySensorCaster final : public yk::Component {
public:
    static void Describe(yk::Type<RaySensorCaster>& type);
    void Start() override;
    void Update() override;

private:
    void OnCountdownEnd(const void*, const EventActionArgs&);

    std::vector<yk::Ref<RaySensor>> m_sensors;
    bool m_useDistance = false;
    float m_castPerDistance = 1;
    bool m_useTime = true;
    float m_castPerSecondDuration = 0.05f;
    OrvLib::Modules::CountdownTimer m_castPerSecond{0.05f};
    std::vector<glm::vec3> m_previousPosition;
    std::vector<bool> m_hasCasted;
};

class ISensorFaceRotation {
public:
    virtual ~ISensorFaceRotation() = default;
    virtual void AlignRotationToFacing(HorizontalDirection direction) = 0;
};

/// Turns the sensor on its object to a fixed angle per facing.
class RaySensorFaceRotator final : public yk::Component, public ISensorFaceRotation {
public:
    static void Describe(yk::Type<RaySensorFaceRotator>& type) {
        type.Field("_leftRotation", &RaySensorFaceRotator::_leftRotation)
            .Field("_rightRotation", &RaySensorFaceRotator::_rightRotation);
    }
    void AlignRotationToFacing(HorizontalDirection direction) override;
    void Awake() override;

private:
    float _leftRotation = 180, _rightRotation = 0;
    yk::Ref<RaySensor> _sensor;
};

struct RayTriggerEventArgs : IEventActionArgs {
    yk::Collider2D* Collider = nullptr;
};

/// A trigger area that reports a collider once per entry, as soon as one of its rays reaches it unobstructed. It
/// does no work while nothing waits.
class RayTrigger final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<RayTrigger>& type);

    EventAction<RayTriggerEventArgs> TriggerEnter;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;
    void OnTriggerExit2D(yk::Collider2D* other) override;

private:
    std::int32_t _rayCount = 1;
    float _checkWidth = 1;
    yk::LayerMask _layerMask{0xffffffffu};
    std::vector<yk::Ref<yk::Collider2D>> _checkForEnter;
    std::vector<float> _offsets{0.0f};
};

}  // namespace TorvaneEngine
