// The battle's touch controls: a button on the screen that presses a named button as its key would, and shows that
// key on its face so the keyboard player learns it too; and the stick, which steers through the named axes.
#pragma once

#include <memory>
#include <string>

#include "framework/ui/virtual_joystick.h"
#include "platform/input/input.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

namespace TorvaneEngine {

/// Holds the named button (`_button`: "Jump", "Atack", "Dash", a skill) from pointer down to pointer up, or until it
/// is switched off. `_keyText` shows the first key bound to the button ("J", "Space", "Shift").
class OnScreenButton final : public yk::Component,
                             public yk::ui::IPointerDownHandler,
                             public yk::ui::IPointerUpHandler {
public:
    static void Describe(yk::Type<OnScreenButton>& type);

    /// The shown name of a key: modifier keys without their side.
    static std::string KeyLabel(yk::input::Key key);
    const std::string& ButtonName() const { return _button; }

    void OnPointerDown(yk::ui::PointerEventData& event) override;
    void OnPointerUp(yk::ui::PointerEventData& event) override;

    void Start() override;
    void OnDisable() override;

private:
    std::string _button;
    yk::Ref<yk::ui::Text> _keyText;
    std::unique_ptr<yk::input::VirtualButton> _virtual;
};

/// Shows a key on a control that acts on a tap of its own (a swap portrait, the pause button): the first key bound
/// to the named button `_button`, or else the key named by `_key`.
class KeyCaption final : public yk::Component {
public:
    static void Describe(yk::Type<KeyCaption>& type);

    void Start() override;

private:
    std::string _button;
    std::string _key;
    yk::Ref<yk::ui::Text> _text;
};

/// The on-screen stick. While it is dragged its direction feeds the named axes "Horizontal" and "Vertical", and
/// pushed at least half way along one of them it holds that axis's button, as a gamepad's stick does, so that the
/// member runs, crouches and breaks free by the same names as with keys. Letting go or switching it off gives both
/// back.
class OnScreenStick final : public OrvLib::Imput::VirtualJoystick {
public:
    static void Describe(yk::Type<OnScreenStick>& type);

    void OnDrag(yk::ui::PointerEventData& event) override;
    void OnPointerUp(yk::ui::PointerEventData& event) override;
    void OnDisable() override;

private:
    struct Channel {
        std::unique_ptr<yk::input::VirtualAxis> axis;
        std::unique_ptr<yk::input::VirtualButton> button;
    };
    void Feed(Channel& channel, const char* name, float value);
    void Let(Channel& channel);

    Channel _horizontal, _vertical;
};

}  // namespace TorvaneEngine
