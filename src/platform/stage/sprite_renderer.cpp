/*
 * Hands its sprite to the draw list with the object's transform, colour, flips and sorting each
 * time Draw is called. Enabling adds it to the WorldView and disabling removes it, if there is
 * still a view to leave.
 */
#include "platform/stage/sprite_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/objects/game_object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/graphic.h"  // the colour field

namespace yk::stage {

void SpriteRenderer::Describe(Type<SpriteRenderer>& type) {
    type.Field("sprite", &SpriteRenderer::_sprite)
        .Field("color", &SpriteRenderer::_color)
        .Field("flipX", &SpriteRenderer::_flipX)
        .Field("flipY", &SpriteRenderer::_flipY)
        .Field("sortingLayer", &SpriteRenderer::_sortingLayer)
        .Field("sortingOrder", &SpriteRenderer::_sortingOrder);
}

// Takes the scale's absolute value, so mirroring keeps the size positive: a 2 x 1 sprite scaled by
// (-3, 1) covers 6 x 1.
glm::vec2 SpriteRenderer::BoundsSize() const {
    if (!_sprite) return {0.0f, 0.0f};
    const glm::vec3 scale = GetTransform().LossyScale();
    return _sprite->WorldSize() * glm::abs(glm::vec2(scale));
}

void SpriteRenderer::Draw(render::DrawList& list) {
    if (!_sprite) return;
    render::DrawSettings settings;
    settings.sortingLayer = _sortingLayer;
    settings.order = _sortingOrder;
    // Read from the object at each draw, so a changed layer counts from the next one.
    settings.layer = Owner().Layer();
    settings.color = _color;
    settings.flipX = _flipX;
    settings.flipY = _flipY;
    list.AddSprite(*_sprite, GetTransform().LocalToWorld(), settings);
}

void SpriteRenderer::OnEnable() {
    WorldView::Current().Add(*this);
}

void SpriteRenderer::OnDisable() {
    if (WorldView* view = WorldView::Find()) view->Remove(*this);
}

YK_COMPONENT(SpriteRenderer)

}  // namespace yk::stage
