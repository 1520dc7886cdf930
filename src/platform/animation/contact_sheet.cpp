/*
 * Poses one skeleton at evenly spaced times of an animation and adds each pose to a shared draw
 * list at its own grid cell. The list is then rendered once, through an orthographic camera that
 * frames the whole grid.
 */
#include "platform/animation/contact_sheet.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/animation/animation_state.h"

namespace yk::anim {
namespace {

// Keeps the feet a little above the cell's lower edge.
constexpr float kFootMargin = 0.1f;

}  // namespace

render::Image RenderContactSheet(render::Renderer& renderer, const std::shared_ptr<const SkeletonData>& rig,
                                 std::string_view animation, const ContactSheetOptions& options,
                                 const SpriteSource& sprites) {
    const int columns = std::max(1, options.columns);
    const int frames = std::max(1, options.frames);
    // Rounds up: 13 frames in 6 columns need (13 + 5) / 6 = 3 rows.
    const int rows = (frames + columns - 1) / columns;
    render::RenderTexture target(columns * options.cellPixels, rows * options.cellPixels);

    render::DrawList list;
    Skeleton skeleton(rig);
    if (!options.skin.empty()) skeleton.SetSkin(options.skin);
    AnimationState state(rig);
    auto entry = state.SetAnimation(0, animation, false);
    const float length = entry->AnimationEnd() - entry->AnimationStart();
    for (int i = 0; i < frames; ++i) {
        // Dividing by frames - 1 puts the last frame on the end: 5 frames over 2 s fall at 0, 0.5,
        // 1, 1.5 and 2. A single frame takes time 0 and avoids dividing by zero.
        entry->SetTrackTime(frames > 1 ? length * static_cast<float>(i) / static_cast<float>(frames - 1) : 0.0f);
        state.Apply(skeleton);
        const float x = (static_cast<float>(i % columns) + 0.5f) * options.cellUnits;
        const float y = -static_cast<float>(i / columns + 1) * options.cellUnits + kFootMargin * options.cellUnits;
        skeleton.Draw(list, glm::translate(glm::mat4(1), glm::vec3(x, y, 0)), {}, sprites);
    }

    render::Camera camera;
    camera.target = &target;
    camera.clearColor = options.background;
    // Half the grid's height. The grid runs down from y = 0, so its centre lies at minus this
    // value.
    camera.orthographicSize = static_cast<float>(rows) * options.cellUnits / 2;
    camera.position = {static_cast<float>(columns) * options.cellUnits / 2, -camera.orthographicSize, -10};
    renderer.Render(list, std::span(&camera, 1));
    return renderer.ReadPixels(target);
}

}  // namespace yk::anim
