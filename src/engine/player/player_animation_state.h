// The flags that remember where the player's current motion came from, shared by the modules that pick animations.
#pragma once

namespace TorvaneEngine {

// The flags in declaration order: X(property, field).
#define YK_ANIMATION_FLAGS(X)                        \
    X(IsFromFall, _isFromFall)                       \
    X(IsAnticPlayed, _isAnticPlayed)                 \
    X(HasDoubleJumped, _hasDoubleJumped)             \
    X(HasAttacked, _hasAttacked)                     \
    X(IsLanding, _isLanding)                         \
    X(IsFallingToJog, _isFallingToJog)               \
    X(IsFromJog, _isFromJog)                         \
    X(HasJumped, _hasJumped)                         \
    X(IsShortJumping, _isShortJumping)               \
    X(IsFromIdle, _isFromIdle)                       \
    X(IsStaticJumping, _isStaticJumping)             \
    X(IsStaticLanding, _isStaticLanding)             \
    X(HasDashed, _hasDashed)                         \
    X(HasWallSticked, _hasWallSticked)               \
    X(IsWallJumping, _wallJumping)                   \
    X(OnWallJumpEnd, _wallJumpEnd)                   \
    X(IsThrowingBomb, _isThrowingBomb)               \
    X(TransitionToFall2, _transitionToFall2)         \
    X(IsHardLanding, _isHardLanding)                 \
    X(IsFallingFromWallJump, _isFallingFromWallJump) \
    X(IsDie, _isDie)

class IPlayerAnimationState {
public:
    virtual ~IPlayerAnimationState() = default;
#define YK_DECLARE(name, field)    \
    virtual bool name() const = 0; \
    virtual void Set##name(bool value) = 0;
    YK_ANIMATION_FLAGS(YK_DECLARE)
#undef YK_DECLARE
    /// Clears every flag but `IsFallingFromWallJump`.
    virtual void ResetAnimations() = 0;
};

/// One player's animation flags; all start false. These are separate from the character state's flags of the same
/// names (`IsDie`, `HasDoubleJumped`, `IsWallJumping`).
class PlayerAnimationState final : public IPlayerAnimationState {
public:
#define YK_DEFINE(name, field)                   \
    bool name() const override { return field; } \
    void Set##name(bool value) override { field = value; }
    YK_ANIMATION_FLAGS(YK_DEFINE)
#undef YK_DEFINE

    void ResetAnimations() override {
        const bool fallingFromWallJump = _isFallingFromWallJump;
        *this = PlayerAnimationState{};
        _isFallingFromWallJump = fallingFromWallJump;
    }

private:
#define YK_FIELD(name, field) bool field = false;
    YK_ANIMATION_FLAGS(YK_FIELD)
#undef YK_FIELD
};

#undef YK_ANIMATION_FLAGS

}  // namespace TorvaneEngine
