// Objects that keep their own time: a total scale of the world's scale times their own speed factors, which their
// particles, skeletons, shader time and bodies follow, and the world's registries that carry a scale change to them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/world/held.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace yk {
class Rigidbody2D;
namespace anim {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace anim
}  // namespace yk
namespace render {
class Material;
}

namespace TorvaneEngine {

class IFXObjects {
public:
    virtual ~IFXObjects() = default;
    virtual void AlignTime(float timeScale) = 0;
};

class IRigObjects {
public:
    virtual ~IRigObjects() = default;
    virtual void AlignTime(float timeScale) = 0;
};

class IPhysicObjects {
public:
    virtual ~IPhysicObjects() = default;
    virtual void CalculateActualVelocity(float timeScale) = 0;
    virtual void AlignTime(float timeScale) = 0;
    virtual void Revert() = 0;
};

/// Materials with the shader property "_TimeScale", each counted as many times as the member uses it.
class IRendererObjects {
public:
    virtual ~IRendererObjects() = default;
    virtual std::vector<std::shared_ptr<render::Material>> Materials() const = 0;
    virtual std::vector<std::int32_t> CountPerMaterial() const = 0;
};

/// What the isolated-object handler calls.
class IIsolatedObject {
public:
    virtual ~IIsolatedObject() = default;
    virtual void UpdateDeltaTime() = 0;
    virtual float TimeScale() const = 0;
    virtual void SetTimeScale(float timeScale) = 0;
    virtual void UpdateComponents() = 0;
    virtual void UpdatePhysicsComponent() = 0;
    virtual void CalculateActualVelocity() = 0;
};

/// An object's own frame and physics-step durations; both 0 while its time is stopped.
class IIsolatedTime {
public:
    virtual ~IIsolatedTime() = default;
    virtual float DeltaTime() const = 0;
    virtual float FixedDeltaTime() const = 0;
};

/// How bodies scale what they are given.
class IIsolatedPhysicsTime {
public:
    virtual ~IIsolatedPhysicsTime() = default;
    virtual void CalculateActualVelocity() = 0;
    virtual glm::vec2 GetRelativeForce(glm::vec2 velocity) const = 0;
    virtual float GetRelativeForce(float force) const = 0;
};

class IIsolatedTimeModifier {
public:
    virtual ~IIsolatedTimeModifier() = default;
    virtual float SlowFactor() const = 0;
    virtual float FastFactor() const = 0;
    virtual void StopTime() = 0;
    virtual void ResumeTime() = 0;
    virtual void Faster(float percentValue) = 0;
    virtual void Slower(float percentValue) = 0;
};

/// The particle systems of an object.
class FXObjects final : public IFXObjects {
public:
    void Collect(const yk::GameObject& root);
    void AlignTime(float timeScale) override;
    bool Empty() const { return _particleSystems.empty(); }

private:
    std::vector<yk::Ref<yk::anim::ParticleSystem>> _particleSystems;
};

/// The skeletons of an object with the speed each had when collected.
class RigObjects final : public IRigObjects {
public:
    void Collect(const yk::GameObject& root);
    void AlignTime(float timeScale) override;

private:
    std::vector<yk::Ref<yk::anim::SkeletonAnimation>> _skeletonAnimations;
    std::vector<float> _baseTimeScale;
};

/// A body's mass when collected and its velocity at time scale 1.
struct PhysicsTimeObjectInfo {
    float _mass = 1;
    glm::vec2 _actualVelocity{0.0f};
};

/// The bodies of an object. At a scale of 0 a body keeps its last actual velocity and its mass, since both would
/// be divided by the scale.
class PhysicsObjects final : public IPhysicObjects {
public:
    void Collect(const yk::GameObject& root);
    bool Empty() const { return _rigidbody2Ds.empty(); }
    void CalculateActualVelocity(float timeScale) override;
    void AlignTime(float timeScale) override;
    void Revert() override;

private:
    std::vector<yk::Ref<yk::Rigidbody2D>> _rigidbody2Ds;
    std::vector<PhysicsTimeObjectInfo> _physicsTimeObjectInfo;
};

/// A scene object with its own time. Its total scale is the world scale times (fast - slow + 1); its visuals follow a
/// change on the next frame and its bodies on the next physics step, from the velocity they had before it. Stopping its
/// time zeroes only the durations that movement code reads; visuals and bodies keep their scale. It joins the world
/// while enabled. The lists of its particles, skeletons, bodies and materials are collected when it wakes.
class IsolatedObject final : public yk::Component,
                             public IIsolatedObject,
                             public IIsolatedTimeModifier,
                             public IIsolatedTime,
                             public IIsolatedPhysicsTime {
public:
    static void Describe(yk::Type<IsolatedObject>& type);

    float SlowFactor() const override { return _slowFactor; }
    float FastFactor() const override { return _fastFactor; }
    void StopTime() override;
    void ResumeTime() override;
    void Faster(float percentValue) override;
    void Slower(float percentValue) override;

    float DeltaTime() const override { return _timeStopped ? 0.0f : _deltaTime; }
    float FixedDeltaTime() const override { return _timeStopped ? 0.0f : _fixedDeltaTime; }
    float TotalTimeScale() const { return _timeStopped ? 0.0f : _totalTimeScale; }

    glm::vec2 GetRelativeForce(glm::vec2 velocity) const override { return velocity * _totalTimeScale; }
    float GetRelativeForce(float force) const override { return _totalTimeScale * force; }

    void UpdateDeltaTime() override;
    float TimeScale() const override { return _timeScale; }
    void SetTimeScale(float timeScale) override;
    void UpdateComponents() override;
    void UpdatePhysicsComponent() override;
    void CalculateActualVelocity() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void QueueForUpdates();

    float _slowFactor = 0;
    float _fastFactor = 0;
    FXObjects _fXObjects;
    RigObjects _rigObjects;
    PhysicsObjects _physicsObjects;
    std::vector<std::weak_ptr<render::Material>> _materials;
    float _timeScale = 1;
    float _totalTimeScale = 1;
    // The scale the bodies' velocities and masses follow now: the last one they were aligned to. Actual velocities
    // are recorded at it, so that a change waiting for the next step starts from the velocity before the change.
    float _bodyScale = 1;
    float _deltaTime = 0;
    float _fixedDeltaTime = 0.02f;
    bool _componentTimeAligned = true;
    bool _physicsTimeAligned = true;
    bool _timeStopped = false;
};

/// The world's registry of isolated objects, with the queues of those awaiting re-alignment.
class IsolatedObjectHandler {
public:
    explicit IsolatedObjectHandler(float timeScale) : _timeScale(timeScale) {}
    void Register(IIsolatedObject& object);
    void Unregister(IIsolatedObject& object);
    void RequestUpdateComponents(IIsolatedObject& object);
    void RequestUpdatePhysics(IIsolatedObject& object);
    void UpdateComponents();
    void UpdatePhysics();
    void AlignTime(float timeScale);
    void UpdateDeltaTime();
    void ClearNull();
    std::size_t Count() const { return _objects.size(); }

private:
    float _timeScale;
    std::vector<Held<IIsolatedObject>> _objects;
    std::unordered_map<const IIsolatedObject*, int> _registered;  // how many times each is in _objects
    // Queued objects, in order, with a set to keep each once.
    std::vector<Held<IIsolatedObject>> _componentQueue;
    std::vector<Held<IIsolatedObject>> _physicsQueue;
    std::unordered_set<const IIsolatedObject*> _componentQueued, _physicsQueued;
};

/// Loose particle systems that follow the world scale directly.
class ParticleTimeHandler {
public:
    explicit ParticleTimeHandler(float timeScale) : _timeScale(timeScale) {}
    void Register(IFXObjects& member);
    void Unregister(IFXObjects& member);
    void AlignTime(float timeScale);
    void ClearNull();

private:
    float _timeScale;
    std::vector<IFXObjects*> _members;
};

class RigTimeHandler {
public:
    explicit RigTimeHandler(float timeScale) : _timeScale(timeScale) {}
    void Register(IRigObjects& member);
    void Unregister(IRigObjects& member);
    void AlignTime(float timeScale);
    void ClearNull();

private:
    float _timeScale;
    std::vector<IRigObjects*> _members;
};

class PhysicsTimeHandler {
public:
    explicit PhysicsTimeHandler(float timeScale) : _timeScale(timeScale) {}
    void Register(IPhysicObjects& member);
    void Unregister(IPhysicObjects& member);
    void AlignTime(float timeScale);
    void CalculateActualVelocity();
    void ClearNull();

private:
    float _timeScale;
    std::vector<IPhysicObjects*> _members;
};

/// Counts references per material; a material's "_TimeScale" goes back to 1 when no member uses it any more.
class RendererTimeHandler {
public:
    explicit RendererTimeHandler(float timeScale) : _timeScale(timeScale) {}
    void Register(const IRendererObjects& member);
    void Unregister(const IRendererObjects& member);
    void AlignTime(float timeScale);
    void ClearNull();

private:
    float _timeScale;
    std::vector<std::weak_ptr<render::Material>> _materials;
    std::vector<std::int32_t> _counts;
};

}  // namespace TorvaneEngine
