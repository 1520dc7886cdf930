// A stage built from its compiled map: terrain, one-way platforms, camera bounds and placed templates.
#pragma once

#include <memory>
#include <string_view>

#include "platform/assets/data.h"
#include "platform/objects/type.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/content_assets.h"
#include "platform/stage/terrain_geometry.h"
#include "platform/stage/world_view.h"

namespace yk::stage {

/// Draws terrain in world space: a fill over each shape and an edge along each outline, each mesh with its picture
/// (plain colour without one).
class StageTerrain final : public Component, public IWorldRenderer {
public:
    static void Describe(Type<StageTerrain>& type);

    TerrainMesh& Mesh() { return _mesh; }
    const TerrainMesh& Mesh() const { return _mesh; }
    TerrainMesh& EdgeMesh() { return _edgeMesh; }
    const TerrainMesh& EdgeMesh() const { return _edgeMesh; }
    void SetPictures(std::shared_ptr<render::Sprite> fill, std::shared_ptr<render::Sprite> edge) {
        _fill = std::move(fill);
        _edge = std::move(edge);
    }

    int SortingLayer() const override { return _sortingLayer; }
    void SetSortingLayer(int layer) override { _sortingLayer = layer; }
    int SortingOrder() const override { return _order; }
    void SetSortingOrder(int order) override { _order = order; }

    void Draw(render::DrawList& list) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnReleasePictures() override { SetPictures(nullptr, nullptr); }

private:
    TerrainMesh _mesh;
    TerrainMesh _edgeMesh;  // over the fill
    std::shared_ptr<render::Sprite> _fill;
    std::shared_ptr<render::Sprite> _edge;
    int _sortingLayer = 0;
    int _order = -100;  // behind what stands on it
};

/// The root of a built stage. The map's "fillTexture" and "edgeTexture" name the pictures its terrain repeats: the
/// fill over the shapes, the edge along the ground (its pivot on the surface); without them the terrain is plain
/// "fill" and "edge" colours. Below it: "Terrain" (drawn, with one seamless collider per outline, ground line and tile
/// map, on the "Platforms" layer), "Platforms" (one-way colliders tagged "Droppable", on the same layer),
/// "CameraBounds" (a collider that takes no part in the simulation, for confiners) and "Objects" (the placed
/// templates).
class Stage final : public Component {
public:
    /// Builds the stage under `parent` (a root when none). A placed template or a picture that cannot be had is
    /// logged and left out; the rest of the stage is built.
    static GameObject& Build(const Data& stage, GameObject* parent = nullptr, std::string name = "Stage");
    /// Loads the compiled map at the address ("Stage/Episode1/stage_1_2") and builds it; none, logged, when it is
    /// missing.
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
