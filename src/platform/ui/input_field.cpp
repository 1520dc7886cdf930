/*
 * Edits one line of text held as UTF-8, working on it as code points so that the caret is an index
 * into characters rather than bytes. Keys, committed text and IME composition act only while the
 * field is focused, and focus is gained in OnSelect and lost in OnDeselect. An edit decodes the
 * text, changes it, encodes it again and goes through Changed, which redraws before it tells
 * listeners. Every redraw goes through Show, which picks the stretch that fits the box from the
 * characters' advances and hands the same advances to PlaceCaret. The caret must stay between 0
 * and the number of code points.
 */
#include "platform/ui/input_field.h"

#include <cmath>
#include <numeric>

#include "platform/objects/runtime.h"
#include "platform/text/unicode.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_system.h"

namespace yk::ui {
namespace {

constexpr float caretWidth = 2;
/// Shown, then hidden, for this long each.
constexpr double caretBlinkHalfPeriod = 0.5;

/// The size in which the text lays out its line.
int LineSize(const Text& label) {
    // A best-fit label counts with the size it really used, once that is above 0; until then the
    // font size stands in. Measuring in another size than the label's would put the caret beside
    // the wrong character.
    return std::clamp(label.BestFit() && label.UsedSize() > 0 ? label.UsedSize() : label.FontSize(), 1,
                      text::Font::largestSize);
}

}  // namespace

void InputField::Describe(Type<InputField>& type) {
    type.Base<Selectable>()
        .Field("text", &InputField::_text)
        .Field("characterLimit", &InputField::_characterLimit)
        .Field("textComponent", &InputField::_textComponent)
        .Field("placeholder", &InputField::_placeholder)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
}

// Cleans first and compares after, so a text that differs only by line breaks or by what the limit
// cuts off raises no event. The caret keeps its index and is only pulled back: with limit 3,
// "abcd" and the caret at 4 become "abc" and 3.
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
    // Runs the current text through the new limit; if nothing is cut, SetText returns without
    // redrawing or notifying.
    SetText(_text);
}

void InputField::Start() {
    if (Text* label = _textComponent.Get()) {
        GameObject& caret = Runtime::Current().CreateObject("Caret", &label->Owner(), true);
        auto& image = caret.AddComponent<Image>();
        // The caret lies over the text, so it must not catch presses meant for the field.
        image.SetRaycastTarget(false);
        image.SetEnabled(false);
        _caretGraphic = image;
    }
    // Needed without a label too, as Show also sets the placeholder.
    Show();
}

void InputField::Update() {
    Image* caret = _caretGraphic.Get();
    if (!caret || !caret->Enabled()) return;
    // Blinking changes only the tint, so the caret's mesh is not rebuilt.
    const double shownFor = Runtime::Current().Time().unscaledTime - _blinkStart;
    // The first half of each period is the shown one: 1.3 s after the start the remainder is 0.3,
    // so the caret is on; at 1.7 s it is off.
    const bool on = std::fmod(shownFor, 2 * caretBlinkHalfPeriod) < caretBlinkHalfPeriod;
    caret->SetTint(on ? render::Color::White() : render::Color{1, 1, 1, 0});
}

// Only asks for the selection; the focus itself is set in OnSelect, so selecting from code and
// pressing take the same path.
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

// A field that was selected while not interactable never got focus, so it leaves here without
// raising onEndEdit. Uncommitted composition is dropped before Show, and listeners run last, when
// IsFocused is already false.
void InputField::OnDeselect() {
    Selectable::OnDeselect();
    if (!_focused) return;
    _focused = false;
    _composition.clear();
    Show();
    onEndEdit.Invoke(_text);
}

// Gives up the selection only if this field holds it, so that ending the edit can't deselect
// another object. The focus is cleared in OnDeselect.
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

void InputField::OnComposition(const std::string& utf8, int cursor) {
    if (!_focused) return;
    _composition = utf8;
    _compositionCursor = cursor;
    Show();
}

void InputField::Insert(std::u32string_view typed) {
    std::u32string chars = text::DecodeUtf8(_text);
    std::u32string add;
    for (char32_t c : typed)
        if (c != U'\n' && c != U'\r' && c != U'\t') add.push_back(c);
    // Only as much as still fits goes in: with limit 10 and 8 characters present, 5 typed ones are
    // cut to 2. Existing text is never shortened here.
    if (_characterLimit > 0) {
        const std::size_t room =
            chars.size() >= static_cast<std::size_t>(_characterLimit) ? 0 : _characterLimit - chars.size();
        if (add.size() > room) add.resize(room);
    }
    // Still redraws, because OnTextInput has just cleared the composition and the label may be
    // showing it.
    if (add.empty()) {
        Show();
        return;
    }
    chars.insert(static_cast<std::size_t>(_caret), add);
    _caret += static_cast<int>(add.size());
    _text = text::EncodeUtf8(chars);
    Changed();
}

// A listener may call SetText from the event; writing back an unchanged text returns early there,
// which ends the recursion.
void InputField::Changed() {
    Show();
    onValueChanged.Invoke(_text);
}

void InputField::Show() {
    std::u32string chars = text::DecodeUtf8(_text);
    int caretAt = std::min<int>(_caret, static_cast<int>(chars.size()));
    // The composition goes into the local copy only, so `_text` and `_caret` stay as they were
    // until it is committed.
    if (!_composition.empty()) {
        const std::u32string composed = text::DecodeUtf8(_composition);
        chars.insert(static_cast<std::size_t>(caretAt), composed);
        caretAt += std::clamp(_compositionCursor, 0, static_cast<int>(composed.size()));
    }
    // One line: a text wider than its box shows the stretch around the caret, and scrolls as the caret goes.
    std::vector<float> advances = Advances(chars);
    Text* label = _textComponent.Get();
    if (label && !advances.empty()) {
        // Leaves space for the caret itself after the last character.
        const float room = label->Rect().Rect().z - caretWidth;
        const auto width = [&](int from, int to) {
            return std::accumulate(advances.begin() + from, advances.begin() + to, 0.0f);
        };
        const int count = static_cast<int>(chars.size());
        // Starts from the last scroll, so the view moves only when it must. With advances of 10,
        // room for 35 and the caret after the sixth of six characters, `first` goes from 0 to 3.
        // The second loop moves back when text was deleted, so that no room stays empty while
        // characters are hidden on the left.
        int first = std::clamp(_scroll, 0, caretAt);
        while (first < caretAt && width(first, caretAt) > room) ++first;
        while (first > 0 && width(first - 1, count) <= room) --first;
        int end = caretAt;
        while (end < count && width(first, end + 1) <= room) ++end;
        _scroll = first;
        chars = chars.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
        advances = std::vector<float>(advances.begin() + first, advances.begin() + end);
        caretAt -= first;
    }
    if (label) {
        label->SetRichText(false);  // typed text is shown as typed, tags and all
        label->SetWrap(false);
        label->SetText(text::EncodeUtf8(chars));
    }
    if (Graphic* placeholder = _placeholder.Get()) placeholder->SetEnabled(_text.empty() && _composition.empty());
    PlaceCaret(advances, caretAt);
}

std::vector<float> InputField::Advances(const std::u32string& chars) const {
    const Text* label = _textComponent.Get();
    UiSystem* system = UiSystem::Find();
    if (!label || !system) return {};
    text::Font& font = system->Fonts().Get(label->Font());
    const int size = LineSize(*label);
    // The glyphs are requested before they are read below. A character without one gets 0, which
    // keeps one advance per character, as Show and PlaceCaret index by character.
    font.RequestCharacters(std::u32string_view(chars), size, label->Style());
    std::vector<float> advances;
    advances.reserve(chars.size());
    for (char32_t c : chars) {
        const auto glyph = font.CharacterInfo(c, size, label->Style());
        advances.push_back(glyph ? glyph->advance : 0);
    }
    return advances;
}

void InputField::PlaceCaret(const std::vector<float>& advances, int at) {
    Image* caret = _caretGraphic.Get();
    Text* label = _textComponent.Get();
    UiSystem* system = UiSystem::Find();
    if (!caret) return;
    caret->SetEnabled(_focused && label && system);
    // Without a label or system the advances are empty while `at` may be above 0, so nothing below
    // may run then.
    if (!caret->Enabled()) return;
    _blinkStart = Runtime::Current().Time().unscaledTime;
    caret->SetTint(render::Color::White());
    caret->SetColor(label->Color());

    const float before = std::accumulate(advances.begin(), advances.begin() + at, 0.0f);
    const float whole = std::accumulate(advances.begin(), advances.end(), 0.0f);
    text::Font& font = system->Fonts().Get(label->Font());
    const int size = LineSize(*label);
    const glm::vec4 box = label->Rect().Rect();
    // The anchors count row by row from the upper left: 4 gives column 1 and row 1, the middle.
    const int column = static_cast<int>(label->Alignment()) % 3;
    const int row = static_cast<int>(label->Alignment()) / 3;
    // In a box from -100 that is 200 wide, centred text 50 wide with 30 before the caret gives
    // -100 + 30 + 75 = 5.
    float x = box.x + before;
    if (column == 1) x += (box.z - whole) / 2;
    if (column == 2) x += box.z - whole;
    const text::FontMetrics metrics = font.Metrics(size);
    const float height = metrics.ascent - metrics.descent;
    float top = box.y + box.w;
    if (row == 1) top = box.y + box.w / 2 + height / 2;
    if (row == 2) top = box.y + height;

    RectTransform& rect = caret->Rect();
    const glm::vec2 centre{box.x + box.z / 2, box.y + box.w / 2};
    const glm::vec2 size2{caretWidth, height};
    const glm::vec2 at2 = glm::vec2{x + caretWidth / 2, top - height / 2} - centre;
    if (rect.sizeDelta != size2 || rect.anchoredPosition != at2) {
        rect.sizeDelta = size2;
        rect.anchoredPosition = at2;
        rect.MarkDirty();
    }
    // Reports the caret's box in world space as corner and size, with the label's scale included.
    if (system->textCaretMoved) {
        const glm::mat4 toWorld = label->GetTransform().LocalToWorld();
        const glm::vec4 low = toWorld * glm::vec4(x, top - height, 0, 1);
        const glm::vec4 high = toWorld * glm::vec4(x + caretWidth, top, 0, 1);
        system->textCaretMoved({low.x, low.y, high.x - low.x, high.y - low.y});
    }
}

YK_COMPONENT(InputField)

}  // namespace yk::ui
