// The battle's own controls against the windows over them, played through the driver: the pause window covers the
// pause button and the swap portraits, in the picture and for taps and keys; the continue question keeps the pause
// away; and the portraits show when a swap is refused, with their keys beside them. The driver's look at each of
// these screens finds no fault.
#include <gtest/gtest.h>

#include "battle/scene/battle_scene.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "support/battle_pilot.h"
#include "support/driver_test.h"

namespace battle {
namespace {

using yk::testing::kMapToStageTwo;
using yk::testing::kToTheMap;
using yk::testing::ShotInBuild;

class BattleControls : public yk::testing::DriverTest {
protected:
    static BattleScene& Scene() { return yk::testing::BattlePilot::Scene(); }
    bool Shows(std::string_view target) {
        const yk::GameObject* object = Drive().Find(target);
        return object && object->ActiveInHierarchy();
    }
    /// The alpha of a swap portrait's lock shade.
    float ShadeAlpha(std::string_view portrait) {
        const yk::GameObject* shade = Drive().Find(std::string(portrait) + "/Shade");
        return shade ? shade->GetComponent<yk::ui::Graphic>()->Color().a : -1;
    }
    /// The key shown on a control.
    std::string KeyOf(std::string_view control) {
        EXPECT_TRUE(Run("expect " + std::string(control) + "/Key/Text"));
        const yk::GameObject* label = Drive().Find(std::string(control) + "/Key/Text");
        return label ? label->GetComponent<yk::ui::Text>()->GetText() : std::string();
    }
    /// A party of the first three heroes on the map: the others join with the stories of the fourth and ninth stages.
    void EnterStageTwoWithThree() {
        ASSERT_TRUE(Run(kToTheMap));
        PlayTheRoadTo(10);
        ASSERT_TRUE(GoHome());
        ASSERT_TRUE(Run(yk::testing::kHomeToMap));
        // The map greets each new member.
        ASSERT_TRUE(Run("frames 600\nwait \"OK\""));
        for (int greeting = 0; greeting < 3 && Shows("\"OK\""); ++greeting)
            ASSERT_TRUE(Run("frames 30\ntap \"OK\"\nframes 60"));
        ASSERT_TRUE(Run(kMapToStageTwo));
        ASSERT_EQ(Scene().Players().size(), 3u);
    }
};

TEST_F(BattleControls, ThePauseWindowCoversThePauseButtonAndTheContinueQuestionKeepsThePauseAway) {
    ASSERT_TRUE(Run(kToTheMap));
    ASSERT_TRUE(Run(kMapToStageTwo));
    ASSERT_TRUE(Run("tap BtnPause\nwait \"ポーズ\"\nframes 20\n" + ShotInBuild("battle-pause.png") + "\ncheck"));
    EXPECT_FALSE(Run("tap BtnPause")) << "the pause window's shade covers the button";
    ASSERT_TRUE(Run("tap \"つづける\"\nwait-gone \"ポーズ\"\nframes 20"));

    // The whole party falls into the pit: the question stands alone, without the pause button, and Escape leaves it.
    ASSERT_TRUE(Run("key-down Right\nframes 400\nkey-up Right\nwait \"オーブを1つ使って復活しますか？\"\nframes 30"));
    EXPECT_FALSE(Shows("BtnPause"));
    ASSERT_TRUE(Run("key Escape\nframes 30\n" + ShotInBuild("battle-continue.png") + "\ncheck"));
    EXPECT_FALSE(Shows("\"ポーズ\""));
    EXPECT_TRUE(Shows("\"オーブを1つ使って復活しますか？\""));
    ASSERT_TRUE(Run("tap ContinuePopup/Content/No\nframes 5"));
    EXPECT_FALSE(Shows("BtnPause")) << "giving up leaves it hidden under the loading cover";
    ASSERT_TRUE(Run("wait-scene Sortie"));
}

TEST_F(BattleControls, ThePortraitsShowTheirKeysAndTheLockAndThePauseTakesTheirTapsAndKeys) {
    ASSERT_NO_FATAL_FAILURE(EnterStageTwoWithThree());
    EXPECT_EQ(KeyOf("Swap0"), "1");
    EXPECT_EQ(KeyOf("Swap1"), "2");
    EXPECT_EQ(KeyOf("BtnPause"), "Escape");
    ASSERT_TRUE(Run(ShotInBuild("battle-swap-free.png") + "\ncheck"));
    EXPECT_EQ(ShadeAlpha("Swap0"), 0) << "on the ground a swap can be made";
    ASSERT_TRUE(Run("key-down Space\nframes 8\n" + ShotInBuild("battle-swap-locked.png") + "\ncheck"));
    EXPECT_EQ(ShadeAlpha("Swap0"), 1) << "in the air it cannot";
    EXPECT_EQ(ShadeAlpha("Swap1"), 1);
    ASSERT_TRUE(Run("key-up Space\nframes 90"));
    EXPECT_EQ(ShadeAlpha("Swap0"), 0);

    ASSERT_TRUE(Run("tap BtnPause\nwait \"ポーズ\"\nframes 20\ncheck"));
    EXPECT_FALSE(Run("tap Swap0")) << "the pause window's shade covers the portraits";
    ASSERT_TRUE(Run("key 1\nframes 5"));
    EXPECT_EQ(Scene().CurrentPlayerIndex(), 0) << "no swap while paused";
    ASSERT_TRUE(Run("tap \"つづける\"\nwait-gone \"ポーズ\"\nframes 20\nkey 1\nframes 30"));
    EXPECT_EQ(Scene().CurrentPlayerIndex(), 1) << "the key swaps once the game plays on";
}

}  // namespace
}  // namespace battle
