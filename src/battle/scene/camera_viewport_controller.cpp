/*
 * Fits a camera into a fixed-aspect picture and holds two smaller scene components. Start and
 * Update both read the picture's size and hand it to Fit, which remembers it, works out the
 * normalised rectangle and passes it to the camera. Update compares against the remembered size,
 * so the camera is touched again only after a change.
 */
#include "battle/scene/camera_viewport_controller.h"

#include "platform/input/input.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/stage/camera.h"

namespace battle {
namespace {

/// The size of the picture that the game draws into, in pixels.
glm::vec2 PictureSize() {
    auto* input = yk::input::Input::Find();
    if (!input) return {1280.0f, 720.0f};
    const auto& screen = input->Screen();
    return {static_cast<float>(screen.viewport.z), static_cast<float>(screen.viewport.w)};
}

}  // namespace

void CameraViewportController::Describe(yk::Type<CameraViewportController>& type) {
    type.Field("_aspectX", &CameraViewportController::_aspectX).Field("_aspectY", &CameraViewportController::_aspectY);
}

// At 16:9, 2560 by 1080 is wider than the target, so w = 16 * 1080 / (2560 * 9) = 0.75 and x =
// 0.125. 1024 by 768 is narrower, so h = 0.75 and y = 0.125. Both sizes must be above zero.
glm::vec4 CameraViewportController::FitViewport(float width, float height, float aspectX, float aspectY) {
    const float target = aspectX / aspectY;
    if (width / height > target) {
        const float w = aspectX * height / (width * aspectY);
        return {(1.0f - w) * 0.5f, 0.0f, w, 1.0f};
    }
    const float h = width * aspectY / (aspectX * height);
    return {0.0f, (1.0f - h) * 0.5f, 1.0f, h};
}

void CameraViewportController::Start() {
    _camera = yk::Ref<yk::stage::Camera>(Owner().GetComponent<yk::stage::Camera>());
    Fit(PictureSize());
}

void CameraViewportController::Update() {
    const glm::vec2 screen = PictureSize();
    if (screen.x != _monitorX || screen.y != _monitorY) Fit(screen);
}

void CameraViewportController::Fit(glm::vec2 screen) {
    _monitorX = screen.x;
    _monitorY = screen.y;
    // An empty picture would divide by zero, so the last rectangle stays in use until the size
    // changes again.
    if (_monitorX <= 0 || _monitorY <= 0) return;
    const glm::vec4 rect = FitViewport(_monitorX, _monitorY, _aspectX, _aspectY);
    _rectX = rect.x;
    _rectY = rect.y;
    _rectW = rect.z;
    _rectH = rect.w;
    if (_camera) _camera->SetViewport(rect);
}

void BackGroundCameraController::Awake() {
    SingletonBehaviour::Awake();
    if (Instance() == this) yk::Runtime::Current().KeepAcrossScenes(Owner().Root());
}

void FxRotation::Update() {
    auto angles = GetTransform().LocalEulerAngles();
    angles.z += _speed;
    GetTransform().SetLocalEulerAngles(angles);
}

YK_COMPONENT(CameraViewportController)
YK_COMPONENT(BackGroundCameraController)
YK_COMPONENT(FxRotation)
YK_COMPONENT(BattleClearFadeAnimPopup)

}  // namespace battle
