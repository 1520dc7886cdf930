/*
 * Caches a mesh per graphic and draws it again until something it depends on changes. Setters and
 * lifecycle callbacks only raise a flag or request layout; RebuildIfDirty later fills the mesh
 * through PopulateMesh and lets modifiers alter it, and Submit passes the result to the draw list.
 * Submit never builds, so RebuildIfDirty has to run before it for a change to show.
 */
#include "platform/ui/graphic.h"

#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace yk::ui {

void UiMesh::AddQuad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
                     render::Color32 color) {
    // Read before adding vertices, so quads can be appended: with four vertices present, the new
    // triangles are 4, 5, 6 and 6, 7, 4.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) AddVertex(corners[i], uvs[i], color);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

void UiMesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

std::uint32_t UiMesh::AddVertex(glm::vec2 position, glm::vec2 uv, render::Color32 color) {
    vertices.push_back({.position = {position, 0}, .color = color, .uv0 = uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void Graphic::Describe(Type<Graphic>& type) {
    type.Field("color", &Graphic::_color).Field("raycastTarget", &Graphic::_raycastTarget);
}

void Graphic::SetColor(render::Color color) {
    if (color == _color) return;
    _color = color;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<render::Material> material) {
    _material = std::move(material);
    // No rebuild is needed, since Submit reads the material at each draw.
    SetMaterialDirty();
}

RectTransform& Graphic::Rect() const {
    auto* rect = Owner().GetRectTransform();
    if (!rect) throw std::logic_error("a graphic needs a rect transform: " + Path());
    return *rect;
}

Canvas* Graphic::GetCanvas() const {
    return Owner().GetComponentInParent<Canvas>();
}

void Graphic::SetVerticesDirty() {
    _verticesDirty = true;
}
void Graphic::SetMaterialDirty() {}
void Graphic::SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
    SetLayoutDirty();
}

void Graphic::SetLayoutDirty() {
    // Rect() throws without a rect transform, so this check must come first.
    if (!Owner().GetRectTransform()) return;
    if (auto* system = UiSystem::Find()) system->RequestLayout(Rect());
}

bool Graphic::Hit(glm::vec2 local) const {
    const glm::vec4 r = Rect().Rect();
    // All four edges count as inside.
    if (local.x < r.x || local.y < r.y || local.x > r.x + r.z || local.y > r.y + r.w) return false;
    return IsRaycastLocationValid(local);
}

bool Graphic::RebuildIfDirty() {
    const RectTransform& rect = Rect();
    const glm::vec2 size = rect.Size();
    // Size and pivot are compared here, so a resize triggers a build without any setter.
    if (!_verticesDirty && size == _builtSize && rect.pivot == _builtPivot) return false;
    // Several changes in one frame still build once; a change after this frame's build waits for the next.
    const std::int64_t frame = Runtime::Exists() ? Runtime::Current().Time().frameCount : 0;
    // The dirty flag stays set on this path, which is what carries the change over to the next
    // frame.
    if (frame == _builtFrame && !_mesh.vertices.empty() && _builtSize == size && rect.pivot == _builtPivot)
        return false;
    _mesh.Clear();
    PopulateMesh(_mesh);
    // Each modifier receives the mesh as the previous one left it.
    for (auto& component : Owner().Components())
        if (auto* modifier = dynamic_cast<IMeshModifier*>(component.get()); modifier && component->Enabled())
            modifier->ModifyMesh(_mesh);
    // Cleared after populating, so a dirty mark raised during the build does not cause another.
    _verticesDirty = false;
    _builtSize = size;
    _builtPivot = rect.pivot;
    _builtFrame = frame;
    if (auto* system = UiSystem::Find()) ++system->Stats().meshRebuilds;
    return true;
}

void Graphic::Submit(render::DrawList& list, const render::DrawSettings& settings) {
    if (_mesh.indices.empty()) return;
    // Must precede MainTexture(), which may depend on it.
    PrepareTexture();
    render::DrawSettings s = settings;
    // A material given by the caller wins over the graphic's own.
    if (!s.material && _material) s.material = _material.get();
    s.color = {s.color.r * _tint.r, s.color.g * _tint.g, s.color.b * _tint.b, s.color.a * _tint.a};
    list.AddMesh(MainTexture(), _mesh.vertices, _mesh.indices, GetTransform().LocalToWorld(), s);
}

void Graphic::PopulateMesh(UiMesh& mesh) {
    const glm::vec4 r = Rect().Rect();
    const glm::vec2 a{r.x, r.y}, b{r.x + r.z, r.y + r.w};
    mesh.AddQuad({a, glm::vec2{b.x, a.y}, b, glm::vec2{a.x, b.y}}, {glm::vec2{0, 1}, {1, 1}, {1, 0}, {0, 0}},
                 render::ToColor32(_color));
}

void Graphic::OnEnable() {
    SetAllDirty();
}
void Graphic::OnDisable() {
    // The mesh is left alone; OnEnable marks it dirty again.
    SetLayoutDirty();
}
void Graphic::OnTransformParentChanged() {
    SetAllDirty();
}

}  // namespace yk::ui
