// The base of everything a canvas draws: a coloured mesh over a rect transform, built only when something changed.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/objects/field_codec.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/render/draw_list.h"
#include "platform/render/material.h"

namespace yk {

/// Colours in data as "#rrggbb", "#rrggbbaa" or a list of channels in 0..1.
template <>
struct FieldCodec<render::Color> {
    static void Load(render::Color& field, const Data& value, LoadContext& context) {
        glm::vec4 v{field.r, field.g, field.b, field.a};
        FieldCodec<glm::vec4>::Load(v, value, context);
        field = {v.r, v.g, v.b, v.a};
    }
};

/// Rectangles in data as [x, y, width, height].
template <>
struct FieldCodec<render::Rect> {
    static void Load(render::Rect& field, const Data& value, LoadContext& context) {
        glm::vec4 v{field.x, field.y, field.width, field.height};
        FieldCodec<glm::vec4>::Load(v, value, context);
        field = {v.x, v.y, v.z, v.w};
    }
};

}  // namespace yk

namespace yk::ui {

class Canvas;

/// A graphic's triangles in the local space of its rect transform, with 8-bit colours and two sets of coordinates.
struct UiMesh {
    std::vector<render::Vertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Corners and coordinates from the bottom left, counter-clockwise.
    void AddQuad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs, render::Color32 color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    std::uint32_t AddVertex(glm::vec2 position, glm::vec2 uv, render::Color32 color);
};

/// Changes a graphic's mesh after it is built: components on the same object, in their order.
struct IMeshModifier {
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

/// Measures for layout: what a graphic (or a LayoutElement) would like to be. Negative means "no opinion".
struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    /// Several elements on one object: the highest priority with an opinion wins.
    virtual int LayoutPriority() const { return 0; }
};

/// The camera a canvas in camera mode is drawn by. A camera component implements it.
struct ICanvasCamera {
    virtual ~ICanvasCamera() = default;
    virtual render::Camera CanvasView() const = 0;
};

/// Something a canvas draws and the pointer can hit. The mesh is rebuilt only when marked dirty (by a setter, by
/// enabling, by a change of the rect's size or pivot) and at most once a frame; otherwise the built mesh is drawn
/// again as it is. Hits are tested against the rect (alpha does not matter: an invisible target still blocks);
/// a graphic that is disabled or not a raycast target lets the pointer through.
class Graphic : public Component, public ILayoutElement {
public:
    static void Describe(Type<Graphic>& type);

    render::Color Color() const { return _color; }
    void SetColor(render::Color color);
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    /// Multiplies the colour when drawn, without rebuilding the mesh (a button's state tint).
    render::Color Tint() const { return _tint; }
    void SetTint(render::Color tint) { _tint = tint; }
    /// None: the UI default.
    const std::shared_ptr<render::Material>& Material() const { return _material; }
    void SetMaterial(std::shared_ptr<render::Material> material);

    RectTransform& Rect() const;
    Canvas* GetCanvas() const;

    void SetVerticesDirty();
    void SetMaterialDirty();
    void SetAllDirty();
    /// Marks the mesh dirty past the once-a-frame limit: its texture coordinates went stale.
    void SetTextureCoordinatesStale() {
        _verticesDirty = true;
        _builtFrame = -1;
    }
    bool VerticesDirty() const { return _verticesDirty; }

    /// The texture the mesh samples; none draws white.
    virtual const render::Texture* MainTexture() const { return nullptr; }
    /// Whether a hit at this local point counts (the rect has already been tested).
    virtual bool IsRaycastLocationValid(glm::vec2 /*local*/) const { return true; }
    /// Whether the local point lies in the rect and passes the filter.
    bool Hit(glm::vec2 local) const;

    /// Builds the mesh if anything changed since the last build; returns whether it did.
    bool RebuildIfDirty();
    const UiMesh& Mesh() const { return _mesh; }
    /// Adds the built mesh to the list in world space.
    void Submit(render::DrawList& list, const render::DrawSettings& settings);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

protected:
    /// Fills the mesh in local space; the default is one quad over the rect in the graphic's colour.
    virtual void PopulateMesh(UiMesh& mesh);
    /// Called on the main thread before drawing, for graphics whose texture must be brought up to date.
    virtual void PrepareTexture() {}
    /// Asks the layout above this graphic to be rebuilt (its preferred size changed).
    void SetLayoutDirty();

    render::Color _color = render::Color::White();
    render::Color _tint = render::Color::White();
    bool _raycastTarget = true;
    std::shared_ptr<render::Material> _material;

private:
    UiMesh _mesh;
    bool _verticesDirty = true;
    glm::vec2 _builtSize{-1};
    glm::vec2 _builtPivot{-1};
    std::int64_t _builtFrame = -1;
};

}  // namespace yk::ui
