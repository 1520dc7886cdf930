/*
 * Turns the combat controller's attack requests into animations on the player's skeleton, and
 * holds the skill base and the ledge push. A request reaches a listener added in ConnectEvents,
 * which starts the animation for the current chain step; a ground attack then moves the index on
 * unless it was the last step. Completion of the animation enables the component, so that Update
 * can run the countdown that takes the chain back to step 1. Initialize has to come before Start,
 * which takes the skeleton from the animation stored there. The skill base checks and spends
 * magic, and the ledge module pushes the body along its facing.
 */
#include "engine/player/combat/basic_attack.h"

#include <cmath>

#include "engine/player/player.h"
#include "engine/player/player_animation.h"
#include "engine/player/player_stats.h"
#include "engine/world/actors/player_link.h"
#include "engine/world/combat/collider_damage.h"
#include "engine/world/combat/health.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/objects/game_object.h"

namespace TorvaneEngine {
namespace {

constexpr const char* kComboAttach = "Combo_Attach";

bool CurrentPlayerAlive() {
    // Asks about the manager's current player, which is looked up afresh and not taken from the
    // component's owner. A missing manager, or a player that is no ITarget, counts as not alive.
    auto* party = GameplaySystem::PlayerManager();
    auto* target = party ? dynamic_cast<ITarget*>(party->Player()) : nullptr;
    return target && target->IsAlive();
}

}  // namespace

YK_COMPONENT(BasicAttack)
YK_COMPONENT(AttackOnEdge)

// ---- Basic attack

void BasicAttack::Describe(yk::Type<BasicAttack>& type) {
    // The keys carry the timers' names but fill the plain float fields; Start hands those values
    // to the timers.
    type.Field("_comboResetTimer", &BasicAttack::_comboResetSeconds)
        .Field("_coolOffDuration", &BasicAttack::_coolOffSeconds);
}

void BasicAttack::Awake() {
    _currentComboIndex = 1;
    auto* player = Owner().GetComponentInParent<Player>(true);
    yk::GameObject& root = player ? player->Owner() : Owner();
    for (auto* collider : root.GetComponentsInChildren<ColliderDamage>(true)) _colliderDamages.emplace_back(collider);
}

void BasicAttack::Initialize(IPlayerModules& player) {
    _animationState = &player.AnimationState();
    _state = &player.CharacterState();
    _animation = player.Animation();
    _time = player.Time();
    // The raw pointers above belong to the player's modules, so Update tests this reference before
    // it reads the time.
    _owner = yk::Ref<yk::Component>(&player.Self());
    _maxCombos = player.Animation() ? player.Animation()->MaxCombos() : 0;
}

void BasicAttack::ConnectEvents() {
    auto* controller = Owner().GetComponentInParent<IBasicAttackController>(true);
    if (!controller) return;
    _controller = yk::Ref<yk::Component>(dynamic_cast<yk::Component*>(controller));
    yk::Ref<BasicAttack> self(this);
    // The ids returned by Add are kept because OnDestroy needs them to take the listeners off
    // again.
    _basicListener = controller->BasicAttackCall().Add([self](const void*, const CombatEventArgs& args) {
        if (!self || !self->_animationState) return;
        self->_animationState->SetHasAttacked(true);
        self->HandleBasicAttack(args.Direction());
    });
    _jumpListener = controller->JumpAttackCall().Add([self](const void*, const CombatEventArgs& args) {
        if (!self || !self->_animationState) return;
        self->_animationState->SetHasAttacked(true);
        self->HandleJumpAttack(args.Direction());
    });
    _upwardListener = controller->UpwardAttackCall().Add([self](const void*, const CombatEventArgs& args) {
        if (self) self->HandleUpwardAttack(args.Direction());
    });
}

void BasicAttack::Start() {
    _comboResetTimer.SetStartTime(_comboResetSeconds);
    _coolOffDuration.SetStartTime(_coolOffSeconds);
    if (auto* skeleton = _animation ? _animation->SkeletonAnimation() : nullptr; skeleton && skeleton->Valid()) {
        _skeleton = yk::Ref<yk::anim::SkeletonAnimation>(skeleton);
        // This lambda holds a plain `this`, so OnDestroy must remove it from a skeleton that
        // outlives the component.
        _eventListener = skeleton->State().event.AddListener(
            [this](const yk::anim::TrackEntry::Handle&, const yk::anim::EventKey& key) {
                if (key.name == kComboAttach && _state) _state->SetCanAttack(true);
            });
    }
    _comboResetTimer.CountdownEnd.Add([this](const void*, const EventActionArgs&) { OnComboReset(); });
    _coolOffDuration.CountdownEnd.Add([this](const void*, const EventActionArgs&) { OnCoolOffEnd(); });
    // Update has nothing to count until a first attack completes; OnComplete switches the
    // component on.
    SetEnabled(false);
}

void BasicAttack::OnDestroy() {
    if (auto* skeleton = _skeleton.Get()) skeleton->State().event.RemoveListener(_eventListener);
    if (auto* controller = dynamic_cast<IBasicAttackController*>(_controller.Get())) {
        controller->BasicAttackCall().Remove(_basicListener);
        controller->JumpAttackCall().Remove(_jumpListener);
        controller->UpwardAttackCall().Remove(_upwardListener);
    }
}

void BasicAttack::Update() {
    const float delta = _time && _owner ? _time->DeltaTime() : 0.0f;
    _comboResetTimer.Tick(delta);
    if (_isCoolingOff) _coolOffDuration.Tick(delta);
}

void BasicAttack::ResetColliders() {
    for (auto& collider : _colliderDamages)
        if (collider) collider->ResetIgnoreList();
}

void BasicAttack::RaiseOnAttack(int step) {
    _attackArgs.Set(step);
    OnAttack.Invoke(this, _attackArgs);
}

void BasicAttack::ListenToCompletion(const yk::anim::TrackEntry::Handle& entry) {
    if (!entry) return;
    yk::Ref<BasicAttack> self(this);
    // The listener sits on the track entry and is not removed in OnDestroy, so it holds a
    // reference and tests it before the call.
    entry->complete.AddListener([self](const yk::anim::TrackEntry::Handle&) {
        if (self) self->OnComplete();
    });
}

void BasicAttack::HandleBasicAttack(HorizontalDirection direction) {
    if (!_animation || !_state) return;
    // From step 2 on, the wait that was running belongs to the step before, so it starts over.
    if (_currentComboIndex > 1) _comboResetTimer.Reset();
    _state->SetWaitForBehaviour(true);
    ResetColliders();
    // The same index picks the animation and is announced below, so it may only be advanced after
    // both.
    auto entry = _animation->DoBasicAttack(_currentComboIndex, direction);
    ListenToCompletion(entry);
    RaiseOnAttack(_currentComboIndex);
    // With _maxCombos at 3 the index goes 1, 2, 3 and is not raised further; OnComboReset, the
    // handler of the timer's end, puts it back to 1. With 0 or 1 it never leaves 1.
    if (_currentComboIndex < _maxCombos) {
        ++_currentComboIndex;
    } else {
        _comboResetTimer.EndTime(true);
        _coolOffDuration.Reset();
    }
    SetEnabled(false);
}

void BasicAttack::HandleJumpAttack(HorizontalDirection direction) {
    if (!_animation || _isCoolingOff) return;
    auto entry = _animation->DoJumpAttack(_currentComboIndex, direction);
    ListenToCompletion(entry);
    ResetColliders();
    // A jump attack leaves the chain index as it is and always announces step 1.
    RaiseOnAttack(1);
}

void BasicAttack::HandleUpwardAttack(HorizontalDirection direction) {
    if (_animation) _animation->DoUpwardAttack(_currentComboIndex, direction);
}

void BasicAttack::OnComplete() {
    SetEnabled(true);
    if (_animationState) _animationState->SetHasAttacked(false);
    if (_state) _state->SetWaitForBehaviour(false);
    _comboResetTimer.Reset();
    // A dead player keeps the pose it has; going to the idle animation would replace it.
    if (!CurrentPlayerAlive()) return;
    if (auto* animation = dynamic_cast<PlayerAnimation*>(_animation))
        animation->DoStandIdle(HorizontalDirection::Right);
}

void BasicAttack::OnComboReset() {
    // Disabling the component also stops Update, so the countdown does not run on until the next
    // attack has completed.
    _currentComboIndex = 1;
    if (!_isCoolingOff) SetEnabled(false);
}

void BasicAttack::OnCoolOffEnd() {
    _currentComboIndex = 1;
    _isCoolingOff = false;
    SetEnabled(false);
}

// ---- Attack skill base

void AtackSkill::Initialize(IPlayerModules& player) {
    _player = &player;
    _playerComponent = yk::Ref<yk::Component>(&player.Self());
    _state = &player.CharacterState();
    const auto& damages = player.Stats().Damages();
    // Without damage entries the default stays: physical with 0 damage.
    if (!damages.empty()) _damage = damages.front();
}

float AtackSkill::CalculateMagicRequired() const {
    const float modifier = HasPlayer() ? _player->Modifiers().MagicRequirement : 1.0f;
    return static_cast<float>(_magicRequired) * modifier;
}

void AtackSkill::DoSkill() {
    if (!HasPlayer()) return;
    auto* magic = _player->Self().GetMagic();
    const float current = magic ? static_cast<float>(magic->CurrentMagic()) : 0.0f;
    // The unrounded cost is compared: 25 at a modifier of 0.5 is 12.5, so 12 magic is refused and
    // 13 is enough, of which UseSkill then takes floor(12.5) = 12. A player without a magic
    // component counts as having 0.
    if (CalculateMagicRequired() > current) {
        DenySkillUse();
        return;
    }
    if (auto* physics = _player->CharacterPhysics()) physics->SetVelocity(0, 0);
    UseSkill();
}

void AtackSkill::UseSkill() {
    if (!HasPlayer()) return;
    if (auto* magic = _player->Self().GetMagic())
        magic->Consume(static_cast<std::int32_t>(std::floor(CalculateMagicRequired())));
}

// ---- Attack on edge

void AttackOnEdge::Initialize(IPlayerModules& player) {
    _state = &player.CharacterState();
    _facing = &player.Facing();
    _character = yk::Ref<CharacterPhysics2D>(player.CharacterPhysics());
    _owner = yk::Ref<yk::Component>(&player.Self());
}

void AttackOnEdge::Update() {
    if (!_state || !_owner) return;
    // The flag outlasts the attack itself, so the push goes on after IsAttacking turns false,
    // until the test below clears it.
    if (_state->IsAttacking()) _hasAttacked = true;
    if (!_state->IsNearEdge() || !_state->IsGrounded()) {
        _hasAttacked = false;
        return;
    }
    if (!_hasAttacked || !_character) return;
    const float side = _facing->CurrentFacingDirection() == HorizontalDirection::Left ? -1.0f : 1.0f;
    _character->AddForce(glm::vec2(side, 0.0f) * _directionForce, yk::ForceMode2D::Impulse);
}

}  // namespace TorvaneEngine
