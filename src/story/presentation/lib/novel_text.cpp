/*
 * Lays out tagged text for a UI element and builds its mesh, with ruby, dashes, underlines, emoji
 * sprites and clickable areas. NovelText holds the settings and records what changed; its
 * generator then makes the character list, fetches glyphs, sets x positions and line breaks,
 * groups lines, applies the offsets, places the extras and builds vertices. Lines, extras and hit
 * areas point into the character list, so a new list makes them stale until they are rebuilt.
 * Heights grow upwards: lines run down from zero and are then moved to be relative to the pivot.
 */
#include "story/presentation/lib/novel_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/debug.h"
#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "story/presentation/lib/unicode.h"

namespace story {

namespace {

// Bounds the rounds of look-up and request in InitFontCharactes; a glyph that the font cannot
// supply would otherwise keep that loop running for ever.
constexpr int MaxGlyphRequests = 5;
constexpr float GlyphRaise = 0.1f;  // glyphs sit a tenth of their size above the baseline
constexpr float LineSpacingPad = 0.2f;

// The default tables, as code units.
constexpr char16_t DefaultKinsokuTop[] =
    u",)]}\u3001\u3015\u3009\u300B\u300D\u300F\u3011\u3019\u3017\u301F\u2019\u201D\uFF60\u00BB\u309D\u309E\u30FC"
    u"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u3041\u3043\u3045\u3047\u3049\u3063"
    u"\u3083\u3085\u3087\u308E\u3095\u3096\u31F0\u31F1\u31F2\u31F3\u31F4\u31F5\u31F6\u31F7\u31F8\u31F9\u31F7\u309A"
    u"\u31FA\u31FB\u31FC\u31FD\u31FE\u31FF\u3005\u303B\u2010\u30A0\u2013\u301C\uFF5E?!\u203C\u2047\u2048\u2049"
    u"\u30FB:;/\u3002.\uFF0C\uFF09\uFF3D\uFF5D\uFF1D\uFF1F\uFF01\uFF1A\uFF1B\uFF0F";
constexpr char16_t DefaultKinsokuEnd[] =
    u"([{\u3014\u3008\u300A\u300C\u300E\u3010\u3018\u3016\u301D\u2018\u201C\uFF5F\u00AB\uFF08\uFF3B\uFF5B";
// Two equal neighbours from this table get no letter space between them and count as unbreakable,
// so a doubled ellipsis or dash reads as one stroke.
constexpr char16_t DefaultIgnoreLetterSpace[] = u"\u2026\u2012\u2013\u2014\u2015\u2053\u301C\u3030";
// Punctuation that ends a half-width word when both wrap types are on: a line may break after it,
// though not between the word and the punctuation.
constexpr char16_t DefaultWordWrapSeparator[] = u"!#%&(),-.:<=>?@[]{}";

/// Unicode space, line and paragraph separators (not tab, not line feed).
bool IsSeparator(char16_t c) {
    return c == u' ' || c == u'\u00A0' || c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' ||
           c == u'\u2029' || c == u'\u202F' || c == u'\u205F' || c == u'\u3000';
}

bool IsHankaku(char16_t c) {
    // Takes in ASCII below 0x7F with its control codes, the yen sign, the overline and the
    // half-width katakana range. The word wrap builds unbreakable words from these.
    return c < 0x7F || c == 0xA5 || c == 0x203E || (c >= 0xFF61 && c <= 0xFF9F);
}

text::FontStyle ToFontStyle(FontStyle style) {
    // The cast goes by number, here and in FromFontStyle, so the two enumerations must keep equal
    // values for the same style.
    return static_cast<text::FontStyle>(static_cast<int>(style));
}

FontStyle FromFontStyle(text::FontStyle style) {
    return static_cast<FontStyle>(static_cast<int>(style));
}

}  // namespace

// Settings.

NovelTextSettings::NovelTextSettings()
    : _kinsokuTop(DefaultKinsokuTop),
      _kinsokuEnd(DefaultKinsokuEnd),
      _ignoreLetterSpace(DefaultIgnoreLetterSpace),
      _wordWrapSeparator(DefaultWordWrapSeparator) {}

// Tells whether a word goes on after c. A separator from the table ends it, while
// CheckWordWrapDefaultTop has no such test. So "well-known" may break after the hyphen but not
// before it.
bool NovelTextSettings::CheckWordWrapDefaultEnd(char16_t c) const {
    return IsHankaku(c) && !IsSeparator(c) && _wordWrapSeparator.find(c) == std::u16string::npos;
}

bool NovelTextSettings::CheckWordWrapDefaultTop(char16_t c) const {
    return IsHankaku(c) && !IsSeparator(c);
}

bool NovelTextSettings::IsIgonreLetterSpace(char16_t current, char16_t next) const {
    return current == next && _ignoreLetterSpace.find(current) != std::u16string::npos;
}

// True means that no line may begin at current, so prev and current stay together.
// GetAutoLineBreakIndex and ParseWordWrap walk back through the line for as long as this answers
// true.
bool NovelTextSettings::CheckWordWrap(const NovelTextGenerator& generator, char16_t current, char16_t prev) const {
    if (prev == current && _ignoreLetterSpace.find(current) != std::u16string::npos) return true;
    const int wrap = generator.WordWrapType();
    const bool kinsoku = (wrap & NovelTextGenerator::JapaneseKinsoku) != 0 && !_forceIgonreJapaneseKinsoku;
    const bool western = (wrap & NovelTextGenerator::Default) != 0;
    // With western wrapping alone, two neighbours that are not spaces always stick together.
    // Japanese text without spaces then has no preferred break and is split where it overflows.
    if (western && !kinsoku) return !IsSeparator(prev) && !IsSeparator(current);
    if (western && CheckWordWrapDefaultEnd(prev) && CheckWordWrapDefaultTop(current)) return true;
    if (!western && !kinsoku) return false;
    if (!kinsoku) return false;
    // Keeps an opening bracket with what follows it and a closing mark with what comes before it.
    // With the default tables neither 「 and あ nor あ and 。 are separated.
    return CheckKinsokuEnd(prev) || CheckKinsokuTop(current);
}

// Emoji.

int NovelTextEmojiData::Size() const {
    // The size is a divisor for emoji widths and scales, so zero is reported and replaced to keep
    // those divisions finite.
    if (_size != 0) return _size;
    Debug::LogError("EmojiData size is zero");
    return 8;
}

// Built at the first look-up and kept. A sprite named "3042" is found by its name and as the
// character U+3042; one named "smile" is not hexadecimal and is found by name alone.
void NovelTextEmojiData::MakeDictionary() const {
    if (_made) return;
    _made = true;
    for (const render::Sprite* sprite : _spriteTbl) {
        if (!sprite) continue;
        const std::u16string name = ToUtf16(sprite->name);
        _spriteDictionaryStringKey.emplace_back(name, sprite);
        char* end = nullptr;
        const unsigned long code = std::strtoul(sprite->name.c_str(), &end, 16);
        // The test for an empty name is needed because strtoul would accept it as code 0. A code
        // above 0xFFFF does not fit the one code unit that serves as the key.
        if (sprite->name.empty() || *end != '\0' || code > 0xFFFF) continue;
        const auto c = static_cast<char16_t>(code);
        // When two sprites share a code, the first in the table is kept. Look-ups by name return
        // the first match as well.
        if (std::ranges::none_of(_spriteDictionary, [c](const auto& e) { return e.first == c; }))
            _spriteDictionary.emplace_back(c, sprite);
    }
}

const std::vector<std::pair<char16_t, const render::Sprite*>>& NovelTextEmojiData::SpriteDictionary() const {
    MakeDictionary();
    return _spriteDictionary;
}

const std::vector<std::pair<std::u16string, const render::Sprite*>>& NovelTextEmojiData::SpriteDictionaryStringKey()
    const {
    MakeDictionary();
    return _spriteDictionaryStringKey;
}

const render::Sprite* NovelTextEmojiData::GetSprite(char16_t c) const {
    MakeDictionary();
    for (const auto& [key, sprite] : _spriteDictionary) {
        if (key == c) return sprite;
    }
    return nullptr;
}

const render::Sprite* NovelTextEmojiData::GetSprite(const std::u16string& name) const {
    MakeDictionary();
    for (const auto& [key, sprite] : _spriteDictionaryStringKey) {
        if (key == name) return sprite;
    }
    return nullptr;
}

// Characters.

NovelTextCharacter::NovelTextCharacter(const CharData& data, const NovelTextGenerator& generator) : charData(data) {
    if (charData.CustomInfo.IsDash) charData.Char = generator.DashChar();
    const NovelText& text = generator.Text();
    // DefaultFontSize keeps the size from before the scaling for super- and subscript. Line
    // heights and the lift of a superscript come from it, so size 30 scaled by 0.5 draws at 15 but
    // still takes a line of 30.
    DefaultFontSize = FontSize = charData.CustomInfo.GetCustomedSize(text.FontSize());
    Style = ToFontStyle(charData.CustomInfo.GetCustomedStyle(FromFontStyle(text.Style())));
    if (IsBr()) {
        Width = 0;
    } else if (generator.Space() >= 0 && IsWhiteSpace(charData.Char)) {
        // A Space of zero or more replaces the font's advance for white space. A negative one
        // leaves the width to TrySetCharacterInfo.
        _customSpace = true;
        Width = generator.Space();
    }
    if (charData.CustomInfo.IsSuperOrSubScript())
        FontSize = static_cast<int>(std::floor(generator.SupOrSubSizeScale() * static_cast<float>(FontSize)));
    // Comes after the white space rule, so the width given in the character's own info wins over
    // the generator's Space.
    if (charData.CustomInfo.IsSpace) {
        _customSpace = true;
        Width = static_cast<float>(charData.CustomInfo.SpaceSize);
    }
    if (const NovelTextEmojiData* emoji = generator.EmojiData()) {
        if (charData.CustomInfo.IsEmoji || emoji->Contains(charData.Char)) {
            IsSprite = true;
            Sprite = FindSprite(generator);
            // The emoji size is the sprite size that counts as one font size: a sprite 48 wide
            // with emoji size 32 and font size 20 becomes 30 wide. If no sprite is found, IsSprite
            // stays set and MakeVerts draws no glyph in its place.
            if (Sprite)
                Width = Sprite->rect.width / static_cast<float>(emoji->Size()) * static_cast<float>(FontSize);
            else
                Debug::LogError("Not found Emoji[" + ToUtf8(std::u16string(1, charData.Char)) +
                                "]:" + std::to_string(static_cast<int>(charData.Char)));
        }
    }
}

NovelTextCharacter::NovelTextCharacter(const CharData& data, int fontSize, FontStyle style,
                                       const NovelTextGenerator& /*generator*/)
    : charData(data) {
    // Used for ruby letters, whose size and style have already been worked out from the base
    // character. Size tags, emoji and Space are not applied again.
    DefaultFontSize = FontSize = fontSize;
    Style = ToFontStyle(style);
    if (IsBr()) Width = 0;
}

const render::Sprite* NovelTextCharacter::FindSprite(const NovelTextGenerator& generator) const {
    const NovelTextEmojiData* emoji = generator.EmojiData();
    if (!emoji) return nullptr;
    // The character's own code goes first; the emoji key is tried only for characters tagged as
    // emoji.
    if (const render::Sprite* sprite = emoji->GetSprite(charData.Char)) return sprite;
    return charData.CustomInfo.IsEmoji ? emoji->GetSprite(charData.CustomInfo.EmojiKey) : nullptr;
}

yk::GameObject* NovelTextCharacter::AddGraphicObject(yk::GameObject& parent,
                                                     const NovelTextGenerator& generator) const {
    const NovelTextEmojiData* emoji = generator.EmojiData();
    // Null is the normal answer for characters without a sprite, so UpdateGraphicObjectList can
    // call this for each character and keep what it gets.
    if (!IsSprite || !Sprite || !emoji) return nullptr;
    auto& object = yk::Runtime::Current().CreateObject(Sprite->name, &parent, true);
    object.SetLayer(parent.Layer());
    auto& image = object.AddComponent<yk::ui::Image>();
    image.SetRaycastTarget(false);
    image.SetSprite(std::make_shared<render::Sprite>(*Sprite));
    const float scale = static_cast<float>(FontSize) / static_cast<float>(emoji->Size());
    const glm::vec2 size{Sprite->rect.width * scale, Sprite->rect.height * scale};
    auto* rect = object.GetRectTransform();
    // Character positions are measured from the text's pivot once ApplyOffset has run, so the
    // image is anchored at that same point.
    rect->anchorMin = rect->anchorMax = generator.Text().Rect().pivot;
    rect->sizeDelta = size;
    // The character's position is its lower left corner; half the size leads from there to the
    // middle of the image.
    rect->anchoredPosition = {PositionX() + size.x * 0.5f, PositionY() + size.y * 0.5f};
    rect->MarkDirty();
    return &object;
}

bool NovelTextCharacter::IsBlank() const {
    return IsCustomBlank() || IsWhiteSpace(charData.Char);
}

// Inside a ruby run or a group only the first character may begin a new line, which moves the
// whole run to the next line together.
bool NovelTextCharacter::IsDisableAutoLineBreak() const {
    const auto& info = charData.CustomInfo;
    return (info.IsRuby && !info.IsRubyTop) || (info.IsGroup && !info.IsGroupTop);
}

// False means that the glyph is not at hand for this size and style; the caller then requests it
// from the font and tries again. Characters that need no glyph succeed at once and keep the width
// they have.
bool NovelTextCharacter::TrySetCharacterInfo(text::Font& font) {
    if (IsNoFontData()) return true;
    if (FontSize < 1 || FontSize > text::Font::largestSize) return false;
    _charInfo = font.CharacterInfo(charData.Char, FontSize, Style);
    if (!_charInfo) return false;
    Width = _charInfo->advance;
    // A dash is one glyph that stands for DashSize characters: an advance of 20 with DashSize 3
    // gives a width of 60, which MakeVerts fills by stretching.
    if (charData.CustomInfo.IsDash) Width *= static_cast<float>(charData.CustomInfo.DashSize);
    return true;
}

void NovelTextCharacter::SetCharacterInfoToVertex(std::vector<render::Vertex>& verts,
                                                  const NovelTextCharacter& character, const text::GlyphInfo& info) {
    const float raise = GlyphRaise * static_cast<float>(character.FontSize);
    const float minY = character.PositionY() + static_cast<float>(info.minY) + raise;
    const float maxY = character.PositionY() + static_cast<float>(info.maxY) + raise;
    SetVertexX(verts, 0, character.PositionX() + static_cast<float>(info.minX),
               character.PositionX() + static_cast<float>(info.maxX));
    verts[0].position.y = verts[1].position.y = minY;
    verts[2].position.y = verts[3].position.y = maxY;
    SetVertexUV(verts, 0, info.uvBottomLeft, info.uvBottomRight, info.uvTopRight, info.uvTopLeft);
}

// A quad's vertices run bottom left, bottom right, top right, top left, so the left edge is first
// and first + 3. SetVertexUV and the triangles in PopulateMesh rely on the same order.
void NovelTextCharacter::SetVertexX(std::vector<render::Vertex>& verts, std::size_t first, float minX, float maxX) {
    verts[first].position.x = verts[first + 3].position.x = minX;
    verts[first + 1].position.x = verts[first + 2].position.x = maxX;
}

void NovelTextCharacter::SetVertexUV(std::vector<render::Vertex>& verts, std::size_t first, glm::vec2 bottomLeft,
                                     glm::vec2 bottomRight, glm::vec2 topRight, glm::vec2 topLeft) {
    verts[first].uv0 = bottomLeft;
    verts[first + 1].uv0 = bottomRight;
    verts[first + 2].uv0 = topRight;
    verts[first + 3].uv0 = topLeft;
}

// Bakes the current position into the vertices, so it must run after the layout and its offsets.
// Custom blanks, sprites and characters without glyph info return before Verts is touched.
void NovelTextCharacter::MakeVerts(render::Color defaultColor, const NovelTextGenerator& generator) {
    if (IsCustomBlank() || IsSprite || !_charInfo) return;
    Verts.assign(4, render::Vertex{});
    // The tag's colour, or the text's where there is no tag, is multiplied channel by channel with
    // the effect colour. An effect alpha of 0.5 therefore halves whatever alpha was chosen.
    const Color tagged =
        charData.CustomInfo.GetCustomedColor({defaultColor.r, defaultColor.g, defaultColor.b, defaultColor.a});
    const render::Color32 color = render::ToColor32(
        {tagged.r * _effectColor.r, tagged.g * _effectColor.g, tagged.b * _effectColor.b, tagged.a * _effectColor.a});
    for (auto& vertex : Verts) vertex.color = color;
    const text::GlyphInfo& glyph = *_charInfo;
    SetCharacterInfoToVertex(Verts, *this, glyph);
    if (charData.CustomInfo.IsSuperScript) {
        // With scale 0.5 and a default size of 30 the small glyph moves up by 15. A subscript gets
        // no shift and stays near the baseline.
        const float up = (1 - generator.SupOrSubSizeScale()) * static_cast<float>(DefaultFontSize);
        for (auto& vertex : Verts) vertex.position.y += up;
    }
    if (!charData.CustomInfo.IsDash) return;

    // A dash: the glyph's ends keep their shape, its middle stretches to the dash's width.
    const float centre = PositionY() + static_cast<float>(FontSize / 2);
    // The stroke keeps the glyph's own height but is centred half a font size above the baseline,
    // whatever height the font gives it.
    const float half = std::abs(Verts[2].position.y - Verts[0].position.y) * 0.5f;
    Verts[0].position.y = Verts[1].position.y = centre - half;
    Verts[2].position.y = Verts[3].position.y = centre + half;
    const float minX = Verts[0].position.x;
    const float third = (Verts[1].position.x - minX) / 3;
    // Copied first because a vector must not insert a range of its own elements into itself.
    const std::vector<render::Vertex> quad = Verts;
    for (int part = 1; part < 3; ++part) Verts.insert(Verts.end(), quad.begin(), quad.end());
    // A glyph 18 wide with Width 60 has thirds of 6: the parts cover 0 to 6, 6 to 54 and 54 to 60.
    // The ends keep their size and the middle takes up all the stretch.
    SetVertexX(Verts, 0, minX, minX + third);
    SetVertexX(Verts, 4, minX + third, minX + Width - third);
    SetVertexX(Verts, 8, minX + Width - third, minX + Width);
    for (std::size_t part = 0; part < 3; ++part) {
        const float a = static_cast<float>(part) / 3;
        const float b = static_cast<float>(part + 1) / 3;
        // Each part shows its own third of the glyph's image. Mixing between the corners, rather
        // than changing u alone, also works for a glyph that lies turned in the texture.
        SetVertexUV(Verts, part * 4, glm::mix(glyph.uvBottomLeft, glyph.uvBottomRight, a),
                    glm::mix(glyph.uvBottomLeft, glyph.uvBottomRight, b),
                    glm::mix(glyph.uvTopLeft, glyph.uvTopRight, b), glm::mix(glyph.uvTopLeft, glyph.uvTopRight, a));
    }
}

// Lines.

void NovelTextLine::EndCharaData(const NovelText& text) {
    MaxFontSize = 0;
    for (const auto* c : Characters) MaxFontSize = std::max(MaxFontSize, c->DefaultFontSize);
    const float left = Characters.empty() ? 0 : Characters.front()->BeginPositionX();
    float right = 0;
    for (const auto* c : Characters) {
        // A hard line break is never given an x position, so the right edge comes from the last
        // character that is not one.
        if (!c->IsBr()) right = c->EndPositionX();
    }
    Width = std::abs(right - left);
    TotalHeight = static_cast<float>(text.GetTotalLineHeight(MaxFontSize));
}

void NovelTextLine::SetLineY(float y) {
    // Y0 is the baseline that the line's characters share. This call sets it outright, whereas the
    // Apply methods add to it and must not run twice over one layout.
    Y0 = y;
    for (auto* c : Characters) c->InitPositionY(y);
}

void NovelTextLine::ApplyTextAnchorX(float pivotX, float maxWidth) {
    // A line of 200 in a box of 300 moves by 50 when centred and by 100 when aligned right. A line
    // wider than the box gives a negative offset and sticks out to the left.
    const float offset = (maxWidth - Width) * pivotX;
    for (auto* c : Characters) c->ApplyOffsetX(offset);
}

void NovelTextLine::ApplyTextAnchorY(float offsetY) {
    Y0 += offsetY;
    for (auto* c : Characters) c->ApplyOffsetY(offsetY);
}

void NovelTextLine::ApplyOffset(float x, float y) {
    Y0 += y;
    for (auto* c : Characters) {
        c->ApplyOffsetX(x);
        c->ApplyOffsetY(y);
    }
}

// Rubies.

namespace {

/// The text line that holds the character, or none.
const NovelTextLine* FindTextLine(const std::vector<NovelTextLine>& lines, const NovelTextCharacter& character) {
    // Characters are matched by address, and the result points into the given list, so it holds
    // until the line list is built again.
    for (const auto& line : lines) {
        if (std::ranges::find(line.Characters, &character) != line.Characters.end()) return &line;
    }
    return nullptr;
}

}  // namespace

NovelTextGeneratorAdditionalRuby::NovelTextGeneratorAdditionalRuby(std::vector<NovelTextCharacter>& characters,
                                                                   std::size_t index,
                                                                   const NovelTextGenerator& generator) {
    _stringData.push_back(&characters[index]);
    // The run ends at the first character without ruby, or at one that starts a ruby of its own,
    // so two annotated words side by side stay apart.
    for (std::size_t i = index + 1; i < characters.size(); ++i) {
        const auto& info = characters[i].CustomInfo();
        if (!info.IsRuby || info.IsRubyTop) break;
        _stringData.push_back(&characters[i]);
    }
    const NovelTextCharacter& top = *_stringData.front();
    // Taken from the base's FontSize, after any scaling for super- or subscript, and rounded up: a
    // size of 25 at scale 0.5 gives 13.
    const int size = static_cast<int>(std::ceil(generator.RubySizeScale() * static_cast<float>(top.FontSize)));
    CharData::CustomCharaInfo info;
    info.IsColor = top.CustomInfo().IsColor;
    info.color = top.CustomInfo().color;
    const FontStyle style = FromFontStyle(top.Style);
    if (top.CustomInfo().IsEmphasisMark) {
        // Emphasis puts one mark over each base character instead of spelling out a text. Only the
        // first character of the ruby string is used, or a middle dot when the string is empty.
        const char16_t mark = top.CustomInfo().rubyStr.empty() ? u'\u30FB' : top.CustomInfo().rubyStr.front();
        for (std::size_t i = 0; i < _stringData.size(); ++i)
            _rubyList.emplace_back(CharData(mark, info), size, style, generator);
    } else {
        for (char16_t c : top.CustomInfo().rubyStr) _rubyList.emplace_back(CharData(c, info), size, style, generator);
    }
}

// Needs the glyph widths, and must run before the x positions are set, because ClacXPosition reads
// the RubySpaceSize stored here.
void NovelTextGeneratorAdditionalRuby::InitAfterCharacterInfo(const NovelTextGenerator& generator) {
    _rubyWidth = 0;
    for (const auto& c : _rubyList) _rubyWidth += c.Width;
    _stringWidth = 0;
    for (const auto* c : _stringData) _stringWidth += c->Width + generator.LetterSpaceSize();
    if (_stringWidth < _rubyWidth) {
        const auto count = static_cast<float>(_stringData.size());
        // Spreads the base under a longer ruby. With a ruby of 60 over two characters of 20 and no
        // letter space, each character gets (60 - 40) / 2 * 0.5 = 5 on both sides, which makes 60.
        // Letter space is taken out of the sum because RubySpaceSize replaces it.
        const float space = (_rubyWidth - (_stringWidth - generator.LetterSpaceSize() * count)) / count * 0.5f;
        for (auto* c : _stringData) c->RubySpaceSize = space;
    }
}

void NovelTextGeneratorAdditionalRuby::InitPosition(const NovelTextGenerator& generator) {
    _textLine = FindTextLine(generator.Lines(), TopCharacter());
    if (!_textLine || _rubyList.empty()) return;
    float gap = 0;
    float start = 0;
    if (IsWideType()) {
        // The top character was pushed right by RubySpaceSize, so the ruby starts that much
        // earlier, at the left end of the widened run.
        start = -TopCharacter().RubySpaceSize;
    } else {
        // Two ruby letters of 10 over a base of 60 get a gap of 20 and start at 10, so they lie
        // evenly over it. The half letter space taken off is the one that GetTopLetterSpace put in
        // front of the top character.
        gap = (_stringWidth - _rubyWidth) / static_cast<float>(_rubyList.size());
        start = gap * 0.5f - generator.LetterSpaceSize() * 0.5f;
    }
    float x = TopCharacter().PositionX() + start;
    // Uses the largest font size of the line rather than the base's own, so that rubies over mixed
    // sizes share one height.
    const float y = TopCharacter().PositionY() + static_cast<float>(_textLine->MaxFontSize);
    for (auto& c : _rubyList) {
        c.InitPositionX(x);
        c.InitPositionY(y);
        x += gap + c.Width;
    }
}

void NovelTextGeneratorAdditionalRuby::AddDrawVertex(std::vector<render::Vertex>& verts, float endX, float endY) const {
    if (!TopCharacter().IsVisible || !_textLine) return;
    for (const auto& c : _rubyList) {
        // Follows the text as it is revealed. A line above the end position has the larger Y0 and
        // shows its ruby whole; on the last line a ruby letter appears once the end has passed its
        // middle.
        if (_textLine->Y0 > endY || c.PositionX() + c.Width * 0.5f < endX)
            verts.insert(verts.end(), c.Verts.begin(), c.Verts.end());
    }
}

// Underlines and strike lines.

NovelTextGeneratorAdditionalLine::NovelTextGeneratorAdditionalLine(Types type,
                                                                   std::vector<NovelTextCharacter>& characters,
                                                                   std::size_t index,
                                                                   const NovelTextGenerator& generator) {
    // Comes first because IsLineEnd, used in the loop below, reads the type that this sets.
    InitSub(type, generator);
    _stringData.push_back(&characters[index]);
    for (std::size_t i = index + 1; i < characters.size() && !IsLineEnd(characters[i]); ++i)
        _stringData.push_back(&characters[i]);
}

NovelTextGeneratorAdditionalLine::NovelTextGeneratorAdditionalLine(const NovelTextGeneratorAdditionalLine& source,
                                                                   std::size_t index, std::size_t count,
                                                                   const NovelTextGenerator& generator) {
    InitSub(source._type, generator);
    const auto first = source._stringData.begin() + static_cast<std::ptrdiff_t>(index);
    _stringData.assign(first, first + static_cast<std::ptrdiff_t>(count));
}

void NovelTextGeneratorAdditionalLine::InitSub(Types type, const NovelTextGenerator& generator) {
    _type = type;
    // The line is drawn as a stretched dash at the element's size, without colour of its own.
    CharData::CustomCharaInfo info;
    info.IsDash = true;
    // The size of 1 only serves to fetch the glyph; AddDrawVertex replaces the width with the span
    // of the visible characters.
    info.DashSize = 1;
    _characteData = std::make_unique<NovelTextCharacter>(CharData(generator.DashChar(), info), generator);
}

bool NovelTextGeneratorAdditionalLine::IsLineEnd(const NovelTextCharacter& character) const {
    const auto& info = character.CustomInfo();
    if (_type == Types::UnderLine) return !info.IsUnderLine || info.IsUnderLineTop;
    return !info.IsStrike || info.IsStrikeTop;
}

void NovelTextGeneratorAdditionalLine::InitTextLine(const NovelTextGenerator& generator) {
    _textLine = _stringData.empty() ? nullptr : FindTextLine(generator.Lines(), TopCharacter());
}

std::vector<NovelTextGeneratorAdditionalLine> NovelTextGeneratorAdditionalLine::MakeOtherLineInTextLineSub(
    const NovelTextGenerator& generator) {
    // Cuts a run that was wrapped over several lines, as one stroke can lie on one line only. For
    // ten characters with four on the first line, the other six become a new piece and this object
    // keeps the first four. InitTextLine must have run, since the line it found is the one left
    // out.
    std::vector<NovelTextGeneratorAdditionalLine> pieces;
    std::size_t keep = _stringData.size();
    for (const auto& line : generator.Lines()) {
        if (&line == _textLine) continue;
        std::size_t first = _stringData.size();
        std::size_t count = 0;
        for (std::size_t i = 0; i < _stringData.size(); ++i) {
            if (std::ranges::find(line.Characters, _stringData[i]) == line.Characters.end()) continue;
            // Lines are filled in text order, so the characters found on one line are neighbours
            // in the run, and a first index with a count describes them.
            first = std::min(first, i);
            ++count;
        }
        if (count == 0) continue;
        keep = std::min(keep, first);
        NovelTextGeneratorAdditionalLine piece(*this, first, count, generator);
        piece.InitTextLine(generator);
        // The pieces are made during layout, after the glyph look-up for the text is over, so each
        // one has to fetch its own dash glyph.
        if (auto* font = generator.Text().ResolveFont(); font && !piece._characteData->TrySetCharacterInfo(*font))
            Debug::LogError("Line Font Missing");
        pieces.push_back(std::move(piece));
    }
    _stringData.resize(keep);
    return pieces;
}

std::vector<NovelTextGeneratorAdditionalLine> NovelTextGeneratorAdditionalLine::MakeOtherLineInTextLine(
    const NovelTextGenerator& generator) {
    InitTextLine(generator);
    return MakeOtherLineInTextLineSub(generator);
}

void NovelTextGeneratorAdditionalLine::InitPosition(const NovelTextGenerator& generator) {
    if (_stringData.empty()) return;
    InitTextLine(generator);
    _characteData->InitPositionX(TopCharacter().PositionX());
    float y = TopCharacter().PositionY();
    // MakeVerts centres a dash half a font size above its position. Lowering it by half the line's
    // largest size brings an underline down to about the baseline, while a strike line stays at
    // mid height.
    if (_type == Types::UnderLine && _textLine) y -= static_cast<float>(_textLine->MaxFontSize) * 0.5f;
    _characteData->InitPositionY(y);
}

void NovelTextGeneratorAdditionalLine::AddDrawVertex(std::vector<render::Vertex>& verts, glm::vec2 /*endPosition*/,
                                                     const NovelTextGenerator& generator) {
    if (_stringData.empty() || !TopCharacter().IsVisible) return;
    float right = TopCharacter().EndPositionX();
    render::Color color = render::Color::White();
    // The stroke reaches as far as the text is revealed and takes the colour of the last visible
    // character that has vertices. Visibility and character vertices must therefore be up to date,
    // and the dash is built anew on each call.
    for (const auto* c : _stringData) {
        if (!c->IsVisible) break;
        right = c->EndPositionX();
        if (!c->Verts.empty()) {
            const render::Color32 v = c->Verts.front().color;
            color = {v.r / 255.0f, v.g / 255.0f, v.b / 255.0f, v.a / 255.0f};
        }
    }
    _characteData->Width = right - TopCharacter().PositionX();
    _characteData->MakeVerts(color, generator);
    verts.insert(verts.end(), _characteData->Verts.begin(), _characteData->Verts.end());
}

// The extras of one text.

NovelTextGeneratorAdditional::NovelTextGeneratorAdditional(std::vector<NovelTextCharacter>& characters,
                                                           const NovelTextGenerator& generator) {
    using Types = NovelTextGeneratorAdditionalLine::Types;
    // The extras keep the addresses of these characters, so the vector must be complete by now and
    // must not grow later. One character may start a strike line, an underline and a ruby at once.
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const auto& info = characters[i].CustomInfo();
        if (info.IsStrikeTop) _lineList.emplace_back(Types::Strike, characters, i, generator);
        if (info.IsUnderLineTop) _lineList.emplace_back(Types::UnderLine, characters, i, generator);
        if (info.IsRubyTop) _rubyList.emplace_back(characters, i, generator);
    }
}

void NovelTextGeneratorAdditional::InitAfterCharacterInfo(const NovelTextGenerator& generator) {
    for (auto& ruby : _rubyList) ruby.InitAfterCharacterInfo(generator);
}

void NovelTextGeneratorAdditional::InitPosition(const NovelTextGenerator& generator) {
    // New pieces are gathered apart because adding to _lineList inside the loop would invalidate
    // its iterators. They join before the positions are set, so they are placed like the rest.
    std::vector<NovelTextGeneratorAdditionalLine> pieces;
    for (auto& line : _lineList) {
        line.InitTextLine(generator);
        auto more = line.MakeOtherLineInTextLineSub(generator);
        std::move(more.begin(), more.end(), std::back_inserter(pieces));
    }
    std::move(pieces.begin(), pieces.end(), std::back_inserter(_lineList));
    for (auto& line : _lineList) line.InitPosition(generator);
    for (auto& ruby : _rubyList) ruby.InitPosition(generator);
}

bool NovelTextGeneratorAdditional::TrySetFontCharcters(text::Font& font) {
    for (auto& line : _lineList) {
        if (!line.CharacteData().TrySetCharacterInfo(font)) return false;
    }
    for (auto& ruby : _rubyList) {
        for (auto& c : ruby.RubyList()) {
            if (!c.TrySetCharacterInfo(font)) return false;
        }
    }
    return true;
}

std::vector<const NovelTextCharacter*> NovelTextGeneratorAdditional::MakeCharacterList() const {
    std::vector<const NovelTextCharacter*> list;
    for (const auto& line : _lineList) list.push_back(&line.CharacteData());
    for (const auto& ruby : _rubyList) {
        for (const auto& c : ruby.RubyList()) list.push_back(&c);
    }
    return list;
}

void NovelTextGeneratorAdditional::MakeVerts(render::Color color, const NovelTextGenerator& generator) {
    for (auto& line : _lineList) line.CharacteData().MakeVerts(color, generator);
    for (auto& ruby : _rubyList) {
        for (auto& c : ruby.RubyList()) c.MakeVerts(color, generator);
    }
}

void NovelTextGeneratorAdditional::AddVerts(std::vector<render::Vertex>& verts, glm::vec2 endPosition,
                                            const NovelTextGenerator& generator) {
    for (auto& line : _lineList) line.AddDrawVertex(verts, endPosition, generator);
    for (const auto& ruby : _rubyList) ruby.AddDrawVertex(verts, endPosition.x, endPosition.y);
}

float NovelTextGeneratorAdditional::GetTopLetterSpace(const NovelTextCharacter& character,
                                                      const NovelTextGenerator& generator) const {
    for (const auto& ruby : _rubyList) {
        if (&ruby.TopCharacter() == &character && !ruby.IsWideType()) return generator.LetterSpaceSize() * 0.5f;
    }
    return 0;
}

float NovelTextGeneratorAdditional::GetMaxWidth(const NovelTextCharacter& character) const {
    if (character.CustomInfo().IsRubyTop) {
        for (const auto& ruby : _rubyList) {
            // A ruby's first character answers for the whole run, because the later ones cannot
            // begin a line. The overflow is then noticed at the start of the run and not in its
            // middle.
            if (&ruby.TopCharacter() == &character) return std::max(ruby.StringWidth(), ruby.RubyWidth());
        }
    }
    return character.Width;
}

// The generator.

void NovelTextGenerator::SetLetterSpaceSize(float value) {
    _letterSpaceSize = value;
    // This setter and those below ask for a full rebuild, since their values enter into glyph
    // sizes, widths or line breaks that were fixed when the text was laid out.
    _novelText->SetAllTextDirty();
}
void NovelTextGenerator::SetSpace(float value) {
    _space = value;
    _novelText->SetAllTextDirty();
}
void NovelTextGenerator::SetWordWrapType(int value) {
    _wordWrap = value;
    _novelText->SetAllTextDirty();
}
void NovelTextGenerator::SetTextSettings(std::shared_ptr<const NovelTextSettings> settings) {
    _textSettings = std::move(settings);
    _novelText->SetAllTextDirty();
}
void NovelTextGenerator::SetEmojiData(std::shared_ptr<const NovelTextEmojiData> data) {
    _emojiData = std::move(data);
    _novelText->SetAllTextDirty();
}
void NovelTextGenerator::SetRubySizeScale(float value) {
    _rubySizeScale = value;
    _novelText->SetAllTextDirty();
}
void NovelTextGenerator::SetSupOrSubSizeScale(float value) {
    _supOrSubSizeScale = value;
    _novelText->SetAllTextDirty();
}

void NovelTextGenerator::SetLengthOfView(int length) {
    if (length == _lengthOfView) return;
    _lengthOfView = length;
    // The layout does not depend on how much of the text is shown, so revealing it step by step
    // only rebuilds vertices.
    _novelText->SetVerticesOnlyDirty();
}

int NovelTextGenerator::CurrentLengthOfView() const {
    // A negative length means that the whole text is shown.
    if (_lengthOfView >= 0) return _lengthOfView;
    return _textData ? _textData->Length() : 0;
}

// Returns whether the character list was rebuilt; the same text is kept unless a full change is
// pending. The order matters: the extras point at the finished characters, the glyph look-up
// covers both, and the ruby spacing needs the widths which that look-up brings. Clearing _hasLines
// forces new lines, as the old ones point at characters that are gone.
bool NovelTextGenerator::TryUpdateTextData(const std::u16string& text) {
    if (_currentChangeType != ChagneTypes::All && _textData && _textData->OriginalText() == text) return false;
    _textData = std::make_shared<TextData>(text);
    if (IsDebugLog()) Debug::Log(ToUtf8(_textData->OriginalText()));
    CreateCharacterDataList();
    _additional = std::make_unique<NovelTextGeneratorAdditional>(_characterDataList, *this);
    if (text::Font* font = _novelText->ResolveFont()) InitFontCharactes(*font);
    _additional->InitAfterCharacterInfo(*this);
    _hasLines = false;
    return true;
}

void NovelTextGenerator::CreateCharacterDataList() {
    _characterDataList.clear();
    if (!_textData) return;
    _characterDataList.reserve(_textData->CharList().size());
    for (const auto& data : _textData->CharList()) _characterDataList.emplace_back(data, *this);
}

bool NovelTextGenerator::TryeSetFontCharcters(text::Font& font) {
    for (auto& c : _characterDataList) {
        if (!c.TrySetCharacterInfo(font)) return false;
    }
    return !_additional || _additional->TrySetFontCharcters(font);
}

// Groups the characters by size and style, so that the font gets one request for each pair. Sizes
// outside the font's range are left out, just as TrySetCharacterInfo refuses them.
std::vector<NovelTextGenerator::RequestCharactersInfo> NovelTextGenerator::MakeRequestCharactersInfoList() const {
    std::vector<RequestCharactersInfo> batches;
    const auto add = [&batches](const NovelTextCharacter& c) {
        if (c.IsNoFontData() || c.FontSize < 1 || c.FontSize > text::Font::largestSize) return;
        auto found = std::ranges::find_if(
            batches, [&](const RequestCharactersInfo& b) { return b.size == c.FontSize && b.style == c.Style; });
        if (found == batches.end()) {
            batches.push_back({{}, c.FontSize, c.Style});
            // Set again because push_back may have moved the elements and left the old iterator
            // invalid.
            found = batches.end() - 1;
        }
        found->characters += static_cast<char32_t>(c.Char());
    };
    for (const auto& c : _characterDataList) add(c);
    if (_additional) {
        for (const auto* c : _additional->MakeCharacterList()) add(*c);
    }
    return batches;
}

void NovelTextGenerator::RequestCharactersInTexture(text::Font& font) {
    const auto batches = MakeRequestCharactersInfoList();
    // While this is set, Refresh, the preferred size calculations and PopulateMesh hold back, so
    // that a call arriving from within a font request does not rebuild the list in the middle of
    // it.
    _isRequestingCharactersInTexture = true;
    for (const auto& batch : batches) font.RequestCharacters(batch.characters, batch.size, batch.style);
    _isRequestingCharactersInTexture = false;
}

void NovelTextGenerator::SetFontCharcters(text::Font& font) {
    for (auto& c : _characterDataList) {
        if (!c.TrySetCharacterInfo(font)) c.SetError();
    }
}

// Looks up, requests what is needed and looks up again, for a limited number of rounds. Characters
// still missing after that are marked with SetError. The last look-up is there because the earlier
// ones stop at the first missing glyph, which may lie before the extras.
void NovelTextGenerator::InitFontCharactes(text::Font& font) {
    for (int attempt = 0; attempt < MaxGlyphRequests; ++attempt) {
        if (TryeSetFontCharcters(font)) return;
        RequestCharactersInTexture(font);
    }
    SetFontCharcters(font);
    if (IsDebugLog()) Debug::LogError("InitFontCharactes Error");
    TryeSetFontCharcters(font);
}

float NovelTextGenerator::GetTopLetterSpace(const NovelTextCharacter& c) const {
    return _additional ? _additional->GetTopLetterSpace(c, *this) : 0;
}

float NovelTextGenerator::GetMaxWidth(const NovelTextCharacter& c) const {
    return _additional ? _additional->GetMaxWidth(c) : c.Width;
}

// Sets x positions line by line and returns the largest x reached. The outer loop handles one line
// and the inner one a character at a time. Without autoLineBreak only hard breaks end a line,
// which suits measuring the text's natural width; without applyX the positions are left alone.
float NovelTextGenerator::ClacXPosition(std::vector<NovelTextCharacter>& characters, bool autoLineBreak, bool applyX,
                                        float maxWidth) const {
    const int count = static_cast<int>(characters.size());
    float indent = 0;
    float widest = 0;
    for (int i = 0; i < count;) {
        const int lineBegin = i;
        float x = 0;
        // Space owed before the next character. It is added only when another character follows on
        // the line, so the last one leaves no letter space behind it.
        float pending = 0;
        while (i < count) {
            NovelTextCharacter* c = &characters[static_cast<std::size_t>(i)];
            if (x == 0) {
                pending = GetTopLetterSpace(*c);
                x += indent;
                // Taken from the first character of the whole text, after the indent was added to
                // x. The first line therefore starts at zero and the later lines start under the
                // character that follows the first.
                if (i == 0 && _textSettings && _textSettings->IsAutoIndentation(c->Char()))
                    indent = c->Width + _letterSpaceSize;
            }
            // RubySpaceSize goes in front of the character here and behind it through pending
            // below. A size of 5 thus leaves 10 between two base characters and 5 at either end.
            if (c->CustomInfo().IsRuby) pending += c->RubySpaceSize;
            x += pending;
            // A blank does not start a new line by itself, so spaces may hang over the right edge
            // and the next line begins with a visible character.
            if (autoLineBreak && !c->IsBlank()) {
                c->IsAutoLineBreak = false;
                if (IsOverMaxWidth(x, GetMaxWidth(*c), maxWidth)) {
                    // k is the last character that stays on the line. Going back to it means that
                    // the characters after it are placed again by the next round of the outer
                    // loop.
                    const int k = GetAutoLineBreakIndex(characters, lineBegin, i);
                    characters[static_cast<std::size_t>(k)].IsAutoLineBreak = true;
                    i = k;
                    c = &characters[static_cast<std::size_t>(k)];
                }
            }
            ++i;
            if (c->IsBr() || (autoLineBreak && c->IsAutoLineBreak)) break;
            if (applyX) c->InitPositionX(x);
            pending = c->RubySpaceSize;
            if (pending == 0) {
                pending = _letterSpaceSize;
                if (_textSettings && i < count &&
                    _textSettings->IsIgonreLetterSpace(c->Char(), characters[static_cast<std::size_t>(i)].Char()))
                    pending = 0;
            }
            x += c->Width;
        }
        widest = std::max(widest, x);
    }
    return widest;
}

// Returns the last character of the current line, not the first of the next. For "ab cdef"
// overflowing at f with western wrapping, the walk goes back over the word and returns the space
// at index 2, so the next line starts with c.
int NovelTextGenerator::GetAutoLineBreakIndex(std::vector<NovelTextCharacter>& characters, int beginIndex,
                                              int index) const {
    // A line's first character stays even when it is too wide by itself; otherwise the line would
    // be empty and the layout would not move on.
    if (index <= beginIndex) return index;
    const NovelTextCharacter& before = characters[static_cast<std::size_t>(index - 1)];
    if (before.IsBrOrAutoBr()) return index;
    if (CheckWordWrap(characters[static_cast<std::size_t>(index)], before)) {
        const int result = ParseWordWrap(characters, beginIndex, index - 1);
        // No allowed break was found back to the start of the line, so the line is cut just before
        // the overflowing character after all.
        return result == beginIndex ? index - 1 : result;
    }
    return index - 1;
}

int NovelTextGenerator::ParseWordWrap(std::vector<NovelTextCharacter>& characters, int beginIndex, int index) const {
    for (int j = index; j > beginIndex; --j) {
        if (!CheckWordWrap(characters[static_cast<std::size_t>(j)], characters[static_cast<std::size_t>(j - 1)]))
            return j - 1;
    }
    return beginIndex;
}

bool NovelTextGenerator::CheckWordWrap(const NovelTextCharacter& current, const NovelTextCharacter& prev) const {
    // Ruby runs and groups hold together even without text settings; everything else may be broken
    // anywhere when there are none.
    if (current.IsDisableAutoLineBreak()) return true;
    if (!_textSettings) return false;
    return _textSettings->CheckWordWrap(*this, current.Char(), prev.Char());
}

// Cuts the characters into lines at the breaks found by ClacXPosition, which must have run before.
// The lines hold pointers to the characters and do not copy them.
void NovelTextGenerator::CreateLineList(float maxHeight) {
    _lineDataList.clear();
    NovelTextLine line;
    for (auto& c : _characterDataList) {
        line.AddCharaData(c);
        if (c.IsBrOrAutoBr()) {
            line.EndCharaData(*_novelText);
            _lineDataList.push_back(std::move(line));
            line = NovelTextLine();
        }
    }
    // Takes the rest after the last break. A text that ends in a break gets no extra empty line.
    if (!line.Characters.empty()) {
        line.EndCharaData(*_novelText);
        _lineDataList.push_back(std::move(line));
    }
    float y = 0;
    _height = 0;
    for (auto& l : _lineDataList) {
        // With size 20 and a total height of 24 the baselines are -20 and -44 and the bottoms 20
        // and 44. In a box of 40 the second line is over: _height stays 20 for the alignment,
        // while _preferredHeight goes on to 44.
        const float baseline = y - static_cast<float>(l.MaxFontSize);
        const float bottom = -baseline;
        l.IsOver = IsOverMaxHeight(bottom, maxHeight);
        if (!l.IsOver) _height = bottom;
        _preferredHeight = bottom;
        l.SetLineY(baseline);
        y -= l.TotalHeight;
    }
}

bool NovelTextGenerator::TryUpdateLineData(bool updateText) {
    const glm::vec4 rect = _novelText->Rect().Rect();
    const glm::vec2 size = glm::abs(glm::vec2(rect.z, rect.w));
    const auto near = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
    // Positions are kept when neither the text nor the size has changed. The tolerance keeps
    // rounding noise in the rectangle from causing a new layout.
    if (!updateText && _hasLines && near(size.x, _maxWidth) && near(size.y, _maxHeight)) return false;
    ApplyXPosition(_characterDataList, size.x);
    CreateLineList(size.y);
    _maxWidth = size.x;
    _maxHeight = size.y;
    _hasLines = true;
    return true;
}

void NovelTextGenerator::ApplyTextAnchor(float maxWidth, float maxHeight) {
    const auto alignment = static_cast<int>(_novelText->Alignment());
    // The anchors are numbered by rows of three, from top left to bottom right. Number 4 gives a
    // column and a row of 1, hence 0.5 for both pivots, which is the centre.
    const float pivotX = static_cast<float>(alignment % 3) * 0.5f;
    const float pivotY = 1 - static_cast<float>(alignment / 3) * 0.5f;
    if (pivotX != 0) {
        for (auto& line : _lineDataList) line.ApplyTextAnchorX(pivotX, maxWidth);
    }
    if (pivotY != 1) {
        // In a box of 100 with 40 of text, a pivot of 0.5 moves the lines down by 30. _height
        // counts only the lines that fit, so hidden ones do not shift the visible ones.
        const float offset = (pivotY - 1) * (maxHeight - _height);
        for (auto& line : _lineDataList) line.ApplyTextAnchorY(offset);
    }
}

void NovelTextGenerator::ApplyOffset(float maxWidth, float maxHeight) {
    const glm::vec2 pivot = _novelText->Rect().pivot;
    // Moves the origin from the box's top left corner to its pivot. For a box of 200 by 100 with a
    // centred pivot this is -100 and +50.
    for (auto& line : _lineDataList) line.ApplyOffset(-pivot.x * maxWidth, (1 - pivot.y) * maxHeight);
    if (IsDebugLog() && !_characterDataList.empty())
        Debug::Log(fmt::format("PosX={0}", _characterDataList.front().PositionX()));
}

bool NovelTextGenerator::CheckRequestingCharactersInTextureError() const {
    if (!_isRequestingCharactersInTexture) return false;
    if (IsDebugLog()) Debug::LogError("RequestingCharactersInTexture on Refresh");
    return true;
}

bool NovelTextGenerator::UpdateLayout() {
    // Offsets add up, so they are applied only over a fresh layout.
    if (!TryUpdateLineData(TryUpdateTextData(_novelText->Utf16Text()))) return false;
    if (IsDebugLog()) Debug::Log("updateLine");
    ApplyTextAnchor(_maxWidth, _maxHeight);
    ApplyOffset(_maxWidth, _maxHeight);
    // Comes after both offsets, because lines and rubies copy the final positions of their base
    // characters.
    if (_additional) _additional->InitPosition(*this);
    MakeHitGroups();
    return true;
}

void NovelTextGenerator::Refresh() {
    if (CheckRequestingCharactersInTextureError()) return;
    if (IsDebugLog()) Debug::Log("Refresh()");
    if (!UpdateLayout()) return;
    // The sprite objects were placed for the old layout, so the next UpdateGraphicObjectList has
    // to make them anew.
    _isInitGraphicObjectList = false;
    _isRebuidFont = false;
}

void NovelTextGenerator::CalcPreferredHeight() {
    if (CheckRequestingCharactersInTextureError()) return;
    if (IsDebugLog()) Debug::Log("CalcPreferredHeight()");
    // The height depends on the line breaks, so this runs the whole layout at the rectangle's
    // present width.
    if (UpdateLayout()) _isInitGraphicObjectList = false;
}

void NovelTextGenerator::CalcPreferredWidth() {
    if (CheckRequestingCharactersInTextureError()) return;
    // The width needs the characters but no lines. If the text is rebuilt here, _hasLines is
    // cleared, and the next layout makes the lines.
    if (TryUpdateTextData(_novelText->Utf16Text()) || _preferredWidth == 0)
        _preferredWidth = CalcPreferredWidth(_characterDataList);
    if (IsDebugLog()) Debug::Log("CalcPreferredWidth()");
}

float NovelTextGenerator::PreferredHeight() {
    CalcPreferredHeight();
    return _preferredHeight;
}

float NovelTextGenerator::PreferredWidth() {
    CalcPreferredWidth();
    return _preferredWidth;
}

bool NovelTextGenerator::IsDebugLog() const {
    return _novelText->IsDebugLog();
}

void NovelTextGenerator::MakeHitGroups() {
    hitGroupLists.clear();
    auto& chars = _characterDataList;
    // Each area runs from a top character to the next top or the end of the tagged run, so two
    // links without a gap between them remain two areas.
    for (std::size_t i = 0; i < chars.size();) {
        const auto& info = chars[i].CustomInfo();
        if (!info.IsHitEventTop) {
            ++i;
            continue;
        }
        NovelTextHitArea area;
        area.Arg = ToUtf8(info.HitEventArg);
        area.HitEventType = info.HitEventType;
        area.Characters.push_back(&chars[i]);
        std::size_t j = i + 1;
        for (; j < chars.size() && chars[j].CustomInfo().IsHitEvent && !chars[j].CustomInfo().IsHitEventTop; ++j)
            area.Characters.push_back(&chars[j]);
        hitGroupLists.push_back(std::move(area));
        i = j;
    }
}

render::Rect NovelTextHitArea::MakeHitArea(const std::vector<NovelTextCharacter*>& piece, const NovelText& text) {
    const float left = piece.front()->BeginPositionX();
    float right = left;
    int size = 0;
    for (const auto* c : piece) {
        right = std::max(right, c->EndPositionX());
        size = std::max(size, c->FontSize);
    }
    const auto height = static_cast<float>(text.GetTotalLineHeight(size));
    // The extra height of the line is shared out above and below: size 20 with a line height of 24
    // starts 2 below the baseline. The piece must not be empty.
    return {left, piece.front()->PositionY() - (height - static_cast<float>(size)) * 0.5f, right - left, height};
}

// Makes one rectangle for each line that the area touches. It counts visible characters only, so
// it has to follow CreateVertexList, and text not yet revealed cannot be clicked.
void NovelTextHitArea::RefreshHitAreaList(const NovelText& text) {
    HitAreaList.clear();
    std::vector<NovelTextCharacter*> piece;
    for (auto* c : Characters) {
        if (c->IsVisible && !c->IsBr()) piece.push_back(c);
        if (c->IsBrOrAutoBr() && !piece.empty()) HitAreaList.push_back(MakeHitArea(std::exchange(piece, {}), text));
    }
    if (!piece.empty()) HitAreaList.push_back(MakeHitArea(piece, text));
}

void NovelTextGenerator::RefreshHitArea() {
    for (auto& area : hitGroupLists) area.RefreshHitAreaList(*_novelText);
}

void NovelTextGenerator::MakeVerts() {
    const render::Color color = _novelText->Color();
    // Vertices are made for all characters, shown or not; CreateVertexList then picks those within
    // the length of view.
    for (auto& line : _lineDataList) {
        for (auto* c : line.Characters) c->MakeVerts(color, *this);
    }
    if (_additional) _additional->MakeVerts(color, *this);
}

// Marks the first max characters as visible and notes where the last of them ends. Without verts
// it does just that, which lets RefreshEndPosition answer without building a mesh. Line breaks and
// sprites use up part of max although they add no vertices.
void NovelTextGenerator::CreateVertexList(std::vector<render::Vertex>* verts, int max) {
    if (_lineDataList.empty()) return;
    int count = 0;
    for (auto& line : _lineDataList) {
        if (line.IsOver) break;
        for (auto* c : line.Characters) {
            c->IsVisible = count < max;
            ++count;
            if (!c->IsVisible || c->IsBr()) continue;
            if (verts && !c->IsCustomBlank() && !c->IsSprite)
                verts->insert(verts->end(), c->Verts.begin(), c->Verts.end());
            _endPosition = {c->EndPositionX(), line.Y0};
        }
    }
    // The extras go last, since they depend on the visibility and the end position worked out
    // above.
    if (verts && _additional) _additional->AddVerts(*verts, _endPosition, *this);
}

void NovelTextGenerator::RefreshEndPosition() {
    CreateVertexList(nullptr, CurrentLengthOfView());
}

void NovelTextGenerator::CreateVertex(std::vector<render::Vertex>& verts) {
    if (_currentChangeType == ChagneTypes::All || _isRebuidFont) {
        if (IsDebugLog() && _isRebuidFont) Debug::LogError("Refresh on CreateVertex");
        Refresh();
    } else {
        UpdateGraphicObjectList();
    }
    _currentChangeType = ChagneTypes::None;
    if (IsDebugLog() && !_characterDataList.empty())
        Debug::Log(fmt::format("PosX={0}", _characterDataList.front().PositionX()));
    MakeVerts();
    CreateVertexList(&verts, CurrentLengthOfView());
    RefreshHitArea();
}

void NovelTextGenerator::ForceUpdate() {
    if (_currentChangeType == ChagneTypes::All) {
        // Done before Refresh because the list holds pointers to characters that Refresh replaces.
        ClearGraphicObjectList();
        Refresh();
        _currentChangeType = ChagneTypes::None;
    }
    UpdateGraphicObjectList();
}

void NovelTextGenerator::ClearGraphicObjectList() {
    for (auto& [character, object] : _graphicObjectList) {
        if (object) yk::Runtime::Current().Destroy(*object);
    }
    _graphicObjectList.clear();
    _isInitGraphicObjectList = false;
}

void NovelTextGenerator::UpdateGraphicObjectList() {
    // The objects are made once for each layout; after that, calls only switch them on or off as
    // the revealed length changes.
    if (!_isInitGraphicObjectList) {
        ClearGraphicObjectList();
        for (auto& line : _lineDataList) {
            for (auto* c : line.Characters) {
                if (yk::GameObject* object = c->AddGraphicObject(_novelText->Owner(), *this))
                    _graphicObjectList.emplace_back(c, yk::Ref<yk::GameObject>(object));
            }
        }
        _isInitGraphicObjectList = true;
    }
    for (auto& [character, object] : _graphicObjectList) {
        if (object && object->ActiveSelf() != character->IsVisible) object->SetActive(character->IsVisible);
    }
}

// The element.

void NovelText::Describe(yk::Type<NovelText>& type) {
    type.Base<yk::ui::Graphic>()
        .Field("text", &NovelText::_text)
        .Field("font", &NovelText::_font)
        .Field("fontSize", &NovelText::_fontSize)
        .Field("fontStyle", &NovelText::_style)
        .Field("alignment", &NovelText::_alignment)
        .Field("lineSpacing", &NovelText::_lineSpacing)
        .Field("kinsoku", &NovelText::_kinsoku)
        .Field("emojiAtlas", &NovelText::_emojiAtlas)
        .Field("emojiSize", &NovelText::_emojiSize)
        .Field("isDebugLog", &NovelText::_isDebugLog);
}

NovelText::~NovelText() {
    // The fonts live with the UI system, which may be gone when the scene's memory is freed.
    if (_listenedFont && yk::ui::UiSystem::Find()) _listenedFont->RemoveRebuiltListener(_listener);
}

void NovelText::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    // The generator works on UTF-16 code units, so the copy must change together with the text.
    _utf16Text = ToUtf16(_text);
    MarkAll();
}

void NovelText::SetFont(std::string family) {
    _font = std::move(family);
    MarkAll();
}

void NovelText::SetFontSize(int size) {
    _fontSize = size;
    MarkAll();
}

void NovelText::SetAlignment(text::TextAnchor alignment) {
    _alignment = alignment;
    MarkAll();
}

void NovelText::SetLineSpacing(float spacing) {
    _lineSpacing = spacing;
    MarkAll();
}

int NovelText::GetTotalLineHeight(int fontSize) const {
    // Spacing 1 at size 24 gives 1.2 * 24 = 28.8, which is rounded up to 29.
    const float pitch = _lineSpacing + LineSpacingPad;
    const float height = pitch * static_cast<float>(fontSize);
    return static_cast<int>(std::ceil(height));
}

void NovelText::MarkAll() {
    _generator.ClearPreferredWidth();
    // This mark makes TryUpdateTextData rebuild even when the text is the same, which a new font,
    // size or spacing needs.
    _generator.SetCurrentChangeType(NovelTextGenerator::ChagneTypes::All);
    _isDirtyVerts = true;
    SetAllDirty();
    SetLayoutDirty();
}

void NovelText::SetAllTextDirty() {
    MarkAll();
}

void NovelText::SetVerticesOnlyDirty() {
    const auto previous = _generator.CurrentChangeType();
    _isDirtyVerts = true;
    SetVerticesDirty();
    // A pending full change must survive. Lowering it to VertexOnly would lose the layout still
    // owed and draw new vertices at old positions.
    _generator.SetCurrentChangeType(previous == NovelTextGenerator::ChagneTypes::All
                                        ? NovelTextGenerator::ChagneTypes::All
                                        : NovelTextGenerator::ChagneTypes::VertexOnly);
}

glm::vec2 NovelText::CurrentEndPosition() {
    _generator.RefreshEndPosition();
    return _generator.EndPosition();
}

text::Font* NovelText::ResolveFont() const {
    auto* ui = yk::ui::UiSystem::Find();
    // Null stands for no UI system or an unknown font. Callers then skip their glyph work, and
    // PopulateMesh keeps the last mesh.
    if (!ui || !ui->Fonts().Knows(_font)) return nullptr;
    return &ui->Fonts().Get(_font);
}

float NovelText::PreferredWidth() const {
    return _generator.PreferredWidth();
}

float NovelText::PreferredHeight() const {
    return _generator.PreferredHeight();
}

const render::Texture* NovelText::MainTexture() const {
    text::Font* font = ResolveFont();
    return font ? &font->Texture() : nullptr;
}

void NovelText::PrepareTexture() {
    if (text::Font* font = ResolveFont()) font->Texture();
}

void NovelText::OnEnable() {
    // The text may have been filled in through the described field without SetText, so the UTF-16
    // copy is made here as well.
    _utf16Text = ToUtf16(_text);
    // The default tables step in only where no settings were given beforehand, and likewise the
    // emoji data below.
    if (_kinsoku && !_generator.TextSettings()) _generator.SetTextSettings(std::make_shared<NovelTextSettings>());
    if (_emojiAtlas && !_generator.EmojiData())
        _generator.SetEmojiData(std::make_shared<NovelTextEmojiData>(_emojiSize, _emojiAtlas->Sprites()));
    if (text::Font* font = ResolveFont(); font && font != _listenedFont) {
        // The listener is taken off the old font first, so that the element listens to one font at
        // a time.
        if (_listenedFont) _listenedFont->RemoveRebuiltListener(_listener);
        _listenedFont = font;
        // The callback holds a reference instead of the bare pointer and does nothing once the
        // element is gone.
        const yk::Ref<NovelText> self(this);
        _listener = font->AddRebuiltListener([self] {
            if (auto* text = self.Get()) {
                if (text->IsDebugLog()) Debug::Log("FontTextureRebuildCallback");
                // Every glyph may have moved in the font's texture: the next build lays out afresh.
                text->_generator.SetCurrentChangeType(NovelTextGenerator::ChagneTypes::All);
                text->SetTextureCoordinatesStale();
            }
        });
    }
    Graphic::OnEnable();
    MarkAll();
}

void NovelText::OnDisable() {
    _generator.ClearPreferredWidth();
    // The next build after enabling starts from a full layout, whatever changed in the meantime.
    _generator.SetCurrentChangeType(NovelTextGenerator::ChagneTypes::All);
    Graphic::OnDisable();
}

void NovelText::LateUpdate() {
    _generator.ForceUpdate();
}

void NovelText::PopulateMesh(yk::ui::UiMesh& mesh) {
    // The canvas hands over an empty mesh; keeping the last one means giving it back.
    if (!ResolveFont() || _generator.CheckRequestingCharactersInTextureError()) {
        mesh = _builtMesh;
        return;
    }
    mesh.Clear();
    // A build without a dirty mark (the font's texture was rebuilt) is a full one.
    if (!_isDirtyVerts) _generator.SetCurrentChangeType(NovelTextGenerator::ChagneTypes::All);
    std::vector<render::Vertex> verts;
    _generator.CreateVertex(verts);
    // Each four vertices form a quad of two triangles, 0 1 2 and 2 3 0, counted from base. A dash
    // brings twelve vertices and so becomes three quads.
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), verts.begin() + static_cast<std::ptrdiff_t>(i),
                             verts.begin() + static_cast<std::ptrdiff_t>(i + 4));
        mesh.AddTriangle(base, base + 1, base + 2);
        mesh.AddTriangle(base + 2, base + 3, base);
    }
    _builtMesh = mesh;
    _isDirtyVerts = false;
}

// The point must be measured from the text's pivot, like the character positions. Edges count as
// inside, and the first matching area wins.
const NovelTextHitArea* NovelText::HitTest(glm::vec2 local) const {
    for (const auto& area : _generator.HitGroupLists()) {
        for (const auto& rect : area.HitAreaList) {
            if (local.x >= rect.x && local.x <= rect.x + rect.width && local.y >= rect.y &&
                local.y <= rect.y + rect.height)
                return &area;
        }
    }
    return nullptr;
}

void NovelTextEventTrigger::OnPointerClick(yk::ui::PointerEventData& event) {
    auto* text = GetComponent<NovelText>();
    if (!text || !event.pressCanvas) return;
    // Turns the screen point into the text's own coordinates, which HitTest expects. Without a
    // press canvas or a local point the click is ignored.
    const auto local = event.pressCanvas->ScreenToLocal(text->Rect(), event.position);
    if (!local) return;
    if (const NovelTextHitArea* area = text->HitTest(*local)) OnClick.Invoke(*area);
}

YK_COMPONENT(NovelText)
YK_COMPONENT(NovelTextEventTrigger)

}  // namespace story
