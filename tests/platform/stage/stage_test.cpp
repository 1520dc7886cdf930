// Stages from Tiled maps: what the compiler makes of a map, and the stage built from it on the real loop.
#include <gtest/gtest.h>

#include "../physics/scene_fixture.h"
#include "platform/assets/template.h"
#include "platform/physics/convex_decomposition.h"
#include "platform/physics/tilemap.h"
#include "platform/stage/stage.h"
#include "platform/stage/tiled_map.h"

namespace yk::testing {
namespace {

// 40 x 20 units at 32 pixels a unit. Two ground blocks meet at x = 20 and a step stands on the first; a ledge above;
// camera bounds over the whole map; one placed marker.
constexpr const char* kMap = R"({
  "width": 40, "height": 20, "tilewidth": 32, "tileheight": 32,
  "properties": [{"name": "edge", "type": "color", "value": "#ff80c0e0"}],
  "layers": [
    {"type": "objectgroup", "name": "Terrain", "objects": [
      {"id": 1, "name": "A", "x": 0, "y": 576, "width": 640, "height": 64},
      {"id": 2, "name": "B", "x": 640, "y": 576, "width": 640, "height": 64},
      {"id": 3, "name": "Step", "x": 320, "y": 576, "polygon": [{"x": 0, "y": 0}, {"x": 128, "y": 0}, {"x": 128, "y": -64}, {"x": 0, "y": -64}]},
      {"id": 4, "name": "Line", "x": 1280, "y": 320, "polyline": [{"x": 0, "y": 0}, {"x": 64, "y": 0}]}
    ]},
    {"type": "group", "name": "Upper", "layers": [
      {"type": "objectgroup", "name": "Platforms", "objects": [
        {"id": 5, "name": "Ledge", "x": 896, "y": 384, "width": 192, "height": 16}
      ]}
    ]},
    {"type": "objectgroup", "name": "Camera", "objects": [
      {"id": 6, "x": 0, "y": 0, "width": 1280, "height": 640}
    ]},
    {"type": "objectgroup", "name": "Objects", "objects": [
      {"id": 7, "name": "Start", "class": "Prefab/Test/Marker", "x": 160, "y": 544, "point": true,
       "properties": [{"name": "label", "type": "string", "value": "hello"},
                      {"name": "Marker.count", "type": "int", "value": 3}]}
    ]}
  ]
})";

// Each item must hold at least two numbers, x then y. The order of the list is kept, which the
// checks of direction and winding depend on.
std::vector<glm::vec2> PointsOf(const Data& list) {
    std::vector<glm::vec2> points;
    for (const Data& p : list.Items()) points.emplace_back(p.Items()[0].AsFloat(), p.Items()[1].AsFloat());
    return points;
}

TEST(TiledMaps, CompileToOneSeamlessOutlinePlatformsBoundsAndPlacements) {
    // Pixels become units by dividing by the tile size, and y is turned to count upwards from the
    // bottom of the map: the blocks' top edge at pixel 576 becomes 20 - 576 / 32 = 2, and their
    // foot at 640 becomes 0.
    const Data stage = stage::CompileTiledMap(kMap, "Stage/Test.json");

    EXPECT_EQ(stage.Find("size")->Items()[0].AsFloat(), 40.0);
    EXPECT_EQ(stage.Find("size")->Items()[1].AsFloat(), 20.0);
    ASSERT_EQ(stage.Find("outlines")->Items().size(), 1u);
    const auto outline = PointsOf(stage.Find("outlines")->Items()[0]);
    // The corners are (0,0), (40,0), (40,2), (14,2), (14,4), (10,4), (10,2) and (0,2). Blocks left
    // unjoined would give two outlines, and a joint kept as a point would lie at x = 20, which the
    // next check rules out.
    EXPECT_EQ(outline.size(), 8u);  // the blocks' meeting edge and the step's foot are gone
    EXPECT_TRUE(std::ranges::none_of(outline, [](glm::vec2 p) { return std::abs(p.x - 20.0f) < 1e-4f; }));
    EXPECT_EQ(stage.Find("terrain")->Items().size(), 3u);
    // The ground line runs right to left, so that it is stood on from above.
    const auto line = PointsOf(*stage.Find("lines")->Items()[0].Find("points"));
    // The map draws it from pixel 1280 to 1344, so x goes from 40 to 42 at y = 20 - 320 / 32 = 10;
    // the points expected here are in the opposite order.
    EXPECT_EQ(line, (std::vector<glm::vec2>{{42.0f, 10.0f}, {40.0f, 10.0f}}));
    const auto ledge = PointsOf(*stage.Find("platforms")->Items()[0].Find("points"));
    // Positive means counter-clockwise with y upwards. Turning y over reverses a shape's winding,
    // so it cannot simply be carried over from the map.
    EXPECT_GT(physics::SignedArea2(ledge), 0.0f);
    EXPECT_EQ(PointsOf(*stage.Find("cameraBounds")).size(), 4u);
    // Tiled writes alpha first (#aarrggbb), while the compiled stage has it last.
    EXPECT_EQ(stage.Find("edge")->AsString(), "#80c0e0ff");

    const Data& start = stage.Find("objects")->Items().at(0);
    EXPECT_EQ(start.Find("template")->AsString(), "Prefab/Test/Marker");
    EXPECT_EQ(start.Find("at")->Items()[0].AsFloat(), 5.0);
    EXPECT_EQ(start.Find("at")->Items()[1].AsFloat(), 3.0);
    EXPECT_EQ(start.Find("overrides")->Find("Marker.count")->AsInt(), 3);
}

TEST(TiledMaps, NameTheFileAndTheObjectOfWhatTheyCannotUse) {
    // Gives back the text of the ContentError, or "no error" when compiling succeeds, so that a
    // map wrongly accepted shows up as a failed comparison. An exception of another type passes
    // through and fails the test.
    const auto message = [](std::string_view layers) {
        try {
            stage::CompileTiledMap(fmt::format(R"({{"width": 4, "height": 4, "tilewidth": 32, "tileheight": 32,
                                                    "layers": [{}]}})",
                                               layers),
                                   "Stage/Bad.json");
        } catch (const ContentError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(R"({"type": "objectgroup", "name": "Terrain", "objects": [
                          {"id": 9, "name": "Round", "x": 0, "y": 0, "width": 32, "height": 32, "ellipse": true}]})"),
              "Stage/Bad.json: object 9 \"Round\": only rectangles and polygons can be solid");
    EXPECT_EQ(
        message(R"({"type": "objectgroup", "name": "Objects", "objects": [{"id": 3, "name": "X", "x": 0, "y": 0}]})"),
        "Stage/Bad.json: object 3 \"X\": a placed object needs a template (its class or \"template\")");
    // The lone brace makes the whole document invalid JSON, so there is no object to name and only
    // the file is checked for.
    EXPECT_TRUE(message("{").starts_with("Stage/Bad.json: "));
}

// The edge picture of the shipped terrain: 8 units before it repeats, 4/3 high, the surface 16/30 below its top.
constexpr stage::GroundEdge kEdge{8.0f, 40.0f / 30.0f, 16.0f / 30.0f};

TEST(TerrainMeshes, LayTheGroundEdgeOnlyAlongRunsThatCanBeStoodOn) {
    // The loops run counter-clockwise, so a top is an edge going right to left; bottoms go the
    // other way and get no strip. The steep wall rises 4 over 1.5, about 69 degrees, and is left
    // out while the 45 degree slope is kept: the limit lies between the two.
    const struct {
        const char* what;
        stage::Polygon outline;
        bool loop;
        std::size_t points;  // in all runs; each run of n points is n - 1 quads
        std::size_t quads;
    } cases[] = {
        {"a block: its top", {{0, 0}, {10, 0}, {10, 2}, {0, 2}}, true, 2, 1},
        {"a step: two tops, not the riser", {{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 2}, {0, 2}}, true, 4, 2},
        {"a loop closing mid-top: one run", {{5, 2}, {0, 2}, {0, 0}, {10, 0}, {10, 2}}, true, 3, 2},
        {"a 45 degree slope goes on with the top", {{0, -2}, {10, -2}, {10, 4}, {6, 4}, {2, 0}, {0, 0}}, true, 4, 3},
        {"a 70 degree wall parts two runs", {{0, -2}, {10, -2}, {10, 4}, {6, 4}, {4.5f, 0}, {0, 0}}, true, 4, 2},
        {"a ground line, open", {{4, 1}, {2, 1}, {0, 0}}, false, 3, 2},
    };
    for (const auto& c : cases) {
        stage::TerrainMesh mesh;
        // For the loop that starts at (5,2) the run is (10,2), (5,2), (0,2): three points, so 6
        // vertices and 2 quads of 6 indices. Breaking the run where the list starts would give
        // four points and fail.
        mesh.AddGroundEdge(c.outline, c.loop, kEdge, {1, 1, 1, 1});
        EXPECT_EQ(mesh.vertices.size(), 2 * c.points) << c.what;
        EXPECT_EQ(mesh.indices.size(), 6 * c.quads) << c.what;
    }
}

TEST(TerrainMeshes, TheEdgeSitsOnTheSurfaceReachesOverTheLipsAndRepeatsWithTheWorld) {
    stage::TerrainMesh mesh;
    mesh.AddGroundEdge({{0, 0}, {10, 0}, {10, 2}, {0, 2}}, true, kEdge, {1, 1, 1, 1});
    ASSERT_EQ(mesh.vertices.size(), 4u);
    // Outer then inner, from the right end of the top to its left.
    const auto& v = mesh.vertices;
    EXPECT_NEAR(v[0].position.x, 10.15f, 1e-4f);
    // With the surface at y = 2 the strip reaches from 2 + 16/30 = 2.533 down to 2 - 24/30 = 1.2,
    // which puts the picture's surface line on the outline.
    EXPECT_NEAR(v[0].position.y, 2.0f + kEdge.surface, 1e-4f);
    EXPECT_NEAR(v[1].position.y, 2.0f - (kEdge.height - kEdge.surface), 1e-4f);
    EXPECT_NEAR(v[2].position.x, -0.15f, 1e-4f);
    // u is world x over the picture's length, not distance along the run, so it may pass 1 or fall
    // below 0: 10.15 / 8 = 1.269 and -0.15 / 8 = -0.019.
    EXPECT_NEAR(v[0].uv0.x, 10.15f / 8.0f, 1e-4f);
    EXPECT_NEAR(v[2].uv0.x, -0.15f / 8.0f, 1e-4f);
    EXPECT_EQ(v[0].uv0.y, 0.0f);
    EXPECT_EQ(v[1].uv0.y, 1.0f);

    // The fill's picture is fixed to the world: a point has the same place in it whichever shape it belongs to.
    stage::TerrainMesh fill;
    fill.AddFill({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {1, 1, 1, 1}, 8.0f);
    // The two shapes share the side x = 8, where both must give u = 1 or the picture would break
    // there. v is minus y over 8, because v grows downwards and y upwards: y = 4 gives -0.5.
    fill.AddFill({{8, 0}, {12, 0}, {12, 4}, {8, 4}}, {1, 1, 1, 1}, 8.0f);
    for (const auto& vertex : fill.vertices) {
        EXPECT_NEAR(vertex.uv0.x, vertex.position.x / 8.0f, 1e-5f);
        EXPECT_NEAR(vertex.uv0.y, -vertex.position.y / 8.0f, 1e-5f);
    }
}

/// What the placed template carries.
class Marker : public Component {
public:
    // Data refers to the fields by these names: the template's parameter leads to "Marker.label"
    // and the map's property sets "Marker.count".
    static void Describe(Type<Marker>& type) { type.Field("label", &Marker::label).Field("count", &Marker::count); }
    std::string label;
    int count = 0;
};
YK_COMPONENT(Marker)

class StageBuilding : public SceneTest {
protected:
    StageBuilding() {
        TemplateLibrary::Instance().Clear();
        TemplateLibrary::Instance().SetSource([](const std::string& address) -> std::optional<Data> {
            if (address != "Prefab/Test/Marker") return std::nullopt;
            // The parameter lets a placement set the label by its short name; count has no
            // parameter, so the map has to give its full name.
            return Data::Map({{"components", Data::Map({{"Marker", Data::Map()}})},
                              {"params", Data::Map({{"label", Data::String("Marker.label")}})}});
        });
    }
    ~StageBuilding() override {
        // The library is one shared instance, so the source and what was loaded through it are
        // taken away before another test runs.
        TemplateLibrary::Instance().SetSource(nullptr);
        TemplateLibrary::Instance().Clear();
    }
};

TEST_F(StageBuilding, BuildsCollidersDrawingBoundsAndPlacedTemplatesWithOverrides) {
    GameObject& root = stage::Stage::Build(stage::CompileTiledMap(kMap, "Stage/Test.json"));
    const auto* stage = root.GetComponent<stage::Stage>();
    EXPECT_EQ(stage->Size(), glm::vec2(40.0f, 20.0f));

    GameObject* ledge =
        root.GetTransform().Find("Platforms/Ledge") ? &root.GetTransform().Find("Platforms/Ledge")->Owner() : nullptr;
    ASSERT_NE(ledge, nullptr);
    EXPECT_TRUE(ledge->CompareTag("Droppable"));
    EXPECT_EQ(ledge->Layer(), Layers::NameToLayer("Platforms"));
    EXPECT_TRUE(ledge->GetComponent<PolygonCollider2D>()->OneWay());

    ASSERT_NE(stage->CameraBounds(), nullptr);
    EXPECT_NEAR(stage->CameraBounds()->Bounds().Size().x, 40.0f, 0.05f);  // with the solver's skin
    EXPECT_NEAR(stage->CameraBounds()->Bounds().Size().y, 20.0f, 0.05f);
    // The point lies within the 40 x 20 bounds but clear of ground, ledge and line, so a hit would
    // be the bounds' own collider answering.
    EXPECT_EQ(Physics2D::OverlapPoint({30.0f, 15.0f}), nullptr);  // the bounds are no wall

    const Transform* start = root.GetTransform().Find("Objects/Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(glm::vec2(start->Position()), glm::vec2(5.0f, 3.0f));
    EXPECT_EQ(start->Owner().GetComponent<Marker>()->label, "hello");
    EXPECT_EQ(start->Owner().GetComponent<Marker>()->count, 3);

    // Fill and strip in world space, on the terrain's layer.
    render::DrawList list;
    std::vector<render::Camera> cameras;
    stage::WorldView::Current().Draw(list, cameras);
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].layerBit, 1u << Layers::NameToLayer("Platforms"));
    // 42 rather than the map's 40, because the ground line goes on from x = 40 to 42.
    EXPECT_NEAR(list.Items()[0].bounds.width, 42.0f, 1e-3f);
}

TEST_F(StageBuilding, ABodyRunsAcrossTheSeamsOfTheMapsTerrainAndPassesTheLedgeFromBelow) {
    stage::Stage::Build(stage::CompileTiledMap(kMap, "Stage/Test.json"));
    const Actor actor = MakeActor({2.0f, 2.0f});
    auto& log = actor.leg->Owner().AddComponent<ContactLog>();
    Frames(20);
    ASSERT_EQ(log.Count("enter"), 1);

    // Over x = 20, where the two blocks meet, without slowing down.
    actor.body->GetTransform().SetPosition({17.0f, 2.0f, 0.0f});
    Frames(2);
    float lastX = At(*actor.root).x;
    for (int frame = 0; frame < 60; ++frame) {
        actor.body->SetVelocity({10.0f, actor.body->Velocity().y});
        Frames(1);
        // Frames 5, 11, 17 and so on may pass without progress, but lastX is still updated in
        // them, so the next frame is measured from there.
        if (frame % 6 != 5) EXPECT_GT(At(*actor.root).x, lastX) << "stuck at " << lastX;
        lastX = At(*actor.root).x;
    }
    EXPECT_GT(lastX, 24.0f);
    // Counted since the start: neither the move to x = 17 nor the seam may break the contact made
    // on landing.
    EXPECT_EQ(log.Count("exit"), 0);

    // Up through the ledge at x 28..34, y 7.5..8, and down onto it.
    actor.body->GetTransform().SetPosition({31.0f, 2.0f, 0.0f});
    actor.body->SetVelocity({0.0f, 24.0f});
    Frames(90);
    EXPECT_NEAR(At(*actor.root).y, 8.0f, 0.05f);
    // The landing is the one contact allowed; touching the ledge on the way up as well would make
    // it two.
    EXPECT_EQ(log.Count("enter", "Ledge"), 1);
}

// A tile layer of 6 x 3 cells at 16 pixels a unit: a floor two cells deep and a raised block at the right.
constexpr const char* kTileMap = R"({
  "width": 6, "height": 3, "tilewidth": 16, "tileheight": 16,
  "layers": [{"type": "tilelayer", "name": "Terrain", "width": 6, "height": 3,
              "data": [0, 0, 0, 0, 0, 7,
                       3, 3, 3, 3, 3, 3,
                       3, 3, 3, 3, 3, 3]}]
})";

TEST_F(StageBuilding, ATileLayerBecomesATileMapWithOneOutlineToStandOn) {
    GameObject& root = stage::Stage::Build(stage::CompileTiledMap(kTileMap, "Stage/Tiles.json"));
    const auto* tiles = root.GetComponentInChildren<Tilemap>();
    ASSERT_NE(tiles, nullptr);
    // One cell is one unit here. The data lists the top row first while cell y counts from the
    // bottom, so the 7 that ends the first row is cell (5,2).
    EXPECT_EQ(tiles->WorldToCell({2.5f, 1.5f, 0.0f}), glm::ivec2(2, 1));
    EXPECT_TRUE(tiles->HasTile({5, 2}));
    EXPECT_FALSE(tiles->HasTile({4, 2}));
    EXPECT_EQ(tiles->GetCellCenterWorld({4, 2}), glm::vec3(4.5f, 2.5f, 0.0f));
    // Thirteen filled cells give one shape, with no sides left between cells for a body to catch
    // on.
    EXPECT_EQ(root.GetComponentInChildren<TilemapCollider2D>()->Shapes().size(), 1u);

    // The floor's top is at y = 2, so the ray from y = 10 travels 8 units. The second ray, at the
    // height of the raised row, meets the block's left side at x = 5.
    const RaycastHit2D floor = Physics2D::Raycast({2.5f, 10.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(floor);
    EXPECT_NEAR(floor.distance, 8.0f, 1e-4f);
    const RaycastHit2D block = Physics2D::Raycast({0.0f, 2.5f}, {1.0f, 0.0f});
    ASSERT_TRUE(block);
    EXPECT_NEAR(block.point.x, 5.0f, 1e-4f);
    EXPECT_NEAR(block.normal.x, -1.0f, 1e-4f);
}

// A compiled stage whose parts lack what they must have (a damaged install) is refused with the key that is missing,
// never read through it.
TEST_F(StageBuilding, ACompiledStageWhosePartLacksAKeyIsRefusedWithThatKey) {
    const struct {
        const char* map;
        const char* part;
        const char* key;
    } lacking[] = {
        {kTileMap, "tiles", "rows"},   {kTileMap, "tiles", "cellSize"}, {kTileMap, "tiles", "origin"},
        {kMap, "platforms", "points"}, {kMap, "lines", "points"},
    };
    for (const auto& lack : lacking) {
        // Compiled anew for each case, since removing a key changes the data and would otherwise
        // carry over into the next case.
        Data data = stage::CompileTiledMap(lack.map, "Stage/Test.json");
        ASSERT_TRUE(data.Find(lack.part)) << lack.part;
        data.Find(lack.part)->Items().at(0).Remove(lack.key);
        try {
            stage::Stage::Build(data);
            ADD_FAILURE() << lack.part << " without " << lack.key << " was built";
        } catch (const ContentError& error) {
            // Searching for the key with its quotes keeps a longer word that contains it from
            // matching.
            EXPECT_NE(std::string(error.what()).find(fmt::format("\"{}\"", lack.key)), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
}  // namespace yk::testing
