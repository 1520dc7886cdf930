// Stages played by key presses against the real server, from the stand-by window to the one clear report: the
// stage whose every enemy must fall and the boss stage, with the experience and the mission flags the play earns.
// A pilot reads where the party and the enemies stand and presses keys as a player would; nothing is moved or
// hurt from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "battle/formulas/battle_utility.h"
#include "battle/scene/battle_scene.h"
#include "engine/player/player.h"
#include "engine/world/actors/enemy.h"
#include "engine/world/gameplay_system.h"
#include "engine/world/world.h"
#include "outgame/sortie/result/battle_dialogs.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "platform/objects/runtime.h"
#include "service/userdata/server_use_cases.h"
#include "shell/core/game_manager.h"
#include "support/battle_pilot.h"
#include "support/driver_test.h"

namespace battle {
namespace {

using TorvaneEngine::Enemy;
using TorvaneEngine::GameplaySystem;
using yk::testing::kToTheMap;

class BattleJourney : public yk::testing::DriverTest {
protected:
    /// Back to the map through home, so that it shows what the server now holds; the day's first visit home
    /// shows the login bonus.
    void ReloadTheMap() {
        ASSERT_TRUE(GoHome());
        ASSERT_TRUE(Run(yk::testing::kHomeToMap));
        ASSERT_TRUE(Run("frames 600"));
    }
    static GameManager& Manager() { return *GameManager::Instance(); }

    static const userdata::UserStageEntity* StageRecord(std::uint32_t id) {
        for (const auto& stage : *Manager().Stages()->List())
            if (stage && stage->MasterID() == id) return stage.get();
        return nullptr;
    }

    static BattleScene& Scene() { return yk::testing::BattlePilot::Scene(); }
    static std::vector<Enemy*> LivingEnemies() { return yk::testing::BattlePilot::LivingEnemies(); }
    static float BossHealth() { return yk::testing::BattlePilot::BossHealth(); }

    /// The result's mission marks show the flags reported.
    void ExpectMarks(std::array<bool, 3> flags) {
        ASSERT_TRUE(Run("frames 60"));
        for (std::size_t i = 0; i < flags.size(); ++i) {
            const std::string mark = "Mission" + std::to_string(i + 1) + "/Mark";
            EXPECT_TRUE(Run((flags[i] ? "expect " : "wait-gone ") + mark)) << mark;
        }
    }
    /// Through the result back to the map, leaving any box unopened.
    void LeaveTheResult() {
        ASSERT_TRUE(Run("frames 300\ntap Gains/Next\nwait \"おわる\"\ntap \"おわる\"\nframes 30"));
        if (Drive().Find("\"はい\"")) ASSERT_TRUE(Run("tap \"はい\""));
        ASSERT_TRUE(Run("wait-scene Sortie\nframes 120"));
    }

    /// The pilot at the keys, made with the game on first use.
    yk::testing::BattlePilot& Pilot() {
        if (!_pilot) _pilot.emplace(Drive());
        return *_pilot;
    }
    std::optional<yk::testing::BattlePilot> _pilot;
};

TEST_F(BattleJourney, EveryEnemyOfTheLanternRowFallsToKeysAndTheClearIsReportedOnce) {
    ASSERT_TRUE(Run(kToTheMap));
    PlayTheRoadTo(3);
    ReloadTheMap();
    ASSERT_TRUE(
        Run("tap StageNode2\nwait Stage3\ntap Stage3\nwait \"出撃準備\"\ntap \"出撃\"\nwait-scene Battle\n"
            "frames 200"));
    ASSERT_EQ(Scene().Argument()->StageData.ID, 3u);
    ASSERT_EQ(LivingEnemies().size(), 3u);
    const auto levelBefore = Manager().Characters()->List()->front()->Level();

    Pilot().Play(60 * 240);
    ASSERT_TRUE(Scene().IsGoal()) << "enemies left: " << LivingEnemies().size();
    EXPECT_EQ(GameplaySystem::World()->EnemyCount(), 0);
    ASSERT_TRUE(Run("wait \"ステージクリア\"\nexpect \"+99\""));  // 70 for the stage, 9 + 11 + 9 for the fallen
    EXPECT_EQ(yk::Runtime::Current().FindObjectsOfType<StageClearPopup>().size(), 1u);
    EXPECT_GT(Manager().Characters()->List()->front()->Level(), levelBefore);
    // Its missions: nobody fell, no damage taken, a skill used.
    const bool nobodyFell = GameplaySystem::PlayerDeathCount == 0;
    const bool unhurt = GameplaySystem::PlayerDamageCount == 0;
    EXPECT_GT(GameplaySystem::PlayerSkillCount, 0);
    ExpectMarks({nobodyFell, unhurt, true});

    LeaveTheResult();
    const auto* record = StageRecord(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Mission01Flag(), nobodyFell);
    EXPECT_EQ(record->Mission02Flag(), unhurt);
    EXPECT_TRUE(record->Mission03Flag());
    EXPECT_NE(StageRecord(4), nullptr) << "the clear opened the next stage";
}

// Jump after jump against the last wall of the second stage climbs it to the top of the view, over the goal. The
// stage's ceiling holds the member there, who comes down inside the stage, not past its end into a fall without floor.
TEST_F(BattleJourney, AMemberWhoClimbsTheLastWallStaysInsideTheStage) {
    ASSERT_TRUE(Run(kToTheMap));
    ASSERT_TRUE(Run(yk::testing::kMapToStageTwo));
    std::string keys = "key-down Right\n";
    for (int jump = 0; jump < 14; ++jump)
        keys +=
            "key-down Space\nframes 20\nkey-up Space\nframes 5\nkey-down Space\nframes 17\nkey-up Space\nframes 29\n";
    ASSERT_TRUE(Run(keys + "key-up Right\nframes 120"));
    const auto* member = yk::testing::BattlePilot::Current();
    ASSERT_NE(member, nullptr);
    const auto at = member->GetTransform().Position();
    EXPECT_LT(at.x, 130.0f) << "past the stage's end, 130 units from its start";
    EXPECT_GT(at.y, 0.0f) << "below the stage's floor";
}

TEST_F(BattleJourney, AnEventStageIsPlayedAndItsResultLeadsBackToTheEvent) {
    ASSERT_TRUE(Run(kToTheMap));
    ASSERT_TRUE(
        Run(std::string(yk::testing::kMapToHome) +
            "frames 30\ntap Valentine\nwait-scene Valentine\nwait Tutorial/Right\nframes 10\ntap Tutorial/Right\n"
            "frames 5\ntap Tutorial/Close\nwait-gone Tutorial/Close\nframes 30\ntap Stages\nwait Stage1020\n"
            "frames 10\ntap Stage1020\nwait \"梅の夜祭\"\nframes 10\ntap \"出撃\"\nwait-scene Battle\nframes 200"));
    ASSERT_EQ(Scene().Argument()->StageData.ID, 1020u);
    EXPECT_TRUE(Scene().IsEventStage());
    ASSERT_EQ(Manager().CurrentStageData()->ID, 1020u);
    ASSERT_EQ(LivingEnemies().size(), 5u);

    Pilot().Play(60 * 120);
    ASSERT_TRUE(Scene().IsGoal()) << "enemies left: " << LivingEnemies().size();
    ASSERT_TRUE(
        Run("wait \"ステージクリア\"\nexpect \"梅の夜祭\"\nexpect \"+165\""));  // 100, and 13 for each ghost, 12 + 14
    const bool nobodyFell = GameplaySystem::PlayerDeathCount == 0;
    const bool unhurt = GameplaySystem::PlayerDamageCount == 0;
    ExpectMarks({nobodyFell, unhurt, true});
    ASSERT_TRUE(Run("frames 300\ntap Gains/Next\nwait \"おわる\"\ntap \"おわる\"\nframes 30"));
    if (Drive().Find("\"はい\"")) ASSERT_TRUE(Run("tap \"はい\""));
    ASSERT_TRUE(Run("wait-scene Valentine\nframes 120"));
    std::shared_ptr<userdata::UserEventStageEntity> record;
    for (const auto& stage : *Manager().EventStages()->List())
        if (stage && stage->MasterID() == 1020) record = stage;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Mission01Flag(), nobodyFell);
    EXPECT_EQ(record->Mission02Flag(), unhurt);
    EXPECT_TRUE(record->Mission03Flag());
}

TEST_F(BattleJourney, TheLordOfTheBlackMistFallsToAPartyOfTwoThatSwapsMidFight) {
    ASSERT_TRUE(Run(kToTheMap));
    PlayTheRoadTo(8);
    ReloadTheMap();
    // The story of stage 4 brought a second character, who joined the party.
    ASSERT_TRUE(Run("wait \"OK\"\nframes 30\ntap \"OK\"\nframes 60\nwait-gone \"OK\""));
    ASSERT_TRUE(
        Run("wait StageNode6\ntap StageNode6\nwait Stage8\ntap Stage8\nwait \"出撃準備\"\nframes 20\ntap HpUp\ntap "
            "AtkUp\ntap \"出撃\"\n"
            "wait-scene Battle\nframes 200"));
    ASSERT_EQ(Scene().Argument()->StageData.ID, 8u);
    ASSERT_EQ(Scene().Players().size(), 2u);

    if (getenv("BJ_SHOTS")) {
        ASSERT_TRUE(Run("dump"));
        std::cerr << TakeOutput();
    }
    Pilot().Play(60 * 1200, 0.7f);
    ASSERT_TRUE(Scene().IsGoal()) << "the boss has " << BossHealth() << " of its health";
    EXPECT_TRUE(Pilot().Swapped()) << "the second member came on at the swap key";
    // At the levels the road gives, the boss is a fight of a few tries and no wall: its blows fell a member, and the
    // party wins within four continues (its sting at a player beneath it makes standing under it and striking cost).
    EXPECT_GT(GameplaySystem::PlayerDeathCount, 0) << "the boss's blows felled a member";
    EXPECT_LE(Pilot().Continues(), 4) << "the boss fell within a few tries";
    EXPECT_EQ(GameplaySystem::World()->BossKillCount(), 1);
    ASSERT_TRUE(Run("frames 600\nwait \"ステージクリア\"\nexpect \"+170\""));  // 110 for the stage, 60 for the boss
    // Its missions: the boss defeated, nobody fell, no damage taken.
    const bool nobodyFell = GameplaySystem::PlayerDeathCount == 0;
    const bool unhurt = GameplaySystem::PlayerDamageCount == 0;
    ExpectMarks({true, nobodyFell, unhurt});
    LeaveTheResult();
    const auto* record = StageRecord(8);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->Mission01Flag());
    EXPECT_EQ(record->Mission02Flag(), nobodyFell);
    EXPECT_EQ(record->Mission03Flag(), unhurt);
    EXPECT_NE(StageRecord(9), nullptr);
}

}  // namespace
}  // namespace battle
