#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/rect.h"
#include "platform/render/texture.h"

namespace render {

/// A picture inside a texture. Sizes are in reference pixels (the 1280x720 screen), which `density` texels each.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;                     // in texels, from the texture's top left
    glm::vec2 pivot{0.5f, 0.5f};   // as a fraction of the size, from the bottom left
    glm::vec4 border{0, 0, 0, 0};  // nine-slice insets in reference pixels: left, bottom, right, top
    float pixelsPerUnit = 100;     // reference pixels per world unit
    float density = 1;             // texels per reference pixel
    bool opaque = false;           // every texel is opaque, so it may be drawn without blending
    /// The parts that show anything, in texels from the rect's top left: `solid` those whose every texel is
    /// opaque (and those next to them, as filtering reads them), `pieces` the rest; both empty: the whole rect.
    /// Drawing only these looks the same and leaves the rasteriser fewer see-through pixels; the solid parts are
    /// drawn without blending.
    std::vector<Rect> pieces;
    std::vector<Rect> solid;

    glm::vec2 Size() const { return rect.Size() / density; }  // in reference pixels
    glm::vec2 WorldSize() const { return Size() / pixelsPerUnit; }
    bool Sliced() const { return border != glm::vec4(0); }

    /// Texture coordinates of a point given as a fraction of the sprite from its bottom left.
    glm::vec2 Uv(glm::vec2 fraction) const;
};

/// The sprites that share one texture, found by name (Japanese names included).
class Atlas {
public:
    Atlas(std::shared_ptr<Texture> texture, std::vector<Sprite> sprites);
    Atlas(const Atlas&) = delete;  // the index points into the sprites
    Atlas& operator=(const Atlas&) = delete;
    Atlas(Atlas&&) = default;
    Atlas& operator=(Atlas&&) = default;

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    std::span<const Sprite> Sprites() const { return _sprites; }

    const Sprite* Find(std::string_view name) const;
    const Sprite& Get(std::string_view name) const;  // throws std::out_of_range for an unknown name

private:
    std::shared_ptr<Texture> _texture;
    std::vector<Sprite> _sprites;
    std::unordered_map<std::string_view, std::size_t> _byName;
};

}  // namespace render
