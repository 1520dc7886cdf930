/*
 * Checks how tagged text turns into a list of character entries, each carrying the attributes in
 * force at its position, and how expression tags are filled in by a callback. That callback is
 * static state shared by all parsers and is stored under an owner pointer. Tests that need it
 * install it with the fixture as owner, and the fixture's destructor takes it away again, so a
 * test that expects no evaluator does not depend on the order of the tests.
 */
#include "story/presentation/lib/text_parser.h"

#include <gtest/gtest.h>

#include "story/log_capture.h"
#include "story/presentation/lib/unicode.h"

namespace story {
namespace {

class TextParserTest : public ::testing::Test {
protected:
    ~TextParserTest() override { TextParser::ClearCallbackCalcExpression(this); }

    // The characters that remain once accepted tags are removed; refused tags show up in it as
    // text.
    static std::u16string Plain(std::u16string text) { return TextParser(std::move(text), false).NoneMetaString(); }

    // Parameters a = 5, name = "Mina"; anything else does not parse.
    void InstallEvaluator() {
        // The three kinds of outcome lead to different results: a value is printed, nullopt leaves
        // a gap and an error message, and a throw ends the parse.
        TextParser::SetCallbackCalcExpression(this, [](std::string_view exp) -> std::optional<ExpressionValue> {
            if (exp == "a") return 5;
            if (exp == "name") return std::string("Mina");
            if (exp == "none") return std::nullopt;
            throw ExpressionError("bad expression " + std::string(exp));
        });
    }

    testing::LogCapture log;
};

TEST_F(TextParserTest, TagsSetAttributesOnTheCharactersThatFollow) {
    TextParser parser(u"<b>A</b>B<i><size=30><color=red>C</color></size></i>", false);
    const auto& chars = parser.CharList();
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_TRUE(chars[0].CustomInfo.IsBold);
    EXPECT_FALSE(chars[1].CustomInfo.IsBold);
    EXPECT_EQ(chars[2].CustomInfo.GetCustomedStyle(FontStyle::Normal), FontStyle::Italic);
    // The argument is the size used without a tag, so 30 rather than 20 proves that the tag wins.
    EXPECT_EQ(chars[2].CustomInfo.GetCustomedSize(20), 30);
    EXPECT_EQ(chars[2].CustomInfo.GetCustomedColor(Color::White()), Color::Red());
    EXPECT_EQ(chars[2].CustomInfo.colorStr, u"red");
    EXPECT_EQ(parser.NoneMetaString(), u"ABC");
}

TEST_F(TextParserTest, RefusedOrMalformedTagsStayAsText) {
    // Tag names are case-sensitive, ruby needs a value, and em takes a single character. An
    // interval belongs to the character before it, so at the start of the text it is refused. In
    // "<<b>x>" the first "<" stays as text while the inner tag is taken. An empty name with a
    // value vanishes, yet "<>" stays.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"<B>A", u"<B>A"},
        {u"<param=a==b>", u"<param=a==b>"},
        {u"<ruby>A", u"<ruby>A"},
        {u"<em=ab>A", u"<em=ab>A"},
        {u"<space=x>", u"<space=x>"},
        {u"<interval=0.5>A", u"<interval=0.5>A"},
        {u"a<b", u"a<b"},
        {u"<<b>x>", u"<x>"},
        {u"<=b>x", u"x"},
        {u"<>", u"<>"},
        {u"<speed=1,5>a", u"<speed=1,5>a"},
    };
    for (const auto& [text, plain] : cases) {
        SCOPED_TRACE(ToUtf8(text));
        EXPECT_EQ(Plain(text), plain);
    }
    // A refused colour does not fall back to the red opened before it: the character ends up with
    // no colour at all.
    TextParser refusedColor(u"<color=#ff0000><color=nonsense>A", false);
    EXPECT_FALSE(refusedColor.CharList().back().CustomInfo.IsColor);
}

TEST_F(TextParserTest, RubyAndEmphasisReachTheirFirstCharacterOnly) {
    TextParser ruby(u"<ruby=かん>漢字</ruby>字", false);
    const auto& chars = ruby.CharList();
    ASSERT_EQ(chars.size(), 3u);
    // The top flag and the ruby text sit on the first base character alone; the others carry just
    // IsRuby, which is how the extent of the run can be read from the entries.
    EXPECT_TRUE(chars[0].CustomInfo.IsRubyTop && chars[0].CustomInfo.IsRuby);
    EXPECT_EQ(chars[0].CustomInfo.rubyStr, u"かん");
    EXPECT_TRUE(!chars[1].CustomInfo.IsRubyTop && chars[1].CustomInfo.IsRuby);
    EXPECT_EQ(chars[1].CustomInfo.rubyStr, u"");
    EXPECT_FALSE(chars[2].CustomInfo.IsRuby);

    TextParser em(u"<em=・>AB", false);
    EXPECT_TRUE(em.CharList()[0].CustomInfo.IsEmphasisMark && em.CharList()[0].CustomInfo.IsRubyTop);
    EXPECT_EQ(em.CharList()[0].CustomInfo.rubyStr, u"・");
    EXPECT_TRUE(em.CharList()[1].CustomInfo.IsRuby && !em.CharList()[1].CustomInfo.IsRubyTop);
}

TEST_F(TextParserTest, LineBreakEscapesBecomeOneEntry) {
    // The first text holds a backslash and the letter n, the second a carriage return and a line
    // feed. Both are two source characters folded into one entry, which IsDoubleWord records.
    for (const std::u16string text : {u"A\\nB", u"A\r\nB"}) {
        TextParser parser(text, false);
        ASSERT_EQ(parser.CharList().size(), 3u);
        EXPECT_EQ(parser.CharList()[1].Char, u'\n');
        EXPECT_TRUE(parser.CharList()[1].CustomInfo.IsDoubleWord);
        EXPECT_TRUE(parser.CharList()[1].IsBr());
    }
    // A plain line feed is one source character, so the flag stays off. A backslash at the very
    // end escapes nothing and is kept as the fourth entry.
    TextParser lone(u"A\nB\\", false);
    ASSERT_EQ(lone.CharList().size(), 4u);
    EXPECT_FALSE(lone.CharList()[1].CustomInfo.IsDoubleWord);
    EXPECT_EQ(lone.CharList()[3].Char, u'\\');
}

TEST_F(TextParserTest, EntriesMadeByTagsKeepTheOneShotFlagsForTheNextCharacter) {
    // The emoji is an entry made by a tag: it gets the underline's start flag without using it up,
    // so "A" has it as well. The five entries are emoji, A, two dashes and the space.
    TextParser parser(u"<u><emoji=star>A</u><dash><dash=3><space=12>", false);
    const auto& chars = parser.CharList();
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_TRUE(chars[0].CustomInfo.IsEmoji);
    EXPECT_EQ(chars[0].Char, u'\u25A1');
    EXPECT_EQ(chars[0].CustomInfo.EmojiKey, u"star");
    EXPECT_TRUE(chars[0].CustomInfo.IsUnderLineTop);
    EXPECT_TRUE(chars[1].CustomInfo.IsUnderLineTop);
    EXPECT_EQ(chars[2].Char, CharData::Dash);
    EXPECT_EQ(chars[2].CustomInfo.DashSize, 1);
    EXPECT_EQ(chars[3].CustomInfo.DashSize, 3);
    EXPECT_EQ(chars[4].CustomInfo.SpaceSize, 12);
}

TEST_F(TextParserTest, AnyClosingHitTagEndsTheRun) {
    // The closing tag need not match the opening one: "</tips>" ends the link, and C lies outside
    // it.
    TextParser parser(u"<link=a>AB</tips>C", false);
    const auto& chars = parser.CharList();
    EXPECT_TRUE(chars[0].CustomInfo.IsHitEventTop && chars[0].CustomInfo.IsHitEvent);
    EXPECT_EQ(chars[0].CustomInfo.HitEventType, CharData::HitEventTypes::Link);
    EXPECT_EQ(chars[1].CustomInfo.HitEventArg, u"a");
    EXPECT_TRUE(!chars[1].CustomInfo.IsHitEventTop && chars[1].CustomInfo.IsHitEvent);
    EXPECT_FALSE(chars[2].CustomInfo.IsHitEvent);
}

TEST_F(TextParserTest, SpeedAndIntervalAlwaysReadAPoint) {
    const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = previous ? previous : "C";
    // German number format writes a decimal comma, so a conversion that followed the locale would
    // stop at the point and read 0.5 as 0.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    TextParser parser(u"A<interval=0.5><speed=0.1>B", false);
    // The locale belongs to the whole process, so it is put back before anything else runs.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(parser.CharList()[0].CustomInfo.IsInterval);
    EXPECT_EQ(parser.CharList()[0].CustomInfo.Interval, 0.5f);
    EXPECT_EQ(parser.CharList()[1].CustomInfo.speed, 0.1f);
}

TEST_F(TextParserTest, TextDataKnowsWhetherEverythingIsSentAtOnce) {
    EXPECT_TRUE(TextData(u"").IsNoWaitAll());
    EXPECT_FALSE(TextData(u"").ContainsSpeedTag());
    EXPECT_EQ(TextData(u"").Length(), 0);
    EXPECT_TRUE(TextData(u"<speed=0>ab").IsNoWaitAll());
    // The speed of 0 ends at the closing tag; b is back at normal speed, and one such character is
    // enough to make the whole text wait.
    TextData mixed(u"<speed=0>a</speed>b");
    EXPECT_FALSE(mixed.IsNoWaitAll());
    EXPECT_TRUE(mixed.ContainsSpeedTag());
    // A surrogate pair is two entries.
    EXPECT_EQ(TextData(u"😀").Length(), 2);
}

TEST_F(TextParserTest, ExpressionTagsPrintValuesThroughTheEvaluator) {
    // With no evaluator the tag prints nothing, but parsing goes on to y and the error names the
    // absent callback.
    TextParser without(u"x<param=a>y", false);
    EXPECT_EQ(without.NoneMetaString(), u"xy");
    EXPECT_EQ(without.ErrorMessage(), "TextCallbackCalcExpression");

    InstallEvaluator();
    EXPECT_EQ(Plain(u"<b>HP <param=a></b>"), u"HP 5");
    // Arguments follow the pattern, separated by colons and counted from 0: {1} is name, {0,3} is
    // a right-aligned to three places, so 5 becomes "  5", and doubled braces print one.
    EXPECT_EQ(Plain(u"<format={1}/{0,3}|{{}}:a:name>"), u"Mina/  5|{}");
    // Log text keeps the styling tags and replaces only the expression with its value.
    EXPECT_EQ(TextParser::MakeLogText(u"<b><param=a></b>"), u"<b>5</b>");

    TextParser missing(u"x<param=none>y", false);
    EXPECT_EQ(missing.NoneMetaString(), u"xy");
    EXPECT_EQ(missing.ErrorMessage(), "TextFailedCalcExpression");
}

TEST_F(TextParserTest, AFailingTagEndsTheParseButKeepsWhatCameBefore) {
    InstallEvaluator();
    // In order: an empty format, an evaluator that throws, an index beyond the single argument,
    // and a brace left open. Unlike a nullopt value, each one drops the "cd" that follows.
    for (const std::u16string text :
         {u"ab<format=>cd", u"ab<param=oops>cd", u"ab<format={5}:a>cd", u"ab<format={x>cd"}) {
        SCOPED_TRACE(ToUtf8(text));
        TextParser parser(text, false);
        EXPECT_EQ(parser.NoneMetaString(), u"ab");
        EXPECT_FALSE(parser.ErrorMessage().empty());
    }
}

TEST_F(TextParserTest, APlayerNameWithMarkupShowsAsWritten) {
    // The markup characters become full-width lookalikes, which the parser reads as ordinary text,
    // so the name survives both display and log text unchanged.
    const std::string escaped = TextParser::EscapeMarkup("<size=999>\\n");
    EXPECT_EQ(escaped, "＜size=999＞＼n");
    TextParser::SetCallbackCalcExpression(
        this, [&escaped](std::string_view) -> std::optional<ExpressionValue> { return escaped; });
    TextParser parser(u"<param=player_name>", false);
    EXPECT_EQ(parser.NoneMetaString(), ToUtf16(escaped));
    EXPECT_FALSE(parser.CharList()[0].CustomInfo.IsSize);
    EXPECT_EQ(TextParser::MakeLogText(u"<param=player_name>"), ToUtf16(escaped));
}

TEST_F(TextParserTest, OnlyTheInstallerClearsTheEvaluator) {
    InstallEvaluator();
    // Only its address is used, as the key of an owner that installed nothing.
    int other = 0;
    TextParser::ClearCallbackCalcExpression(&other);
    EXPECT_TRUE(TextParser::HasCallbackCalcExpression());
    TextParser::ClearCallbackCalcExpression(this);
    EXPECT_FALSE(TextParser::HasCallbackCalcExpression());
}

TEST_F(TextParserTest, AnyTextGivesAResultQuickly) {
    InstallEvaluator();
    // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    // Mostly characters that build tags, escapes, numbers and formats. Picking single code units
    // can also split the emoji's surrogate pair.
    const std::u16string alphabet = u"<>=/\\\n\rabiuemjzcolrsp0123456789.:{}#,漢😀";
    for (int i = 0; i < 3000; ++i) {
        std::u16string text;
        const int length = static_cast<int>(random() % 40);
        for (int c = 0; c < length; ++c) text += alphabet[random() % alphabet.size()];
        TextParser parser(text, i % 2 == 0);
        // Tags may add entries of their own, but only within a fixed slack; text that multiplied
        // itself would break the bound.
        EXPECT_LE(parser.CharList().size(), text.size() + 64);
    }
    // Many unclosed "<" are scanned once, not once each.
    const std::u16string opens(200000, u'<');
    // Searching to the end from each "<" would take about 200000 * 200000 / 2 = 20 billion steps.
    EXPECT_EQ(TextParser(opens, false).CharList().size(), opens.size());
}

}  // namespace
}  // namespace story
