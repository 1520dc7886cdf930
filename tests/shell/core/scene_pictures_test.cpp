// A scene change reads the next scene's pictures ahead while the screen is covered, so that none is decoded on the
// main thread, and the scene left lets go of its own first; going back to it reads ahead what it showed, the
// pictures its code loaded by itself among them.
#include <gtest/gtest.h>

#include "platform/render/picture_store.h"
#include "support/driver_test.h"

namespace {

using render::PictureStore;

class ScenePictures : public yk::testing::DriverTest {
protected:
    static PictureStore::Figures Figures() { return PictureStore::Instance().GetFigures(); }
};

TEST_F(ScenePictures, AChangeDecodesNothingOnTheMainThreadAndTheSceneLeftReadsAheadWhatItShowed) {
    ASSERT_TRUE(Run(yk::testing::kToTheMap));
    ASSERT_TRUE(Run("tap StageNode2\nwait Stage2\ntap Stage2\nwait \"出撃準備\""));
    const auto map = Figures();

    ASSERT_TRUE(Run("tap \"出撃\"\nwait-scene Battle\nframes 200"));
    const auto battle = Figures();
    EXPECT_EQ(battle.decodedOnDemand, map.decodedOnDemand) << "the battle's pictures were all read ahead";
    EXPECT_GT(battle.decodedAhead, map.decodedAhead);
    EXPECT_EQ(battle.waitingBytes, 0U) << "no decoded pixels stay behind their textures";
    EXPECT_TRUE(battle.unused == 0 || battle.bytes <= PictureStore::Instance().GetLimits().totalBytes)
        << "the map's pictures kept for its return give way to the battle's: " << battle.bytes << " bytes";

    ASSERT_TRUE(
        Run("tap BtnPause\nwait \"あきらめる\"\ntap \"あきらめる\"\nwait-scene Sortie\nwait Stage2\nframes 60"));
    const auto back = Figures();
    EXPECT_EQ(back.decodedOnDemand, battle.decodedOnDemand) << "the map's own pictures were read ahead too";
}

}  // namespace
