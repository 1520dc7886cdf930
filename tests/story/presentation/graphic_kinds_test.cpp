// The kinds a story layer draws through: the render spaces that render-texture rows need, and the rows that no
// kind can draw, which leave nothing behind.
#include "story/presentation/render_texture_space.h"

#include <gtest/gtest.h>

#include "platform/objects/runtime.h"
#include "platform/ui/ui_fixture.h"
#include "story/log_capture.h"
#include "story/presentation/graphic_manager.h"
#include "story/presentation/graphic_object.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/scenario/sheet_file.h"

namespace story {
namespace {

// Sets a GraphicManager on an object below "Engine". That parent matters: the render texture
// manager is expected as another child of it.
class GraphicKindsTest : public yk::ui::testing::UiTest {
protected:
    GraphicKindsTest() {
        auto& engine = Rt().CreateObject("Engine", nullptr, true);
        auto& graphics = Rt().CreateObject("Graphics", &engine, true);
        manager = &graphics.AddComponent<GraphicManager>();
    }

    /// One graphic row of a Texture sheet with these cells.
    std::shared_ptr<GraphicInfo> Row(std::string_view header, std::string_view cells) {
        // The grid is kept in the fixture so that it outlives the row taken from it. Row 0 is the
        // header, so the cells are in row 1.
        sheets.push_back(ParseSheetText("Texture.tsv", std::string(header) + "\n" + std::string(cells)));
        return std::make_shared<GraphicInfo>("Texture", 0, "key", sheets.back()->Rows()[1], nullptr);
    }

    // Builds a sprite layer below the manager's object. Its Init logs one expected error, which is
    // checked and cleared here so that a test finds just the messages of its own steps.
    GraphicLayer& Layer() {
        auto& object = Rt().CreateObject("Sprites", &manager->Owner(), true);
        auto& layer = object.AddComponent<GraphicLayer>();
        auto setting = std::make_shared<LayerSettingData>();
        setting->InitDefault("Sprites", LayerTypes::Sprite, 0);
        layer.Init(*manager, setting);  // no engine, so no camera: logged, and the layer still works
        EXPECT_TRUE(log.HasError("Cant find camera"));
        log.Clear();
        return layer;
    }

    // As a member it is built before the constructor body runs, so it also catches what is logged
    // while the manager is added.
    testing::LogCapture log;
    GraphicManager* manager = nullptr;
    std::vector<std::shared_ptr<StringGrid>> sheets;
};

TEST_F(GraphicKindsTest, SpacesStackApartAndANewOneTakesTheSlotOfOneDestroyed) {
    GraphicRenderTextureManager& spaces = manager->RenderTextureManager();
    EXPECT_EQ(&manager->RenderTextureManager(), &spaces);  // made once, beside the graphic manager
    EXPECT_EQ(spaces.Owner().Parent()->Name(), "Engine");
    EXPECT_EQ(spaces.Owner().Name(), "GraphicRenderTextureManager");
    RenderTextureSpace& first = spaces.CreateSpace();
    RenderTextureSpace& second = spaces.CreateSpace();
    EXPECT_EQ(first.Owner().Name(), "RenderTextureSpace");
    // Slots count from 1: the first space lies one Offset along y from its parent, the second two.
    // Spaces in different slots therefore do not share a place.
    EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().y, GraphicRenderTextureManager::Offset);
    EXPECT_FLOAT_EQ(second.GetTransform().LocalPosition().y, 2 * GraphicRenderTextureManager::Offset);
    // Frees slot 1 while slot 2 stays in use. The next space fills the gap, and the one after it
    // goes to 3, the lowest slot still free.
    Rt().DestroyImmediate(first.Owner());
    RenderTextureSpace& third = spaces.CreateSpace();
    EXPECT_FLOAT_EQ(third.GetTransform().LocalPosition().y, GraphicRenderTextureManager::Offset);
    EXPECT_FLOAT_EQ(spaces.CreateSpace().GetTransform().LocalPosition().y, 3 * GraphicRenderTextureManager::Offset);
}

TEST_F(GraphicKindsTest, ASpaceFilmsItsOwnLayerIntoATextureOfTheRowsSize) {
    const std::string header = "FileName\tFileType\tScale\tRenderTexture\tRenderRect";
    // One row of cells in the order of the header, the clear colour it should give, and whether
    // the space lays its root out on a canvas.
    struct Case {
        std::string cells;
        glm::vec4 clear;
        bool canvas;
    };
    // "Image" clears to opaque black, the other two types to transparent black. The canvas follows
    // the file type instead: both 2D rows have one, the 2DPrefab row has none. "Cusotm" is the
    // spelling the rows use.
    const Case cases[] = {
        {"a\t2D\t\tImage\t10,20,300.7,400", {0, 0, 0, 1}, true},
        {"a\t2DPrefab\t2\tDefaultShader\t10,20,300.7,400", {0, 0, 0, 0}, false},
        {"a\t2D\t\tCusotm\t10,20,300.7,400", {0, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        RenderTextureSpace& space = manager->RenderTextureManager().CreateSpace();
        // The layer is given before Init, and the camera's mask is then that single bit, 1 << 5 =
        // 32, so it films no other layer.
        space.Owner().SetLayer(5);
        space.Init(*Row(header, c.cells), 100);
        const yk::stage::Camera* camera = space.RenderCamera();
        ASSERT_NE(camera, nullptr) << c.cells;
        EXPECT_EQ(camera->ClearColor(), c.clear) << c.cells;
        EXPECT_EQ(camera->CullingMask().value, 1u << 5);
        EXPECT_FLOAT_EQ(camera->Depth(), -100);
        // Half the height of the picture in world units: 400 pixels at 100 to the unit are 4
        // units, so the size is 2.
        EXPECT_FLOAT_EQ(camera->OrthographicSize(), 400.0f / 100 * 0.5f);
        ASSERT_NE(space.RenderTexture(), nullptr);
        // The width 300.7 is cut down to 300 whole pixels for the texture, not rounded up. The
        // canvas below keeps 300.7 as its reference width.
        EXPECT_EQ(space.RenderTexture()->Width(), 300);
        EXPECT_EQ(space.RenderTexture()->Height(), 400);
        EXPECT_EQ(space.RenderTexture()->Depth(), render::DepthFormat::Depth16);
        EXPECT_EQ(camera->View().target, space.RenderTexture().get());
        ASSERT_NE(space.RenderRoot(), nullptr);
        EXPECT_EQ(space.RenderRoot()->Name(), "Root");
        if (c.canvas) {
            // A picture kind is laid out on a canvas of the texture's size, filmed by the space's camera.
            ASSERT_NE(space.Canvas(), nullptr);
            EXPECT_EQ(space.RenderRoot()->Parent(), &space.Canvas()->Owner());
            EXPECT_EQ(space.Canvas()->Mode(), yk::ui::RenderMode::ScreenSpaceCamera);
            EXPECT_EQ(space.CanvasScaler()->ReferenceResolution(), glm::vec2(300.7f, 400));
            EXPECT_EQ(space.CanvasScaler()->Mode(), yk::ui::ScaleMode::ConstantPixelSize);
            EXPECT_FLOAT_EQ(camera->NearClipPlane(), -1);
        } else {
            // Any other kind sits below the camera, moved by the row's offset and scaled by the row.
            EXPECT_EQ(space.Canvas(), nullptr);
            EXPECT_EQ(space.RenderRoot()->Parent(), &space.Owner());
            // The row's offset 10,20 is turned round and divided by the 100 pixels of a unit,
            // giving -0.1 and -0.2. The scale of 2 is the row's Scale cell on all three axes.
            EXPECT_EQ(space.RenderRoot()->GetTransform().LocalPosition(), glm::vec3(-0.1f, -0.2f, 10));
            EXPECT_EQ(space.RenderRoot()->GetTransform().LocalScale(), glm::vec3(2, 2, 2));
        }
    }
}

TEST_F(GraphicKindsTest, ASpaceCameraDrawsItsRootIntoItsTextureOverItsClearColour) {
    for (const char* type : {"Image", "DefaultShader"}) {
        RenderTextureSpace& space = manager->RenderTextureManager().CreateSpace();
        space.Init(*Row("FileName\tRenderTexture\tRenderRect", std::string("a\t") + type + "\t0,0,128,64"), 100);
        auto& picture = Rt().CreateObject("Picture", space.RenderRoot(), true);
        picture.AddComponent<yk::ui::RawImage>().SetColor(render::Color::White());
        // Centred in the 128 x 64 texture, the square covers x from 48 to 80 and y from 16 to 48.
        // The centre pixel (64, 32) is inside it and (2, 2) shows the clear colour.
        picture.GetRectTransform()->sizeDelta = {32, 32};
        Step();
        const render::Camera view = space.RenderCamera()->View();
        // Draws with the space's camera alone, so whatever is in the texture afterwards came from
        // this one view.
        renderer.Render(list, std::span(&view, 1));
        const render::Image shot = renderer.ReadPixels(*space.RenderTexture());
        SavePicture(shot, std::string("space_") + type + ".png");
        ASSERT_EQ(shot.width, 128);
        ASSERT_EQ(shot.height, 64);
        const render::Color32 centre = shot.At(64, 32);
        EXPECT_EQ(centre.r, 255) << type;
        EXPECT_EQ(centre.a, 255) << type;
        const render::Color32 corner = shot.At(2, 2);
        EXPECT_EQ(corner.r, 0) << type;
        // Both types leave the corner black, so alpha is what tells them apart: 255 over the
        // opaque clear of "Image", 0 for "DefaultShader".
        EXPECT_EQ(corner.a, std::string_view(type) == "Image" ? 255 : 0) << type;
        Rt().DestroyImmediate(space.Owner());
    }
}

TEST_F(GraphicKindsTest, RowsThatNoKindCanDrawLeaveNothingInTheLayer) {
    GraphicLayer& layer = Layer();
    const std::string header = "FileName\tFileType\tRenderTexture\tRenderRect";
    // The first three rows fail by their file type. The last is a 2D row that asks for a render
    // texture, so a space is made before the drawing fails and must be removed again.
    for (const char* cells : {"a\tVideo\t\t", "a\tParticle\t\t", "a\t3DPrefab\t\t", "a\t2D\tImage\t0,0,64,64"}) {
        const auto graphic = Row(header, cells);
        // A failed Draw returns null and must also undo its own work: the graphic is not listed
        // and no child object stays under the layer.
        EXPECT_EQ(layer.Draw("thing", GraphicOperationArg(nullptr, graphic, 0)), nullptr) << cells;
        EXPECT_TRUE(log.HasError("This graphic type cannot be drawn")) << cells;
        // Without this, the message of one row would also satisfy the check for the next.
        log.Clear();
        EXPECT_TRUE(layer.CurrentGraphics().empty()) << cells;
        EXPECT_EQ(layer.GetTransform().ChildCount(), 0) << cells;
    }
    // The render-texture row made its space and took it away again: the next space takes the first slot.
    EXPECT_EQ(Rt().FindObjectOfType<RenderTextureSpace>(), nullptr);
    EXPECT_FLOAT_EQ(manager->RenderTextureManager().CreateSpace().GetTransform().LocalPosition().y,
                    GraphicRenderTextureManager::Offset);
}

TEST_F(GraphicKindsTest, TheRenderTextureImageShowsItsSpaceButCannotTakeARow) {
    RenderTextureSpace& space = manager->RenderTextureManager().CreateSpace();
    const auto graphic = Row("FileName\tRenderTexture\tRenderRect", "a\tImage\t0,0,64,32");
    space.Init(*graphic, 100);
    auto& object = Rt().CreateObject("image", nullptr, true);
    auto& image = object.AddComponent<GraphicObjectRenderTextureImage>();
    image.Init(space);
    EXPECT_EQ(image.GetRenderTextureSpace(), &space);
    EXPECT_EQ(image.RawImage()->Texture(), space.RenderTexture());
    // The image takes its size from the row's RenderRect, 64 x 32, by way of the space; no row is
    // given to the image itself.
    EXPECT_EQ(image.RawImage()->Rect().sizeDelta, glm::vec2(64, 32));
    // The picture comes from the space, so each operation that would take it from a row throws
    // instead of silently doing nothing.
    EXPECT_THROW(image.ChangeResourceOnDraw(graphic, 0), NotImplementedError);
    EXPECT_THROW(image.CheckFailedCrossFade(*graphic), NotImplementedError);
    EXPECT_THROW(image.Scale(*graphic), NotImplementedError);
    EXPECT_THROW(image.Alignment(Alignments::Center, *graphic), NotImplementedError);
}

}  // namespace
}  // namespace story
