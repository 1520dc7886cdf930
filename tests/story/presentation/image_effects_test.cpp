// The story camera's image effects in the real renderer: the effect table, saves, the self-disable, and what each
// setting does to the pixels of a picture passed through the effect.
#include "story/presentation/image_effects.h"

#include <gtest/gtest.h>

#include "platform/assets/content.h"
#include "platform/objects/runtime.h"
#include "platform/os/files.h"
#include "platform/render/content_assets.h"
#include "platform/ui/ui_fixture.h"
#include "story/log_capture.h"

namespace story {
namespace {

using render::Color32;
using yk::ui::testing::Near;

// Test pictures are squares of this side. Several checks name pixels that depend on it, such as
// the middle column 32, the dot from 28 to 35 and the corner at 62.
constexpr int Size = 64;

// Tests add effects to one camera object and pass pictures through them by hand, so results depend
// on the effect and its settings and not on a scene.
class ImageEffectsTest : public yk::ui::testing::UiTest {
protected:
    // The name appears in the error texts that the test without a shader expects.
    ImageEffectsTest() { camera = &Rt().CreateObject("SpriteCamera", nullptr, true); }

    template <class T>
    T& Effect(const char* type) {
        bool alreadyEnabled = true;
        auto* effect =
            dynamic_cast<T*>(ImageEffectUtility::TryGetComonentCreateIfMissing(type, alreadyEnabled, *camera));
        EXPECT_NE(effect, nullptr) << type;
        return *effect;
    }

    /// The picture after one pass of the effect, as the camera hands it over.
    render::Image Through(ImageEffectBase& effect, const render::Image& picture) {
        // Nearest filtering keeps hard edges and single pixels exact on the way into the source.
        const render::Texture texture(picture, render::TextureFilter::Nearest);
        render::RenderTexture source(picture.width, picture.height);
        renderer.Blit(texture, &source);
        render::RenderTexture destination(picture.width, picture.height);
        effect.OnRenderImage(renderer, source, destination);
        return renderer.ReadPixels(destination);
    }

    static render::Image Filled(Color32 colour) { return render::Image(Size, Size, colour); }
    /// Black on the left half, white on the right.
    static render::Image Edge() {
        render::Image image = Filled({0, 0, 0, 255});
        for (int y = 0; y < Size; ++y)
            for (int x = Size / 2; x < Size; ++x) image.Set(x, y, {255, 255, 255, 255});
        return image;
    }
    /// How many pixels of the middle row are neither black nor white.
    static int GreyWidth(const render::Image& image) {
        int count = 0;
        for (int x = 0; x < Size; ++x) {
            const int r = image.At(x, Size / 2).r;
            if (r > 10 && r < 245) ++count;
        }
        return count;
    }

    // Effect works on whatever this points to; a test that needs a second set of components sets
    // it to another object.
    yk::GameObject* camera = nullptr;
    testing::LogCapture log;
};

TEST_F(ImageEffectsTest, TypeNamesMapToTheirComponentsAndShaders) {
    const yk::ComponentType* type = nullptr;
    std::vector<std::shared_ptr<render::Shader>> shaders;
    ASSERT_TRUE(ImageEffectUtility::TryParse("Sepia", type, shaders));
    EXPECT_EQ(type, &yk::ComponentType::Of<SepiaTone>());
    ASSERT_EQ(shaders.size(), 1u);
    EXPECT_EQ(shaders[0], ShaderManager::Find(ShaderManager::SepiatoneName));
    ASSERT_TRUE(ImageEffectUtility::TryParse("GrayScale", type, shaders));
    EXPECT_EQ(type, &yk::ComponentType::Of<Grayscale>());
    ASSERT_TRUE(ImageEffectUtility::TryParse("Fog", type, shaders));
    EXPECT_NE(shaders.at(0), nullptr) << "every row's shader is in the library";
    // Names match by case: the table has "GrayScale", while "Grayscale" is the name of the class.
    // A failed parse also empties both results, which still held the values for "Fog".
    EXPECT_FALSE(ImageEffectUtility::TryParse("Grayscale", type, shaders));
    EXPECT_EQ(type, nullptr);
    EXPECT_TRUE(shaders.empty());
    EXPECT_EQ(ImageEffectUtility::ToImageEffectType(yk::ComponentType::Of<SepiaTone>()), "Sepia");
    // A component type that is not an image effect gives an empty name, not an error.
    EXPECT_EQ(ImageEffectUtility::ToImageEffectType(yk::ComponentType::Of<yk::ui::RawImage>()), "");
    for (const auto& pattern : ImageEffectUtility::Patterns())
        EXPECT_NE(ShaderManager::Find(pattern.Shaders.at(0)), nullptr) << pattern.Type;
    EXPECT_NE(ShaderManager::RuleFade(), nullptr);

    bool alreadyEnabled = true;
    EXPECT_EQ(ImageEffectUtility::TryGetComonentCreateIfMissing("Grayscale", alreadyEnabled, *camera), nullptr);
    EXPECT_TRUE(log.HasError("Grayscale is not find in Image effect patterns"));
    auto& blur = Effect<Blur>("Blur");
    // The flag starts as true in the caller and is overwritten by the call. It reports whether the
    // component was there and enabled, so one that was switched off gives false.
    EXPECT_EQ(ImageEffectUtility::TryGetComonentCreateIfMissing("Blur", alreadyEnabled, *camera), &blur);
    EXPECT_TRUE(alreadyEnabled);
    blur.SetEnabled(false);
    ImageEffectUtility::TryGetComonentCreateIfMissing("Blur", alreadyEnabled, *camera);
    EXPECT_FALSE(alreadyEnabled);
}

TEST_F(ImageEffectsTest, SettingsSaveAndLoadByVersionAndKeepTheShader) {
    auto& mosaic = Effect<Mosaic>("Mosaic");
    mosaic.SetSize(24);
    BinaryWriter writer;
    mosaic.Write(writer);

    auto& other = Rt().CreateObject("Other", nullptr, true).AddComponent<Mosaic>();
    // Switched off before the read, so that finding it enabled afterwards proves that the enabled
    // flag came from the save.
    other.SetEnabled(false);
    BinaryReader reader(writer.Bytes());
    other.Read(reader);
    EXPECT_EQ(other.Size(), 24);
    EXPECT_TRUE(other.Enabled());
    EXPECT_EQ(other.Shader(), nullptr) << "a loaded text never replaces the shader";

    // A save starts with a version number, then the enabled flag, then the settings as JSON text.
    // Here the last two are well formed, so the version 1 alone must be what stops the read.
    BinaryWriter future;
    future.WriteInt32(1);
    future.WriteBool(false);
    future.WriteString(R"({"size": 2})");
    BinaryReader later(future.Bytes());
    mosaic.Read(later);
    EXPECT_TRUE(log.HasError("UnknownVersion"));
    EXPECT_EQ(mosaic.Size(), 24);
    EXPECT_TRUE(mosaic.Enabled());
    // The version is a 32 bit integer, so the reader stands at byte 4. The size of 24 and the
    // enabled state above show that a refused save changes nothing.
    EXPECT_EQ(later.Position(), 4u) << "nothing read after the version";

    JsonObjectSerializer::Overwrite(R"({"size": 3})", mosaic);
    EXPECT_EQ(mosaic.Size(), 3);
    // The result tells whether the effect has a value of that name. Mosaic knows "size" but not
    // "blurSize", which it refuses without a change.
    EXPECT_TRUE(mosaic.SetAnimatedFloat("size", 5));
    EXPECT_EQ(mosaic.Size(), 5);
    EXPECT_FALSE(mosaic.SetAnimatedFloat("blurSize", 5));
}

TEST_F(ImageEffectsTest, AnEffectWithoutItsShaderSwitchesItselfOffAndThePicturePasses) {
    auto& sepia = camera->AddComponent<SepiaTone>();  // added by hand: no shader given
    const render::Image red = Filled({255, 0, 0, 255});
    // Without a shader the effect must still fill the destination, or the picture would be lost.
    // It hands the red through unchanged, then logs two errors and disables itself.
    const render::Image out = Through(sepia, red);
    EXPECT_TRUE(Near(out.At(10, 10), {255, 0, 0, 255}));
    EXPECT_FALSE(sepia.Enabled());
    EXPECT_TRUE(log.HasError("Missing shader in SpriteCamera"));
    EXPECT_TRUE(
        log.HasError("The image effect SpriteCamera has been disabled as it's not supported on the current platform."));

    auto& given = Effect<SepiaTone>("Sepia");
    EXPECT_EQ(&given, &sepia) << "the table finds the one there";
    // The effect does not recover by itself: it needs its shader and has to be enabled again
    // before it changes the picture.
    given.SetShaders(std::vector{ShaderManager::Find(ShaderManager::SepiatoneName)});
    given.SetEnabled(true);
    EXPECT_FALSE(Near(Through(given, red).At(10, 10), {255, 0, 0, 255}));
    EXPECT_EQ(given.CreatedMaterials().size(), 1u);
    Through(given, red);
    EXPECT_EQ(given.CreatedMaterials().size(), 1u) << "the material is made once and reused";
    // Clearing empties the list of materials that the passes above filled, one entry however many
    // passes ran.
    given.ClearCreatedMaterials();
    EXPECT_TRUE(given.CreatedMaterials().empty());
}

TEST_F(ImageEffectsTest, MosaicMakesSquaresOfItsSizeAndOneCopies) {
    render::Image checker(Size, Size);
    // Neighbouring pixels differ everywhere in this pattern, so an area of one colour in the
    // result must come from the mosaic.
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            checker.Set(x, y, (x + y) % 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
    auto& mosaic = Effect<Mosaic>("Mosaic");
    mosaic.SetSize(8);
    const render::Image squares = Through(mosaic, checker);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(squares.At(x, y), squares.At(0, 0)) << x << "," << y;
    // Both pixels lie in the third square of the first row, as 16 / 8 and 23 / 8 are both 2, so
    // they must match although they are 7 columns apart.
    EXPECT_EQ(squares.At(16, 3), squares.At(23, 0));
    mosaic.SetSize(1);
    const render::Image copy = Through(mosaic, checker);
    // Two neighbours of opposite colour are enough to show that squares of one pixel leave the
    // picture as it was.
    EXPECT_EQ(copy.At(0, 0), checker.At(0, 0));
    EXPECT_EQ(copy.At(1, 0), checker.At(1, 0));
}

TEST_F(ImageEffectsTest, BlurSpreadsAnEdgeMoreWithMoreIterationsAndSize) {
    auto& blur = Effect<Blur>("Blur");
    // Sampling down softens an edge too, so it is turned off here and the widths measure the
    // iterations and the blur size alone.
    blur.SetDownsample(0);
    blur.SetBlurSize(1);
    blur.SetBlurIterations(1);
    const int narrow = GreyWidth(Through(blur, Edge()));
    blur.SetBlurIterations(3);
    blur.SetBlurSize(3);
    const int wide = GreyWidth(Through(blur, Edge()));
    EXPECT_GT(narrow, 1);
    // The margin of 4 pixels asks for a clear growth, not one that rounding could cause.
    EXPECT_GT(wide, narrow + 4);
    blur.SetBlurIterations(0);
    const int plain = GreyWidth(Through(blur, Edge()));
    EXPECT_LE(plain, 2) << "no iteration and no downsample: nearly a copy";
    blur.SetDownsample(2);
    EXPECT_GT(GreyWidth(Through(blur, Edge())), plain) << "a quarter-size copy is soft by itself";
}

TEST_F(ImageEffectsTest, BloomSpillsLightAboveItsThreshold) {
    render::Image dot = Filled({0, 0, 0, 255});
    // The dot covers 28 to 35 in both directions. Pixel (26, 32) is two columns outside it, close
    // enough to catch spilled light, while (2, 2) is too far away.
    for (int y = 28; y < 36; ++y)
        for (int x = 28; x < 36; ++x) dot.Set(x, y, {255, 255, 255, 255});
    auto& bloom = Effect<Bloom>("Bloom");
    bloom.SetIntensity(2);
    EXPECT_GT(Through(bloom, dot).At(26, 32).r, 20) << "light beside the dot";
    EXPECT_EQ(Through(bloom, dot).At(2, 2).r, 0) << "none far away";
    // White is 1.0, which equals this threshold and does not exceed it, so no light is left to
    // spread.
    bloom.SetThreshold(1);
    EXPECT_EQ(Through(bloom, dot).At(26, 32).r, 0) << "nothing is brighter than the threshold";
}

TEST_F(ImageEffectsTest, GrayscaleLooksItsLevelsUpInTheRamp) {
    auto& grey = Effect<Grayscale>("GrayScale");
    const render::Image red = Filled({255, 0, 0, 255});
    // Red counts for 0.299 of the brightness: 0.299 * 255 is about 76. The default ramp gives each
    // level back as it is.
    EXPECT_TRUE(Near(Through(grey, red).At(5, 5), {76, 76, 76, 255}));
    grey.SetRampOffset(0.5f);
    // The offset moves the place where the ramp is read: 0.299 + 0.5 = 0.799, which is level 204.
    EXPECT_TRUE(Near(Through(grey, red).At(5, 5), {204, 204, 204, 255}));
    // A ramp that turns every level blue, darker for the darker ones.
    render::Image ramp(256, 1);
    for (int x = 0; x < 256; ++x) ramp.Set(x, 0, {0, 0, static_cast<std::uint8_t>(x), 255});
    grey.SetTextureRamp(std::make_shared<render::Texture>(ramp));
    grey.SetRampOffset(0);
    // Level 76 now reads entry 76 of the blue ramp, so the result is blue 76. The offset had to
    // return to 0 first, or entry 204 would be read.
    EXPECT_TRUE(Near(Through(grey, red).At(5, 5), {0, 0, 76, 255}, 3));
    // Strength mixes the ramp's colour with the original, so 0 gives the red back whatever the
    // ramp holds.
    grey.SetStrength(0);
    EXPECT_TRUE(Near(Through(grey, red).At(5, 5), {255, 0, 0, 255}));
}

TEST_F(ImageEffectsTest, SavesCarryTheRampAndTheOverlayByTheirAddresses) {
    // Mounting is static and not tied to the fixture, so the test undoes it itself in its last
    // line. The loaders must be registered before an address can be turned into a texture.
    yk::Content::Mount(yk::ContentFolderBesideProgram());
    render::RegisterContentLoaders();
    constexpr const char* kPicture = "Texture/Title/title_bg";
    auto& grey = Effect<Grayscale>("GrayScale");
    grey.SetTextureRamp(std::string(kPicture));
    ASSERT_TRUE(grey.TextureRamp().texture);
    auto& overlay = Effect<ScreenOverlay>("ScreenOverlay");
    overlay.SetTexture(std::string(kPicture));
    BinaryWriter writer;
    grey.Write(writer);
    overlay.Write(writer);

    // With a new camera, the two calls of Effect add new components. On the old one they would
    // return the effects that were just saved, and the comparison would prove nothing.
    camera = &Rt().CreateObject("OtherCamera", nullptr, true);
    auto& greyAgain = Effect<Grayscale>("GrayScale");
    auto& overlayAgain = Effect<ScreenOverlay>("ScreenOverlay");
    // Both saves lie one after the other in the same bytes, so they must be read in the order they
    // were written: first the grayscale, then the overlay.
    BinaryReader reader(writer.Bytes());
    greyAgain.Read(reader);
    overlayAgain.Read(reader);
    EXPECT_EQ(greyAgain.TextureRamp().address, kPicture);
    // The same texture object is expected, not an equal one: both effects share what was loaded
    // for the address.
    EXPECT_EQ(greyAgain.TextureRamp().texture, grey.TextureRamp().texture);
    const render::Image grey128 = Filled({128, 128, 128, 255});
    const Color32 overlaid = Through(overlay, grey128).At(5, 5);
    // Guards the next check: if the overlay changed nothing, the two results would match even with
    // no texture loaded.
    ASSERT_NE(overlaid, grey128.At(5, 5));
    EXPECT_EQ(Through(overlayAgain, grey128).At(5, 5), overlaid) << "the overlay draws its texture again";

    // A ramp made at run time has no address; the save carries none, and the read takes the ramp away.
    grey.SetTextureRamp(std::make_shared<render::Texture>(render::Image(4, 1, {0, 0, 255, 255})));
    BinaryWriter made;
    grey.Write(made);
    BinaryReader madeReader(made.Bytes());
    // Reads over an effect that still has the loaded ramp, so finding null afterwards shows that
    // the read removed it.
    greyAgain.Read(madeReader);
    EXPECT_EQ(greyAgain.TextureRamp().texture, nullptr);
    yk::Content::Unmount();
}

TEST_F(ImageEffectsTest, MotionBlurKeepsEarlierFramesByItsAmount) {
    auto& motion = Effect<MotionBlur>("MotionBlur");
    const render::Image red = Filled({255, 0, 0, 255});
    const render::Image blue = Filled({0, 0, 255, 255});
    EXPECT_TRUE(Near(Through(motion, red).At(5, 5), {255, 0, 0, 255})) << "the first frame starts the trail";
    // 0.8 * 255 = 204 of the red stays and 0.2 * 255 = 51 of the blue comes in.
    EXPECT_TRUE(Near(Through(motion, blue).At(5, 5), {204, 0, 51, 255}, 3)) << "0.8 of what was, 0.2 of what is";
    // The trail builds on its own last result: red 204 * 0.8 = 163, and blue 51 * 0.8 + 51 = 92.
    EXPECT_TRUE(Near(Through(motion, blue).At(5, 5), {163, 0, 92, 255}, 3));
    motion.SetBlurAmount(2);  // at most 0.92
    // With the amount held at 0.92, red is 163 * 0.92 + 255 * 0.08 = 170 and blue 92 * 0.92 = 85.
    // An amount of 2 taken as it is would not give these values.
    EXPECT_TRUE(Near(Through(motion, red).At(5, 5), {170, 0, 85, 255}, 3));
    motion.SetExtraBlur(true);
    // At amount 0 nothing of the earlier frames stays. The picture has one flat colour, so the
    // extra blur cannot change it either.
    motion.SetBlurAmount(0);
    EXPECT_TRUE(Near(Through(motion, red).At(5, 5), {255, 0, 0, 255}));
    motion.SetEnabled(false);
    EXPECT_EQ(motion.AccumTexture(), nullptr) << "the trail goes when the effect is switched off";
}

TEST_F(ImageEffectsTest, ScreenOverlayBlendsItsTextureByMode) {
    using Mode = ScreenOverlay::OverlayBlendMode;
    auto& overlay = Effect<ScreenOverlay>("ScreenOverlay");
    const render::Image grey = Filled({128, 128, 128, 255});
    EXPECT_TRUE(Near(Through(overlay, grey).At(5, 5), {128, 128, 128, 255})) << "nothing to lay over it";
    // The three channels test different cases against the grey of 128: full, a quarter and
    // nothing.
    overlay.SetTexture(std::make_shared<render::Texture>(render::Image(4, 4, {255, 64, 0, 255})));
    struct Case {
        Mode mode;
        float intensity;
        Color32 expected;
    };
    // Green shows the sums best, with 128 below and 64 above. Additive gives 192, or 128 + 32 =
    // 160 at half intensity; screen gives 255 - 127 * 191 / 255 = 160; multiply gives 128 * 64 /
    // 255 = 32; alpha blending at half gives (128 + 64) / 2 = 96. Red stops at 255 where a sum
    // would pass it.
    const Case cases[] = {
        {Mode::Additive, 1, {255, 192, 128, 255}},    {Mode::Additive, 0.5f, {255, 160, 128, 255}},
        {Mode::ScreenBlend, 1, {255, 160, 128, 255}}, {Mode::Multiply, 1, {128, 32, 0, 255}},
        {Mode::Overlay, 1, {255, 65, 1, 255}},        {Mode::AlphaBlend, 1, {255, 64, 0, 255}},
        {Mode::AlphaBlend, 0.5f, {191, 96, 64, 255}},
    };
    for (const Case& c : cases) {
        overlay.SetBlendMode(c.mode);
        overlay.SetIntensity(c.intensity);
        EXPECT_TRUE(Near(Through(overlay, grey).At(5, 5), c.expected, 3))
            << static_cast<int>(c.mode) << " at " << c.intensity;
    }
}

TEST_F(ImageEffectsTest, FogCoversByDensityAndDriftsBySpeed) {
    auto& fog = Effect<Fog>("Fog");
    const render::Image black = Filled({0, 0, 0, 255});
    // The average red level of the whole picture, rounded down, so a check does not depend on
    // where the fog happens to be thick.
    const auto brightness = [](const render::Image& image) {
        long sum = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) sum += image.At(x, y).r;
        return sum / (Size * Size);
    };
    fog.SetDensity(0);
    EXPECT_EQ(brightness(Through(fog, black)), 0);
    fog.SetDensity(1);
    const render::Image first = Through(fog, black);
    EXPECT_GT(brightness(first), 40);
    fog.SetSize(0.25f);
    // The density is the same as for the first picture, so the changed pixel comes from the size.
    EXPECT_NE(Through(fog, black).At(30, 30), first.At(30, 30)) << "a finer fog";
    fog.SetSize(1);
    // Both speeds must be 0 here, because either one would let the 30 frames move the pattern.
    fog.SetHorizontalSpeed(0);
    fog.SetVerticalSpeed(0);
    const render::Image still = Through(fog, black);
    Frames(30);
    EXPECT_EQ(Through(fog, black).At(30, 30), still.At(30, 30)) << "no speed, no drift";
    fog.SetVerticalSpeed(0.5f);
    const render::Image before = Through(fog, black);
    Frames(30);
    int moved = 0;
    const render::Image after = Through(fog, black);
    // Each comparison adds 0 or 1, so this counts the changed pixels in one column. More than 32
    // of the 64 must differ, which a few stray pixels could not reach.
    for (int y = 0; y < Size; ++y) moved += after.At(20, y) != before.At(20, y);
    EXPECT_GT(moved, Size / 2);
}

TEST_F(ImageEffectsTest, TwirlAndVortexTurnTheMiddleAndLeaveTheCorners) {
    for (const char* type : {"Twirl", "Vortex"}) {
        bool alreadyEnabled = false;
        // Works through the base class, so that one loop can test both effects; their settings are
        // reached by name with SetAnimatedFloat.
        auto& effect = *ImageEffectUtility::TryGetComonentCreateIfMissing(type, alreadyEnabled, *camera);
        const render::Image edge = Edge();
        const render::Image turned = Through(effect, edge);
        // Pixels near two opposite corners keep their colour, so the turning has to fade out
        // before it reaches them.
        EXPECT_EQ(turned.At(1, 1), edge.At(1, 1)) << type;
        EXPECT_EQ(turned.At(62, 62), edge.At(62, 62)) << type;
        int changed = 0;
        // Column 28 is 4 pixels left of the edge and black in the original. A pixel that changes
        // there was turned in from the white half; 24 rows around the middle are looked at.
        for (int y = 20; y < 44; ++y) changed += turned.At(Size / 2 - 4, y) != edge.At(Size / 2 - 4, y);
        EXPECT_GT(changed, 4) << type;
        // An angle of 0 turns nothing, so the same column must show the original again. The
        // assertion makes sure the name was known, or the picture would still be turned.
        ASSERT_TRUE(effect.SetAnimatedFloat("angle", 0));
        const render::Image still = Through(effect, edge);
        EXPECT_EQ(still.At(Size / 2 - 4, 24), edge.At(Size / 2 - 4, 24)) << type << " at no angle";
        // A name with a dot reaches one part of a setting, here the x of the centre.
        EXPECT_TRUE(effect.SetAnimatedFloat("center.x", 0.25f)) << type;
    }
}

}  // namespace
}  // namespace story
