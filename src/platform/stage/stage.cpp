#include "platform/stage/stage.h"

#include "platform/assets/content.h"
#include "platform/assets/template.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/os/log.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/tilemap.h"

namespace yk::stage {
namespace {

constexpr const char* kTerrainLayer = "Platforms";
constexpr const char* kDroppableTag = "Droppable";
constexpr float kTerrainFriction = 0.8f;

glm::vec2 ReadPoint(const Data& point) {
    const auto& items = point.Items();
    if (items.size() != 2) throw ContentError(point, "a point is two numbers");
    return {static_cast<float>(items[0].AsFloat()), static_cast<float>(items[1].AsFloat())};
}

Polygon ReadPoints(const Data& points) {
    Polygon polygon;
    for (const Data& point : points.Items()) polygon.push_back(ReadPoint(point));
    return polygon;
}

render::Color ReadColor(const Data* value, render::Color fallback) {
    if (!value || value->IsNull()) return fallback;
    const glm::vec4 c = ParseHexColor(*value);
    return {c.r, c.g, c.b, c.a};
}

float ReadFloat(const Data* value, float fallback) {
    return value ? static_cast<float>(value->AsFloat()) : fallback;
}

// A terrain picture that the map names, loaded as a sprite so that the edge's pivot gives its surface; none when the
// map names none or it cannot repeat.
std::shared_ptr<render::Sprite> TerrainPicture(const Data& stage, std::string_view key) {
    const Data* address = stage.Find(key);
    if (!address || address->IsNull() || address->AsString().empty()) return nullptr;
    auto sprite = Resources::Load<render::Sprite>(address->AsString());
    if (!sprite || !sprite->texture) {
        Log::Error("no picture at \"{}\" for the stage's terrain", address->AsString());
        return nullptr;
    }
    if (sprite->texture->Wrap() != render::TextureWrap::Repeat) {
        Log::Error("the stage's terrain picture \"{}\" does not tile", address->AsString());
        return nullptr;
    }
    return sprite;
}

const Data& Items(const Data& stage, std::string_view key) {
    static const Data empty = Data::List();
    const Data* found = stage.Find(key);
    return found && !found->IsNull() ? *found : empty;
}

GameObject& Child(GameObject& parent, std::string name, int layer = 0) {
    GameObject& child = Runtime::Current().CreateObject(std::move(name), &parent);
    child.SetLayer(layer);
    return child;
}

// A template node that places the template and applies the map's overrides: parameters by name, fields as
// "Component.field".
Data PlacementOf(const Data& object) {
    Data node = Data::Map();
    node.Set("use", object.At("template"));
    if (const Data* name = object.Find("name"); name && !name->AsString().empty()) node.Set("name", *name);
    node.Set("at", object.At("at"));
    if (const Data* rotation = object.Find("rotation"); rotation && rotation->AsFloat() != 0.0) {
        node.Set("rotation", *rotation);
    }
    Data components = Data::Map();
    if (const Data* overrides = object.Find("overrides")) {
        for (const auto& [key, value] : overrides->Entries()) {
            const auto dot = key.find('.');
            if (dot == std::string::npos) {
                node.Set(key, value);
                continue;
            }
            const std::string component = key.substr(0, dot);
            Data* fields = components.Find(component);
            if (!fields) fields = &components.Set(component, Data::Map());
            fields->Set(key.substr(dot + 1), value);
        }
    }
    if (!components.Entries().empty()) node.Set("components", std::move(components));
    return node;
}

// The ground of a stage, under its "Terrain" object: the fills and edges that object draws, a collider along each
// outline, ground line and tile map, and the one-way platforms, which draw into the same meshes.
class Ground {
public:
    Ground(const Data& data, GameObject& root)
        : _layer(std::max(Layers::NameToLayer(kTerrainLayer), 0)),
          _fill(ReadColor(data.Find("fill"), {0.17f, 0.13f, 0.21f, 1.0f})),
          _edge(ReadColor(data.Find("edge"), {0.44f, 0.36f, 0.53f, 1.0f})),
          _edgeWidth(ReadFloat(data.Find("edgeWidth"), 0.3f)),
          _terrain(Child(root, "Terrain", _layer)),
          _drawn(_terrain.AddComponent<StageTerrain>()),
          _fillPicture(TerrainPicture(data, "fillTexture")),
          _edgePicture(TerrainPicture(data, "edgeTexture")),
          _tile(_fillPicture ? _fillPicture->WorldSize().x : 0.0f) {
        if (_fillPicture) _fill = render::Color::White();
        _drawn.SetPictures(_fillPicture, _edgePicture);
    }

    int Layer() const { return _layer; }

    void AddFill(const Polygon& points) { _drawn.Mesh().AddFill(points, _fill, _tile); }

    // A picture along the ground; else a strip of colour, with the fill unless that has a picture to tint.
    void AddEdge(const Polygon& points, bool loop) {
        if (_edgePicture) {
            const glm::vec2 size = _edgePicture->WorldSize();
            _drawn.EdgeMesh().AddGroundEdge(points, loop, {size.x, size.y, size.y * (1.0f - _edgePicture->pivot.y)},
                                            render::Color::White());
        } else {
            (_fillPicture ? _drawn.EdgeMesh() : _drawn.Mesh()).AddEdgeStrip(points, loop, _edgeWidth, _edge);
        }
    }

    // An outline (a loop) or a ground line: its edge, and a seamless collider along it.
    void AddOutline(const Polygon& points, bool loop) {
        AddEdge(points, loop);
        auto& collider = Child(_terrain, fmt::format("Outline {}", ++_pieces), _layer).AddComponent<EdgeCollider2D>();
        collider.SetFriction(kTerrainFriction);
        collider.SetLoop(loop);
        collider.SetPoints(points);
    }

    // A tile map with its collider; each tile is filled, and the outlines of the tiles get edges.
    void AddTiles(const Data& tiles) {
        GameObject& object = Child(_terrain, fmt::format("Tiles {}", ++_pieces), _layer);
        std::vector<std::string> rows;
        for (const Data& row : tiles.At("rows").Items()) rows.push_back(row.AsString());
        auto& tilemap = object.AddComponent<Tilemap>();
        tilemap.SetRows(std::move(rows), static_cast<float>(tiles.At("cellSize").AsFloat()),
                        ReadPoint(tiles.At("origin")));
        object.AddComponent<TilemapCollider2D>().SetFriction(kTerrainFriction);
        const physics::TileGrid& grid = tilemap.Grid();
        const float half = grid.CellSize() * 0.5f;
        for (int y = 0; y < grid.Height(); ++y) {
            for (int x = 0; x < grid.Width(); ++x) {
                if (!grid.HasTile({x, y})) continue;
                const glm::vec2 c = grid.CellCenter({x, y});
                AddFill({c + glm::vec2{-half, -half}, c + glm::vec2{half, -half}, c + glm::vec2{half, half},
                         c + glm::vec2{-half, half}});
            }
        }
        for (const physics::ChainShape& outline : grid.Outlines()) AddEdge(outline.points, true);
    }

    // A one-way platform under `platforms`, drawn like the terrain, that a character may drop through.
    void AddPlatform(const Data& platform, GameObject& platforms) {
        const Polygon points = ReadPoints(platform.At("points"));
        AddFill(points);
        AddEdge(points, true);
        const Data* name = platform.Find("name");
        GameObject& object =
            Child(platforms, name && !name->AsString().empty() ? name->AsString() : "Platform", _layer);
        object.SetTag(kDroppableTag);
        auto& collider = object.AddComponent<PolygonCollider2D>();
        collider.SetOneWay(true);
        collider.SetFriction(kTerrainFriction);
        collider.SetPoints(points);
    }

private:
    int _layer;
    render::Color _fill;  // white when the fill has a picture to tint
    render::Color _edge;
    float _edgeWidth;
    GameObject& _terrain;
    StageTerrain& _drawn;
    std::shared_ptr<render::Sprite> _fillPicture;
    std::shared_ptr<render::Sprite> _edgePicture;
    float _tile;      // the fill picture's width, by which it repeats
    int _pieces = 0;  // numbers the outlines and tile maps in their names
};

// The outline that confiners keep the camera in: a collider that never takes part in the simulation.
PolygonCollider2D* AddCameraBounds(const Data& data, GameObject& root) {
    const Data* bounds = data.Find("cameraBounds");
    if (!bounds || bounds->IsNull()) return nullptr;
    auto& collider = Child(root, "CameraBounds").AddComponent<PolygonCollider2D>();
    collider.SetPoints(ReadPoints(*bounds));
    collider.SetEnabled(false);
    return &collider;
}

// The map's placed templates under "Objects"; one that cannot be made is logged and left out.
void PlaceObjects(const Data& data, GameObject& root) {
    GameObject& objects = Child(root, "Objects");
    for (const Data& object : Items(data, "objects").Items()) {
        try {
            const Data node = PlacementOf(object);
            const std::string& address = object.At("template").AsString();
            const std::string fallbackName = address.substr(address.rfind('/') + 1);  // the template's own name
            const auto placed = TemplateLibrary::Instance().Resolve(node, fallbackName, object.Where());
            Instantiate(*placed, {.parent = &objects});
        } catch (...) {
            Log::Exception(std::current_exception(), root.Path());
        }
    }
}

}  // namespace

void StageTerrain::Describe(Type<StageTerrain>& type) {
    type.Field("sortingLayer", &StageTerrain::_sortingLayer).Field("order", &StageTerrain::_order);
}

void StageTerrain::Draw(render::DrawList& list) {
    render::DrawSettings settings;
    settings.sortingLayer = _sortingLayer;
    settings.order = _order;
    settings.layer = Owner().Layer();
    const glm::mat4 world = GetTransform().LocalToWorld();
    settings.opaque = _fill && _fill->opaque;
    if (!_mesh.indices.empty())
        list.AddMesh(_fill ? _fill->texture.get() : nullptr, _mesh.vertices, _mesh.indices, world, settings);
    settings.order = _order + 1;
    settings.opaque = false;
    if (!_edgeMesh.indices.empty())
        list.AddMesh(_edge ? _edge->texture.get() : nullptr, _edgeMesh.vertices, _edgeMesh.indices, world, settings);
}

void StageTerrain::OnEnable() {
    WorldView::Current().Add(*this);
}

void StageTerrain::OnDisable() {
    if (WorldView* view = WorldView::Find()) view->Remove(*this);
}

Collider2D* Stage::CameraBounds() const {
    return _cameraBounds.Get();
}

GameObject& Stage::Build(const Data& data, GameObject* parent, std::string name) {
    GameObject& root = Runtime::Current().CreateObject(std::move(name), parent);
    Stage& stage = root.AddComponent<Stage>();
    if (const Data* size = data.Find("size")) stage._size = ReadPoint(*size);

    Ground ground(data, root);
    for (const Data& shape : Items(data, "terrain").Items()) ground.AddFill(ReadPoints(shape));
    for (const Data& outline : Items(data, "outlines").Items()) ground.AddOutline(ReadPoints(outline), true);
    for (const Data& line : Items(data, "lines").Items()) ground.AddOutline(ReadPoints(line.At("points")), false);
    for (const Data& tiles : Items(data, "tiles").Items()) ground.AddTiles(tiles);
    GameObject& platforms = Child(root, "Platforms", ground.Layer());
    for (const Data& platform : Items(data, "platforms").Items()) ground.AddPlatform(platform, platforms);

    if (PolygonCollider2D* bounds = AddCameraBounds(data, root)) stage._cameraBounds = bounds;
    PlaceObjects(data, root);
    return root;
}

GameObject* Stage::Load(std::string_view address, GameObject* parent) {
    const auto asset = Resources::Load<DataAsset>(address);
    if (!asset) {
        Log::Error("no stage at \"{}\"", address);
        return nullptr;
    }
    const auto slash = address.rfind('/');
    try {
        return &Build(asset->data, parent,
                      std::string(slash == std::string_view::npos ? address : address.substr(slash + 1)));
    } catch (const ContentError& error) {
        throw ContentError(fmt::format("{}: {}", address, error.what()));
    }
}

}  // namespace yk::stage

YK_COMPONENT(yk::stage::StageTerrain)
YK_COMPONENT(yk::stage::Stage)
