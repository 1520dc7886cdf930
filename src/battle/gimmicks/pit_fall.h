// A bottomless pit and the checkpoints from which the party comes back.
#pragma once

#include "engine/world/combat/collider_damage.h"
#include "platform/async/routine.h"

namespace battle {

class PitFall;

/// A checkpoint: a player's hit box passing it makes it the pit's place of return.
class PitFallEnterPoint final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<PitFallEnterPoint>& type);
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    yk::Ref<PitFall> pitFall;
};

/// Kills the member on the field who falls in (its damage dealer hits through any invulnerability), and once the
/// death animation is over puts whoever is then on the field at the last checkpoint passed, or at the default one.
/// When the whole party fell, the revived party starts at the checkpoint instead. Nothing else falling in starts
/// this, and a player who gave up is not caught at all.
class PitFall final : public TorvaneEngine::ColliderDamage {
public:
    static void Describe(yk::Type<PitFall>& type);

    void SetEnterPoint(yk::GameObject& point) { _enterPoint = yk::Ref<yk::GameObject>(&point); }
    /// Where the party comes back.
    yk::GameObject* EnterPoint() const;

    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    yk::Routine DeathAndAlive();
    void OnRevive(const void* sender, const TorvaneEngine::EventActionArgs& args);
    void MoveCurrentPlayerToEnterPoint();

    yk::Ref<yk::GameObject> _enterPoint;
    yk::Ref<yk::GameObject> _defaultEnterPoint;
};

}  // namespace battle
