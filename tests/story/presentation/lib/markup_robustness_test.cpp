// Whatever text the markup or the expression parser is given, it gives a result or an error: no crash, no hang.
#include <gtest/gtest.h>

#include <random>

#include "story/log_capture.h"
#include "story/presentation/lib/expression_parser.h"
#include "story/presentation/lib/text_parser.h"
#include "story/presentation/lib/unicode.h"

namespace story {
namespace {

constexpr int Texts = 4000;
// Counts pieces, not characters; the longest piece has 8 bytes, so a text can reach 320 bytes.
constexpr int LongestText = 40;

/// Texts made of the pieces the two languages are built from, shuffled.
std::string RandomText(std::mt19937& random) {
    // Whole tag names and operators are used because single random characters would seldom form a
    // valid construct. A backslash followed by n and a real newline are separate entries, and the
    // last piece is a character outside the basic plane, which takes two units in UTF-16. The list
    // is static so that it is built once and not for each text.
    static const std::vector<std::string> pieces = {"<",      ">",       "</",
                                                    "=",      "b",       "i",
                                                    "u",      "ruby",    "em",
                                                    "size",   "color",   "param",
                                                    "format", "speed",   "interval",
                                                    "dash",   "space",   "emoji",
                                                    "link",   "sound",   "tips",
                                                    "group",  "sup",     "sub",
                                                    "strike", "{",       "}",
                                                    "{0}",    ",",       "\\n",
                                                    "\\",     "あ",      "漢字",
                                                    "。",     "1",       "-1",
                                                    "1e-5",   "999999",  "(",
                                                    ")",      "+",       "-",
                                                    "*",      "/",       "%",
                                                    "&&",     "||",      "!",
                                                    "==",     "x",       "\"",
                                                    "True",   "Random(", "#ff0000",
                                                    " ",      "\n",      "\xF0\x9F\x98\x80"};
    // Both ends of the distribution are included: a length of 0 gives the empty text, and the
    // highest index must be the size minus one.
    std::uniform_int_distribution<int> length(0, LongestText);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::string text;
    // The length is drawn once, in the loop's start, and one further draw follows for each piece.
    for (int i = length(random); i > 0; --i) text += pieces[piece(random)];
    return text;
}

TEST(MarkupRobustnessTest, AnyTextParsesOrReportsAnError) {
    testing::LogCapture log;  // the parsers report the faults they meet
    // The fixed seed repeats the same texts from run to run with the same standard library; the
    // distributions may give other values with another one.
    std::mt19937 random(5);
    for (int i = 0; i < Texts; ++i) {
        const std::string text = RandomText(random);
        // The markup calls stand outside the try block, so an exception from them fails the test.
        // Getting past them is the real check; the length comparison mainly puts the result to
        // use.
        TextData parsed(ToUtf16(text));
        EXPECT_GE(parsed.Length(), 0) << text;
        (void)TextParser::MakeLogText(ToUtf16(text));
        try {
            // Each name is given the value 1 and each assignment is accepted, so unknown names do
            // not end the work early and more of the parser is reached. Only construction is
            // exercised, as CalcExp is not called.
            ExpressionParser expression(
                text, [](std::string_view) -> std::optional<ExpressionValue> { return 1; },
                [](std::string_view, const ExpressionValue&) { return true; }, false);
            (void)expression.ErrorMessage();
        } catch (const std::exception&) {
            // A failure to parse is an error the caller catches.
        }
    }
}

}  // namespace
}  // namespace story
