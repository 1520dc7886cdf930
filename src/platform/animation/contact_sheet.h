// Pictures of an animation, frame by frame in a grid, so that a motion can be looked at without running the game.
#pragma once

#include <string_view>

#include "platform/animation/skeleton.h"
#include "platform/render/renderer.h"

namespace yk::anim {

struct ContactSheetOptions {
    int frames = 12;  // at equal steps from the start to the end (both included)
    int columns = 6;
    int cellPixels = 160;        // each cell is square
    float cellUnits = 6;         // world units across a cell; the rig's origin sits at the bottom centre
    std::string_view skin = {};  // none: the default skin
    render::Color background{0.93f, 0.9f, 0.84f, 1};
};

/// Renders the frames offscreen and returns the sheet (the top row first). Frames are sampled at their time in a
/// state that plays only this animation; attachments without a sprite show as plain quads.
render::Image RenderContactSheet(render::Renderer& renderer, const std::shared_ptr<const SkeletonData>& rig,
                                 std::string_view animation, const ContactSheetOptions& options = {},
                                 const SpriteSource& sprites = {});

}  // namespace yk::anim
