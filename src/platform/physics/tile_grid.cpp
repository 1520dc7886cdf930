/*
 * Stores which cells of a grid are filled and turns them into closed outlines. Outlines collects
 * the directed sides between filled and empty cells, follows them from corner to corner into
 * loops, drops the points on straight runs and scales the rest to world units. Since the filled
 * side is on the left, with y up an outer outline runs counterclockwise and a hole clockwise.
 */
#include "platform/physics/tile_grid.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace physics {
namespace {

// Ends are grid corners, not cells, so they run up to and including the width and height.
struct Edge {
    glm::ivec2 from;
    glm::ivec2 to;
    bool used = false;
};

struct VertexOrder {
    bool operator()(glm::ivec2 a, glm::ivec2 b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

// Positive when `b` turns left from `a`, negative when right, zero when they are parallel.
int Cross(glm::ivec2 a, glm::ivec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Every cell side between a filled and an empty cell, directed so that the filled cell lies on its left.
std::vector<Edge> BoundaryEdges(const TileGrid& grid) {
    std::vector<Edge> edges;
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            if (!grid.HasTile({x, y})) continue;
            // HasTile is false outside the grid, so cells on the border get their outer sides here
            // as well.
            if (!grid.HasTile({x, y - 1})) edges.push_back({{x, y}, {x + 1, y}});
            if (!grid.HasTile({x + 1, y})) edges.push_back({{x + 1, y}, {x + 1, y + 1}});
            if (!grid.HasTile({x, y + 1})) edges.push_back({{x + 1, y + 1}, {x, y + 1}});
            if (!grid.HasTile({x - 1, y})) edges.push_back({{x, y + 1}, {x, y}});
        }
    }
    return edges;
}

// Where two regions meet at a corner, turning left keeps each loop round its own region.
std::size_t NextEdge(const std::vector<Edge>& edges, const std::vector<std::size_t>& leaving, std::size_t current,
                     std::size_t first) {
    const glm::ivec2 direction = edges[current].to - edges[current].from;
    std::size_t best = edges.size();
    for (const std::size_t candidate : leaving) {
        // The first edge stays eligible though used, because reaching it again is what closes the
        // loop.
        if (edges[candidate].used && candidate != first) continue;
        // With tiles (0, 0) and (1, 1), arriving at corner (1, 1) with direction (0, 1), leaving
        // by (-1, 0) gives 1 and by (1, 0) gives -1; the first is taken and the loop stays round
        // tile (0, 0).
        if (best == edges.size() || Cross(direction, edges[candidate].to - edges[candidate].from) > 0) best = candidate;
    }
    return best;
}

// Keeps only the corners where the outline turns.
std::vector<glm::ivec2> Corners(const std::vector<glm::ivec2>& loop) {
    std::vector<glm::ivec2> corners;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero at
        // i = 0.
        const glm::ivec2 previous = loop[(i + loop.size() - 1) % loop.size()];
        const glm::ivec2 next = loop[(i + 1) % loop.size()];
        if (Cross(loop[i] - previous, next - loop[i]) != 0) corners.push_back(loop[i]);
    }
    return corners;
}

}  // namespace

TileGrid::TileGrid(int width, int height, float cellSize, glm::vec2 origin)
    : _width(width), _height(height), _cellSize(cellSize), _origin(origin) {
    // Written as a negated comparison so that NaN is refused too. A zero width or height is
    // allowed and gives no outlines.
    if (width < 0 || height < 0 || !(cellSize > 0.0f)) {
        throw std::invalid_argument(fmt::format("a tile grid of {} x {} cells of {}", width, height, cellSize));
    }
    _cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
}

bool TileGrid::HasTile(glm::ivec2 cell) const {
    if (cell.x < 0 || cell.y < 0 || cell.x >= _width || cell.y >= _height) return false;
    // Cells are stored row by row: in a grid 4 wide, cell (1, 2) is at 2 * 4 + 1 = 9.
    return _cells[static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(_width) +
                  static_cast<std::size_t>(cell.x)];
}

void TileGrid::SetTile(glm::ivec2 cell, bool filled) {
    if (cell.x < 0 || cell.y < 0 || cell.x >= _width || cell.y >= _height) {
        throw std::out_of_range(fmt::format("cell {}, {} is outside a {} x {} grid", cell.x, cell.y, _width, _height));
    }
    _cells[static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(cell.x)] =
        filled;
}

glm::ivec2 TileGrid::CellOf(glm::vec2 point) const {
    const glm::vec2 local = (point - _origin) / _cellSize;
    // Floor, not truncation: a local x of -0.5 belongs to cell -1, not 0. The result may lie
    // outside the grid.
    return {static_cast<int>(std::floor(local.x)), static_cast<int>(std::floor(local.y))};
}

glm::vec2 TileGrid::CellCenter(glm::ivec2 cell) const {
    return _origin + (glm::vec2(cell) + glm::vec2(0.5f)) * _cellSize;
}

std::vector<ChainShape> TileGrid::Outlines() const {
    std::vector<Edge> edges = BoundaryEdges(*this);
    std::map<glm::ivec2, std::vector<std::size_t>, VertexOrder> leaving;
    for (std::size_t i = 0; i < edges.size(); ++i) leaving[edges[i].from].push_back(i);

    std::vector<ChainShape> outlines;
    // Each edge not yet used starts a new loop, so separate regions and holes get chains of their
    // own.
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (edges[first].used) continue;
        std::vector<glm::ivec2> loop;
        std::size_t current = first;
        do {
            edges[current].used = true;
            loop.push_back(edges[current].from);
            current = NextEdge(edges, leaving[edges[current].to], current, first);
        } while (current != first && current != edges.size());

        // The loop flag closes the chain; the starting point is not repeated at the end.
        ChainShape chain{.loop = true};
        for (const glm::ivec2 corner : Corners(loop)) chain.points.push_back(_origin + glm::vec2(corner) * _cellSize);
        outlines.push_back(std::move(chain));
    }
    return outlines;
}

}  // namespace physics
