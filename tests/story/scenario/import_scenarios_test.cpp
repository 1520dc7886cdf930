/*
 * Checks the path from sheet text to booted settings. Sheets are told apart by name, rows are read
 * as labels, commands or macro calls, and a chapter is put together from a manifest through a
 * reader function. The imported chapter then goes into ImportScenarios, which is handed to
 * SettingDataManager before BootInit fills the layer, character and parameter settings. Errors
 * along the way are logged, and the tests expect the remaining sheets to be handled all the same.
 */
#include "story/scenario/import_scenarios.h"

#include <gtest/gtest.h>

#include <map>

#include "story/log_capture.h"
#include "story/scenario/command_parser.h"
#include "story/scenario/setting_data_manager.h"
#include "story/scenario/sheet_file.h"

namespace story {
namespace {

// Holds an in-memory file table in place of a disk, and a log capture that is running before any
// sheet is parsed.
class ImportScenariosTest : public ::testing::Test {
protected:
    // The returned function looks into the fixture's table at each call and must not outlive the
    // fixture. An unknown path gives nullopt, which is how a sheet named in the manifest but not
    // present is noticed.
    SheetReader Reader() {
        return [this](const std::string& path) -> std::optional<std::string> {
            const auto found = files.find(path);
            if (found == files.end()) return std::nullopt;
            return found->second;
        };
    }

    testing::LogCapture log;
    std::map<std::string, std::string> files;
};

TEST_F(ImportScenariosTest, SheetKindsFollowTheirNames) {
    // A macro sheet's name ends in "Macro" plus optional digits, with any prefix. Case counts, and
    // other letters after the word rule it out.
    for (const char* name : {"Macro", "Macro7", "MyMacro12"}) EXPECT_TRUE(MacroManager::IsMacroName(name)) << name;
    for (const char* name : {"Macros", "macro1"}) EXPECT_FALSE(MacroManager::IsMacroName(name)) << name;
    // Either the name "Param" or a "{}" with text beside it makes a parameter sheet. The bare "{}"
    // has no name to go by and is refused.
    for (const char* name : {"Param", "Item{}", "Prefix{}Suffix"}) EXPECT_TRUE(SheetParser::IsParamSheetName(name));
    EXPECT_FALSE(SheetParser::IsParamSheetName("{}"));
    EXPECT_TRUE(SheetParser::IsAnimationSheetName("Chara[]"));
    EXPECT_TRUE(SheetParser::IsAnimationSheetName("Animation"));
    EXPECT_FALSE(SheetParser::IsScenarioSheet("Boot"));
    EXPECT_FALSE(SheetParser::IsScenarioSheet("Layer"));
    EXPECT_TRUE(SheetParser::IsScenarioSheet("main01010101"));

    SettingDataManager settings;
    EXPECT_EQ(SheetParser::FindSettingData(settings, "Character"), &settings.GetCharacterSetting());
    // The braces decide the target: "Character" goes to the character setting, "Character{}" to
    // the parameters.
    EXPECT_EQ(SheetParser::FindSettingData(settings, "Character{}"), &settings.DefaultParam());
    EXPECT_EQ(SheetParser::FindSettingData(settings, "{}"), nullptr);
    EXPECT_TRUE(log.HasError("NotSettingSheet"));
}

TEST_F(ImportScenariosTest, ScenarioLabelsAndCommandIds) {
    const auto grid =
        ParseSheetText("story/Chapter1.tsv",
                       "Command\tArg1\tText\tPageCtrl\tArg2\n"
                       "*start\n**sub\n*\n\tHero\thi\n\t\thi\n\t\t\tBr\n\t\t\t\tx\nComment\n//\n/x\ncomment");
    // Row 0 is the header, so rows[1] is "*start" and rows[11] the lower-case "comment".
    const auto& rows = grid->Rows();
    std::string label;
    EXPECT_TRUE(CommandParser::TryParseScenarioLabel(*rows[1], ColumnNames::Command, label));
    EXPECT_EQ(label, "start");
    EXPECT_TRUE(CommandParser::TryParseScenarioLabel(*rows[2], ColumnNames::Command, label));
    // Two stars make a label local to its sheet: the sheet name, without folder and extension, is
    // put in front, giving "Chapter1*sub".
    EXPECT_EQ(label, "Chapter1*sub");
    // A star with no name behind it is not a label. As a command id it stays the plain text "*",
    // as checked below.
    EXPECT_FALSE(CommandParser::TryParseScenarioLabel(*rows[3], ColumnNames::Command, label));
    EXPECT_EQ(CommandParser::ParseCommandID(*rows[1]), "ScenarioLabel");
    EXPECT_EQ(CommandParser::ParseCommandID(*rows[3]), "*");
    // With an empty command cell the id comes from the other columns: a filled Arg1 gives
    // "Character", a filled Text or PageCtrl gives "Text", and a row with nothing but Arg2 gives
    // no id.
    EXPECT_EQ(CommandParser::ParseCommandID(*rows[4]), "Character");
    EXPECT_EQ(CommandParser::ParseCommandID(*rows[5]), "Text");
    EXPECT_EQ(CommandParser::ParseCommandID(*rows[6]), "Text");
    EXPECT_EQ(CommandParser::ParseCommandID(*rows[7]), std::nullopt);
    EXPECT_TRUE(CommandParser::IsComment(*rows[8]));
    EXPECT_TRUE(CommandParser::IsComment(*rows[9]));
    EXPECT_FALSE(CommandParser::IsComment(*rows[10]));
    EXPECT_FALSE(CommandParser::IsComment(*rows[11]));
}

TEST_F(ImportScenariosTest, MacroArgumentsTakeTheFirstMatchingHeader) {
    const auto macroSheet =
        ParseSheetText("Macro1.tsv", "Command\tArg1\tArg10\n*Greet\tdefault\tten\nText\t%Arg10\t%Arg1!");
    const auto calling = ParseSheetText("s.tsv", "Command\tArg1\tText\nGreet\tMina\t");
    const MacroData macro(macroSheet->Rows()[1], {macroSheet->Rows()[2]});
    const StringGridRow& row = *calling->Rows()[1];
    // Headers are tried in column order and Arg1 matches the start of "%Arg10". Its value "Mina"
    // is put in and the "0" stays behind, so the Arg10 column and its default "ten" are not
    // reached.
    EXPECT_EQ(macro.ParaseMacroArg("%Arg10", row), "Mina0");
    // A percent sign that no header name follows stays in the text as it is.
    EXPECT_EQ(macro.ParaseMacroArg("100%", row), "100%");
    EXPECT_EQ(macro.ParaseMacroArg("%Ar", row), "%Ar");
    EXPECT_EQ(macro.ParaseMacroArg("", row), "");

    // The calling sheet has no Arg1 column, so the value comes from the macro's own "*Greet" row.
    const auto noArg = ParseSheetText("t.tsv", "Command\tText\nGreet\t");
    EXPECT_EQ(macro.ParaseMacroArg("%Arg1", *noArg->Rows()[1]), "default");

    const auto rows = macro.MacroExpansion(row, "s.tsv:2 -> MACRO Macro1.tsv");
    ASSERT_EQ(rows.size(), 1u);
    // The expanded row takes the calling sheet's columns: Command, Arg1, Text. The macro sheet has
    // no Text column, so that cell is empty, and its Arg10 cell has no place to go and is dropped.
    EXPECT_EQ(rows[0]->Strings(), (std::vector<std::string>{"Text", "Mina0", ""}));
    EXPECT_EQ(rows[0]->Grid(), calling.get());
    EXPECT_EQ(rows[0]->DebugInfo(), "s.tsv:2 -> MACRO Macro1.tsv : 3 ");
}

TEST_F(ImportScenariosTest, AChapterImportsFromItsManifest) {
    // Sheet names are resolved against the manifest's folder; lines starting with "#" and empty
    // lines are skipped. The last name has no file, to show that the others are still imported.
    files["story/ch1/chapter1.txt"] =
        "# the first chapter\nLayer.tsv\nParam.tsv\n\nMacro1.tsv\nmain01.tsv\nmissing.tsv\n";
    files["story/ch1/Layer.tsv"] = "LayerName\tType\tOrder\nBG\tBg\t0\n";
    files["story/ch1/Param.tsv"] = "Label\tType\tValue\ncount\tInt\t2\n";
    files["story/ch1/Macro1.tsv"] = "Command\n*M\n";
    files["story/ch1/main01.tsv"] =
        "Command\tArg1\tText\n\t&count\tやあ、&player_name!\n// skipped\tx\n\t\tこんにちは\n";

    const auto chapter = ImportChapter("story/ch1/chapter1.txt", Reader(), [] { return std::string("Mina"); });
    EXPECT_EQ(chapter->ChapterName(), "chapter1");
    EXPECT_TRUE(log.HasError("story sheet not found: story/ch1/missing.tsv"));
    // Layer and Param are the two settings. The macro sheet is in neither list, and main01 is the
    // one scenario sheet.
    ASSERT_EQ(chapter->SettingList().size(), 2u);
    ASSERT_EQ(chapter->DataList().size(), 1u);
    ASSERT_EQ(chapter->DataList()[0]->ImportGridList().size(), 1u);

    const auto& sheet = *chapter->DataList()[0]->ImportGridList()[0];
    EXPECT_EQ(sheet.SheetName(), "main01");
    ASSERT_EQ(sheet.Rows().size(), 3u);
    EXPECT_EQ(sheet.Rows()[1]->Cell("Text"), "やあ、Mina!");
    // The value comes from the chapter's own Param sheet and is already in the cell after the
    // import, before any boot.
    EXPECT_EQ(sheet.Rows()[1]->Cell("Arg1"), "2");
    // Rows with replaced names point into the entity list, which keeps the text from before the
    // replacement. Rows without any get -1, as the last row shows.
    EXPECT_EQ(sheet.GetEntityIndex(1), 0);
    EXPECT_EQ(sheet.EntityDataList()[0]->OriginalStrings()[2], "やあ、&player_name!");
    // The dropped comment row leaves the next row its sheet row number.
    EXPECT_EQ(sheet.Rows()[2]->DebugIndex(), 3);
    EXPECT_EQ(sheet.GetEntityIndex(2), -1);

    SettingDataManager settings;
    auto scenarios = std::make_shared<ImportScenarios>();
    EXPECT_TRUE(scenarios->TryAddChapter(chapter));
    EXPECT_FALSE(scenarios->TryAddChapter(chapter));
    // The scenarios must be set before BootInit, which reads the setting sheets out of them.
    settings.SetImportedScenarios(scenarios);
    settings.BootInit("");
    EXPECT_TRUE(chapter->IsInited());
    EXPECT_TRUE(settings.GetLayerSetting().Contains("BG", LayerSettingData::LayerTypes::Bg));
    EXPECT_EQ(settings.DefaultParam().GetParameter("count"), std::optional<ExpressionValue>(2));
}

TEST_F(ImportScenariosTest, BootGoesOnPastSheetsItCannotTake) {
    auto chapter = std::make_shared<ChapterData>();
    chapter->SettingList().push_back(ParseSheetText("Boot.tsv", "A\nb"));
    chapter->SettingList().push_back(ParseSheetText("EyeBlink.tsv", "Label\nblink"));
    // The good sheet stands last on purpose: it is reached only if the two before it do not stop
    // the boot.
    chapter->SettingList().push_back(ParseSheetText("Character.tsv", "CharacterName\tPattern\tFileName\nHero\t\thero"));
    auto scenarios = std::make_shared<ImportScenarios>();
    scenarios->AddChapter(chapter);
    SettingDataManager settings;
    settings.SetImportedScenarios(scenarios);
    settings.BootInit("Res");
    // Reported in both passes; each report logs the id and then its text, which is the id's name.
    EXPECT_EQ(log.CountErrors("NotSettingSheet"), 4u);
    // This sheet fails in another way than Boot. Its exception text is logged with the sheet's
    // name, and the count of 4 above is used up by one sheet: two passes with two log entries
    // each.
    EXPECT_TRUE(log.HasError("EyeBlink.tsv: The method or operation is not implemented."));
    EXPECT_TRUE(settings.GetCharacterSetting().Contains("Hero"));
}

}  // namespace
}  // namespace story
