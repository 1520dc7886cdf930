/*
 * Keeps the stage's time scale and steps the registered bodies and environment items. SetTimeScale
 * only records a scale; the next Update passes it to the five handlers and then works out the
 * frame's duration, so handlers and durations change together. Awake has to run before anything
 * registers, because it creates the handlers and empties both lists. FixedUpdate and LateUpdate
 * drop entries whose object has gone as they walk those lists.
 */
#include "engine/world/world.h"

#include <algorithm>

#include "platform/objects/runtime.h"

namespace TorvaneEngine {
namespace {

constexpr float kEngineFixedStep = 0.02f;

template <class T>
void AddOnce(std::vector<Held<T>>& list, T& item) {
    // Entries are compared by address, so an object registered twice still has one entry and is
    // called once per pass.
    if (std::ranges::none_of(list, [&](const Held<T>& h) { return h.Is(&item); })) list.emplace_back(&item);
}

template <class T>
void RemoveIfPresent(std::vector<Held<T>>& list, T& item) {
    auto it = std::ranges::find_if(list, [&](const Held<T>& h) { return h.Is(&item); });
    if (it != list.end()) list.erase(it);
}

float EngineDelta() {
    return yk::Runtime::Current().Time().deltaTime;
}

}  // namespace

void World::Describe(yk::Type<World>& type) {
    type.Field("_enemyManager", &World::_enemyManager).ExecutionOrder(-1000);
}

void World::Awake() {
    _prevTimeScale = 1;
    _timeScale = 1;
    _deltaTime = EngineDelta();
    _fixedDeltaTime = kEngineFixedStep;
    _alignTimeScale = false;
    _particleTimeHandler = std::make_unique<ParticleTimeHandler>(_timeScale);
    _rendererHandler = std::make_unique<RendererTimeHandler>(_timeScale);
    _physicsTimeHandler = std::make_unique<PhysicsTimeHandler>(_timeScale);
    _rigTimeHandler = std::make_unique<RigTimeHandler>(_timeScale);
    _isolatedObjectHandler = std::make_unique<IsolatedObjectHandler>(_timeScale);
    _environment.clear();
    _bodies.clear();
    _enemyManager.Initialize();
}

void World::SetTimeScale(float timeScale) {
    _timeScale = timeScale;
    // A change undone before the next Update cancels itself: with 1 last aligned, going to 0.5 and
    // back to 1 leaves nothing to do. TimeScale() gives the new value at once, while DeltaTime()
    // keeps the old one until Update.
    _alignTimeScale = timeScale != _prevTimeScale;
}

float World::CalculateDeltaTime(float timeScale) const {
    return EngineDelta() * timeScale;
}

void World::Register(IInteractiveEnvironment& item) {
    AddOnce(_environment, item);
}
void World::Unregister(IInteractiveEnvironment& item) {
    RemoveIfPresent(_environment, item);
}
void World::Register(IIsolatedPhysics& body) {
    AddOnce(_bodies, body);
}
void World::Unregister(IIsolatedPhysics& body) {
    RemoveIfPresent(_bodies, body);
}

void World::FixedUpdate() {
    // Backwards, so that a body may leave the list while it is stepped.
    for (std::size_t i = _bodies.size(); i-- > 0;) {
        // One step may remove several bodies: if five become two while index 4 is stepped, indexes
        // 3 and 2 no longer exist and are passed over.
        if (i >= _bodies.size()) continue;
        IIsolatedPhysics* body = _bodies[i].Get();
        if (!body) {
            _bodies.erase(_bodies.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        body->UpdatePhysics();
    }
    _physicsTimeHandler->CalculateActualVelocity();
    // Takes the velocities of the objects it aligns first.
    _isolatedObjectHandler->UpdatePhysics();
}

void World::Update() {
    _isolatedObjectHandler->UpdateComponents();
    if (_alignTimeScale) {
        _prevTimeScale = _timeScale;
        _particleTimeHandler->AlignTime(_timeScale);
        _rendererHandler->AlignTime(_timeScale);
        _physicsTimeHandler->AlignTime(_timeScale);
        _rigTimeHandler->AlignTime(_timeScale);
        _isolatedObjectHandler->AlignTime(_timeScale);
        _alignTimeScale = false;
        // At scale 0.5 a physics step of 0.02 lasts 0.01 in world time.
        _fixedDeltaTime = _timeScale * 0.02f;
    }
    _deltaTime = _timeScale * EngineDelta();
    _isolatedObjectHandler->UpdateDeltaTime();
}

void World::LateUpdate() {
    for (std::size_t i = _environment.size(); i-- > 0;) {
        if (i >= _environment.size()) continue;
        IInteractiveEnvironment* item = _environment[i].Get();
        if (!item) {
            _environment.erase(_environment.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        item->UpdateState();
    }
}

void World::ResetWorld() {
    _prevTimeScale = 1;
    _timeScale = 1;
    _deltaTime = EngineDelta();
    _fixedDeltaTime = kEngineFixedStep;
    // Set although both scales are now 1, since the handlers may still hold the scale from before
    // the reset.
    _alignTimeScale = true;
    _particleTimeHandler->ClearNull();
    _rigTimeHandler->ClearNull();
    _isolatedObjectHandler->ClearNull();
    _rendererHandler->ClearNull();
    _physicsTimeHandler->ClearNull();
}

YK_COMPONENT(World)

}  // namespace TorvaneEngine
