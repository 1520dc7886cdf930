/*
 * Checks how a Font turns characters into glyphs in one shared texture, using typeface files
 * installed on the machine. Characters are requested first at a size and style, and CharacterInfo
 * then looks them up; a lookup alone adds nothing and comes back empty for what was not requested.
 * A request that does not fit may rebuild the texture, which moves glyphs, so glyph data is to be
 * read after the last request. The later tests use a small texture to force that growth, the
 * dropping of older glyphs and the final failure.
 */
#include "platform/text/font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/font_files.h"

namespace text::testing {
namespace {

// The comparisons are strict, so rectangles that share a side do not overlap: 0..0.25 and
// 0.25..0.5 pass as apart. It relies on v growing downwards, from top to bottom.
bool Overlap(const GlyphInfo& a, const GlyphInfo& b) {
    return a.uvTopLeft.x < b.uvTopRight.x && b.uvTopLeft.x < a.uvTopRight.x && a.uvTopLeft.y < b.uvBottomLeft.y &&
           b.uvTopLeft.y < a.uvBottomLeft.y;
}

TEST(FontTest, GlyphsAreThereOnceRequested) {
    Font font(rocknRoll);
    EXPECT_EQ(font.FamilyName(), "RocknRoll One");
    EXPECT_TRUE(font.Dynamic());
    EXPECT_FALSE(font.CharacterInfo(U'A', 24));

    font.RequestCharacters("Aあ", 24);
    const auto a = font.CharacterInfo(U'A', 24);
    const auto hiragana = font.CharacterInfo(U'あ', 24);
    ASSERT_TRUE(a && hiragana);
    EXPECT_GT(a->advance, 10);
    EXPECT_NEAR(a->minY, 0, 1) << "A sits on the baseline";
    EXPECT_GT(a->maxY, 12);
    EXPECT_GT(a->maxX, a->minX);
    EXPECT_LT(a->uvTopLeft.y, a->uvBottomLeft.y) << "v = 0 is the top";
    EXPECT_EQ(a->uvTopLeft.x, a->uvBottomLeft.x);
    // The texture rectangle is as wide as the glyph's box in pixels, so the glyph is drawn texel
    // for pixel, without scaling.
    EXPECT_FLOAT_EQ((a->uvTopRight.x - a->uvTopLeft.x) * static_cast<float>(font.AtlasImage().width),
                    static_cast<float>(a->maxX - a->minX));
    EXPECT_FALSE(font.CharacterInfo(U'A', 25)) << "another size is another glyph";
}

// The strongest coverage of a glyph's texels.
int DarkestInk(const Font& font, const GlyphInfo& glyph) {
    // The width serves for both axes, which takes the texture to be square. Adding 0.5 before the
    // cast rounds to the nearest texel, as a product like 11.9999 would otherwise be cut to 11. A
    // glyph without rows or columns gives 0.
    const auto size = static_cast<float>(font.AtlasImage().width);
    const int left = static_cast<int>(glyph.uvTopLeft.x * size + 0.5f);
    const int top = static_cast<int>(glyph.uvTopLeft.y * size + 0.5f);
    int darkest = 0;
    for (int y = top; y < top + glyph.maxY - glyph.minY; ++y)
        for (int x = left; x < left + glyph.maxX - glyph.minX; ++x)
            darkest = std::max(darkest, static_cast<int>(font.AtlasImage().At(x, y).a));
    return darkest;
}

// The gothic's own hints squash its thin underscore to no rows at some sizes, and it vanished from the text; without
// them it is thinner than a pixel at body sizes and showed as a pale half row, as if cut off at the bottom.
TEST(FontTest, ThinMarksKeepTheirInkAtEverySize) {
    for (const auto& path : {gothic, rocknRoll}) {
        Font font(path);
        for (int size = 14; size <= 40; ++size) {
            font.RequestCharacters("_-.,|", size);
            for (const char32_t c : std::u32string(U"_-.,|")) {
                const auto glyph = font.CharacterInfo(c, size);
                ASSERT_TRUE(glyph);
                EXPECT_GT(glyph->maxY, glyph->minY) << path << " size " << size << " character " << char(c);
                EXPECT_GT(glyph->maxX, glyph->minX) << path << " size " << size << " character " << char(c);
                // Light hinting snaps heights only: a horizontal mark has a row of full ink, a bar may not.
                if (c == U'_' || c == U'-')
                    EXPECT_GE(DarkestInk(font, *glyph), 224) << path << " size " << size << " character " << char(c);
            }
        }
    }
}

TEST(FontTest, AbsentGlyphsAndLoneSurrogatesFail) {
    Font font(rocknRoll);
    EXPECT_FALSE(font.HasCharacter(U'\U0001F600'));
    EXPECT_TRUE(font.HasCharacter(U'宵'));
    // U+D800 is half of a surrogate pair and no character by itself. The request must pass over
    // both characters without throwing; their absence shows in the lookups.
    font.RequestCharacters(U"\U0001F600\xd800", 24);
    EXPECT_FALSE(font.CharacterInfo(U'\U0001F600', 24));
    EXPECT_FALSE(font.CharacterInfo(0xd800, 24));
    EXPECT_THROW(Font("/nonexistent/font.ttf"), std::runtime_error);
}

TEST(FontTest, RefusesAbsurdSizes) {
    Font font(gothic);
    for (const int size : {0, -3, 513}) {
        EXPECT_THROW(font.RequestCharacters("a", size), std::invalid_argument) << size;
        EXPECT_THROW(font.Metrics(size), std::invalid_argument) << size;
    }
    for (const int size : {1, 512}) {
        font.RequestCharacters("a", size);
        EXPECT_TRUE(font.CharacterInfo(U'a', size)) << size;
    }
}

TEST(FontTest, SizesAndStylesShareOneTextureWithoutOverlapping) {
    Font font(gothic, gothicBold);
    for (const int size : {12, 24, 48}) font.RequestCharacters("I", size);
    for (const FontStyle style : {FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic})
        font.RequestCharacters("I", 24, style);
    std::vector<GlyphInfo> glyphs;
    // Looked up after all requests are made, so that every rectangle belongs to the same state of
    // the texture. The order matters below: 0 to 2 are sizes 12, 24 and 48, and 3 to 5 are bold,
    // italic and both at 24.
    for (const int size : {12, 24, 48}) glyphs.push_back(*font.CharacterInfo(U'I', size));
    for (const FontStyle style : {FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic})
        glyphs.push_back(*font.CharacterInfo(U'I', 24, style));
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) EXPECT_FALSE(Overlap(glyphs[i], glyphs[j])) << i << j;
    EXPECT_GT(glyphs[1].maxX - glyphs[1].minX, glyphs[0].maxX - glyphs[0].minX);
    EXPECT_GT(glyphs[4].maxX - glyphs[4].minX, glyphs[1].maxX - glyphs[1].minX) << "italic leans out";
}

TEST(FontTest, BoldComesFromItsFaceOrIsSynthesised) {
    Font withBold(gothic, gothicBold);
    Font withoutBold(rocknRoll);
    // The first font has a bold file to draw from, the second has to thicken its normal face;
    // either way the ink must get wider.
    for (Font* font : {&withBold, &withoutBold}) {
        font->RequestCharacters("m", 40);
        font->RequestCharacters("m", 40, FontStyle::Bold);
        const auto normal = font->CharacterInfo(U'm', 40);
        const auto bold = font->CharacterInfo(U'm', 40, FontStyle::Bold);
        ASSERT_TRUE(normal && bold) << font->FamilyName();
        EXPECT_GT(bold->maxX - bold->minX, normal->maxX - normal->minX) << font->FamilyName();
    }
}

TEST(FontTest, AFullTextureGrowsThenDropsWhatIsNotAskedForAndTellsItsListeners) {
    Font font(fixedGothic, {}, 64, 128);
    int heard = 0;
    const int listener = font.AddRebuiltListener([&] { ++heard; });

    font.RequestCharacters("あ", 40);
    EXPECT_EQ(heard, 0);
    font.RequestCharacters("いう", 40);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(font.AtlasImage().width, 128);
    const auto moved = font.CharacterInfo(U'あ', 40);
    ASSERT_TRUE(moved) << "kept across the rebuild";
    EXPECT_LT(moved->uvTopRight.x, 1);

    // If each glyph filled its 40 pixel square, 128 x 128 would hold three by three, nine. These
    // seven fit, but not together with the three already there, and the texture is at its limit,
    // so the older ones go.
    font.RequestCharacters("かきくけこさし", 40);
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(font.CharacterInfo(U'あ', 40)) << "dropped at the largest size";
    EXPECT_TRUE(font.CharacterInfo(U'し', 40));
    EXPECT_EQ(font.Rebuilds(), 2);

    font.RemoveRebuiltListener(listener);
    // Twelve such glyphs are too many even for an emptied texture, so the request throws.
    EXPECT_THROW(font.RequestCharacters("なにぬねのはひふへほまみ", 40), std::runtime_error);
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(font.CharacterInfo(U'な', 40)) << "nothing unplaced is handed out";
}

}  // namespace
}  // namespace text::testing
