// The player's attack decision: whether a press of the attack button becomes a ground or a jump attack, the hold on
// the character while the attack plays, and the countdown after which the character counts as no longer attacking.
#pragma once

#include "engine/player/player_controller.h"
#include "engine/player/player_modules.h"
#include "engine/world/actors/combat_character.h"
#include "framework/runtime/timers.h"
#include "platform/animation/animation_state.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

class CharacterPhysics2D;
class PlayerAnimation;

/// The attacker whose facing the receiver reads when it handles the request.
struct CombatEventArgs : IEventActionArgs {
    explicit CombatEventArgs(const IFacingConfigurator* facing = nullptr) : Facing(facing) {}
    const IFacingConfigurator* Facing;
    HorizontalDirection Direction() const {
        return Facing ? Facing->CurrentFacingDirection() : HorizontalDirection::Right;
    }
};

class IBasicAttackController {
public:
    virtual ~IBasicAttackController() = default;
    virtual EventAction<CombatEventArgs>& BasicAttackCall() = 0;
    virtual EventAction<CombatEventArgs>& JumpAttackCall() = 0;
    virtual EventAction<CombatEventArgs>& UpwardAttackCall() = 0;
};

class IProjectileThrowController {
public:
    virtual ~IProjectileThrowController() = default;
    virtual EventAction<EventActionArgs>& ProjectileAimCall() = 0;
    virtual EventAction<ControllerEventArgs>& ProjectileAimUpdate() = 0;
};

/// Turns the attack press into a ground attack (the body stops) or a jump attack (the body keeps its velocity, the
/// jump stops rising), never during a dash or a wall cling. From the request on the character is held; it is
/// released when the attack animation completes. Only the two first events are ever raised.
class CombatController final : public yk::Component,
                               public ICombatController,
                               public IBasicAttackController,
                               public IProjectileThrowController {
public:
    static void Describe(yk::Type<CombatController>& type);

    void Initialize(IPlayerModules& player) override;
    void CallUpdate(IPlayerState& state, ControllerEventArgs& callArgs) override;

    bool IsMainHandPressed() const { return _isMainHandPressed; }
    bool IsOffHandPressed() const { return _isOffHandPressed; }
    const OrvLib::Modules::CountdownTimer& AttackIdleDuration() const { return _attackIdleDuration; }

    EventAction<CombatEventArgs>& BasicAttackCall() override { return _basicAttackCall; }
    EventAction<CombatEventArgs>& JumpAttackCall() override { return _jumpAttackCall; }
    EventAction<CombatEventArgs>& UpwardAttackCall() override { return _upwardAttackCall; }
    EventAction<EventActionArgs>& ProjectileAimCall() override { return _projectileAimCall; }
    EventAction<ControllerEventArgs>& ProjectileAimUpdate() override { return _projectileAimUpdate; }

    void Start() override;
    void OnDestroy() override;

private:
    void ListenToSkeleton();
    void OnStart(const yk::anim::TrackEntry::Handle& entry);
    void OnComplete(const yk::anim::TrackEntry::Handle& entry);
    void StartIdleCountdown();

    float _attackIdleSeconds = 1;
    OrvLib::Modules::CountdownTimer _attackIdleDuration{1};
    yk::Ref<PlayerAnimation> _animation;
    PlayerCharacterState* _state = nullptr;
    IPlayerAnimationState* _animationState = nullptr;
    IIsolatedTime* _time = nullptr;
    yk::Ref<yk::Component> _timeOwner;
    yk::Ref<CharacterPhysics2D> _physics;
    CombatEventArgs _combatEventArgs;
    bool _hasAttacked = false;
    bool _isMainHandPressed = false;
    bool _isOffHandPressed = false;
    EventAction<CombatEventArgs> _basicAttackCall, _jumpAttackCall, _upwardAttackCall;
    EventAction<EventActionArgs> _projectileAimCall;
    EventAction<ControllerEventArgs> _projectileAimUpdate;
    yk::Ref<yk::anim::SkeletonAnimation> _skeleton;
    int _startListener = 0, _completeListener = 0;
};

}  // namespace TorvaneEngine
