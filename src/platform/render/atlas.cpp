/*
 * Maps points of a sprite to texture coordinates and builds the checked name index of an atlas.
 * The constructor gives each sprite the atlas's texture, so that lookups return sprites already
 * tied to it.
 */
#include "platform/render/atlas.h"

#include <fmt/format.h>

#include <stdexcept>

namespace render {

// Fractions count up from the bottom and texels down from the top, so y is turned over: in a rect
// at y 10 and 20 high, fraction 0 gives texel row 30.
glm::vec2 Sprite::Uv(glm::vec2 fraction) const {
    const glm::vec2 size{static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    const float u = rect.x + fraction.x * rect.width;
    const float v = rect.y + (1.0f - fraction.y) * rect.height;
    return glm::vec2{u, v} / size;
}

Atlas::Atlas(std::shared_ptr<Texture> texture, std::vector<Sprite> sprites)
    : _texture(std::move(texture)), _sprites(std::move(sprites)) {
    if (!_texture) throw std::invalid_argument("an atlas needs a texture");
    for (std::size_t i = 0; i < _sprites.size(); ++i) {
        Sprite& sprite = _sprites[i];
        if (sprite.texture && sprite.texture != _texture)
            throw std::invalid_argument(fmt::format("sprite {} belongs to another texture", sprite.name));
        sprite.texture = _texture;
        if (sprite.rect.x < 0 || sprite.rect.y < 0 || sprite.rect.XMax() > static_cast<float>(_texture->Width()) ||
            sprite.rect.YMax() > static_cast<float>(_texture->Height()))
            throw std::out_of_range(fmt::format("sprite {} lies outside its atlas", sprite.name));
        // The keys are views of the names held in _sprites, so neither the vector nor a name may
        // change once indexed.
        if (!_byName.emplace(sprite.name, i).second)
            throw std::invalid_argument(fmt::format("two sprites named {} in one atlas", sprite.name));
    }
}

const Sprite* Atlas::Find(std::string_view name) const {
    const auto found = _byName.find(name);
    return found == _byName.end() ? nullptr : &_sprites[found->second];
}

const Sprite& Atlas::Get(std::string_view name) const {
    const Sprite* sprite = Find(name);
    if (sprite == nullptr) throw std::out_of_range(fmt::format("no sprite {} in the atlas", name));
    return *sprite;
}

}  // namespace render
