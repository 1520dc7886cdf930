// The plain hazards of a stage: thorny stumps, damage zones, and the mushrooms that poison or paralyse.
#pragma once

#include "engine/world/combat/obstacle.h"

namespace battle {

using TorvaneEngine::AttackDamage;
using TorvaneEngine::BodyDefense;
using TorvaneEngine::ITarget;

/// A thorny stump: hurts the player on contact with its template damage.
class Stump final : public TorvaneEngine::SimpleObstacle {
public:
    static void Describe(yk::Type<Stump>& type) { type.Base<TorvaneEngine::SimpleObstacle>(); }
};

/// A zone that hurts whoever stands in it once per interval, with its own damage.
class SimpleDPSObstacle final : public TorvaneEngine::DPSObstacle {
public:
    static void Describe(yk::Type<SimpleDPSObstacle>& type) {
        type.Base<TorvaneEngine::DPSObstacle>().Field("_damage", &SimpleDPSObstacle::_damage);
    }
    AttackDamage damage() const override { return _damage; }

private:
    AttackDamage _damage{TorvaneEngine::AttackType::Physical, 10};
};

/// Paralyses the player it touches, unless the player is invulnerable; deals no damage. Each paralysis counts as a
/// trap hit.
class ParalysisShroom final : public TorvaneEngine::SimpleObstacle {
public:
    static void Describe(yk::Type<ParalysisShroom>& type) { type.Base<TorvaneEngine::SimpleObstacle>(); }
    void Damage(ITarget& target, BodyDefense targetDefense) override;
};

/// Poisons the player it touches, invulnerable or not; deals no damage. Each poisoning counts as a trap hit.
class PoisonShroom final : public TorvaneEngine::SimpleObstacle {
public:
    static void Describe(yk::Type<PoisonShroom>& type) { type.Base<TorvaneEngine::SimpleObstacle>(); }
    void Damage(ITarget& target, BodyDefense targetDefense) override;
};

}  // namespace battle
