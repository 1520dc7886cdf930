/*
 * Checks how text from the story data becomes pivots, scales, colours, tags, enum values and
 * paths, and how refused input is reported. The Try functions return false where the Parse
 * functions throw ParseError, and the cases also pin what is left in the output after a refusal.
 * The tests call the utilities directly and share no state; the fixture only holds a log capture
 * for as long as each test runs.
 */
#include "story/presentation/lib/parser_utility.h"

#include <gtest/gtest.h>

#include "story/log_capture.h"
#include "story/presentation/lib/path_utility.h"

namespace story {
namespace {

class ParserUtilityTest : public ::testing::Test {
protected:
    testing::LogCapture log;
};

TEST_F(ParserUtilityTest, PivotsAreNamesOrAxisText) {
    EXPECT_EQ(ParserUtility::ParsePivotOptional("", {0.1f, 0.2f}), glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(ParserUtility::ParsePivotOptional("BottomRight", {}), glm::vec2(1, 0));
    // An axis the text leaves out becomes 0.5, not the default passed in; the default counts only
    // for an empty text.
    EXPECT_EQ(ParserUtility::ParsePivotOptional("x=0.2", {0, 0}), glm::vec2(0.2f, 0.5f));
    EXPECT_EQ(ParserUtility::ParsePivotOptional("x=0.2 y=0 x=0.3", {0, 0}), glm::vec2(0.3f, 0));
    EXPECT_THROW(ParserUtility::ParsePivotOptional("bottomright", {}), ParseError);
    glm::vec2 partial;
    // The failure comes after x was already stored, so the output holds 2 from the text and 9 from
    // the default.
    EXPECT_FALSE(ParserUtility::TryParseVector2Optional("x=2 y", {0, 9}, partial));
    EXPECT_EQ(partial, glm::vec2(2, 9));
}

TEST_F(ParserUtilityTest, PivotsAlsoTakeAMembersNumber) {
    // A number counts through a grid of three columns, row by row from the top left: 8 is column
    // 2, row 2, giving x = 2/2 and y = 1 - 2/2. Numbers outside the grid give the centre. Joined
    // names combine as numbers, so "Top,Left" lands on the middle of the left edge, not in the
    // corner.
    const struct {
        const char* text;
        glm::vec2 pivot;
    } cases[] = {
        {"8", {1, 0}},        {"0", {0, 1}},        {" 7 ", {0.5f, 0}},      {"5", {1, 0.5f}},
        {"42", {0.5f, 0.5f}}, {"-1", {0.5f, 0.5f}}, {"Top,Left", {0, 0.5f}},
    };
    // No expected pivot contains 9, so a case that fell back to the default would show up.
    for (const auto& c : cases) EXPECT_EQ(ParserUtility::ParsePivotOptional(c.text, {9, 9}), c.pivot) << c.text;
    EXPECT_THROW(ParserUtility::ParsePivotOptional("8.5", {}), ParseError);
}

TEST_F(ParserUtilityTest, ScalesAreOneNumberOrAxisText) {
    EXPECT_EQ(ParserUtility::ParseScale3DOptional("2", {}), glm::vec3(2, 2, 2));
    // Unlike a pivot, a scale keeps the default for an axis that is not named, here y = 7.
    EXPECT_EQ(ParserUtility::ParseScale3DOptional("x=2 z=3", {1, 7, 1}), glm::vec3(2, 7, 3));
    EXPECT_EQ(ParserUtility::ParseScale3DOptional("", {1, 1, 1}), glm::vec3(1, 1, 1));
    // Caught by hand because the message matters too: it must quote the whole refused text.
    try {
        ParserUtility::ParseScale3DOptional("x=2 w=3", {});
        FAIL();
    } catch (const ParseError& error) {
        EXPECT_STREQ(error.what(), "Parse Scale3D Error x=2 w=3");
    }
}

TEST_F(ParserUtilityTest, ColoursAreHexOrLowerCaseNames) {
    Color color;
    ASSERT_TRUE(ColorUtil::TryParseColor("#ff000080", color));
    // The last two hex digits are alpha: 0x80 is 128 of 255. With six digits alpha is 1.
    EXPECT_EQ(color, (Color{1, 0, 0, 128 / 255.0f}));
    ASSERT_TRUE(ColorUtil::TryParseColor("#00FF00", color));
    EXPECT_EQ(color, (Color{0, 1, 0, 1}));
    Color aqua, cyan;
    ASSERT_TRUE(ColorUtil::TryParseColor("aqua", aqua) && ColorUtil::TryParseColor("cyan", cyan));
    EXPECT_EQ(aqua, cyan);
    ASSERT_TRUE(ColorUtil::TryParseColor("green", color));
    EXPECT_EQ(color, (Color{0, 128 / 255.0f, 0, 1}));
    for (const char* bad : {"#fff", "Red", "gray", "#gg0000", ""}) {
        // Reset before each refusal, so the check below proves that a refused text leaves the
        // output untouched.
        color = Color::White();
        EXPECT_FALSE(ColorUtil::TryParseColor(bad, color)) << bad;
        EXPECT_EQ(color, Color::White());
    }
    EXPECT_THROW(ColorUtil::ParseColor("Red"), ParseError);
    EXPECT_EQ(ColorUtil::ToColorString({0, 0, 0, 1}), "000000ff");
    // Channels are cut, not rounded: 0.5 * 255 = 127.5 becomes 127, written 7f.
    EXPECT_EQ(ColorUtil::ToColorString({0.5f, 1, 1, 1}), "7fffffff");
    EXPECT_EQ(ColorUtil::AddColorTag("x", Color::Red()), "<color=#ff0000ff>x</color>");
}

TEST_F(ParserUtilityTest, TagsAreFoundOnlyWhereTheCallbackTakesThem) {
    std::vector<std::pair<std::u16string, std::u16string>> seen;
    // Records every tag it is offered but accepts only "b", so the checks can tell a tag that was
    // refused from one that was never offered.
    const ParserUtility::TagCallback takeB = [&seen](std::u16string_view name, std::u16string_view value) {
        seen.emplace_back(name, value);
        return name == u"b";
    };
    // A taken tag returns the index of its ">"; otherwise the start index comes back. The empty
    // list below shows that a second "=" or a missing ">" is rejected before the callback is
    // asked.
    EXPECT_EQ(ParserUtility::ParseTag(u"<b>x", 0, takeB), 2u);
    EXPECT_EQ(seen.back(), (std::pair<std::u16string, std::u16string>{u"b", u""}));
    seen.clear();
    EXPECT_EQ(ParserUtility::ParseTag(u"<b=1=2>", 0, takeB), 0u);
    EXPECT_EQ(ParserUtility::ParseTag(u"<b", 0, takeB), 0u);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(ParserUtility::ParseTagTextToString(u"a<b>c<x>d", takeB), u"ac<x>d");
}

TEST_F(ParserUtilityTest, EnumsTakeNamesUnionsAndNumbers) {
    Alignments alignment{};
    EXPECT_TRUE(ParserUtility::TryParaseEnum(" TopLeft ", alignment));
    EXPECT_EQ(alignment, Alignments::TopLeft);
    // A number is accepted even if no member has it; the alignment lookup then answers with the
    // centre.
    EXPECT_TRUE(ParserUtility::TryParaseEnum("42", alignment));
    EXPECT_EQ(static_cast<int>(alignment), 42);
    EXPECT_EQ(AlignmentUtility::GetAlignmentValue(alignment), glm::vec2(0.5f, 0.5f));
    EXPECT_TRUE(ParserUtility::TryParaseEnum("TopLeft,TopCenter", alignment));
    EXPECT_EQ(static_cast<int>(alignment), 3);
    // A failed parse overwrites the output with Center, whereas a refused colour leaves it alone.
    EXPECT_FALSE(ParserUtility::TryParaseEnum("topleft", alignment));
    EXPECT_EQ(alignment, Alignments::Center);
    EXPECT_EQ(AlignmentUtility::GetAlignmentValue(Alignments::BottomCenter), glm::vec2(0.5f, 0));
    EXPECT_EQ(PivotUtility::PivotEnumToVector2(Pivots::TopLeft), glm::vec2(0, 1));
}

TEST_F(ParserUtilityTest, SoundExtensionsFollowThePlatform) {
    // The flag picks the format: false turns ogg into mp3, true turns mp3 into ogg. Case is
    // ignored when matching, and a path already in the wanted format keeps its spelling.
    EXPECT_EQ(ExtensionUtility::ChangeSoundExt("Sound/a.OGG", false), "Sound/a.mp3");
    EXPECT_EQ(ExtensionUtility::ChangeSoundExt("Sound/a.OGG", true), "Sound/a.OGG");
    EXPECT_EQ(ExtensionUtility::ChangeSoundExt("Sound/a.mp3", true), "Sound/a.ogg");
    EXPECT_EQ(ExtensionUtility::ChangeSoundExt("Sound/a.wav", false), "Sound/a.wav");
    // The dot belongs to a directory, so there is no extension to change.
    EXPECT_EQ(ExtensionUtility::ChangeSoundExt("Sound.d/a", false), "Sound.d/a");
}

TEST_F(ParserUtilityTest, PathsJoinAndSplitLikeTheDataWritesThem) {
    // Empty parts are skipped, backslashes become slashes, and slashes at the ends of a part do
    // not double up.
    EXPECT_EQ(PathUtility::Combine({"Res/", "", "\\Texture\\BG/"}), "Res/Texture/BG");
    EXPECT_EQ(PathUtility::Combine({}), "");
    EXPECT_EQ(PathUtility::GetFileNameWithoutDoubleExtension("Data/Param%7B%7D.csv.txt"), "Param%7B%7D");
    EXPECT_EQ(PathUtility::GetFileNameWithoutDoubleExtension("story/Layer.tsv"), "Layer");
    EXPECT_EQ(PathUtility::GetExtension("a.b/c"), "");
    EXPECT_TRUE(PathUtility::IsAbsoluteUri("https://example.com/a.png"));
    EXPECT_FALSE(PathUtility::IsAbsoluteUri("Texture/BG/room.png"));
    EXPECT_FALSE(PathUtility::IsAbsoluteUri("a"));
}

}  // namespace
}  // namespace story
