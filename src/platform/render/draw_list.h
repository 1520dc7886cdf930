#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/atlas.h"
#include "platform/render/color.h"
#include "platform/render/rect.h"

namespace render {

class Material;
class Texture;

/// What the vertex stage reads: a world position, a straight-alpha colour and two texture coordinates.
struct Vertex {
    glm::vec3 position{0};
    Color32 color;
    glm::vec2 uv0{0};
    glm::vec2 uv1{0};
};

/// A rectangular mask: `rect` in the local space of `transform`. Drawing outside it is discarded.
struct ClipRect {
    glm::mat4 transform{1};
    Rect rect;
};

struct DrawSettings {
    int sortingLayer = 0;                // the layer's place in the sorting order
    int order = 0;                       // within the sorting layer
    int layer = 0;                       // 0..31, matched against each camera's culling mask
    Color color = Color::White();        // multiplies the vertex colours; its alpha carries group alpha
    const Material* material = nullptr;  // none: the default sprite material
    int clip = -1;                       // from DrawList::AddClip
    bool flipX = false;
    bool flipY = false;
    /// What is drawn covers whatever lies beneath it, so with the default material and no transparency in
    /// `color` it is drawn without blending.
    bool opaque = false;
};

/// One thing to draw, as the renderer sorts and batches it.
struct DrawItem {
    int sortingLayer = 0;
    int order = 0;
    std::uint32_t layerBit = 1;
    const Texture* texture = nullptr;  // none: white
    const Material* material = nullptr;
    int clip = -1;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    Rect bounds;            // in world x and y, for culling
    bool opaque = false;    // covers what it draws, so it is drawn without blending
    bool untinted = false;  // every vertex white
};

/// What a camera shows, for leaving out what no camera would draw.
struct CullView {
    Rect view;                                // in world x and y
    std::uint32_t cullingMask = 0xffffffffu;  // the layers it films
};

/// A frame's drawing, in the order it was added. Geometry is stored in world space. The textures and materials
/// named must live until the list has been rendered. Cameras draw its items sorted by (sorting layer, order, order
/// of adding).
class DrawList {
public:
    void Clear();

    /// From now on, leaves out whatever lies outside the views of all the cameras that film its layer, before it
    /// is copied: a sprite's pieces one by one, any other mesh as a whole. What none of them films is kept, for
    /// another camera may. Empty: nothing is left out. `Clear` keeps the views.
    void SetViews(std::span<const CullView> views);

    int AddClip(const ClipRect& clip);
    const ClipRect& Clip(int id) const { return _clips.at(static_cast<std::size_t>(id)); }

    /// The sprite at its own size (pixels per unit), placed by its pivot at the transform's origin.
    void AddSprite(const Sprite& sprite, const glm::mat4& transform, const DrawSettings& settings = {});
    /// The sprite stretched over `localRect`: only its pieces if it has them, its solid ones apart and without
    /// blending, and opaque if it is.
    void AddSprite(const Sprite& sprite, const glm::mat4& transform, const Rect& localRect,
                   const DrawSettings& settings = {});
    /// Nine-sliced over `localRect`: corners keep their size (border pixels times `borderScale` local units),
    /// edges and centre stretch. Borders larger than the rectangle shrink in proportion.
    void AddSlicedSprite(const Sprite& sprite, const glm::mat4& transform, const Rect& localRect, float borderScale,
                         const DrawSettings& settings = {});
    /// A texture (none: white) over `localRect`, showing the part `uv` of it (v = 0 at the top).
    void AddQuad(const Texture* texture, const glm::mat4& transform, const Rect& localRect,
                 const Rect& uv = {0, 0, 1, 1}, const DrawSettings& settings = {});
    /// Triangles in local space; indices count from the first of `vertices`. With the default material, a mesh
    /// whose every vertex is fully transparent draws nothing and is left out.
    void AddMesh(const Texture* texture, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                 const glm::mat4& transform, const DrawSettings& settings = {});

    std::span<const DrawItem> Items() const { return _items; }
    std::span<const Vertex> Vertices() const { return _vertices; }
    std::span<const std::uint32_t> Indices() const { return _indices; }
    std::span<const ClipRect> Clips() const { return _clips; }

private:
    bool Shown(std::uint32_t layerBit, const Rect& bounds) const;
    void AddPieces(const Sprite& sprite, std::span<const Rect> pieces, const glm::mat4& transform,
                   const Rect& localRect, const DrawSettings& settings);

    std::vector<DrawItem> _items;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<ClipRect> _clips;
    std::vector<CullView> _views;
    std::uint32_t _filmed = 0;  // the layers some view films
    // A sprite's quads before they go in, kept from one sprite to the next.
    std::vector<Vertex> _quadVertices;
    std::vector<std::uint32_t> _quadIndices;
};

}  // namespace render
