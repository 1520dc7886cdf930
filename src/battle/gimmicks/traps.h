// Traps sprung by the player passing: a rock that drops, a spike that flips, and a launcher that shoots arrows.
#pragma once

#include "engine/world/combat/obstacle.h"
#include "engine/world/physics/ray_sensor.h"
#include "platform/assets/template.h"

namespace yk {
class Rigidbody2D;
}

namespace battle {

/// Hangs without gravity until its ray trigger confirms something entering the zone below, then falls for good; it
/// hurts the player it lands on.
class RockThorn final : public TorvaneEngine::Obstacle, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<RockThorn>& type);
    TorvaneEngine::AttackDamage damage() const override { return _damage; }

    void Start() override;
    void OnTrigger(const void* sender, const TorvaneEngine::RayTriggerEventArgs& args);

private:
    TorvaneEngine::AttackDamage _damage{TorvaneEngine::AttackType::Physical, 10};
    yk::Ref<TorvaneEngine::RayTrigger> _rayTrigger;
    float _gravityScale = 4;
    yk::Ref<yk::Rigidbody2D> _rigidbody;
};

/// A spike that turns over when sprung (by a trap trigger on its object); its trigger goes off with it.
class RollSpike final : public yk::Component, public TorvaneEngine::ITrap {
public:
    static void Describe(yk::Type<RollSpike>& type);
    void Awake() override;
    void TriggerTrap() override;

private:
    yk::Ref<yk::Transform> _sprite;
    yk::Ref<yk::Collider2D> _trigger;
};

/// While a solid collider stands in its zone, fires an arrow to the left every 3 s, the first 3 s after the entry.
class ArrowLauncher final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<ArrowLauncher>& type);
    bool IsActive() const { return _isActivate; }

    void Update() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;
    void OnTriggerExit2D(yk::Collider2D* other) override;

private:
    yk::TemplateRef _goArrow;
    bool _isActivate = false;
    float timmer = 0;
};

}  // namespace battle
