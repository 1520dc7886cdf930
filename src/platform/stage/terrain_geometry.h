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

/// A picture laid along the top of the ground: `length` units long before it repeats, `height` units high, with the
/// surface that feet stand on `surface` units below its top.
struct GroundEdge {
    float length = 1;
    float height = 1;
    float surface = 0;
};

/// Triangles that cover a terrain shape and a strip of `width` along the solid side of each outline.
struct TerrainMesh {
    std::vector<render::Vertex> vertices;
    std::vector<std::uint32_t> indices;

    /// The shape's triangles. With a `tile` above 0 a texture repeats over them every `tile` units, fixed to the
    /// world so that neighbouring shapes join without a seam.
    void AddFill(const Polygon& polygon, render::Color color, float tile = 0);
    void AddEdgeStrip(const Polygon& outline, bool loop, float width, render::Color color);
    /// The edge picture along every run of the outline that faces upwards enough to stand on (walls and undersides
    /// get none), its surface on the outline. It repeats with the world's x on level ground, and each run reaches a
    /// little past its end corners so that the lip overhangs a wall.
    void AddGroundEdge(const Polygon& outline, bool loop, const GroundEdge& edge, render::Color color);
};

/// Whether a stretch of outline running along `direction`, solid on its left, is ground that can be stood on.
bool FacesUp(glm::vec2 direction);

}  // namespace yk::stage
