// Pictures on a canvas: sprites (plain, nine-sliced, filled) and whole textures.
#pragma once

#include <memory>

#include "platform/assets/content.h"
#include "platform/render/atlas.h"
#include "platform/render/content_assets.h"
#include "platform/ui/graphic.h"

namespace yk::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
inline std::span<const std::pair<ImageType, const char*>> EnumNames(ImageType) {
    static constexpr std::pair<ImageType, const char*> names[] = {
        {ImageType::Simple, "simple"}, {ImageType::Sliced, "sliced"}, {ImageType::Filled, "filled"}};
    return names;
}
inline std::span<const std::pair<FillMethod, const char*>> EnumNames(FillMethod) {
    static constexpr std::pair<FillMethod, const char*> names[] = {
        {FillMethod::Horizontal, "horizontal"}, {FillMethod::Vertical, "vertical"}, {FillMethod::Radial360, "radial"}};
    return names;
}

/// A sprite over the rect, tinted by the colour; without a sprite, a plain rectangle of the colour. Sliced images
/// keep their corners at the sprite's border size (times `pixelsPerUnitMultiplier`) and stretch the rest. Filled
/// images show `fillAmount` (clamped to 0..1) of the picture: from the left or right, from the bottom or top, or
/// clockwise (or not) from the top around the centre. `preserveAspect` fits a simple or filled picture inside the
/// rect without stretching it.
class Image : public Graphic {
public:
    static void Describe(Type<Image>& type);

    const std::shared_ptr<render::Sprite>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<render::Sprite> sprite);
    ImageType GetImageType() const { return _type; }
    void SetImageType(ImageType type);
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    /// Horizontal: from the right; vertical: from the top.
    bool FillFromEnd() const { return _fillFromEnd; }
    void SetFillFromEnd(bool fromEnd);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);
    float PixelsPerUnitMultiplier() const { return _borderScale; }
    void SetPixelsPerUnitMultiplier(float scale);

    /// Sizes the rect to the sprite's own size.
    void SetNativeSize();

    float PreferredWidth() const override;
    float PreferredHeight() const override;
    const render::Texture* MainTexture() const override;
    void OnReleasePictures() override { SetSprite(nullptr); }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    render::Rect DrawnRect() const;
    void AddSimple(UiMesh& mesh, const render::Rect& rect, glm::vec2 fractionMin, glm::vec2 fractionMax) const;
    void AddSliced(UiMesh& mesh, const render::Rect& rect) const;
    void AddRadial(UiMesh& mesh, const render::Rect& rect) const;
    glm::vec2 UvAt(glm::vec2 fraction) const;

    std::shared_ptr<render::Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1;
    bool _fillFromEnd = false;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
    float _borderScale = 1;
};

/// A whole texture over the rect, showing `uvRect` of it (x, y from the bottom left, then width and height), tinted
/// by the colour. Shows render textures too: a camera that draws into one appears here.
class RawImage : public Graphic {
public:
    static void Describe(Type<RawImage>& type);

    const std::shared_ptr<render::Texture>& Texture() const { return _texture; }
    void SetTexture(std::shared_ptr<render::Texture> texture);
    render::Rect UvRect() const { return _uvRect; }
    void SetUvRect(render::Rect rect);
    void SetNativeSize();

    const render::Texture* MainTexture() const override { return _texture.get(); }
    void OnReleasePictures() override { SetTexture(nullptr); }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<render::Texture> _texture;
    render::Rect _uvRect{0, 0, 1, 1};
};

}  // namespace yk::ui
