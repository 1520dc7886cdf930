/*
 * Switches virtual cameras by turning their objects on and off, hands the tracked target to the
 * cameras that follow it, times shakes and scrolls background layers. Cinema holds the current
 * camera, the default one and the target; a VirtualCamera that tracks the player registers in
 * Start, gets the target at once and again whenever it is replaced. CameraDefaultSetter reaches
 * the cinema through GameplaySystem. PlayerCamera swaps rig cameras directly, so Cinema's current
 * camera does not change with it.
 */
#include "engine/world/cinema.h"

#include <algorithm>
#include <stdexcept>

#include "engine/world/actors/player_link.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/physics/collider_2d.h"

namespace TorvaneEngine {
namespace {

// The stage is a side view: up is the world's y.
constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

yk::stage::BlendStyle ToRig(CinemaBlend style) {
    // The rig has no custom curves; a custom blend eases both ways.
    if (style == CinemaBlend::Custom) return yk::stage::BlendStyle::EaseInOut;
    // The number carries over unchanged, so the remaining styles must keep the same values as the
    // rig's: HardOut, 5, becomes the rig's style 5.
    return static_cast<yk::stage::BlendStyle>(static_cast<int>(style));
}

}  // namespace

void CameraShake::Awake() {
    _camera = yk::Ref<yk::stage::RigCamera>(Owner().GetComponent<yk::stage::RigCamera>());
}

void CameraShake::SetRange(float range) {
    _range = range;
    if (_camera) _camera->SetShakeRange(range);
}

void PlayerCamera::Shake(float range, float duration) {
    // Left running, the older routine would reach its end first and set the range to 0 in the
    // middle of the new shake.
    if (_shakeRotoutine) StopRoutine(_shakeRotoutine);
    _shakeRotoutine = StartRoutine(ShakeRoutine(range, duration));
}

yk::Routine PlayerCamera::ShakeRoutine(float range, float duration) {
    if (_shaker) _shaker->SetRange(range);
    co_await yk::WaitForSeconds{duration};
    if (_shaker) _shaker->SetRange(0);
    _shakeRotoutine = {};
}

void PlayerCamera::TransistionToCamera(yk::stage::RigCamera& toCam, float deltaTime) {
    yk::stage::RigCamera* live = _camera ? _camera->ActiveVirtualCamera() : nullptr;
    if (live == &toCam) return;
    if (live) {
        // The incoming camera is told while the live one is still active; with no live camera
        // there is nothing to take over from and it is just switched on.
        toCam.OnTransitionFromCamera(live, kWorldUp, deltaTime);
        live->Owner().SetActive(false);
    }
    toCam.Owner().SetActive(true);
}

void PlayerCamera::SetScene(yk::Scene& scene) {
    yk::Runtime::Current().MoveToScene(Owner().Root(), scene);
}

void Cinema::Awake() {
    _brain = yk::Ref<yk::stage::CameraRig>(_mainCamera ? _mainCamera->Owner().GetComponent<yk::stage::CameraRig>()
                                                       : nullptr);
}

void Cinema::SetMainCamera(yk::stage::Camera* camera) {
    _mainCamera = yk::Ref<yk::stage::Camera>(camera);
    _brain = yk::Ref<yk::stage::CameraRig>(camera ? camera->Owner().GetComponent<yk::stage::CameraRig>() : nullptr);
}

void Cinema::SetBlend(CinemaBlend style, float duration) {
    if (!_brain) throw std::logic_error("the cinema has no camera rig");
    _brain->SetDefaultBlend({ToRig(style), duration});
}

void Cinema::TransistionTo(IVirtualCamera& vCam) {
    // Off before on: when `vCam` is already the current camera, the reverse order would leave it
    // switched off.
    if (auto* current = _currentVCam.Get()) current->Deactivate();
    vCam.Activate();
    _currentVCam = yk::Ref<IVirtualCamera>(&vCam);
}

void Cinema::TransistionToDefaultCamera() {
    // Without a default camera the current one still goes off, and no camera is current
    // afterwards.
    if (auto* current = _currentVCam.Get()) current->Deactivate();
    if (auto* fallback = _defaultCam.Get()) fallback->Activate();
    _currentVCam = _defaultCam;
}

void Cinema::Register(ITrackingCamera& camera) {
    // A camera that joins late gets the present target here, which may be null; later changes
    // reach it through SetTrackingTarget.
    camera.Track(_trackingTarget.Get());
    _trackingCameras.emplace_back(&camera);
}

void Cinema::Unregister(ITrackingCamera& camera) {
    // Also sweeps out entries whose camera is gone, and removes a camera that was registered twice
    // in one go.
    std::erase_if(_trackingCameras, [&](const auto& c) { return !c || c.Get() == &camera; });
}

void Cinema::SetTrackingTarget(yk::Transform* target) {
    _trackingTarget = yk::Ref<yk::Transform>(target);
    for (auto& camera : _trackingCameras)
        if (camera) camera->Track(target);
}

void VirtualCamera::Awake() {
    _vCam = yk::Ref<yk::stage::RigCamera>(Owner().GetComponent<yk::stage::RigCamera>());
}

void VirtualCamera::Start() {
    if (!_trackPlayer || _isAlreadyTracking) return;
    if (auto* cinema = GameplaySystem::Cinema()) cinema->Register(*this);
    _isAlreadyTracking = true;
}

void VirtualCamera::Track(yk::Transform* target) {
    if (_vCam) _vCam->SetFollow(target);
}

void CameraDefaultSetter::OnTriggerEnter2D(yk::Collider2D* other) {
    if (!other || !other->Owner().CompareTag("Hitbox")) return;
    if (!other->Owner().GetComponentInParent<IPlayerCharacter>(true) || !_vCam) return;
    auto* cinema = GameplaySystem::Cinema();
    if (!cinema) return;
    cinema->SetDefaultCam(_vCam.Get());
    cinema->TransistionToDefaultCamera();
}

void BackGroundController::SetCamera(yk::GameObject* camera) {
    _camera = yk::Ref<yk::GameObject>(camera);
    // Restarts the measurement at the new object; otherwise the next step would count the distance
    // between the two as movement and the layer would jump.
    if (camera) _lastpos = camera->GetTransform().Position();
}

void BackGroundController::Start() {
    if (_camera) _lastpos = _camera->GetTransform().Position();
}

void BackGroundController::FixedUpdate() {
    if (!_camera) return;
    const glm::vec3 position = _camera->GetTransform().Position();
    // Only the movement since the last step counts, on all three axes: at 0.5, a camera going from
    // x 10 to 14 shifts the layer by 2.
    GetTransform().SetPosition(GetTransform().Position() + _speedCoefficient * (position - _lastpos));
    _lastpos = position;
}

YK_COMPONENT(CameraShake)
YK_COMPONENT(PlayerCamera)
YK_COMPONENT(Cinema)
YK_COMPONENT(VirtualCamera)
YK_COMPONENT(CameraDefaultSetter)
YK_COMPONENT(BackGroundController)

}  // namespace TorvaneEngine
