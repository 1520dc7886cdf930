#include "platform/ui/input_field.h"

#include "platform/text/unicode.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_system.h"

namespace yk::ui {

void InputField::Describe(Type<InputField>& type) {
    type.Base<Selectable>()
        .Field("text", &InputField::_text)
        .Field("characterLimit", &InputField::_characterLimit)
        .Field("textComponent", &InputField::_textComponent)
        .Field("placeholder", &InputField::_placeholder)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
}

void InputField::SetText(std::string text) {
    std::u32string chars = text::DecodeUtf8(text);
    std::erase_if(chars, [](char32_t c) { return c == U'\n' || c == U'\r'; });
    if (_characterLimit > 0 && chars.size() > static_cast<std::size_t>(_characterLimit))
        chars.resize(static_cast<std::size_t>(_characterLimit));
    std::string clean = text::EncodeUtf8(chars);
    if (clean == _text) return;
    _text = std::move(clean);
    _caret = std::min(_caret, static_cast<int>(chars.size()));
    Changed();
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit;
    SetText(_text);
}

void InputField::Start() {
    Show();
}

void InputField::OnPointerDown(PointerEventData& event) {
    Selectable::OnPointerDown(event);
    if (event.button != PointerButton::Left || !IsInteractable()) return;
    if (auto* system = UiSystem::Find()) system->Events().SetSelected(&Owner());
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (!IsInteractable()) return;
    _focused = true;
    _caret = static_cast<int>(text::DecodeUtf8(_text).size());
    Show();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    if (!_focused) return;
    _focused = false;
    _composition.clear();
    Show();
    onEndEdit.Invoke(_text);
}

void InputField::EndEdit() {
    if (auto* system = UiSystem::Find(); system && system->Events().Selected() == &Owner())
        system->Events().SetSelected(nullptr);
}

void InputField::OnKey(const KeyEventData& key) {
    if (!_focused) return;
    std::u32string chars = text::DecodeUtf8(_text);
    const int length = static_cast<int>(chars.size());
    switch (key.key) {
        case Key::Backspace:
            if (_caret > 0) {
                chars.erase(static_cast<std::size_t>(_caret - 1), 1);
                --_caret;
                _text = text::EncodeUtf8(chars);
                Changed();
            }
            break;
        case Key::Delete:
            if (_caret < length) {
                chars.erase(static_cast<std::size_t>(_caret), 1);
                _text = text::EncodeUtf8(chars);
                Changed();
            }
            break;
        case Key::Left:
            _caret = std::max(0, _caret - 1);
            Show();
            break;
        case Key::Right:
            _caret = std::min(length, _caret + 1);
            Show();
            break;
        case Key::Home:
            _caret = 0;
            Show();
            break;
        case Key::End:
            _caret = length;
            Show();
            break;
        case Key::Return:
        case Key::KeypadEnter:
        case Key::Escape: EndEdit(); break;
        default: break;
    }
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!_focused) return;
    _composition.clear();  // committed text replaces what was being composed
    Insert(text::DecodeUtf8(utf8));
}

void InputField::OnComposition(const std::string& utf8, int) {
    if (!_focused) return;
    _composition = utf8;
    Show();
}

void InputField::Insert(std::u32string_view typed) {
    std::u32string chars = text::DecodeUtf8(_text);
    std::u32string add;
    for (char32_t c : typed)
        if (c != U'\n' && c != U'\r' && c != U'\t') add.push_back(c);
    if (_characterLimit > 0) {
        const std::size_t room =
            chars.size() >= static_cast<std::size_t>(_characterLimit) ? 0 : _characterLimit - chars.size();
        if (add.size() > room) add.resize(room);
    }
    if (add.empty()) {
        Show();
        return;
    }
    chars.insert(static_cast<std::size_t>(_caret), add);
    _caret += static_cast<int>(add.size());
    _text = text::EncodeUtf8(chars);
    Changed();
}

void InputField::Changed() {
    Show();
    onValueChanged.Invoke(_text);
}

void InputField::Show() {
    std::string shown = _text;
    if (!_composition.empty()) {
        std::u32string chars = text::DecodeUtf8(_text);
        chars.insert(static_cast<std::size_t>(std::min<int>(_caret, static_cast<int>(chars.size()))),
                     text::DecodeUtf8(_composition));
        shown = text::EncodeUtf8(chars);
    }
    if (Text* label = _textComponent.Get()) {
        label->SetRichText(false);  // typed text is shown as typed, tags and all
        label->SetText(shown);
    }
    if (Graphic* placeholder = _placeholder.Get()) placeholder->SetEnabled(shown.empty());
}

YK_COMPONENT(InputField)

}  // namespace yk::ui
