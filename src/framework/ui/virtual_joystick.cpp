/*
 * Turns presses and drags over a background image into a direction and moves the knob to match.
 * Releasing zeroes the vector and puts the knob back at rest. Horizontal and Vertical read that
 * vector and fall back on the input axes.
 */
#include "framework/ui/virtual_joystick.h"

#include <glm/geometric.hpp>

#include "platform/input/input.h"
#include "platform/objects/game_object.h"
#include "platform/ui/canvas.h"

namespace OrvLib::Imput {
namespace {

constexpr float kKnobTravel = 0.4f;

float Axis(std::string_view name) {
    const auto* input = yk::input::Input::Find();
    return input ? input->GetAxis(name) : 0.0f;
}

void PlaceKnob(yk::ui::Image* knob, glm::vec2 position) {
    if (!knob) return;
    if (auto* rect = knob->Owner().GetRectTransform()) {
        rect->anchoredPosition = position;
        rect->ApplyAnchors();
        rect->MarkDirty();
    }
}

}  // namespace

void VirtualJoystick::Describe(yk::Type<VirtualJoystick>& type) {
    type.Field("ImgBg", &VirtualJoystick::ImgBg).Field("ImgJoystick", &VirtualJoystick::ImgJoystick);
}

void VirtualJoystick::OnDrag(yk::ui::PointerEventData& event) {
    auto* background = ImgBg.Get();
    if (!background) return;
    auto* rect = background->Owner().GetRectTransform();
    yk::ui::Canvas* canvas = event.pressCanvas.Get();
    if (!canvas) canvas = background->Owner().GetComponentInParent<yk::ui::Canvas>();
    if (!rect || !canvas) return;
    const auto local = canvas->ScreenToLocal(*rect, event.position);
    if (!local) return;
    const glm::vec2 size = rect->Size();
    if (size.x <= 0 || size.y <= 0) return;
    // Over the image, local x runs from -width to 0 and y from 0 to height. On a 200x200
    // background, (-50, 150) gives -0.25 and 0.75, so the vector is (0.5, 0, 0.5) and the knob
    // lands at (40, 40).
    const float x = local->x / size.x;
    const float y = local->y / size.y;
    InputVector = {x * 2 + 1, 0, y * 2 - 1};
    // Only longer vectors are shortened: the corner (1, 0, 1) becomes about (0.71, 0, 0.71), while
    // small tilts keep their strength.
    if (glm::length(InputVector) > 1) InputVector = glm::normalize(InputVector);
    PlaceKnob(ImgJoystick.Get(), {InputVector.x * size.x * kKnobTravel, InputVector.z * size.y * kKnobTravel});
}

void VirtualJoystick::OnPointerUp(yk::ui::PointerEventData&) {
    InputVector = glm::vec3(0.0f);
    PlaceKnob(ImgJoystick.Get(), {0, 0});
}

float VirtualJoystick::Horizontal() const {
    // The fallback is decided per axis, so a purely vertical drag still reads the named axis here.
    return InputVector.x != 0 ? InputVector.x : Axis("Horizontal");
}

float VirtualJoystick::Vertical() const {
    return InputVector.z != 0 ? InputVector.z : Axis("Vertical");
}

YK_COMPONENT(VirtualJoystick)

}  // namespace OrvLib::Imput
