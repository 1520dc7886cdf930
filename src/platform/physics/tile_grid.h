#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/physics_types.h"

namespace physics {

/// A rectangle of square cells, each filled or empty, laid in the world with row 0 at the bottom. It answers which
/// cell a point falls in and turns the filled cells into merged outlines: one loop around each connected region and
/// one around each hole, solid on the filled side, with no joint between two cells on a straight run. Cells that
/// touch only at a corner are separate regions.
class TileGrid {
public:
    TileGrid(int width, int height, float cellSize = 1.0f, glm::vec2 origin = {0.0f, 0.0f});

    int Width() const { return _width; }
    int Height() const { return _height; }
    float CellSize() const { return _cellSize; }
    glm::vec2 Origin() const { return _origin; }

    /// False outside the grid.
    bool HasTile(glm::ivec2 cell) const;
    void SetTile(glm::ivec2 cell, bool filled);

    /// The cell that contains the point, which may lie outside the grid.
    glm::ivec2 CellOf(glm::vec2 point) const;
    glm::vec2 CellCenter(glm::ivec2 cell) const;

    std::vector<ChainShape> Outlines() const;

private:
    int _width;
    int _height;
    float _cellSize;
    glm::vec2 _origin;
    std::vector<bool> _cells;
};

}  // namespace physics
