// Running and steering: the move handlers that turn a direction into forces on the body, the ground jog, the air
// steering and the gravity shaping of the jump arc.
#pragma once

#include <glm/vec2.hpp>

#include "engine/player/movement/controllers.h"
#include "framework/runtime/timers.h"

namespace TorvaneEngine {

class CharacterPhysics2D;
class IStatusEffectState;

/// Adds a continuous force toward the move direction while the speed that way is below the maximum (halved under
/// Slow, else doubled under SpeedUp), or brakes toward standing still.
class MoveHandler {
public:
    static constexpr float TOLERABLESTOPVELOCITY = 0.1f;

    template <class T>
    static void DescribeValues(yk::Type<T>& type) {
        type.Field("_currentMaxSpeed", &T::_currentMaxSpeed)
            .Field("_currentAcceleration", &T::_currentAcceleration)
            .Field("_currentDecceleration", &T::_currentDecceleration);
    }

    MoveHandler() = default;
    MoveHandler(float maxSpeed, float acceleration, float decceleration)
        : _currentMaxSpeed(maxSpeed), _currentAcceleration(acceleration), _currentDecceleration(decceleration) {}
    virtual ~MoveHandler() = default;

    void SetPhysics(CharacterPhysics2D* physics) { _characterPhysics = physics; }
    void SetDirection(glm::vec2 direction) { _direction = direction; }
    void SetStatusEffectState(const IStatusEffectState* state) { _effectState = state; }
    glm::vec2 Direction() const { return _direction; }
    float CurrentMaxSpeed() const { return _currentMaxSpeed; }
    float CurrentAcceleration() const { return _currentAcceleration; }
    float CurrentDecceleration() const { return _currentDecceleration; }

    void Accelerate();
    /// When one step of braking would cross standing still, stops instead.
    void Deccelerate();
    virtual bool IsInMaxSpeed() const = 0;
    virtual glm::vec2 ConvertToMoveForce(float acceleration) const = 0;

protected:
    bool Inflicted(int type) const;

    float _currentMaxSpeed = 1;
    float _currentAcceleration = 1;
    float _currentDecceleration = 1;
    CharacterPhysics2D* _characterPhysics = nullptr;
    glm::vec2 _direction{1, 0};
    const IStatusEffectState* _effectState = nullptr;
};

/// Moves along the ground's tangent; the cap applies to the horizontal part of the speed.
class GroundMoveHandler final : public MoveHandler {
public:
    static void Describe(yk::Type<GroundMoveHandler>& type) { DescribeValues(type); }
    using MoveHandler::MoveHandler;
    void IncreaseMoveVelocity(float speed, float acceleration, float decceleration);
    void ResetMoveVelocity(float speed, float acceleration, float decceleration);
    bool IsInMaxSpeed() const override;
    glm::vec2 ConvertToMoveForce(float acceleration) const override;
};

/// Moves along the plain direction.
class AirMoveHandler final : public MoveHandler {
public:
    static void Describe(yk::Type<AirMoveHandler>& type) { DescribeValues(type); }
    using MoveHandler::MoveHandler;
    void SetSpeed(float factor) { _currentMaxSpeed *= factor; }
    void SetMaxSpeed(float speed) { _currentMaxSpeed = speed; }
    bool IsInMaxSpeed() const override;
    glm::vec2 ConvertToMoveForce(float acceleration) const override;
};

/// The jog: accelerates the way the stick points (beyond 0.2), turns the character, and applies no braking of its
/// own: friction stops the character. The speed is the template's base times the member's speed attribute. The
/// sprint stage is carried but never reached: nothing advances its countdown.
class GroundMovement final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<GroundMovement>& type);

    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void SpeedSet(IPlayerModules& player);
    void Move(float direction);
    void ResetMoveVelocity();
    void UpdateVelocity();
    const GroundMoveHandler& Handler() const { return _moveHandler; }
    float JogSpeed() const { return _jogSpeed; }

    void Awake() override;
    void Update() override;

private:
    void OnMoveCall(const void* sender, const ControllerEventArgs& args);
    void OnChangeSpeed(const void* sender, const EventActionArgs& args);

    float _changeSpeedSeconds = 1;
    OrvLib::Modules::CountdownTimer _changeSpeedDuration{1};
    GroundMoveHandler _moveHandler;
    float _jogSpeedBase = 0.16f, _jogSpeed = 0, _jogAcceleration = 200, _jogDecceleration = 200;
    float _sprintSpeedBase = 0.16f, _sprintSpeed = 0, _sprintAcceleration = 200, _sprintDecceleration = 200;
    CharacterPhysics2D* _characterPhysics2D = nullptr;
    IMoveState* _state = nullptr;
    IFacingConfigurator* _facingConfig = nullptr;
    HorizontalDirection _previousFacing = HorizontalDirection::Right;
    const IPlayerState* _characterState = nullptr;
    bool _increaseVelocity = false;
};

/// Air steering: accelerates the way the stick points, brakes to a stop without input. The maximum is the
/// template's times ten times the speed attribute at creation.
class AirMovement final : public yk::Component, public IPlayerExternalModule, public IEventModule {
public:
    static void Describe(yk::Type<AirMovement>& type) { type.Field("m_moveHandler", &AirMovement::m_moveHandler); }

    void Initialize(IPlayerModules& player) override;
    void ConnectEvents() override;
    void Move(float direction);
    void UpdateVelocity();
    const AirMoveHandler& Handler() const { return m_moveHandler; }

private:
    void OnMoveCall(const void* sender, const ControllerEventArgs& args);

    AirMoveHandler m_moveHandler;
    CharacterPhysics2D* _characterPhysics2D = nullptr;
    IMoveState* _state = nullptr;
    IFacingConfigurator* _facingConfig = nullptr;
};

/// Shapes the jump arc through the body's gravity scale each frame: light while rising with the high-jump window
/// open (and a double jump still available), a little heavier on other rises, and back toward the default by a
/// tenth of `_fallSpeed` per frame after the apex.
class FloatyPeak final : public yk::Component, public IPlayerExternalModule {
public:
    static void Describe(yk::Type<FloatyPeak>& type) {
        type.Field("_minGravity", &FloatyPeak::_minGravity).Field("_fallSpeed", &FloatyPeak::_fallSpeed);
    }
    void Initialize(IPlayerModules& player) override;
    void Update() override;
    float DefaultGravity() const { return _defaultGravity; }

private:
    float _minGravity = 6;
    float _fallSpeed = 5;
    float _defaultGravity = 1;
    float _currentGravity = 1;
    const IPlayerState* _state = nullptr;
    CharacterPhysics2D* _physics = nullptr;
};

}  // namespace TorvaneEngine
