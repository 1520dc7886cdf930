/*
 * Checks how a UICanvas sets up the canvas object it sits on: the scaler's reference resolution
 * and match value, the size and place of the root rectangle, and the camera. Each test fills in a
 * TestCanvas while its object is inactive, and activating the object applies those settings. A
 * nested canvas has its scaler left alone, and a canvas that found no camera goes on searching in
 * later frames.
 */
#include "framework/ui/ui_canvas.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace OrvLib::Modules::UI::Element {
namespace {

// Turns the settings that UICanvas asks for through virtual methods into public fields, so a test
// can choose them before the canvas wakes or change them afterwards.
class TestCanvas : public UICanvas {
public:
    std::vector<yk::Ref<yk::stage::Camera>> cameras;
    yk::ui::ScaleMode mode = yk::ui::ScaleMode::ScaleWithScreenSize;
    glm::vec2 reference{1280, 720};

protected:
    std::vector<yk::Ref<yk::stage::Camera>> Cameras() const override { return cameras; }
    yk::ui::ScaleMode ScaleMode() const override { return mode; }
    glm::vec2 ReferenceResolution() const override { return reference; }
};

/// The screen is 1280x720.
class UICanvasTest : public yk::ui::testing::UiTest {
protected:
    // The default mask has all 32 bits set, so such a camera sees every layer; 0 makes one that
    // sees none.
    yk::stage::Camera& MakeCamera(std::uint32_t mask = 0xffffffffu) {
        auto& camera = Rt().CreateObject("Camera").AddComponent<yk::stage::Camera>();
        camera.SetCullingMask(yk::LayerMask{mask});
        return camera;
    }
    /// Builds the canvas switched off so that its settings are in place when it first wakes.
    TestCanvas& MakeElement(yk::GameObject& object, std::function<void(TestCanvas&)> setUp) {
        object.SetActive(false);
        auto& element = object.AddComponent<TestCanvas>();
        setUp(element);
        object.SetActive(true);
        Step();
        return element;
    }
};

TEST_F(UICanvasTest, TheScalerKeepsTheWidthOnlyOnScreensNarrowerThanTheReference) {
    struct Case {
        glm::vec2 reference;
        float match;
    };
    // The screen's ratio is 1280 / 720 = 1.78. A 1000x500 reference has ratio 2, so the screen is
    // narrower and the match is 0; 720x720 has ratio 1, so the match is 1. An equal ratio also
    // gives 1.
    for (auto [reference, match] : {Case{{1280, 720}, 1.0f}, Case{{1000, 500}, 0.0f}, Case{{720, 720}, 1.0f}}) {
        auto& object = MakeCanvas();
        // The offset and the 10x10 size differ from what is expected below, so the checks fail
        // unless the canvas really resizes and centres the root.
        auto& root = MakeRect(object, "Root", {30, 40}, {10, 10});
        auto& element = MakeElement(object, [&](TestCanvas& c) {
            c.reference = reference;
            c.SetCanvasRoot(root.GetRectTransform());
        });
        auto* scaler = object.GetComponent<yk::ui::CanvasScaler>();
        EXPECT_EQ(scaler->MatchWidthOrHeight(), match) << reference.x << "x" << reference.y;
        EXPECT_EQ(scaler->ReferenceResolution(), reference);
        EXPECT_EQ(root.GetRectTransform()->Size(), reference);
        EXPECT_EQ(root.GetRectTransform()->anchorMin, glm::vec2(0.5f));
        EXPECT_EQ(root.GetTransform().LocalPosition(), glm::vec3(0.0f));
        (void)element;
    }
}

TEST_F(UICanvasTest, AnotherScaleModeLeavesTheResolutionAndANestedCanvasGetsOnlyACamera) {
    auto& object = MakeCanvas();
    // 800x600 differs from the reference the element offers, so an overwrite would show.
    object.GetComponent<yk::ui::CanvasScaler>()->SetReferenceResolution({800, 600});
    MakeElement(object, [](TestCanvas& c) {
        c.mode = yk::ui::ScaleMode::ConstantPixelSize;
        c.reference = {100, 100};
    });
    EXPECT_EQ(object.GetComponent<yk::ui::CanvasScaler>()->ReferenceResolution(), glm::vec2(800, 600));

    auto& camera = MakeCamera();
    auto& nested = Rt().CreateObject("Nested", &object, true);
    nested.AddComponent<yk::ui::Canvas>();
    nested.AddComponent<yk::ui::CanvasScaler>().SetReferenceResolution({800, 600});
    // The mode stays at ScaleWithScreenSize here, so it is the nesting and not the mode that keeps
    // the scaler's resolution at 800x600.
    MakeElement(nested, [&](TestCanvas& c) {
        c.cameras = {yk::Ref<yk::stage::Camera>(&camera)};
        c.reference = {100, 100};
    });
    EXPECT_EQ(nested.GetComponent<yk::ui::CanvasScaler>()->ReferenceResolution(), glm::vec2(800, 600));
    EXPECT_EQ(nested.GetComponent<yk::ui::Canvas>()->Camera().Get(), &camera);
}

TEST_F(UICanvasTest, TheFirstLiveCameraThatSeesTheLayerIsTakenAndACanvasWithoutOneKeepsLooking) {
    auto& gone = MakeCamera();
    auto& blind = MakeCamera(0);  // sees no layer
    auto& good = MakeCamera();
    yk::Ref<yk::stage::Camera> goneRef(&gone);
    // The reference is taken before the object goes, which leaves a dead entry to put in the
    // camera list.
    yk::Destroy(&gone.Owner());
    Step();

    auto& object = MakeCanvas();
    auto& element = MakeElement(object, [&](TestCanvas& c) {
        // The usable camera comes last, so both the destroyed one and the one with an empty mask
        // have to be passed over to reach it.
        c.cameras = {goneRef, yk::Ref<yk::stage::Camera>(&blind), yk::Ref<yk::stage::Camera>(&good)};
    });
    EXPECT_EQ(object.GetComponent<yk::ui::Canvas>()->Camera().Get(), &good);

    auto& late = MakeCanvas();
    auto& lateElement = MakeElement(late, [](TestCanvas&) {});
    EXPECT_FALSE(late.GetComponent<yk::ui::Canvas>()->Camera());
    // Changes the list without telling the canvas, so the camera can be found only by the canvas
    // looking again by itself.
    lateElement.cameras = {yk::Ref<yk::stage::Camera>(&good)};
    Step(2);
    EXPECT_EQ(late.GetComponent<yk::ui::Canvas>()->Camera().Get(), &good) << "searched again while without one";
    (void)element;
}

}  // namespace
}  // namespace OrvLib::Modules::UI::Element
