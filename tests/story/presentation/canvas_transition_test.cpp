// Rule fades and flips of a story picture.
#include "story/presentation/canvas_transition.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/objects/runtime.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"
#include "story/presentation/image_effects.h"
#include "story/presentation/lib/timer.h"

namespace story {
namespace {

using yk::ui::testing::Near;

class CanvasTransitionTest : public yk::ui::testing::UiTest {
protected:
    // The picture is 100 by 50; the corner positions in the flip test follow from this size.
    CanvasTransitionTest() {
        object = &Rt().CreateObject("Picture", nullptr, true);
        image = &object->AddComponent<yk::ui::RawImage>();
        image->Rect().SetSize({100, 50});
    }

    /// A rule from black on the left to white on the right.
    static std::shared_ptr<render::Texture> Ramp() {
        // One column per grey level, so a column's brightness tells how far across the rule it
        // lies.
        render::Image ramp(256, 1);
        for (int x = 0; x < 256; ++x) {
            const auto level = static_cast<std::uint8_t>(x);
            ramp.Set(x, 0, {level, level, level, 255});
        }
        return std::make_shared<render::Texture>(ramp);
    }

    yk::GameObject* object = nullptr;
    yk::ui::RawImage* image = nullptr;
};

TEST_F(CanvasTransitionTest, RuleFadesRunStrengthBetweenHiddenAndShownThenGiveTheMaterialBack) {
    const auto own = image->Material();
    auto& transition = object->AddComponent<CanvasTransition>();
    int completed = 0;
    // With a duration of 0 the callback has already run when RuleFadeIn returns, so no frames are
    // stepped before the checks. Fading in ends at strength 0, which is fully shown.
    transition.RuleFadeIn(nullptr, 0.2f, false, 0, [&completed] { ++completed; });
    EXPECT_EQ(completed, 1) << "a fade of no time ends in its first step";
    EXPECT_FLOAT_EQ(transition.Strengh(), 0);
    EXPECT_EQ(image->Material(), own);

    float halfway = -1;
    transition.RuleFadeOut(nullptr, 0.2f, false, 1, [&completed] { ++completed; });
    // The fade lasts 1 and 30 frames take it to about half, so the 40 that follow carry it past
    // its end.
    Frames(30);
    halfway = transition.Strengh();
    ASSERT_NE(transition.FadeMaterial(), nullptr);
    EXPECT_EQ(image->Material(), transition.FadeMaterial()) << "the picture draws through the rule shader";
    EXPECT_EQ(transition.FadeMaterial()->GetShader(), ShaderManager::RuleFade());
    // The component and its material must agree on the strength, as the shader draws from the
    // material's value.
    EXPECT_FLOAT_EQ(transition.FadeMaterial()->GetFloat("_Strength"), halfway);
    Frames(40);
    EXPECT_NEAR(halfway, 0.5f, 0.05f) << "fading out, strength climbs towards hidden";
    EXPECT_FLOAT_EQ(transition.Strengh(), 1);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(image->Material(), own);
    EXPECT_EQ(object->GetComponent<Timer>(), nullptr) << "each fade's timer goes with it";

    const int changes = transition.MaterialChanges();
    // Strength is already 1 after the fade out, and 0.2 is the value both fades were given, so
    // neither call may raise the change count.
    transition.SetStrengh(1);
    transition.SetVague(0.2f);
    EXPECT_EQ(transition.MaterialChanges(), changes) << "an unchanged value marks nothing";
}

TEST_F(CanvasTransitionTest, HalfwayThroughAFadeTheRuleShowsOneSideOfThePicture) {
    // A white picture on a canvas, and a rule that runs from black on the left to white on the right.
    yk::GameObject& canvas = MakeCanvas();
    // The picture spans 100 to either side of the centre. A probe 80 to the right lies at (100 +
    // 80) / 200 = 0.9 of the ramp, and one 80 to the left at 0.1, both far from the edge of a
    // half-finished fade.
    yk::GameObject& picture = MakeRect(canvas, "Rule", {0, 0}, {200, 100});
    auto& shown = picture.AddComponent<yk::ui::RawImage>();
    shown.SetTexture(std::make_shared<render::Texture>(render::Image(4, 4, {255, 255, 255, 255})));
    auto& transition = picture.AddComponent<CanvasTransition>();
    transition.RuleFadeIn(Ramp(), 0.05f, false, 1, nullptr);
    Step(30);
    const render::Image shot = Shot();
    SavePicture(shot, "rule_fade_halfway.png");
    const glm::vec2 centre = glm::vec2(shot.width, shot.height) / 2.0f;
    EXPECT_GT(PixelAt(shot, centre + glm::vec2(80, 0)).r, 200) << "bright rule pixels show first";
    EXPECT_LT(PixelAt(shot, centre - glm::vec2(80, 0)).r, 40) << "dark ones are still hidden";
}

TEST_F(CanvasTransitionTest, APremultipliedRuleFadeLaysThePictureOverWhatLiesBeneath) {
    yk::GameObject& canvas = MakeCanvas();
    // The red box is larger than the picture on every side, so red should appear both through the
    // hidden part and around the picture.
    MakeBox(canvas, "Beneath", {0, 0}, {300, 150}, yk::ui::testing::red);
    yk::GameObject& picture = MakeRect(canvas, "Rule", {0, 0}, {200, 100});
    auto& shown = picture.AddComponent<yk::ui::RawImage>();
    shown.SetTexture(std::make_shared<render::Texture>(render::Image(4, 4, {255, 255, 255, 255})));
    auto& transition = picture.AddComponent<CanvasTransition>();
    transition.RuleFadeIn(Ramp(), 0.05f, true, 1, nullptr);
    ASSERT_NE(transition.FadeMaterial(), nullptr);
    // These factors give source + beneath * source alpha. Alpha here says how much of the
    // background remains: a hidden pixel must come out as black with alpha 1 to leave the red
    // untouched.
    EXPECT_EQ(transition.FadeMaterial()->SourceBlend(), render::BlendFactor::One);
    EXPECT_EQ(transition.FadeMaterial()->DestinationBlend(), render::BlendFactor::SrcAlpha);
    EXPECT_TRUE(transition.FadeMaterial()->IsKeywordEnabled("PREMULTIPLIED_ALPHA"));
    Step(30);
    const render::Image shot = Shot();
    SavePicture(shot, "rule_fade_premultiplied.png");
    const glm::vec2 centre = glm::vec2(shot.width, shot.height) / 2.0f;
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(80, 0)), {255, 255, 255, 255})) << "shown over the red";
    EXPECT_TRUE(Near(PixelAt(shot, centre - glm::vec2(80, 0)), {255, 0, 0, 255})) << "the red through what is hidden";
    // 130 from the centre is outside the picture, which ends at 100, but still on the box, which
    // ends at 150.
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(130, 0)), {255, 0, 0, 255}));
}

TEST_F(CanvasTransitionTest, ACrossFadeMixesTheOldPictureIntoTheNewByStrength) {
    yk::GameObject& canvas = MakeCanvas();
    yk::GameObject& picture = MakeRect(canvas, "Pose", {0, 0}, {200, 100});
    auto& image = picture.AddComponent<yk::ui::RawImage>();
    // Two images share this material, so a keyword switched on in it directly would change the
    // neighbour as well. The fade has to work on a material of its own.
    auto shared = std::make_shared<render::Material>(renderer.DefaultMaterial());
    image.SetMaterial(shared);
    image.SetTexture(std::make_shared<render::Texture>(render::Image(2, 1, {0, 0, 255, 255})));
    auto& neighbour = MakeRect(canvas, "Neighbour", {0, 120}, {20, 20}).AddComponent<yk::ui::RawImage>();
    neighbour.SetMaterial(shared);
    // The old pose covers only the left half.
    render::Image old(2, 1, {0, 0, 0, 0});
    old.Set(0, 0, {255, 0, 0, 255});
    auto& fade = picture.AddComponent<CanvasCrossFadeRawImage>();
    int completed = 0;
    // Nearest filtering keeps the two texels apart; blending between them would smear red into the
    // transparent right half and spoil the probe there.
    fade.CrossFade(std::make_shared<render::Texture>(old, render::TextureFilter::Nearest), 1,
                   [&completed] { ++completed; });
    // Strength is the weight of the old picture, so a cross fade starts at 1 and falls, before any
    // frame has run.
    EXPECT_FLOAT_EQ(fade.Strengh(), 1);
    ASSERT_NE(fade.FadeMaterial(), nullptr);
    EXPECT_EQ(image.Material(), fade.FadeMaterial());
    EXPECT_FALSE(shared->IsKeywordEnabled("CROSS_FADE")) << "a shared material stays as it was";
    EXPECT_EQ(neighbour.Material(), shared);

    Step(30);
    // The expected colours come from the strength actually reached, not from an assumed 0.5. The
    // strength may be off by 0.05, nearly 13 colour levels, while the colours are held to 4.
    const float strength = fade.Strengh();
    EXPECT_NEAR(strength, 0.5f, 0.05f);
    const render::Image shot = Shot();
    SavePicture(shot, "cross_fade_halfway.png");
    const glm::vec2 centre = glm::vec2(shot.width, shot.height) / 2.0f;
    // Turns a weight into a colour level: 0.5 gives 127.5, which rounds to 128.
    const auto share = [](float weight) { return static_cast<int>(std::lround(255 * weight)); };
    const render::Color32 left = PixelAt(shot, centre - glm::vec2(50, 0));
    const render::Color32 right = PixelAt(shot, centre + glm::vec2(50, 0));
    // On the left, opaque red meets blue: red has the weight strength and blue the rest, so
    // halfway both are near 128.
    EXPECT_NEAR(left.r, share(strength), 4);
    EXPECT_NEAR(left.b, share(1 - strength), 4);
    EXPECT_EQ(right.r, 0);
    EXPECT_NEAR(right.b, share(1 - strength), 4) << "where the old pose had nothing, the new one fades in";

    Step(40);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(image.Material(), shared) << "the image's own material is back";
    EXPECT_TRUE(Near(PixelAt(Shot(), centre + glm::vec2(50, 0)), {0, 0, 255, 255}));
    // Unlike the rule fade, whose timer is gone once it ends, this component keeps its timer until
    // Remove is called.
    EXPECT_NE(picture.GetComponent<Timer>(), nullptr) << "the timer stays for the next fade";
    fade.Remove();
    EXPECT_EQ(picture.GetComponent<Timer>(), nullptr);
}

TEST_F(CanvasTransitionTest, RuleCoordinatesRunOverTheRectangle) {
    // Adding the component is enough: no fade is started, yet the mesh must carry a second set of
    // coordinates for the rule.
    auto& transition = object->AddComponent<CanvasTransition>();
    (void)transition;
    image->RebuildIfDirty();
    const auto& vertices = image->Mesh().vertices;
    ASSERT_EQ(vertices.size(), 4u);
    // Vertices 0 and 2 are opposite corners, so together they show that the coordinates run from 0
    // to 1 along both axes.
    EXPECT_EQ(vertices[0].uv1, glm::vec2(0, 0));
    EXPECT_EQ(vertices[2].uv1, glm::vec2(1, 1));
}

TEST_F(CanvasTransitionTest, FlipsMirrorAboutTheRectanglesCentre) {
    struct Case {
        glm::vec2 pivot;
        bool flipX, flipY;
        glm::vec2 firstCorner;  // where the lower left corner goes
    };
    // A mirrored corner lands at twice the centre minus itself. With pivot (0, 0) the corner is
    // (0, 0) and the centre (50, 25), so a horizontal flip gives x = 2 * 50 - 0 = 100. With pivot
    // (0.5, 0) the corner is (-50, 0) and the centre (0, 25), so both flips give (50, 50).
    const Case cases[] = {
        {{0.5f, 0.5f}, true, false, {50, -25}}, {{0, 0}, true, false, {100, 0}}, {{0, 0}, false, true, {0, 50}},
        {{0.5f, 0}, true, true, {50, 50}},      {{0, 0}, false, false, {0, 0}},
    };
    // One component serves all cases, so each also checks that flips left on by the case before
    // are switched off again; the last expects the plain corner.
    auto& flip = object->AddComponent<CanvasFlip>();
    for (const auto& c : cases) {
        image->Rect().pivot = c.pivot;
        // The pivot is written straight to its field, so the rectangle is marked dirty by hand
        // before the mesh is rebuilt.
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
