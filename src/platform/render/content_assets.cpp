/*
 * Turns content files into textures, sprites and atlases, and works out beforehand which pictures
 * and sounds a load will need. RegisterContentLoaders hooks the readers into Resources, and their
 * textures come through PictureStore under a file name and a repeat flag. LookAhead follows the
 * names in content files to list the same pictures without making textures; LoadSpriteAhead and
 * LoadedSprite rely on that list. Atlases and finished walks are kept in static maps, each behind
 * its own mutex.
 */
#include "platform/render/content_assets.h"

#include "platform/render/theora_video.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "platform/assets/data_io.h"
#include "platform/os/log.h"
#include "platform/render/image.h"
#include "platform/render/picture_store.h"

namespace render {
namespace {

Rect ReadRect(const yk::Data& list, std::string_view what) {
    const auto r = list.AsNumbers(4, what);
    return {r[0], r[1], r[2], r[3]};
}

// Fields read with At are required, while opaque, pieces and solid may be left out and then keep
// the defaults of Sprite. The same reader serves the sprite entries of an atlas and the data file
// of a texture, so both carry these fields.
Sprite ReadSprite(const yk::Data& data, std::shared_ptr<Texture> texture) {
    Sprite sprite;
    sprite.name = data.At("name").AsString();
    sprite.texture = std::move(texture);
    sprite.rect = ReadRect(data.At("rect"), "rect");
    const auto pivot = data.At("pivot").AsNumbers(2, "pivot");
    sprite.pivot = {pivot[0], pivot[1]};
    const auto border = data.At("border").AsNumbers(4, "border");
    sprite.border = {border[0], border[1], border[2], border[3]};
    sprite.pixelsPerUnit = static_cast<float>(data.At("ppu").AsFloat());
    sprite.density = static_cast<float>(data.At("density").AsFloat());
    if (const auto* opaque = data.Find("opaque")) sprite.opaque = opaque->AsBool();
    for (auto [key, boxes] : {std::pair{"pieces", &sprite.pieces}, std::pair{"solid", &sprite.solid}})
        if (const auto* listed = data.Find(key))
            for (const auto& piece : listed->Items()) boxes->push_back(ReadRect(piece, key));
    return sprite;
}

std::shared_ptr<Texture> LoadTexture(const std::string& file, bool repeat) {
    return PictureStore::Instance().Get({file, repeat});
}

/// The picture of a texture's data file.
PictureFile TexturePicture(const yk::Data& data) {
    // Only the first page is used, and any non-empty "wrap" text turns on repeat.
    const auto& pages = data.At("pages").Items();
    if (pages.empty()) throw yk::ContentError(data.At("pages"), "\"pages\" names no picture");
    return {pages.front().AsString(), !data.At("wrap").AsString().empty()};
}

/// Atlases by their data file, so that a sprite keeps its whole atlas and every sprite of it shares one copy.
std::shared_ptr<SpriteAtlas> LoadAtlas(const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<SpriteAtlas>> loaded;
    // Held through the whole load, so two threads asking for one atlas get one copy rather than
    // building it twice.
    std::lock_guard lock(mutex);
    // The weak pointer lets an atlas go with its last holder. One still held is reused only if its
    // texture belongs to the current context, the first page standing for all; otherwise a new
    // atlas is built and takes its place in the map.
    if (auto alive = loaded[file].lock()) {
        const auto& pages = alive->Pages();
        if (pages.empty() || pages.front().GetTexture()->InCurrentContext()) return alive;
    }
    yk::ContentEntry entry{file, "atlas", file};
    yk::Data data = yk::DecodeData(yk::Content::Read(entry));
    std::vector<std::shared_ptr<Texture>> textures;
    for (auto& page : data.At("pages").Items()) textures.push_back(LoadTexture(page.AsString(), false));
    // Sprites are grouped by page because an Atlas accepts only sprites of its own texture.
    std::vector<std::vector<Sprite>> sprites(textures.size());
    for (auto& s : data.At("sprites").Items()) {
        const std::int64_t page = s.At("page").AsInt();
        if (page < 0 || page >= static_cast<std::int64_t>(textures.size()))
            throw yk::ContentError(
                s, fmt::format("\"page\" {} is not one of the atlas's {} pages", page, textures.size()));
        const auto index = static_cast<std::size_t>(page);
        sprites[index].push_back(ReadSprite(s, textures[index]));
    }
    std::vector<Atlas> pages;
    for (std::size_t i = 0; i < textures.size(); ++i) pages.emplace_back(textures[i], std::move(sprites[i]));
    auto atlas = std::make_shared<SpriteAtlas>(std::move(pages));
    loaded[file] = atlas;
    return atlas;
}

/// Walks what content files name: a picture adds its file, a sprite or an atlas the pages of its atlas, a sound its
/// address, and a template, scene, rig or data file everything that it names in turn.
class Lookout {
public:
    void Visit(const std::string& address) {
        const yk::ContentEntry* entry = yk::Content::Find(address);
        // A file is marked before its contents are walked, so files that name each other cannot
        // loop: A leads to B, and B's mention of A returns here. Sprites of one atlas share its
        // file, so it is decoded once for all of them.
        if (!entry || !_seen.insert(entry->file).second) return;
        if (entry->kind == "texture") {
            Add(TexturePicture(Decode(*entry)));
        } else if (entry->kind == "sprite" || entry->kind == "atlas") {
            const yk::Data atlas = Decode(*entry);
            // The false matches the repeat flag that LoadAtlas passes; with another value the list
            // would name a picture that the load does not ask for.
            for (const auto& page : atlas.At("pages").Items()) Add({page.AsString(), false});
        } else if (entry->kind == "template" || entry->kind == "scene" || entry->kind == "data" ||
                   entry->kind == "rig") {
            Walk(Decode(*entry));
        } else if (entry->kind == "audio") {
            found.sounds.push_back(entry->address);
        }
    }
    ContentAhead found;

private:
    static yk::Data Decode(const yk::ContentEntry& entry) { return yk::DecodeData(yk::Content::Read(entry)); }
    void Add(PictureFile picture) {
        if (std::ranges::find(found.pictures, picture) == found.pictures.end())
            found.pictures.push_back(std::move(picture));
    }
    void Walk(const yk::Data& data) {
        if (data.IsString()) {
            // Most texts are names and words; only those that the catalogue knows lead anywhere.
            if (!data.AsString().empty() && data.AsString().size() < 256) Visit(data.AsString());
        } else if (data.IsList()) {
            for (const auto& item : data.Items()) Walk(item);
        } else if (data.IsMap()) {
            for (const auto& [key, value] : data.Entries()) Walk(value);
        }
    }
    std::set<std::string> _seen;  // content files
};

// "ui/icons/star" gives "star", the name by which the sprite loader searches the atlas; an address
// without a slash is returned whole.
std::string LastPart(const std::string& address) {
    auto slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

}  // namespace

// Names are unique only within a page; when two pages share one, the earlier page wins.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
    for (auto& page : _pages)
        if (const Sprite* sprite = page.Find(name)) return sprite;
    return nullptr;
}

// The pointers lead into the pages, so they last no longer than this SpriteAtlas.
std::vector<const Sprite*> SpriteAtlas::Sprites() const {
    std::vector<const Sprite*> all;
    for (auto& page : _pages)
        for (auto& sprite : page.Sprites()) all.push_back(&sprite);
    return all;
}

ContentAhead LookAhead(const std::vector<std::string>& addresses) {
    // Content does not change while it is mounted, so each address is walked once a mount.
    static std::mutex mutex;
    static std::filesystem::path root;
    static std::map<std::string, ContentAhead> walked;
    std::lock_guard lock(mutex);
    // Another content root makes the kept walks stale, so they go before any address is looked up.
    if (root != yk::Content::Root()) {
        walked.clear();
        root = yk::Content::Root();
    }
    ContentAhead ahead;
    for (const auto& address : addresses) {
        auto [it, added] = walked.try_emplace(yk::Content::Key(address));
        if (added) {
            // Each address gets a fresh Lookout so that its kept result is complete by itself,
            // even where two addresses lead to one atlas; the merge below drops the repeats.
            Lookout finder;
            try {
                finder.Visit(address);
            } catch (const std::exception& error) {
                // Reading ahead is a guess; the load that follows reports what is wrong with the content.
                yk::Log::Warning("cannot look ahead through {}: {}", address, error.what());
            }
            // Kept after a failure too, with whatever was found before the error, so a broken
            // address is walked and warned about once a mount.
            it->second = std::move(finder.found);
        }
        for (const auto& picture : it->second.pictures)
            if (std::ranges::find(ahead.pictures, picture) == ahead.pictures.end()) ahead.pictures.push_back(picture);
        for (const auto& sound : it->second.sounds)
            if (std::ranges::find(ahead.sounds, sound) == ahead.sounds.end()) ahead.sounds.push_back(sound);
    }
    return ahead;
}

std::vector<PictureFile> PicturesOf(const std::vector<std::string>& addresses) {
    return LookAhead(addresses).pictures;
}

yk::Task<std::shared_ptr<Sprite>> LoadSpriteAhead(std::string address) {
    yk::TaskSource<std::shared_ptr<Sprite>> source;
    // The callback holds its own copy of the address, since it may run after this function has
    // returned.
    PictureStore::Instance().Fetch(
        PicturesOf({address}), [source, address]() mutable { source.SetResult(yk::Resources::Load<Sprite>(address)); });
    return source.GetTask();
}

std::shared_ptr<Sprite> LoadedSprite(const std::string& address) {
    const auto pictures = PicturesOf({address});
    // An empty list means that the address leads to no picture, so there is no sprite to give.
    if (pictures.empty() || !PictureStore::Instance().InTextures(pictures)) return nullptr;
    return yk::Resources::Load<Sprite>(address);
}

void RegisterContentLoaders() {
    yk::Resources::RegisterLoader<VideoAsset>([](const yk::ContentEntry& entry) {
        auto asset = std::make_shared<VideoAsset>();
        asset->bytes = yk::Content::Read(entry);
        return asset;
    });
    yk::Resources::RegisterLoader<SpriteAtlas>([](const yk::ContentEntry& entry) { return LoadAtlas(entry.file); });
    yk::Resources::RegisterLoader<Texture>([](const yk::ContentEntry& entry) {
        const PictureFile picture = TexturePicture(yk::DecodeData(yk::Content::Read(entry)));
        return LoadTexture(picture.file, picture.repeat);
    });
    yk::Resources::RegisterLoader<Sprite>([](const yk::ContentEntry& entry) -> std::shared_ptr<Sprite> {
        if (entry.kind == "texture") {
            // A texture also loads as a sprite, described by its own data file. A new Sprite is
            // made each time this runs, while its texture comes from the store.
            yk::Data data = yk::DecodeData(yk::Content::Read(entry));
            const PictureFile picture = TexturePicture(data);
            return std::make_shared<Sprite>(ReadSprite(data, LoadTexture(picture.file, picture.repeat)));
        }
        auto atlas = LoadAtlas(entry.file);
        const Sprite* sprite = atlas->Find(LastPart(entry.address));
        if (!sprite) return nullptr;
        // The sprite lives inside its atlas, which it keeps alive.
        return std::shared_ptr<Sprite>(atlas, const_cast<Sprite*>(sprite));
    });
}

}  // namespace render
