/*
 * Builds the meshes of sprite and plain texture graphics. Setters ignore unchanged values and
 * otherwise mark the graphic dirty; the base class later calls PopulateMesh, which for an Image
 * picks a simple, sliced or filled shape inside DrawnRect. Shapes are described in fractions of
 * the rect, from the bottom left, and UvAt turns those same fractions into texture coordinates, so
 * geometry and sprite are cropped together.
 */
#include "platform/ui/image.h"

#include <cmath>
#include <numbers>

#include "platform/ui/ui_system.h"

namespace yk::ui {

void Image::Describe(Type<Image>& type) {
    type.Base<Graphic>()
        .Field("sprite", &Image::_sprite)
        .Field("type", &Image::_type)
        .Field("fillMethod", &Image::_fillMethod)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("fillFromEnd", &Image::_fillFromEnd)
        .Field("fillClockwise", &Image::_fillClockwise)
        .Field("preserveAspect", &Image::_preserveAspect)
        .Field("pixelsPerUnitMultiplier", &Image::_borderScale);
}

void Image::SetSprite(std::shared_ptr<render::Sprite> sprite) {
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    // The preferred size comes from the sprite, so layout is marked too, unlike in the setters
    // below.
    SetAllDirty();
}
void Image::SetImageType(ImageType type) {
    if (type == _type) return;
    _type = type;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod method) {
    if (method == _fillMethod) return;
    _fillMethod = method;
    SetVerticesDirty();
}
void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full image changes nothing and costs no
    // rebuild.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == _fillAmount) return;
    _fillAmount = amount;
    SetVerticesDirty();
}
void Image::SetFillFromEnd(bool fromEnd) {
    if (fromEnd == _fillFromEnd) return;
    _fillFromEnd = fromEnd;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool clockwise) {
    if (clockwise == _fillClockwise) return;
    _fillClockwise = clockwise;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool preserve) {
    if (preserve == _preserveAspect) return;
    _preserveAspect = preserve;
    SetVerticesDirty();
}
// Multiplies the drawn border thickness: 2 makes sliced borders twice as thick. Only AddSliced
// reads it.
void Image::SetPixelsPerUnitMultiplier(float scale) {
    if (scale == _borderScale) return;
    _borderScale = scale;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    Rect().SetSize(_sprite->Size());
    SetVerticesDirty();
}

float Image::PreferredWidth() const {
    // Without a sprite this is 0, which layout takes as a real wish for no width; a negative value
    // would mean no opinion.
    return _sprite ? _sprite->Size().x : 0;
}
float Image::PreferredHeight() const {
    return _sprite ? _sprite->Size().y : 0;
}

const render::Texture* Image::MainTexture() const {
    return _sprite ? _sprite->texture.get() : nullptr;
}

glm::vec2 Image::UvAt(glm::vec2 fraction) const {
    if (_sprite) return _sprite->Uv(fraction);
    // Flips y, because texture rows run from the top: the bottom left fraction (0, 0) becomes (0,
    // 1).
    return {fraction.x, 1 - fraction.y};
}

render::Rect Image::DrawnRect() const {
    const glm::vec4 r = Rect().Rect();
    render::Rect rect{r.x, r.y, r.z, r.w};
    if (!_preserveAspect || !_sprite || _type == ImageType::Sliced) return rect;
    const glm::vec2 own = _sprite->Size();
    // Guards the divisions below against empty sprites and rects.
    if (own.x <= 0 || own.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    const float ownAspect = own.x / own.y;
    // The rect is too wide, so the height stays and the pivot shares out the spare width. A square
    // sprite in a 200 by 100 rect is drawn 100 wide, moved right by 50 with pivot 0.5 and not at
    // all with pivot 0.
    if (rect.width / rect.height > ownAspect) {
        const float width = rect.height * ownAspect;
        rect.x += (rect.width - width) * Rect().pivot.x;
        rect.width = width;
    } else {
        const float height = rect.width / ownAspect;
        rect.y += (rect.height - height) * Rect().pivot.y;
        rect.height = height;
    }
    return rect;
}

void Image::PopulateMesh(UiMesh& mesh) {
    const render::Rect rect = DrawnRect();
    // A sliced image whose sprite is missing or not sliced falls through to the simple quad.
    if (_type == ImageType::Sliced && _sprite && _sprite->Sliced()) {
        AddSliced(mesh, rect);
        return;
    }
    if (_type != ImageType::Filled) {
        AddSimple(mesh, rect, {0, 0}, {1, 1});
        return;
    }
    // Leaves the mesh empty, and Submit then draws nothing.
    if (_fillAmount <= 0) return;
    switch (_fillMethod) {
        case FillMethod::Horizontal:
            // The fill reveals the sprite rather than squeezing it: 0.25 from the end covers
            // fractions 0.75 to 1 of both rect and sprite.
            if (_fillFromEnd)
                AddSimple(mesh, rect, {1 - _fillAmount, 0}, {1, 1});
            else
                AddSimple(mesh, rect, {0, 0}, {_fillAmount, 1});
            break;
        case FillMethod::Vertical:
            if (_fillFromEnd)
                AddSimple(mesh, rect, {0, 1 - _fillAmount}, {1, 1});
            else
                AddSimple(mesh, rect, {0, 0}, {1, _fillAmount});
            break;
        case FillMethod::Radial360: AddRadial(mesh, rect); break;
    }
}

void Image::AddSimple(UiMesh& mesh, const render::Rect& rect, glm::vec2 f0, glm::vec2 f1) const {
    const glm::vec2 a = rect.Min() + rect.Size() * f0;
    const glm::vec2 b = rect.Min() + rect.Size() * f1;
    mesh.AddQuad({a, glm::vec2{b.x, a.y}, b, glm::vec2{a.x, b.y}},
                 {UvAt(f0), UvAt({f1.x, f0.y}), UvAt(f1), UvAt({f0.x, f1.y})}, render::ToColor32(_color));
}

void Image::AddSliced(UiMesh& mesh, const render::Rect& rect) const {
    const glm::vec2 own = _sprite->Size();
    // Border in local units; when the two borders of an axis do not fit, both shrink in proportion.
    glm::vec4 border = _sprite->border * _borderScale;  // left, bottom, right, top
    for (int axis = 0; axis < 2; ++axis) {
        const float length = axis == 0 ? rect.width : rect.height;
        const float sum = border[axis] + border[axis + 2];
        // Borders of 30 and 10 in a length of 20 are halved to 15 and 5, leaving no middle.
        if (sum > length && sum > 0) {
            border[axis] *= length / sum;
            border[axis + 2] *= length / sum;
        }
    }
    const float xs[4] = {rect.x, rect.x + border.x, rect.XMax() - border.z, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + border.y, rect.YMax() - border.w, rect.YMax()};
    // Texture cuts use the unscaled border, so scaling or shrinking changes a corner's drawn size
    // but not the part of the sprite it shows.
    const float us[4] = {0, _sprite->border.x / own.x, 1 - _sprite->border.z / own.x, 1};
    const float vs[4] = {0, _sprite->border.y / own.y, 1 - _sprite->border.w / own.y, 1};
    const render::Color32 color = render::ToColor32(_color);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Skips strips without area, such as the middle when the borders fill the whole
            // length.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            mesh.AddQuad({glm::vec2{xs[x], ys[y]}, {xs[x + 1], ys[y]}, {xs[x + 1], ys[y + 1]}, {xs[x], ys[y + 1]}},
                         {UvAt({us[x], vs[y]}), UvAt({us[x + 1], vs[y]}), UvAt({us[x + 1], vs[y + 1]}),
                          UvAt({us[x], vs[y + 1]})},
                         color);
        }
}

void Image::AddRadial(UiMesh& mesh, const render::Rect& rect) const {
    // A fan from the centre along the outline, starting at the top and going round by the fill amount.
    const render::Color32 color = render::ToColor32(_color);
    const glm::vec2 centre = rect.Center();
    const glm::vec2 half = rect.Size() * 0.5f;
    const float sweep = _fillAmount * 2 * std::numbers::pi_v<float>;
    const auto pointAt = [&](float angle) {
        // Direction from the top, clockwise or not; projected onto the rectangle's outline.
        const float a = _fillClockwise ? angle : -angle;
        const glm::vec2 d{std::sin(a), std::cos(a)};
        // Dividing by the larger ratio puts the point on the edge it meets first. With half sizes
        // 100 and 50, a 45 degree direction lands at offset (50, 50), on the top edge.
        const float reach = std::max(std::abs(d.x) / half.x, std::abs(d.y) / half.y);
        return centre + d / reach;
    };
    // Has to come before the first pointAt call, which divides by both half sizes.
    if (half.x <= 0 || half.y <= 0) return;
    const auto fraction = [&](glm::vec2 p) { return (p - rect.Min()) / rect.Size(); };
    const std::uint32_t hub = mesh.AddVertex(centre, UvAt({0.5f, 0.5f}), color);
    // Split at every corner so that the outline stays straight.
    std::vector<float> angles{0};
    // Angle from the top to the top right corner, hence x before y: 45 degrees for a square.
    const float corner = std::atan2(half.x, half.y);
    // The four corners in ascending order, keeping those strictly inside the sweep. A square
    // filled to 0.5 gets angles 0, 45, 135 and 180, so three triangles.
    for (float c : {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner,
                    2 * std::numbers::pi_v<float> - corner})
        if (c < sweep) angles.push_back(c);
    angles.push_back(sweep);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const glm::vec2 p = pointAt(angles[i]);
        const std::uint32_t index = mesh.AddVertex(p, UvAt(fraction(p)), color);
        // The first outline point only opens the fan; a triangle needs two.
        if (i > 0) {
            // Swapping the order keeps triangles counter-clockwise, like those of AddQuad,
            // whichever way the fill turns.
            if (_fillClockwise)
                mesh.AddTriangle(hub, index, previous);
            else
                mesh.AddTriangle(hub, previous, index);
        }
        previous = index;
    }
}

void RawImage::Describe(Type<RawImage>& type) {
    type.Base<Graphic>().Field("texture", &RawImage::_texture).Field("uvRect", &RawImage::_uvRect);
}

void RawImage::SetTexture(std::shared_ptr<render::Texture> texture) {
    if (texture == _texture) return;
    _texture = std::move(texture);
    SetAllDirty();
}

void RawImage::SetUvRect(render::Rect rect) {
    if (rect == _uvRect) return;
    _uvRect = rect;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    if (!_texture) return;
    // Sized to the part shown: a uv rect 0.5 wide on a 256 pixel texture gives 128.
    Rect().SetSize(glm::vec2(_texture->Size()) * glm::vec2(_uvRect.width, _uvRect.height));
    SetVerticesDirty();
}

void RawImage::PopulateMesh(UiMesh& mesh) {
    const glm::vec4 r = Rect().Rect();
    const glm::vec2 a{r.x, r.y}, b{r.x + r.z, r.y + r.w};
    // Texture rows run from the top, so v counts down from the uv rect's top edge.
    const float u0 = _uvRect.x, u1 = _uvRect.XMax();
    // A uv rect with y 0 and height 0.5 gives v from 1 at the bottom to 0.5 at the top, the lower
    // half of the texture.
    const float vBottom = 1 - _uvRect.y, vTop = 1 - _uvRect.YMax();
    mesh.AddQuad({a, glm::vec2{b.x, a.y}, b, glm::vec2{a.x, b.y}},
                 {glm::vec2{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}}, render::ToColor32(_color));
}

YK_COMPONENT(Image)
YK_COMPONENT(RawImage)

}  // namespace yk::ui
