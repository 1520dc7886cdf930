#include "engine/player/on_screen_button.h"

#include "platform/input/keys.h"

namespace TorvaneEngine {

YK_COMPONENT(OnScreenButton)

void OnScreenButton::Describe(yk::Type<OnScreenButton>& type) {
    type.Field("_button", &OnScreenButton::_button).Field("_keyText", &OnScreenButton::_keyText);
}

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
    if (_virtual) _virtual->Release();
}

}  // namespace TorvaneEngine
