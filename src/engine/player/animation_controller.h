// Picks the ground, dash and idle animations once per frame, after every other module has had its say.
#pragma once

#include "engine/player/player_modules.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

/// Walks a fixed priority cascade over the character state and the animation flags: goal and death leave the
/// animation alone, paralysis shows the second idle, a flinch clears the flags, an attack owns the animation, then
/// dash, fall, rise, run and stand.
class AnimationController final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<AnimationController>&) {}

    void Initialize(IPlayerModules& player) override;
    void CallLateUpdate(const IPlayerState& state);

private:
    void Dash(HorizontalDirection direction);
    /// Rising from a high jump: a fall-to-jog turn facing the other way gives way to standing, and a rise from
    /// standing still is marked a static jump.
    void Rise(const IPlayerState& state, HorizontalDirection direction);
    void Run(const IPlayerState& state, HorizontalDirection direction);
    void Stand(const IPlayerState& state, HorizontalDirection direction);
    void StandIdle(HorizontalDirection direction);

    IPlayerModules* _player = nullptr;
    CharacterPhysics2D* _character = nullptr;
    PlayerAnimation* _animation = nullptr;
    const IFacing* _facing = nullptr;
    ICombatState* _combatState = nullptr;
    IBehaviourState* _behaviourState = nullptr;
    IPlayerAnimationState* _animationState = nullptr;
    StatusEffectState* _statusEffectState = nullptr;
};

}  // namespace TorvaneEngine
