/*
 * Fetches sprites by address and puts them into images, letting only the newest request of an
 * image win. LoadSpriteInto stores a fresh token for its image, and the arriving result is used
 * only if that token still stands. SupersedeSpriteLoads replaces the token to drop a pending load,
 * which ShowSpriteInto and ShowOpaqueWhenLoaded do before they show a picture of their own.
 */
#include "outgame/collection/common/sprite_loading.h"

#include <fmt/format.h>

#include <unordered_map>

#include "platform/assets/content.h"
#include "platform/objects/runtime.h"
#include "platform/render/content_assets.h"

namespace collection {
namespace {

constexpr std::string_view kCommonAtlas = "Atlas/Common/Common";

/// The newest request of each image with a load on its way. Keys are only compared, never dereferenced.
std::unordered_map<const yk::ui::Image*, std::uint64_t>& Requests() {
    // The map is created once and never deleted, so a load that ends late in shutdown still finds
    // a valid map. Teardown only empties it.
    static auto* requests = [] {
        auto* map = new std::unordered_map<const yk::ui::Image*, std::uint64_t>();
        yk::Runtime::AtTeardown([map] { map->clear(); });
        return map;
    }();
    return *requests;
}

std::uint64_t NextToken() {
    static std::uint64_t counter = 0;
    return ++counter;
}

}  // namespace

void SupersedeSpriteLoads(const yk::ui::Image& image) {
    auto& requests = Requests();
    // Only an image with an entry needs a new token. If a load holds token 5 and this stores 6,
    // the result of 5 no longer matches and is dropped.
    if (const auto found = requests.find(&image); found != requests.end()) found->second = NextToken();
}

void LoadSpriteInto(yk::Ref<yk::ui::Image> image, std::string address, SpriteArrived arrived) {
    if (!image || address.empty()) return;
    const std::uint64_t token = NextToken();
    // The plain address is kept beside the reference, so the entry can be found and erased even
    // after the image is destroyed.
    const yk::ui::Image* key = image.Get();
    Requests()[key] = token;
    std::shared_ptr<render::Sprite> before = image->Sprite();
    render::LoadSpriteAhead(std::move(address))
        .Then([image, key, token, before = std::move(before),
               arrived = std::move(arrived)](const yk::Task<std::shared_ptr<render::Sprite>>& task) {
            auto& requests = Requests();
            const auto found = requests.find(key);
            if (found == requests.end() || found->second != token) return;
            // Erased before the callback runs, so that a new load which the callback starts for
            // this image keeps its own entry.
            requests.erase(found);
            if (!image || image->Sprite() != before) return;
            std::shared_ptr<render::Sprite> sprite = task.Result();
            if (!sprite) return;
            if (arrived)
                arrived(std::move(sprite));
            else
                image->SetSprite(std::move(sprite));
        });
}

void ShowSpriteInto(yk::Ref<yk::ui::Image> image, std::string address, SpriteArrived arrived) {
    if (!image || address.empty()) return;
    auto sprite = render::LoadedSprite(address);
    if (!sprite) return LoadSpriteInto(std::move(image), std::move(address), std::move(arrived));
    // An older, slower load would otherwise arrive later and replace this picture.
    SupersedeSpriteLoads(*image);
    if (arrived)
        arrived(std::move(sprite));
    else
        image->SetSprite(std::move(sprite));
}

SpriteArrived ShowOpaque(yk::Ref<yk::ui::Image> image) {
    return [image](std::shared_ptr<render::Sprite> sprite) {
        if (!image) return;
        image->SetSprite(std::move(sprite));
        image->SetColor(render::Color::White());
    };
}

// The parameters are taken by value because the coroutine still uses them after the wait.
// ShowOpaque then checks that the image still exists.
yk::Task<> ShowOpaqueWhenLoaded(yk::Ref<yk::ui::Image> image, std::string address) {
    if (!image || address.empty()) co_return;
    SupersedeSpriteLoads(*image);
    std::shared_ptr<render::Sprite> sprite = render::LoadedSprite(address);
    if (!sprite) sprite = co_await render::LoadSpriteAhead(std::move(address));
    if (sprite) ShowOpaque(image)(std::move(sprite));
}

void LoadSprite(std::string address, SpriteArrived arrived) {
    render::LoadSpriteAhead(std::move(address))
        .Then([arrived = std::move(arrived)](const yk::Task<std::shared_ptr<render::Sprite>>& task) {
            // Passes on a null sprite too, so the callback has to test for it.
            if (arrived) arrived(task.Result());
        });
}

std::shared_ptr<render::Sprite> CommonAtlasSprite(std::string_view name) {
    auto atlas = yk::Resources::Load<render::SpriteAtlas>(kCommonAtlas);
    if (!atlas) return nullptr;
    const render::Sprite* sprite = atlas->Find(name);
    if (!sprite) return nullptr;
    // Points at a sprite inside the atlas but shares ownership of the atlas, which therefore lives
    // as long as the sprite is held.
    return std::shared_ptr<render::Sprite>(atlas, const_cast<render::Sprite*>(sprite));
}

std::string StarSpriteName(std::uint32_t count) {
    // Two digits are a minimum: 5 gives "star05" and 12 gives "star12".
    return fmt::format("star{:02}", count);
}

std::string FaceSpriteAddress(std::uint32_t masterId) {
    return fmt::format("Sprite/Character/WF/wf{:03}.png", masterId);
}

}  // namespace collection
