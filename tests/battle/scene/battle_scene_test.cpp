// The battle scene in the real game against the real server: stages entered from the stand-by window end by the
// goal and by the last enemy, report their clear with the party's experience and the mission flags, open the next
// stage and show the result.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/scene/battle_scene.h"
#include "battle/scene/goal.h"
#include "engine/player/player.h"
#include "engine/world/actors/enemy.h"
#include "outgame/sortie/result/stage_clear_popup.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/assets/template.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/stage/camera.h"
#include "platform/ui/canvas.h"
#include "shell/core/game_manager.h"
#include "support/driver_test.h"

namespace battle {
namespace {

using yk::testing::kMapToStageTwo;

class BattleScenePlay : public yk::testing::DriverTest {
protected:
    static BattleScene& Scene() {
        auto scenes = yk::Runtime::Current().FindObjectsOfType<BattleScene>();
        if (scenes.empty()) throw std::logic_error("no battle scene");
        return *scenes.front();
    }
    static std::uint32_t LeaderExp() {
        const auto& characters = *GameManager::Instance()->Characters()->List();
        return characters.front()->Exp();
    }
    static std::uint32_t LeaderLevel() {
        const auto& characters = *GameManager::Instance()->Characters()->List();
        return characters.front()->Level();
    }
    static const userdata::UserStageEntity* StageRecord(std::uint32_t id) {
        for (const auto& stage : *GameManager::Instance()->Stages()->List())
            if (stage && stage->MasterID() == id) return stage.get();
        return nullptr;
    }
};

TEST_F(BattleScenePlay, TheGoalAndTheLastEnemyEndTheirStagesReportTheClearAndOpenTheNextStage) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(Run(kMapToStageTwo));
    BattleScene& scene = Scene();
    ASSERT_EQ(scene.Players().size(), 1u);
    EXPECT_EQ(scene.CharacterIndex(), (std::vector<int>{0}));
    EXPECT_TRUE(Run("wait-gone Bench1/Bar\nwait-gone Bench2/Bar")) << "no bench bar for a party of one";
    EXPECT_EQ(StageRecord(3), nullptr);
    EXPECT_EQ(LeaderLevel(), 1u);

    auto goals = yk::Runtime::Current().FindObjectsOfType<Goal>();
    ASSERT_EQ(goals.size(), 1u);
    auto& player = *scene.Players().front();
    player.GetTransform().SetPosition(goals.front()->GetTransform().Position());
    ASSERT_TRUE(Run("frames 30"));
    EXPECT_TRUE(goals.front()->IsGoal());
    EXPECT_TRUE(scene.IsGoal());
    EXPECT_TRUE(Run("wait-gone BtnPause"));
    player.GetTransform().SetPosition(goals.front()->GetTransform().Position() + glm::vec3(-10, 0, 0));
    ASSERT_TRUE(Run("frames 30"));
    player.GetTransform().SetPosition(goals.front()->GetTransform().Position());

    ASSERT_TRUE(Run("wait \"ステージクリア\"\nexpect \"+60\""));  // the stage's base experience; no enemy fell
    EXPECT_TRUE(scene.IsReported());
    EXPECT_EQ(LeaderLevel(), 2u);  // 60 points carry the leader past the 30 of the first level
    EXPECT_EQ(LeaderExp(), 30u);

    ASSERT_TRUE(Run("frames 60\ntap Gains/Next\nwait \"おわる\"\ntap \"おわる\"\nwait-scene Sortie\nframes 120"));
    const auto* cleared = StageRecord(2);
    ASSERT_NE(cleared, nullptr);
    EXPECT_TRUE(cleared->Mission01Flag());   // nobody fell
    EXPECT_FALSE(cleared->Mission02Flag());  // the weasel still stands
    EXPECT_FALSE(cleared->Mission03Flag());  // no skill was used
    EXPECT_NE(StageRecord(3), nullptr);

    // The stage list comes back; the next stage ends when its last enemy falls; its missions ask for no death, no
    // damage and a skill.
    ASSERT_TRUE(
        Run("wait Stage3\ntap Stage3\nwait \"出撃準備\"\ntap \"出撃\"\nwait-scene Battle\n"
            "frames 200"));
    EXPECT_EQ(Scene().Argument()->StageData.ID, 3u);
    auto enemies = yk::Runtime::Current().FindObjectsOfType<TorvaneEngine::Enemy>();
    ASSERT_EQ(enemies.size(), 3u);
    for (auto* enemy : enemies)
        enemy->TakeDamage({enemy->Position(), 0, 1, {TorvaneEngine::AttackType::Physical, 99999}});
    ASSERT_TRUE(Run("frames 700\nwait \"ステージクリア\"\nexpect \"+99\""));  // 70, and 29 for the three fallen
    // The fallen dropped a box, which the result offers before it lets the player go.
    ASSERT_TRUE(
        Run("frames 300\ntap Gains/Next\nwait \"おわる\"\ntap \"おわる\"\nwait \"はい\"\ntap \"はい\"\n"
            "wait-scene Sortie\nframes 120"));
    const auto* third = StageRecord(3);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->Mission01Flag());
    EXPECT_TRUE(third->Mission02Flag());  // no damage taken
    EXPECT_FALSE(third->Mission03Flag());
    EXPECT_NE(StageRecord(4), nullptr);
}

TEST_F(BattleScenePlay, ABossFinishAndTheGoalTogetherReportTheClearOnce) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(Run(kMapToStageTwo));
    BattleScene& scene = Scene();
    auto& player = *scene.Players().front();
    player.BossGoal();
    EXPECT_TRUE(scene.IsGoal());  // the controls end at once; the report waits for the touch
    EXPECT_FALSE(scene.IsReported());
    auto goals = yk::Runtime::Current().FindObjectsOfType<Goal>();
    ASSERT_EQ(goals.size(), 1u);
    player.GetTransform().SetPosition(goals.front()->GetTransform().Position());
    ASSERT_TRUE(Run("frames 900\nwait \"ステージクリア\"\nframes 300"));
    EXPECT_EQ(yk::Runtime::Current().FindObjectsOfType<StageClearPopup>().size(), 1u);
    EXPECT_EQ(LeaderLevel(), 2u);  // awarded once
    EXPECT_EQ(LeaderExp(), 30u);
}

// An event stage's result offers no restart, which would skip the event's own stand-by window, and leads back to
// the event.
TEST_F(BattleScenePlay, AnEventStagesResultHidesTheRestartAndLeadsBackToTheEvent) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(GoHome());
    ASSERT_TRUE(Run("frames 30\ntap Valentine\nwait-scene Valentine\nwait Tutorial/Right\nframes 10"));
    ASSERT_TRUE(CloseAnyTutorial(30));
    ASSERT_TRUE(
        Run("tap Stages\nwait Stage1020\nframes 10\ntap Stage1020\nwait \"出撃\"\nframes 10\ntap \"出撃\"\n"
            "wait-scene Battle\nframes 200"));
    ASSERT_TRUE(Scene().IsEventStage());
    // The event's battle ends when its last foe falls.
    for (auto* enemy : yk::Runtime::Current().FindObjectsOfType<TorvaneEngine::Enemy>())
        enemy->TakeDamage({enemy->Position(), 0, 1, {TorvaneEngine::AttackType::Physical, 99999}});
    ASSERT_TRUE(Run("frames 700\nwait \"ステージクリア\"\nframes 300\ntap Gains/Next\nwait \"おわる\""));
    ASSERT_TRUE(Run("wait-gone \"もう一度\"\n" + yk::testing::ShotInBuild("battle-event-result.png") +
                    "\ntap \"おわる\"\nframes 30"));
    if (Drive().Find("\"はい\"")) ASSERT_TRUE(Run("tap \"はい\""));
    ASSERT_TRUE(Run("wait-scene Valentine"));
}

// A canvas drawn through a camera stands at the world's origin, where any other camera that films its layer would
// draw a small copy of it into the stage.
TEST_F(BattleScenePlay, ItsCanvasesAreFilmedByTheirOwnCameraAlone) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(Run(kMapToStageTwo));
    auto& runtime = yk::Runtime::Current();
    int filmed = 0;
    for (const auto* canvas : runtime.FindObjectsOfType<yk::ui::Canvas>()) {
        if (!canvas->IsRootCanvas() || canvas->Mode() != yk::ui::RenderMode::ScreenSpaceCamera) continue;
        ++filmed;
        for (auto* camera : runtime.FindObjectsOfType<yk::stage::Camera>()) {
            if (!camera->IsActiveAndEnabled() || static_cast<yk::ui::ICanvasCamera*>(camera) == canvas->Camera().Get())
                continue;
            EXPECT_FALSE(camera->CullingMask().Contains(canvas->DrawLayer()))
                << camera->Path() << " films " << canvas->Path();
        }
    }
    EXPECT_GE(filmed, 2) << "the HUD and the popup layers";
}

TEST_F(BattleScenePlay, TheHeroIsDrawnInFrontOfEveryFoe) {
    // On equal keys the foe enabled last comes first, as the sorcerer does each time it steps back into view.
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(Run(kMapToStageTwo));
    auto* hero = Scene().Players().front()->Owner().GetComponentInChildren<yk::anim::SkeletonAnimation>();
    ASSERT_NE(hero, nullptr);
    const std::pair heroKey(hero->SortingLayer(), hero->SortingOrder());
    for (const char* foe :
         {"Aburawarashi", "Kazeitachi", "Kurokirisuzume", "Zareruvero", "Zidorirer", "BossKurokiri"}) {
        yk::GameObject* object = yk::Instantiate(std::string("Prefab/Battle/Enemy/") + foe);
        ASSERT_NE(object, nullptr) << foe;
        const auto skeletons = object->GetComponentsInChildren<yk::anim::SkeletonAnimation>(true);
        EXPECT_FALSE(skeletons.empty()) << foe;
        for (const auto* skeleton : skeletons)
            EXPECT_LT(std::pair(skeleton->SortingLayer(), skeleton->SortingOrder()), heroKey) << foe;
        yk::Runtime::Current().Destroy(*object);
    }
    ASSERT_TRUE(Run("frames 2"));
}

}  // namespace
}  // namespace battle
