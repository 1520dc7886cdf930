// Rule fades and flips of a story picture.
#include "story/presentation/canvas_transition.h"

#include <gtest/gtest.h>

#include "platform/objects/runtime.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"
#include "story/presentation/lib/timer.h"

namespace story {
namespace {

class CanvasTransitionTest : public yk::ui::testing::UiTest {
protected:
    CanvasTransitionTest() {
        object = &Rt().CreateObject("Picture", nullptr, true);
        image = &object->AddComponent<yk::ui::RawImage>();
        image->Rect().SetSize({100, 50});
    }

    yk::GameObject* object = nullptr;
    yk::ui::RawImage* image = nullptr;
};

TEST_F(CanvasTransitionTest, RuleFadesRunStrengthBetweenHiddenAndShownThenGiveTheMaterialBack) {
    const auto own = image->Material();
    auto& transition = object->AddComponent<CanvasTransition>();
    int completed = 0;
    transition.RuleFadeIn(nullptr, 0.2f, false, 0, [&completed] { ++completed; });
    EXPECT_EQ(completed, 1) << "a fade of no time ends in its first step";
    EXPECT_FLOAT_EQ(transition.Strengh(), 0);
    EXPECT_EQ(image->Material(), own);

    float halfway = -1;
    transition.RuleFadeOut(nullptr, 0.2f, false, 1, [&completed] { ++completed; });
    Frames(30);
    halfway = transition.Strengh();
    ASSERT_NE(transition.FadeMaterial(), nullptr);
    EXPECT_EQ(image->Material(), transition.FadeMaterial()) << "the picture draws through the rule shader";
    EXPECT_EQ(transition.FadeMaterial()->GetShader()->Name(), "UI/RuleFade");
    EXPECT_FLOAT_EQ(transition.FadeMaterial()->GetFloat("_Strength"), halfway);
    Frames(40);
    EXPECT_NEAR(halfway, 0.5f, 0.05f) << "fading out, strength climbs towards hidden";
    EXPECT_FLOAT_EQ(transition.Strengh(), 1);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(image->Material(), own);
    EXPECT_EQ(object->GetComponent<Timer>(), nullptr) << "each fade's timer goes with it";

    const int changes = transition.MaterialChanges();
    transition.SetStrengh(1);
    transition.SetVague(0.2f);
    EXPECT_EQ(transition.MaterialChanges(), changes) << "an unchanged value marks nothing";
}

TEST_F(CanvasTransitionTest, HalfwayThroughAFadeTheRuleShowsOneSideOfThePicture) {
    // A white picture on a canvas, and a rule that runs from black on the left to white on the right.
    yk::GameObject& canvas = MakeCanvas();
    yk::GameObject& picture = MakeRect(canvas, "Rule", {0, 0}, {200, 100});
    auto& shown = picture.AddComponent<yk::ui::RawImage>();
    shown.SetTexture(std::make_shared<render::Texture>(render::Image(4, 4, {255, 255, 255, 255})));
    render::Image ramp(256, 1);
    for (int x = 0; x < 256; ++x)
        ramp.Set(x, 0, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x), 255});
    auto& transition = picture.AddComponent<CanvasTransition>();
    transition.RuleFadeIn(std::make_shared<render::Texture>(ramp), 0.05f, false, 1, nullptr);
    Step(30);
    const render::Image shot = Shot();
    SavePicture(shot, "rule_fade_halfway.png");
    const glm::vec2 centre = glm::vec2(shot.width, shot.height) / 2.0f;
    EXPECT_GT(PixelAt(shot, centre + glm::vec2(80, 0)).r, 200) << "bright rule pixels show first";
    EXPECT_LT(PixelAt(shot, centre - glm::vec2(80, 0)).r, 40) << "dark ones are still hidden";
}

TEST_F(CanvasTransitionTest, RuleCoordinatesRunOverTheRectangle) {
    auto& transition = object->AddComponent<CanvasTransition>();
    (void)transition;
    image->RebuildIfDirty();
    const auto& vertices = image->Mesh().vertices;
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0].uv1, glm::vec2(0, 0));
    EXPECT_EQ(vertices[2].uv1, glm::vec2(1, 1));
}

TEST_F(CanvasTransitionTest, FlipsMirrorAboutTheRectanglesCentre) {
    struct Case {
        glm::vec2 pivot;
        bool flipX, flipY;
        glm::vec2 firstCorner;  // where the lower left corner goes
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, true, false, {50, -25}}, {{0, 0}, true, false, {100, 0}}, {{0, 0}, false, true, {0, 50}},
        {{0.5f, 0}, true, true, {50, 50}},      {{0, 0}, false, false, {0, 0}},
    };
    auto& flip = object->AddComponent<CanvasFlip>();
    for (const auto& c : cases) {
        image->Rect().pivot = c.pivot;
        image->Rect().MarkDirty();
        flip.SetFlipX(c.flipX);
        flip.SetFlipY(c.flipY);
        image->SetTextureCoordinatesStale();
        image->RebuildIfDirty();
        const auto& corner = image->Mesh().vertices[0].position;
        EXPECT_EQ(glm::vec2(corner.x, corner.y), c.firstCorner) << c.pivot.x << "," << c.pivot.y;
    }
}

}  // namespace
}  // namespace story
