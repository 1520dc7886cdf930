// The one place where the playable character samples its controls: named virtual axes and buttons read once per
// frame into plain records that the controllers hand to the modules.
#pragma once

#include <glm/glm.hpp>

#include <string_view>

#include "framework/runtime/event_action.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace yk::input {
class Input;
}

namespace TorvaneEngine {

/// One sample of a record per frame.
class IInput {
public:
    virtual ~IInput() = default;
    virtual void Update() = 0;
};

/// The stick or arrows. Any nonzero horizontal value holds a side; down holds below -0.35. While down was held at
/// the previous sample the horizontal value handed to movement is 0.
class DirectionalInput final : public IInput {
public:
    static constexpr std::string_view INPUT_HORIZONTAL = "Horizontal";
    static constexpr std::string_view INPUT_VERTICAL = "Vertical";

    void Update() override;
    void Disable() { *this = DirectionalInput{}; }

    float HorizontalInput() const { return _horizontalInput; }
    bool IsHorizontalHeld() const { return _isHorizontalHeld; }
    bool IsRightHeld() const { return _isRightHeld; }
    bool IsLeftHeld() const { return _isLeftHeld; }
    bool IsRightPressed() const { return _isRightPressed; }
    bool IsLeftPressed() const { return _isLeftPressed; }
    float VerticalInput() const { return _verticalInput; }
    bool IsVerticalHeld() const { return _isVerticalHeld; }
    bool IsUpHeld() const { return _isUpHeld; }
    bool IsDownHeld() const { return _isDownHeld; }
    bool IsUpPressed() const { return _isUpPressed; }
    bool IsDownPressed() const { return _isDownPressed; }

private:
    void HandleHorizontalInput(const yk::input::Input& input);
    void HandleVerticalInput(const yk::input::Input& input);

    float _horizontalInput = 0;
    bool _isHorizontalHeld = false;
    bool _isRightHeld = false;
    bool _isLeftHeld = false;
    bool _isRightPressed = false;
    bool _isLeftPressed = false;
    float _verticalInput = 0;
    bool _isVerticalHeld = false;
    bool _isUpHeld = false;
    bool _isDownHeld = false;
    bool _isUpPressed = false;
    bool _isDownPressed = false;
};

/// The pointer's movement since the last sample. The first shift is measured from the origin unless `Initialize`
/// took the pointer's position first.
class MouseInput final : public IInput {
public:
    void Update() override;
    void Initialize();
    void Disable() { *this = MouseInput{}; }

    glm::vec2 ShiftNormal() const { return _shiftNormal; }
    glm::vec2 ShiftNormalRaw() const { return _shiftNormalRaw; }

private:
    glm::vec2 _shiftNormal{0};
    glm::vec2 _shiftNormalRaw{0};
    glm::vec2 _position{0};
};

/// The dash and the three skill buttons, pressed this frame.
class SkillInput final : public IInput {
public:
    static constexpr std::string_view INPUT_DASH = "Dash";
    static constexpr std::string_view INPUT_PRIMARY_SKILL = "PrimarySkill";
    static constexpr std::string_view INPUT_SECONDARY_SKILL = "SecondarySkill";
    static constexpr std::string_view INPUT_TERTIARY_SKILL = "TertiarySkill";

    void Update() override;
    void Disable() { *this = SkillInput{}; }

    bool IsDashPressed() const { return _isDashPressed; }
    bool IsPrimarySkillPressed() const { return _isPrimarySkillPressed; }
    void SetIsPrimarySkillPressed(bool value) { _isPrimarySkillPressed = value; }
    bool IsSecondarySkillPressed() const { return _isSecondarySkillPressed; }
    void SetIsSecondarySkillPressed(bool value) { _isSecondarySkillPressed = value; }
    bool IsTertiarySkillPressed() const { return _isTertiarySkillPressed; }
    void SetIsTertiarySkillPressed(bool value) { _isTertiarySkillPressed = value; }

private:
    bool _isDashPressed = false;
    bool _isPrimarySkillPressed = false;
    bool _isSecondarySkillPressed = false;
    bool _isTertiarySkillPressed = false;
};

/// The attack button. Only the main hand is read; the off hand and the throw are never pressed.
class CombatInput final : public IInput {
public:
    static constexpr std::string_view INPUT_MAINHAND = "Atack";
    static constexpr std::string_view INPUT_OFFHAND = "OffHand";
    static constexpr std::string_view INPUT_THROWPROJECTILE = "ThrowProjectile";

    void Update() override;
    void Disable() { *this = CombatInput{}; }

    bool IsMainHandPressed() const { return _isMainHandPressed; }
    void SetIsMainHandPressed(bool value) { _isMainHandPressed = value; }
    bool IsOffHandPressed() const { return _isOffHandPressed; }
    bool IsThrowProjectilePressed() const { return _isThrowProjectilePressed; }
    bool IsThrowProjectileHeld() const { return _isThrowProjectileHeld; }

private:
    bool _isMainHandPressed = false;
    bool _isOffHandPressed = false;
    bool _isThrowProjectilePressed = false;
    bool _isThrowProjectileHeld = false;
};

/// Samples the character's controls each frame while enabled. Control is always taken away through `Disable`,
/// which clears every record, so no stale press survives into the moment control returns. Without a run's input
/// the samples read nothing.
class PlayerInput : public yk::Component {
public:
    static constexpr std::string_view INPUT_JUMP = "Jump";

    static void Describe(yk::Type<PlayerInput>& type);

    void Awake() override;
    void Update() override;

    void Enable() { SetEnabled(true); }
    void Disable();

    const DirectionalInput& Direction() const { return _directionalInput; }
    const MouseInput& Mouse() const { return _mouseInput; }
    bool IsJumpPressed() const { return _isJumpPressed; }
    bool IsJumpHeld() const { return _isJumpHeld; }
    const SkillInput& Skill() const { return _skillInput; }
    SkillInput& Skill() { return _skillInput; }
    const CombatInput& Combat() const { return _combatInput; }
    CombatInput& Combat() { return _combatInput; }

private:
    DirectionalInput _directionalInput;
    MouseInput _mouseInput;
    bool _isJumpPressed = false;
    bool _isJumpHeld = false;
    SkillInput _skillInput;
    CombatInput _combatInput;
};

/// The argument of every controller event that carries input: the character's input component, whose latest
/// sample the receiver reads.
struct ControllerEventArgs : OrvLib::Modules::EventSystem::IEventActionArgs {
    ControllerEventArgs() = default;
    explicit ControllerEventArgs(PlayerInput& input) : Input(&input) {}
    PlayerInput* Input = nullptr;
};

}  // namespace TorvaneEngine
