/*
 * Handles the end of a jump and the effects of a hit: falling, landing, flinching and breaking out
 * of petrify or freeze. The fall and land handlers are joined by the animation state flags: a fall
 * sets IsFromFall, and LandCall reads it with others to decide how the landing goes on, then
 * clears it. The flinch and the immobility break stay switched off until an event wakes them,
 * count in their update and switch themselves off again. StatusEffectController turns pressed
 * directions into the calls that ImmobilityBreak counts towards a cure.
 */
#include "engine/player/movement/landing.h"

#include "engine/player/player.h"
#include "engine/player/player_animation.h"
#include "engine/world/combat/combat_manager.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/physics/character_physics.h"
#include "engine/world/physics/isolated_object.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace TorvaneEngine {
namespace {

constexpr const char* kLandingRight = "Jump1_Landing_Right2";
constexpr const char* kLandingLeft = "Jump1_Landing_Left2";
constexpr float kLandingPoseEnd = 0.3f;

}  // namespace

YK_COMPONENT(PlayerLandHandler)
YK_COMPONENT(PlayerFallHandler)
YK_COMPONENT(PlayerFlinch)
YK_COMPONENT(StatusEffectController)
YK_COMPONENT(ImmobilityBreak)

// ---- Landing

void PlayerLandHandler::Awake() {
    if (auto* controller = Owner().GetComponentInParent<ILandController>(true)) {
        controller->LandCall().Add(this, &PlayerLandHandler::OnLandCall);
        // Kept as a component reference for OnDestroy: if it yields null by then, the cast gives
        // null too and the removal is skipped.
        _landController = yk::Ref<yk::Component>(dynamic_cast<yk::Component*>(controller));
    }
}

void PlayerLandHandler::OnDestroy() {
    if (auto* controller = dynamic_cast<ILandController*>(_landController.Get()))
        controller->LandCall().Remove(this, &PlayerLandHandler::OnLandCall);
}

void PlayerLandHandler::Initialize(IPlayerModules& player) {
    _animation = player.Animation();
    _physics = player.CharacterPhysics();
    _facing = &player.Self();
    _animationState = &player.AnimationState();
    _highJumpState = &player.CharacterState();
    _characterState = &player.CharacterState();
}

void PlayerLandHandler::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IFallController>(true))
        controller->FallUpdate().Add(this, &PlayerLandHandler::OnFallUpdate);
}

void PlayerLandHandler::SetLandHandler(LandHook handle) {
    HandleLand = std::move(handle);
}

void PlayerLandHandler::OnLandCall(const void*, const EventActionArgs&) {
    if (HandleLand)
        HandleLand(_animation);
    else
        LandCall(_animation);
    // Closed with or without a hook. The land call is joined in Awake and may come before
    // Initialize, hence the null tests here and in LandCall.
    if (_highJumpState) _highJumpState->SetCanHighJump(false);
}

void PlayerLandHandler::LandCall(PlayerAnimation*) {
    if (!_animationState) return;
    IPlayerAnimationState& flags = *_animationState;
    if (!flags.IsFromFall() && !flags.HasJumped() && !flags.HasWallSticked()) return;
    flags.SetIsLanding(true);
    // Falling speeds are negative, so greater means slower: with a limit of -30, a fall at -12
    // goes on into the jog and one at -40 does not. The wall-jump flag has to be read before it is
    // cleared below.
    if (!flags.IsFallingFromWallJump() && _characterState->IsMoving() && _fallVelocityY > _velocityYLimit)
        flags.SetIsFallingToJog(true);
    flags.SetIsFallingFromWallJump(false);
    flags.SetHasWallSticked(false);
    flags.SetOnWallJumpEnd(false);
    flags.SetIsStaticJumping(false);
    flags.SetIsFromFall(false);
    flags.SetIsFromIdle(false);
}

void PlayerLandHandler::OnFallUpdate(const void*, const EventActionArgs&) {
    if (!_physics) return;
    const float vy = _physics->Velocity().y;
    // Keeps the last speed other than 0, because contact may already have stopped the body when
    // the landing reads it: after -12 and then 0 it still holds -12.
    if (vy != 0) _fallVelocityY = vy;
}

void PlayerLandHandler::Update() {
    if (!_animation || !_facing) return;
    const std::string current = _animation->CurrentName();
    if (current != kLandingRight && current != kLandingLeft) return;
    auto* state = _animation->AnimationState();
    auto entry = state ? state->Current(0) : nullptr;
    // The landing pose gives way to the idle once its track time reaches 0.3; a missing state or
    // track entry leaves it as it is.
    if (entry && entry->TrackTime() >= kLandingPoseEnd) _animation->DoStandIdle(_facing->CurrentFacingDirection());
}

// ---- Falling

void PlayerFallHandler::Initialize(IPlayerModules& player) {
    _animation = player.Animation();
    _characterState = &player.CharacterState();
    _animationState = &player.AnimationState();
    _facing = &player.Self();
}

void PlayerFallHandler::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IFallController>(true))
        controller->FallCall().Add(this, &PlayerFallHandler::OnFallCall);
}

void PlayerFallHandler::OnFallCall(const void*, const EventActionArgs&) {
    if (!_characterState || _characterState->IsGoal()) return;
    IPlayerAnimationState& flags = *_animationState;
    const HorizontalDirection dir = _facing->CurrentFacingDirection();
    if (!flags.IsDie() && _animation) {
        // No fall animation starts after an attack or in a fall from a wall jump.
        // TransitionToFall2 is tested before the wall, so it plays the static fall even while
        // sticking; without it, a player on a wall gets none.
        if (flags.HasAttacked()) {
            flags.SetIsStaticJumping(false);
        } else if (!flags.IsFallingFromWallJump()) {
            if (flags.TransitionToFall2()) {
                _animation->DoStaticFall(dir);
            } else if (!_characterState->IsStickingToWall() && !_characterState->IsSlidingToWall()) {
                if (flags.HasDoubleJumped()) {
                    _animation->DoDoubleJumpFall(dir);
                    flags.SetIsFromFall(true);
                    flags.SetIsAnticPlayed(false);
                } else {
                    _animation->DoStaticFall(dir);
                }
            }
        }
    }
    // Set even when no animation was chosen: IsFromFall is what lets LandCall accept a landing
    // after a plain walk off an edge.
    flags.SetIsWallJumping(false);
    flags.SetIsFromFall(true);
    flags.SetIsFromIdle(false);
}

// ---- Flinch

void PlayerFlinch::Awake() {
    _flinchDuration.SetStartTime(_flinchSeconds);
    _flinchDuration.CountdownEnd.Add(this, &PlayerFlinch::OnFlinchDurationEnd);
    // Switching off stops the updates until OnFlinch switches them on again.
    SetEnabled(false);
}

void PlayerFlinch::Initialize(IPlayerModules& player) {
    _player = &player;
    _animation = player.Animation();
    _behaviourState = &player.CharacterState();
    _state = &player.CharacterState();
    _time = player.Time();
    _facing = &player.Self();
    player.FlinchEvents().OnFlinch().Add(this, &PlayerFlinch::OnFlinch);
}

void PlayerFlinch::OnFlinch(const void*, const FlinchEventArgs& args) {
    const HorizontalDirection dir = _facing->CurrentFacingDirection();
    if (_animation) {
        if (args.DamageSource == RelativeDirection::Back)
            _animation->DoFlinchForward(dir);
        else
            _animation->DoFlinchBack(dir);
    }
    _behaviourState->SetWaitForBehaviour(true);
    _state->SetIsFlinching(true);
    _state->SetIsAttacking(false);
    _flinchDuration.SetStartTime(_flinchSeconds);
    // A hit during a flinch starts the full time again: with 0.5 seconds set and a second hit
    // after 0.2, it lasts 0.7 in all.
    _flinchDuration.Reset();
    SetEnabled(true);
}

void PlayerFlinch::Update() {
    _flinchDuration.Tick(_time ? _time->DeltaTime() : 0.0f);
}

void PlayerFlinch::OnFlinchDurationEnd(const void*, const EventActionArgs&) {
    _behaviourState->SetWaitForBehaviour(false);
    _state->SetIsFlinching(false);
    // Given back whatever it was before, since the flinch cleared IsAttacking when it began.
    _state->SetCanAttack(true);
    SetEnabled(false);
}

// ---- Immobility

void StatusEffectController::CallUpdate(const IStatusEffectState& state, ControllerEventArgs& eventArgs) {
    const DirectionalInput& direction = eventArgs.Input->Direction();
    const bool pressed = direction.IsLeftPressed() || direction.IsRightPressed();
    // Petrify goes first and returns even with no direction pressed, so under both effects no
    // frozen call is raised until the petrify is gone.
    if (state.IsInflictedWith(StatusEffectType::Petrify)) {
        if (pressed && _callPetrifyHandler.HasHandlers()) _callPetrifyHandler.Invoke(this, eventArgs);
        return;
    }
    if (state.IsInflictedWith(StatusEffectType::Frozen) && pressed && _callFrozenHandler.HasHandlers())
        _callFrozenHandler.Invoke(this, eventArgs);
}

void ImmobilityBreak::Describe(yk::Type<ImmobilityBreak>& type) {
    type.Field("m_breakThreshold", &ImmobilityBreak::m_breakThreshold)
        .Field("m_breakSpeed", &ImmobilityBreak::m_breakSpeed)
        .Field("m_breakResetSpeed", &ImmobilityBreak::m_breakResetSpeed)
        .Field("m_inputResetTimer", &ImmobilityBreak::m_inputResetSeconds);
}

void ImmobilityBreak::Awake() {
    m_inputResetTimer.SetStartTime(m_inputResetSeconds);
    SetEnabled(false);
}

void ImmobilityBreak::Initialize(IPlayerModules& player) {
    m_reciever = &player.Self();
    if (auto* petrify = Owner().GetComponentInParent<IPetrifyController>(true))
        petrify->CallPetrifyHandler().Add(this, &ImmobilityBreak::OnPetrifyHandle);
    if (auto* frozen = Owner().GetComponentInParent<IFrozenController>(true))
        frozen->CallFrozenHandler().Add(this, &ImmobilityBreak::OnFrozenHandle);
    m_inputResetTimer.CountdownEnd.Add(this, &ImmobilityBreak::OnInputReset);
}

void ImmobilityBreak::OnPetrifyHandle(const void*, const ControllerEventArgs& args) {
    HandleBreak(args.Input->Direction(), StatusEffectType::Petrify);
}

void ImmobilityBreak::OnFrozenHandle(const void*, const ControllerEventArgs& args) {
    HandleBreak(args.Input->Direction(), StatusEffectType::Frozen);
}

void ImmobilityBreak::HandleBreak(const DirectionalInput& playerInput, StatusEffectType breakFrom) {
    if (!m_isBreaking) {
        m_isBreaking = true;
        // The first press only picks the side and adds nothing to the meter: begun with left, only
        // right counts until the input timer runs out.
        m_requiresRightButton = playerInput.IsLeftPressed();
        return;
    }
    const bool counts = m_requiresRightButton ? playerInput.IsRightPressed() : playerInput.IsLeftPressed();
    if (counts) {
        // Only a counted press renews the time. With a speed of 4 and a threshold of 10 the meter
        // goes 4, 8, 12, and the third one asks for the cure.
        m_inputResetTimer.Reset();
        m_breakMeter += m_breakSpeed;
        if (m_breakMeter >= m_breakThreshold) {
            if (auto* combat = GameplaySystem::CombatManager(); combat && m_reciever)
                combat->CureStatusOf(*m_reciever, breakFrom);
            m_breakMeter = 0;
        }
    }
    SetEnabled(true);
}

void ImmobilityBreak::OnInputReset(const void*, const EventActionArgs&) {
    m_isBreaking = false;
}

void ImmobilityBreak::LateUpdate() {
    if (m_isBreaking) {
        m_inputResetTimer.Tick(yk::Runtime::Current().Time().deltaTime);
        return;
    }
    // Drains once per LateUpdate after the input timer has run out: 8 with a reset speed of 3 goes
    // 5, 2, 0, and then the component switches off. A press in between stops the drain, so what is
    // left of the meter still counts.
    m_breakMeter -= m_breakResetSpeed;
    if (m_breakMeter <= 0) {
        m_breakMeter = 0;
        SetEnabled(false);
    }
}

}  // namespace TorvaneEngine
