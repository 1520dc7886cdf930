// One line of text entry, with the IME's composition and paste.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace yk::ui {

/// Edits one line of UTF-8 text shown in `textComponent`. Pressing it selects it, which starts the platform's
/// text entry; typed and pasted text goes in at the caret (line breaks dropped, at most `characterLimit` code
/// points when that is above 0), and the IME's composition shows at the caret until it is committed. Backspace,
/// Delete, Left, Right, Home and End edit and move; Return or Escape ends the edit. `onValueChanged` fires on every
/// change, `onEndEdit` when it loses the selection. `placeholder` shows while it is empty. While it has focus a
/// caret in the text's colour blinks at the insertion point (inside the composition, where the IME puts its
/// cursor); it shows at once after every edit or move.
class InputField : public Selectable, public ITextEntryHandler {
public:
    static void Describe(Type<InputField>& type);

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    bool IsFocused() const { return _focused; }
    /// In code points from the start.
    int CaretPosition() const { return _caret; }
    const std::string& Composition() const { return _composition; }
    /// Made under the text on start; none before, or without a text.
    Image* CaretGraphic() const { return _caretGraphic.Get(); }

    void Start() override;
    void Update() override;
    void OnPointerDown(PointerEventData& event) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnKey(const KeyEventData& key) override;
    void OnTextInput(const std::string& utf8) override;
    void OnComposition(const std::string& utf8, int cursor) override;

private:
    void Insert(std::u32string_view text);
    void Changed();
    void Show();
    void EndEdit();
    /// Each character's advance in the text's font and size, as its line lays them out.
    std::vector<float> Advances(const std::u32string& chars) const;
    void PlaceCaret(const std::vector<float>& advances, int at);

    std::string _text;
    int _characterLimit = 0;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    bool _focused = false;
    int _caret = 0;
    /// The first character shown, where the text is wider than its box.
    int _scroll = 0;
    std::string _composition;
    int _compositionCursor = 0;
    Ref<Image> _caretGraphic;
    double _blinkStart = 0;
};

}  // namespace yk::ui
