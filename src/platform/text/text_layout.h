#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/draw_list.h"
#include "platform/render/rect.h"
#include "platform/text/font.h"

namespace text {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextSettings {
    int size = 18;
    FontStyle style = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    render::Color color = render::Color::White();
    bool richText = true;  // reads <color=#rrggbb> (or #rrggbbaa) ... </color>
    bool wrap = true;      // at the box's width; otherwise lines run on
};

/// A glyph placed in the box's space (y up), in units of the font's pixels.
struct PlacedGlyph {
    char32_t character = 0;
    render::Rect rect;
    std::array<glm::vec2, 4> uv;  // bottom left, top left, top right, bottom right
    render::Color color;
    int line = 0;
};

struct TextLine {
    float width = 0;     // without trailing spaces
    float baseline = 0;  // y in the box's space
    std::u32string text;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float height = 0;  // from the first line's ascent to the last one's descent
};

/// Breaks and places `text` in `box`. Lines break at '\n', after white space and between any two characters of
/// which one is CJK; a word longer than the box breaks where it overflows. White space at the end of a line takes
/// no room. Requests the glyphs it needs from the font, so the layout holds until the font is next rebuilt.
TextLayout LayoutText(Font& font, std::string_view text, const TextSettings& settings, const render::Rect& box);

/// The width of the widest line without wrapping, and the height when wrapped at `width`.
float PreferredWidth(Font& font, std::string_view text, const TextSettings& settings);
float PreferredHeight(Font& font, std::string_view text, const TextSettings& settings, float width);

/// Adds the laid-out glyphs to the list as one mesh on the font's texture, each glyph in its own colour times
/// the settings' colour. `margin` widens every glyph's quad, texture coordinates included, by that many units on
/// each side: room for an outline or shadow drawn by the text shaders (at most 4 texels of the font in all).
void AddText(render::DrawList& list, Font& font, const TextLayout& layout, const glm::mat4& transform,
             const render::DrawSettings& settings = {}, float margin = 0);

}  // namespace text
