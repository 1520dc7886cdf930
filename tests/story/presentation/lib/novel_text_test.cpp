// Line breaking of the novel text, with characters of fixed widths.
#include "story/presentation/lib/novel_text.h"

#include <gtest/gtest.h>

#include "platform/objects/runtime.h"

namespace story {
namespace {

constexpr float W = 10;  // every character's width

class NovelTextLayoutTest : public ::testing::Test {
protected:
    NovelTextLayoutTest() : _text(_runtime.CreateObject("Text", nullptr, true).AddComponent<NovelText>()) {}

    /// The lines of `text` broken in a box `width` wide, each character W wide (blanks too).
    std::vector<std::u16string> Lines(const std::u16string& text, float width) {
        NovelTextGenerator& generator = _text.TextGenerator();
        generator.TryUpdateTextData(text);
        for (auto& c : generator.Characters()) c.Width = c.IsBr() ? 0 : W;
        generator.ClacXPosition(generator.Characters(), true, true, width);
        std::vector<std::u16string> lines(1);
        for (const auto& c : generator.Characters()) {
            if (!c.IsBr()) lines.back() += c.Char();
            if (c.IsBrOrAutoBr()) lines.emplace_back();
        }
        if (lines.back().empty()) lines.pop_back();
        return lines;
    }

    yk::Runtime _runtime;
    NovelText& _text;
};

TEST_F(NovelTextLayoutTest, JapaneseAndWesternLineBreaking) {
    struct Case {
        std::u16string text;
        float width;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        // "。" may not begin a line: the break walks back one character.
        {u"あいうえ。", 4 * W + 3, {u"あいう", u"え。"}},
        // No allowed break in a run of letters: it breaks right before the letter that does not fit.
        {u"abcdefgh", 3.5f * W, {u"abc", u"def", u"gh"}},
        // A space may end a line; it never starts a break itself.
        {u"abc def", 5 * W, {u"abc ", u"def"}},
        // "「" may not end a line.
        {u"あい「う」", 3 * W + 2, {u"あい", u"「う」"}},
        // A character wider than the line stays alone on it.
        {u"あ", W / 2, {u"あ"}},
        {u"a\nb", 100, {u"a", u"b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << ::testing::PrintToString(c.lines);
}

TEST_F(NovelTextLayoutTest, WithoutKinsokuJapaneseBreaksWhereItOverflows) {
    for (const int rule : {static_cast<int>(NovelTextGenerator::Default), 0}) {
        _text.TextGenerator().SetWordWrapType(rule);
        EXPECT_EQ(Lines(u"あいうえ。", 4 * W + 3), (std::vector<std::u16string>{u"あいうえ", u"。"})) << rule;
    }
}

TEST_F(NovelTextLayoutTest, EllipsesStayTogetherWithoutLetterSpace) {
    NovelTextGenerator& generator = _text.TextGenerator();
    EXPECT_EQ(Lines(u"あい……", 3 * W + 2 + W / 2), (std::vector<std::u16string>{u"あい", u"……"}));
    generator.TryUpdateTextData(u"……");
    for (auto& c : generator.Characters()) c.Width = W;
    EXPECT_EQ(generator.ClacXPosition(generator.Characters(), false, false, 1e6f), 2 * W);
}

TEST_F(NovelTextLayoutTest, PreferredWidthCountsTheSpaceBeforeALineBreak) {
    NovelTextGenerator& generator = _text.TextGenerator();
    generator.TryUpdateTextData(u"ab\nc");
    for (auto& c : generator.Characters()) c.Width = c.IsBr() ? 0 : W;
    EXPECT_EQ(generator.ClacXPosition(generator.Characters(), false, false, 1e6f), 2 * W + 2);
}

TEST_F(NovelTextLayoutTest, LineHeightIsRoundedUpInSinglePrecision) {
    EXPECT_EQ(_text.GetTotalLineHeight(25), 31);
    EXPECT_EQ(_text.GetTotalLineHeight(30), 36);
    _text.SetLineSpacing(1.35f);
    EXPECT_EQ(_text.GetTotalLineHeight(28), 44);
}

TEST_F(NovelTextLayoutTest, AutoIndentationIndentsEveryLineButTheFirst) {
    auto settings = std::make_shared<NovelTextSettings>();
    settings->SetAutoIndentation(u"「");
    _text.TextGenerator().SetTextSettings(settings);
    NovelTextGenerator& generator = _text.TextGenerator();
    Lines(u"「あいうえお」", 4 * W + 3);
    const auto& chars = generator.Characters();
    EXPECT_EQ(chars[0].X0, 0);
    const auto second = std::ranges::find_if(chars, [](const auto& c) { return c.IsAutoLineBreak; }) + 1;
    ASSERT_NE(second, chars.end());
    EXPECT_EQ(second->X0, W + 1);
}

}  // namespace
}  // namespace story
