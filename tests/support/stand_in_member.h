// A party member as far as the action world sees one, for the tests that need one on the field without a
// character: health, hit boxes, a body and statuses.
#pragma once

#include <cstdint>

#include "engine/world/actors/combat_character.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/health.h"
#include "engine/world/combat/status_effect.h"

namespace yk::testing {

/// Its health is the object's `BasicHealth` and its body the object's isolated physics; it is alive without a
/// health. It counts the goals it reaches; what it does with blows is the test's own.
class StandInMember : public TorvaneEngine::CombatCharacter,
                      public TorvaneEngine::IPlayerCharacter,
                      public TorvaneEngine::IPlayerCombat,
                      public TorvaneEngine::IFlinch {
public:
    static void Describe(Type<StandInMember>& type) { type.Base<CombatCharacter>(); }

    bool IsAlive() const override;
    TorvaneEngine::IStatusEffectState* StatusEffectState() override { return &_state; }
    void Heal(std::int32_t health) override;
    void SetFacing(TorvaneEngine::HorizontalDirection direction) override { _facing = direction; }
    int MaxHealth() const override;
    TorvaneEngine::IsolatedPhysics2D* Physics() override;
    void Goal() override { ++goals; }
    void BossGoal() override { ++bossGoals; }
    void EnableHitboxes() override { CombatCharacter::EnableHitboxes(); }
    void DisableHitboxes() override { CombatCharacter::DisableHitboxes(); }

    TorvaneEngine::BasicHealth* Health() const;
    /// Takes the hit boxes below it and the object's time, faces right and fills its health.
    void Awake() override;

    int goals = 0, bossGoals = 0, hits = 0;

private:
    TorvaneEngine::StatusEffectState _state;
};

}  // namespace yk::testing
