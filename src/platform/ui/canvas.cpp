/*
 * Places root canvases for the screen, converts points between screen, world and rect space, and
 * works out the scale and group state that the UI below relies on. A nested canvas takes its mode,
 * camera and scale from the outermost canvas above it, and its sorting too unless it overrides
 * that. UpdatePlacement writes the scale factor and the root's rect transform, and the conversions
 * read that transform, so it has to run first after the screen size changes. Switching a
 * CanvasGroup makes the selectables below it refresh.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/objects/runtime.h"
#include "platform/render/texture.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace yk::ui {

void Canvas::Describe(Type<Canvas>& type) {
    type.Field("renderMode", &Canvas::_renderMode)
        .Field("camera", &Canvas::_camera)
        .Field("planeDistance", &Canvas::_planeDistance)
        .Field("sortingLayer", &Canvas::_sortingLayer)
        .Field("sortingOrder", &Canvas::_sortingOrder)
        .Field("overrideSorting", &Canvas::_overrideSorting);
}

RenderMode Canvas::Mode() const {
    return IsRootCanvas() ? _renderMode : RootCanvasConst()._renderMode;
}

std::optional<render::Camera> Canvas::CameraView() const {
    const Canvas& root = RootCanvasConst();
    // An overlay has no view even if a camera is set. A world canvas with a camera does get one,
    // and ScreenToWorld depends on that.
    if (root._renderMode == RenderMode::ScreenSpaceOverlay) return std::nullopt;
    if (ICanvasCamera* camera = root._camera.Get()) return camera->CanvasView();
    return std::nullopt;
}

int Canvas::SortingLayer() const {
    // The call on the root goes one level deep, since a root answers with its own field.
    return IsRootCanvas() || _overrideSorting ? _sortingLayer : RootCanvasConst().SortingLayer();
}
int Canvas::SortingOrder() const {
    return IsRootCanvas() || _overrideSorting ? _sortingOrder : RootCanvasConst().SortingOrder();
}

bool Canvas::IsRootCanvas() const {
    const GameObject* parent = Owner().Parent();
    // The search starts at the parent, so a canvas never counts itself as the one above it.
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

Canvas& Canvas::RootCanvas() {
    return const_cast<Canvas&>(RootCanvasConst());
}

const Canvas& Canvas::RootCanvasConst() const {
    // Each canvas found on the way up replaces the last, so the outermost wins. With none above,
    // the canvas is its own root.
    const Canvas* root = this;
    for (const GameObject* o = Owner().Parent(); o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>()) root = canvas;
    return *root;
}

int Canvas::DrawLayer() const {
    if (Mode() == RenderMode::ScreenSpaceOverlay) return overlayLayer;
    return RootCanvasConst().Owner().Layer();
}

// Does nothing for a nested canvas, which is laid out inside its root. Without an enabled scaler
// the scale factor stays as it was.
void Canvas::UpdatePlacement(glm::vec2 screenSize) {
    if (!IsRootCanvas()) return;
    auto* rect = Owner().GetRectTransform();
    if (!rect) return;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        _scaleFactor = scaler->ScaleFor(screenSize);
    // A world canvas keeps its own transform, but its scale factor has been refreshed by now, so
    // ScaleFactor is current for it as well.
    if (_renderMode == RenderMode::WorldSpace) return;

    glm::vec2 pixels = screenSize;  // the screen part this canvas covers
    glm::vec3 centre{screenSize * 0.5f, 0};
    float worldPerPixel = 1;
    // When the camera is gone the values above stand, and the canvas is placed like an overlay:
    // the whole screen at one world unit per pixel.
    if (_renderMode == RenderMode::ScreenSpaceCamera) {
        if (auto view = CameraView()) {
            // A camera that draws into a texture covers that texture, not the screen.
            const glm::vec2 target =
                view->target ? glm::vec2(view->target->Width(), view->target->Height()) : screenSize;
            pixels = target * glm::vec2(view->viewport.width, view->viewport.height);
            const float aspect = pixels.y > 0 ? pixels.x / pixels.y : 1;
            const render::Rect seen = view->ViewRect(aspect);
            // A view 9 world units high on 720 pixels gives 0.0125 units per pixel, which makes
            // the canvas fill the view at the plane. A viewport without height falls back to 1
            // instead of dividing by zero.
            worldPerPixel = pixels.y > 0 ? seen.height / pixels.y : 1;
            centre = {seen.Center(), view->position.z + _planeDistance};
            // That centre is a world point: a canvas below another object is placed in its parent's space.
            if (const GameObject* parent = Owner().Parent())
                centre = parent->GetTransform().InverseTransformPoint(centre);
        }
    }
    // The size is in canvas units and the scale below undoes the division. On a 1920x1080 screen a
    // factor of 1.5 gives a 1280x720 rect, which scaled by 1.5 covers the screen again.
    const glm::vec2 size = pixels / _scaleFactor;
    rect->anchorMin = rect->anchorMax = glm::vec2(0.5f);
    rect->pivot = glm::vec2(0.5f);
    // Size, position, scale and rotation are written only when they differ, because this runs
    // every frame. The size is a plain field, so the change has to be reported by hand.
    if (rect->sizeDelta != size) {
        rect->sizeDelta = size;
        rect->MarkDirty();
    }
    if (rect->LocalPosition() != centre) rect->SetLocalPosition(centre);
    const glm::vec3 scale{_scaleFactor * worldPerPixel, _scaleFactor * worldPerPixel, 1};
    if (rect->LocalScale() != scale) rect->SetLocalScale(scale);
    if (rect->LocalRotation() != glm::quat(1, 0, 0, 0)) rect->SetLocalRotation(glm::quat(1, 0, 0, 0));
}

std::optional<glm::vec3> Canvas::ScreenToWorld(glm::vec2 screen) const {
    const glm::vec2 screenSize = UiSystem::Get().ScreenSize();
    switch (Mode()) {
        // UpdatePlacement gives overlays one world unit per screen pixel, so the point needs no
        // conversion.
        case RenderMode::ScreenSpaceOverlay: return glm::vec3(screen, 0);
        case RenderMode::ScreenSpaceCamera:
        case RenderMode::WorldSpace: {
            auto view = CameraView();
            // Without a camera a world canvas takes the screen point as world x and y, while a
            // camera canvas has no answer.
            if (!view) return Mode() == RenderMode::WorldSpace ? std::optional(glm::vec3(screen, 0)) : std::nullopt;
            const glm::vec2 pixels = screenSize * glm::vec2(view->viewport.width, view->viewport.height);
            // From the screen to a fraction of the camera's viewport. With a viewport at x 0.5 and
            // 0.5 wide, x 960 on a 1280 screen is 0.75 of the screen and (0.75 - 0.5) / 0.5 = 0.5
            // of the viewport, its middle.
            const glm::vec2 viewportPoint = (screen / screenSize - glm::vec2(view->viewport.x, view->viewport.y)) /
                                            glm::vec2(view->viewport.width, view->viewport.height);
            glm::vec3 world = view->ViewportToWorld(viewportPoint, pixels.y > 0 ? pixels.x / pixels.y : 1);
            world.z = RootCanvasConst().GetTransform().Position().z;  // orthographic: straight onto the plane
            return world;
        }
    }
    return std::nullopt;
}

std::optional<glm::vec2> Canvas::WorldToScreen(glm::vec3 world) const {
    const glm::vec2 screenSize = UiSystem::Get().ScreenSize();
    if (Mode() == RenderMode::ScreenSpaceOverlay) return glm::vec2(world);
    auto view = CameraView();
    if (!view) return std::nullopt;
    const glm::vec2 pixels = screenSize * glm::vec2(view->viewport.width, view->viewport.height);
    const glm::vec2 v = view->WorldToViewport(world, pixels.y > 0 ? pixels.x / pixels.y : 1);
    // The viewport step of ScreenToWorld in reverse: 0.5 in that same viewport becomes 0.5 + 0.5 *
    // 0.5 = 0.75 of the screen, or 960 of 1280.
    return (glm::vec2(view->viewport.x, view->viewport.y) +
            v * glm::vec2(view->viewport.width, view->viewport.height)) *
           screenSize;
}

std::optional<glm::vec2> Canvas::ScreenToLocal(const RectTransform& rect, glm::vec2 screen) const {
    auto world = ScreenToWorld(screen);
    if (!world) return std::nullopt;
    // Onto the rect's plane along the view direction (+z): drop the depth before converting.
    const glm::vec3 origin = rect.Position();
    glm::vec3 local = rect.InverseTransformPoint({world->x, world->y, origin.z});
    return glm::vec2(local);
}

void Canvas::OnEnable() {
    // Find may give null, so a canvas can be enabled or disabled while there is no UI system.
    if (auto* system = UiSystem::Find()) system->Register(*this);
}
void Canvas::OnDisable() {
    if (auto* system = UiSystem::Find()) system->Unregister(*this);
}

void CanvasScaler::Describe(Type<CanvasScaler>& type) {
    type.Field("uiScaleMode", &CanvasScaler::_mode)
        .Field("screenMatchMode", &CanvasScaler::_matchMode)
        .Field("referenceResolution", &CanvasScaler::_referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::_match)
        .Field("scaleFactor", &CanvasScaler::_scaleFactor);
}

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
    // A factor of zero or less becomes 1, because UpdatePlacement divides by the result.
    if (_mode == ScaleMode::ConstantPixelSize) return _scaleFactor > 0 ? _scaleFactor : 1;
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const glm::vec2 ratio = screen / _referenceResolution;
    switch (_matchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float t = std::clamp(_match, 0.0f, 1.0f);
            // Blending logarithms lets opposite ratios cancel out. Ratios of 2 and 0.5 at t = 0.5
            // give 2^0 = 1, where a plain average would give 1.25.
            return std::exp2(std::log2(ratio.x) * (1 - t) + std::log2(ratio.y) * t);
        }
        // For a 1920x1440 screen and a 1280x720 reference the ratios are 1.5 and 2. Expand takes
        // 1.5, a canvas of 1280x960 that holds the whole reference; Shrink takes 2, a canvas of
        // 960x720 that lies within it.
        case ScreenMatchMode::Expand: return std::min(ratio.x, ratio.y);
        case ScreenMatchMode::Shrink: return std::max(ratio.x, ratio.y);
    }
    return 1;
}

void CanvasGroup::Describe(Type<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::_alpha)
        .Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("interactable", &CanvasGroup::_interactable)
        .Field("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) {
    // Selectables need no notice of this: WalkCanvas reads the alpha afresh on each walk.
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void CanvasGroup::SetInteractable(bool interactable) {
    // An unchanged value returns early and saves the walk over the subtree.
    if (_interactable == interactable) return;
    _interactable = interactable;
    NotifySelectables();
}

void CanvasGroup::OnEnable() {
    // GroupsAllowInteraction skips disabled groups, so enabling or disabling one can change the
    // answer for everything below.
    NotifySelectables();
}
void CanvasGroup::OnDisable() {
    NotifySelectables();
}

void CanvasGroup::NotifySelectables() {
    for (auto* selectable : Owner().GetComponentsInChildren<Selectable>(true)) selectable->RefreshState();
}

bool GroupsAllowInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (auto* group : o->GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            // A group's own switch is checked before it can cut off its parents, so a group that
            // ignores them still blocks when it is off. With no enabled group on the way up, the
            // answer is true.
            if (!group->Interactable()) return false;
            if (group->IgnoreParentGroups()) return true;
        }
    }
    return true;
}

YK_COMPONENT(Canvas)
YK_COMPONENT(CanvasScaler)
YK_COMPONENT(CanvasGroup)

}  // namespace yk::ui
