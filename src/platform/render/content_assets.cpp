#include "platform/render/content_assets.h"

#include "platform/render/theora_video.h"

#include <map>
#include <mutex>

#include "platform/assets/data_io.h"
#include "platform/render/image.h"

namespace render {
namespace {

Sprite ReadSprite(const yk::Data& data, std::shared_ptr<Texture> texture) {
    Sprite sprite;
    sprite.name = data.Find("name")->AsString();
    sprite.texture = std::move(texture);
    auto& rect = data.Find("rect")->Items();
    sprite.rect = Rect{static_cast<float>(rect[0].AsFloat()), static_cast<float>(rect[1].AsFloat()),
                       static_cast<float>(rect[2].AsFloat()), static_cast<float>(rect[3].AsFloat())};
    auto& pivot = data.Find("pivot")->Items();
    sprite.pivot = {static_cast<float>(pivot[0].AsFloat()), static_cast<float>(pivot[1].AsFloat())};
    auto& border = data.Find("border")->Items();
    sprite.border = {static_cast<float>(border[0].AsFloat()), static_cast<float>(border[1].AsFloat()),
                     static_cast<float>(border[2].AsFloat()), static_cast<float>(border[3].AsFloat())};
    sprite.pixelsPerUnit = static_cast<float>(data.Find("ppu")->AsFloat());
    sprite.density = static_cast<float>(data.Find("density")->AsFloat());
    if (const auto* opaque = data.Find("opaque")) sprite.opaque = opaque->AsBool();
    for (auto [key, boxes] : {std::pair{"pieces", &sprite.pieces}, std::pair{"solid", &sprite.solid}})
        if (const auto* listed = data.Find(key))
            for (auto& piece : listed->Items()) {
                auto& r = piece.Items();
                boxes->push_back({static_cast<float>(r[0].AsFloat()), static_cast<float>(r[1].AsFloat()),
                                  static_cast<float>(r[2].AsFloat()), static_cast<float>(r[3].AsFloat())});
            }
    return sprite;
}

std::shared_ptr<Texture> LoadTexture(const std::string& file, bool repeat) {
    Image image = LoadImage(yk::Content::Root() / file);
    return std::make_shared<Texture>(image, TextureFilter::Linear, repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
}

/// Atlases by their data file, so that a sprite keeps its whole atlas and every sprite of it shares one copy.
std::shared_ptr<SpriteAtlas> LoadAtlas(const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<SpriteAtlas>> loaded;
    std::lock_guard lock(mutex);
    if (auto alive = loaded[file].lock()) {
        const auto& pages = alive->Pages();
        if (pages.empty() || pages.front().GetTexture()->InCurrentContext()) return alive;
    }
    yk::ContentEntry entry{file, "atlas", file};
    yk::Data data = yk::DecodeData(yk::Content::Read(entry));
    std::vector<std::shared_ptr<Texture>> textures;
    for (auto& page : data.Find("pages")->Items()) textures.push_back(LoadTexture(page.AsString(), false));
    std::vector<std::vector<Sprite>> sprites(textures.size());
    for (auto& s : data.Find("sprites")->Items()) {
        auto page = static_cast<std::size_t>(s.Find("page")->AsInt());
        sprites.at(page).push_back(ReadSprite(s, textures.at(page)));
    }
    std::vector<Atlas> pages;
    for (std::size_t i = 0; i < textures.size(); ++i) pages.emplace_back(textures[i], std::move(sprites[i]));
    auto atlas = std::make_shared<SpriteAtlas>(std::move(pages));
    loaded[file] = atlas;
    return atlas;
}

std::string LastPart(const std::string& address) {
    auto slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

}  // namespace

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    for (auto& page : _pages)
        if (const Sprite* sprite = page.Find(name)) return sprite;
    return nullptr;
}

std::vector<const Sprite*> SpriteAtlas::Sprites() const {
    std::vector<const Sprite*> all;
    for (auto& page : _pages)
        for (auto& sprite : page.Sprites()) all.push_back(&sprite);
    return all;
}

void RegisterContentLoaders() {
    yk::Resources::RegisterLoader<VideoAsset>([](const yk::ContentEntry& entry) {
        auto asset = std::make_shared<VideoAsset>();
        asset->bytes = yk::Content::Read(entry);
        return asset;
    });
    yk::Resources::RegisterLoader<SpriteAtlas>([](const yk::ContentEntry& entry) { return LoadAtlas(entry.file); });
    yk::Resources::RegisterLoader<Texture>([](const yk::ContentEntry& entry) {
        yk::Data data = yk::DecodeData(yk::Content::Read(entry));
        bool repeat = !data.Find("wrap")->AsString().empty();
        return LoadTexture(data.Find("pages")->Items().at(0).AsString(), repeat);
    });
    yk::Resources::RegisterLoader<Sprite>([](const yk::ContentEntry& entry) -> std::shared_ptr<Sprite> {
        if (entry.kind == "texture") {
            yk::Data data = yk::DecodeData(yk::Content::Read(entry));
            bool repeat = !data.Find("wrap")->AsString().empty();
            auto texture = LoadTexture(data.Find("pages")->Items().at(0).AsString(), repeat);
            return std::make_shared<Sprite>(ReadSprite(data, texture));
        }
        auto atlas = LoadAtlas(entry.file);
        const Sprite* sprite = atlas->Find(LastPart(entry.address));
        if (!sprite) return nullptr;
        // The sprite lives inside its atlas, which it keeps alive.
        return std::shared_ptr<Sprite>(atlas, const_cast<Sprite*>(sprite));
    });
}

}  // namespace render
