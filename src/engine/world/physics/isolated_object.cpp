/*
 * Lets objects run at their own time scale. IsolatedObject multiplies the scale it is given by a
 * term from its fast and slow factors, and applies the product to the particle systems, skeletons,
 * materials and bodies collected in Awake. A change marks the object and queues it through the
 * world; IsolatedObjectHandler keeps queues that are applied later, while its AlignTime applies a
 * new scale at once. Body velocities have to be measured at the old scale before they are set for
 * the new one. The remaining handlers each spread one shared scale over registered members or
 * materials.
 */
#include "engine/world/physics/isolated_object.h"

#include <algorithm>
#include <cmath>

#include "engine/world/gameplay_system.h"
#include "engine/world/world.h"
#include "framework/debug.h"
#include "platform/animation/particle_system.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/game_object.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/material.h"
#include "platform/ui/graphic.h"

namespace TorvaneEngine {
namespace {

constexpr const char* kTimeScaleProperty = "_TimeScale";

// Removes one entry at most, and a missing item is no error.
template <class T>
void EraseFirst(std::vector<Held<T>>& list, const T& item) {
    auto it = std::ranges::find_if(list, [&](const Held<T>& h) { return h.Is(&item); });
    if (it != list.end()) list.erase(it);
}

// A NaN component (a body moving at an infinite or undefined rate) is stored as 0.
float Finite(float value) {
    return std::isnan(value) ? 0.0f : value;
}

}  // namespace

void FXObjects::Collect(const yk::GameObject& root) {
    _particleSystems.clear();
    for (auto* system : root.GetComponentsInChildren<yk::anim::ParticleSystem>(true))
        _particleSystems.emplace_back(system);
}

void FXObjects::AlignTime(float timeScale) {
    // The speed is set outright, not multiplied with an earlier one as RigObjects does.
    for (auto& system : _particleSystems)
        if (system) system->SetSimulationSpeed(timeScale);
}

void RigObjects::Collect(const yk::GameObject& root) {
    _skeletonAnimations.clear();
    _baseTimeScale.clear();
    for (auto* skeleton : root.GetComponentsInChildren<yk::anim::SkeletonAnimation>(true)) {
        // A skeleton whose rig comes later runs at its own speed of 1 until then.
        _baseTimeScale.push_back(skeleton->Valid() ? skeleton->TimeScale() : 1.0f);
        _skeletonAnimations.emplace_back(skeleton);
    }
}

void RigObjects::AlignTime(float timeScale) {
    // Scaling starts from the remembered base, so repeated calls do not compound: a base of 2
    // gives 1 at scale 0.5 and 2 again at scale 1. A skeleton without a valid rig is passed over
    // until a later alignment.
    for (std::size_t i = 0; i < _skeletonAnimations.size(); ++i)
        if (auto* skeleton = _skeletonAnimations[i].Get(); skeleton && skeleton->Valid())
            skeleton->SetTimeScale(_baseTimeScale[i] * timeScale);
}

// Mass and velocity are stored as the values at scale 1, so this has to run while the bodies are
// unscaled. Both lists share their indices; a body that dies later keeps its slot, which keeps
// them matched.
void PhysicsObjects::Collect(const yk::GameObject& root) {
    _rigidbody2Ds.clear();
    _physicsTimeObjectInfo.clear();
    for (auto* body : root.GetComponentsInChildren<yk::Rigidbody2D>(true)) {
        _rigidbody2Ds.emplace_back(body);
        _physicsTimeObjectInfo.push_back({body->Mass(), body->Velocity()});
    }
}

// Recovers the velocity at scale 1: a body moving at 3 under scale 0.5 is stored as 6. The scale
// passed must be the one the body follows now. At 0 nothing can be recovered, and the last stored
// value stays.
void PhysicsObjects::CalculateActualVelocity(float timeScale) {
    if (timeScale == 0) return;
    for (std::size_t i = 0; i < _rigidbody2Ds.size(); ++i)
        if (auto* body = _rigidbody2Ds[i].Get()) {
            glm::vec2 v = body->Velocity() / timeScale;
            _physicsTimeObjectInfo[i]._actualVelocity = {Finite(v.x), Finite(v.y)};
        }
}

void PhysicsObjects::AlignTime(float timeScale) {
    if (timeScale == 0) return;
    for (std::size_t i = 0; i < _rigidbody2Ds.size(); ++i)
        if (auto* body = _rigidbody2Ds[i].Get()) {
            // Mass and velocity change inversely, which keeps the momentum: mass 2 at speed 6
            // becomes mass 4 at speed 3 under scale 0.5, 12 both times. Scale 0 is left out above,
            // as it would divide the mass by zero.
            body->SetMass(_physicsTimeObjectInfo[i]._mass / timeScale);
            body->SetVelocity(_physicsTimeObjectInfo[i]._actualVelocity * timeScale);
        }
}

// Returns to the velocity last measured, not the present one, so a fresh CalculateActualVelocity
// should precede it.
void PhysicsObjects::Revert() {
    for (std::size_t i = 0; i < _rigidbody2Ds.size(); ++i)
        if (auto* body = _rigidbody2Ds[i].Get()) {
            body->SetMass(_physicsTimeObjectInfo[i]._mass);
            body->SetVelocity(_physicsTimeObjectInfo[i]._actualVelocity);
        }
}

void IsolatedObject::Describe(yk::Type<IsolatedObject>& type) {
    type.Field("_slowFactor", &IsolatedObject::_slowFactor).Field("_fastFactor", &IsolatedObject::_fastFactor);
}

void IsolatedObject::Awake() {
    _timeScale = 1;
    // True means that nothing is waiting. Factors other than their neutral values reach the
    // components only once SetTimeScale queues the object, which the handler's Register does.
    _componentTimeAligned = _physicsTimeAligned = true;
    _totalTimeScale = _fastFactor - _slowFactor + 1;
    _timeStopped = false;
    _fXObjects.Collect(Owner());
    _rigObjects.Collect(Owner());
    _physicsObjects.Collect(Owner());
    _materials.clear();
    for (auto* graphic : Owner().GetComponentsInChildren<yk::ui::Graphic>(true)) {
        const auto& material = graphic->Material();
        // Graphics may share a material, so each is kept once, and only if it has the property.
        // The references are weak and do not keep a material alive.
        if (material && material->HasProperty(kTimeScaleProperty) &&
            std::ranges::none_of(_materials, [&](const auto& m) { return m.lock() == material; }))
            _materials.push_back(material);
    }
    if (auto* time = GameplaySystem::Time()) {
        _deltaTime = time->DeltaTime();
        _fixedDeltaTime = time->FixedDeltaTime();
    }
}

void IsolatedObject::OnEnable() {
    if (!_physicsObjects.Empty()) _physicsObjects.CalculateActualVelocity(_bodyScale);
    if (auto* world = GameplaySystem::World()) world->Register(static_cast<IIsolatedObject&>(*this));
}

void IsolatedObject::OnDisable() {
    if (auto* world = GameplaySystem::World()) world->Unregister(static_cast<IIsolatedObject&>(*this));
}

void IsolatedObject::SetTimeScale(float timeScale) {
    // Measured before the scale changes, while the bodies still follow _bodyScale. Faster and
    // Slower do not measure; for them a registered object is measured in the handler's
    // UpdatePhysics.
    if (!_physicsObjects.Empty()) _physicsObjects.CalculateActualVelocity(_bodyScale);
    _timeScale = timeScale;
    // Factors of 0.5 fast and 0.25 slow give 1.25, and a time scale of 0.5 makes that 0.625.
    // Faster and Slower use the same formula.
    _totalTimeScale = (_fastFactor - _slowFactor + 1) * timeScale;
    QueueForUpdates();
}

void IsolatedObject::Faster(float percentValue) {
    _fastFactor = percentValue;
    _totalTimeScale = _timeScale * (percentValue - _slowFactor + 1);
    QueueForUpdates();
}

void IsolatedObject::Slower(float percentValue) {
    _slowFactor = percentValue;
    _totalTimeScale = _timeScale * (_fastFactor - percentValue + 1);
    QueueForUpdates();
}

void IsolatedObject::StopTime() {
    _timeStopped = true;
    QueueForUpdates();
}

void IsolatedObject::ResumeTime() {
    _timeStopped = false;
    QueueForUpdates();
}

void IsolatedObject::QueueForUpdates() {
    auto* world = GameplaySystem::World();
    if (!world) return;
    // A cleared flag means the object is already queued, so several changes before the update cost
    // one entry and the last total is the one applied. Without a world the flags stay set, and a
    // later change can still queue.
    if (_componentTimeAligned) {
        world->RequestUpdateComponentsOf(*this);
        _componentTimeAligned = false;
    }
    if (_physicsTimeAligned) {
        world->RequestUpdatePhysicsComponentsOf(*this);
        _physicsTimeAligned = false;
    }
}

void IsolatedObject::UpdateComponents() {
    if (_componentTimeAligned) return;
    _fXObjects.AlignTime(_totalTimeScale);
    for (auto& weak : _materials)
        if (auto material = weak.lock()) material->SetFloat(kTimeScaleProperty, _totalTimeScale);
    _rigObjects.AlignTime(_totalTimeScale);
    _componentTimeAligned = true;
}

void IsolatedObject::UpdatePhysicsComponent() {
    if (_physicsTimeAligned) return;
    _physicsObjects.AlignTime(_totalTimeScale);
    // At a total of 0 AlignTime leaves the bodies untouched, so they still follow the earlier
    // scale; storing 0 here would lose the scale needed to measure them.
    if (_totalTimeScale != 0) _bodyScale = _totalTimeScale;
    _physicsTimeAligned = true;
}

void IsolatedObject::UpdateDeltaTime() {
    auto* world = GameplaySystem::World();
    auto* time = GameplaySystem::Time();
    if (!world || !time) return;
    // An object whose total equals the current time scale takes the ready deltas as they are;
    // others have theirs calculated for their own total.
    if (_totalTimeScale != time->TimeScale()) {
        _deltaTime = world->CalculateDeltaTime(_totalTimeScale);
        _fixedDeltaTime = world->CalculateFixedDeltaTime(_totalTimeScale);
    } else {
        _deltaTime = time->DeltaTime();
        _fixedDeltaTime = time->FixedDeltaTime();
    }
}

void IsolatedObject::CalculateActualVelocity() {
    _physicsObjects.CalculateActualVelocity(_bodyScale);
}

void IsolatedObjectHandler::Register(IIsolatedObject& object) {
    // The object gets the current scale and deltas before it joins the list, so it need not wait
    // for the next AlignTime.
    object.SetTimeScale(_timeScale);
    object.UpdateDeltaTime();
    _objects.emplace_back(&object);
    // An object may be registered more than once. After two registrations and one Unregister its
    // count is 1, and UpdatePhysics still treats it as registered.
    ++_registered[&object];
}

void IsolatedObjectHandler::Unregister(IIsolatedObject& object) {
    const auto it = std::ranges::find_if(_objects, [&](const Held<IIsolatedObject>& h) { return h.Is(&object); });
    if (it == _objects.end()) return;
    _objects.erase(it);
    if (const auto count = _registered.find(&object); count != _registered.end() && --count->second == 0)
        _registered.erase(count);
}

void IsolatedObjectHandler::RequestUpdateComponents(IIsolatedObject& object) {
    // The insert fails for an object already waiting, which keeps one entry per object in the
    // queue.
    if (_componentQueued.insert(&object).second) _componentQueue.emplace_back(&object);
}

void IsolatedObjectHandler::RequestUpdatePhysics(IIsolatedObject& object) {
    if (_physicsQueued.insert(&object).second) _physicsQueue.emplace_back(&object);
}

void IsolatedObjectHandler::UpdateComponents() {
    // The queue is taken out and both containers are emptied before the loop, so a request made
    // during an update lands in the fresh queue and waits for the next call. Objects destroyed
    // while waiting read as null and are skipped.
    auto queue = std::move(_componentQueue);
    _componentQueue.clear();
    _componentQueued.clear();
    for (auto& object : queue)
        if (object) object->UpdateComponents();
}

void IsolatedObjectHandler::UpdatePhysics() {
    auto queue = std::move(_physicsQueue);
    _physicsQueue.clear();
    _physicsQueued.clear();
    // Only an object about to be aligned needs its bodies' velocities at the scale they follow now, and only one that
    // is registered has them taken at every step: those are taken first, before any alignment moves a body that two
    // objects share.
    for (auto& object : queue)
        if (object && _registered.contains(object.Get())) object->CalculateActualVelocity();
    for (auto& object : queue)
        if (object) object->UpdatePhysicsComponent();
}

void IsolatedObjectHandler::AlignTime(float timeScale) {
    _timeScale = timeScale;
    // An index stays usable if a call made here registers another object and the vector grows,
    // where an iterator would not.
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        IIsolatedObject* object = _objects[i].Get();
        if (!object) continue;
        object->SetTimeScale(timeScale);
        object->UpdateComponents();
        object->UpdatePhysicsComponent();
        // SetTimeScale may just have queued the object, and its components are done now, so that
        // entry is withdrawn. A physics entry stays; an IsolatedObject met there again is already
        // marked aligned and keeps its mass and velocity.
        EraseFirst(_componentQueue, *object);
        _componentQueued.erase(object);
    }
}

void IsolatedObjectHandler::UpdateDeltaTime() {
    for (std::size_t i = 0; i < _objects.size(); ++i)
        if (auto* object = _objects[i].Get()) object->UpdateDeltaTime();
}

void IsolatedObjectHandler::ClearNull() {
    std::erase_if(_objects, [](const auto& r) { return !r; });
    // Counted anew from the survivors, because a dead entry no longer yields the pointer its count
    // is stored under, and a new object could later get the same address.
    _registered.clear();
    for (const auto& object : _objects) ++_registered[object.Get()];
}

void ParticleTimeHandler::Register(IFXObjects& member) {
    member.AlignTime(_timeScale);
    // The handler keeps a plain pointer and does not own the member, which must therefore
    // unregister before it is destroyed.
    _members.push_back(&member);
}
void ParticleTimeHandler::Unregister(IFXObjects& member) {
    member.AlignTime(1);
    std::erase(_members, &member);
}
void ParticleTimeHandler::AlignTime(float timeScale) {
    _timeScale = timeScale;
    for (auto* member : _members) member->AlignTime(timeScale);
}
void ParticleTimeHandler::ClearNull() {
    std::erase(_members, nullptr);
}

void RigTimeHandler::Register(IRigObjects& member) {
    member.AlignTime(_timeScale);
    _members.push_back(&member);
}
void RigTimeHandler::Unregister(IRigObjects& member) {
    // For RigObjects a scale of 1 brings back the base speed of each skeleton, whatever that was.
    member.AlignTime(1);
    std::erase(_members, &member);
}
void RigTimeHandler::AlignTime(float timeScale) {
    _timeScale = timeScale;
    for (auto* member : _members) member->AlignTime(timeScale);
}
void RigTimeHandler::ClearNull() {
    std::erase(_members, nullptr);
}

void PhysicsTimeHandler::Register(IPhysicObjects& member) {
    // This only measures, taking the bodies to be moving at the current scale already; masses and
    // velocities are first set by the next AlignTime.
    member.CalculateActualVelocity(_timeScale);
    _members.push_back(&member);
}
void PhysicsTimeHandler::Unregister(IPhysicObjects& member) {
    member.Revert();
    std::erase(_members, &member);
}
// Members set velocities from their last measurement, so CalculateActualVelocity has to run before
// this, while _timeScale is still the old scale; otherwise bodies fall back to an outdated speed.
void PhysicsTimeHandler::AlignTime(float timeScale) {
    _timeScale = timeScale;
    for (auto* member : _members) member->AlignTime(timeScale);
}
void PhysicsTimeHandler::CalculateActualVelocity() {
    for (auto* member : _members) member->CalculateActualVelocity(_timeScale);
}
void PhysicsTimeHandler::ClearNull() {
    // Walking backwards keeps an erase from shifting entries not yet visited.
    for (std::size_t i = _members.size(); i-- > 0;)
        if (!_members[i]) _members.erase(_members.begin() + static_cast<std::ptrdiff_t>(i));
}

void RendererTimeHandler::Register(const IRendererObjects& member) {
    const auto materials = member.Materials();
    const auto counts = member.CountPerMaterial();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const auto& material = materials[i];
        if (!material) continue;
        auto it = std::ranges::find_if(_materials, [&](const auto& m) { return m.lock() == material; });
        if (it == _materials.end()) {
            material->SetFloat(kTimeScaleProperty, _timeScale);
            _materials.push_back(material);
            _counts.push_back(counts.at(i));
        } else {
            // Members sharing a material add up their uses: 2 and 3 make 5. When the first one
            // leaves, 3 remain and the material keeps its scale; when the second leaves, the count
            // reaches 0 and Unregister sets the property back to 1.
            _counts[static_cast<std::size_t>(it - _materials.begin())] += counts.at(i);
        }
    }
}

void RendererTimeHandler::Unregister(const IRendererObjects& member) {
    const auto materials = member.Materials();
    const auto counts = member.CountPerMaterial();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        auto it = std::ranges::find_if(_materials, [&](const auto& m) { return m.lock() == materials[i]; });
        if (it == _materials.end()) continue;
        auto index = static_cast<std::size_t>(it - _materials.begin());
        _counts[index] -= counts.at(i);
        if (_counts[index] < 1) {
            materials[i]->SetFloat(kTimeScaleProperty, 1);
            _materials.erase(it);
            _counts.erase(_counts.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    Debug::Log(std::to_string(materials.size()));
}

void RendererTimeHandler::AlignTime(float timeScale) {
    _timeScale = timeScale;
    for (auto& weak : _materials)
        if (auto material = weak.lock()) material->SetFloat(kTimeScaleProperty, timeScale);
}

void RendererTimeHandler::ClearNull() {
    for (std::size_t i = _materials.size(); i-- > 0;)
        if (_materials[i].expired()) {
            // _counts runs parallel to _materials, so both lose the same index together.
            _materials.erase(_materials.begin() + static_cast<std::ptrdiff_t>(i));
            _counts.erase(_counts.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

YK_COMPONENT(IsolatedObject)

}  // namespace TorvaneEngine
