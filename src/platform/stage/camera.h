// The orthographic camera that films the world.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/objects/type.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"
#include "platform/render/image_effect.h"
#include "platform/ui/graphic.h"

namespace yk::stage {

inline std::span<const std::pair<render::ClearMode, const char*>> EnumNames(render::ClearMode) {
    static constexpr std::pair<render::ClearMode, const char*> names[] = {{render::ClearMode::Color, "Color"},
                                                                          {render::ClearMode::Depth, "Depth"},
                                                                          {render::ClearMode::Nothing, "Nothing"}};
    return names;
}

/// Films the world from its object's position, looking along +z: 2 x `orthographicSize` units high, as wide as its
/// viewport's share of the 16:9 picture gives (the host adds bars to other screens). Cameras draw in order of depth,
/// each only the layers in its culling mask, into its viewport (normalised, from the bottom left). Canvases in camera
/// mode are drawn through it too.
class Camera final : public Component, public ui::ICanvasCamera {
public:
    static constexpr float kPictureAspect = 16.0f / 9.0f;

    static void Describe(Type<Camera>& type);

    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    LayerMask CullingMask() const { return _cullingMask; }
    void SetCullingMask(LayerMask mask) { _cullingMask = mask; }
    glm::vec4 Viewport() const { return _viewport; }
    void SetViewport(glm::vec4 rect) { _viewport = rect; }
    render::ClearMode ClearMode() const { return _clearMode; }
    void SetClearMode(render::ClearMode mode) { _clearMode = mode; }
    glm::vec4 ClearColor() const { return _clearColor; }
    void SetClearColor(glm::vec4 color) { _clearColor = color; }
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float NearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    /// Where it draws: the screen when none.
    const std::shared_ptr<render::RenderTexture>& TargetTexture() const { return _targetTexture; }
    void SetTargetTexture(std::shared_ptr<render::RenderTexture> texture) { _targetTexture = std::move(texture); }

    /// Width over height of what it shows.
    float Aspect() const;
    /// The part of the world it shows: x, y of the lower left corner, then width and height.
    render::Rect ViewRect() const;
    glm::vec2 WorldToViewport(glm::vec3 world) const;
    glm::vec3 ViewportToWorld(glm::vec2 viewport) const;
    /// As the renderer takes it.
    render::Camera View() const;
    /// What a canvas drawn by this camera is drawn through.
    render::Camera CanvasView() const override { return View(); }

    /// Full-screen passes run in order after the camera has drawn; the owner removes an effect before it goes.
    void AddImageEffect(render::ImageEffect& effect);
    void RemoveImageEffect(const render::ImageEffect& effect);

    /// The first enabled camera tagged "MainCamera", or none.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    float _depth = 0.0f;
    LayerMask _cullingMask{0xffffffffu};
    glm::vec4 _viewport{0.0f, 0.0f, 1.0f, 1.0f};
    render::ClearMode _clearMode = render::ClearMode::Color;
    glm::vec4 _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    float _orthographicSize = 5.0f;
    float _nearClipPlane = 0.3f;
    std::shared_ptr<render::RenderTexture> _targetTexture;
    std::vector<render::ImageEffect*> _effects;
};

}  // namespace yk::stage
