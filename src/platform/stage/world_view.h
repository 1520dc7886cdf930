// What the world adds to a picture: the cameras that film it and the things drawn in it.
#pragma once

#include <vector>

#include "platform/render/camera.h"
#include "platform/render/draw_list.h"

namespace yk {

class Runtime;

namespace stage {

class Camera;
class CameraRig;

/// Something drawn in the world, in world space.
class IWorldDrawable {
public:
    virtual void Draw(render::DrawList& list) = 0;

protected:
    ~IWorldDrawable() = default;
};

/// A drawable with a place in the drawing order: its sorting layer, then its order within the layer.
class IWorldRenderer : public IWorldDrawable {
public:
    virtual int SortingLayer() const = 0;
    virtual void SetSortingLayer(int layer) = 0;
    virtual int SortingOrder() const = 0;
    virtual void SetSortingOrder(int order) = 0;

protected:
    ~IWorldRenderer() = default;
};

/// One per run time, made on first use and kept in its services. Cameras, rigs and drawables register while they are
/// active and enabled. In the draw phase, after the physics has shown its interpolated poses, the rigs move their
/// cameras; the host then asks for the picture through `Draw`, between frames.
class WorldView {
public:
    explicit WorldView(Runtime& runtime);
    ~WorldView();
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    static WorldView& Current();
    static WorldView* Find();

    /// Adds every camera and every drawable, in order of registration, leaving out what no camera shows: a draw
    /// source for the host.
    void Draw(render::DrawList& list, std::vector<render::Camera>& cameras) const;
    /// Moves every rig's camera now (the frame does it in the draw phase).
    void UpdateRigs();

    const std::vector<Camera*>& Cameras() const { return _cameras; }

    void Add(IWorldDrawable& drawable) { _drawables.push_back(&drawable); }
    void Remove(IWorldDrawable& drawable) { std::erase(_drawables, &drawable); }
    void Add(Camera& camera) { _cameras.push_back(&camera); }
    void Remove(Camera& camera) { std::erase(_cameras, &camera); }
    void Add(CameraRig& rig) { _rigs.push_back(&rig); }
    void Remove(CameraRig& rig) { std::erase(_rigs, &rig); }

private:
    Runtime& _runtime;
    std::vector<IWorldDrawable*> _drawables;
    std::vector<Camera*> _cameras;
    std::vector<CameraRig*> _rigs;
    mutable std::vector<render::CullView> _views;  // kept from one frame to the next
    int _hook = 0;
};

}  // namespace stage
}  // namespace yk
