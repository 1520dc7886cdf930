/*
 * Packs the camera's fields and its object's position into a render::Camera, and answers the view
 * rectangle and coordinate conversions through it. View() builds that value afresh on each call,
 * so a setter or a move shows in the next query with nothing to refresh. Enabling registers the
 * camera with the WorldView, the list Main() searches, and disabling takes it out.
 */
#include "platform/stage/camera.h"

#include <algorithm>

#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/stage/world_view.h"

namespace yk::stage {

void Camera::Describe(Type<Camera>& type) {
    type.Field("depth", &Camera::_depth)
        .Field("cullingMask", &Camera::_cullingMask)
        .Field("viewport", &Camera::_viewport)
        .Field("clearMode", &Camera::_clearMode)
        .Field("clearColor", &Camera::_clearColor)
        .Field("orthographicSize", &Camera::_orthographicSize);
}

// The viewport's shares scale the picture's aspect: one of half width and full height gives 16/9 *
// 0.5 / 1 = 0.89. A height of zero or less falls back to 16:9, which avoids dividing by zero.
float Camera::Aspect() const {
    return _viewport.w > 0.0f ? kPictureAspect * _viewport.z / _viewport.w : kPictureAspect;
}

render::Rect Camera::ViewRect() const {
    return View().ViewRect(Aspect());
}

glm::vec2 Camera::WorldToViewport(glm::vec3 world) const {
    return View().WorldToViewport(world, Aspect());
}

glm::vec3 Camera::ViewportToWorld(glm::vec2 viewport) const {
    return View().ViewportToWorld(viewport, Aspect());
}

render::Camera Camera::View() const {
    render::Camera view;
    view.depth = _depth;
    view.cullingMask = _cullingMask.value;
    view.viewport = {_viewport.x, _viewport.y, _viewport.z, _viewport.w};
    view.clearMode = _clearMode;
    view.clearColor = {_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a};
    view.position = GetTransform().Position();
    view.orthographicSize = _orthographicSize;
    view.nearClip = _nearClipPlane;
    // A bare pointer: this camera's shared pointer keeps the texture alive, not the view.
    view.target = _targetTexture.get();
    view.effects = _effects;
    return view;
}

void Camera::AddImageEffect(render::ImageEffect& effect) {
    if (std::ranges::find(_effects, &effect) == _effects.end()) _effects.push_back(&effect);
}

void Camera::RemoveImageEffect(const render::ImageEffect& effect) {
    std::erase(_effects, &effect);
}

Camera* Camera::Main() {
    WorldView* view = WorldView::Find();
    if (!view) return nullptr;
    for (Camera* camera : view->Cameras()) {
        if (camera->Owner().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

void Camera::OnEnable() {
    WorldView::Current().Add(*this);
}

void Camera::OnDisable() {
    if (WorldView* view = WorldView::Find()) view->Remove(*this);
}

}  // namespace yk::stage

YK_COMPONENT(yk::stage::Camera)
