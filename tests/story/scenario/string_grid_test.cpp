/*
 * Checks how tab-separated sheet text becomes a grid of rows, and how cells are then looked up by
 * header text or column index and converted to typed values. Each test builds its own grids,
 * through ParseSheetText or by adding rows directly. Several tests check the log as well as the
 * result, because some failures are reported only there while the call still returns a fallback
 * value.
 */
#include "story/scenario/string_grid.h"

#include <gtest/gtest.h>

#include "story/log_capture.h"
#include "story/scenario/sheet_file.h"

namespace story {
namespace {

// GoogleTest constructs a new fixture for every test, so errors captured in one test are not
// counted in another. Within a test they add up until Clear is called.
class StringGridTest : public ::testing::Test {
protected:
    testing::LogCapture log;
};

TEST_F(StringGridTest, SheetFilesDropTheMarkAndCarriageReturns) {
    // The byte order mark is a separate literal because a hex escape takes in every hex digit that
    // follows it: joined to "Command", the C would become part of \xBF.
    const auto grid = ParseSheetText("story/Chapter1.tsv",
                                     "\xEF\xBB\xBF"
                                     "Command\tText\r\n\tこんにちは\r\n\r\n");
    EXPECT_EQ(grid->SheetName(), "Chapter1");
    // The blank line counts as a row, but the line break that ends the text does not start a
    // fourth.
    ASSERT_EQ(grid->Rows().size(), 3u);
    EXPECT_EQ(grid->Rows()[0]->Strings(), (std::vector<std::string>{"Command", "Text"}));
    EXPECT_EQ(grid->Rows()[1]->Cell("Text"), "こんにちは");
    EXPECT_TRUE(grid->Rows()[2]->IsEmpty());
    // Characters are counted as the text engine counts them, in UTF-16 units.
    EXPECT_EQ(grid->TextLength(), 7 + 4 + 5);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(StringGridTest, TheHeaderMapsEachTextToItsFirstColumn) {
    const auto grid = ParseSheetText("Book.tsv", "Command\tArg1\t\tArg1\t\nx\ty");
    EXPECT_EQ(grid->TryGetColumnIndex("Command"), 0);
    EXPECT_EQ(grid->TryGetColumnIndex("Arg1"), 1);
    EXPECT_EQ(grid->TryGetColumnIndex(""), 2);
    // Five header cells hold three distinct texts: Command, Arg1 and the empty one. Of the two
    // repeats only Arg1 is logged; a second empty header cell passes silently.
    EXPECT_EQ(grid->ColumnIndexTbl().size(), 3u);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(log.errors[0].starts_with("Arg1  is already contains\nBook:1 "));

    // Text without a header row is logged, yet still gives a grid that can be queried.
    const auto empty = ParseSheetText("Empty.tsv", "");
    EXPECT_TRUE(log.HasError("StringGridParseHaeder"));
    EXPECT_FALSE(empty->ContainsColumn("Command"));
}

TEST_F(StringGridTest, SheetNamesComeFromTheGridName) {
    // A colon after a file name introduces the sheet name. Without one, the folder and every
    // extension are dropped and percent escapes decoded, so %7B%7D becomes {}. A leading colon
    // does not separate anything.
    const std::pair<std::string, std::string> cases[] = {
        {"Book.xlsx:Chapter1", "Chapter1"},
        {"Data/Param%7B%7D.csv.txt", "Param{}"},
        {":Start", ":Start"},
        {"content/story/main01010101.tsv", "main01010101"},
    };
    for (const auto& [name, sheet] : cases) EXPECT_EQ(StringGrid(name).SheetName(), sheet) << name;
    EXPECT_EQ(StringGrid("x.tsv", "Given").SheetName(), "Given");
}

TEST_F(StringGridTest, RowsKnowWhenTheyAreEmptyOrCommentedOut) {
    StringGrid grid("g");
    const auto& empty = grid.AddRow(std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"", ""}));
    EXPECT_TRUE(empty->IsEmpty());
    const auto& comment =
        grid.AddRow(std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"// note", "x"}));
    EXPECT_TRUE(comment->IsCommentOut() && !comment->IsEmpty());
    // The slashes must be the very first characters of the row; one space before them makes it
    // data.
    const auto& spaced = grid.AddRow(std::make_shared<const std::vector<std::string>>(std::vector<std::string>{" //"}));
    EXPECT_FALSE(spaced->IsCommentOut());
    grid.SetHeaderRow(2);
    EXPECT_EQ(grid.DataTopRow(), 3);
}

TEST_F(StringGridTest, TypedCellsLogBadTextAndFallBackToDefaults) {
    const auto grid = ParseSheetText("Book.tsv", "Num\tFlag\tList\tColor\nx\t12a\t True \t1.5,2,-3e1\tred");
    const StringGridRow& row = *grid->Rows()[1];
    // The data row's cells are shifted by one: "Num" holds "x".
    EXPECT_EQ(row.ParseCellOptional("Missing", 7), 7);
    // The row has cells 0 to 4, so index 9 is a missing cell: the default comes back and nothing
    // is logged.
    EXPECT_EQ(row.ParseCellOptional(9, 7), 7);
    EXPECT_TRUE(log.errors.empty());

    // Each row error text names the grid in bold.
    EXPECT_EQ(row.ParseCellOptional(1, 7), 7);
    EXPECT_EQ(log.CountErrors("<b>Book.tsv</b>"), 1u);
    EXPECT_TRUE(log.HasError("StringGridRowPrase"));
    log.Clear();
    // Without a default, the same bad cell "12a" logs twice, once for the text and once for the
    // column, and gives zero.
    EXPECT_EQ(row.ParseCell<int>(1), 0);
    EXPECT_EQ(log.CountErrors("<b>Book.tsv</b>"), 2u);
    EXPECT_TRUE(log.HasError("StringGridRowPraseColumnIndex"));
    log.Clear();
    EXPECT_EQ(row.ParseCell<int>("Nothing"), 0);
    EXPECT_TRUE(log.HasError("StringGridRowPraseColumnName"));

    log.Clear();
    // Starts at a value that is neither the default nor a parse result, to show that a failed try
    // still writes the default.
    int value = -1;
    EXPECT_FALSE(row.TryParseCellTypeOptional(1, 5, value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(log.errors.empty());

    EXPECT_TRUE(row.ParseCell<bool>(2));
    EXPECT_EQ(row.ParseCellArray<float>(3), (std::vector<float>{1.5f, 2, -30}));
    EXPECT_EQ(row.ParseCell<Color>(4), Color::Red());
}

TEST_F(StringGridTest, ConversionsAreStrict) {
    bool flag = false;
    // The result says whether the text was understood, not what it means, so "FALSE" succeeds too.
    for (const char* yes : {"true", "FALSE", " True "}) EXPECT_TRUE(StringGridRow::TryParse(yes, flag)) << yes;
    for (const char* no : {"1", "0", "yes"}) EXPECT_FALSE(StringGridRow::TryParse(no, flag)) << no;
    int number = 0;
    EXPECT_TRUE(StringGridRow::TryParse(" -12 ", number));
    EXPECT_EQ(number, -12);
    // One more than the largest 32-bit int, so it must be refused rather than wrapped.
    EXPECT_FALSE(StringGridRow::TryParse("2147483648", number));
    EXPECT_FALSE(StringGridRow::TryParse("1.0", number));
    float real = 0;
    EXPECT_FALSE(StringGridRow::TryParse("1,5", real));
    std::vector<float> values;
    EXPECT_FALSE(StringGridRow::TryParseArray("1.5, x", values));
    EXPECT_FALSE(StringGridRow::TryParseArray("1,,2", values));
    // Starts as white so that the reset to a default Color on failure can be seen.
    Color color = Color::White();
    EXPECT_FALSE(StringGridRow::TryParse("nonsense", color));
    EXPECT_EQ(color, Color{});
}

TEST_F(StringGridTest, ErrorTextsPointAtTheCell) {
    StringGrid grid("Book.xlsx:Chapter1");
    // Four filler rows put the tested row at index 4, which the messages print as 5.
    for (int i = 0; i < 4; ++i) grid.AddRow(std::vector<std::string>{"h"});
    const auto& row =
        grid.AddRow(std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"Text", "Hello"}));
    EXPECT_EQ(row->ToErrorString("bad"),
              "bad\nChapter1:5 <color=#ff0000ff> Text\t Hello\t</color>\n<b>Book.xlsx:Chapter1</b>  : 5");
    // Debug info replaces only the leading "Chapter1:5 "; the closing grid name and row number
    // stay. The message's own line break is not doubled.
    row->SetDebugInfo("Macro1:3 ");
    EXPECT_EQ(row->ToErrorString("bad\n"),
              "bad\nMacro1:3 <color=#ff0000ff> Text\t Hello\t</color>\n<b>Book.xlsx:Chapter1</b>  : 5");
}

TEST_F(StringGridTest, NamedColumnTestIgnoresCommentedOutColumns) {
    // "remark" sits under the commented-out header and "beyond" under no header at all, so neither
    // counts as content. Only "x", under Command, does.
    const auto grid = ParseSheetText("s.tsv", "Command\t//Note\n\tremark\n\t\tbeyond\nx");
    EXPECT_TRUE(grid->Rows()[1]->IsAllEmptyCellNamedColumn());
    EXPECT_TRUE(grid->Rows()[2]->IsAllEmptyCellNamedColumn());
    EXPECT_FALSE(grid->Rows()[3]->IsAllEmptyCellNamedColumn());
}

TEST_F(StringGridTest, ADictionaryOfSheetsKeepsTheFirstOfAName) {
    StringGridDictionary sheets;
    const auto first = ParseSheetText("a.tsv", "Command\n");
    sheets.Add("a", first);
    sheets.Add("b", ParseSheetText("b.tsv", "Text\n"));
    // A repeated name is both logged and thrown, and the entry already stored keeps its grid.
    EXPECT_THROW(sheets.Add("a", ParseSheetText("c.tsv", "Arg1\n")), std::invalid_argument);
    EXPECT_TRUE(log.HasError("is already contains"));
    EXPECT_EQ(sheets.GetValue("a").grid, first);
    EXPECT_EQ(sheets.Keys(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace story
