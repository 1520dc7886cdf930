#pragma once

#include <memory>
#include <span>

#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/render/window.h"

namespace render {

class Program;

/// What the context can do, for effects that ask before they draw.
struct Capabilities {
    bool imageEffects = true;
    bool renderTextures = true;
    bool depthTextures = true;  // always in ES 3
    bool halfFloatTargets = false;
    int largestTexture = 0;
};

/// Counts of the last frame rendered.
struct RenderStats {
    int cameras = 0;
    int items = 0;      // drawn, summed over cameras
    int culled = 0;     // left out by a culling mask or for lying outside the view
    int drawCalls = 0;  // blits and masks included
};

/// Draws a frame's draw list through its cameras into the window (letter-boxed) or render textures.
///
/// Cameras draw in order of depth (then as given). Each clears its viewport as its clear mode says, then draws the
/// items its culling mask takes and its view overlaps, sorted by (sorting layer, order, order of adding). An item
/// may move ahead of items it does not overlap, so that those sharing texture, material, clip and opacity come
/// together, and neighbours that share them are one draw call. Opaque ones draw without blending and, where the
/// target has depth, first and the nearest first, so that what they hide is not shaded. A clip that stays an
/// upright rectangle on screen is a scissor; a turned one is a stencil mask, drawn through a texture with a stencil
/// where the screen has none. A camera with image effects draws into a temporary texture that passes through each
/// effect and is then copied into its viewport.
class Renderer {
public:
    explicit Renderer(Window& window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    ShaderLibrary& Shaders() { return _shaders; }
    const Material& DefaultMaterial() const { return *_defaultMaterial; }
    const std::shared_ptr<Texture>& WhiteTexture() const { return _white; }
    const render::Capabilities& Capabilities() const { return _capabilities; }

    /// Clears the whole screen, bars included, to black and draws every camera.
    void Render(const DrawList& list, std::span<const Camera> cameras);

    /// Replaces the content of `destination` (none: the screen's letter-boxed area) with `source` drawn through
    /// `material` (none: a plain copy).
    void Blit(const Texture& source, RenderTexture* destination, const Material* material = nullptr);

    /// A render texture with a stencil, kept for reuse once the last reference to it is gone.
    std::shared_ptr<RenderTexture> GetTemporary(int width, int height);

    /// Pixels of the screen's letter-boxed area, or of a render texture; the top row first.
    Image ReadPixels() const;
    Image ReadPixels(const RenderTexture& texture) const;

    /// Where the camera draws in its target, in pixels from the bottom left (of the drawable for the screen).
    RectInt PixelRect(const Camera& camera) const;
    float Aspect(const Camera& camera) const;
    /// Conversions for pixel positions counted from the bottom left of the camera's target.
    glm::vec2 ScreenToViewport(const Camera& camera, glm::vec2 pixel) const;
    glm::vec3 ScreenToWorld(const Camera& camera, glm::vec2 pixel) const;
    glm::vec2 WorldToScreen(const Camera& camera, glm::vec3 world) const;

    const RenderStats& Stats() const { return _stats; }

private:
    struct State;
    struct Pass;

    void DrawCamera(const DrawList& list, const Camera& camera, RenderTexture* target, const RectInt& pixels);
    void RenderWithEffects(const DrawList& list, const Camera& camera);
    bool TurnsAClip(const DrawList& list, const Camera& camera);
    void BlitInto(const Texture& source, RenderTexture* target, const RectInt& pixels, const Material* material);
    void ReleaseIdleTemporaries();
    void ApplyMaterial(const Program& program, const Material& material, const Texture* texture) const;

    Window& _window;
    ShaderLibrary _shaders;
    std::unique_ptr<State> _state;
    std::shared_ptr<Texture> _white;
    std::unique_ptr<Material> _defaultMaterial;
    std::unique_ptr<Material> _blitMaterial;
    std::unique_ptr<Material> _textureMaterial;  // the default one's shader for untinted items
    std::unique_ptr<Material> _colorMaterial;    // and for untextured ones
    RenderStats _stats;
    render::Capabilities _capabilities;
};

}  // namespace render
