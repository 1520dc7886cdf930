// A bomb that swells while the player stands at it and blows up from its own animation.
#pragma once

#include "engine/world/combat/obstacle.h"
#include "platform/assets/template.h"
#include "platform/async/routine.h"

namespace yk::anim {
class Animator;
}

namespace battle {

/// The explosion. Every explosion counts as a trap hit, whether or not it reaches the player; the effect it leaves
/// for half a second does the hurting, with this bomb's damage and knock-back. No explosion starts once the player
/// on the field has reached the goal, or while nobody is on the field.
class BombAction final : public TorvaneEngine::SimpleObstacle {
public:
    static void Describe(yk::Type<BombAction>& type);

    /// Called by the bomb's animation.
    void ExplodeAnimation();

private:
    yk::Routine BombAnimation();

    yk::TemplateRef _bombEffect;
    float _knockBackPower = 30;
};

/// Tells the bomb's animator whether the player stands at it ("isBomb").
class UnexplodeBomb final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<UnexplodeBomb>& type);
    void OnTriggerEnter2D(yk::Collider2D* other) override;
    void OnTriggerExit2D(yk::Collider2D* other) override;

private:
    yk::Ref<yk::anim::Animator> _pushAnimation;
};

}  // namespace battle
