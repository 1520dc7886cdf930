// Diced pictures: the grid of quads a pattern draws, the patterns it fades between, and hits on its pixels.
#include "story/presentation/dicing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/objects/runtime.h"
#include "platform/ui/ui_fixture.h"
#include "story/log_capture.h"

namespace story {
namespace {

// The atlas must hold each block that MakeTexture places: block 3 ends at 110 + 4 = 114 across and
// block 4 at 38 + 32 = 70 up. The expected texture coordinates divide by these two sizes.
constexpr int AtlasWidth = 256;
constexpr int AtlasHeight = 128;

// The mask is passed as compressed bytes, as Gzip returns them. Left empty, it stands for a block
// without a mask, and the hit test below expects no hit on such a block.
DicingBlockData Block(std::uint16_t id, int x, int y, int w, int h, std::vector<std::uint8_t> alphaMap = {}) {
    DicingBlockData block;
    block.blockId = id;
    block.x = x;
    block.y = y;
    block.w = w;
    block.h = h;
    block.alphaMap = std::move(alphaMap);
    return block;
}

// Packs a mask the way a block stores it. The whole input goes through one deflate call, which
// works because the output buffer is sized for the worst case beforehand.
std::vector<std::uint8_t> Gzip(const std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // zlib wrapper.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound depends on the settings of the stream, so it comes after deflateInit2. It gives
    // an upper limit, not the real size.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    // The input pointer of zlib is not const by default, but deflate does no more than read
    // through it.
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really written, so no zero padding follows the
    // gzip trailer.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

/// Four patterns over one atlas: "wide" is 100 x 32 pixels in blocks 32, 32, 32 and 4 wide; "face_a" and "face_b"
/// are 64 x 32 and share their left block; "face_c" has the blocks of "face_a"; "small" is 32 x 32.
std::shared_ptr<DicingTexture> MakeTexture() {
    // Each pattern lists xblock times yblock ids. "face_a" and "face_b" differ in their second id
    // alone, 1 against 2, and the cross-fade test counts its quads by that.
    std::vector<DicingSourceData> sources = {
        {.textureName = "wide", .width = 100, .height = 32, .xblock = 4, .yblock = 1, .blockIds = {0, 1, 2, 3}},
        {.textureName = "face_a", .width = 64, .height = 32, .xblock = 2, .yblock = 1, .blockIds = {0, 1}},
        {.textureName = "face_b", .width = 64, .height = 32, .xblock = 2, .yblock = 1, .blockIds = {0, 2}},
        {.textureName = "face_c", .width = 64, .height = 32, .xblock = 2, .yblock = 1, .blockIds = {0, 1}},
        {.textureName = "small", .width = 32, .height = 32, .xblock = 1, .yblock = 1, .blockIds = {4}},
    };
    // Block 0 is opaque on its left column only; block 1 has no mask.
    std::vector<std::uint8_t> mask(32 * 32 / 8, 0);
    // The mask has one bit for each pixel, so a row of 32 pixels takes 4 bytes. Row 3 starts at
    // byte 3 * 32 / 8 = 12, and the lowest bit of that byte is column 0.
    for (int y = 0; y < 32; ++y) mask[static_cast<std::size_t>(y * 32) / 8] |= 1;
    // Blocks in the lower row start 36 pixels apart, 32 of picture and 2 on either side: 2, 38,
    // 74, 110.
    std::vector<DicingBlockData> blocks = {Block(0, 2, 2, 32, 32, Gzip(mask)), Block(1, 38, 2, 32, 32),
                                           Block(2, 74, 2, 32, 32), Block(3, 110, 2, 4, 32), Block(4, 2, 38, 32, 32)};
    auto texture = std::make_shared<DicingTexture>();
    texture->Set(std::make_shared<render::Texture>(AtlasWidth, AtlasHeight), 32, 2, std::move(sources),
                 std::move(blocks), true);
    return texture;
}

// Gives each test a new DicingImage that has the shared texture but no pattern yet, so a test sets
// the pattern, the size and the fade itself.
class DicingImageTest : public yk::ui::testing::UiTest {
protected:
    DicingImageTest() {
        auto& object = Rt().CreateObject("Dicing", nullptr, true);
        image = &object.AddComponent<DicingImage>();
        image->SetDicingTexture(MakeTexture());
    }

    /// The quads of the last build: the x of each quad's left and right edges, from the rectangle's left.
    std::vector<std::pair<float, float>> QuadEdges() {
        image->SetTextureCoordinatesStale();  // a mesh is built once a frame: these checks look within one
        image->RebuildIfDirty();
        const auto& vertices = image->Mesh().vertices;
        const float left = image->Rect().Rect().x;
        std::vector<std::pair<float, float>> edges;
        // Four vertices make a quad, so quad n starts at vertex 4 * n. Its first vertex lies on
        // the left edge and its second on the right; the third is the corner opposite the first.
        for (std::size_t i = 0; i + 3 < vertices.size(); i += 4)
            edges.emplace_back(vertices[i].position.x - left, vertices[i + 1].position.x - left);
        return edges;
    }

    DicingImage* image = nullptr;
};

TEST_F(DicingImageTest, QuadsScaleWithTheRectangleAndLieEdgeToEdge) {
    image->SetPatternName("wide");
    // Twice the 100 x 32 of the pattern, so the 32 pixel blocks become 64 wide and the last one, 4
    // pixels, becomes 8: from 192 to 200.
    image->Rect().SetSize({200, 64});
    const std::vector<std::pair<float, float>> expected = {{0, 64}, {64, 128}, {128, 192}, {192, 200}};
    EXPECT_EQ(QuadEdges(), expected);
    const auto& vertices = image->Mesh().vertices;
    // The first block's atlas rectangle (2, 2, 32, 32) from the bottom left, in texture coordinates from the top.
    EXPECT_FLOAT_EQ(vertices[0].uv0.x, 2.0f / AtlasWidth);
    // The block starts 2 pixels above the bottom of a 128 pixel atlas, which counted from the top
    // is 1 - 2 / 128 = 0.984375.
    EXPECT_FLOAT_EQ(vertices[0].uv0.y, 1 - 2.0f / AtlasHeight);
    EXPECT_FLOAT_EQ(vertices[2].uv0.x, 34.0f / AtlasWidth);
    EXPECT_FLOAT_EQ(vertices[2].uv0.y, 1 - 34.0f / AtlasHeight);
    EXPECT_FLOAT_EQ(vertices[2].position.y - vertices[0].position.y, 64);
    ASSERT_EQ(image->BlockInfos().size(), 4u);
    EXPECT_EQ(image->BlockInfos()[3].BlockData->blockId, 3);
}

TEST_F(DicingImageTest, NamesLoseTheirExtensionAndTheSameNameDrawsOnce) {
    image->SetPatternName("face_a.png");
    EXPECT_EQ(image->PatternName(), "face_a");
    image->SetNativeSize();
    EXPECT_EQ(image->Rect().Size(), glm::vec2(64, 32));
    // Clears the dirty flag, so the check of VerticesDirty below tells whether setting the same
    // name again asks for a new mesh.
    image->RebuildIfDirty();
    // With fading on, a repeated name could start a fade from the picture to itself; the checks
    // below rule that out.
    image->SetCrossFade(true);
    image->SetPatternName("face_a");
    EXPECT_FALSE(image->VerticesDirty());
    EXPECT_FALSE(image->IsCrossFading());

    testing::LogCapture log;
    // An unknown name is logged once and empties the image: the earlier "face_a" does not stay on
    // show.
    image->SetPatternName("nobody");
    EXPECT_EQ(log.CountErrors("This texture is not found. nobody"), 1u);
    log.Clear();
    EXPECT_EQ(image->PatternName(), std::nullopt);
    EXPECT_TRUE(QuadEdges().empty());
    const auto names = image->GetAllPatternName();
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(DicingImageTest, ACrossFadeDrawsOnlyTheBlocksThatChange) {
    image->Rect().SetSize({64, 32});
    image->SetCrossFade(true);
    image->SetCrossFadeTime(0.5f);
    // There is no earlier pattern to fade from here, so the fade under test starts with the next
    // call.
    image->SetPatternName("face_a");
    image->SetPatternName("face_b");
    ASSERT_TRUE(image->IsCrossFading());
    EXPECT_EQ(QuadEdges().size(), 3u) << "two blocks and the fading one that differs";
    // The fading quad comes after the two of the new pattern, so its first vertex is number 2 * 4
    // = 8. Texture x 38 is where block 1 starts in the atlas.
    const auto& vertices = image->Mesh().vertices;
    EXPECT_FLOAT_EQ(vertices[8].uv0.x, 38.0f / AtlasWidth) << "the fading quad shows face_a's right block";
    EXPECT_EQ(vertices[8].color.a, 255) << "it starts opaque";
    // The 15 frames must end inside the half-second fade, so that the alpha lies strictly between
    // 0 and 255; the 30 frames further down take it past the end.
    Frames(15);
    image->SetTextureCoordinatesStale();
    image->RebuildIfDirty();
    EXPECT_LT(image->Mesh().vertices[8].color.a, 255);
    EXPECT_GT(image->Mesh().vertices[8].color.a, 0);
    Frames(30);
    EXPECT_FALSE(image->IsCrossFading());
    EXPECT_EQ(QuadEdges().size(), 2u);

    image->SetPatternName("face_a");
    // The fade still runs and has its time, although both patterns use blocks 0 and 1 and so no
    // third quad is drawn.
    image->SetPatternName("face_c");
    EXPECT_TRUE(image->IsCrossFading());
    EXPECT_EQ(QuadEdges().size(), 2u) << "identical blocks need no fade";

    Frames(30);
    image->SetPatternName("small");
    EXPECT_FALSE(image->IsCrossFading()) << "another size changes at once";
}

TEST_F(DicingImageTest, OnlyOpaquePixelsOfMaskedBlocksAreHit) {
    image->SetPatternName("face_a");
    // At native size one unit is one pixel, so an offset from the left edge is a pixel column: 5
    // is column 5 of block 0, and 40 is column 40 - 32 = 8 of block 1.
    image->SetNativeSize();
    image->RebuildIfDirty();
    const glm::vec4 r = image->Rect().Rect();
    EXPECT_TRUE(image->GetHitPosition({r.x + 0.5f, r.y + 10}).has_value()) << "column 0 of block 0 is opaque";
    EXPECT_FALSE(image->GetHitPosition({r.x + 5, r.y + 10}).has_value()) << "column 5 is transparent";
    EXPECT_FALSE(image->GetHitPosition({r.x + 40, r.y + 10}).has_value()) << "block 1 has no mask";
    EXPECT_FALSE(image->GetHitPosition({r.x - 1, r.y + 10}).has_value());

    // These three bytes do not start with the gzip signature, so unpacking fails; the block must
    // then count as transparent and not raise an error.
    DicingBlockData broken = Block(9, 0, 0, 32, 32, {1, 2, 3});
    EXPECT_FALSE(broken.HasAlpha(0, 0)) << "a mask that does not decompress shows nothing";
}

TEST_F(DicingImageTest, BlockRowsCountFromTheBottomOfPictureAndAtlas) {
    // An atlas whose lower half is blue and upper half red; a pattern whose bottom block is the blue one.
    render::Image atlas(32, 64);
    // Image rows count from the top, so rows 0 to 31 are the red upper half. Block positions count
    // from the bottom, so block 0 at y 0 covers the blue rows.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            atlas.Set(x, y, y < 32 ? render::Color32{255, 0, 0, 255} : render::Color32{0, 0, 255, 255});
    auto texture = std::make_shared<DicingTexture>();
    texture->Set(std::make_shared<render::Texture>(atlas), 32, 0,
                 {{.textureName = "tall", .width = 32, .height = 64, .xblock = 1, .yblock = 2, .blockIds = {0, 1}}},
                 {Block(0, 0, 0, 32, 32), Block(1, 0, 32, 32, 32)}, false);
    yk::GameObject& canvas = MakeCanvas();
    // The 32 x 64 pattern is drawn at double size, so each block is 64 high and a point 40 above
    // or below the centre falls well inside one of them.
    yk::GameObject& object = MakeRect(canvas, "Tall", {0, 0}, {64, 128});
    auto& tall = object.AddComponent<DicingImage>();
    tall.SetDicingTexture(texture);
    tall.SetPatternName("tall");
    Step();
    const render::Image shot = Shot();
    const glm::vec2 centre = glm::vec2(shot.width, shot.height) / 2.0f;
    EXPECT_GT(PixelAt(shot, centre - glm::vec2(0, 40)).b, 200) << "the bottom block is the atlas's bottom one";
    EXPECT_GT(PixelAt(shot, centre + glm::vec2(0, 40)).r, 200);
}

}  // namespace
}  // namespace story
