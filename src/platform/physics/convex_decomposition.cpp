/*
 * Cuts a simple polygon into convex pieces of limited size. DecomposeConvex first cleans the
 * outline and makes it counter-clockwise, which the later steps rely on. It then keeps an outline
 * that is already convex and small enough, or clips it into triangles and joins neighbours again
 * while they stay convex. Until the end, pieces are lists of indices into the cleaned points, so a
 * shared edge is found by comparing integers, not coordinates.
 */
#include "platform/physics/convex_decomposition.h"

#include <algorithm>
#include <cmath>

namespace physics {
namespace {

// Points closer than this (units) are one point; it is below the solver's own welding distance.
constexpr float kWeldDistance = 0.001f;
// A corner whose turn spans less than this (twice the triangle area, in square units) goes straight through.
constexpr float kStraightCross = 1e-7f;

using Piece = std::vector<int>;

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Positive for a left turn at b, negative for a right turn, zero when straight: (0,0), (1,0),
// (1,1) gives 1.
float Turn(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Cross(b - a, c - b);
}

// Drops repeated points, including a last one that repeats the first, then straight corners. Fewer
// than three points may be left, which the caller has to check.
std::vector<glm::vec2> Clean(std::span<const glm::vec2> polygon) {
    std::vector<glm::vec2> points;
    for (const glm::vec2 point : polygon) {
        if (points.empty() || glm::distance(points.back(), point) > kWeldDistance) points.push_back(point);
    }
    while (points.size() > 1 && glm::distance(points.front(), points.back()) <= kWeldDistance) points.pop_back();

    // Dropping one straight corner can make its neighbour straight, so go round until nothing changes.
    for (bool changed = true; changed && points.size() >= 3;) {
        changed = false;
        for (std::size_t i = 0; i < points.size() && points.size() >= 3; ++i) {
            const glm::vec2 prev = points[(i + points.size() - 1) % points.size()];
            const glm::vec2 next = points[(i + 1) % points.size()];
            // A spike that runs straight back on itself also has a turn of zero and goes too.
            if (std::abs(Turn(prev, points[i], next)) <= kStraightCross) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    return points;
}

// Needs a counter-clockwise triangle. Points on its border count as inside, so an outline point
// touching the cut blocks the ear.
bool InsideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Turn(a, b, p) >= 0.0f && Turn(b, c, p) >= 0.0f && Turn(c, a, p) >= 0.0f;
}

bool IsEar(const std::vector<glm::vec2>& points, const std::vector<int>& ring, std::size_t i) {
    const std::size_t n = ring.size();
    const int a = ring[(i + n - 1) % n];
    const int b = ring[i];
    const int c = ring[(i + 1) % n];
    // A reflex or straight corner is never an ear.
    if (Turn(points[a], points[b], points[c]) <= 0.0f) return false;
    return std::ranges::none_of(ring, [&](int other) {
        return other != a && other != b && other != c && InsideTriangle(points[other], points[a], points[b], points[c]);
    });
}

// Ear clipping over a counter-clockwise polygon.
std::vector<Piece> Triangulate(const std::vector<glm::vec2>& points) {
    // Each round cuts off one corner, so n points give n - 2 triangles: an L of six corners gives
    // four. Needs at least three points.
    std::vector<int> ring(points.size());
    std::iota(ring.begin(), ring.end(), 0);
    std::vector<Piece> triangles;
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        std::size_t ear = n;
        for (std::size_t i = 0; i < n && ear == n; ++i) {
            if (IsEar(points, ring, i)) ear = i;
        }
        // A self-touching outline may leave no proper ear; cutting the sharpest convex corner still makes progress.
        if (ear == n) {
            float best = -std::numeric_limits<float>::infinity();
            for (std::size_t i = 0; i < n; ++i) {
                const float turn = Turn(points[ring[(i + n - 1) % n]], points[ring[i]], points[ring[(i + 1) % n]]);
                if (turn > best) {
                    best = turn;
                    ear = i;
                }
            }
        }
        // Previous, ear, next keeps the triangle in the ring's counter-clockwise order.
        triangles.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    triangles.push_back(ring);
    return triangles;
}

// The small tolerance keeps rounding on a nearly straight corner from blocking a join.
bool IsConvex(const std::vector<glm::vec2>& points, const Piece& piece) {
    const std::size_t n = piece.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Turn(points[piece[i]], points[piece[(i + 1) % n]], points[piece[(i + 2) % n]]) < -kStraightCross) {
            return false;
        }
    }
    return true;
}

// Joins two pieces across their shared edge u-v (u->v in `a`, v->u in `b`).
Piece Join(const Piece& a, std::size_t ua, const Piece& b, std::size_t vb) {
    // Joining {0, 1, 2} and {1, 0, 3} across the edge 0-1 gives {1, 2, 0, 3}: all of `a` starting
    // at v, then what `b` has besides u and v.
    Piece joined;
    for (std::size_t k = 0; k < a.size(); ++k) joined.push_back(a[(ua + 1 + k) % a.size()]);  // v ... u
    for (std::size_t k = 1; k + 1 < b.size(); ++k)
        joined.push_back(b[(vb + 1 + k) % b.size()]);  // after u ... before v
    return joined;
}

std::optional<Piece> TryJoin(const std::vector<glm::vec2>& points, const Piece& a, const Piece& b,
                             std::size_t maxVertices) {
    // The two ends of the shared edge are in both pieces but counted once in the union, so two
    // triangles make four corners.
    if (a.size() + b.size() - 2 > maxVertices) return std::nullopt;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int u = a[i];
        const int v = a[(i + 1) % a.size()];
        for (std::size_t j = 0; j < b.size(); ++j) {
            // Both pieces run counter-clockwise, so they pass their shared edge in opposite
            // directions.
            if (b[j] != v || b[(j + 1) % b.size()] != u) continue;
            Piece joined = Join(a, i, b, j);
            if (IsConvex(points, joined)) return joined;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Greedily removes the diagonals between triangles while the union stays convex and small enough.
std::vector<Piece> Merge(const std::vector<glm::vec2>& points, std::vector<Piece> pieces, std::size_t maxVertices) {
    // Starts over after every join, as the grown piece may now fit one that was turned down
    // before. Each join leaves one piece fewer, so it ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                if (auto joined = TryJoin(points, pieces[i], pieces[j], maxVertices)) {
                    pieces[i] = std::move(*joined);
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    return pieces;
}

}  // namespace

// Twice the area, positive for counter-clockwise: a unit square gives 2, or -2 when listed
// clockwise.
float SignedArea2(std::span<const glm::vec2> polygon) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) sum += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return sum;
}

// Returns nothing for an outline with fewer than three distinct corners or practically no area.
// `maxVertices` limits only the joining: triangles are never cut further, so a limit below 3 still
// yields triangles.
std::vector<std::vector<glm::vec2>> DecomposeConvex(std::span<const glm::vec2> polygon, std::size_t maxVertices) {
    std::vector<glm::vec2> points = Clean(polygon);
    if (points.size() < 3 || std::abs(SignedArea2(points)) <= kStraightCross) return {};
    // The ear, inside and convexity tests all take a left turn as convex, so a clockwise outline
    // is reversed first.
    if (SignedArea2(points) < 0.0f) std::ranges::reverse(points);

    std::vector<int> all(points.size());
    std::iota(all.begin(), all.end(), 0);
    const std::vector<Piece> pieces = points.size() <= maxVertices && IsConvex(points, all)
                                          ? std::vector<Piece>{all}
                                          : Merge(points, Triangulate(points), maxVertices);

    std::vector<std::vector<glm::vec2>> result;
    for (const Piece& piece : pieces) {
        std::vector<glm::vec2> corners;
        for (const int index : piece) corners.push_back(points[index]);
        // Leaves out slivers, which forced cuts on a self-touching outline can produce.
        if (std::abs(SignedArea2(corners)) > kStraightCross) result.push_back(std::move(corners));
    }
    return result;
}

}  // namespace physics
