/*
 * Turns UTF-8 text with optional colour tags into placed glyph rectangles, measures it, and adds
 * the result to a draw list as a mesh. Layout and both measurements start in Prepare, which strips
 * the tags and requests the glyphs, because the widths used for breaking lines come from glyphs
 * the font has already rendered. Breaker then cuts the characters into ranges, which LayoutText
 * aligns in the box with y up. A layout copies its texture coordinates from the font, so it has to
 * be made again if the font's atlas is rebuilt before AddText uses it.
 */
#include "platform/text/text_layout.h"

#include <algorithm>
#include <optional>

#include "platform/text/unicode.h"

namespace text {

namespace {

// Widths are sums of float advances: a line that fits exactly must not break on rounding.
constexpr float fitTolerance = 0.001f;

// One character left after the tags are taken out, with its colour. Ranges and glyph lookups index
// the vector of these, not the original text.
struct Styled {
    char32_t character;
    render::Color color;
};

std::optional<int> HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    return std::nullopt;
}

// A colour tag's colour and its length, if `text` starts with one.
std::optional<std::pair<render::Color, std::size_t>> ColorTag(std::u32string_view text) {
    // For "<color=#ff8000>" the opening is 8 long and the bracket is at 14, so the length is 15;
    // the channels become 1, 128 / 255 and 0. Alpha stays 1 unless eight digits are given.
    constexpr std::u32string_view opening = U"<color=#";
    if (!text.starts_with(opening)) return std::nullopt;
    const std::size_t close = text.find(U'>', opening.size());
    if (close == std::u32string_view::npos) return std::nullopt;
    const std::u32string_view digits = text.substr(opening.size(), close - opening.size());
    // Allowing just 6 or 8 digits also keeps the count even, so that reading `digits[i + 1]` below
    // stays inside.
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    std::array<float, 4> channels{0, 0, 0, 1};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const auto high = HexDigit(digits[i]);
        const auto low = HexDigit(digits[i + 1]);
        if (!high || !low) return std::nullopt;
        channels[i / 2] = static_cast<float>(*high * 16 + *low) / 255.0f;
    }
    return std::pair{render::Color{channels[0], channels[1], channels[2], channels[3]}, close + 1};
}

// Tags that do not parse stay in the text, so that a typo shows.
std::vector<Styled> Parse(std::u32string_view text, const TextSettings& settings) {
    constexpr std::u32string_view closing = U"</color>";
    // A stack, so that closing a nested tag returns to the colour around it. The bottom entry is
    // the colour from the settings and is never popped: a closing tag with nothing open stays in
    // the text as characters.
    std::vector<render::Color> colors{settings.color};
    std::vector<Styled> result;
    for (std::size_t i = 0; i < text.size();) {
        const std::u32string_view rest = text.substr(i);
        if (settings.richText && rest.front() == U'<') {
            if (const auto tag = ColorTag(rest)) {
                colors.push_back(tag->first);
                i += tag->second;
                continue;
            }
            if (rest.starts_with(closing) && colors.size() > 1) {
                colors.pop_back();
                i += closing.size();
                continue;
            }
        }
        result.push_back({text[i], colors.back()});
        ++i;
    }
    return result;
}

// Half open: `end` is one past the last character, and equal ends mean an empty line.
struct Range {
    std::size_t begin;
    std::size_t end;
};

// Keeps references only, so the font, the settings and the text must outlive it. The text's
// characters must have been requested at the same size and style before widths are asked for.
class Breaker {
public:
    Breaker(Font& font, const TextSettings& settings, const std::vector<Styled>& text)
        : _font(font), _settings(settings), _text(text) {}

    // A character without a glyph counts as zero wide, in step with LayoutText, which does not
    // move on for it either.
    float Advance(std::size_t i) const {
        const auto glyph = _font.CharacterInfo(_text[i].character, _settings.size, _settings.style);
        return glyph ? glyph->advance : 0.0f;
    }

    // Needs `i` to be at least 1, as it looks at the character before. Chinese, Japanese and
    // Korean text may break on either side of a character, other text after white space.
    bool BreaksBefore(std::size_t i) const {
        const char32_t before = _text[i - 1].character;
        const char32_t here = _text[i].character;
        // A line never starts with white space: that stays behind, taking no room.
        if (IsWhiteSpace(here)) return false;
        return IsWhiteSpace(before) || IsCjk(before) || IsCjk(here);
    }

    // Trailing white space is not counted, so a space left at a break neither pushes a line over
    // the limit nor shifts centred and right-aligned text.
    float Width(Range range) const {
        std::size_t end = range.end;
        while (end > range.begin && IsWhiteSpace(_text[end - 1].character)) --end;
        float width = 0;
        for (std::size_t i = range.begin; i < end; ++i) width += Advance(i);
        return width;
    }

    // Fills each line greedily. Without a width only newlines break.
    std::vector<Range> Lines(std::optional<float> width) const {
        std::vector<Range> lines;
        std::size_t start = 0;
        for (std::size_t i = 0; i < _text.size(); ++i) {
            if (_text[i].character == U'\n') {
                // The newline belongs to neither line. A text ending in one gets an empty last
                // line: "a\n" gives {0, 1} and {2, 2}.
                lines.push_back({start, i});
                start = i + 1;
                continue;
            }
            // The first character of a line is accepted however narrow the width is, so no break
            // here yields an empty line.
            if (!width || IsWhiteSpace(_text[i].character) || i == start) continue;
            if (Width({start, i + 1}) <= *width + fitTolerance) continue;
            // Walks back to the last place where a break is allowed. If "ab cd" is too wide at the
            // d, index 4, the cut moves to 3: the first line is {0, 3} with the space, and the
            // next starts at the c.
            std::size_t cut = i;
            while (cut > start && !BreaksBefore(cut)) --cut;
            // A word with no such place is cut right before the character that did not fit.
            if (cut == start) cut = i;
            lines.push_back({start, cut});
            start = cut;
        }
        lines.push_back({start, _text.size()});
        return lines;
    }

private:
    Font& _font;
    const TextSettings& _settings;
    const std::vector<Styled>& _text;
};

// Anchors count along the rows, three to each: value 5 gives column 2 and row 1, which LayoutText
// places at the right and in the middle.
int Column(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;
}
int Row(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

std::vector<Styled> Prepare(Font& font, std::string_view text, const TextSettings& settings) {
    const std::u32string decoded = DecodeUtf8(text);
    auto styled = Parse(decoded, settings);
    std::u32string characters;
    for (const Styled& s : styled) characters.push_back(s.character);
    // The whole text goes in one request: if the atlas must drop glyphs, it keeps those of that
    // request, so none of this text's glyphs is lost to another.
    font.RequestCharacters(characters, settings.size, settings.style);
    return styled;
}

// From the ascent of the first line to the descent of the last. With ascent 12, descent -4, line
// height 20 and spacing 1, three lines take 2 * 20 + 12 + 4 = 56.
float BlockHeight(const FontMetrics& metrics, const TextSettings& settings, std::size_t lines) {
    if (lines == 0) return 0;
    return static_cast<float>(lines - 1) * metrics.lineHeight * settings.lineSpacing + metrics.ascent - metrics.descent;
}

}  // namespace

TextLayout LayoutText(Font& font, std::string_view text, const TextSettings& settings, const render::Rect& box) {
    const auto styled = Prepare(font, text, settings);
    TextLayout layout;
    // Returns before breaking, since Lines gives one empty line even for no text, and that would
    // have a height.
    if (styled.empty()) return layout;

    const Breaker breaker(font, settings, styled);
    const auto lines = breaker.Lines(settings.wrap ? std::optional(box.width) : std::nullopt);
    const FontMetrics metrics = font.Metrics(settings.size);
    layout.height = BlockHeight(metrics, settings, lines.size());

    // The top edge of the block, for row 0. A block taller than the box sticks out below it, on
    // both sides or above it, depending on the row; nothing is clipped here.
    float top = box.YMax();
    if (Row(settings.alignment) == 1) top = box.Center().y + layout.height / 2;
    if (Row(settings.alignment) == 2) top = box.y + layout.height;

    for (std::size_t number = 0; number < lines.size(); ++number) {
        const Range range = lines[number];
        TextLine line;
        line.width = breaker.Width(range);
        // With top 100, ascent 12 and line height 20 at spacing 1, the baselines are at 88, 68 and
        // so on downwards.
        line.baseline = top - metrics.ascent - static_cast<float>(number) * metrics.lineHeight * settings.lineSpacing;
        float x = box.x;
        if (Column(settings.alignment) == 1) x = box.Center().x - line.width / 2;
        if (Column(settings.alignment) == 2) x = box.XMax() - line.width;

        for (std::size_t i = range.begin; i < range.end; ++i) {
            line.text.push_back(styled[i].character);
            const auto glyph = font.CharacterInfo(styled[i].character, settings.size, settings.style);
            if (!glyph) continue;
            // A glyph without ink moves the pen but gets no rectangle. AddText divides by the
            // width and height of each rectangle, so neither may be zero.
            if (glyph->maxX > glyph->minX && glyph->maxY > glyph->minY) {
                layout.glyphs.push_back(
                    {.character = styled[i].character,
                     .rect = {x + static_cast<float>(glyph->minX), line.baseline + static_cast<float>(glyph->minY),
                              static_cast<float>(glyph->maxX - glyph->minX),
                              static_cast<float>(glyph->maxY - glyph->minY)},
                     .uv = {glyph->uvBottomLeft, glyph->uvTopLeft, glyph->uvTopRight, glyph->uvBottomRight},
                     .color = styled[i].color,
                     .line = static_cast<int>(number)});
            }
            x += glyph->advance;
        }
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

float PreferredWidth(Font& font, std::string_view text, const TextSettings& settings) {
    const auto styled = Prepare(font, text, settings);
    const Breaker breaker(font, settings, styled);
    float widest = 0;
    // Breaks at newlines only, even when the settings ask for wrapping: this is the width at which
    // nothing needs to wrap.
    for (const Range range : breaker.Lines(std::nullopt)) widest = std::max(widest, breaker.Width(range));
    return widest;
}

float PreferredHeight(Font& font, std::string_view text, const TextSettings& settings, float width) {
    const auto styled = Prepare(font, text, settings);
    if (styled.empty()) return 0;
    const Breaker breaker(font, settings, styled);
    // `width` counts only when the settings wrap; otherwise the height follows from the newlines
    // alone.
    const auto lines = breaker.Lines(settings.wrap ? std::optional(width) : std::nullopt);
    return BlockHeight(font.Metrics(settings.size), settings, lines.size());
}

void AddText(render::DrawList& list, Font& font, const TextLayout& layout, const glm::mat4& transform,
             const render::DrawSettings& settings, float margin) {
    std::vector<render::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(layout.glyphs.size() * 4);
    indices.reserve(layout.glyphs.size() * 6);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        const render::Color32 color = render::ToColor32(glyph.color);
        const render::Rect& r = glyph.rect;
        // `margin` widens the quad on each side, giving room around the ink for effects that reach
        // past it.
        const render::Rect quad{r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin};
        // Bottom left, top left, top right, bottom right: the same order as `glyph.uv`, on which
        // the pairing of corners and coordinates below relies.
        const std::array<glm::vec2, 4> corners{quad.Min(), glm::vec2{quad.x, quad.YMax()}, quad.Max(),
                                               glm::vec2{quad.XMax(), quad.y}};
        // Texture coordinates per unit: v grows downwards while y grows upwards.
        const glm::vec2 perUnit{(glyph.uv[2].x - glyph.uv[1].x) / r.width, (glyph.uv[0].y - glyph.uv[1].y) / r.height};
        // The coordinates grow with the quad, so the glyph itself keeps its size: 10 texels wide
        // in an atlas of 256 makes 1 / 256 per unit, and a margin of 2 adds 2 / 256 on each side.
        const glm::vec2 grow = perUnit * margin;
        const std::array<glm::vec2, 4> uvs{glyph.uv[0] + glm::vec2(-grow.x, grow.y), glyph.uv[1] - grow,
                                           glyph.uv[2] + glm::vec2(grow.x, -grow.y), glyph.uv[3] + grow};
        for (std::size_t i = 0; i < 4; ++i) vertices.push_back({glm::vec3(corners[i], 0), color, uvs[i], {}});
        // Two triangles sharing the diagonal from bottom left to top right; the second glyph uses
        // 4, 5, 6 and 4, 6, 7.
        for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + corner);
    }
    // Asking for the texture here uploads any glyphs added to the atlas since the last call,
    // before the mesh is drawn with it.
    list.AddMesh(&font.Texture(), vertices, indices, transform, settings);
}

}  // namespace text
