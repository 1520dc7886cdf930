// What a combo skill sets on the effects and shots it spawns: the damage they carry into the stage.
#pragma once

#include <cstdint>

namespace TorvaneEngine {

/// Carried by a skill's damaging effect or shot; the skill calls it right after each spawn with its multiplier times
/// the character's first damage entry.
class IPlayerSkillDamage {
public:
    virtual ~IPlayerSkillDamage() = default;
    virtual void SetAttackDamage(std::int32_t damage) = 0;
};

}  // namespace TorvaneEngine
