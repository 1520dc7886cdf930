/*
 * Turns horizontal stick input into forces on the character's body and shapes gravity over a jump.
 * A controller's move event reaches GroundMovement or AirMovement, whose Move sets a direction on
 * its move handler and then asks it to accelerate. The handler reads that stored direction both
 * for the speed cap and for the force, so the direction has to be set first. Initialize gives the
 * handlers their body and status effects and derives speeds from the Speed attribute. FloatyPeak
 * takes no input: it reads the placement and jump flags each frame and writes the same body's
 * gravity scale.
 */
#include "engine/player/movement/movement.h"

#include <cmath>

#include "engine/player/player.h"
#include "engine/world/combat/status_effect.h"
#include "engine/world/physics/character_physics.h"
#include "platform/os/log.h"

namespace TorvaneEngine {
namespace {

constexpr float kInputDeadZone = 0.2f;
// The braking force acts over one physics step of the body.
constexpr float kPhysicsStep = 0.02f;

// The limit itself counts as no input: 0.2 is ignored, 0.25 and -0.25 are accepted. NaN fails the
// second comparison and is ignored too.
bool HasInput(float direction) {
    return direction != 0 && std::abs(direction) > kInputDeadZone;
}

// Zero would come out as Left, but both Move methods return on a missing input before they call
// this.
HorizontalDirection SideOf(float direction) {
    return direction > 0 ? HorizontalDirection::Right : HorizontalDirection::Left;
}

}  // namespace

// ---- Move handlers

bool MoveHandler::Inflicted(int type) const {
    // Without a status effect state nothing counts as inflicted, so the handler then moves with
    // plain forces.
    return _effectState && _effectState->IsInflictedWith(static_cast<StatusEffectType>(type));
}

void MoveHandler::Accelerate() {
    // IsInMaxSpeed returns true while there is still room below the cap, so a false result means
    // no more push. The null test must stay first, because the overrides use the body unchecked.
    if (!_characterPhysics || !IsInMaxSpeed()) return;
    glm::vec2 force = ConvertToMoveForce(_currentAcceleration);
    if (Inflicted(static_cast<int>(StatusEffectType::Slow)))
        force *= 0.5f;
    else if (Inflicted(static_cast<int>(StatusEffectType::SpeedUp)))
        force *= 2.0f;
    _characterPhysics->AddForce(force, yk::ForceMode2D::Force);
}

void MoveHandler::Deccelerate() {
    if (!_characterPhysics) return;
    const float vx = _characterPhysics->Velocity().x;
    // The speed that one physics step of braking removes: a deceleration of 200 on a mass of 2
    // gives 200 * 0.02 / 2 = 2.
    const float step = _currentDecceleration * kPhysicsStep / _characterPhysics->mass();
    // The stored direction picks the side to brake, and motion against it is left alone. With a
    // step of 2, a speed of 5 gets the opposing force, while 1.5 is set straight to 0; a force
    // there would push the body backwards and make it jitter around zero.
    if (_direction.x > 0) {
        if (vx <= TOLERABLESTOPVELOCITY) return;
        if (vx - step <= 0)
            _characterPhysics->SetVelocity(0, kKeep);
        else
            _characterPhysics->AddForce({-_currentDecceleration, 0}, yk::ForceMode2D::Force);
    } else {
        if (vx >= -TOLERABLESTOPVELOCITY) return;
        if (vx + step >= 0)
            _characterPhysics->SetVelocity(0, kKeep);
        else
            _characterPhysics->AddForce({_currentDecceleration, 0}, yk::ForceMode2D::Force);
    }
}

// All three values are replaced and the old ones are not kept, so a caller that wants them back
// has to pass them again.
void GroundMoveHandler::IncreaseMoveVelocity(float speed, float acceleration, float decceleration) {
    _currentMaxSpeed = speed;
    _currentAcceleration = acceleration;
    _currentDecceleration = decceleration;
}

void GroundMoveHandler::ResetMoveVelocity(float speed, float acceleration, float decceleration) {
    IncreaseMoveVelocity(speed, acceleration, decceleration);
}

// Under Confuse the force points the other way, so the cap is tested that way too.
bool GroundMoveHandler::IsInMaxSpeed() const {
    // The cap shrinks with the tangent's horizontal part: a maximum of 10 and m.x of 0.8 allow 8
    // to either side. Speed above the cap is not cut, it just gets no further push.
    const glm::vec2 m = _characterPhysics->MoveAlongGround();
    const float vx = _characterPhysics->Velocity().x;
    const float side = Inflicted(static_cast<int>(StatusEffectType::Confuse)) ? -_direction.x : _direction.x;
    if (side > 0) return vx < _currentMaxSpeed * m.x;
    return vx > -(_currentMaxSpeed * m.x);
}

glm::vec2 GroundMoveHandler::ConvertToMoveForce(float acceleration) const {
    // Scaling the tangent by the direction's sign makes the push follow the slope, so running
    // uphill also gets an upward part.
    glm::vec2 force = _characterPhysics->MoveAlongGround() * _direction.x * acceleration;
    if (Inflicted(static_cast<int>(StatusEffectType::Confuse))) force = -force;
    return force;
}

bool AirMoveHandler::IsInMaxSpeed() const {
    const float vx = _characterPhysics->Velocity().x;
    // This must flip under the same condition as ConvertToMoveForce; otherwise the cap would be
    // tested on one side while the force pushes toward the other.
    const float side = Inflicted(static_cast<int>(StatusEffectType::Confuse)) ? -_direction.x : _direction.x;
    if (side > 0) return vx < _currentMaxSpeed;
    return vx > -_currentMaxSpeed;
}

glm::vec2 AirMoveHandler::ConvertToMoveForce(float acceleration) const {
    // The whole vector is scaled, so a y part would push vertically; AirMovement passes 0 there.
    glm::vec2 direction = _direction;
    if (Inflicted(static_cast<int>(StatusEffectType::Confuse))) direction.x = -direction.x;
    return acceleration * direction;
}

// ---- Ground movement

YK_COMPONENT(GroundMovement)

void GroundMovement::Describe(yk::Type<GroundMovement>& type) {
    type.Field("_changeSpeedDuration", &GroundMovement::_changeSpeedSeconds)
        .Field("_moveHandler", &GroundMovement::_moveHandler)
        .Field("_jogSpeedBase", &GroundMovement::_jogSpeedBase)
        .Field("_jogAcceleration", &GroundMovement::_jogAcceleration)
        .Field("_jogDecceleration", &GroundMovement::_jogDecceleration)
        .Field("_sprintSpeedBase", &GroundMovement::_sprintSpeedBase)
        .Field("_sprintAcceleration", &GroundMovement::_sprintAcceleration)
        .Field("_sprintDecceleration", &GroundMovement::_sprintDecceleration);
}

void GroundMovement::Awake() {
    _changeSpeedDuration.SetStartTime(_changeSpeedSeconds);
    _changeSpeedDuration.CountdownEnd.Add(this, &GroundMovement::OnChangeSpeed);
    // Copies whatever _jogSpeed holds now, so Initialize has to run before this or SpeedSet after
    // it. With a cap of 0 a standing character gets no push.
    _moveHandler.ResetMoveVelocity(_jogSpeed, _jogAcceleration, _jogDecceleration);
}

void GroundMovement::Initialize(IPlayerModules& player) {
    _characterPhysics2D = player.CharacterPhysics();
    // Both pointers lead to the same state object: _state is used to write the movement flags,
    // _characterState to read the others.
    _state = &player.CharacterState();
    _characterState = &player.CharacterState();
    _facingConfig = &player.Facing();
    _moveHandler.SetPhysics(_characterPhysics2D);
    _moveHandler.SetStatusEffectState(&player.EffectState());
    _jogSpeed = 0;
    _sprintSpeed = 0;
    // A base of 0.16 and an attribute value of 50 give a jog speed of 8. The result stays in this
    // component; the handler is not updated here.
    const auto factor = static_cast<float>(player.Attributes().Speed().ToSpeed());
    _jogSpeed = _jogSpeedBase * factor;
    _sprintSpeed = _sprintSpeedBase * factor;
    yk::Log::Info("jog speed {}", _jogSpeed);
}

void GroundMovement::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IGroundMoveController>(true))
        controller->MoveCall().Add(this, &GroundMovement::OnMoveCall);
}

// Recomputes the speeds from the current attribute and, unlike Initialize, hands the jog cap to
// the handler at once.
void GroundMovement::SpeedSet(IPlayerModules& player) {
    const auto factor = static_cast<float>(player.Attributes().Speed().ToSpeed());
    _jogSpeed = _jogSpeedBase * factor;
    _sprintSpeed = _sprintSpeedBase * factor;
    _moveHandler.ResetMoveVelocity(_jogSpeed, _jogAcceleration, _jogDecceleration);
}

void GroundMovement::OnMoveCall(const void*, const ControllerEventArgs& args) {
    Move(args.Input->Direction().HorizontalInput());
}

void GroundMovement::Move(float direction) {
    // Releasing the stick clears the moving flag but applies no force, so the body keeps its speed
    // until something else slows it.
    if (!HasInput(direction)) {
        _state->SetIsMoving(false);
        _changeSpeedDuration.Reset();
        return;
    }
    // During an attack the call ends before any flag, force or facing changes, so the character
    // cannot turn and the moving flag keeps its last value.
    if (_characterState->IsAttacking()) return;
    // Just the sign of the input is kept: 0.3 and 1.0 accelerate equally hard.
    _moveHandler.SetDirection({direction > 0 ? 1.0f : -1.0f, 0.0f});
    if (_increaseVelocity && _facingConfig->CurrentFacingDirection() != _previousFacing) ResetMoveVelocity();
    if (!_increaseVelocity) _state->SetIsJogging(true);
    _moveHandler.Accelerate();
    _state->SetIsMoving(true);
    _facingConfig->SetFacing(SideOf(direction));
}

void GroundMovement::ResetMoveVelocity() {
    _state->SetIsJogging(false);
    _state->SetIsSprinting(false);
    _increaseVelocity = false;
    _moveHandler.ResetMoveVelocity(_jogSpeed, _jogAcceleration, _jogDecceleration);
    _changeSpeedDuration.Reset();
}

// Points the handler along the body's real motion instead of the input; a standing body counts as
// moving right.
void GroundMovement::UpdateVelocity() {
    if (!_characterPhysics2D) return;
    _moveHandler.SetDirection({_characterPhysics2D->Velocity().x >= 0 ? 1.0f : -1.0f, 0.0f});
}

void GroundMovement::OnChangeSpeed(const void*, const EventActionArgs&) {
    _state->SetIsJogging(false);
    _state->SetIsSprinting(true);
    _increaseVelocity = true;
    _moveHandler.IncreaseMoveVelocity(_sprintSpeed, _sprintAcceleration, _sprintDecceleration);
    _previousFacing = _facingConfig->CurrentFacingDirection();
}

void GroundMovement::Update() {
    if (!_characterState || !_increaseVelocity) return;
    if (_characterState->WaitForBehaviour() || _characterState->IsDashing() || !_characterState->IsGrounded())
        ResetMoveVelocity();
}

// ---- Air movement

YK_COMPONENT(AirMovement)

void AirMovement::Initialize(IPlayerModules& player) {
    _characterPhysics2D = player.CharacterPhysics();
    _state = &player.CharacterState();
    _facingConfig = &player.Facing();
    m_moveHandler.SetPhysics(_characterPhysics2D);
    m_moveHandler.SetStatusEffectState(&player.EffectState());
    // SetSpeed multiplies the handler's present maximum, so this must run once per handler: a
    // maximum of 0.5 and an attribute of 3 give 0.5 * 30 = 15, and a second run would give 450.
    const int factor = 10 * player.Attributes().Speed().ToSpeed();
    m_moveHandler.SetSpeed(static_cast<float>(factor));
}

void AirMovement::ConnectEvents() {
    if (auto* controller = Owner().GetComponentInParent<IAirMoveController>(true))
        controller->MoveCall().Add(this, &AirMovement::OnMoveCall);
}

void AirMovement::OnMoveCall(const void*, const ControllerEventArgs& args) {
    Move(args.Input->Direction().HorizontalInput());
}

void AirMovement::Move(float direction) {
    if (!HasInput(direction)) {
        // Brakes along the direction last stored by steering or by UpdateVelocity, since no input
        // gives no new one.
        m_moveHandler.Deccelerate();
        _state->SetIsMoving(false);
        return;
    }
    // There is no attack check here, so steering and turning go on during an attack in the air.
    m_moveHandler.SetDirection({direction > 0 ? 1.0f : -1.0f, 0.0f});
    m_moveHandler.Accelerate();
    _state->SetIsMoving(true);
    _facingConfig->SetFacing(SideOf(direction));
}

void AirMovement::UpdateVelocity() {
    if (!_characterPhysics2D) return;
    m_moveHandler.SetDirection({_characterPhysics2D->Velocity().x >= 0 ? 1.0f : -1.0f, 0.0f});
}

// ---- Floaty peak

YK_COMPONENT(FloatyPeak)

void FloatyPeak::Initialize(IPlayerModules& player) {
    _state = &player.CharacterState();
    _physics = player.CharacterPhysics();
    // Taken as the value to return to, so this has to run before anything changes the body's
    // gravity scale.
    if (_physics) _defaultGravity = _physics->Gravity().GravityScale();
}

void FloatyPeak::Update() {
    if (!_physics || !_state) return;
    IGravity2D& gravity = _physics->Gravity();
    const float g = gravity.GravityScale();
    _currentGravity = g;
    const float vy = _physics->Velocity().y;
    // Tested before the high-jump window, so a rise without a double jump left gets 6 + 5 = 11
    // even while the window is open. Between the apex and the falling flag the scale stays as it
    // is.
    if (!_state->CanDoubleJump() && !_state->IsFalling()) {
        if (vy > 0) gravity.SetGravityScale(_minGravity + 5);
        return;
    }
    if (_state->CanHighJump() && !_state->IsDashing()) {
        if (vy > 0) gravity.SetGravityScale(_minGravity);
        return;
    }
    // Adds 5 * 0.1 = 0.5 per frame: from 6 to a default of 10 takes eight frames. The last
    // addition may pass the default by less than one such step. On the ground the scale is left to
    // SlopeAssist.
    if (g < _defaultGravity && !_state->IsGrounded()) gravity.SetGravityScale(g + _fallSpeed * 0.1f);
}

}  // namespace TorvaneEngine
