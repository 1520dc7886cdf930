// The master tables that ship in content/master: what the server and the campaign rely on beyond what the build
// checks row by row.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "battle/formulas/battle_utility.h"
#include "platform/assets/content.h"
#include "platform/os/files.h"
#include "server/master_catalog.h"
#include "server/new_account_settings.h"

namespace yk::content {
namespace {

// Loads the built master tables once for the whole suite and shares them between its tests. The
// tests only read the catalogue, so none depends on another having run first.
class ShippedTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto blob = ReadFile(ContentFolderBesideProgram() / "Master" / "Master.bin");
        // A fatal assertion leaves this function here, so the next line never dereferences an
        // empty result.
        ASSERT_TRUE(blob) << "the content build writes Master/Master.bin";
        catalog = server::MasterCatalog::Load(wire::Bytes(blob->begin(), blob->end()), {});
    }
    static void TearDownTestSuite() { catalog.reset(); }
    static const master::MemoryDatabase& Db() { return catalog->Db(); }

    static std::shared_ptr<const server::MasterCatalog> catalog;
};

std::shared_ptr<const server::MasterCatalog> ShippedTablesTest::catalog;

TEST_F(ShippedTablesTest, TheServerCanMakeANewAccountFromThem) {
    EXPECT_NO_THROW(server::NewAccountSettings().CheckAgainst(*catalog));
    const auto first = Db().StageTable().FindByID(catalog->FirstStageId());
    EXPECT_EQ(first->ID, 1u);
    EXPECT_EQ(first->StageType, 0);
    EXPECT_EQ(first->StoryName.View(), "main01010101");
    const auto node = Db().StageNodeTable().FindByID(first->StageNodeID);
    EXPECT_EQ(node->ChapterID, 101u);
    // The campaign has to open at the very first node that All() lists, not merely at some node of
    // chapter 101.
    EXPECT_EQ(node->ID, Db().StageNodeTable().All()[0].ID);
    for (const master::Character& character : Db().CharacterTable().All()) {
        // Going through the whole table puts a newly added hero under the same two demands: a kit
        // with the original costume and with a skill.
        const server::StartingKit& kit = catalog->KitOf(character.ID);
        EXPECT_EQ(Db().EquipmentTable().FindByID(kit.costumeMasterId)->SkinName.View(), "original_costume");
        EXPECT_NE(kit.skillId, 0u) << "a stage mission asks every hero for a skill";
    }
}

TEST_F(ShippedTablesTest, TwoChaptersBringInTheFourHeroesAndAThirdIsToCome) {
    std::map<std::uint32_t, std::vector<master::Stage>> byChapter;
    // Stage IDs have to run 1, 2, 3 without a gap, while node IDs may repeat but never fall, since
    // several stages can share a node.
    std::uint32_t expectedId = 1, lastNode = 0;
    for (const master::Stage& stage : Db().StageTable().All()) {
        EXPECT_EQ(stage.ID, expectedId++) << "stages are numbered in play order";
        EXPECT_GE(stage.StageNodeID, lastNode) << "stage " << stage.ID;
        lastNode = stage.StageNodeID;
        byChapter[Db().StageNodeTable().FindByID(stage.StageNodeID)->ChapterID].push_back(stage);
    }
    // A multiset keeps duplicates, so a hero opened by two stages would appear twice and break the
    // comparison with {2, 3, 4, 5} below.
    std::multiset<std::uint32_t> opened;
    for (std::uint32_t chapter : {101u, 102u}) {
        int battles = 0, stories = 0;
        // Each battle overwrites this. The stages were pushed in ID order, so the value left after
        // the loop belongs to the chapter's last battle.
        std::uint8_t lastClearType = 0;
        for (const master::Stage& stage : byChapter[chapter]) {
            if (stage.StageType == 0) {
                ++stories;
                for (auto id : stage.OpenCharacterIDs.value_or(std::vector<std::uint32_t>{})) opened.insert(id);
            } else {
                ++battles;
                lastClearType = stage.BattleStageClearType;
            }
        }
        EXPECT_EQ(battles, 6) << chapter;
        EXPECT_EQ(stories, 3) << chapter;
        EXPECT_EQ(lastClearType, 2) << "chapter " << chapter << " ends on a boss";
    }
    EXPECT_EQ(opened, (std::multiset<std::uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(byChapter[103].size(), 1u);
    // Indexing with [] has already added 101, 102 and 103 if they were absent, so this line rules
    // out a fourth chapter; the counts above show that the three are filled.
    EXPECT_EQ(byChapter.size(), 3u);

    int eventBattles = 0, eventStories = 0;
    for (const master::ValentineStage& stage : Db().ValentineStageTable().All())
        ++(stage.StageType == 0 ? eventStories : eventBattles);
    EXPECT_EQ(eventStories, 1);
    EXPECT_EQ(eventBattles, 2);
}

// The run speed is 0.16 x (character + weapon + costume SPD); outside 100..125 the stages' jumps stop fitting.
TEST_F(ShippedTablesTest, EveryHeroRunsAtAFittingSpeedWithItsGear) {
    for (const master::Character& character : Db().CharacterTable().All()) {
        const server::StartingKit& kit = catalog->KitOf(character.ID);
        const auto& weapon = BattleUtility::EquipmentStatusOf(Db(), kit.weaponMasterId);
        const auto& costume = BattleUtility::EquipmentStatusOf(Db(), kit.costumeMasterId);
        // Speed is checked at two points of growth: level 1 with gear of grade 0, and level 100
        // with gear of grade 10. By the formula above, the bounds allow run speeds from 0.16 x 100
        // = 16 to 0.16 x 125 = 20.
        for (auto [level, grade] : {std::pair{1u, 0u}, std::pair{100u, 10u}}) {
            const int speed = BattleUtility::CalculateCharacterSpd(character, level, 0) +
                              BattleUtility::CalculateEquipmentSpd(weapon, grade, 1) +
                              BattleUtility::CalculateEquipmentSpd(costume, grade, 1);
            EXPECT_GE(speed, 100) << character.ID << " at level " << level;
            EXPECT_LE(speed, 125) << character.ID << " at level " << level;
        }
    }
}

// What one pass of the campaign is sure to give a new account, set against one try of each shop, upgrade and limit
// break: the starting gold and orbs, the welcome mail, and the bosses' boxes, which always drop. The bosses' boxes
// carry every hero's first rune, so that no limit break waits on luck.
TEST_F(ShippedTablesTest, ANewAccountEarnsOnItsWayATryOfEveryShopUpgradeAndLimitBreak) {
    const server::NewAccountSettings start;
    std::uint64_t gold = start.gold + start.mailGold;
    std::map<std::uint32_t, std::uint64_t> items;
    // Adds up instead of assigning, so an item that is given here and again by a boss's box counts
    // in full.
    for (auto [id, num] : start.items) items[id] += num;
    for (std::uint32_t boss : {2006001u, 2005001u}) {  // the two chapters' bosses
        const auto drop = Db().MonsterDropTable().FindByID(Db().MonsterStatusTable().FindByID(boss)->DropMasterID);
        // What a box holds counts as earned only if the box itself is certain, so a lower chance
        // stops the test before anything is added.
        ASSERT_EQ(drop->Box01Chance, 100u) << boss;
        const auto box = Db().TreasureTable().FindByID(drop->Box01TreasureID);
        // The lower end of the box's gold range is all that a player can be sure of.
        gold += box->MinGold;
        // Unpacks the box's three item slots. A slot counts only with type 1 and a chance of at
        // least 100; one at 99 adds nothing, whatever its number.
        for (auto [type, id, chance, num] :
             {std::tuple{box->Item01Type, box->Item01ID, box->Item01Chance, box->Item01Num},
              std::tuple{box->Item02Type, box->Item02ID, box->Item02Chance, box->Item02Num},
              std::tuple{box->Item03Type, box->Item03ID, box->Item03Chance, box->Item03Num}})
            if (type == 1 && chance >= 100) items[id] += num;
    }

    std::map<std::uint8_t, std::uint32_t> cheapest;  // by shop and category
    // try_emplace stores the first price of a category and reports it as fresh; later offers can
    // only lower it. Prices of 300, 200 and 250 leave 200.
    for (const master::FashionShop& offer : Db().FashionShopTable().All())
        if (auto [at, fresh] = cheapest.try_emplace(offer.Category, offer.PriceGold); !fresh)
            at->second = std::min(at->second, offer.PriceGold);
    // Adding 100 keeps this shop's categories apart from the fashion shop's in the one map: a
    // category 1 in both gives the keys 1 and 101. The key has eight bits, so the shifted number
    // must stay within 255.
    for (const master::OtherShop& offer : Db().OtherShopTable().All())
        if (auto [at, fresh] = cheapest.try_emplace(100 + offer.Category, offer.PriceGold); !fresh)
            at->second = std::min(at->second, offer.PriceGold);
    std::uint64_t cost = 0;
    // One purchase in each category has to be payable out of the same gold, so the prices are
    // summed and not compared one by one.
    for (auto [shop, price] : cheapest) cost += price;
    EXPECT_EQ(cheapest.size(), 4u) << "weapons, costumes, battle items and the rest";
    EXPECT_GE(gold, cost);
    EXPECT_GE(start.freeOrbs, Db().GoldShopTable().All()[0].PriceOrb);

    // An item that nothing gave is created here with a count of 0 and so fails its check.
    EXPECT_GE(items[301], 1u) << "a weapon upgrade";
    EXPECT_GE(items[302], 1u) << "a costume upgrade";
    EXPECT_GE(items[303], 1u) << "an upgrade under protection";
    for (const master::Character& character : Db().CharacterTable().All())
        EXPECT_GE(items[character.LimitBreakItemID], 1u) << "the first limit break of " << character.ID;
}

// Every battle of the campaign and of the event names a stage template that the content build made, and the map
// that the template builds.
TEST_F(ShippedTablesTest, EveryBattleHasItsStageAndMap) {
    Content::Mount(ContentFolderBesideProgram());
    std::vector<std::string> names;
    for (const master::Stage& stage : Db().StageTable().All())
        if (stage.StageType == 1) names.emplace_back(stage.StageAssetName.View());
    for (const master::ValentineStage& stage : Db().ValentineStageTable().All())
        if (stage.StageType == 1) names.emplace_back(stage.StageAssetName.View());
    // Six battles in each of the two chapters and two in the event: 6 + 6 + 2 = 14.
    EXPECT_EQ(names.size(), 14u);
    for (const std::string& name : names) {
        const ContentEntry* stage = Content::Find("Battle/Stages/MainStory/Episode1/" + name);
        ASSERT_NE(stage, nullptr) << name;
        EXPECT_EQ(stage->kind, "template") << name;
        const std::vector<std::uint8_t> bytes = Content::Read(*stage);
        // The template's bytes are searched as text for the map's address, so a template that was
        // made but names another stage's map fails here.
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Stage/Episode1/" + name), std::string::npos) << name;
        EXPECT_NE(Content::Find("Stage/Episode1/" + name), nullptr) << name;
    }
    Content::Unmount();
}

}  // namespace
}  // namespace yk::content
