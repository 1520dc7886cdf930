#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace physics {

/// Cuts a simple polygon (either winding, convex or not) into convex pieces of at most `maxVertices` corners, each
/// counter-clockwise. Repeated points and straight-through corners are dropped first; a polygon with no area gives
/// nothing. The pieces cover the polygon exactly.
std::vector<std::vector<glm::vec2>> DecomposeConvex(std::span<const glm::vec2> polygon, std::size_t maxVertices = 8);

/// Twice the signed area: positive for a counter-clockwise polygon.
float SignedArea2(std::span<const glm::vec2> polygon);

}  // namespace physics
