// Pictures from the compiled content: sprites, atlases and textures by address, shared while anyone holds them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/content.h"
#include "platform/render/atlas.h"
#include "platform/render/picture_store.h"
#include "platform/render/texture.h"

namespace render {

/// The atlas of a content folder: its sprites, on one or more texture pages, found by name.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::vector<Atlas> pages) : _pages(std::move(pages)) {}
    const Sprite* Find(std::string_view name) const;
    std::vector<const Sprite*> Sprites() const;
    const std::vector<Atlas>& Pages() const { return _pages; }

private:
    std::vector<Atlas> _pages;
};

/// Registers the loaders of Sprite, SpriteAtlas and Texture with the content's resources. Needs the window's
/// context; call once it exists.
void RegisterContentLoaders();

/// What loading the content at some addresses would read that is worth reading ahead: the pictures that they name
/// (the atlases of their sprites too) and the sounds, and the same for every template, scene, rig and data file that
/// they name, at any depth.
struct ContentAhead {
    std::vector<PictureFile> pictures;
    std::vector<std::string> sounds;  // addresses
};
ContentAhead LookAhead(const std::vector<std::string>& addresses);
/// Its pictures.
std::vector<PictureFile> PicturesOf(const std::vector<std::string>& addresses);

/// Loads a sprite as Resources::LoadAsync does, its pictures decoding on the loader threads rather than in the
/// frame that completes it.
yk::Task<std::shared_ptr<Sprite>> LoadSpriteAhead(std::string address);
/// The sprite at once, when its pictures are all in their textures already; null when one is not, or there is no
/// such sprite.
std::shared_ptr<Sprite> LoadedSprite(const std::string& address);

}  // namespace render

template <>
struct yk::AssetKinds<render::Sprite> {
    static bool IsKind(std::string_view kind) { return kind == "sprite" || kind == "texture"; }
};
template <>
struct yk::AssetKinds<render::SpriteAtlas> {
    static bool IsKind(std::string_view kind) { return kind == "atlas"; }
};
template <>
struct yk::AssetKinds<render::Texture> {
    static bool IsKind(std::string_view kind) { return kind == "texture"; }
};
