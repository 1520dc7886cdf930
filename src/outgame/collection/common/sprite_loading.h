// Pictures that screens load by address and put into an image once they arrive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/async/task.h"
#include "platform/objects/object.h"
#include "platform/render/atlas.h"
#include "platform/ui/image.h"

namespace collection {

using SpriteArrived = std::function<void(std::shared_ptr<render::Sprite>)>;

/// Loads the sprite at `address` on a later frame and hands it to `arrived`, or, without one, sets it on the image.
/// The result is dropped when the image has been destroyed meanwhile, or has since been given another request or
/// another sprite: a cell reused for another row never shows the old row's picture. A picture that does not load
/// leaves the image as it is; an empty address asks for nothing.
void LoadSpriteInto(yk::Ref<yk::ui::Image> image, std::string address, SpriteArrived arrived = {});

/// As `LoadSpriteInto`, but a sprite whose pictures are in their textures already is handed over at once, so that a
/// window that opens with it shows it from its first frame.
void ShowSpriteInto(yk::Ref<yk::ui::Image> image, std::string address, SpriteArrived arrived = {});

/// For `LoadSpriteInto`: sets the picture on the image and makes the image opaque white, for images that wait
/// blank and clear until their picture comes.
SpriteArrived ShowOpaque(yk::Ref<yk::ui::Image> image);

/// As `ShowSpriteInto` with `ShowOpaque`, as a task that ends once the picture is in the image, or is known not to
/// load: a window waits for its pictures this way before it shows.
yk::Task<> ShowOpaqueWhenLoaded(yk::Ref<yk::ui::Image> image, std::string address);

/// Loads a sprite for no image; `arrived` runs even when the opener is gone (it captures what it needs by value).
void LoadSprite(std::string address, SpriteArrived arrived);

/// Counts a request on the image that supersedes any load still on its way to it.
void SupersedeSpriteLoads(const yk::ui::Image& image);

/// A sprite of the common atlas ("star05"), or null when the atlas or the name is missing.
std::shared_ptr<render::Sprite> CommonAtlasSprite(std::string_view name);

/// "star" and the count as two digits: the limit-break and upgrade grade sprites.
std::string StarSpriteName(std::uint32_t count);

/// "Sprite/Character/WF/wf" and the master id as three digits, with ".png".
std::string FaceSpriteAddress(std::uint32_t masterId);

}  // namespace collection
