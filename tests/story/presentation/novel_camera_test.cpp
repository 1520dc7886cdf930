// The story's cameras: the game-screen size, the 2D zoom, and the roots that return to their start.
#include "story/presentation/novel_camera.h"

#include <gtest/gtest.h>

#include "platform/objects/runtime.h"
#include "story/presentation/image_effects.h"

namespace story {
namespace {

// Builds one small tree for each test: the manager's object on top, a "SpriteCamera" object with
// the root below it, and the camera with its letter box below that. FindCameraRoot is tested
// against the name of the middle object.
class NovelCameraTest : public ::testing::Test {
protected:
    NovelCameraTest() {
        manager = &_runtime.CreateObject("Cameras").AddComponent<NovelCameraManager>();
        auto& root = _runtime.CreateObject("SpriteCamera", &manager->Owner());
        cameraRoot = &root.AddComponent<CameraRoot>();
        auto& cameraObject = _runtime.CreateObject("Camera", &root);
        camera = &cameraObject.AddComponent<yk::stage::Camera>();
        // Bit 3 alone is set, so a lookup for layer 3 finds this camera and one for layer 4 finds
        // nothing.
        camera->SetCullingMask(yk::LayerMask{1u << 3});
        letterBox = &cameraObject.AddComponent<LetterBoxCamera>();
        letterBox->OnGameScreenSizeChange().AddListener([this](LetterBoxCamera&) { ++sizeEvents; });
    }

    yk::Runtime _runtime;
    NovelCameraManager* manager = nullptr;
    CameraRoot* cameraRoot = nullptr;
    yk::stage::Camera* camera = nullptr;
    LetterBoxCamera* letterBox = nullptr;
    int sizeEvents = 0;
};

TEST_F(NovelCameraTest, TheScreenSizeIsFixedUnlessFlexibleAndAnnouncedWhenItChanges) {
    // Three frames but one event: an unchanged size is not announced again.
    for (int i = 0; i < 3; ++i) _runtime.Frame();
    EXPECT_EQ(letterBox->CurrentSize(), glm::vec2(800, 600));
    EXPECT_EQ(sizeEvents, 1) << "once after start";
    // Half of the 600 pixel height at 100 pixels to a unit gives 3.
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 3);

    letterBox->SetMaxWidth(1000);
    letterBox->SetMaxHeight(500);
    _runtime.Frame();
    EXPECT_EQ(letterBox->CurrentSize(), glm::vec2(800, 600)) << "limits count only when flexible";
    EXPECT_EQ(sizeEvents, 1);

    letterBox->SetIsFlexible(true);
    letterBox->SetWidth(800);  // any size setting asks for a refresh
    _runtime.Frame();
    EXPECT_EQ(letterBox->CurrentSize(), glm::vec2(1000, 500));
    EXPECT_EQ(sizeEvents, 2);
}

TEST_F(NovelCameraTest, ZoomingMovesTheCameraTowardsItsCentre) {
    letterBox->SetZoom2D(2);
    letterBox->SetZoom2DCenter({200, 100});
    _runtime.Frame();
    // The numbers fit centre * (1 - 1/zoom): (200, 100) pixels are (2, 1) units, and half of that
    // is (1, 0.5). The orthographic size is divided by the zoom, 3 / 2 = 1.5.
    EXPECT_EQ(camera->GetTransform().LocalPosition(), glm::vec3(1, 0.5f, 0));
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 1.5f);
    // The centre is still (200, 100) here, yet at zoom 1 it must cause no shift.
    letterBox->SetZoom2D(1);
    _runtime.Frame();
    EXPECT_EQ(camera->GetTransform().LocalPosition(), glm::vec3(0));
}

TEST_F(NovelCameraTest, RootsAreFoundByNameOrLayerAndClearBackToTheirStart) {
    EXPECT_EQ(manager->FindCameraRoot("SpriteCamera"), cameraRoot);
    EXPECT_EQ(manager->FindCameraRoot("spritecamera"), nullptr);
    EXPECT_EQ(manager->FindCameraByLayer(3), camera);
    EXPECT_EQ(manager->FindCameraByLayer(4), nullptr);
    // Layer 40 lies beyond a 32-bit mask, so the lookup must answer null instead of wrapping round
    // to some lower bit.
    EXPECT_EQ(manager->FindCameraByLayer(40), nullptr);

    auto& root = cameraRoot->GetTransform();
    // Position, scale and rotation all leave their start values, so a clear that forgets one of
    // them fails below.
    root.SetLocalPosition({0.3f, -0.2f, 0});
    root.SetLocalScale({2, 2, 1});
    root.SetLocalEulerAngles({0, 0, 15});
    bool alreadyEnabled = true;
    // The effect sits on the camera's object, not on the root, so OnClear has to reach both
    // objects.
    ASSERT_NE(ImageEffectUtility::TryGetComonentCreateIfMissing("Sepia", alreadyEnabled, camera->Owner()), nullptr);
    manager->OnClear();
    EXPECT_EQ(root.LocalPosition(), glm::vec3(0));
    EXPECT_EQ(root.LocalScale(), glm::vec3(1));
    EXPECT_NEAR(root.LocalEulerAngles().z, 0, 1e-4f);
    EXPECT_EQ(camera->Owner().GetComponent<ImageEffectBase>(), nullptr);
}

}  // namespace
}  // namespace story
