// The journeys, with the look at the screen on, together see every scene and every window of the game, and every
// list in them once with cells and once without. Each test that looks at the screen (every journey script, and any
// test that turns the look on) writes what it saw when it passes (see tests/support/driver_test.cpp); this test reads
// them all, so it runs after the journeys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/popups/window.h"
#include "platform/assets/template.h"
#include "platform/objects/type.h"
#include "support/driver_test.h"

namespace yk::testing {
namespace {

namespace fs = std::filesystem;

fs::path ContentSource() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

struct Meant {
    std::string_view what;  // a window's template, or a list as `OWNER PATH`
    std::string_view why;
};

// Scenes and windows that no journey shows, each with why.
const std::vector<Meant> kUnseen = {
    {"Prefab/Home/MissionListPopup",
     "nothing opens it: the home's mission button and its footer's both open Prefab/Home/MissionPopup"},
};
// Lists that the game never shows without a cell, or never with one, each with why.
const std::vector<Meant> kNeverEmpty = {
    {"Prefab/Home/CharacterPopup ./Content/Party/Slots",
     "the party strip always shows its three slots, a free one framed as free, and the leader's is never freed"},
    {"Prefab/Home/CharacterSkillPopup ./Content/Icons",
     "every character has learnt its first skill at level 1, the level it starts at"},
    {"Prefab/Home/Equipment/EquipmentPopup ./Content",
     "a character keeps the weapon and the costume it came with, and the game has no accessory to list"},
    {"Prefab/Home/Equipment/UpgradeEquipmentSelectPopup ./Content",
     "a character keeps the weapon and the costume it came with, the pieces it upgrades"},
    {"Prefab/Home/BagPopup ./Content", "the bag lists every item of the catalogue, held or not"},
    {"Prefab/Home/DictionaryPopup ./Content", "the dictionary lists every entry of the catalogue"},
    {"Prefab/Home/ShopPopup ./Content", "no list of the game's data: the shop's tab pages, of which one always shows"},
    {"Prefab/Home/ShopPopup ./Content/Battle", "the shop sells every battle item it offers to everyone, however often"},
    {"Prefab/Home/ShopPopup ./Content/Gold", "the shop sells every gold pack it offers to everyone, however often"},
    {"Prefab/Home/ShopPopup ./Content/Weapon", "the shop sells every weapon it offers to everyone, held or not"},
    {"Prefab/Home/ShopPopup ./Content/Costume", "the shop sells every costume it offers to everyone, held or not"},
    {"prefab/common/tutorialpanel ./dots",
     "every tutorial of the game has two pages, and a tutorial of more than one page shows a dot for each"},
    {"prefab/fadeanim/eventfadeanimpopup .",
     "no list: the curtain shows the one of its two decorations that fits the stage's kind"},
    {"prefab/fadeanim/fadeanimpopup .",
     "no list: the curtain shows the one of its two decorations that fits the stage's kind"},
    {"prefab/home/helppopup ./content/titles", "the game ships five help articles: its one page shows every title"},
    {"prefab/home/loginbonuspopup ./content/days", "the login bonus always shows the ten days of its campaign"},
    {"scenes/story story/engine/ui/backlog/list/content",
     "the backlog opens from the message window, which shows only with a page's text, and a page with text is kept "
     "from its start: the backlog holds at least the page being read"},
    {"scenes/debug/storydebug storydebug/select/dropdown blocker/dropdown list",
     "the story test scene's lists offer the chapters that the game ships and the sheets of the chosen one, and "
     "every chapter has sheets"},
    {"Prefab/Battle/Popup/PopupStageClear ./Content/Gains/Party",
     "a level panel for each member of the party that played, and a party never goes without its leader"},
    {"Prefab/Sortie/ChapterSelectPopup ./Content/Chapters",
     "every account starts with its first stage opened, so the first chapter is always listed"},
    {"Prefab/Sortie/StageSelectPopup ./Content/Stages",
     "the map shows a node only once one of its stages is opened, and the list holds the node's opened stages"},
    {"Prefab/Sortie/StandbyPopup ./Content/Right",
     "no list of the game's data: the stage's three mission rows, each always shown"},
    {"Prefab/Sortie/StandbyPopup ./Content/Left/PartyList/Slots",
     "no list of the game's data: the party's three slots, a free one showing the empty frame"},
    {"Prefab/Sortie/EventStandbyPopup ./Content", "no list of the game's data: the stage's three mission rows"},
    {"Prefab/Sortie/EventStandbyPopup ./Content/Party/Slots",
     "no list of the game's data: the party's three slots, a free one showing the empty frame"},
    {"Prefab/Valentine/ValentineRewardListPopup ./Content/Rows", "lists every reward of the event, reached or not"},
    {"Prefab/Valentine/ValentineStageSelectPopup ./Content/Buttons", "lists every stage of the event"},
};
const std::vector<Meant> kNeverFull = {
    {"prefab/home/shoppopup ./content/accessory", "the shop sells no accessory: none can be worn"},
};

std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool Listed(std::span<const Meant> table, std::string_view what) {
    return std::ranges::any_of(table,
                               [&](const Meant& m) { return Lower(std::string(m.what)) == Lower(std::string(what)); });
}

/// Every template in the content whose root is a window, by its address.
std::set<std::string> WindowTemplates() {
    std::set<std::string> windows;
    const fs::path content = ContentSource();
    for (const auto& entry : fs::recursive_directory_iterator(content / "Prefab")) {
        if (entry.path().extension() != ".yaml") continue;
        const std::string address = fs::relative(entry.path(), content).replace_extension().generic_string();
        const auto node = TemplateLibrary::Instance().Get(address);
        const bool window = std::ranges::any_of(node->components, [](const TemplateNode::ComponentEntry& c) {
            if (!c.type->create) return false;
            const auto made = c.type->create();
            return dynamic_cast<OrvLib::UI::Window*>(made.get()) != nullptr;
        });
        if (window) windows.insert(node->path);
    }
    return windows;
}

std::set<std::string> SceneAddresses() {
    std::set<std::string> scenes;
    const fs::path content = ContentSource();
    for (const auto& entry : fs::recursive_directory_iterator(content / "Scenes"))
        if (entry.path().extension() == ".yaml")
            scenes.insert(fs::relative(entry.path(), content).replace_extension().generic_string());
    return scenes;
}

class ScreenSightsTest : public DriverTest {};

TEST_F(ScreenSightsTest, TheJourneysSeeEveryScreenAndWindowWithItsListsFullAndEmpty) {
    // A started game gives the template library its content.
    ASSERT_TRUE(Run("frames 1"));
    std::set<std::string> sights;
    int journeys = 0;
    ASSERT_TRUE(fs::is_directory(SightsFolder())) << "no journey has run yet: " << SightsFolder();
    for (const auto& entry : fs::directory_iterator(SightsFolder())) {
        std::ifstream in(entry.path());
        // Templates go by their addresses, which ignore case.
        for (std::string line; std::getline(in, line);) sights.insert(Lower(line));
        ++journeys;
    }
    ASSERT_GT(journeys, 0) << "no journey has run yet: " << SightsFolder();

    std::vector<std::string> gaps;
    for (const std::string& scene : SceneAddresses())
        if (!sights.contains(Lower("scene " + scene)) && !Listed(kUnseen, scene))
            gaps.push_back("no test shows the scene " + scene);
    for (const std::string& window : WindowTemplates())
        if (!sights.contains(Lower("window " + window)) && !Listed(kUnseen, window))
            gaps.push_back("no test shows the window " + window);

    // Each list by its owner and path: whether it holds the data's cells, and how it was seen.
    struct Seen {
        bool data = false, empty = false, full = false;
    };
    std::map<std::string, Seen> lists;
    for (const std::string& sight : sights) {
        const bool data = sight.starts_with("list ");
        if (!data && !sight.starts_with("group ")) continue;
        const auto state = sight.rfind(' ');
        Seen& seen = lists[sight.substr(sight.find(' ') + 1, state - sight.find(' ') - 1)];
        seen.data |= data;
        (sight.substr(state + 1) == "full" ? seen.full : seen.empty) = true;
    }
    for (const auto& [list, seen] : lists) {
        // Only the content's own screens count, and not the lists of a window that no run of the game shows.
        const std::string owner = list.substr(0, list.find(' '));
        if (!owner.starts_with("prefab/") && !owner.starts_with("scenes/")) continue;
        if (Listed(kUnseen, owner)) continue;
        // A group that never holds a made cell places only its own children: it is no list of the game's data.
        if (!seen.full && seen.data && !Listed(kNeverFull, list))
            gaps.push_back("no test shows the list " + list + " with a cell in it");
        if (seen.full && !seen.empty && !Listed(kNeverEmpty, list))
            gaps.push_back("no test shows the list " + list + " empty");
    }
    std::string all;
    for (const std::string& gap : gaps) all += gap + "\n";
    EXPECT_TRUE(gaps.empty()) << "in what " << journeys << " tests see:\n" << all;
}

}  // namespace
}  // namespace yk::testing
