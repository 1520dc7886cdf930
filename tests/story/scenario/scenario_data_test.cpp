// Sheets become commands, labels and pages; bad rows are reported and kept out; the preload list stops at its cap.
#include "story/scenario/scenario_data.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/objects/runtime.h"
#include "resources/asset_file_manager.h"
#include "story/log_capture.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/commands.h"
#include "story/scenario/import_scenarios.h"
#include "story/scenario/scenario_player.h"
#include "story/scenario/sheet_file.h"

namespace story {
namespace {

// Boots a DataManager from sheets held in memory: a test puts text in `files` under "Story/", then
// passes the sheet names to Boot. `log` is declared before the runtime, so it is destroyed after
// it and outlives the objects under test.
class ScenarioDataTest : public ::testing::Test {
protected:
    ScenarioDataTest() {
        auto& object = _runtime.CreateObject("Story");
        object.AddComponent<OrvLib::Modules::ExternalResources::AssetFileManager>();
        _data = &object.AddComponent<DataManager>();
        _data->SetBackGroundDownload(false);
        // Shared by the tests as the one declared layer, which makes "Bg" a valid layer name for
        // the slash test.
        files["Story/Layer.tsv"] = "LayerName\tType\tOrder\nBg\tBg\t0\n";
    }

    /// Boots the sheets of the files as one chapter.
    DataManager& Boot(const std::string& sheets) {
        // The layer sheet is listed ahead of the caller's sheets, so Boot("") still yields a
        // chapter. Names in `sheets` are bare and each ends with a newline, while the map keys
        // carry the chapter's folder: "s1.tsv" is read as "Story/s1.tsv".
        files["Story/Chapter.txt"] = "Layer.tsv\n" + sheets;
        const SheetReader read = [this](const std::string& path) -> std::optional<std::string> {
            const auto found = files.find(path);
            return found == files.end() ? std::nullopt : std::optional(found->second);
        };
        auto scenarios = std::make_shared<ImportScenarios>();
        scenarios->AddChapter(ImportChapter("Story/Chapter.txt", read));
        // The imported chapter has to be in place before the two boot calls, which turn its sheets
        // into settings and then into labels and pages.
        _data->GetSettingDataManager().SetImportedScenarios(scenarios);
        _data->BootInit("", "");
        _data->BootInitScenario(false);
        return *_data;
    }

    testing::LogCapture log;
    std::map<std::string, std::string> files;

private:
    yk::Runtime _runtime;
    DataManager* _data = nullptr;
};

// The label takes the sheet's name without its extension. "one" carries Br and leaves the page
// open, "two" has an empty PageCtrl and closes it, so page 0 holds Wait and two texts, with its
// first text at index 1. Page 1 holds StopBgm, the character command and the text split from the
// same row, which puts its first text at index 2.
TEST_F(ScenarioDataTest, PagesEndAtTheirPageEndingTextAndCharacterRowsAddTheirText) {
    files["Story/s1.tsv"] =
        "Command\tArg1\tArg6\tText\tPageCtrl\n"
        "Wait\t\t0.1\n"
        "\t\t\tone\tBr\n"
        "\t\t\ttwo\n"
        "StopBgm\n"
        "\tHero\t\tthree\n";
    DataManager& data = Boot("s1.tsv\n");
    ScenarioLabelData* label = data.FindScenarioLabelData("s1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Next(), nullptr);
    ASSERT_EQ(label->PageNum(), 2);
    const ScenarioPageData& first = *label->GetPageData(0);
    const ScenarioPageData& second = *label->GetPageData(1);
    EXPECT_EQ(first.CommandList().size(), 3u);
    EXPECT_EQ(first.IndexTextTopCommand(), 1);
    ASSERT_EQ(second.CommandList().size(), 3u) << "the character row, then its text";
    EXPECT_NE(dynamic_cast<CommandCharacter*>(second.CommandList()[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<CommandText*>(second.CommandList()[2].get()), nullptr);
    EXPECT_EQ(second.IndexTextTopCommand(), 2);
    EXPECT_EQ(first.TextDataList().size(), 2u);
    // An index one past the end gives null for pages and commands alike.
    EXPECT_EQ(label->GetPageData(2), nullptr);
    EXPECT_EQ(first.GetCommand(3), nullptr);
    EXPECT_TRUE(log.errors.empty()) << ::testing::PrintToString(log.errors);
}

// A row that fails still takes its place in the page as a CommandError, so later commands keep
// their positions. The text row closes page 0, which is why the If lands alone on page 1.
TEST_F(ScenarioDataTest, BadRowsAreReportedWithSheetAndRowAndTheRestStays) {
    files["Story/s2.tsv"] =
        "Command\tArg1\tText\n"
        "Bgx\tnone\n"
        "Bg\tmissing\n"
        "\t\tstill here\n"
        "If\tflag\n";
    DataManager& data = Boot("s2.tsv\n");
    const ScenarioLabelData& label = *data.FindScenarioLabelData("s2");
    ASSERT_EQ(label.PageNum(), 2);
    const auto& page = label.GetPageData(0)->CommandList();
    ASSERT_EQ(page.size(), 3u);
    EXPECT_NE(dynamic_cast<CommandError*>(page[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CommandError*>(page[1].get()), nullptr) << "an unknown texture label";
    EXPECT_NE(dynamic_cast<CommandText*>(page[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<CommandError*>(label.GetPageData(1)->CommandList()[0].get()), nullptr) << "no branching";
    // Row numbers count the header as row 1: Bgx is row 2 and the If, after the Bg and text rows,
    // is row 5.
    EXPECT_TRUE(log.HasError("s2:2"));
    EXPECT_TRUE(log.HasError("missing is not contained in file setting"));
    EXPECT_TRUE(log.HasError("s2:5"));
}

// The cap is tested between pages, never inside one. From page 0, 12 files are below 20, so page 1
// adds its 9 and the list ends at 21, leaving out the last 5. Starting at page 2 gives those 5,
// and an unknown label gives an empty list.
TEST_F(ScenarioDataTest, ThePreloadListStopsAfterThePageThatReachesItsCap) {
    std::string textures = "Label\tType\tFileName\n";
    for (int i = 0; i < 30; ++i) textures += "t" + std::to_string(i) + "\tBg\tTexture/t" + std::to_string(i) + ".png\n";
    files["Story/Texture.tsv"] = textures;
    std::string sheet = "Command\tArg1\tText\n";
    // Appends `count` background rows and one text row whose lack of a page control closes the
    // page. The ranges passed below don't overlap, so no texture is counted twice.
    const auto page = [&sheet](int from, int count) {
        for (int i = from; i < from + count; ++i) sheet += "Bg\tt" + std::to_string(i) + "\n";
        sheet += "\t\tend of a page\n";
    };
    page(0, 12);
    page(12, 9);
    page(21, 5);
    files["Story/s3.tsv"] = sheet;
    DataManager& data = Boot("Texture.tsv\ns3.tsv\n");
    EXPECT_EQ(data.MakePreloadFileList("s3", 0, 20, 5).Size(), 21u);
    EXPECT_EQ(data.MakePreloadFileList("s3", 2, 20, 5).Size(), 5u);
    EXPECT_EQ(data.MakePreloadFileList("nowhere", 0, 20, 5).Size(), 0u);
}

TEST_F(ScenarioDataTest, TheSlashNeedsItsObjectRowAndALoadedTemplateAndNeverHoldsThePage) {
    DataManager& data = Boot("");
    const auto sheet = ParseSheetText("Slash.tsv", "Command\tArg3\nSlash\tNowhere\nSlash\tBg\n");
    // Row 0 is the header, so index 1 is the "Nowhere" row. The constructor itself reports both
    // the object and the layer.
    CommandSlash misplaced(sheet->Rows()[1], data.GetSettingDataManager());
    EXPECT_TRUE(log.HasError("eff_AdvSlash01 is not contained in file setting"));
    EXPECT_TRUE(log.HasError("Nowhere is not contained in layer setting"));
    // Clearing here keeps the first command's layer error from failing the next check.
    log.Clear();
    CommandSlash onBg(sheet->Rows()[2], data.GetSettingDataManager());
    EXPECT_FALSE(log.HasError("layer setting"));

    auto& engine = yk::Runtime::Current().CreateObject("Engine").AddComponent<AdvEngine>();
    // With no template loaded, running the command logs an error and returns, and Wait stays false
    // so the page can go on.
    onBg.DoCommand(engine);
    EXPECT_TRUE(log.HasError("[AdvCommandRunShake] DoCommand Error!! : object not setting."));
    EXPECT_FALSE(onBg.Wait(engine));
    EXPECT_FALSE(onBg.IsIfCommand());
}

TEST(WaitManagerTest, WaitTypesDecideWhoWaits) {
    struct Case {
        CommandWaitTypes type;
        bool add, pageEnd, input;
    };
    // Each row gives the expected answers for one type. PageWait holds the page end but not input,
    // InputWait holds both, and Add holds all three.
    const Case cases[] = {
        {CommandWaitTypes::ThisAndAdd, true, false, false},
        {CommandWaitTypes::PageWait, false, true, false},
        {CommandWaitTypes::InputWait, false, true, true},
        {CommandWaitTypes::Add, true, true, true},
    };
    auto grid = std::make_shared<StringGrid>("w");
    auto row = std::make_shared<StringGridRow>(grid.get(), 1);
    row->InitFromStringList({"FadeIn"});
    for (const auto& c : cases) {
        WaitManager waits;
        auto command = std::make_shared<CommandFadeIn>(row, *std::make_unique<SettingDataManager>());
        command->SetWaitType(c.type);
        waits.StartCommand(*command);
        EXPECT_EQ(waits.IsWaitingAdd(), c.add);
        EXPECT_EQ(waits.IsWaitingPageEndEffect(), c.pageEnd);
        EXPECT_EQ(waits.IsWaitingInputEffect(), c.input);
        waits.CompleteCommand(*command);
        // Completing a command a second time must leave the manager idle, not upset its
        // bookkeeping.
        waits.CompleteCommand(*command);
        EXPECT_FALSE(waits.IsWaiting());
    }
    WaitManager waits;
    auto never = std::make_shared<CommandFadeIn>(row, *std::make_unique<SettingDataManager>());
    never->SetWaitType(CommandWaitTypes::NoWait);
    waits.StartCommand(*never);
    EXPECT_FALSE(waits.IsWaiting());
}

}  // namespace
}  // namespace story
