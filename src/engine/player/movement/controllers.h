// The ground and air controllers: each decides, from the state flags, the movement skills and the sampled input,
// which events to raise; the movement modules on the character answer them. Modules find a controller by looking
// up one of these interfaces among their parents.
#pragma once

#include "engine/player/movement/player_input.h"
#include "engine/player/player_modules.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace TorvaneEngine {

using InputEvent = EventAction<ControllerEventArgs>;
using PlainEvent = EventAction<EventActionArgs>;

class IMoveController {
public:
    virtual ~IMoveController() = default;
    virtual InputEvent& MoveCall() = 0;
};
class IGroundMoveController : public IMoveController {};
class IAirMoveController : public IMoveController {};

class ICrouchController {
public:
    virtual ~ICrouchController() = default;
    virtual InputEvent& CrouchCall() = 0;
    virtual InputEvent& CrouchMoveCall() = 0;
};

class IPlatformDropController {
public:
    virtual ~IPlatformDropController() = default;
    virtual InputEvent& PlatformDropCall() = 0;
};

class IJumpController {
public:
    virtual ~IJumpController() = default;
    virtual InputEvent& JumpCall() = 0;
};

class ILandController {
public:
    virtual ~ILandController() = default;
    virtual PlainEvent& LandCall() = 0;
};

class IDashController {
public:
    virtual ~IDashController() = default;
    virtual PlainEvent& DashCall() = 0;
};
class IGroundDashController : public IDashController {};
class IAirDashController : public IDashController {};

/// The three combo-skill buttons; each skill listens to the event of its slot.
class IPrimarySkillController {
public:
    virtual ~IPrimarySkillController() = default;
    virtual PlainEvent& PrimarySkillCall() = 0;
    virtual PlainEvent& SecondarySkillCall() = 0;
    virtual PlainEvent& TertiarySkillCall() = 0;
};

class IHighJumpController {
public:
    virtual ~IHighJumpController() = default;
    virtual InputEvent& HighJumpCall() = 0;
};

class IDoubleJumpController {
public:
    virtual ~IDoubleJumpController() = default;
    virtual PlainEvent& DoubleJumpCall() = 0;
    virtual PlainEvent& DoubleJumpReset() = 0;
};

class IWallStickController {
public:
    virtual ~IWallStickController() = default;
    virtual PlainEvent& WallStickCall() = 0;
    virtual PlainEvent& UpdateCall() = 0;
};

class IWallJumpController {
public:
    virtual ~IWallJumpController() = default;
    virtual PlainEvent& WallJumpCall() = 0;
    virtual PlainEvent& UpdateCall() = 0;
};

class IFallController {
public:
    virtual ~IFallController() = default;
    virtual PlainEvent& FallUpdate() = 0;
    virtual PlainEvent& FallCall() = 0;
};

/// Raises the ground events. A landing frame raises only `LandCall`; a crouched frame only the crouch and, on a
/// droppable platform with jump pressed, the drop; a dash holds everything back but the crouch; an attack holds back
/// the skills. A jump press wins over a dash press.
class GroundController final : public yk::Component,
                               public IGroundMoveController,
                               public ICrouchController,
                               public IPlatformDropController,
                               public IJumpController,
                               public ILandController,
                               public IGroundDashController,
                               public IPrimarySkillController {
public:
    static void Describe(yk::Type<GroundController>&) {}

    void CallFixedUpdate(const IPlayerState& state, const IMovementSkills& skills, ControllerEventArgs& callArgs);
    void CallUpdate(const IPlayerState& state, const IMovementSkills& skills, ControllerEventArgs& callArgs);

    InputEvent& MoveCall() override { return _moveCall; }
    InputEvent& CrouchCall() override { return _crouchCall; }
    InputEvent& CrouchMoveCall() override { return _crouchMoveCall; }
    InputEvent& PlatformDropCall() override { return _platformDropCall; }
    InputEvent& JumpCall() override { return _jumpCall; }
    PlainEvent& LandCall() override { return _landCall; }
    PlainEvent& DashCall() override { return _dashCall; }
    PlainEvent& PrimarySkillCall() override { return _primarySkillCall; }
    PlainEvent& SecondarySkillCall() override { return _secondarySkillCall; }
    PlainEvent& TertiarySkillCall() override { return _tertiarySkillCall; }

private:
    InputEvent _moveCall, _crouchCall, _crouchMoveCall, _platformDropCall, _jumpCall;
    PlainEvent _landCall, _dashCall, _primarySkillCall, _secondarySkillCall, _tertiarySkillCall;
};

/// Raises the air events. While clinging only the wall events come (and a wall jump re-arms the double jump);
/// otherwise, unless dashing, the fall, high jump, double jump and dash; `UpdateCall` always comes last.
class AirController final : public yk::Component,
                            public IAirMoveController,
                            public IHighJumpController,
                            public IDoubleJumpController,
                            public IWallStickController,
                            public IWallJumpController,
                            public IAirDashController,
                            public IFallController {
public:
    static void Describe(yk::Type<AirController>&) {}

    void CallFixedUpdate(const IPlayerState& state, const IMovementSkills& skills, ControllerEventArgs& callArgs);
    void CallUpdate(const IPlayerState& state, const IMovementSkills& skills, ControllerEventArgs& callArgs);

    InputEvent& MoveCall() override { return _moveCall; }
    InputEvent& HighJumpCall() override { return _highJumpCall; }
    PlainEvent& DoubleJumpCall() override { return _doubleJumpCall; }
    PlainEvent& DoubleJumpReset() override { return _doubleJumpReset; }
    PlainEvent& WallStickCall() override { return _wallStickCall; }
    PlainEvent& UpdateCall() override { return _updateCall; }
    PlainEvent& WallJumpCall() override { return _wallJumpCall; }
    PlainEvent& DashCall() override { return _dashCall; }
    PlainEvent& FallUpdate() override { return _fallUpdate; }
    PlainEvent& FallCall() override { return _fallCall; }

private:
    InputEvent _moveCall, _highJumpCall;
    PlainEvent _doubleJumpCall, _doubleJumpReset, _wallStickCall, _updateCall, _wallJumpCall, _dashCall, _fallUpdate,
        _fallCall;
};

}  // namespace TorvaneEngine
