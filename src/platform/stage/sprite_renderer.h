// A sprite drawn in the world at its object's transform, at the sprite's own size in units.
#pragma once

#include <memory>

#include "platform/objects/type.h"
#include "platform/render/atlas.h"
#include "platform/render/color.h"
#include "platform/render/content_assets.h"
#include "platform/stage/world_view.h"

namespace yk::stage {

/// Draws while active and enabled; without a sprite it draws nothing. The pivot of the sprite sits on the object's
/// origin, and flipping mirrors the picture about it.
class SpriteRenderer final : public Component, public IWorldRenderer {
public:
    static void Describe(Type<SpriteRenderer>& type);

    const std::shared_ptr<render::Sprite>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<render::Sprite> sprite) { _sprite = std::move(sprite); }
    render::Color Color() const { return _color; }
    void SetColor(render::Color color) { _color = color; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    int SortingLayer() const override { return _sortingLayer; }
    void SetSortingLayer(int layer) override { _sortingLayer = layer; }
    int SortingOrder() const override { return _sortingOrder; }
    void SetSortingOrder(int order) override { _sortingOrder = order; }

    /// The size the sprite covers in the world, with the object's scale; zero without a sprite.
    glm::vec2 BoundsSize() const;

    void Draw(render::DrawList& list) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnReleasePictures() override { _sprite.reset(); }

private:
    std::shared_ptr<render::Sprite> _sprite;
    render::Color _color{1, 1, 1, 1};
    bool _flipX = false;
    bool _flipY = false;
    int _sortingLayer = 0;
    int _sortingOrder = 0;
};

}  // namespace yk::stage
