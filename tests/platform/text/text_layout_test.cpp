/*
 * Checks the way from a string to glyphs on the screen: LayoutText breaks the text into lines and
 * places coloured glyphs in a box, PreferredWidth and PreferredHeight measure it, and AddText puts
 * a layout into a draw list. The layout tests need a font and settings alone, and derive their
 * expected numbers from the font's own advances and metrics. The drawing tests render the list and
 * read single pixels back.
 */
#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

#include "platform/render/render_fixture.h"
#include "platform/text/font_files.h"

namespace text::testing {
namespace {

class LayoutTest : public ::testing::Test {
protected:
    Font font{fixedGothic};
    TextSettings settings{.size = 20};

    // The request has to come before the lookup, whose result is used unchecked. The answer holds
    // for the size set at the time of the call.
    float Advance(char32_t c) {
        font.RequestCharacters(std::u32string(1, c), settings.size);
        return font.CharacterInfo(c, settings.size)->advance;
    }
    std::vector<std::u32string> Lines(std::string_view text, float width) {
        std::vector<std::u32string> lines;
        for (const TextLine& line : LayoutText(font, text, settings, {0, 0, width, 500}).lines)
            lines.push_back(line.text);
        return lines;
    }
};

TEST_F(LayoutTest, WrapsAtSpacesBetweenCjkAndInsideOverlongWords) {
    const float latin = Advance(U'a');
    const float kana = Advance(U'あ');
    using Lines = std::vector<std::u32string>;
    // "aaa bbb " has eight characters but fits a width of seven, because the space at the end of a
    // line does not count; one pixel less and "bbb" moves down. The call needs this->, as the
    // local alias hides the method's name.
    EXPECT_EQ(this->Lines("aaa bbb ccc", latin * 7), (Lines{U"aaa bbb ", U"ccc"}));
    EXPECT_EQ(this->Lines("aaa bbb ccc", latin * 7 - 1), (Lines{U"aaa ", U"bbb ", U"ccc"}));
    EXPECT_EQ(this->Lines("あいうえお", kana * 3), (Lines{U"あいう", U"えお"}));
    // A fourth kana is wider than the one Latin letter of room left, so the line breaks before it,
    // and it shares the next line with the word.
    EXPECT_EQ(this->Lines("宵の灯りabc", kana * 3 + latin), (Lines{U"宵の灯", U"りabc"}));
    EXPECT_EQ(this->Lines("abcdefgh", latin * 3), (Lines{U"abc", U"def", U"gh"}));
    EXPECT_EQ(this->Lines("a\n\nb", 1000), (Lines{U"a", U"", U"b"}));

    settings.wrap = false;
    EXPECT_EQ(this->Lines("あいうえお", kana * 3), (Lines{U"あいうえお"}));
}

TEST_F(LayoutTest, AlignsLinesInTheBox) {
    const render::Rect box{10, 20, 200, 100};
    const FontMetrics metrics = font.Metrics(settings.size);
    const float width = Advance(U'あ') * 2;
    struct Case {
        TextAnchor anchor;
        float left;
        float top;
    };
    const float height = metrics.ascent - metrics.descent;
    // The box spans x 10 to 210 and y 20 to 120 with y upwards, so its centre is (110, 70). Top is
    // the upper side of the text: centred text starts half its height above 70, and text at the
    // bottom starts its full height above 20.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 10, 120},
        {TextAnchor::MiddleCenter, 110 - width / 2, 70 + height / 2},
        {TextAnchor::LowerRight, 210 - width, 20 + height},
    };
    for (const Case& c : cases) {
        settings.alignment = c.anchor;
        const TextLayout layout = LayoutText(font, "あい", settings, box);
        ASSERT_EQ(layout.lines.size(), 1u);
        const auto first = font.CharacterInfo(U'あ', settings.size);
        // The glyph's rectangle starts at its ink; taking off minX gives the pen position, which
        // is what gets aligned.
        EXPECT_NEAR(layout.glyphs.front().rect.x - static_cast<float>(first->minX), c.left, 0.01f);
        EXPECT_NEAR(layout.lines[0].baseline + metrics.ascent, c.top, 0.01f);
        EXPECT_FLOAT_EQ(layout.height, height);
    }
}

TEST_F(LayoutTest, ColourTagsColourTheirGlyphsAndMalformedOnesStayText) {
    settings.color = {1, 1, 1, 0.5f};
    // A closing tag returns to the colour around it, so d is red again and e has the settings'
    // colour. Six digits mean full alpha, not the settings' 0.5; with eight, the last two are
    // alpha, 80 being 128 / 255.
    const TextLayout layout =
        LayoutText(font, "a<color=#ff0000>b<color=#00ff0080>c</color>d</color>e", settings, {0, 0, 1000, 100});
    ASSERT_EQ(layout.glyphs.size(), 5u);
    const render::Color expected[] = {
        {1, 1, 1, 0.5f}, {1, 0, 0, 1}, {0, 1, 0, 128 / 255.0f}, {1, 0, 0, 1}, {1, 1, 1, 0.5f}};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(layout.glyphs[i].color, expected[i]) << i;

    EXPECT_EQ(LayoutText(font, "<color=red>x</color>", settings, {0, 0, 1000, 100}).lines[0].text,
              U"<color=red>x</color>");
    settings.richText = false;
    // The tag's 15 characters and the x are all drawn as text.
    EXPECT_EQ(LayoutText(font, "<color=#ff0000>x", settings, {0, 0, 1000, 100}).glyphs.size(), 16u);
}

TEST_F(LayoutTest, PreferredSizeIsTheWidestLineAndTheWrappedHeight) {
    const float latin = Advance(U'a');
    const FontMetrics metrics = font.Metrics(settings.size);
    EXPECT_FLOAT_EQ(PreferredWidth(font, "ab\nabcd  ", settings), latin * 4);
    EXPECT_FLOAT_EQ(PreferredHeight(font, "ab cd", settings, 1000), metrics.ascent - metrics.descent);
    settings.lineSpacing = 1.5f;
    // The text wraps into two lines: the step from the first to the second is a line height times
    // the spacing, while the last line adds just its ascent and descent.
    EXPECT_FLOAT_EQ(PreferredHeight(font, "ab cd", settings, latin * 2),
                    metrics.lineHeight * 1.5f + metrics.ascent - metrics.descent);
    EXPECT_EQ(PreferredWidth(font, "", settings), 0);
    EXPECT_EQ(PreferredHeight(font, "", settings, 100), 0);
}

using TextDrawTest = render::testing::RenderTest;

TEST_F(TextDrawTest, DrawsGlyphsFromTheFontTextureInTheirColours) {
    Font font(fixedGothic);
    const TextSettings settings{.size = 120, .alignment = TextAnchor::MiddleCenter};
    const TextLayout layout = LayoutText(font, "■<color=#ff0000>■</color>", settings, {-200, -100, 400, 200});
    AddText(list, font, layout, glm::mat4(1));
    const render::Image shot = Shot();

    const auto centre = [&](const PlacedGlyph& glyph) {
        // The layout's origin is the middle of the picture, at pixel (640, 360), and rows count
        // downwards, hence the minus for y.
        const glm::vec2 c = glyph.rect.Center();
        return shot.At(static_cast<int>(640 + c.x), static_cast<int>(360 - c.y));
    };
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_TRUE(render::testing::Near(centre(layout.glyphs[0]), render::testing::white));
    EXPECT_TRUE(render::testing::Near(centre(layout.glyphs[1]), render::testing::red));
    EXPECT_TRUE(render::testing::Near(shot.At(640, 100), render::testing::black));
    // Two colours in one text must not split it into two draws.
    EXPECT_EQ(renderer.Stats().drawCalls, 1);
}

TEST_F(TextDrawTest, AGrowingGlyphTextureStaysTheSameTexture) {
    Font font(fixedGothic, {}, 64, 128);
    font.RequestCharacters("あ", 40);
    const render::Texture* texture = &font.Texture();
    EXPECT_EQ(texture->Width(), 64);
    font.RequestCharacters("いう", 40);
    EXPECT_EQ(&font.Texture(), texture) << "so draw items added before the growth stay valid";
    EXPECT_EQ(texture->Width(), 128);
}

TEST_F(TextDrawTest, OutlineAndShadowShadersDrawAroundTheGlyphs) {
    Font font(fixedGothic);
    const TextLayout layout = LayoutText(font, "■", {.size = 100}, {-50, -50, 200, 200});
    const render::Rect square = layout.glyphs.at(0).rect;
    render::Material outlined(renderer.Shaders().Get("Custom/UI/Text-Outline-Shadow"));
    outlined.SetColor("_OutlineColor", {1, 0, 0, 1});
    outlined.SetFloat("_OutlineSpread", 2);
    outlined.SetColor("_ShadowColor", {0, 0, 1, 1});
    outlined.SetVector("_ShadowOffset", {0, -4, 0, 0});
    AddText(list, font, layout, glm::mat4(1), {.material = &outlined}, 4);
    const render::Image shot = Shot();

    // The square's ink spans its box less the face's side bearings, so look along its vertical middle.
    const int x = static_cast<int>(640 + square.Center().x);
    // Rows count downwards, so top - 1 lies just above the square, within the outline's spread of
    // 2, and top - 3 is beyond it. Below, bottom + 3 is past the outline but within reach of the
    // shadow, which is shifted down by 4.
    const int top = static_cast<int>(360 - square.YMax());
    const int bottom = static_cast<int>(360 - square.y);
    EXPECT_TRUE(render::testing::Near(shot.At(x, top + 4), render::testing::white));
    EXPECT_TRUE(render::testing::Near(shot.At(x, top - 1), render::testing::red, 40)) << "the outline";
    EXPECT_TRUE(render::testing::Near(shot.At(x, bottom + 3), render::testing::blue, 40)) << "the shadow below";
    EXPECT_TRUE(render::testing::Near(shot.At(x, top - 3), render::testing::black)) << "beyond the outline";
}

}  // namespace
}  // namespace text::testing
