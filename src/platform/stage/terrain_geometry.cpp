#include "platform/stage/terrain_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physics/convex_decomposition.h"

namespace yk::stage {
namespace {

// Points closer than this (units) are one point, and a point this close to an edge lies on it.
constexpr float kWeld = 1e-3f;
// A strip corner never reaches further in than this many strip widths, however sharp the corner.
constexpr float kMaxMiter = 2.0f;

using Key = std::pair<std::int64_t, std::int64_t>;

Key KeyOf(glm::vec2 p) {
    return {std::llround(p.x / kWeld), std::llround(p.y / kWeld)};
}

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool OnSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float length = glm::length(ab);
    if (length < kWeld) return false;
    if (std::abs(Cross(ab, p - a)) / length > kWeld) return false;
    const float along = glm::dot(p - a, ab) / length;
    return along > kWeld && along < length - kWeld;
}

struct Edge {
    glm::vec2 from;
    glm::vec2 to;
};

// Every edge of every polygon, counter-clockwise, cut wherever a corner of another polygon lies on it.
std::vector<Edge> SplitEdges(const std::vector<Polygon>& polygons) {
    std::vector<glm::vec2> corners;
    for (const Polygon& polygon : polygons) corners.insert(corners.end(), polygon.begin(), polygon.end());
    std::vector<Edge> edges;
    for (Polygon polygon : polygons) {
        if (polygon.size() < 3) continue;
        if (physics::SignedArea2(polygon) < 0.0f) std::ranges::reverse(polygon);
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const glm::vec2 a = polygon[i];
            const glm::vec2 b = polygon[(i + 1) % polygon.size()];
            std::vector<glm::vec2> cuts;
            for (const glm::vec2 corner : corners) {
                if (OnSegment(corner, a, b)) cuts.push_back(corner);
            }
            std::ranges::sort(cuts, {}, [&](glm::vec2 p) { return glm::dot(p - a, b - a); });
            glm::vec2 from = a;
            for (const glm::vec2 cut : cuts) {
                if (KeyOf(cut) == KeyOf(from)) continue;
                edges.push_back({from, cut});
                from = cut;
            }
            if (KeyOf(from) != KeyOf(b)) edges.push_back({from, b});
        }
    }
    return edges;
}

Polygon WithoutStraightCorners(const Polygon& loop) {
    Polygon kept;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const glm::vec2 before = loop[(i + loop.size() - 1) % loop.size()];
        const glm::vec2 here = loop[i];
        const glm::vec2 after = loop[(i + 1) % loop.size()];
        const glm::vec2 in = here - before;
        const glm::vec2 out = after - here;
        const bool straight =
            std::abs(Cross(in, out)) <= kWeld * glm::length(in) * glm::length(out) && glm::dot(in, out) > 0.0f;
        if (!straight) kept.push_back(here);
    }
    return kept;
}

render::Vertex VertexAt(glm::vec2 point, render::Color32 color) {
    return {.position = {point, 0.0f}, .color = color};
}

}  // namespace

std::vector<Polygon> MergeOutlines(const std::vector<Polygon>& polygons) {
    // Where two shapes meet, their edges run both ways and cancel.
    std::multimap<std::pair<Key, Key>, std::size_t> byEnds;
    const std::vector<Edge> edges = SplitEdges(polygons);
    std::vector<bool> gone(edges.size(), false);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto reverse = byEnds.find({KeyOf(edges[i].to), KeyOf(edges[i].from)});
        if (reverse != byEnds.end()) {
            gone[i] = gone[reverse->second] = true;
            byEnds.erase(reverse);
            continue;
        }
        byEnds.emplace(std::pair{KeyOf(edges[i].from), KeyOf(edges[i].to)}, i);
    }

    std::multimap<Key, std::size_t> leaving;
    for (const auto& [ends, index] : byEnds) leaving.emplace(ends.first, index);
    std::vector<Polygon> outlines;
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (gone[start]) continue;
        Polygon loop;
        std::size_t edge = start;
        while (!gone[edge]) {
            gone[edge] = true;
            loop.push_back(edges[edge].from);
            auto [first, last] = leaving.equal_range(KeyOf(edges[edge].to));
            const auto next = std::find_if(first, last, [&](const auto& entry) { return !gone[entry.second]; });
            if (next == last) break;
            edge = next->second;
            leaving.erase(next);
        }
        Polygon kept = WithoutStraightCorners(loop);
        if (kept.size() >= 3) outlines.push_back(std::move(kept));
    }
    return outlines;
}

void TerrainMesh::AddFill(const Polygon& polygon, render::Color color) {
    const render::Color32 packed = render::ToColor32(color);
    for (const auto& piece : physics::DecomposeConvex(polygon, 64)) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec2 point : piece) vertices.push_back(VertexAt(point, packed));
        for (std::uint32_t i = 1; i + 1 < piece.size(); ++i)
            indices.insert(indices.end(), {first, first + i, first + i + 1});
    }
}

void TerrainMesh::AddEdgeStrip(const Polygon& outline, bool loop, float width, render::Color color) {
    const std::size_t count = outline.size();
    if (count < 2 || width <= 0.0f) return;
    const render::Color32 packed = render::ToColor32(color);
    const auto inward = [&](std::size_t from, std::size_t to) {
        const glm::vec2 d = glm::normalize(outline[to] - outline[from]);
        return glm::vec2{-d.y, d.x};  // the solid side is on the left
    };
    // Each corner steps in along the mean of its two edges' normals, far enough to keep the strip's width.
    std::vector<glm::vec2> inner(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool hasBefore = loop || i > 0;
        const bool hasAfter = loop || i + 1 < count;
        const glm::vec2 before = hasBefore ? inward((i + count - 1) % count, i) : inward(i, i + 1);
        const glm::vec2 after = hasAfter ? inward(i, (i + 1) % count) : before;
        glm::vec2 miter = before + after;
        miter = glm::dot(miter, miter) > 1e-8f ? glm::normalize(miter) : after;
        const float reach = std::min(width / std::max(glm::dot(miter, after), 1e-3f), width * kMaxMiter);
        inner[i] = outline[i] + miter * reach;
    }
    const std::size_t segments = loop ? count : count - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t j = (i + 1) % count;
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec2 point : {outline[i], outline[j], inner[j], inner[i]})
            vertices.push_back(VertexAt(point, packed));
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

}  // namespace yk::stage
