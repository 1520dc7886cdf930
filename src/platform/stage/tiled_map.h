// Stages are drawn as Tiled maps (JSON) and compiled into plain data for the game.
#pragma once

#include <string>
#include <string_view>

#include "platform/assets/data.h"

namespace yk::stage {

/// Compiles a Tiled map in JSON into a stage's data. Object layers are read by name:
///
/// - "Terrain": polygons and rectangles are solid ground, polylines are ground lines stood on from above (draw them
///   from left to right). Shapes that touch along their edges become one seamless outline.
/// - "Terrain" as a tile layer (saved as CSV): every cell with a tile is solid ground, with one seamless outline
///   around each region.
/// - "Platforms": rectangles and polygons are one-way platforms.
/// - "Camera": one rectangle or polygon, the bounds of the camera.
/// - any other: placed templates. The address is the object's class (or its "template" property); every other
///   property overrides a parameter of the template, or a field when named "Component.field".
///
/// Tiled's pixels become world units at the map's tile width per unit (or its "pixelsPerUnit" property), with y up
/// and the map's bottom left corner at the origin. The map's "fill", "edge" and "edgeWidth" properties colour the
/// terrain; its "fillTexture" and "edgeTexture" name pictures that repeat over it instead. Throws ContentError naming
/// `file` and the object on anything it cannot use.
Data CompileTiledMap(std::string_view json, const std::string& file);

}  // namespace yk::stage
