// The text element of story screens: marked-up text laid out with Japanese line breaking, ruby and emphasis marks,
// underlines, strike lines and dashes, of which only the first `LengthOfView` characters are drawn. It reports where
// the shown text ends and the rectangles of its link, tips and sound runs.
#pragma once

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/atlas.h"
#include "platform/render/content_assets.h"
#include "platform/text/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "story/presentation/lib/story_event.h"
#include "story/presentation/lib/text_parser.h"

namespace story {

class NovelText;
class NovelTextGenerator;

/// The line-breaking tables.
class NovelTextSettings {
public:
    NovelTextSettings();

    const std::u16string& AutoIndentation() const { return _autoIndentation; }
    const std::u16string& KinsokuTop() const { return _kinsokuTop; }
    const std::u16string& KinsokuEnd() const { return _kinsokuEnd; }
    const std::u16string& IgnoreLetterSpace() const { return _ignoreLetterSpace; }
    const std::u16string& WordWrapSeparator() const { return _wordWrapSeparator; }
    void SetAutoIndentation(std::u16string text) { _autoIndentation = std::move(text); }
    void SetForceIgonreJapaneseKinsoku(bool value) { _forceIgonreJapaneseKinsoku = value; }

    /// True when no break may fall between `prev` and `current`.
    bool CheckWordWrap(const NovelTextGenerator& generator, char16_t current, char16_t prev) const;
    bool CheckWordWrapDefaultEnd(char16_t c) const;
    bool CheckWordWrapDefaultTop(char16_t c) const;
    bool CheckKinsokuEnd(char16_t c) const { return _kinsokuEnd.find(c) != std::u16string::npos; }
    bool CheckKinsokuTop(char16_t c) const { return _kinsokuTop.find(c) != std::u16string::npos; }
    bool IsIgonreLetterSpace(char16_t current, char16_t next) const;
    bool IsAutoIndentation(char16_t c) const { return _autoIndentation.find(c) != std::u16string::npos; }

private:
    std::u16string _autoIndentation;
    std::u16string _kinsokuTop;
    std::u16string _kinsokuEnd;
    std::u16string _ignoreLetterSpace;
    std::u16string _wordWrapSeparator;
    bool _forceIgonreJapaneseKinsoku = false;
};

/// Sprites shown in place of characters: a sprite named by a hexadecimal code also stands for that character.
class NovelTextEmojiData {
public:
    NovelTextEmojiData(int size, std::vector<const render::Sprite*> sprites)
        : _size(size), _spriteTbl(std::move(sprites)) {}
    int Size() const;
    bool Contains(char16_t c) const { return GetSprite(c) != nullptr; }
    const render::Sprite* GetSprite(char16_t c) const;
    const render::Sprite* GetSprite(const std::u16string& name) const;
    /// Character -> sprite, for sprites named by a hexadecimal code of one UTF-16 unit; made on first use.
    const std::vector<std::pair<char16_t, const render::Sprite*>>& SpriteDictionary() const;
    /// Sprite name -> sprite; made on first use.
    const std::vector<std::pair<std::u16string, const render::Sprite*>>& SpriteDictionaryStringKey() const;
    void MakeDictionary() const;

private:
    int _size;
    std::vector<const render::Sprite*> _spriteTbl;
    mutable bool _made = false;
    mutable std::vector<std::pair<char16_t, const render::Sprite*>> _spriteDictionary;
    mutable std::vector<std::pair<std::u16string, const render::Sprite*>> _spriteDictionaryStringKey;
};

/// One laid-out character.
class NovelTextCharacter {
public:
    NovelTextCharacter(const CharData& data, const NovelTextGenerator& generator);
    /// A ruby character: its own size and style.
    NovelTextCharacter(const CharData& data, int fontSize, FontStyle style, const NovelTextGenerator& generator);

    char16_t Char() const { return charData.Char; }
    const CharData::CustomCharaInfo& CustomInfo() const { return charData.CustomInfo; }
    float PositionX() const { return X0 + OffsetX; }
    float PositionY() const { return Y0 + OffsetY; }
    float BeginPositionX() const { return PositionX() - RubySpaceSize; }
    float EndPositionX() const { return PositionX() + Width + RubySpaceSize; }
    bool IsBr() const { return charData.IsBr(); }
    bool IsBrOrAutoBr() const { return IsAutoLineBreak || IsBr(); }
    bool IsCustomBlank() const { return _isError || _customSpace || IsBr(); }
    bool IsBlank() const;
    bool IsNoFontData() const { return IsCustomBlank() || IsSprite; }
    bool IsDisableAutoLineBreak() const;
    bool IsError() const { return _isError; }
    const std::optional<text::GlyphInfo>& CharInfo() const { return _charInfo; }

    void InitPositionX(float x) {
        X0 = x;
        OffsetX = 0;
    }
    void InitPositionY(float y) {
        Y0 = y;
        OffsetY = 0;
    }
    void ApplyOffsetX(float x) { OffsetX += x; }
    void ApplyOffsetY(float y) { OffsetY += y; }
    bool TrySetCharacterInfo(text::Font& font);
    void SetError() {
        _isError = true;
        Width = static_cast<float>(FontSize);
    }
    /// Quads in the default colour; a dash is drawn as a stretched glyph of three quads.
    void MakeVerts(render::Color defaultColor, const NovelTextGenerator& generator);
    /// The glyph's box and coordinates on the four vertices, a tenth of the font size above the baseline.
    static void SetCharacterInfoToVertex(std::vector<render::Vertex>& verts, const NovelTextCharacter& character,
                                         const text::GlyphInfo& info);
    /// The quad from `first` on spans minX to maxX.
    static void SetVertexX(std::vector<render::Vertex>& verts, std::size_t first, float minX, float maxX);
    static void SetVertexUV(std::vector<render::Vertex>& verts, std::size_t first, glm::vec2 bottomLeft,
                            glm::vec2 bottomRight, glm::vec2 topRight, glm::vec2 topLeft);
    /// The emoji sprite of the character, else the one its emoji tag names; none without emoji data.
    const render::Sprite* FindSprite(const NovelTextGenerator& generator) const;
    /// For an emoji character whose sprite is found: an image object under the element's rectangle, sized by the
    /// font size and placed over the character's slot.
    yk::GameObject* AddGraphicObject(yk::GameObject& parent, const NovelTextGenerator& generator) const;

    CharData charData;
    bool IsAutoLineBreak = false;
    std::vector<render::Vertex> Verts;
    text::FontStyle Style = text::FontStyle::Normal;
    int DefaultFontSize = 0;
    int FontSize = 0;
    float X0 = 0;
    float Y0 = 0;
    float OffsetX = 0;
    float OffsetY = 0;
    float Width = 0;
    float RubySpaceSize = 0;
    bool IsVisible = false;
    bool IsSprite = false;
    const render::Sprite* Sprite = nullptr;

private:
    std::optional<text::GlyphInfo> _charInfo;
    bool _customSpace = false;
    bool _isError = false;
    render::Color _effectColor = render::Color::White();
};

/// One line of laid-out characters.
class NovelTextLine {
public:
    std::vector<NovelTextCharacter*> Characters;
    int MaxFontSize = 0;
    float Width = 0;
    float TotalHeight = 0;
    float Y0 = 0;
    bool IsOver = false;

    void AddCharaData(NovelTextCharacter& character) { Characters.push_back(&character); }
    void EndCharaData(const NovelText& text);
    void SetLineY(float y);
    /// Moves the characters right by the line's share of the free width.
    void ApplyTextAnchorX(float pivotX, float maxWidth);
    void ApplyTextAnchorY(float offsetY);
    void ApplyOffset(float x, float y);
};

/// A ruby (or the marks of an emphasis run) over its base characters.
class NovelTextGeneratorAdditionalRuby {
public:
    /// The base characters: the one at the index and those after it that continue its ruby.
    NovelTextGeneratorAdditionalRuby(std::vector<NovelTextCharacter>& characters, std::size_t index,
                                     const NovelTextGenerator& generator);

    std::vector<NovelTextCharacter>& RubyList() { return _rubyList; }
    const std::vector<NovelTextCharacter>& RubyList() const { return _rubyList; }
    const std::vector<NovelTextCharacter*>& StringData() const { return _stringData; }
    NovelTextCharacter& TopCharacter() const { return *_stringData.front(); }
    float RubyWidth() const { return _rubyWidth; }
    float StringWidth() const { return _stringWidth; }
    bool IsWideType() const { return _rubyWidth > _stringWidth; }

    void InitAfterCharacterInfo(const NovelTextGenerator& generator);
    void InitPosition(const NovelTextGenerator& generator);
    /// The ruby characters whose centres lie left of the end of the shown text, or all once its line is passed.
    void AddDrawVertex(std::vector<render::Vertex>& verts, float endX, float endY) const;

private:
    std::vector<NovelTextCharacter> _rubyList;
    std::vector<NovelTextCharacter*> _stringData;
    const NovelTextLine* _textLine = nullptr;
    float _rubyWidth = 0;
    float _stringWidth = 0;
};

/// An underline or strike line over a run of characters; split where the run crosses a line end.
class NovelTextGeneratorAdditionalLine {
public:
    enum class Types { UnderLine = 0, Strike = 1 };

    /// The run that starts at the index and goes on until `IsLineEnd`.
    NovelTextGeneratorAdditionalLine(Types type, std::vector<NovelTextCharacter>& characters, std::size_t index,
                                     const NovelTextGenerator& generator);
    /// `count` characters of the source's run from `index` on.
    NovelTextGeneratorAdditionalLine(const NovelTextGeneratorAdditionalLine& source, std::size_t index,
                                     std::size_t count, const NovelTextGenerator& generator);

    Types LineType() const { return _type; }
    NovelTextCharacter& CharacteData() { return *_characteData; }
    const NovelTextCharacter& CharacteData() const { return *_characteData; }
    const std::vector<NovelTextCharacter*>& StringData() const { return _stringData; }
    NovelTextCharacter& TopCharacter() const { return *_stringData.front(); }

    /// A character that no longer carries the line, or starts a line of its own.
    bool IsLineEnd(const NovelTextCharacter& character) const;
    /// Finds the text line that holds the first character.
    void InitTextLine(const NovelTextGenerator& generator);
    /// The pieces of the run that lie on other text lines, taken out of this one.
    std::vector<NovelTextGeneratorAdditionalLine> MakeOtherLineInTextLineSub(const NovelTextGenerator& generator);
    std::vector<NovelTextGeneratorAdditionalLine> MakeOtherLineInTextLine(const NovelTextGenerator& generator);
    void InitPosition(const NovelTextGenerator& generator);
    /// The line up to the last shown character, in that character's colour.
    void AddDrawVertex(std::vector<render::Vertex>& verts, glm::vec2 endPosition, const NovelTextGenerator& generator);

private:
    void InitSub(Types type, const NovelTextGenerator& generator);

    Types _type = Types::UnderLine;
    std::vector<NovelTextCharacter*> _stringData;
    std::unique_ptr<NovelTextCharacter> _characteData;
    const NovelTextLine* _textLine = nullptr;
};

/// The rubies, underlines and strike lines of one text.
class NovelTextGeneratorAdditional {
public:
    NovelTextGeneratorAdditional(std::vector<NovelTextCharacter>& characters, const NovelTextGenerator& generator);

    const std::vector<NovelTextGeneratorAdditionalLine>& LineList() const { return _lineList; }
    const std::vector<NovelTextGeneratorAdditionalRuby>& RubyList() const { return _rubyList; }

    void InitAfterCharacterInfo(const NovelTextGenerator& generator);
    /// Splits the lines at line ends and places every extra over the aligned characters.
    void InitPosition(const NovelTextGenerator& generator);
    bool TrySetFontCharcters(text::Font& font);
    /// The lines' own characters, then the ruby characters.
    std::vector<const NovelTextCharacter*> MakeCharacterList() const;
    void MakeVerts(render::Color color, const NovelTextGenerator& generator);
    void AddVerts(std::vector<render::Vertex>& verts, glm::vec2 endPosition, const NovelTextGenerator& generator);
    /// Half a letter space before a ruby that is not wider than its base.
    float GetTopLetterSpace(const NovelTextCharacter& character, const NovelTextGenerator& generator) const;
    /// For the first character of a ruby, the wider of the base and the ruby.
    float GetMaxWidth(const NovelTextCharacter& character) const;

private:
    std::vector<NovelTextGeneratorAdditionalLine> _lineList;
    std::vector<NovelTextGeneratorAdditionalRuby> _rubyList;
};

/// One clickable run and its rectangles on the shown lines, in the element's local space.
struct NovelTextHitArea {
    std::vector<NovelTextCharacter*> Characters;
    std::string Arg;
    CharData::HitEventTypes HitEventType = CharData::HitEventTypes::Link;
    std::vector<render::Rect> HitAreaList;

    /// One rectangle per shown line piece of the run.
    void RefreshHitAreaList(const NovelText& text);
    /// The piece's extent, one line height tall around its font size.
    static render::Rect MakeHitArea(const std::vector<NovelTextCharacter*>& piece, const NovelText& text);
};

/// Lays out the element's text: characters, lines, extras, alignment, preferred sizes.
class NovelTextGenerator {
public:
    enum WordWraps { Default = 1, JapaneseKinsoku = 2 };
    enum class ChagneTypes { None = 0, VertexOnly = 1, All = 2 };

    explicit NovelTextGenerator(NovelText& text) : _novelText(&text) {}

    NovelText& Text() const { return *_novelText; }
    char16_t DashChar() const { return _dashChar == 0 ? CharData::Dash : _dashChar; }
    float SupOrSubSizeScale() const { return _supOrSubSizeScale; }
    float Space() const { return _space; }
    float LetterSpaceSize() const { return _letterSpaceSize; }
    float RubySizeScale() const { return _rubySizeScale; }
    int WordWrapType() const { return _wordWrap; }
    const NovelTextSettings* TextSettings() const { return _textSettings.get(); }
    const NovelTextEmojiData* EmojiData() const { return _emojiData.get(); }
    void SetLetterSpaceSize(float value);
    void SetSpace(float value);
    void SetWordWrapType(int value);
    void SetTextSettings(std::shared_ptr<const NovelTextSettings> settings);
    void SetEmojiData(std::shared_ptr<const NovelTextEmojiData> data);
    void SetRubySizeScale(float value);
    void SetSupOrSubSizeScale(float value);

    const std::shared_ptr<TextData>& GetTextData() const { return _textData; }
    std::vector<NovelTextCharacter>& Characters() { return _characterDataList; }
    const std::vector<NovelTextLine>& Lines() const { return _lineDataList; }
    const std::vector<NovelTextHitArea>& HitGroupLists() const { return hitGroupLists; }
    /// The extras of the current text; none before the first.
    const NovelTextGeneratorAdditional* Additional() const { return _additional.get(); }
    float Height() const { return _height; }
    glm::vec2 EndPosition() const { return _endPosition; }
    ChagneTypes CurrentChangeType() const { return _currentChangeType; }
    void SetCurrentChangeType(ChagneTypes type) { _currentChangeType = type; }
    bool IsChangedAll() const { return _currentChangeType == ChagneTypes::All; }
    void ChangeAll() {
        _preferredWidth = 0;
        _currentChangeType = ChagneTypes::All;
    }
    void ClearCurrentChangeType() { _currentChangeType = ChagneTypes::None; }
    void ClearPreferredWidth() { _preferredWidth = 0; }
    int LengthOfView() const { return _lengthOfView; }
    void SetLengthOfView(int length);
    int CurrentLengthOfView() const;
    void SetRebuildFont() { _isRebuidFont = true; }
    bool IsRebuidFont() const { return _isRebuidFont; }
    /// Writes the layout's debug messages.
    bool IsDebugLog() const;
    /// True while the font is asked to render glyphs: the layout and the mesh stay out meanwhile.
    bool CheckRequestingCharactersInTextureError() const;

    bool TryUpdateTextData(const std::u16string& text);
    bool TryUpdateLineData(bool updateText);
    float ClacXPosition(std::vector<NovelTextCharacter>& characters, bool autoLineBreak, bool applyX,
                        float maxWidth) const;
    /// Breaks the lines and places every character.
    float ApplyXPosition(std::vector<NovelTextCharacter>& characters, float maxWidth) const {
        return ClacXPosition(characters, true, true, maxWidth);
    }
    /// The widest line with only the text's own line breaks; no character changes.
    float CalcPreferredWidth(std::vector<NovelTextCharacter>& characters) const {
        return ClacXPosition(characters, false, false, std::numeric_limits<float>::max());
    }
    static bool IsOverMaxWidth(float x, float width, float maxWidth) { return x > 0 && x + width > maxWidth; }
    static bool IsOverMaxHeight(float height, float maxHeight) { return height > maxHeight; }
    int GetAutoLineBreakIndex(std::vector<NovelTextCharacter>& characters, int beginIndex, int index) const;
    bool CheckWordWrap(const NovelTextCharacter& current, const NovelTextCharacter& prev) const;
    void ApplyTextAnchor(float maxWidth, float maxHeight);
    void ApplyOffset(float maxWidth, float maxHeight);
    /// A new layout, when the text or the rectangle asks for one, aligned, with its extras and hit runs.
    void CalcPreferredHeight();
    void CalcPreferredWidth();
    float PreferredHeight();
    float PreferredWidth();
    void Refresh();
    /// The per-frame step: a pending full rebuild is done, and emoji images follow what is shown.
    void ForceUpdate();
    void CreateVertex(std::vector<render::Vertex>& verts);
    void RefreshEndPosition();
    float GetTopLetterSpace(const NovelTextCharacter& c) const;
    float GetMaxWidth(const NovelTextCharacter& c) const;

    /// One batch of glyphs to render.
    struct RequestCharactersInfo {
        std::u32string characters;
        int size = 0;
        text::FontStyle style = text::FontStyle::Normal;
    };
    /// The text's characters and then the extras', by size and style, without those that need no glyph.
    std::vector<RequestCharactersInfo> MakeRequestCharactersInfoList() const;

private:
    /// Lays out afresh when the text or the rectangle changed; false when nothing did.
    bool UpdateLayout();
    void CreateCharacterDataList();
    void InitFontCharactes(text::Font& font);
    bool TryeSetFontCharcters(text::Font& font);
    void RequestCharactersInTexture(text::Font& font);
    /// The last resort: what the font still cannot supply becomes a blank as wide as its size.
    void SetFontCharcters(text::Font& font);
    void CreateLineList(float maxHeight);
    void MakeHitGroups();
    void RefreshHitArea();
    void MakeVerts();
    void CreateVertexList(std::vector<render::Vertex>* verts, int max);
    void UpdateGraphicObjectList();
    void ClearGraphicObjectList();
    int ParseWordWrap(std::vector<NovelTextCharacter>& characters, int beginIndex, int index) const;

    NovelText* _novelText;
    int _lengthOfView = -1;
    char16_t _dashChar = CharData::Dash;
    float _supOrSubSizeScale = 0.5f;
    float _space = -1;
    float _letterSpaceSize = 1;
    std::shared_ptr<const NovelTextEmojiData> _emojiData;
    float _rubySizeScale = 0.5f;
    int _wordWrap = Default | JapaneseKinsoku;
    std::shared_ptr<const NovelTextSettings> _textSettings;

    std::shared_ptr<TextData> _textData;
    std::vector<NovelTextCharacter> _characterDataList;
    std::unique_ptr<NovelTextGeneratorAdditional> _additional;
    std::vector<NovelTextLine> _lineDataList;
    std::vector<NovelTextHitArea> hitGroupLists;
    std::vector<std::pair<NovelTextCharacter*, yk::Ref<yk::GameObject>>> _graphicObjectList;
    bool _isInitGraphicObjectList = false;
    bool _isRequestingCharactersInTexture = false;
    float _height = 0;
    float _preferredHeight = 0;
    float _preferredWidth = 0;
    float _maxWidth = 0;
    float _maxHeight = 0;
    bool _hasLines = false;
    ChagneTypes _currentChangeType = ChagneTypes::None;
    glm::vec2 _endPosition{0};
    bool _isRebuidFont = false;
};

/// The element. Its text is UTF-8 markup; layout and drawing are the generator's.
class NovelText : public yk::ui::Graphic {
public:
    static void Describe(yk::Type<NovelText>& type);
    ~NovelText() override;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    const std::u16string& Utf16Text() const { return _utf16Text; }
    const std::string& Font() const { return _font; }
    void SetFont(std::string family);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    text::FontStyle Style() const { return _style; }
    text::TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(text::TextAnchor alignment);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    /// (line spacing + 0.2) x size, rounded up, in 32-bit steps.
    int GetTotalLineHeight(int fontSize) const;

    NovelTextGenerator& TextGenerator() { return _generator; }
    int LengthOfView() const { return _generator.LengthOfView(); }
    void SetLengthOfView(int length) { _generator.SetLengthOfView(length); }
    glm::vec2 CurrentEndPosition();
    /// The font, or none when the family is unknown.
    text::Font* ResolveFont() const;
    void SetVerticesOnlyDirty();
    void SetAllTextDirty();

    bool IsDebugLog() const { return _isDebugLog; }
    void SetDebugLog(bool value) { _isDebugLog = value; }

    float PreferredWidth() const override;
    float PreferredHeight() const override;
    const render::Texture* MainTexture() const override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// The first run whose rectangle holds the local point, or none.
    const NovelTextHitArea* HitTest(glm::vec2 local) const;

protected:
    /// Without a font, or while the font renders requested glyphs, the mesh built last stays.
    void PopulateMesh(yk::ui::UiMesh& mesh) override;
    void PrepareTexture() override;

private:
    void MarkAll();

    std::string _text;
    std::u16string _utf16Text;
    std::string _font = "BIZ UDPGothic";
    int _fontSize = 24;
    text::FontStyle _style = text::FontStyle::Normal;
    text::TextAnchor _alignment = text::TextAnchor::UpperLeft;
    float _lineSpacing = 1;
    bool _kinsoku = true;
    std::shared_ptr<render::SpriteAtlas> _emojiAtlas;  // sprites named by hexadecimal codes stand for characters
    int _emojiSize = 0;
    mutable NovelTextGenerator _generator{*this};
    text::Font* _listenedFont = nullptr;
    int _listener = -1;
    bool _isDirtyVerts = false;
    bool _isDebugLog = false;
    yk::ui::UiMesh _builtMesh;  // what the last build made, before any mesh modifier
};

/// The click on one of a text's hit runs; listeners take the run that was clicked.
using OnClickLinkEvent = StoryEvent<const NovelTextHitArea&>;

/// Beside a text element, raises `OnClick` with the hit run under a pointer click; a click beside every run raises
/// nothing.
class NovelTextEventTrigger : public yk::Component, public yk::ui::IPointerClickHandler {
public:
    void OnPointerClick(yk::ui::PointerEventData& event) override;

    OnClickLinkEvent OnClick;
};

}  // namespace story
