/*
 * Draws small canvases offscreen and compares single pixels with the colours that stacking, group
 * alpha, masks, slicing and filling should leave there. The picture tests share one path: build
 * objects under a canvas, call Step so that a frame fills the draw list, then Shot to render that
 * list and PixelAt to probe it. Probes are offsets from the picture's centre with y up, the same
 * way boxes are placed. Further tests read the rebuild counters, the font's growth and the canvas
 * scale instead of, or along with, pixels.
 */
#include <gtest/gtest.h>

#include "platform/text/unicode.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace yk::ui::testing {
namespace {

constexpr glm::vec2 centre{640, 360};
constexpr render::Color32 black{0, 0, 0, 255};
constexpr render::Color32 redPixel{255, 0, 0, 255};
constexpr render::Color32 bluePixel{0, 0, 255, 255};

TEST_F(UiTest, LaterSiblingsAndHigherCanvasOrdersDrawOnTop) {
    GameObject& high = MakeCanvas(1);
    GameObject& low = MakeCanvas(0);  // made later, still below
    MakeBox(low, "Low", {0, 0}, {400, 400}, green);
    MakeBox(high, "HighFirst", {-100, 0}, {200, 200}, red);
    MakeBox(high, "HighSecond", {0, 0}, {200, 200}, blue);
    Step();
    const render::Image shot = Shot();
    // Here HighFirst (x -200 to 0) lies over Low (x -200 to 200). Red shows that the sorting order
    // decides between canvases, since by creation order Low would win.
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(-150, 0)), redPixel));
    EXPECT_TRUE(Near(PixelAt(shot, centre), bluePixel)) << "the later sibling covers the earlier";
    // Both boxes of the high canvas end at y 100, so at y 150 Low is seen alone.
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(150, 150)), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(shot, {10, 10}), black));
}

TEST_F(UiTest, GroupAlphaMultipliesDownTheTree) {
    GameObject& canvas = MakeCanvas();
    GameObject& outer = MakeRect(canvas, "Outer", {0, 0}, {600, 600});
    outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    GameObject& inner = MakeRect(outer, "Inner", {0, 0}, {600, 600});
    inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    MakeBox(outer, "Half", {-200, 0}, {100, 100}, red);
    MakeBox(inner, "Quarter", {200, 0}, {100, 100}, red);
    GameObject& alone = MakeRect(canvas, "Alone", {0, 250}, {100, 100});
    alone.AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
    Step();
    const render::Image shot = Shot();
    // Over black the alpha scales the colour directly: 0.5 * 255 is about 128, and 0.5 * 0.5 * 255
    // about 64. The tolerance of 3 leaves room for rounding in the blend.
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(-200, 0)), {128, 0, 0, 255}, 3));
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(200, 0)), {64, 0, 0, 255}, 3));
}

TEST_F(UiTest, MasksClipTheirSubtreeAndNestedMasksClipToTheOverlap) {
    GameObject& canvas = MakeCanvas();
    GameObject& outer = MakeRect(canvas, "Outer", {0, 0}, {200, 200});
    outer.AddComponent<RectMask2D>();
    GameObject& inner = MakeRect(outer, "Inner", {100, 0}, {200, 200});  // overlaps the outer's right half
    inner.AddComponent<RectMask2D>();
    MakeBox(inner, "Big", {0, 0}, {800, 800}, red);
    MakeBox(outer, "Wide", {0, -90}, {800, 20}, blue);
    Step();
    const render::Image shot = Shot();
    SavePicture(shot, "masks.png");
    // Outer spans x -100 to 100 and Inner, placed 100 to its right, spans 0 to 200, so Big may
    // show between 0 and 100. The probes at 50, -50 and 150 take the overlap and one side of each
    // mask.
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(50, 0)), redPixel)) << "inside both";
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(-50, 0)), black)) << "outside the inner mask";
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(150, 0)), black)) << "outside the outer mask";
    // Wide is a child of Outer beside Inner, so Outer alone clips it: x -90 is kept although it
    // lies outside Inner, and x -150 is cut.
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(-90, -90)), bluePixel));
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(-150, -90)), black));
}

/// A 4x4 sprite of one colour with a one-texel white border, nine-sliced at 1 px.
class SpriteTest : public UiTest {
protected:
    // The initializer runs anew for each test, after the base class has built the window and
    // renderer. Nearest filtering keeps the white and red texels from blending, so probes can
    // expect pure colours.
    std::shared_ptr<render::Sprite> sprite = [] {
        render::Image image(4, 4, {255, 255, 255, 255});
        // Indices 1 and 2 are the inner 2x2 block; the ring around it stays white and matches the
        // border of 1 on each side.
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 3; ++x) image.Set(x, y, {255, 0, 0, 255});
        auto texture = std::make_shared<render::Texture>(image, render::TextureFilter::Nearest);
        return std::make_shared<render::Sprite>(
            render::Sprite{.name = "box", .texture = texture, .rect = {0, 0, 4, 4}, .border = {1, 1, 1, 1}});
    }();
};

TEST_F(SpriteTest, SlicedKeepsTheBorderAndStretchesTheMiddle) {
    GameObject& canvas = MakeCanvas();
    Image& image = MakeBox(canvas, "Sliced", {0, 0}, {200, 100}, render::Color::White());
    image.SetSprite(sprite);
    image.SetImageType(ImageType::Sliced);
    image.SetPixelsPerUnitMultiplier(10);  // 10 px of border
    Step();
    const render::Image shot = Shot();
    // The box spans x -100 to 100 and y -50 to 50. With 10 px of border, -95 falls in the left
    // strip, -85 just past it, and y 45 in the top strip. Stretching the whole sprite evenly would
    // make the left strip 50 px wide, and -85 would be white.
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(-95, 0)), {255, 255, 255, 255})) << "left border";
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(-85, 0)), redPixel)) << "stretched middle";
    EXPECT_TRUE(Near(PixelAt(shot, centre + glm::vec2(0, 45)), {255, 255, 255, 255})) << "top border";
}

TEST_F(SpriteTest, FillsShowTheirShareOfThePicture) {
    struct Case {
        FillMethod method;
        bool fromEnd;
        float amount;
        glm::vec2 shown, hidden;
    };
    // The box spans -50 to 50 both ways, which gives the probes. A horizontal fill of 0.25 from
    // the end, for example, covers x 25 to 50, so 40 is shown and -10 hidden. A radial fill of
    // 0.75 leaves just the upper left quarter empty.
    const Case cases[] = {
        {FillMethod::Horizontal, false, 0.5f, {-40, 0}, {40, 0}},
        {FillMethod::Horizontal, true, 0.25f, {40, 0}, {-10, 0}},
        {FillMethod::Vertical, false, 0.5f, {0, -40}, {0, 40}},
        {FillMethod::Radial360, false, 0.25f, {30, 30}, {-30, 30}},  // clockwise from the top: the upper right
        {FillMethod::Radial360, false, 0.75f, {-30, -30}, {-30, 30}},
    };
    GameObject& canvas = MakeCanvas();
    Image& image = MakeBox(canvas, "Filled", {0, 0}, {100, 100}, render::Color::White());
    image.SetImageType(ImageType::Filled);
    // One image serves each case in turn, so method, direction and amount are all set again; a
    // setting left out would carry over from the case before.
    for (const Case& c : cases) {
        image.SetFillMethod(c.method);
        image.SetFillFromEnd(c.fromEnd);
        image.SetFillAmount(c.amount);
        Step();
        const render::Image shot = Shot();
        EXPECT_TRUE(Near(PixelAt(shot, centre + c.shown), {255, 255, 255, 255})) << c.amount;
        EXPECT_TRUE(Near(PixelAt(shot, centre + c.hidden), black)) << c.amount;
    }
    image.SetFillAmount(-3);
    EXPECT_EQ(image.FillAmount(), 0) << "clamped";
}

TEST_F(UiTest, AnUnchangedScreenRebuildsNothing) {
    GameObject& canvas = MakeCanvas();
    Image& box = MakeBox(canvas, "Box", {0, 0}, {100, 100}, red);
    MakeBox(canvas, "Other", {200, 0}, {100, 100}, red);
    // The first frames do the initial building. The counters are copied after them, so that later
    // differences come from the changes below.
    Step(2);
    const UiStats settled = ui->Stats();
    Step(5);
    EXPECT_EQ(ui->Stats().meshRebuilds, settled.meshRebuilds);
    EXPECT_EQ(ui->Stats().layoutRebuilds, settled.layoutRebuilds);
    // This counter describes the latest frame, not a running total: it is still 2 after seven
    // frames. The mesh counter adds up, hence the comparison with the settled value.
    EXPECT_EQ(ui->Stats().graphicsDrawn, 2);

    box.SetColor(blue);
    box.SetColor(green);  // two changes, one build
    Step(2);
    // Exactly one more also means that the untouched box kept its mesh.
    EXPECT_EQ(ui->Stats().meshRebuilds, settled.meshRebuilds + 1);
    // The size is assigned straight to the field, with no setter to announce it, so the change has
    // to be noticed during the frame.
    box.Rect().sizeDelta = {120, 100};
    Step();
    EXPECT_EQ(ui->Stats().meshRebuilds, settled.meshRebuilds + 2) << "a new size rebuilds";
}

// A text built after another may ask for so many new glyphs that the font's texture grows and every glyph moves:
// the earlier text must not be drawn with its old coordinates in that same frame.
TEST_F(UiTest, AFontTextureThatGrowsMidFrameLeavesNoTextWithOldCoordinates) {
    GameObject& canvas = MakeCanvas();
    auto& early = MakeRect(canvas, "Early", {0, 200}, {1000, 120}).AddComponent<Text>();
    early.SetFontSize(40);
    early.SetText("あいうえおかきくけこ");
    std::string many;
    // 120 consecutive code points are 120 different characters, each needing a glyph of its own at
    // size 48.
    for (char32_t c = U'一'; c < U'一' + 120; ++c) many += text::EncodeUtf8(std::u32string(1, c));
    auto& late = MakeRect(canvas, "Late", {0, -100}, {1200, 400}).AddComponent<Text>();
    late.SetFontSize(48);
    late.SetText(many);

    text::Font& font = ui->Fonts().Get(early.Font());
    const int rebuildsBefore = font.Rebuilds();
    Step();
    // A precondition of the test: if the texture did not grow here, the comparison of pictures
    // below would prove nothing.
    ASSERT_GT(font.Rebuilds(), rebuildsBefore) << "the second text grows the font's texture";
    const int rebuildsAfter = font.Rebuilds();
    const render::Image first = Shot();
    Step();
    const render::Image second = Shot();
    // The second frame must be free of growth to serve as the reference for the first.
    ASSERT_EQ(font.Rebuilds(), rebuildsAfter) << "nothing new was asked for";

    int lit = 0, differing = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) {
            lit += first.At(x, y).r > 128;
            differing += first.At(x, y) != second.At(x, y);
        }
    // Two blank pictures would match as well, so enough bright pixels must be there before the
    // match means anything.
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(differing, 0) << "the first picture after the growth matches the next";
    if (differing != 0) {
        SavePicture(first, "glyphs-first.png");
        SavePicture(second, "glyphs-second.png");
    }
}

TEST_F(UiTest, ScalerExpandsToKeepTheReferenceInView) {
    GameObject& canvas = MakeCanvas();
    auto* scaler = canvas.GetComponent<CanvasScaler>();
    struct Case {
        glm::vec2 screen;
        ScreenMatchMode mode;
        float match;
        float scale;
    };
    // The reference is 1280x720. For 1280x1440 the ratios are 1 and 2: Expand takes the smaller,
    // Shrink the larger. For 2560x720 they are 2 and 1, and a match of 0.5 gives their geometric
    // mean, the square root of 2, not 1.5.
    const Case cases[] = {
        {{1280, 720}, ScreenMatchMode::Expand, 0, 1},
        {{2560, 1440}, ScreenMatchMode::Expand, 0, 2},
        {{1280, 1440}, ScreenMatchMode::Expand, 0, 1},
        {{1280, 1440}, ScreenMatchMode::Shrink, 0, 2},
        {{2560, 720}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        scaler->SetMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_FLOAT_EQ(scaler->ScaleFor(c.screen), c.scale) << c.screen.x << "x" << c.screen.y;
    }
    // The scaler still has the mode of the last case. Both ratios are 2 at this size, so the mode
    // makes no difference.
    ui->SetScreenSize({2560, 1440});
    Step();
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), 2);
    EXPECT_EQ(canvas.GetRectTransform()->Size(), glm::vec2(1280, 720)) << "the canvas keeps reference units";
}

}  // namespace
}  // namespace yk::ui::testing
