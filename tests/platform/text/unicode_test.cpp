/*
 * Checks character classification and UTF-8 conversion by value, with no fixture or shared state.
 */
#include "platform/text/unicode.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(UnicodeTest, ClassifiesSpacesSeparatorsAndCjk) {
    struct Case {
        char32_t c;
        bool whiteSpace, separator, cjk;
    };
    // The three classes overlap rather than exclude each other: the ideographic space U+3000 is in
    // all of them, the zero width space U+200B in none.
    const Case cases[] = {
        {U' ', true, true, false},       {U'\u3000', true, true, true},    {U'\t', true, false, false},
        {U'\u0085', true, false, false}, {U'\u2028', true, true, false},   {U'\u2029', true, true, false},
        {U'\u2007', true, true, false},  {U'\u200b', false, false, false}, {U'a', false, false, false},
        {U'あ', false, false, true},     {U'漢', false, false, true},      {U'、', false, false, true},
        {U'Ａ', false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWhiteSpace(c.c), c.whiteSpace) << std::hex << static_cast<int>(c.c);
        EXPECT_EQ(IsSeparator(c.c), c.separator) << std::hex << static_cast<int>(c.c);
        EXPECT_EQ(IsCjk(c.c), c.cjk) << std::hex << static_cast<int>(c.c);
    }
}

TEST(UnicodeTest, DecodesUtf8AndReplacesWhatIsMalformed) {
    EXPECT_EQ(DecodeUtf8("aあ😀"), U"aあ😀");
    // The literal is split because a hex escape takes in the hex digits that follow, so the b
    // would join it. The byte 0xff never occurs in UTF-8 and becomes one U+FFFD.
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              U"a\ufffdb");
    EXPECT_EQ(EncodeUtf8(U"宵灯り"), "宵灯り");
}

}  // namespace
}  // namespace text
