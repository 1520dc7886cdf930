/*
 * Turns a Tiled map saved as JSON into the Data tree a stage is built from. CompileTiledMap parses
 * the text and hands it to a Compiler, whose constructor reads the map-wide scale and look, since
 * each later conversion depends on the scale. Compile then walks the layers, sorting their content
 * by layer type and name into member lists, and finally merges the collected terrain and moves the
 * lists into the result. Coordinates stay in Tiled's pixels, y down from the top left, until World
 * turns them into units, y up from the bottom left.
 */
#include "platform/stage/tiled_map.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/physics/convex_decomposition.h"
#include "platform/stage/terrain_geometry.h"

namespace yk::stage {
namespace {

using Json = nlohmann::json;

// These stand in when the map has no property of the matching name.
constexpr const char* kDefaultFill = "#2b2236";
constexpr const char* kDefaultEdge = "#6f5d87";
constexpr double kDefaultEdgeWidth = 0.3;

// Works on one map and is used once: Compile moves the gathered lists out, so a second call would
// not start from empty ones.
class Compiler {
public:
    Compiler(const Json& map, std::string file) : _map(map), _file(std::move(file)) {
        _heightPx = map.at("height").get<double>() * map.at("tileheight").get<double>();
        // Without a "pixelsPerUnit" property one tile is one unit wide. With 32-pixel tiles and
        // the property set to 16, a tile is 2 units wide.
        _ppu = map.at("tilewidth").get<double>();
        for (const Json& property : map.value("properties", Json::array())) {
            const std::string name = property.at("name");
            if (name == "pixelsPerUnit") _ppu = property.at("value").get<double>();
            if (name == "fill") _fill = Color(property);
            if (name == "edge") _edge = Color(property);
            if (name == "edgeWidth") _edgeWidth = property.at("value").get<double>();
            if (name == "fillTexture") _fillTexture = property.at("value").get<std::string>();
            if (name == "edgeTexture") _edgeTexture = property.at("value").get<std::string>();
        }
        // Tested after the loop so that it covers a bad tile width as well as a bad property;
        // World divides by this value.
        if (_ppu <= 0) throw ContentError(fmt::format("{}: pixelsPerUnit must be above 0", _file));
    }

    Data Compile() {
        // Every layer has to be read before the outlines are merged, because shapes from different
        // layers may touch.
        for (const Json& layer : _map.at("layers")) Layer(layer);
        Data stage = Data::Map();
        // World flips y, so pixel y 0 comes out as the full height: a 40 by 20 map of 16-pixel
        // tiles at 16 pixels per unit passes (640, 0) and gets (40, 20).
        stage.Set("size", Point({_map.at("width").get<double>() * _map.at("tilewidth").get<double>(), 0.0}));
        stage.Set("fill", Data::String(_fill));
        stage.Set("edge", Data::String(_edge));
        stage.Set("edgeWidth", Data::Float(_edgeWidth));
        if (!_fillTexture.empty()) stage.Set("fillTexture", Data::String(_fillTexture));
        if (!_edgeTexture.empty()) stage.Set("edgeTexture", Data::String(_edgeTexture));
        Data shapes = Data::List();
        // The shapes are stored one by one here and merged below. Two unit squares side by side
        // give two entries in "terrain" but a single four-cornered loop in "outlines".
        for (const Polygon& polygon : _terrain) shapes.Items().push_back(Points(polygon));
        stage.Set("terrain", std::move(shapes));
        Data outlines = Data::List();
        for (const Polygon& outline : MergeOutlines(_terrain)) outlines.Items().push_back(Points(outline));
        stage.Set("outlines", std::move(outlines));
        stage.Set("lines", std::move(_lines));
        stage.Set("tiles", std::move(_tiles));
        stage.Set("platforms", std::move(_platforms));
        // Stays null when no camera shape was found.
        stage.Set("cameraBounds", std::move(_cameraBounds));
        stage.Set("objects", std::move(_objects));
        return stage;
    }

private:
    // Sorts one layer's content by its type and name. A group is only opened up: its own name
    // plays no part, the names of the layers inside it do.
    void Layer(const Json& layer) {
        const std::string type = layer.value("type", "");
        if (type == "group") {
            for (const Json& inner : layer.at("layers")) Layer(inner);
            return;
        }
        const std::string name = layer.value("name", "");
        if (type == "tilelayer" && name == "Terrain") {
            Tiles(layer);
            return;
        }
        // Image layers, and tile layers with a name other than "Terrain", add nothing to the
        // stage.
        if (type != "objectgroup") return;
        const glm::dvec2 offset{layer.value("offsetx", 0.0), layer.value("offsety", 0.0)};
        for (const Json& object : layer.at("objects")) {
            if (name == "Terrain") {
                Terrain(object, offset);
            } else if (name == "Platforms") {
                Platform(object, offset);
            } else if (name == "Camera") {
                CameraBounds(object, offset);
            } else {
                // Any other layer name means placed templates, so a plain shape on a layer with a
                // misspelt name ends in the error about a missing template.
                Placed(object, offset);
            }
        }
    }

    // A tile layer: every cell with a tile is solid ground.
    void Tiles(const Json& layer) {
        // Base64 data is one string instead of an array, and the cell lookups below need an array
        // of numbers.
        if (layer.value("encoding", "csv") != "csv" || !layer.at("data").is_array()) {
            throw ContentError(fmt::format("{}: tile layer \"{}\": save tile layers uncompressed, as CSV", _file,
                                           layer.value("name", "")));
        }
        const int width = layer.at("width");
        const int height = layer.at("height");
        const Json& cells = layer.at("data");
        Data rows = Data::List();
        // Rows are kept in Tiled's order, top row first, although "origin" is the bottom left
        // corner: the last row is the one that rests on the origin.
        for (int y = 0; y < height; ++y) {
            std::string row(static_cast<std::size_t>(width), '.');
            for (int x = 0; x < width; ++x) {
                // Read as 64 bits because Tiled keeps a tile's flip flags in the top bits of a
                // 32-bit id, which a signed int cannot hold. A list shorter than width times
                // height makes at() throw, which CompileTiledMap reports as a ContentError.
                if (cells.at(static_cast<std::size_t>(y * width + x)).get<std::int64_t>() != 0) {
                    row[static_cast<std::size_t>(x)] = '#';
                }
            }
            rows.Items().push_back(Data::String(std::move(row)));
        }
        const double tileHeight = _map.at("tileheight").get<double>();
        const glm::dvec2 offset{layer.value("offsetx", 0.0), layer.value("offsety", 0.0)};
        Data tiles = Data::Map();
        tiles.Set("rows", std::move(rows));
        tiles.Set("cellSize", Data::Float(_map.at("tilewidth").get<double>() / _ppu));
        // A layer 20 rows high with 16-pixel tiles ends at pixel y 320; in a map of the same
        // height, with no offset, that is world y 0.
        tiles.Set("origin", Point(offset + glm::dvec2{0.0, height * tileHeight}));  // the bottom left corner
        _tiles.Items().push_back(std::move(tiles));
    }

    void Terrain(const Json& object, glm::dvec2 offset) {
        if (object.contains("polyline")) {
            Polygon line = Outline(object, offset);
            if (line.size() < 2) throw Problem(object, "a ground line needs two points");
            // Stood on from above: the solid side is on the left going right to left.
            if (line.front().x < line.back().x) std::ranges::reverse(line);
            Data entry = Data::Map();
            entry.Set("points", Points(line));
            _lines.Items().push_back(std::move(entry));
            return;
        }
        _terrain.push_back(Solid(object, offset));
    }

    void Platform(const Json& object, glm::dvec2 offset) {
        Data entry = Data::Map();
        entry.Set("name", Data::String(object.value("name", "")));
        entry.Set("points", Points(Solid(object, offset)));
        _platforms.Items().push_back(std::move(entry));
    }

    void CameraBounds(const Json& object, glm::dvec2 offset) {
        // Null doubles as the mark for "none yet", so a second shape on any "Camera" layer is an
        // error.
        if (!_cameraBounds.IsNull()) throw Problem(object, "a map has one camera bounds shape");
        _cameraBounds = Points(Solid(object, offset));
    }

    void Placed(const Json& object, glm::dvec2 offset) {
        // The class is looked up under both keys because Tiled has written it as "class" or as
        // "type" depending on its version. A "template" property, read below, wins over either.
        std::string address = object.value("class", object.value("type", ""));
        Data overrides = Data::Map();
        for (const Json& property : object.value("properties", Json::array())) {
            const std::string name = property.at("name");
            if (name == "template") {
                address = property.at("value").get<std::string>();
                // The address is not a setting of the template, so it is kept out of the
                // overrides.
                continue;
            }
            overrides.Set(name, Value(property));
        }
        if (address.empty()) throw Problem(object, "a placed object needs a template (its class or \"template\")");
        const glm::dvec2 at = glm::dvec2{object.at("x").get<double>(), object.at("y").get<double>()} + offset;
        Data entry = Data::Map();
        entry.Set("template", Data::String(address));
        entry.Set("name", Data::String(object.value("name", "")));
        entry.Set("at", Point(at));
        // Tiled's angles grow clockwise; with y pointing up they grow counter-clockwise, hence the
        // sign: 90 becomes -90.
        entry.Set("rotation", Data::Float(-object.value("rotation", 0.0)));
        entry.Set("overrides", std::move(overrides));
        _objects.Items().push_back(std::move(entry));
    }

    // A closed shape, counter-clockwise.
    Polygon Solid(const Json& object, glm::dvec2 offset) {
        // Outline would treat an ellipse as its bounding rectangle, and a polyline as if it were
        // closed, so these are turned away first.
        if (object.contains("polyline") || object.value("ellipse", false) || object.value("point", false)) {
            throw Problem(object, "only rectangles and polygons can be solid");
        }
        Polygon polygon = Outline(object, offset);
        if (polygon.size() < 3 || std::abs(physics::SignedArea2(polygon)) <= 0.0f) {
            throw Problem(object, "the shape has no area");
        }
        // Flipping y also flips the winding: the corner order Outline gives a plain rectangle
        // comes out clockwise in world space and is reversed here.
        if (physics::SignedArea2(polygon) < 0.0f) std::ranges::reverse(polygon);
        return polygon;
    }

    // The object's points in world units, rotated as Tiled turns it (clockwise about its position).
    Polygon Outline(const Json& object, glm::dvec2 offset) const {
        const glm::dvec2 origin = glm::dvec2{object.at("x").get<double>(), object.at("y").get<double>()} + offset;
        std::vector<glm::dvec2> local;
        // On a const object, operator[] must not be given a key that is absent, so contains() is
        // asked first.
        const Json* points = object.contains("polygon")    ? &object["polygon"]
                             : object.contains("polyline") ? &object["polyline"]
                                                           : nullptr;
        if (points) {
            for (const Json& point : *points)
                local.emplace_back(point.at("x").get<double>(), point.at("y").get<double>());
        } else {
            const double w = object.value("width", 0.0);
            const double h = object.value("height", 0.0);
            local = {{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}};
        }
        // The turn happens in pixels, before y is flipped, which is what makes a positive angle
        // clockwise. At 90 degrees the local point (10, 0) becomes (0, 10), straight below the
        // object's position. The layer offset is part of the origin and is not turned.
        const double angle = glm::radians(object.value("rotation", 0.0));
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        Polygon polygon;
        for (const glm::dvec2 p : local)
            polygon.push_back(World(origin + glm::dvec2{c * p.x - s * p.y, s * p.x + c * p.y}));
        return polygon;
    }

    // Pixels to units with y flipped about the map's height: in a map 320 pixels high at 16 pixels
    // per unit, (32, 304) becomes (2, 1).
    glm::vec2 World(glm::dvec2 pixels) const {
        return {static_cast<float>(pixels.x / _ppu), static_cast<float>((_heightPx - pixels.y) / _ppu)};
    }

    Data Point(glm::dvec2 pixels) const {
        const glm::vec2 p = World(pixels);
        return Data::List({Data::Float(p.x), Data::Float(p.y)});
    }

    // Takes points already in world units, as Outline and Solid return them, whereas Point takes
    // pixels and converts them itself.
    static Data Points(const Polygon& polygon) {
        Data list = Data::List();
        for (const glm::vec2 p : polygon) list.Items().push_back(Data::List({Data::Float(p.x), Data::Float(p.y)}));
        return list;
    }

    // Tiled writes colours as #AARRGGBB; the game reads #RRGGBBAA.
    std::string Color(const Json& property) const {
        const std::string value = property.at("value");
        // Nine characters means that alpha is present, and it moves to the end: "#80ff0000"
        // becomes "#ff000080". A "#RRGGBB" value passes through as it is.
        if (value.size() == 9) return "#" + value.substr(3) + value.substr(1, 2);
        return value;
    }

    // The declared type decides, not how the number is written, so a float property saved as 2
    // still becomes a Float. A property without a type counts as a string.
    Data Value(const Json& property) const {
        const std::string type = property.value("type", "string");
        const Json& value = property.at("value");
        if (type == "bool") return Data::Bool(value.get<bool>());
        if (type == "int") return Data::Int(value.get<std::int64_t>());
        if (type == "float") return Data::Float(value.get<double>());
        if (type == "color") return Data::String(Color(property));
        if (type == "string" || type == "file") return Data::String(value.get<std::string>());
        throw ContentError(fmt::format("{}: property \"{}\" has a type that stages cannot use: {}", _file,
                                       property.value("name", ""), type));
    }

    // Returns the error for the caller to throw, naming the object by id and name so that it can
    // be found in the editor.
    ContentError Problem(const Json& object, std::string_view message) const {
        return ContentError(
            fmt::format("{}: object {} \"{}\": {}", _file, object.value("id", 0), object.value("name", ""), message));
    }

    // Held by reference, so the parsed map has to outlive the compiler.
    const Json& _map;
    std::string _file;
    double _heightPx = 0;
    double _ppu = 1;
    std::string _fill = kDefaultFill;
    std::string _edge = kDefaultEdge;
    double _edgeWidth = kDefaultEdgeWidth;
    std::string _fillTexture;
    std::string _edgeTexture;
    // Kept as polygons instead of Data because MergeOutlines needs them all together at the end.
    std::vector<Polygon> _terrain;
    Data _lines = Data::List();
    Data _tiles = Data::List();
    Data _platforms = Data::List();
    Data _cameraBounds;
    Data _objects = Data::List();
};

}  // namespace

Data CompileTiledMap(std::string_view json, const std::string& file) {
    Json map;
    try {
        map = Json::parse(json);
    } catch (const Json::exception& error) {
        throw ContentError(fmt::format("{}: {}", file, error.what()));
    }
    // Missing keys and values of the wrong type surface as JSON exceptions while compiling; they
    // are rethrown with the file name, which the compiler's own ContentErrors already carry.
    try {
        return Compiler(map, file).Compile();
    } catch (const Json::exception& error) {
        throw ContentError(fmt::format("{}: {}", file, error.what()));
    }
}

}  // namespace yk::stage
