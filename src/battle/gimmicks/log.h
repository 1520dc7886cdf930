// A log that rolls once a player touches it, hurting the player it runs into.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "engine/world/combat/obstacle.h"
#include "platform/async/routine.h"

namespace yk {
class CircleCollider2D;
class Rigidbody2D;
}  // namespace yk

namespace TorvaneEngine {
class CombatCharacter;
}

namespace battle {

/// Starts rolling a frame after a player's hit box enters its trigger, pushed by a steady force in its direction
/// until its body goes to sleep; then the component removes itself and the log stays where it stopped. It hits a
/// player at most once every 2 s and rolls through the player meanwhile; anything that is not a player it ignores.
class Log final : public TorvaneEngine::Obstacle, public yk::ICollisionHandler2D {
public:
    enum class Direction : std::int32_t { Left = 0, Right = 1 };

    static void Describe(yk::Type<Log>& type);
    TorvaneEngine::AttackDamage damage() const override { return _damage; }
    bool IsRolling() const { return isTrigger; }
    bool IsCoolingDown() const { return _isCoolDown; }

    void Damage(TorvaneEngine::ITarget& target, TorvaneEngine::BodyDefense targetDefense) override;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    yk::Routine CollisionCheck(yk::Ref<yk::GameObject> other);
    yk::Routine CoolDown();
    void IgnorePlayer(bool ignore);

    Direction _direction = Direction::Left;
    float _power = 3;
    TorvaneEngine::AttackDamage _damage{TorvaneEngine::AttackType::Physical, 10};
    yk::Ref<yk::CircleCollider2D> _collider;
    yk::Ref<yk::Rigidbody2D> _rigidbody;
    bool isTrigger = false;
    bool _pushed = false;  // its first push starts it from rest, asleep
    yk::Ref<TorvaneEngine::CombatCharacter> _hitPlayer;
    bool _isCoolDown = false;
};

inline std::span<const std::pair<Log::Direction, const char*>> EnumNames(Log::Direction) {
    static constexpr std::pair<Log::Direction, const char*> names[] = {{Log::Direction::Left, "Left"},
                                                                       {Log::Direction::Right, "Right"}};
    return names;
}

}  // namespace battle
