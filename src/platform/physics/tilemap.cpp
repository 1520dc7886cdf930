/*
 * Keeps a tile map as rows of text and derives from them a grid of filled cells, from which the
 * collider takes its outlines. The grid is built on first use and dropped when the rows are
 * replaced, while an edit of one tile changes text and grid together. A change ends by telling the
 * colliders on the same object to regenerate.
 */
#include "platform/physics/tilemap.h"

#include <algorithm>

#include "platform/objects/game_object.h"

namespace yk {
namespace {

constexpr char kTile = '#';

}  // namespace

void Tilemap::Describe(Type<Tilemap>& type) {
    type.Field("rows", &Tilemap::_rows).Field("cellSize", &Tilemap::_cellSize).Field("origin", &Tilemap::_origin);
}

// The longest row sets the width, and shorter rows leave the rest of their cells empty. Of three
// rows, y = 0 reads _rows[2].
const physics::TileGrid& Tilemap::Cells() const {
    if (_grid) return *_grid;
    int width = 0;
    for (const std::string& row : _rows) width = std::max(width, static_cast<int>(row.size()));
    const int height = static_cast<int>(_rows.size());
    _grid.emplace(width, height, _cellSize, _origin);
    for (int y = 0; y < height; ++y) {
        const std::string& row = _rows[static_cast<std::size_t>(height - 1 - y)];  // the first row is the top
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            if (row[static_cast<std::size_t>(x)] == kTile) _grid->SetTile({x, y}, true);
        }
    }
    return *_grid;
}

void Tilemap::Awake() {
    Changed();  // a collider made before it has nothing to show yet
}

void Tilemap::Resize(int width, int height, float cellSize, glm::vec2 origin) {
    SetRows(
        std::vector<std::string>(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.')),
        cellSize, origin);
}

void Tilemap::SetRows(std::vector<std::string> rows, float cellSize, glm::vec2 origin) {
    _rows = std::move(rows);
    _cellSize = cellSize;
    _origin = origin;
    // The old grid has to go before Changed(), since the colliders take their outlines from
    // Grid().
    _grid.reset();
    Changed();
}

void Tilemap::SetTile(glm::ivec2 cell, bool filled) {
    if (cell.x < 0 || cell.y < 0 || cell.x >= Cells().Width() || cell.y >= Cells().Height()) return;
    // Setting a cell to what it already holds stops here and spares the colliders a rebuild.
    if (Cells().HasTile(cell) == filled) return;
    std::string& row = _rows[static_cast<std::size_t>(Cells().Height() - 1 - cell.y)];
    // A row may be shorter than the grid is wide: filling column 4 of a row of 2 pads it to 5
    // first.
    if (row.size() <= static_cast<std::size_t>(cell.x)) row.resize(static_cast<std::size_t>(cell.x) + 1, '.');
    // The Cells() calls above have built _grid, so it can be written directly.
    _grid->SetTile(cell, filled);
    row[static_cast<std::size_t>(cell.x)] = filled ? kTile : '.';
    Changed();
}

void Tilemap::Changed() {
    for (TilemapCollider2D* collider : Owner().GetComponents<TilemapCollider2D>()) collider->Regenerate();
}

glm::ivec2 Tilemap::WorldToCell(glm::vec3 world) const {
    return Cells().CellOf(glm::vec2(GetTransform().InverseTransformPoint(world)));
}

glm::vec3 Tilemap::GetCellCenterWorld(glm::ivec2 cell) const {
    return GetTransform().TransformPoint({Cells().CellCenter(cell), 0.0f});
}

void TilemapCollider2D::Describe(Type<TilemapCollider2D>& type) {
    type.Base<Collider2D>();
}

std::vector<physics::Shape> TilemapCollider2D::Shapes() const {
    const Tilemap* tiles = GetComponent<Tilemap>();
    if (!tiles) return {};
    std::vector<physics::Shape> shapes;
    for (physics::ChainShape& outline : tiles->Grid().Outlines()) {
        for (glm::vec2& point : outline.points) point += Offset();
        shapes.emplace_back(std::move(outline));
    }
    return shapes;
}

}  // namespace yk

YK_COMPONENT(yk::Tilemap)
YK_COMPONENT(yk::TilemapCollider2D)
