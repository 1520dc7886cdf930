/*
 * Feeds touches into the named input that the keys also use, and writes key names onto controls.
 * OnScreenButton creates its virtual button at the first press and keeps it, while OnScreenStick
 * creates an axis and a button for each direction as it is dragged and drops them when let go.
 * Captions are filled once in Start, so a later change of binding does not reach them.
 */
#include "engine/player/on_screen_button.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/input/keys.h"

namespace TorvaneEngine {
namespace {

// A gamepad's stick presses its axis's button from half way.
constexpr float kPressTilt = 0.5f;

}  // namespace

YK_COMPONENT(OnScreenButton)
YK_COMPONENT(OnScreenStick)
YK_COMPONENT(KeyCaption)

void OnScreenButton::Describe(yk::Type<OnScreenButton>& type) {
    type.Field("_button", &OnScreenButton::_button).Field("_keyText", &OnScreenButton::_keyText);
}

// "LeftShift" becomes "Shift", but a key named just "Left" keeps its name, since stripping it
// would leave an empty label.
std::string OnScreenButton::KeyLabel(yk::input::Key key) {
    std::string name(yk::input::KeyName(key));
    for (std::string_view side : {"Left", "Right"})
        if (name.size() > side.size() && name.starts_with(side)) return name.substr(side.size());
    return name;
}

void OnScreenButton::Start() {
    if (!_keyText) return;
    const auto keys = yk::input::Input::ButtonKeys(_button);
    _keyText->SetText(keys.empty() ? std::string() : KeyLabel(keys.front()));
}

void KeyCaption::Describe(yk::Type<KeyCaption>& type) {
    type.Field("_button", &KeyCaption::_button).Field("_key", &KeyCaption::_key).Field("_text", &KeyCaption::_text);
}

void KeyCaption::Start() {
    if (!_text) return;
    std::optional<yk::input::Key> key;
    // A named button takes precedence over _key. If it has no bound key the caption is blank,
    // whereas an unknown key name throws.
    if (!_button.empty()) {
        const auto keys = yk::input::Input::ButtonKeys(_button);
        if (!keys.empty()) key = keys.front();
    } else {
        key = yk::input::KeyFromName(_key);
        if (!key) throw std::invalid_argument("no key named " + _key);
    }
    _text->SetText(key ? OnScreenButton::KeyLabel(*key) : std::string());
}

void OnScreenButton::OnPointerDown(yk::ui::PointerEventData&) {
    auto* input = yk::input::Input::Find();
    if (!input || _button.empty()) return;
    if (!_virtual) _virtual = std::make_unique<yk::input::VirtualButton>(*input, _button);
    _virtual->Press();
}

void OnScreenButton::OnPointerUp(yk::ui::PointerEventData&) {
    if (_virtual) _virtual->Release();
}

void OnScreenButton::OnDisable() {
    // Being switched off during a touch must release too, or the named button would stay held with
    // no finger on it.
    if (_virtual) _virtual->Release();
}

void OnScreenStick::Describe(yk::Type<OnScreenStick>& type) {
    type.Base<OrvLib::Imput::VirtualJoystick>();
}

void OnScreenStick::OnDrag(yk::ui::PointerEventData& event) {
    VirtualJoystick::OnDrag(event);
    Feed(_horizontal, "Horizontal", InputVector.x);
    // The joystick vector carries its vertical part in z, not y.
    Feed(_vertical, "Vertical", InputVector.z);
}

void OnScreenStick::OnPointerUp(yk::ui::PointerEventData& event) {
    VirtualJoystick::OnPointerUp(event);
    Let(_horizontal);
    Let(_vertical);
}

void OnScreenStick::OnDisable() {
    yk::ui::PointerEventData none;
    OnPointerUp(none);
}

void OnScreenStick::Feed(Channel& channel, const char* name, float value) {
    auto* input = yk::input::Input::Find();
    if (!input) return;
    if (!channel.axis) channel.axis = std::make_unique<yk::input::VirtualAxis>(*input, name);
    if (!channel.button) channel.button = std::make_unique<yk::input::VirtualButton>(*input, name);
    channel.axis->Update(value);
    const bool held = std::abs(value) >= kPressTilt;
    // Acts only when the tilt crosses the threshold: 0.3 to 0.6 presses once, further dragging at
    // 0.7 does nothing, and falling back to 0.4 releases. The sign plays no part, so -0.6 presses
    // as well.
    if (held && !channel.button->Held()) channel.button->Press();
    if (!held && channel.button->Held()) channel.button->Release();
}

// Dropping the handles takes the stick's sources off the names.
void OnScreenStick::Let(Channel& channel) {
    channel.axis.reset();
    channel.button.reset();
}

}  // namespace TorvaneEngine
