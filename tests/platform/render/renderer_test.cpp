/*
 * Draws small scenes into an offscreen window and checks the picture read back, by single pixels
 * or against another drawing of the scene, together with the renderer's counts of items and draw
 * calls. Tests fill the fixture's draw list, and Shot renders it through one or more cameras. The
 * list keeps its items after a render, so tests that change scene clear it first. World y points
 * up from the centre while picture rows count down from the top, so world (x, y) is at pixel (640
 * + x, 360 - y). Some tests check only lists, shaders, byte counts or files.
 */
#include "platform/render/renderer.h"
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/image_effect.h"
#include "platform/render/render_fixture.h"

namespace render::testing {
namespace {

constexpr Rect wholeScreen{-640, -360, 1280, 720};
// A Rect is given as its lowest x and y, then width and height, so this one covers pixels 590 to
// 690 across and 310 to 410 down.
constexpr Rect centre{-50, -50, 100, 100};

TEST_F(RenderTest, SortsByLayerThenOrderThenAdding) {
    struct Case {
        int redLayer, redOrder, blueLayer, blueOrder;
        Color32 top;
    };
    const Case cases[] = {
        {0, 0, 0, 0, blue},  // the later one
        {0, 1, 0, 0, red},   // a higher order
        {1, -5, 0, 9, red},  // the sorting layer before the order
        {0, 0, -1, 3, red},
    };
    for (const Case& c : cases) {
        list.Clear();
        // Red is added first in every case, so where layers and orders are equal, blue on top can
        // only come from the order of adding.
        AddBox(centre, Color{1, 0, 0, 1}, {.sortingLayer = c.redLayer, .order = c.redOrder});
        AddBox(centre, Color{0, 0, 1, 1}, {.sortingLayer = c.blueLayer, .order = c.blueOrder});
        EXPECT_TRUE(Near(PixelAfterRender(640, 360), c.top)) << c.redLayer << " " << c.redOrder;
    }
}

TEST_F(RenderTest, CamerasDrawByDepthThroughTheirMasksAndViewports) {
    AddBox(wholeScreen, Color{1, 0, 0, 1}, {.layer = 0});
    AddBox(wholeScreen, Color{0, 0, 1, 1}, {.layer = 3});
    Camera world = camera;
    // Bit n of the mask films layer n: bit 0 takes the red box and bit 3, below, the blue one.
    world.cullingMask = 1u << 0;
    Camera overlay = camera;
    overlay.depth = 1;
    overlay.cullingMask = 1u << 3;
    overlay.viewport = {0, 0, 0.5f, 1};
    overlay.clearMode = ClearMode::Nothing;

    // The overlay is passed first although it has the greater depth. Were cameras drawn in the
    // order given, the world would paint its red over the overlay's left half, and the pixel at
    // 100 would not be blue.
    const Image shot = Shot({overlay, world});
    EXPECT_TRUE(Near(shot.At(100, 360), blue));
    EXPECT_TRUE(Near(shot.At(1180, 360), red));
    EXPECT_EQ(renderer.Stats().cameras, 2);
    EXPECT_EQ(renderer.Stats().culled, 2) << "each camera leaves out the other's layer";
}

TEST_F(RenderTest, CullsWhatLiesOutsideTheView) {
    // Starts at x 700, beyond the right edge of the view at 640.
    AddBox({700, 0, 10, 10}, Color{1, 0, 0, 1});
    AddBox({0, 0, 10, 10}, Color{1, 0, 0, 1});
    Shot();
    EXPECT_EQ(renderer.Stats().items, 1);
    EXPECT_EQ(renderer.Stats().culled, 1);
}

TEST_F(RenderTest, ColourClearsOnlyItsViewportAndBarsStayBlack) {
    camera.clearColor = {0, 1, 0, 1};
    // Viewports are fractions of the screen: this is the right half, from pixel 640 on. Pixel 100
    // lies outside it and keeps the black of the bars.
    camera.viewport = {0.5f, 0, 0.5f, 1};
    const Image shot = Shot();
    EXPECT_TRUE(Near(shot.At(100, 100), black));
    EXPECT_TRUE(Near(shot.At(1000, 100), {0, 255, 0, 255}));
}

// An atlas of two sprites of 4 by 4 texels on one texture. With 0.1 pixels per unit a texel covers
// ten units, so a sprite is 40 units square and easy to hit with a single pixel. The texture
// member must stay before the atlas, whose initialiser uses it.
class AtlasTest : public RenderTest {
protected:
    // Left half red, right half blue.
    std::shared_ptr<Texture> texture = [] {
        Image image(8, 4, {255, 0, 0, 255});
        for (int y = 0; y < 4; ++y)
            for (int x = 4; x < 8; ++x) image.Set(x, y, {0, 0, 255, 255});
        return std::make_shared<Texture>(image, TextureFilter::Nearest);
    }();
    Atlas atlas{texture,
                {Sprite{.name = "赤", .rect = {0, 0, 4, 4}, .pixelsPerUnit = 0.1f},
                 Sprite{.name = "青", .rect = {4, 0, 4, 4}, .pivot = {0, 0}, .pixelsPerUnit = 0.1f}}};
};

TEST_F(AtlasTest, FindsSpritesByNameAndPlacesThemByPivotAndPixelsPerUnit) {
    EXPECT_EQ(atlas.Find("なし"), nullptr);
    EXPECT_THROW(atlas.Get("なし"), std::out_of_range);
    list.AddSprite(atlas.Get("赤"), glm::mat4(1));
    list.AddSprite(atlas.Get("青"), glm::translate(glm::mat4(1), glm::vec3(100, 0, 0)));
    // The first sprite has the default pivot in its middle and so spreads 20 units to each side.
    // The second has its pivot at the bottom left corner and so begins exactly at the place it was
    // given, x 100 and y 0.
    EXPECT_EQ(list.Items()[0].bounds, (Rect{-20, -20, 40, 40}));
    EXPECT_EQ(list.Items()[1].bounds, (Rect{100, 0, 40, 40}));

    const Image shot = Shot();
    EXPECT_TRUE(Near(shot.At(640, 360), red));
    EXPECT_TRUE(Near(shot.At(760, 340), blue));
    EXPECT_TRUE(Near(shot.At(760, 380), black)) << "below the bottom pivot";
}

TEST_F(AtlasTest, FlipsMirrorAboutThePivot) {
    const Sprite both{.name = "両方", .texture = texture, .rect = {0, 0, 8, 4}, .pixelsPerUnit = 0.1f};
    list.AddSprite(both, glm::mat4(1), {.flipX = true});
    const Image shot = Shot();
    // Unflipped, the left of the sprite is red. Pixel 620 is 20 units left of the pivot and shows
    // blue only if the halves changed places about it.
    EXPECT_TRUE(Near(shot.At(620, 360), blue));
    EXPECT_TRUE(Near(shot.At(660, 360), red));
}

TEST_F(AtlasTest, AThousandSpritesOfOneAtlasAreOneDrawCall) {
    for (int i = 0; i < 1000; ++i) {
        // Forty columns 30 apart and 25 rows 25 apart. Places run from -600 to 570 and from -330
        // to 270, so even a sprite growing 40 units right and up stays in view, and none is culled
        // from the thousand counted below.
        const glm::vec3 at{static_cast<float>(i % 40) * 30 - 600, static_cast<float>(i / 40) * 25 - 330, 0};
        list.AddSprite(atlas.Get(i % 2 == 0 ? "赤" : "青"), glm::translate(glm::mat4(1), at));
    }
    Shot();
    EXPECT_EQ(renderer.Stats().items, 1000);
    EXPECT_EQ(renderer.Stats().drawCalls, 1);

    list.Clear();
    list.AddSprite(atlas.Get("赤"), glm::mat4(1));
    // The box overlaps both sprites and carries no texture of the atlas. Joining the sprites into
    // one batch would move one of them across the box, so three draw calls are needed.
    AddBox(centre, Color::White());
    list.AddSprite(atlas.Get("青"), glm::mat4(1));
    Shot();
    EXPECT_EQ(renderer.Stats().drawCalls, 3) << "another texture between them splits the batch";
}

TEST_F(RenderTest, NineSliceKeepsItsCorners) {
    // A red ring two texels wide around white, drawn at two texels per reference pixel.
    Image image(8, 8, {255, 0, 0, 255});
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) image.Set(x, y, {255, 255, 255, 255});
    // The border is given in reference pixels and the density is two texels to each, so a border
    // of 1 covers the ring of two texels.
    const Atlas atlas(std::make_shared<Texture>(image, TextureFilter::Nearest),
                      {Sprite{.name = "frame", .rect = {0, 0, 8, 8}, .border = {1, 1, 1, 1}, .density = 2}});
    // The frame covers pixels 640 to 840 across and 260 to 360 down. A border of 1 at a scale of 8
    // is 8 pixels wide, so 644 lies on the left border and 652 past it, and row 264 on the top
    // border and 272 below it.
    list.AddSlicedSprite(atlas.Get("frame"), glm::mat4(1), {0, 0, 200, 100}, 8);

    const Image shot = Shot();
    EXPECT_TRUE(Near(shot.At(644, 310), red)) << "left border, 8 pixels wide";
    EXPECT_TRUE(Near(shot.At(652, 310), white));
    EXPECT_TRUE(Near(shot.At(836, 310), red)) << "right border";
    EXPECT_TRUE(Near(shot.At(740, 264), red)) << "top border";
    EXPECT_TRUE(Near(shot.At(740, 272), white));
}

TEST_F(RenderTest, UprightClipsAreScissoredAndTurnedOnesStencilled) {
    const int upright = list.AddClip({.rect = {-100, -100, 200, 200}});
    AddBox({-640, -360, 640, 720}, Color::White(), {.clip = upright});
    // Read from the right: the clip is turned about its own centre and then moved, which puts the
    // diamond's centre at pixel 960. In the other order it would swing around the origin instead.
    const glm::mat4 turned = glm::translate(glm::mat4(1), glm::vec3(320, 0, 0)) *
                             glm::rotate(glm::mat4(1), glm::radians(45.0f), glm::vec3(0, 0, 1));
    const int diamond = list.AddClip({.transform = turned, .rect = {-100, -100, 200, 200}});
    AddBox({0, -360, 640, 720}, Color::White(), {.clip = diamond});

    const Image shot = Shot();
    EXPECT_TRUE(Near(shot.At(600, 360), white));
    EXPECT_TRUE(Near(shot.At(530, 360), black)) << "left of the upright clip";
    EXPECT_TRUE(Near(shot.At(960, 360), white)) << "the diamond's centre";
    EXPECT_TRUE(Near(shot.At(960 + 130, 360), white)) << "towards its right corner";
    // The corners of the turned square lie about 141 units from its centre. A point 120 across and
    // 120 up is within the bounds of the diamond, so cutting to the bounds alone would leave it
    // white; it lies outside the sloping edge, which needs the stencil.
    EXPECT_TRUE(Near(shot.At(960 + 120, 360 - 120), black)) << "inside its bounds, outside the diamond";
}

TEST_F(RenderTest, GroupAlphaRidesOnVertexColours) {
    camera.clearColor = {0, 0, 1, 1};
    AddBox({-200, -50, 100, 100}, Color{1, 1, 1, 0.5f});
    AddBox({0, -50, 100, 100}, Color{1, 0, 0, 0.25f});
    const Image shot = Shot();
    EXPECT_TRUE(Near(shot.At(490, 360), {128, 128, 255, 255}));
    // A quarter of red over blue: 0.25 of 255 is 64, and the remaining 0.75 of the blue is 191.
    // The white box above works the same way, with half of 255 giving 128 in red and green.
    EXPECT_TRUE(Near(shot.At(690, 360), {64, 0, 191, 255}));
}

TEST_F(RenderTest, MaterialsBlendAndTakeProperties) {
    renderer.Shaders().Add("Test/Tint", R"(
        uniform vec4 _Tint;
        uniform float _Gain;
        out vec4 o_color;
        void main() { o_color = vec4(_Tint.rgb * _Gain, 1.0); }
    )");
    Material tint(renderer.Shaders().Get("Test/Tint"));
    tint.SetColor("_Tint", {0, 1, 0, 1});
    tint.SetFloat("_Gain", 0.5f);
    EXPECT_TRUE(tint.HasProperty("_Gain"));
    EXPECT_FALSE(tint.HasProperty("_Missing"));
    Material additive = renderer.DefaultMaterial();
    additive.SetFloat("_SrcBlend", 5);
    additive.SetFloat("_DstBlend", 1);
    EXPECT_EQ(additive.DestinationBlend(), BlendFactor::One);
    // A number that stands for no blend factor is refused when it is set, not later when something
    // is drawn.
    EXPECT_THROW(additive.SetFloat("_DstBlend", 11), std::invalid_argument);

    // The shader ignores the white of the box and writes its own tint times the gain, so green at
    // half strength gives 128.
    AddBox({-200, -50, 100, 100}, Color::White(), {.material = &tint});
    AddBox(centre, Color{1, 0, 0, 1});
    AddBox(centre, Color{0, 0, 1, 1}, {.material = &additive});
    const Image shot = Shot();
    EXPECT_TRUE(Near(shot.At(490, 360), {0, 128, 0, 255}));
    // With a destination factor of one the red beneath is kept in full and the blue is added to
    // it. Ordinary blending of the opaque blue would have covered the red.
    EXPECT_TRUE(Near(shot.At(640, 360), {255, 0, 255, 255}));
}

TEST_F(RenderTest, ShadersAreFoundByNameAndFailLoudly) {
    for (const char* name :
         {"Sprites/Default", "UI/Default", "ImageEffect/ColorFade", "ImageEffect/Grayscale", "ImageEffect/Sepiatone"})
        EXPECT_NE(renderer.Shaders().Find(name), nullptr) << name;
    EXPECT_EQ(renderer.Shaders().Find("Nothing/Here"), nullptr);
    // Adding only registers the source: this line stands outside the try, so a compile error
    // thrown here would fail the test. The error is expected from the first Find, and has to name
    // the shader.
    renderer.Shaders().Add("Test/Broken", "void main() { undefined(); }");
    try {
        renderer.Shaders().Find("Test/Broken");
        FAIL() << "a broken shader compiled";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Test/Broken"), std::string::npos) << error.what();
    }
}

TEST_F(RenderTest, KeywordsSelectAVariant) {
    renderer.Shaders().Add("Test/Keyword", R"(
        out vec4 o_color;
        void main() {
        #ifdef RED
            o_color = vec4(1.0, 0.0, 0.0, 1.0);
        #else
            o_color = vec4(0.0, 0.0, 1.0, 1.0);
        #endif
        }
    )");
    Material material(renderer.Shaders().Get("Test/Keyword"));
    AddBox(centre, Color::White(), {.material = &material});
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), blue));
    // The item already in the list refers to the material and takes no copy of its state, so the
    // change shows without adding the box again. For the same reason a material must live until
    // the last render that uses it.
    material.EnableKeyword("RED");
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), red));
}

TEST_F(RenderTest, CrossFadeAndRuleFadeMixInAnotherTexture) {
    const Texture redTexture(Image(1, 1, red));
    Material crossFade(renderer.Shaders().Get("UI/Default"));
    crossFade.SetTexture("_FadeTex", std::make_shared<Texture>(Image(1, 1, blue)));
    crossFade.SetFloat("_Strength", 0.25f);
    list.AddQuad(&redTexture, glm::mat4(1), centre, {0, 0, 1, 1}, {.material = &crossFade});
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), red)) << "without the keyword";
    crossFade.EnableKeyword("CROSS_FADE");
    // Strength 0.25 keeps three quarters of the red, 191, and takes a quarter of the blue, 64.
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), {191, 0, 64, 255}));

    // The rule is dark on the left and light on the right; the left goes first.
    Image ruleImage(2, 1, black);
    ruleImage.Set(1, 0, white);
    auto rule = std::make_shared<Texture>(ruleImage, TextureFilter::Nearest);
    Material ruleFade(renderer.Shaders().Get("UI/RuleFade"));
    ruleFade.SetTexture("_RuleTex", rule);
    // A narrow transition, so that at half strength the dark side is already gone and the light
    // side still whole, with no mixed colours at the pixels checked.
    ruleFade.SetFloat("_Vague", 0.01f);
    const Color32 paint{255, 255, 255, 255};
    // Corners run from the bottom left by the top to the bottom right. They carry two sets of
    // texture coordinates: the first counts its second value down from the top, the other up from
    // the bottom.
    const std::array<Vertex, 4> quad{
        Vertex{{-100, -50, 0}, paint, {0, 1}, {0, 0}}, Vertex{{-100, 50, 0}, paint, {0, 0}, {0, 1}},
        Vertex{{100, 50, 0}, paint, {1, 0}, {1, 1}}, Vertex{{100, -50, 0}, paint, {1, 1}, {1, 0}}};
    const std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    list.Clear();
    list.AddMesh(nullptr, quad, indices, glm::mat4(1), {.material = &ruleFade});
    for (const auto& [strength, left, right] :
         {std::tuple{0.0f, white, white}, std::tuple{0.5f, black, white}, std::tuple{1.0f, black, black}}) {
        // The mesh is added once and only the strength changes. At 0 both sides stay white, at 0.5
        // the dark left is gone, and at 1 nothing is left but the black background.
        ruleFade.SetFloat("_Strength", strength);
        const Image shot = Shot();
        EXPECT_TRUE(Near(shot.At(590, 360), left)) << strength;
        EXPECT_TRUE(Near(shot.At(690, 360), right)) << strength;
    }
}

class EffectTest : public RenderTest {
protected:
    // Makes the material that an image effect draws with. The colour matters to the fades; the
    // grey and sepia effects leave it at its default.
    std::shared_ptr<Material> Effect(const char* shader, float strength, Color color = Color::Clear()) {
        auto material = std::make_shared<Material>(renderer.Shaders().Get(shader));
        material->SetFloat("_Strength", strength);
        material->SetMainColor(color);
        return material;
    }
};

TEST_F(EffectTest, PostEffectsRunInOrderOverTheCamerasPicture) {
    AddBox(wholeScreen, Color{1, 0, 0, 1});
    MaterialEffect halfFade(Effect("ImageEffect/ColorFade", 0.5f, Color::White()));
    // The camera holds plain pointers to its effects, so they have to outlive the render.
    camera.effects = {&halfFade};
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), {255, 128, 128, 255}));

    MaterialEffect fadeToBlue(Effect("ImageEffect/ColorFade", 1, {0, 0, 1, 1}));
    MaterialEffect grey(Effect("ImageEffect/Grayscale", 1));
    camera.effects = {&fadeToBlue, &grey};
    // Grey follows the brightness of a colour, and blue weighs 0.114 of it: 255 becomes 29. Run
    // the other way round, the fade at full strength replaces whatever grey was there, which tells
    // the two orders apart.
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), {29, 29, 29, 255})) << "blue, then grey";
    camera.effects = {&grey, &fadeToBlue};
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), blue)) << "grey, then blue";
}

TEST_F(EffectTest, GreyAndSepiaFollowTheirStrength) {
    AddBox(wholeScreen, Color{1, 0, 0, 1});
    MaterialEffect grey(Effect("ImageEffect/Grayscale", 1));
    camera.effects = {&grey};
    // Red weighs 0.299 in the brightness, so 255 becomes 76.
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), {76, 76, 76, 255}));

    list.Clear();
    AddBox(wholeScreen, Color{0.5f, 0.5f, 0.5f, 1});
    MaterialEffect sepia(Effect("ImageEffect/Sepiatone", 1));
    MaterialEffect none(Effect("ImageEffect/Sepiatone", 0));
    camera.effects = {&sepia};
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), {172, 153, 119, 255}));
    camera.effects = {&none};
    EXPECT_TRUE(Near(PixelAfterRender(640, 360), {128, 128, 128, 255}));
}

TEST_F(EffectTest, AnEffectOnACameraThatDoesNotClearSeesWhatLiesBeneath) {
    AddBox(wholeScreen, Color{1, 0, 0, 1}, {.layer = 0});
    // Covers the left half only, so on the right the upper camera has drawn nothing itself. A grey
    // 76 there means that its effect worked on the red left by the lower camera, and not on an
    // empty picture.
    AddBox({-640, -360, 640, 720}, Color{0, 0, 1, 1}, {.layer = 1});
    Camera below = camera;
    below.cullingMask = 1u << 0;
    MaterialEffect grey(Effect("ImageEffect/Grayscale", 1));
    Camera above = camera;
    above.depth = 1;
    above.cullingMask = 1u << 1;
    above.clearMode = ClearMode::Nothing;
    above.effects = {&grey};

    const Image shot = Shot({below, above});
    EXPECT_TRUE(Near(shot.At(100, 100), {29, 29, 29, 255}));
    EXPECT_TRUE(Near(shot.At(1000, 100), {76, 76, 76, 255})) << "the red beneath, greyed";
    EXPECT_TRUE(Near(shot.At(1000, 700), {76, 76, 76, 255})) << "not upside down";
}

TEST_F(RenderTest, RenderTexturesKeepTheTopRowFirstAndSampleUpright) {
    auto target = std::make_shared<RenderTexture>(64, 32);
    // Half the height of the view is 16 units and the texture is 32 high, so one unit is one
    // texel, and the red quad from y 0 to 16 fills the top half.
    Camera offscreen{.orthographicSize = 16, .target = target.get()};
    list.AddQuad(nullptr, glm::mat4(1), {-32, 0, 64, 16}, {0, 0, 1, 1}, {.layer = 1, .color = {1, 0, 0, 1}});
    offscreen.cullingMask = 1u << 1;
    camera.cullingMask = 1u << 0;
    // Shows the target on screen at twice its size. It is on layer 0, which the offscreen camera
    // does not film, so the texture is never sampled while it is being drawn into.
    list.AddQuad(target.get(), glm::mat4(1), {-64, -32, 128, 64}, {0, 0, 1, 1}, {.layer = 0});
    // Draws the target before the screen's camera, which needs the finished picture.
    offscreen.depth = -1;

    const Image shot = Shot({offscreen, camera});
    const Image picture = renderer.ReadPixels(*target);
    EXPECT_TRUE(Near(picture.At(10, 4), red)) << "the top half";
    EXPECT_TRUE(Near(picture.At(10, 28), black));
    EXPECT_TRUE(Near(shot.At(640, 340), red)) << "drawn on screen the right way up";
    EXPECT_TRUE(Near(shot.At(640, 380), black));

    // The cameras and the list still point at the same object, so resizing must renew what lies
    // behind it in place. The view keeps its proportions, and the top 8 of the 16 rows are now
    // red.
    target->Resize(32, 16);
    Shot({offscreen, camera});
    const Image smaller = renderer.ReadPixels(*target);
    EXPECT_EQ(smaller.width, 32);
    EXPECT_TRUE(Near(smaller.At(5, 2), red)) << "still drawn into after resizing";
}

TEST_F(RenderTest, TexturesCountTheirPixelsWhileTheyLive) {
    // The fixture's window and renderer may hold textures of their own, so the test compares with
    // the count at its start and not with zero.
    const std::size_t before = Texture::LiveBytes();
    {
        Texture picture(4, 2);
        EXPECT_EQ(Texture::LiveBytes(), before + 4 * 2 * 4);
        RenderTexture target(8, 8);
        EXPECT_EQ(Texture::LiveBytes(), before + (4 * 2 + 8 * 8) * 4);
        target.Resize(16, 4);
        picture.Resize(1, 1);
        // One pixel and 16 by 4 pixels at four bytes each make 260 bytes. Adding the new sizes on
        // top of the old 288 would show here.
        EXPECT_EQ(Texture::LiveBytes(), before + (1 + 16 * 4) * 4) << "a new size counts in place of the old";
    }
    EXPECT_EQ(Texture::LiveBytes(), before);
}

TEST_F(RenderTest, PicturesLoadPremultiplied) {
    const auto file =
        std::filesystem::temp_directory_path() / ("render_test_picture-" + std::to_string(::getpid()) + ".png");
    // Already premultiplied, its red no greater than its alpha. The file must bring back 128
    // within a step of rounding; multiplying by the alpha a second time would give 64.
    Image image(2, 1, {128, 0, 0, 128});
    image.Set(1, 0, {0, 0, 255, 255});
    SavePng(image, file);
    const Image loaded = LoadImage(file);
    std::filesystem::remove(file);
    ASSERT_EQ(loaded.width, 2);
    EXPECT_TRUE(Near(loaded.At(0, 0), {128, 0, 0, 128}, 1));
    EXPECT_TRUE(Near(loaded.At(1, 0), blue, 0));

    const Texture texture(loaded);
    EXPECT_EQ(texture.Size(), glm::ivec2(2, 1));
    EXPECT_THROW(LoadImage("/nonexistent/picture.png"), std::runtime_error);

    // Clear pixels lose their colour, opaque ones keep it, and the faintest still round to the nearest step.
    std::vector<std::uint8_t> pixels{200, 100, 50, 0, 10, 20, 30, 255, 255, 128, 0, 1, 255, 255, 255, 254};
    Premultiply(pixels);
    // At alpha 1 a channel of 128 comes to 0.502 and rounds up to 1, where cutting off the
    // fraction would lose it. At alpha 254 a full channel becomes 254.
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 10, 20, 30, 255, 1, 1, 0, 1, 254, 254, 254, 254}));
}

// The texels of a box given as x0, y0, x1, y1, the far edges not included.
void Fill(Image& image, std::array<int, 4> box, Color32 color) {
    for (int y = box[1]; y < box[3]; ++y)
        for (int x = box[0]; x < box[2]; ++x) image.Set(x, y, color);
}

// Pixels of two pictures further apart than a step of rounding.
int Differing(const Image& a, const Image& b) {
    int differing = 0;
    // Goes by the size of the first picture, so both must have the same one.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!Near(a.At(x, y), b.At(x, y), 1)) ++differing;
    return differing;
}

// Texels outside a sprite's pieces are see-through and leave nothing under filtering, so drawing only the pieces
// must give the very picture the whole rect gives, flipped or not.
TEST_F(RenderTest, PiecesDrawWhatTheWholeSpriteDraws) {
    Image image(32, 16, {0, 0, 0, 0});
    Fill(image, {4, 10, 12, 14}, {255, 0, 0, 255});
    Fill(image, {20, 2, 28, 14}, {0, 0, 128, 128});
    const auto texture = std::make_shared<Texture>(image);
    const Sprite whole{.name = "whole", .texture = texture, .rect = {0, 0, 32, 16}, .pixelsPerUnit = 0.05f};
    Sprite cut = whole;
    // Each piece reaches two texels beyond its shape: the red lies in columns 4 to 12 and its
    // piece in 2 to 14. Cut right at the edge, a piece would lose the faint rim that filtering
    // spreads outwards.
    cut.pieces = {{2, 8, 12, 8}, {18, 0, 12, 16}};
    // The odd fractions keep the edges of the pieces off the pixel grid, where a seam or a lost
    // column would otherwise go unseen.
    const glm::mat4 at = glm::translate(glm::mat4(1), glm::vec3(3.5f, -2.25f, 0));
    for (const auto& [flipX, flipY] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        list.Clear();
        list.AddSprite(whole, at, {.flipX = flipX, .flipY = flipY});
        const Image expected = Shot();
        list.Clear();
        list.AddSprite(cut, at, {.flipX = flipX, .flipY = flipY});
        const Image shot = Shot();
        EXPECT_EQ(list.Vertices().size(), 8u);
        EXPECT_EQ(renderer.Stats().drawCalls, 1);
        EXPECT_EQ(Differing(shot, expected), 0) << "flipped " << flipX << " " << flipY;
    }
}

// The solid parts of a sprite are drawn apart and without blending, and still give the picture the whole rect
// gives; texels marked solid that are not opaque after all show that they were drawn unblended.
TEST_F(RenderTest, SolidPartsDrawUnblendedAndAsTheWholeSpriteDraws) {
    Image image(32, 16, {0, 0, 0, 0});
    Fill(image, {0, 0, 12, 16}, {0, 200, 0, 255});
    Fill(image, {20, 4, 28, 12}, {0, 0, 128, 128});
    const auto texture = std::make_shared<Texture>(image);
    const Sprite whole{.name = "whole", .texture = texture, .rect = {0, 0, 32, 16}, .pixelsPerUnit = 0.05f};
    Sprite cut = whole;
    // The green reaches to column 12 but is marked solid only up to 8. Its filtered edge, which is
    // partly see-through, falls into the blended piece from 8 to 14. Solid parts and pieces must
    // not overlap, or see-through texels would be drawn twice.
    cut.solid = {{0, 0, 8, 16}};
    cut.pieces = {{8, 0, 6, 16}, {18, 2, 12, 12}};
    const glm::mat4 at = glm::translate(glm::mat4(1), glm::vec3(-2.5f, 1.75f, 0));
    for (const auto& [flipX, flipY] : {std::pair{false, false}, {true, true}}) {
        list.Clear();
        // The red behind the sprite makes a gap, or a part blended twice, visible as another
        // colour.
        AddBox(wholeScreen, Color{1, 0, 0, 1});
        list.AddSprite(whole, at, {.flipX = flipX, .flipY = flipY});
        const Image expected = Shot();
        list.Clear();
        AddBox(wholeScreen, Color{1, 0, 0, 1});
        list.AddSprite(cut, at, {.flipX = flipX, .flipY = flipY});
        const Image shot = Shot();
        EXPECT_EQ(renderer.Stats().drawCalls, 3) << "the box, the solid part, the rest";
        EXPECT_EQ(Differing(shot, expected), 0) << "flipped " << flipX << " " << flipY;
    }

    Sprite wrong = whole;
    wrong.solid = {{18, 2, 12, 12}};  // the half-transparent blue
    list.Clear();
    AddBox(wholeScreen, Color{1, 0, 0, 1});
    list.AddSprite(wrong, glm::mat4(1));
    // A texel covers 20 units, so 160 units right of the middle is texel column 24, inside the
    // blue. Blended, about 127 of the red would remain there.
    Color32 pixel = PixelAfterRender(640 + 160, 360);
    pixel.a = 255;
    EXPECT_TRUE(Near(pixel, {0, 0, 128, 255})) << "drawn over the red unblended";
}

// What lies outside the views of the cameras that film its layer is left out before it is copied: a sprite's
// pieces one by one, other meshes whole. What they do not film, and everything once the views are cleared, stays.
TEST_F(RenderTest, ViewsLeaveOutWhatNoCameraFilms) {
    // Centred on its place and 300 units long, with its pieces at -150 to -140, -10 to 10 and 140
    // to 150. The wide gaps let a view fall between them, so that testing the bounds of the whole
    // strip would give other counts than testing the pieces.
    const Sprite strip{.name = "strip",
                       .texture = renderer.WhiteTexture(),
                       .rect = {0, 0, 300, 10},
                       .pixelsPerUnit = 1,
                       .pieces = {{0, 0, 10, 10}, {140, 0, 20, 10}, {290, 0, 10, 10}}};
    // The first view films layer 0 from x -100 to 100, the second layers 0 and 1 from 800 to 1400.
    const std::array<CullView, 2> views{CullView{.view = {-100, -100, 200, 200}, .cullingMask = 0b01},
                                        CullView{.view = {800, -100, 600, 200}, .cullingMask = 0b11}};
    struct Case {
        const char* what;
        int layer;
        float x;
        std::size_t vertices;  // of the strip; 0: left out
        bool box;              // a small box at the same place stays
    };
    // At 1540 the left piece spans 1390 to 1400 and is kept for its four vertices, while the box
    // at 1535 to 1545 is out. At 500 the pieces lie at 350, 490 and 640, between the views. Layer
    // 2 is filmed by neither, so nothing is known about where it will show and it is kept whole.
    const Case cases[] = {
        {"the middle piece shows", 0, 0, 4, true},
        {"all three show through the second view", 0, 1100, 12, true},
        {"the left end reaches into the second view", 0, 1540, 4, false},
        {"nothing shows", 0, 500, 0, false},
        {"the second view films layer 1 elsewhere", 1, 0, 0, false},
        {"no view films layer 2", 2, 500, 12, true},
    };
    for (const Case& c : cases) {
        list.Clear();
        list.SetViews(views);
        list.AddSprite(strip, glm::translate(glm::mat4(1), glm::vec3(c.x, 0, 0)), {.layer = c.layer});
        EXPECT_EQ(list.Vertices().size(), c.vertices) << c.what;
        EXPECT_EQ(list.Items().size(), c.vertices > 0 ? 1u : 0u) << c.what;
        const std::size_t before = list.Vertices().size();
        AddBox({c.x - 5, -5, 10, 10}, Color::White(), {.layer = c.layer});
        EXPECT_EQ(list.Vertices().size() - before, c.box ? 4u : 0u) << c.what;
    }

    list.Clear();
    list.SetViews({});
    list.AddSprite(strip, glm::translate(glm::mat4(1), glm::vec3(500, 0, 0)));
    EXPECT_EQ(list.Vertices().size(), 12u) << "without views";

    // The picture is the one drawn without them.
    list.Clear();
    list.AddSprite(strip, glm::translate(glm::mat4(1), glm::vec3(-700, 0, 0)));
    const Image expected = Shot();
    list.Clear();
    // The view of the fixture's camera at the screen's own proportions, x -640 to 640. Of the
    // strip at -700 only the right piece, -560 to -550, lies within it.
    list.SetViews(std::array{CullView{.view = camera.ViewRect(16.0f / 9.0f)}});
    list.AddSprite(strip, glm::translate(glm::mat4(1), glm::vec3(-700, 0, 0)));
    EXPECT_EQ(list.Vertices().size(), 4u) << "the right end only";
    const Image shot = Shot();
    // Compared without any tolerance: the piece that remains is the very one drawn before, so
    // there is nothing to round differently.
    EXPECT_EQ(shot.pixels, expected.pixels);
}

// A sprite known to be opaque is drawn without blending; a texture whose texels are not opaque after all shows
// which way it was drawn.
TEST_F(RenderTest, OpaqueSpritesDrawUnblendedWhenUntintedByTheDefaultMaterial) {
    Material additive = renderer.DefaultMaterial();
    additive.SetFloat("_SrcBlend", 5);
    additive.SetFloat("_DstBlend", 1);
    const auto texture = std::make_shared<Texture>(Image(1, 1, {0, 0, 128, 128}), TextureFilter::Nearest);
    struct Case {
        bool opaque;
        float alpha;
        const Material* material;
        Color32 expected;
    };
    // The texel is a half-transparent blue over red. Blending keeps 127 of the red, an alpha of
    // 0.5 halves the texel and keeps 191, and the additive material keeps all 255. Only the
    // unblended drawing leaves no red at all.
    const Case cases[] = {
        {true, 1, nullptr, {0, 0, 128, 255}},      // the texel as it is
        {false, 1, nullptr, {127, 0, 128, 255}},   // over the red
        {true, 0.5f, nullptr, {191, 0, 64, 255}},  // a tint that lets through is blended
        {true, 1, &additive, {255, 0, 128, 255}},  // so is another material
    };
    for (const Case& c : cases) {
        list.Clear();
        AddBox(wholeScreen, Color{1, 0, 0, 1});
        const Sprite sprite{
            .name = "s", .texture = texture, .rect = {0, 0, 1, 1}, .pixelsPerUnit = 0.01f, .opaque = c.opaque};
        list.AddSprite(sprite, glm::mat4(1), {.color = {1, 1, 1, c.alpha}, .material = c.material});
        Color32 pixel = PixelAfterRender(640, 360);
        // Alpha is left out of the comparison, as an unblended texel may write its own over that
        // of the window.
        pixel.a = 255;
        EXPECT_TRUE(Near(pixel, c.expected)) << c.opaque << " " << c.alpha;
        EXPECT_EQ(renderer.Stats().drawCalls, 2);
    }
}

// Opaque items draw first, the nearest first, and what they hide is left out by depth. Whatever their order, batches,
// clips, cameras and target, the picture is the one that drawing every item blended in order gives.
TEST_F(RenderTest, OpaqueItemsHideWhatLiesBehindThemAsDrawingInOrderWould) {
    Material additive = renderer.DefaultMaterial();
    additive.SetFloat("_DstBlend", 1);
    const glm::mat4 turned = glm::translate(glm::mat4(1), glm::vec3(200, 0, 0)) *
                             glm::rotate(glm::mat4(1), glm::radians(30.0f), glm::vec3(0, 0, 1));
    // Builds the same scene twice. With false the mark is taken off every box, which gives the
    // plain drawing in order that the other picture is measured against.
    const auto scene = [&](bool opaque) {
        list.Clear();
        // Clearing the list comes first, so the clip is added anew for each scene and its number
        // taken from there.
        const int diamond = list.AddClip({.transform = turned, .rect = {-150, -150, 300, 300}});
        const auto box = [&](const Rect& rect, Color color, DrawSettings settings) {
            settings.opaque = settings.opaque && opaque;
            AddBox(rect, color, settings);
        };
        box({-300, -200, 500, 300}, {1, 0, 0, 1}, {.opaque = true});
        box(wholeScreen, {0.2f, 0.3f, 0.4f, 1}, {.order = -5, .opaque = true});  // added later, drawn first
        box({-250, -150, 300, 300}, {0, 0, 1, 0.5f}, {});
        box({-100, -250, 300, 200}, {0, 1, 0, 1}, {.order = 1, .opaque = true});
        box({-200, -100, 600, 100}, {1, 1, 0, 1}, {.order = 1, .opaque = true});  // over the green in its batch
        box({0, -300, 400, 600}, {1, 0, 1, 1}, {.order = 2, .clip = diamond, .opaque = true});
        box({50, -50, 300, 100}, {0.5f, 0.5f, 0.5f, 1}, {.order = 3, .material = &additive});
        box({-120, -120, 40, 40}, {0, 1, 1, 0.5f}, {.order = 4});
        box({-150, -150, 100, 100}, {1, 1, 1, 1}, {.order = 5, .opaque = true});
        // The overlay's camera clears nothing: the world's opaque items must not hide it.
        box({-600, -300, 900, 400}, {0, 0.5f, 0, 0.5f}, {.layer = 1});
        box({-400, -50, 200, 100}, {1, 0.5f, 0, 1}, {.layer = 1, .opaque = true});
    };
    Camera world = camera;
    world.cullingMask = 1u << 0;
    Camera overlay = camera;
    overlay.depth = 1;
    overlay.cullingMask = 1u << 1;
    overlay.clearMode = ClearMode::Nothing;
    // Sends the world through an image effect. Both pictures pass through it, so whatever it does
    // to the colours does not affect the comparison.
    MaterialEffect none(std::make_shared<Material>(renderer.Shaders().Get("ImageEffect/Grayscale")));
    Camera throughEffect = world;
    throughEffect.effects = {&none};
    RenderTexture depthless(1280, 720, DepthFormat::None);
    RenderTexture deep(1280, 720, DepthFormat::Depth24Stencil8);
    Camera intoDepthless = world;
    intoDepthless.target = &depthless;
    Camera intoDeep = world;
    intoDeep.target = &deep;

    struct Case {
        const char* what;
        std::vector<Camera> cameras;
        const RenderTexture* read;  // none: the screen
    };
    const Case cases[] = {
        {"the world and an overlay", {world, overlay}, nullptr},
        {"through an image effect", {throughEffect, overlay}, nullptr},
        {"into a texture without depth", {intoDepthless}, &depthless},
        {"into a texture with depth and stencil", {intoDeep}, &deep},
    };
    for (const Case& c : cases) {
        const auto shot = [&](bool opaque) {
            scene(opaque);
            renderer.Render(list, c.cameras);
            return c.read != nullptr ? renderer.ReadPixels(*c.read) : renderer.ReadPixels();
        };
        const Image expected = shot(false);
        const Image picture = shot(true);
        EXPECT_EQ(Differing(picture, expected), 0) << c.what;
        // Two empty pictures would also be equal. The centre differing clearly from the top left
        // corner shows that the scene was drawn at all.
        EXPECT_FALSE(Near(picture.At(640, 360), expected.At(0, 0), 30)) << c.what << ": the scene shows";
    }
}

// Untinted and untextured items take plainer shaders than the default material's; the picture stays the one that
// the default shader draws, given as a material of its own. Drawn into a target with depth, where the software
// rasteriser shades every pixel in one way (without depth it takes cheaper ways for some, which round apart).
TEST_F(RenderTest, PlainerShadersDrawWhatTheDefaultOneDraws) {
    RenderTexture deep(1280, 720, DepthFormat::Depth24Stencil8);
    camera.target = &deep;
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Alpha runs from 64 to 253 in steps of three. The colours are scaled by it and stay
            // below it, as premultiplied texels must: x 63 and y 0 give alpha 253 and red 249.
            const auto a = static_cast<std::uint8_t>(64 + 3 * (x + y) % 192);
            image.Set(x, y, {static_cast<std::uint8_t>(x * a / 64), static_cast<std::uint8_t>(y * a / 64), 0, a});
        }
    const Texture texture(image, TextureFilter::Linear);
    // Names the default shader through a material of its own, which keeps the renderer from
    // choosing a plainer one. Passing nullptr to the scene leaves that choice open.
    const Material spelledOut(renderer.Shaders().Get("Sprites/Default"));
    const auto scene = [&](const Material* material) {
        list.Clear();
        AddBox(wholeScreen, {0.2f, 0.3f, 0.4f, 1}, {.order = -1});
        AddBox({-300, -200, 250, 150}, {1, 0.5f, 0, 0.6f}, {.material = material});
        const Rect uv{0.1f, 0.2f, 0.7f, 0.7f};
        list.AddQuad(&texture, glm::mat4(1), {-100, -100, 301, 203}, uv, {.order = 1, .material = material});
        AddBox({-450, 0, 950, 100}, {0, 1, 1, 0.3f}, {.order = 2, .material = material});
        // One batch of an untinted and a tinted quad, over the box.
        list.AddQuad(&texture, glm::mat4(1), {-400, 50, 200, 200}, uv, {.order = 3, .material = material});
        list.AddQuad(&texture, glm::mat4(1), {250, 50, 200, 200}, uv,
                     {.order = 3, .color = {0.5f, 1, 1, 0.8f}, .material = material});
        renderer.Render(list, std::span(&camera, 1));
        return renderer.ReadPixels(deep);
    };
    const Image expected = scene(&spelledOut);
    const Image picture = scene(nullptr);
    EXPECT_EQ(Differing(picture, expected), 0);
    // Counted for the second drawing: the backdrop and the first box join in one call, then come
    // the textured quad, the wide box over it, and the last two quads together.
    EXPECT_EQ(renderer.Stats().drawCalls, 4);
    // Both pixels lie in the middle of their quads, at the same texel and over the same backdrop,
    // so only the tint can set them apart.
    EXPECT_FALSE(Near(picture.At(990, 210), picture.At(340, 210), 10)) << "the tint shows";
}

// On the window, which has no depth, a see-through untextured shade over a picture dims it as the default shader
// does: the rasteriser's cheaper way for plain colours blends them darker there.
TEST_F(RenderTest, AShadeOnTheWindowDimsAsTheDefaultShaderDoes) {
    Image image(4, 4, {90, 160, 150, 255});
    const Texture texture(image, TextureFilter::Nearest);
    const Material spelledOut(renderer.Shaders().Get("Sprites/Default"));
    const auto scene = [&](const Material* material) {
        list.Clear();
        list.AddQuad(&texture, glm::mat4(1), wholeScreen, Rect{0, 0, 1, 1}, {.order = -1});
        AddBox(wholeScreen, {0.08f, 0.08f, 0.17f, 0.8f}, {.order = 1, .material = material});
        renderer.Render(list, std::span(&camera, 1));
        return renderer.ReadPixels();
    };
    const Image expected = scene(&spelledOut);
    const Image picture = scene(nullptr);
    EXPECT_EQ(Differing(picture, expected), 0);
    // The first check would hold even if neither drawing showed the shade. This one compares with
    // the bare picture's colour.
    EXPECT_FALSE(Near(picture.At(640, 360), Color32{90, 160, 150, 255}, 30)) << "the shade shows";
}

TEST_F(RenderTest, MeshesThatShowNothingAreLeftOut) {
    Material additive = renderer.DefaultMaterial();
    additive.SetFloat("_DstBlend", 1);
    AddBox(centre, Color{1, 0, 0, 0});
    const std::array<Vertex, 3> clear{Vertex{{0, 0, 0}, {255, 255, 255, 0}}, Vertex{{10, 0, 0}, {255, 255, 255, 0}},
                                      Vertex{{0, 10, 0}, {255, 255, 255, 0}}};
    const std::array<std::uint32_t, 3> triangle{0, 1, 2};
    list.AddMesh(nullptr, clear, triangle, glm::mat4(1));
    EXPECT_TRUE(list.Items().empty());
    // The same invisible triangle as before. Under another material an alpha of zero does not
    // prove that nothing shows, so here it must be kept.
    list.AddMesh(nullptr, clear, triangle, glm::mat4(1), {.material = &additive});
    AddBox(centre, Color{1, 0, 0, 0.01f});
    EXPECT_EQ(list.Items().size(), 2u) << "another material may draw it; a faint colour still shows";
}

// Items that overlap nothing drawn between them share a draw call; whatever overlaps keeps its order.
TEST_F(AtlasTest, ItemsOfOneTextureJoinAcrossOthersTheyDoNotOverlap) {
    struct Case {
        glm::vec3 box, last;  // where the white box and the second sprite of the atlas lie; the first is at 0
        int drawCalls;
    };
    // The first sprite covers -20 to 20, and the last one reaches 40 units right and up from its
    // place. At 15 it overlaps the box, which spans 0 to 20, and cannot be drawn before it. At
    // (10, 10), with the box far off at 200, it overlaps only the first sprite and is drawn after
    // it in the same call.
    const Case cases[] = {
        {{200, 0, 0}, {-200, 0, 0}, 2},  // all apart
        {{10, 0, 0}, {-200, 0, 0}, 2},   // the box covers the first sprite only
        {{10, 0, 0}, {15, 0, 0}, 3},     // the last sprite lies over the box
        {{200, 0, 0}, {10, 10, 0}, 2},   // over the first sprite, which shares its draw call
    };
    for (const Case& c : cases) {
        list.Clear();
        list.AddSprite(atlas.Get("赤"), glm::mat4(1));
        AddBox({c.box.x - 10, c.box.y - 10, 20, 20}, Color::White());
        list.AddSprite(atlas.Get("青"), glm::translate(glm::mat4(1), c.last));
        const Image shot = Shot();
        EXPECT_EQ(renderer.Stats().drawCalls, c.drawCalls) << c.box.x << " " << c.last.x;
        EXPECT_TRUE(Near(shot.At(640 + static_cast<int>(c.box.x) - 5, 360 - static_cast<int>(c.box.y)), white))
            << c.box.x << " " << c.last.x;
        // Two units right and three up from the last sprite's corner. In the third case this is x
        // 17, where the box lies as well, so blue here proves that the order was kept.
        EXPECT_TRUE(Near(shot.At(640 + static_cast<int>(c.last.x) + 2, 360 - static_cast<int>(c.last.y) - 3), blue))
            << c.box.x << " " << c.last.x;
    }
}

}  // namespace
}  // namespace render::testing
