/*
 * Rectangles in floats and in whole pixels, each a corner and a size; only the float one answers
 * questions of position, with its far edges left out.
 */
#pragma once

#include <glm/glm.hpp>

namespace render {

/// An axis-aligned rectangle: the corner with the smallest coordinates, then the size.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const Rect&) const = default;
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The low edges are inside and the high ones outside: {0, 0, 10, 10} contains (0, 0) but not
    // (10, 5).
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.y >= y && point.x < XMax() && point.y < YMax();
    }
    // Strict comparisons, so rectangles that only share an edge do not overlap.
    bool Overlaps(const Rect& other) const {
        return other.XMax() > x && other.x < XMax() && other.YMax() > y && other.y < YMax();
    }
};

/// A rectangle of whole pixels.
struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const RectInt&) const = default;
};

}  // namespace render
