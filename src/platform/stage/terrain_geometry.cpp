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
// Ground is outline whose outward side points at most this far from straight up (the cosine: 60 degrees).
constexpr float kGroundFacing = 0.5f;
// How far (units) a ground edge reaches past the corner where its run of ground ends.
constexpr float kGroundLip = 0.15f;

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

render::Vertex VertexAt(glm::vec2 point, render::Color32 color, glm::vec2 uv = {0, 0}) {
    return {.position = {point, 0.0f}, .color = color, .uv0 = uv};
}

glm::vec2 Outward(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = glm::normalize(to - from);
    return {d.y, -d.x};  // the solid side is on the left
}

// One run of ground, two points or more, going right to left as outlines go over the top of what they hold.
void AddGroundRun(TerrainMesh& mesh, Polygon run, const GroundEdge& edge, render::Color32 color) {
    const std::size_t count = run.size();
    std::vector<glm::vec2> offsets(count);  // the picture's "down" at each point, scaled to keep its height
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 before = i > 0 ? Outward(run[i - 1], run[i]) : Outward(run[i], run[i + 1]);
        const glm::vec2 after = i + 1 < count ? Outward(run[i], run[i + 1]) : before;
        glm::vec2 miter = before + after;
        miter = glm::dot(miter, miter) > 1e-8f ? glm::normalize(miter) : after;
        offsets[i] = miter * std::min(1.0f / std::max(glm::dot(miter, after), 1e-3f), kMaxMiter);
    }
    run.front() -= glm::normalize(run[1] - run[0]) * kGroundLip;
    run.back() += glm::normalize(run[count - 1] - run[count - 2]) * kGroundLip;
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    float u = run.front().x / edge.length;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) u -= glm::length(run[i] - run[i - 1]) / edge.length;
        mesh.vertices.push_back(VertexAt(run[i] + offsets[i] * edge.surface, color, {u, 0.0f}));
        mesh.vertices.push_back(VertexAt(run[i] - offsets[i] * (edge.height - edge.surface), color, {u, 1.0f}));
    }
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t a = first + 2 * i;
        mesh.indices.insert(mesh.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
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

bool FacesUp(glm::vec2 direction) {
    const float length = glm::length(direction);
    return length > kWeld && -direction.x / length >= kGroundFacing;
}

void TerrainMesh::AddFill(const Polygon& polygon, render::Color color, float tile) {
    const render::Color32 packed = render::ToColor32(color);
    const auto uv = [&](glm::vec2 p) { return tile > 0.0f ? glm::vec2{p.x, -p.y} / tile : glm::vec2{0, 0}; };
    for (const auto& piece : physics::DecomposeConvex(polygon, 64)) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const glm::vec2 point : piece) vertices.push_back(VertexAt(point, packed, uv(point)));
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

void TerrainMesh::AddGroundEdge(const Polygon& outline, bool loop, const GroundEdge& edge, render::Color color) {
    const std::size_t count = outline.size();
    if (count < 2 || edge.length <= 0.0f || edge.height <= 0.0f) return;
    const std::size_t segments = loop ? count : count - 1;
    std::vector<bool> up(segments);
    for (std::size_t i = 0; i < segments; ++i) up[i] = FacesUp(outline[(i + 1) % count] - outline[i]);
    // A loop is walked from the start of one of its runs, so that no run is cut where the loop closes.
    std::size_t start = 0;
    if (loop) {
        for (std::size_t i = 0; i < segments; ++i) {
            if (up[i] && !up[(i + segments - 1) % segments]) {
                start = i;
                break;
            }
        }
    }
    const render::Color32 packed = render::ToColor32(color);
    for (std::size_t k = 0; k < segments;) {
        if (!up[(start + k) % segments]) {
            ++k;
            continue;
        }
        Polygon run{outline[(start + k) % count]};
        for (; k < segments && up[(start + k) % segments]; ++k) run.push_back(outline[(start + k + 1) % count]);
        AddGroundRun(*this, std::move(run), edge, packed);
    }
}

}  // namespace yk::stage
