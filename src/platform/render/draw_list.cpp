/*
 * Collects sprites, quads and meshes as world-space vertices, indices and draw items. The sprite
 * and quad calls build quads in local space and hand them to AddMesh, which checks, transforms,
 * tints and culls them and appends one item for each mesh it keeps. Culling uses the views of the
 * last SetViews, so they have to be set before anything is added, and a clip has to be added
 * before a mesh refers to it. _quadVertices and _quadIndices are scratch space shared by the calls
 * that cut a sprite into several quads.
 */
#include "platform/render/draw_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace render {

namespace {

Color32 Tint(Color32 vertex, const Color& tint) {
    const Color color = ToColor(vertex);
    return ToColor32({color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a});
}

struct Quad {
    std::array<glm::vec2, 4> positions;  // bottom left, top left, top right, bottom right
    std::array<glm::vec2, 4> uvs;
};

// A flip swaps the edges of the rect and leaves the texture coordinates in place, so the picture
// turns over inside the same rect. With a single flip the corners run the other way round.
Quad MakeQuad(const Rect& rect, glm::vec2 uvBottomLeft, glm::vec2 uvTopRight, const DrawSettings& settings) {
    float left = rect.x;
    float right = rect.XMax();
    float bottom = rect.y;
    float top = rect.YMax();
    if (settings.flipX) std::swap(left, right);
    if (settings.flipY) std::swap(bottom, top);
    return {
        {glm::vec2{left, bottom}, {left, top}, {right, top}, {right, bottom}},
        {uvBottomLeft, glm::vec2{uvBottomLeft.x, uvTopRight.y}, uvTopRight, glm::vec2{uvTopRight.x, uvBottomLeft.y}}};
}

constexpr std::array<std::uint32_t, 6> quadIndices{0, 1, 2, 0, 2, 3};

std::array<Vertex, 4> QuadVertices(const Quad& quad) {
    std::array<Vertex, 4> vertices;
    for (std::size_t i = 0; i < 4; ++i) vertices[i] = {glm::vec3(quad.positions[i], 0), {}, quad.uvs[i], {}};
    return vertices;
}

void AppendQuad(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const Quad& quad) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (const Vertex& vertex : QuadVertices(quad)) vertices.push_back(vertex);
    for (const std::uint32_t corner : quadIndices) indices.push_back(first + corner);
}

// The world rectangle that a local one covers once transformed.
Rect WorldBounds(const glm::mat4& transform, const Rect& local) {
    // All four corners are needed, since a rotation can make any of them the outermost: a unit
    // square turned by 45 degrees covers about 1.41 by 1.41. The box may be larger than the shape,
    // so a test against it keeps too much rather than too little.
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{std::numeric_limits<float>::lowest()};
    for (const glm::vec2 corner :
         {local.Min(), glm::vec2{local.x, local.YMax()}, local.Max(), glm::vec2{local.XMax(), local.y}}) {
        const glm::vec2 world = glm::vec2(transform * glm::vec4(corner, 0, 1));
        low = glm::min(low, world);
        high = glm::max(high, world);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

std::uint32_t LayerBit(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range(fmt::format("layer {}", layer));
    return 1u << layer;
}

// Cuts [start, end] at the two insets, shrinking them together when they do not fit.
std::array<float, 4> Stops(float start, float end, float lowInset, float highInset) {
    const float length = end - start;
    const float insets = lowInset + highInset;
    // Insets of 15 and 5 in a length of 10 are halved to 7.5 and 2.5, giving stops 0, 7.5, 7.5 and
    // 10: the middle part vanishes and the ends keep their proportion.
    if (insets > length && insets > 0) {
        const float scale = length / insets;
        lowInset *= scale;
        highInset *= scale;
    }
    return {start, start + lowInset, end - highInset, end};
}

}  // namespace

// The views stay, so culling goes on with the same ones until SetViews is called again. Clip
// numbers handed out earlier are void from here on.
void DrawList::Clear() {
    _items.clear();
    _vertices.clear();
    _indices.clear();
    _clips.clear();
}

void DrawList::SetViews(std::span<const CullView> views) {
    _views.assign(views.begin(), views.end());
    _filmed = 0;
    for (const CullView& view : _views) _filmed |= view.cullingMask;
}

bool DrawList::Shown(std::uint32_t layerBit, const Rect& bounds) const {
    // A layer that no view films is not culled, so its meshes are kept; with an empty set of views
    // everything is.
    if ((_filmed & layerBit) == 0) return true;
    return std::ranges::any_of(
        _views, [&](const CullView& view) { return (view.cullingMask & layerBit) != 0 && bounds.Overlaps(view.view); });
}

int DrawList::AddClip(const ClipRect& clip) {
    _clips.push_back(clip);
    return static_cast<int>(_clips.size()) - 1;
}

void DrawList::AddSprite(const Sprite& sprite, const glm::mat4& transform, const DrawSettings& settings) {
    const glm::vec2 size = sprite.WorldSize();
    // Puts the pivot at the local origin: a sprite of 2 x 1 units with its pivot at the centre
    // gets the rect {-1, -0.5, 2, 1}.
    AddSprite(sprite, transform, {-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y}, settings);
}

void DrawList::AddSprite(const Sprite& sprite, const glm::mat4& transform, const Rect& localRect,
                         const DrawSettings& settings) {
    DrawSettings drawn = settings;
    drawn.opaque = settings.opaque || sprite.opaque;
    if (sprite.pieces.empty() && sprite.solid.empty()) {
        const auto vertices = QuadVertices(MakeQuad(localRect, sprite.Uv({0, 0}), sprite.Uv({1, 1}), settings));
        AddMesh(sprite.texture.get(), vertices, quadIndices, transform, drawn);
        return;
    }
    const std::uint32_t layerBit = LayerBit(settings.layer);
    // Testing the whole sprite first saves cutting it into pieces that would each be culled.
    if (!Shown(layerBit, WorldBounds(transform, localRect))) return;
    // The solid parts first: they share no pixel with the rest.
    drawn.opaque = true;
    AddPieces(sprite, sprite.solid, transform, localRect, drawn);
    drawn.opaque = settings.opaque || sprite.opaque;
    AddPieces(sprite, sprite.pieces, transform, localRect, drawn);
}

void DrawList::AddPieces(const Sprite& sprite, std::span<const Rect> pieces, const glm::mat4& transform,
                         const Rect& localRect, const DrawSettings& settings) {
    const std::uint32_t layerBit = LayerBit(settings.layer);
    _quadVertices.clear();
    _quadIndices.clear();
    for (const Rect& piece : pieces) {
        // As a fraction of the sprite from its bottom left; a flip mirrors where the piece lies as well.
        const glm::vec2 low{piece.x / sprite.rect.width, 1 - piece.YMax() / sprite.rect.height};
        const glm::vec2 high{piece.XMax() / sprite.rect.width, 1 - piece.y / sprite.rect.height};
        // In a 100 x 100 sprite, a piece {10, 0, 20, 25} spans 0.1 to 0.3 across and 0.75 to 1 up,
        // as piece rects count from the top. Under flipX it starts at 1 - 0.3 = 0.7.
        const float left = settings.flipX ? 1 - high.x : low.x;
        const float bottom = settings.flipY ? 1 - high.y : low.y;
        const Rect placed{localRect.x + left * localRect.width, localRect.y + bottom * localRect.height,
                          (high.x - low.x) * localRect.width, (high.y - low.y) * localRect.height};
        // Pieces out of view are dropped one by one; if none is left, AddMesh returns on the empty
        // index list.
        if (!Shown(layerBit, WorldBounds(transform, placed))) continue;
        AppendQuad(_quadVertices, _quadIndices, MakeQuad(placed, sprite.Uv(low), sprite.Uv(high), settings));
    }
    AddMesh(sprite.texture.get(), _quadVertices, _quadIndices, transform, settings);
}

void DrawList::AddSlicedSprite(const Sprite& sprite, const glm::mat4& transform, const Rect& localRect,
                               float borderScale, const DrawSettings& settings) {
    const glm::vec2 size = sprite.Size();
    const glm::vec4 border = sprite.border;
    const auto xs = Stops(localRect.x, localRect.XMax(), border.x * borderScale, border.z * borderScale);
    const auto ys = Stops(localRect.y, localRect.YMax(), border.y * borderScale, border.w * borderScale);
    // Border and size are both in reference pixels here, so borderScale changes how wide the
    // border is drawn and not which part of the texture fills it.
    const std::array<float, 4> us{0, border.x / size.x, 1 - border.z / size.x, 1};
    const std::array<float, 4> vs{0, border.y / size.y, 1 - border.w / size.y, 1};

    DrawSettings unflipped = settings;
    // The flips are switched off for the cells, as turning each one over in place would mirror the
    // nine parts separately without moving them.
    unflipped.flipX = unflipped.flipY = false;
    _quadVertices.clear();
    _quadIndices.clear();
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const Rect cell{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            AppendQuad(
                _quadVertices, _quadIndices,
                MakeQuad(cell, sprite.Uv({us[column], vs[row]}), sprite.Uv({us[column + 1], vs[row + 1]}), unflipped));
        }
    }
    AddMesh(sprite.texture.get(), _quadVertices, _quadIndices, transform, settings);
}

void DrawList::AddQuad(const Texture* texture, const glm::mat4& transform, const Rect& localRect, const Rect& uv,
                       const DrawSettings& settings) {
    // uv counts from the texture's top, so its YMax goes to the bottom edge of the quad.
    const auto vertices = QuadVertices(MakeQuad(localRect, {uv.x, uv.YMax()}, {uv.XMax(), uv.y}, settings));
    AddMesh(texture, vertices, quadIndices, transform, settings);
}

// The checks come before the first append, so a mesh they refuse leaves the list as it was. The
// spans must not lead into _vertices or _indices, which may move as they grow.
void DrawList::AddMesh(const Texture* texture, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                       const glm::mat4& transform, const DrawSettings& settings) {
    const std::uint32_t layerBit = LayerBit(settings.layer);
    if (settings.clip >= static_cast<int>(_clips.size()))
        throw std::out_of_range(fmt::format("clip {}", settings.clip));
    if (indices.empty()) return;
    for (const std::uint32_t index : indices)
        if (index >= vertices.size())
            throw std::out_of_range(fmt::format("index {} of a mesh of {} vertices", index, vertices.size()));

    // The default material weighs the picture by the vertex alpha, so nothing of a transparent mesh shows.
    if (settings.material == nullptr && settings.color.a <= 0) return;
    if (settings.material == nullptr &&
        std::ranges::all_of(vertices, [](const Vertex& vertex) { return vertex.color.a == 0; }))
        return;

    const auto first = static_cast<std::uint32_t>(_vertices.size());
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{std::numeric_limits<float>::lowest()};
    // Most meshes are of one colour, or untinted: the tint is worked out once for each run of one colour.
    const bool tinted = settings.color != Color::White();
    // There is a first vertex: the index list is not empty and each index has been checked against
    // the vertex count.
    Color32 from = vertices.front().color;
    Color32 to = tinted ? Tint(from, settings.color) : from;
    constexpr Color32 white{255, 255, 255, 255};
    bool untinted = true;
    _vertices.reserve(_vertices.size() + vertices.size());
    for (const Vertex& vertex : vertices) {
        const glm::vec3 world = glm::vec3(transform * glm::vec4(vertex.position, 1));
        low = glm::min(low, glm::vec2(world));
        high = glm::max(high, glm::vec2(world));
        if (tinted && vertex.color != from) {
            from = vertex.color;
            to = Tint(from, settings.color);
        }
        const Color32 color = tinted ? to : vertex.color;
        untinted = untinted && color == white;
        _vertices.push_back({world, color, vertex.uv0, vertex.uv1});
    }
    const Rect bounds{low.x, low.y, high.x - low.x, high.y - low.y};
    if (!Shown(layerBit, bounds)) {
        // The bounds are known only once the vertices are transformed, so a culled mesh takes its
        // vertices back; its indices have not been added yet.
        _vertices.resize(first);
        return;
    }

    // A material or a tint with alpha below 1 cancels the caller's opaque flag, since the result
    // may then let the background through.
    DrawItem item{.sortingLayer = settings.sortingLayer,
                  .order = settings.order,
                  .layerBit = layerBit,
                  .texture = texture,
                  .material = settings.material,
                  .clip = settings.clip,
                  .firstIndex = static_cast<std::uint32_t>(_indices.size()),
                  .indexCount = static_cast<std::uint32_t>(indices.size()),
                  .bounds = bounds,
                  .opaque = settings.opaque && settings.material == nullptr && settings.color.a >= 1,
                  .untinted = untinted};
    // Indices refer to the shared vertex list: index 2 of a mesh that starts at vertex 8 is stored
    // as 10.
    for (const std::uint32_t index : indices) _indices.push_back(first + index);
    _items.push_back(item);
}

}  // namespace render
