// The modules that act on attacks: the chain of ground attacks and the jump attack, the base of the attack skills,
// and the push forward of an attack made at a ledge.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/player/combat/combat_controller.h"
#include "engine/player/player_modules.h"
#include "framework/runtime/timers.h"
#include "platform/animation/animation_state.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

class ColliderDamage;
class IBasicAttackAnimation;

/// Plays the chain of ground attacks (1, 2, ... up to the animation's list, then 1 again) and the jump attack the
/// combat controller asks for. Each step lets every weapon collider strike again and announces its number through
/// `OnAttack` (from 1; a jump attack is 1). After a step completes the chain waits `_comboResetTimer` for the next;
/// the module is enabled only during that wait. An attack animation's "Combo_Attach" event lets the next step start
/// before the current one ends.
class BasicAttack final : public yk::Component, public IEventModule, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<BasicAttack>& type);

    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;

    void HandleBasicAttack(HorizontalDirection direction);
    void HandleJumpAttack(HorizontalDirection direction);
    void HandleUpwardAttack(HorizontalDirection direction);
    int CurrentComboIndex() const { return _currentComboIndex; }

    EventAction<EventActionArgsOf<int>> OnAttack;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ListenToCompletion(const yk::anim::TrackEntry::Handle& entry);
    void OnComplete();
    void OnComboReset();
    void OnCoolOffEnd();
    void ResetColliders();
    void RaiseOnAttack(int step);

    float _comboResetSeconds = 0.4f;
    float _coolOffSeconds = 1;
    OrvLib::Modules::CountdownTimer _comboResetTimer{0.4f};
    OrvLib::Modules::CountdownTimer _coolOffDuration{1};
    int _maxCombos = 0;
    int _currentComboIndex = 1;
    bool _isCoolingOff = false;
    IPlayerAnimationState* _animationState = nullptr;
    IBasicAttackAnimation* _animation = nullptr;
    PlayerCharacterState* _state = nullptr;
    IIsolatedTime* _time = nullptr;
    yk::Ref<yk::Component> _owner;  // the player: its modules live as long as it does
    std::vector<yk::Ref<ColliderDamage>> _colliderDamages;
    yk::Ref<yk::Component> _controller;
    int _basicListener = 0, _jumpListener = 0, _upwardListener = 0;
    yk::Ref<yk::anim::SkeletonAnimation> _skeleton;
    int _eventListener = 0;
    EventActionArgsOf<int> _attackArgs;
};

/// The base of the attack skills: what a skill needs of the player, the player's first damage entry, and a use
/// gated by magic (the cost times the player's magic modifier).
class AtackSkill : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<AtackSkill>& type) { type.Field("_magicRequired", &AtackSkill::_magicRequired); }

    void Initialize(IPlayerModules& player) override;
    virtual float CalculateMagicRequired() const;
    /// Denied while the cost exceeds the current magic; otherwise the body stops and the cost is spent.
    void DoSkill();
    virtual void UseSkill();
    virtual void DenySkillUse() {}

    const AttackDamage& BaseDamage() const { return _damage; }

protected:
    int _magicRequired = 0;
    IPlayerModules* _player = nullptr;
    yk::Ref<yk::Component> _playerComponent;
    glm::vec2 _direction{1.0f, 0.0f};
    PlayerCharacterState* _state = nullptr;
    AttackDamage _damage{AttackType::Physical, 0};

    bool HasPlayer() const { return _player && _playerComponent; }
};

/// Pushes the character forward every frame while it stands at a ledge after an attack, until it leaves the ledge
/// or the ground. Not on the shipped characters.
class AttackOnEdge final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<AttackOnEdge>& type) {
        type.Field("_directionForce", &AttackOnEdge::_directionForce);
    }
    void Initialize(IPlayerModules& player) override;
    void Update() override;

private:
    float _directionForce = 1;
    const IPlayerState* _state = nullptr;
    IFacingConfigurator* _facing = nullptr;
    yk::Ref<CharacterPhysics2D> _character;
    yk::Ref<yk::Component> _owner;
    bool _hasAttacked = false;
};

}  // namespace TorvaneEngine
