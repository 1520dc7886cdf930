#pragma once

#include <span>
#include <utility>

#include <cstdint>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/rect.h"

namespace render {

class ImageEffect;
class RenderTexture;

enum class ClearMode { Color, Depth, Nothing };

/// Names of the clear modes as data writes them.
inline std::span<const std::pair<ClearMode, const char*>> EnumNames(ClearMode) {
    static constexpr std::pair<ClearMode, const char*> names[] = {
        {ClearMode::Color, "Color"}, {ClearMode::Depth, "Depth"}, {ClearMode::Nothing, "Nothing"}};
    return names;
}

/// An orthographic camera, as a frame describes it to the renderer. It looks along +z from `position`; the view
/// is 2 * orthographicSize world units high and as wide as its viewport's aspect gives. Order comes from sorting,
/// never from z, so no drawing is clipped by distance: the clip planes serve the conversions only.
struct Camera {
    float depth = 0;  // lower draws first
    std::uint32_t cullingMask = 0xffffffffu;
    Rect viewport{0, 0, 1, 1};  // normalised, of the target, from its bottom left
    ClearMode clearMode = ClearMode::Color;
    Color clearColor = Color::Black();
    glm::vec3 position{0, 0, -10};
    float orthographicSize = 5;
    float nearClip = 0.3f;
    float farClip = 1000;
    RenderTexture* target = nullptr;    // none: the screen
    std::vector<ImageEffect*> effects;  // run in order after the camera has drawn

    /// The part of the world seen through a viewport of this aspect (width / height).
    Rect ViewRect(float aspect) const;
    /// Maps the view rect onto clip space (-1..1), y up.
    glm::mat4 ViewProjection(float aspect) const;

    /// Normalised viewport position (0..1 from the bottom left) of a world point, and back.
    glm::vec2 WorldToViewport(glm::vec3 world, float aspect) const;
    glm::vec3 ViewportToWorld(glm::vec2 viewportPoint, float aspect) const;
};

}  // namespace render
