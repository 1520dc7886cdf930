// Text on a canvas, and the game's fonts by family name.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/text/font.h"
#include "platform/text/text_layout.h"
#include "platform/ui/graphic.h"

// Names for data; found by argument-dependent lookup, so they live beside the enums.
namespace text {
inline std::span<const std::pair<text::TextAnchor, const char*>> EnumNames(text::TextAnchor) {
    using A = text::TextAnchor;
    static constexpr std::pair<A, const char*> names[] = {
        {A::UpperLeft, "upper-left"},   {A::UpperCenter, "upper-center"},   {A::UpperRight, "upper-right"},
        {A::MiddleLeft, "middle-left"}, {A::MiddleCenter, "middle-center"}, {A::MiddleRight, "middle-right"},
        {A::LowerLeft, "lower-left"},   {A::LowerCenter, "lower-center"},   {A::LowerRight, "lower-right"},
    };
    return names;
}
inline std::span<const std::pair<text::FontStyle, const char*>> EnumNames(text::FontStyle) {
    using S = text::FontStyle;
    static constexpr std::pair<S, const char*> names[] = {
        {S::Normal, "normal"}, {S::Bold, "bold"}, {S::Italic, "italic"}, {S::BoldAndItalic, "bold-italic"}};
    return names;
}
}  // namespace text

namespace yk::ui {

/// The fonts by family name: "RocknRoll One" for titles, buttons and numbers, "BIZ UDPGothic" for body text. Each
/// is opened on first use and lives as long as the UI system.
class FontLibrary {
public:
    static constexpr const char* titleFamily = "RocknRoll One";
    static constexpr const char* bodyFamily = "BIZ UDPGothic";

    FontLibrary();
    ~FontLibrary();
    /// Throws std::invalid_argument for a family the game does not ship.
    text::Font& Get(const std::string& family);
    bool Knows(const std::string& family) const { return _files.contains(family); }

private:
    struct Files {
        std::string regular, bold;
    };
    std::map<std::string, Files> _files;
    std::map<std::string, std::unique_ptr<text::Font>> _fonts;
};

/// UTF-8 text laid out in its rect: wrapping, nine alignments, `<color=#rrggbb>` tags, line spacing, and optionally
/// the largest size between `minSize` and `maxSize` that fits (best fit). Setting an equal text does nothing; a
/// change rebuilds the mesh once and asks the layout above to be redone. When the font's glyph texture is rebuilt
/// every text on it is rebuilt.
class Text : public Graphic {
public:
    static void Describe(Type<Text>& type);
    ~Text() override;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    const std::string& Font() const { return _font; }
    void SetFont(std::string family);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    text::FontStyle Style() const { return _style; }
    void SetStyle(text::FontStyle style);
    text::TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(text::TextAnchor alignment);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    bool RichText() const { return _richText; }
    void SetRichText(bool rich);
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool bestFit, int minSize = 10, int maxSize = 40);

    /// The size used in the last build (differs from FontSize with best fit).
    int UsedSize() const { return _usedSize; }
    const text::TextLayout& Layout() const { return _layout; }

    float PreferredWidth() const override;
    float PreferredHeight() const override;

    const render::Texture* MainTexture() const override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void PopulateMesh(UiMesh& mesh) override;
    void PrepareTexture() override;

private:
    text::Font* ResolveFont() const;
    text::TextSettings Settings(int size) const;
    void Changed();

    std::string _text;
    std::string _font = FontLibrary::bodyFamily;
    int _fontSize = 24;
    text::FontStyle _style = text::FontStyle::Normal;
    text::TextAnchor _alignment = text::TextAnchor::UpperLeft;
    float _lineSpacing = 1;
    bool _wrap = true;
    bool _richText = true;
    bool _bestFit = false;
    int _minSize = 10;
    int _maxSize = 40;

    int _usedSize = 0;
    text::TextLayout _layout;
    text::Font* _listenedFont = nullptr;
    int _listener = -1;
};

}  // namespace yk::ui
