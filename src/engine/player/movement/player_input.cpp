/*
 * Turns named axes and buttons into stored samples that other code reads later through getters.
 * PlayerInput::Update drives the records in a fixed order: direction, pointer, jump, skills, then
 * combat. Each looks up the input source for itself, so none holds a pointer to it between frames.
 */
#include "engine/player/movement/player_input.h"

#include <cmath>

#include "platform/input/input.h"

namespace TorvaneEngine {
namespace {

constexpr float DownThreshold = -0.35f;

// Drops the magnitude: 0.6 becomes 1, -0.8 becomes -1 and exactly 0 stays 0.
float Sign(float value) {
    if (value > 0) return 1;
    if (value < 0) return -1;
    return 0;
}

}  // namespace

void DirectionalInput::Update() {
    const auto* input = yk::input::Input::Find();
    if (!input) return;
    HandleHorizontalInput(*input);
    HandleVerticalInput(*input);
}

void DirectionalInput::HandleHorizontalInput(const yk::input::Input& input) {
    const float h = input.GetAxis(INPUT_HORIZONTAL);
    _isRightHeld = h > 0;
    _isLeftHeld = h < 0;
    _isHorizontalHeld = h != 0;
    _horizontalInput = h;
    const bool pressed = input.GetButtonDown(INPUT_HORIZONTAL);
    // Both sides share one axis button, so the sign of the axis decides whose press it is. A press
    // while the axis still reads 0 counts for neither.
    _isRightPressed = pressed && _isRightHeld;
    _isLeftPressed = pressed && _isLeftHeld;
    // Runs before the vertical sample, so this is the previous frame's down.
    if (_isDownHeld) _horizontalInput = 0;
}

void DirectionalInput::HandleVerticalInput(const yk::input::Input& input) {
    const float v = input.GetAxis(INPUT_VERTICAL);
    _verticalInput = v;
    _isUpHeld = v > 0;
    // Down needs a firmer tilt than up: -0.2 holds nothing, -0.4 holds down, and 0.1 already holds
    // up.
    _isDownHeld = v < DownThreshold;
    _isVerticalHeld = _isUpHeld || _isDownHeld;
    const bool pressed = input.GetButtonDown(INPUT_VERTICAL);
    _isUpPressed = pressed && _isUpHeld;
    _isDownPressed = pressed && _isDownHeld;
}

void MouseInput::Update() {
    const auto* input = yk::input::Input::Find();
    if (!input) return;
    const glm::vec2 position = input->MousePosition();
    const glm::vec2 shift = position - _position;
    // Normalising a zero vector would divide by zero, so an unmoved pointer gives a zero
    // direction.
    _shiftNormal = glm::length(shift) > 0 ? glm::normalize(shift) : glm::vec2(0);
    _shiftNormalRaw = {Sign(_shiftNormal.x), Sign(_shiftNormal.y)};
    _position = position;
}

void MouseInput::Initialize() {
    if (const auto* input = yk::input::Input::Find()) _position = input->MousePosition();
}

void SkillInput::Update() {
    const auto* input = yk::input::Input::Find();
    if (!input) return;
    _isDashPressed = input->GetButtonDown(INPUT_DASH);
    _isPrimarySkillPressed = input->GetButtonDown(INPUT_PRIMARY_SKILL);
    _isSecondarySkillPressed = input->GetButtonDown(INPUT_SECONDARY_SKILL);
    _isTertiarySkillPressed = input->GetButtonDown(INPUT_TERTIARY_SKILL);
}

void CombatInput::Update() {
    _isThrowProjectilePressed = false;
    _isThrowProjectileHeld = false;
    const auto* input = yk::input::Input::Find();
    // Without an input source the press falls to false instead of keeping the last sample.
    _isMainHandPressed = input && input->GetButtonDown(INPUT_MAINHAND);
}

YK_COMPONENT(PlayerInput)

void PlayerInput::Describe(yk::Type<PlayerInput>& /*type*/) {}

void PlayerInput::Awake() {
    _directionalInput.Disable();
    _mouseInput.Disable();
    _combatInput.Disable();
}

void PlayerInput::Update() {
    _directionalInput.Update();
    _mouseInput.Update();
    if (const auto* input = yk::input::Input::Find()) {
        _isJumpPressed = input->GetButtonDown(INPUT_JUMP);
        _isJumpHeld = input->GetButton(INPUT_JUMP);
    }
    _skillInput.Update();
    _combatInput.Update();
}

void PlayerInput::Disable() {
    SetEnabled(false);
    // The jump flags live on the component itself, so they are cleared by hand, while the records
    // reset by assigning themselves a default instance.
    _isJumpPressed = false;
    _isJumpHeld = false;
    _directionalInput.Disable();
    _mouseInput.Disable();
    _skillInput.Disable();
    _combatInput.Disable();
}

}  // namespace TorvaneEngine
