// The stage's own clock and the registry through which bodies, isolated objects, effects and enemies join it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/world/actors/enemy_manager.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/held.h"
#include "engine/world/physics/isolated_object.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

class Enemy;

/// The world's clock: its scale, and the world durations of this frame and of one physics step.
class ITime {
public:
    virtual ~ITime() = default;
    virtual float TimeScale() const = 0;
    virtual float DeltaTime() const = 0;
    virtual float FixedDeltaTime() const = 0;
};

/// A body stepped by the world once per physics step.
class IIsolatedPhysics {
public:
    virtual ~IIsolatedPhysics() = default;
    virtual void UpdatePhysics() = 0;
};

/// Something updated after all per-frame updates.
class IInteractiveEnvironment {
public:
    virtual ~IInteractiveEnvironment() = default;
    virtual void UpdateState() = 0;
};

class IWorld {
public:
    virtual ~IWorld() = default;
    virtual int EnemyCount() const = 0;
    virtual std::uint32_t EnemyExp() const = 0;
    virtual int BossKillCount() const = 0;
    /// Takes effect at the next frame: registries, objects, and both durations together.
    virtual void SetTimeScale(float timeScale) = 0;
    virtual float CalculateDeltaTime(float timeScale) const = 0;
    virtual float CalculateFixedDeltaTime(float timeScale) const = 0;
    virtual void Register(IFXObjects& member) = 0;
    virtual void Unregister(IFXObjects& member) = 0;
    virtual void Register(IRendererObjects& member) = 0;
    virtual void Unregister(IRendererObjects& member) = 0;
    virtual void Register(IPhysicObjects& member) = 0;
    virtual void Unregister(IPhysicObjects& member) = 0;
    virtual void Register(IRigObjects& member) = 0;
    virtual void Unregister(IRigObjects& member) = 0;
    virtual void Register(IIsolatedObject& object) = 0;
    virtual void Unregister(IIsolatedObject& object) = 0;
    virtual void RequestUpdateComponentsOf(IIsolatedObject& object) = 0;
    virtual void RequestUpdatePhysicsComponentsOf(IIsolatedObject& object) = 0;
    virtual void Register(IInteractiveEnvironment& item) = 0;
    virtual void Unregister(IInteractiveEnvironment& item) = 0;
    virtual void Register(IIsolatedPhysics& body) = 0;
    virtual void Unregister(IIsolatedPhysics& body) = 0;
    virtual void Register(Enemy& enemy) = 0;
    virtual void Unregister(Enemy& enemy) = 0;
};

/// The stage clock. The engine's global time scale only pauses; the world's scale is what every isolated object,
/// body and skeleton of the stage follows. A scale change waits for the next frame. It runs first in every physics
/// step (the bodies' own gravity and drag, then the velocity bookkeeping) and in every frame (re-alignment, then
/// the durations), and updates the interactive environment after all per-frame updates.
class World final : public yk::Component, public IGameplaySystemModule, public ITime, public IWorld {
public:
    static void Describe(yk::Type<World>& type);

    float TimeScale() const override { return _timeScale; }
    float DeltaTime() const override { return _deltaTime; }
    float FixedDeltaTime() const override { return _fixedDeltaTime; }

    int EnemyCount() const override { return _enemyManager.EnemyCount(); }
    std::uint32_t EnemyExp() const override { return _enemyManager.GetEnemyExp; }
    int BossKillCount() const override { return _enemyManager.BossKillCount; }
    EnemyManager& Enemies() { return _enemyManager; }

    void SetTimeScale(float timeScale) override;
    float CalculateDeltaTime(float timeScale) const override;
    float CalculateFixedDeltaTime(float timeScale) const override { return timeScale * 0.02f; }

    void Register(IFXObjects& member) override { _particleTimeHandler->Register(member); }
    void Unregister(IFXObjects& member) override { _particleTimeHandler->Unregister(member); }
    void Register(IRendererObjects& member) override { _rendererHandler->Register(member); }
    void Unregister(IRendererObjects& member) override { _rendererHandler->Unregister(member); }
    void Register(IPhysicObjects& member) override { _physicsTimeHandler->Register(member); }
    void Unregister(IPhysicObjects& member) override { _physicsTimeHandler->Unregister(member); }
    void Register(IRigObjects& member) override { _rigTimeHandler->Register(member); }
    void Unregister(IRigObjects& member) override { _rigTimeHandler->Unregister(member); }
    void Register(IIsolatedObject& object) override { _isolatedObjectHandler->Register(object); }
    void Unregister(IIsolatedObject& object) override { _isolatedObjectHandler->Unregister(object); }
    void RequestUpdateComponentsOf(IIsolatedObject& object) override {
        _isolatedObjectHandler->RequestUpdateComponents(object);
    }
    void RequestUpdatePhysicsComponentsOf(IIsolatedObject& object) override {
        _isolatedObjectHandler->RequestUpdatePhysics(object);
    }
    void Register(IInteractiveEnvironment& item) override;
    void Unregister(IInteractiveEnvironment& item) override;
    void Register(IIsolatedPhysics& body) override;
    void Unregister(IIsolatedPhysics& body) override;
    void Register(Enemy& enemy) override { _enemyManager.Register(enemy); }
    void Unregister(Enemy& enemy) override { _enemyManager.Unregister(enemy); }

    /// Back to scale 1, re-aligned at the next frame, with empty entries dropped from every registry.
    void ResetWorld();
    std::size_t BodyCount() const { return _bodies.size(); }

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    EnemyManager _enemyManager;
    float _timeScale = 1;
    float _deltaTime = 0;
    float _fixedDeltaTime = 0.02f;
    bool _alignTimeScale = false;
    float _prevTimeScale = 1;
    std::unique_ptr<ParticleTimeHandler> _particleTimeHandler;
    std::unique_ptr<RendererTimeHandler> _rendererHandler;
    std::unique_ptr<PhysicsTimeHandler> _physicsTimeHandler;
    std::unique_ptr<RigTimeHandler> _rigTimeHandler;
    std::unique_ptr<IsolatedObjectHandler> _isolatedObjectHandler;
    std::vector<Held<IInteractiveEnvironment>> _environment;
    std::vector<Held<IIsolatedPhysics>> _bodies;
};

}  // namespace TorvaneEngine
