// The flags through which the player's modules coordinate, and the views under which each module receives them.
#pragma once

#include "framework/runtime/event_action.h"

namespace TorvaneEngine {

using OrvLib::Modules::EventSystem::EventAction;
using OrvLib::Modules::EventSystem::IEventActionArgs;

/// Carries the new value of `InCombat`.
struct CombatStateEventArgs : IEventActionArgs {
    explicit CombatStateEventArgs(bool inCombat) : InCombat(inCombat) {}
    // A copy taken when the event is raised, so a handler sees the value of its own raise even if
    // the flag has changed since.
    bool InCombat;
};

// A view's flag: read-only, or read and written.
#define YK_STATE_GET(name) virtual bool name() const = 0;
#define YK_STATE_SET(name) virtual void Set##name(bool value) = 0;
// YK_STATE_FLAG(IsMoving), for example, declares IsMoving() const and SetIsMoving(bool). A view
// that lists a flag with YK_STATE_GET alone can read it but not change it.
#define YK_STATE_FLAG(name) YK_STATE_GET(name) YK_STATE_SET(name)

// The widest view, and it has no setters. CanFlinch, IsJogging and IsSprinting are not in it, so a
// module that needs those takes the narrower view that declares them.
class IPlayerState {
public:
    virtual ~IPlayerState() = default;
    YK_STATE_GET(WaitForBehaviour)
    YK_STATE_GET(HasLanded)
    YK_STATE_GET(IsGrounded)
    YK_STATE_GET(IsFalling)
    YK_STATE_GET(IsCrouched)
    YK_STATE_GET(IsMoving)
    YK_STATE_GET(IsDashing)
    YK_STATE_GET(CanDash)
    YK_STATE_GET(CanHighJump)
    YK_STATE_GET(CanDoubleJump)
    YK_STATE_GET(HasDoubleJumped)
    YK_STATE_GET(CanWallJump)
    YK_STATE_GET(IsFlinching)
    YK_STATE_GET(InCombat)
    YK_STATE_GET(CanAttack)
    YK_STATE_GET(IsAttacking)
    YK_STATE_GET(IsStickingToWall)
    YK_STATE_GET(IsSlidingToWall)
    YK_STATE_GET(IsWallJumping)
    YK_STATE_GET(CanPlatformDrop)
    YK_STATE_GET(IsDroppingFromPlatform)
    YK_STATE_GET(IsNearEdge)
    YK_STATE_GET(IsHookDashing)
    YK_STATE_GET(IsAimingProjectile)
    YK_STATE_GET(IsDie)
};

// The three flags are independent: setting IsSprinting leaves IsJogging as it was, so a writer
// that wants only one of them on clears the other itself.
class IMoveState {
public:
    virtual ~IMoveState() = default;
    YK_STATE_FLAG(IsMoving)
    YK_STATE_FLAG(IsJogging)
    YK_STATE_FLAG(IsSprinting)
};

// IsGrounded decides whether PlayerController runs the ground or the air controller. HasLanded
// lets that controller's frame update run even while a behaviour holds the character or input is
// off.
class IPlacementState {
public:
    virtual ~IPlacementState() = default;
    YK_STATE_FLAG(HasLanded)
    YK_STATE_FLAG(IsGrounded)
    YK_STATE_FLAG(IsFalling)
    YK_STATE_FLAG(IsNearEdge)
};

// IsMoving is the same flag that IMoveState writes, so the last writer of the two decides its
// value.
class ICrouchState {
public:
    virtual ~ICrouchState() = default;
    YK_STATE_FLAG(IsCrouched)
    YK_STATE_FLAG(IsMoving)
};

class IFlinchState {
public:
    virtual ~IFlinchState() = default;
    YK_STATE_FLAG(IsFlinching)
    YK_STATE_FLAG(CanFlinch)
};

// Movement and platform dropping are read here but belong to other views, which write them.
class IWallStickState {
public:
    virtual ~IWallStickState() = default;
    YK_STATE_FLAG(IsStickingToWall)
    YK_STATE_FLAG(IsSlidingToWall)
    YK_STATE_GET(IsMoving)
    YK_STATE_GET(IsDroppingFromPlatform)
};

class IDashState {
public:
    virtual ~IDashState() = default;
    YK_STATE_FLAG(IsDashing)
    YK_STATE_FLAG(CanDash)
};

class IDoubleJumpState {
public:
    virtual ~IDoubleJumpState() = default;
    YK_STATE_FLAG(CanDoubleJump)
    YK_STATE_FLAG(HasDoubleJumped)
};

// Besides its own flags this view writes IsStickingToWall, shared with IWallStickState, and
// WaitForBehaviour, which suspends the movement step and the animation update of PlayerController.
class IWallJumpState {
public:
    virtual ~IWallJumpState() = default;
    YK_STATE_FLAG(CanWallJump)
    YK_STATE_FLAG(IsWallJumping)
    YK_STATE_FLAG(IsStickingToWall)
    YK_STATE_FLAG(WaitForBehaviour)
};

class IHighJumpState {
public:
    virtual ~IHighJumpState() = default;
    YK_STATE_FLAG(CanHighJump)
};

// WaitForBehaviour is one bool and not a count, and the wall jump, whip grapple and projectile
// views write it too. If two behaviours hold the character at once, the first to clear the flag
// releases it for both.
class IBehaviourState {
public:
    virtual ~IBehaviourState() = default;
    YK_STATE_FLAG(WaitForBehaviour)
};

class ICombatState {
public:
    virtual ~ICombatState() = default;
    YK_STATE_FLAG(InCombat)
    YK_STATE_FLAG(CanAttack)
    YK_STATE_FLAG(IsAttacking)
};

class IPlatformDropState {
public:
    virtual ~IPlatformDropState() = default;
    YK_STATE_GET(IsCrouched)
    YK_STATE_FLAG(CanPlatformDrop)
    YK_STATE_FLAG(IsDroppingFromPlatform)
};

class IWhipGrapple {
public:
    virtual ~IWhipGrapple() = default;
    YK_STATE_FLAG(IsHookDashing)
    YK_STATE_FLAG(WaitForBehaviour)
};

// CanAttack and WaitForBehaviour can be set but not read here, so a module with only this view
// cannot save their earlier values and restore them.
class IProjectileThrowState {
public:
    virtual ~IProjectileThrowState() = default;
    YK_STATE_SET(CanAttack)
    YK_STATE_SET(WaitForBehaviour)
    YK_STATE_FLAG(IsAimingProjectile)
};

#undef YK_STATE_GET
#undef YK_STATE_SET
#undef YK_STATE_FLAG

/// One player's coordination flags. Setting a flag does nothing else, except `InCombat`, which raises
/// `CombatModeChanged` on every set. A reset keeps `IsDie` and `IsGoal`, so a member swapped back in stays dead or
/// finished while its movement starts clean.
class PlayerCharacterState final : public IPlayerState,
                                   public IMoveState,
                                   public IPlacementState,
                                   public ICrouchState,
                                   public IFlinchState,
                                   public IWallStickState,
                                   public IDashState,
                                   public IDoubleJumpState,
                                   public IWallJumpState,
                                   public IHighJumpState,
                                   public IBehaviourState,
                                   public ICombatState,
                                   public IPlatformDropState,
                                   public IWhipGrapple,
                                   public IProjectileThrowState {
public:
// One override answers every view that declares the name, so all views share a single field. The
// override keyword also guards the list: a name that no view declares does not compile, and a
// view's flag without an entry here leaves the class abstract.
#define YK_STATE_FIELD(name, field)              \
    bool name() const override { return field; } \
    void Set##name(bool value) override { field = value; }
// For flags that appear in no view; reading or writing them takes the concrete class.
#define YK_STATE_PLAIN(name, field)     \
    bool name() const { return field; } \
    void Set##name(bool value) { field = value; }

    YK_STATE_FIELD(WaitForBehaviour, _waitForBehaviour)
    YK_STATE_FIELD(HasLanded, _hasLanded)
    YK_STATE_FIELD(IsGrounded, _isGrounded)
    YK_STATE_FIELD(IsFalling, _isFalling)
    YK_STATE_FIELD(IsCrouched, _isCrouched)
    YK_STATE_FIELD(IsMoving, _isMoving)
    YK_STATE_FIELD(IsDashing, _isDashing)
    YK_STATE_FIELD(CanDash, _canDash)
    YK_STATE_FIELD(CanHighJump, _canHighJump)
    YK_STATE_FIELD(CanDoubleJump, _canDoubleJump)
    YK_STATE_FIELD(HasDoubleJumped, _hasDoubleJumped)
    YK_STATE_FIELD(CanWallJump, _canWallJump)
    YK_STATE_FIELD(IsFlinching, _isFlinching)
    YK_STATE_FIELD(CanFlinch, _canFlinch)
    YK_STATE_FIELD(IsStickingToWall, _isStickingToWall)
    YK_STATE_FIELD(IsSlidingToWall, _isSlidingToWall)
    YK_STATE_FIELD(IsWallJumping, _isWallJumping)
    YK_STATE_FIELD(CanPlatformDrop, _canPlatformDrop)
    YK_STATE_FIELD(IsDroppingFromPlatform, _isDroppingFromPlatform)
    YK_STATE_FIELD(IsNearEdge, _isNearEdge)
    YK_STATE_FIELD(IsAttacking, _isAttacking)
    YK_STATE_FIELD(CanAttack, _canAttack)
    YK_STATE_FIELD(IsHookDashing, _isHookDashing)
    YK_STATE_FIELD(IsJogging, _isJogging)
    YK_STATE_FIELD(IsSprinting, _isSprinting)
    YK_STATE_PLAIN(CanNotDamaged, _canNotDamaged)
    YK_STATE_FIELD(IsAimingProjectile, _isAimingProjectile)
    bool IsDie() const override { return _isDie; }
    // Not an override, since IPlayerState offers only the getter: modules that hold a view can see
    // a death but not declare one.
    void SetIsDie(bool value) { _isDie = value; }
    YK_STATE_PLAIN(IsGoal, _isGoal)
    YK_STATE_PLAIN(IsGameEnd, _isGameEnd)
    YK_STATE_PLAIN(IsInBambooCannon, _isInBambooCannon)
    YK_STATE_PLAIN(IsKnockBack, _isKnockBack)
#undef YK_STATE_FIELD
#undef YK_STATE_PLAIN

    bool InCombat() const override { return _inCombat; }
    void SetInCombat(bool value) override;

    // Handlers survive ResetState, so a listener subscribes once and must not add itself again
    // after a reset.
    EventAction<CombatStateEventArgs>& CombatModeChanged() { return _combatModeChanged; }

    // InCombat returns to false here without CombatModeChanged being raised, so a listener that
    // mirrors the mode has to be updated separately. CanFlinch and CanAttack return to true, the
    // other flags to false, apart from the two that are kept.
    void ResetState();

private:
    EventAction<CombatStateEventArgs> _combatModeChanged;
    // These initial values also define the reset, which assigns a fresh object. A flag added here
    // is therefore cleared by ResetState unless it is saved and restored there as well.
    bool _waitForBehaviour = false;
    bool _hasLanded = false;
    bool _isGrounded = false;
    bool _isFalling = false;
    bool _isCrouched = false;
    bool _isMoving = false;
    bool _isDashing = false;
    bool _canDash = false;
    bool _canHighJump = false;
    bool _canDoubleJump = false;
    bool _hasDoubleJumped = false;
    bool _canWallJump = false;
    bool _isFlinching = false;
    // This and _canAttack are the two flags that start true, so flinching and attacking are
    // allowed until a module forbids them.
    bool _canFlinch = true;
    bool _isStickingToWall = false;
    bool _isSlidingToWall = false;
    bool _isWallJumping = false;
    bool _canPlatformDrop = false;
    bool _isDroppingFromPlatform = false;
    bool _isNearEdge = false;
    bool _isAttacking = false;
    bool _canAttack = true;
    bool _isHookDashing = false;
    bool _isJogging = false;
    bool _isSprinting = false;
    bool _canNotDamaged = false;
    bool _isAimingProjectile = false;
    bool _isDie = false;
    bool _isGoal = false;
    bool _isGameEnd = false;
    bool _inCombat = false;
    bool _isInBambooCannon = false;
    bool _isKnockBack = false;
};

}  // namespace TorvaneEngine
