// The master tables that ship in content/master: what the server and the campaign rely on beyond what the build
// checks row by row.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "battle/formulas/battle_utility.h"
#include "platform/os/files.h"
#include "server/master_catalog.h"
#include "server/new_account_settings.h"

namespace yk::content {
namespace {

class ShippedTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto blob = ReadFile(ContentFolderBesideProgram() / "Master" / "Master.bin");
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
    EXPECT_EQ(node->ID, Db().StageNodeTable().All()[0].ID);
    for (const master::Character& character : Db().CharacterTable().All()) {
        const server::StartingKit& kit = catalog->KitOf(character.ID);
        EXPECT_EQ(Db().EquipmentTable().FindByID(kit.costumeMasterId)->SkinName.View(), "original_costume");
        EXPECT_NE(kit.skillId, 0u) << "a stage mission asks every hero for a skill";
    }
}

TEST_F(ShippedTablesTest, TwoChaptersBringInTheFourHeroesAndAThirdIsToCome) {
    std::map<std::uint32_t, std::vector<master::Stage>> byChapter;
    std::uint32_t expectedId = 1, lastNode = 0;
    for (const master::Stage& stage : Db().StageTable().All()) {
        EXPECT_EQ(stage.ID, expectedId++) << "stages are numbered in play order";
        EXPECT_GE(stage.StageNodeID, lastNode) << "stage " << stage.ID;
        lastNode = stage.StageNodeID;
        byChapter[Db().StageNodeTable().FindByID(stage.StageNodeID)->ChapterID].push_back(stage);
    }
    std::multiset<std::uint32_t> opened;
    for (std::uint32_t chapter : {101u, 102u}) {
        int battles = 0, stories = 0;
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
        for (auto [level, grade] : {std::pair{1u, 0u}, std::pair{100u, 10u}}) {
            const int speed = BattleUtility::CalculateCharacterSpd(character, level, 0) +
                              BattleUtility::CalculateEquipmentSpd(weapon, grade, 1) +
                              BattleUtility::CalculateEquipmentSpd(costume, grade, 1);
            EXPECT_GE(speed, 100) << character.ID << " at level " << level;
            EXPECT_LE(speed, 125) << character.ID << " at level " << level;
        }
    }
}

}  // namespace
}  // namespace yk::content
