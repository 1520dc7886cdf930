// A stage built from its compiled map: terrain, one-way platforms, camera bounds and placed templates.
#pragma once

#include <string_view>

#include "platform/assets/data.h"
#include "platform/objects/type.h"
#include "platform/physics/collider_2d.h"
#include "platform/stage/terrain_geometry.h"
#include "platform/stage/world_view.h"

namespace yk::stage {

/// Draws terrain: a fill over each shape and an edge strip along each outline, in world space.
class StageTerrain final : public Component, public IWorldDrawable {
public:
    static void Describe(Type<StageTerrain>& type);

    TerrainMesh& Mesh() { return _mesh; }
    const TerrainMesh& Mesh() const { return _mesh; }

    void Draw(render::DrawList& list) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    TerrainMesh _mesh;
    int _sortingLayer = 0;
    int _order = -100;  // behind what stands on it
};

/// The root of a built stage. Below it: "Terrain" (drawn, with one seamless collider per outline, ground line and tile
/// map, on the "Platforms" layer), "Platforms" (one-way colliders tagged "Droppable", on the same layer),
/// "CameraBounds" (a collider that takes no part in the simulation, for confiners) and "Objects" (the placed
/// templates).
class Stage final : public Component {
public:
    /// Builds the stage under `parent` (a root when none). A placed template that cannot be made is logged and left
    /// out; the rest of the stage is built.
    static GameObject& Build(const Data& stage, GameObject* parent = nullptr, std::string name = "Stage");
    /// Loads the compiled map at the address ("Stage/Chapter1/1-1") and builds it; none, logged, when it is missing.
    static GameObject* Load(std::string_view address, GameObject* parent = nullptr);

    /// The map's size in units, from its bottom left corner at the origin.
    glm::vec2 Size() const { return _size; }
    /// The camera bounds, or none when the map has none.
    Collider2D* CameraBounds() const;

private:
    glm::vec2 _size{0.0f, 0.0f};
    Ref<Collider2D> _cameraBounds;
};

}  // namespace yk::stage
