// A swinging bamboo barrel that takes the player in and fires it out along the barrel.
#pragma once

#include <memory>

#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/physics/collision_2d.h"

namespace audio {
class AudioClip;
}
namespace yk {
class BoxCollider2D;
}
namespace TorvaneEngine {
class CombatCharacter;
}

namespace battle {

/// The barrel swings at 20 degrees a second between `_startAngle` and `_endAngle` (turned clockwise from pointing
/// left). A player's hit box that touches the cannon, unless invulnerable, is loaded: hidden, beyond harm and carried
/// at the cannon while the camera watches the cannon. A press of attack or jump fires it along the barrel with an
/// impulse of `_power`; the cannon takes nobody for 1 s after a shot. Buttons count only while time runs.
class BambooCannon final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<BambooCannon>& type);

    /// The barrel's angle about z in degrees, never wrapped.
    float Angle() const { return _angle; }
    float CurrentDirection() const { return _currentDirection; }
    bool IsLoaded() const { return static_cast<bool>(_player); }

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    void Swing(float deltaTime);
    void Fire(glm::vec2 direction);
    yk::Routine WaitCooldown();

    float _power = 40;
    float _startAngle = 0;
    float _endAngle = 0;
    yk::Ref<yk::GameObject> _canon;
    std::shared_ptr<audio::AudioClip> _shotSe;
    yk::Ref<TorvaneEngine::CombatCharacter> _player;
    float _currentDirection = -1;
    yk::Ref<yk::BoxCollider2D> _collider;
    float _angle = 0;
};

}  // namespace battle
