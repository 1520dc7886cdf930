// Geometry of stage terrain: shapes that touch merged into seamless outlines, and the meshes that draw them.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/draw_list.h"

namespace yk::stage {

using Polygon = std::vector<glm::vec2>;

/// The outlines of the union of simple polygons that meet only along their edges (sharing whole edges or parts of
/// them, as shapes snapped to a grid do) or at corners: every stretch where two shapes meet is gone, so a shape
/// sliding across never finds a joint there. Each outline is a loop with the solid side on its left, counter-clockwise
/// around a region and clockwise around a hole; corners on a straight run are dropped.
std::vector<Polygon> MergeOutlines(const std::vector<Polygon>& polygons);

/// Triangles that cover a terrain shape and a strip of `width` along the solid side of each outline.
struct TerrainMesh {
    std::vector<render::Vertex> vertices;
    std::vector<std::uint32_t> indices;

    void AddFill(const Polygon& polygon, render::Color color);
    void AddEdgeStrip(const Polygon& outline, bool loop, float width, render::Color color);
};

}  // namespace yk::stage
