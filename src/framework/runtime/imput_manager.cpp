/*
 * Answers pointer and key questions by asking the platform input afresh on each call; without an
 * input object the answers are None, a zero vector or false. The one value kept between calls is
 * the position behind PrebPosition: GetPhase resets it on a press and GetDeltaPosition moves it
 * on, so asking for the phase can change the next delta.
 */
#include "framework/runtime/imput_manager.h"

#include "platform/input/input.h"

namespace OrvLib::Imput {
namespace {

constexpr float kWheelSensitive = 0.1f;

glm::vec3 Mouse(const yk::input::Input& input) {
    return {input.MousePosition(), 0};
}

}  // namespace

glm::vec3& ImputManager::PrebPosition() {
    static glm::vec3 position{0};
    return position;
}

TouchPhase ImputManager::GetPhase() {
    auto* input = yk::input::Input::Find();
    if (!input) return TouchPhase::None;
    // The press is tested before the held state, so a frame in which both are true reads Began and
    // restarts the drag at the press point.
    if (input->GetMouseButtonDown(yk::input::MouseButton::Left)) {
        PrebPosition() = Mouse(*input);
        return TouchPhase::Began;
    }
    if (input->GetMouseButton(yk::input::MouseButton::Left)) return TouchPhase::Moved;
    if (input->GetMouseButtonUp(yk::input::MouseButton::Left)) return TouchPhase::Ended;
    return TouchPhase::None;
}

glm::vec3 ImputManager::GetPosition() {
    auto* input = yk::input::Input::Find();
    if (!input || GetPhase() == TouchPhase::None) return glm::vec3(0);
    return Mouse(*input);
}

glm::vec3 ImputManager::GetDeltaPosition() {
    auto* input = yk::input::Input::Find();
    if (!input || GetPhase() == TouchPhase::None) return glm::vec3(0);
    glm::vec3 position = Mouse(*input);
    // On a press frame GetPhase above has just stored this same position, so the delta is zero. A
    // drag from x 100 to 130 gives 30, and 130 becomes the next base.
    glm::vec3 delta = position - PrebPosition();
    PrebPosition() = position;
    return delta;
}

bool ImputManager::IsInputControl() {
    auto* input = yk::input::Input::Find();
    return input && input->ControlHeld();
}

bool ImputManager::IsMouseRightButtonDown() {
    auto* input = yk::input::Input::Find();
    return input && input->GetMouseButtonDown(yk::input::MouseButton::Right);
}

bool ImputManager::IsInputScrollWheelDown() {
    auto* input = yk::input::Input::Find();
    return input && input->GetAxis("Mouse ScrollWheel") <= -kWheelSensitive;
}

bool ImputManager::IsInputKeyboadReturnDown() {
    auto* input = yk::input::Input::Find();
    return input && input->GetKeyDown(yk::input::Key::Return);
}

}  // namespace OrvLib::Imput
