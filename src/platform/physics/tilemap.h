// A grid of square tiles on a scene object, and the collider made of its filled cells.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/objects/type.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/tile_grid.h"

namespace yk {

/// Square cells laid in the object's local space, row 0 at the bottom, starting at `origin`. Data gives the cells as
/// rows of text from the top row down, '#' for a tile and anything else for none. Cells are named by column and row
/// and may lie outside the grid (they hold no tile).
class Tilemap final : public Component {
public:
    static void Describe(Type<Tilemap>& type);

    const physics::TileGrid& Grid() const { return Cells(); }
    /// Makes the grid `width` x `height` cells of `cellSize`, all empty.
    void Resize(int width, int height, float cellSize = 1.0f, glm::vec2 origin = {0.0f, 0.0f});
    /// Rows of text from the top row down, '#' for a tile.
    void SetRows(std::vector<std::string> rows, float cellSize = 1.0f, glm::vec2 origin = {0.0f, 0.0f});
    void SetTile(glm::ivec2 cell, bool filled);
    bool HasTile(glm::ivec2 cell) const { return Cells().HasTile(cell); }

    /// The cell under a world point, and the world centre of a cell.
    glm::ivec2 WorldToCell(glm::vec3 world) const;
    glm::vec3 GetCellCenterWorld(glm::ivec2 cell) const;

    void Awake() override;

private:
    const physics::TileGrid& Cells() const;
    void Changed();

    std::vector<std::string> _rows;
    float _cellSize = 1.0f;
    glm::vec2 _origin{0.0f, 0.0f};
    mutable std::optional<physics::TileGrid> _grid;
};

/// The merged outlines of the filled cells of the tile map on its object: one loop around each region and hole,
/// with no joint along a straight run, so that a shape sliding over never snags. The loops are hollow.
class TilemapCollider2D final : public Collider2D {
public:
    static void Describe(Type<TilemapCollider2D>& type);
    std::vector<physics::Shape> Shapes() const override;
    /// Takes the tile map's cells again.
    void Regenerate() { Refresh(); }
};

}  // namespace yk
