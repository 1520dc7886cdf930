// An on-screen stick: a drag over its background gives a direction of length at most 1; at rest the stick reads the
// named axes instead, so keys and gamepads steer through the same calls.
#pragma once

#include <glm/vec3.hpp>

#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"

namespace OrvLib::Imput {

/// The background's pivot is its lower right corner: over the image x runs from -1 (left) to 1 (right) and z from -1
/// (bottom) to 1 (top). The knob travels at most 0.4 of the background's size from its rest position.
class VirtualJoystick : public yk::Component,
                        public yk::ui::IPointerDownHandler,
                        public yk::ui::IDragHandler,
                        public yk::ui::IPointerUpHandler {
public:
    static void Describe(yk::Type<VirtualJoystick>& type);

    yk::Ref<yk::ui::Image> ImgBg;
    yk::Ref<yk::ui::Image> ImgJoystick;
    /// x horizontal, z vertical, y always 0.
    glm::vec3 InputVector{0.0f};

    void OnPointerDown(yk::ui::PointerEventData& event) override { OnDrag(event); }
    void OnDrag(yk::ui::PointerEventData& event) override;
    void OnPointerUp(yk::ui::PointerEventData& event) override;

    float Horizontal() const;
    float Vertical() const;
};

}  // namespace OrvLib::Imput
