// The engine's entry to the camera rig: which virtual camera is live, the default one, the blend, the tracked
// target, the shake, and the parallax of background layers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/world/gameplay_system.h"
#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/physics/collision_2d.h"
#include "platform/stage/camera.h"
#include "platform/stage/camera_rig.h"

namespace TorvaneEngine {

enum class CinemaBlend : std::int32_t {
    Cut = 0,
    EaseInOut = 1,
    EaseIn = 2,
    EaseOut = 3,
    HardIn = 4,
    HardOut = 5,
    Linear = 6,
    Custom = 7
};

class IVirtualCamera {
public:
    virtual ~IVirtualCamera() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

class ITrackingCamera {
public:
    virtual ~ITrackingCamera() = default;
    virtual void Track(yk::Transform* target) = 0;
};

/// Shakes its rig camera by `Range` on each axis; 0 is still.
class CameraShake final : public yk::Component {
public:
    float Range() const { return _range; }
    void SetRange(float range);
    void Awake() override;

private:
    float _range = 0;
    yk::Ref<yk::stage::RigCamera> _camera;
};

/// The view of the player: the rig and its shake.
class PlayerCamera final : public yk::Component {
public:
    static void Describe(yk::Type<PlayerCamera>& type) {
        type.Field("_camera", &PlayerCamera::_camera).Field("_shaker", &PlayerCamera::_shaker);
    }
    yk::stage::CameraRig* Camera() const { return _camera.Get(); }
    /// Stops a running shake, then shakes by `range` for `duration` seconds of engine time.
    void Shake(float range, float duration);
    void ShakeCamera(float range, float duration) { Shake(range, duration); }
    /// Switches the rig to `toCam`, which is told that it takes over from the live camera (world up, `deltaTime`:
    /// below 0 it starts afresh); nothing when `toCam` is live already.
    void TransistionToCamera(yk::stage::RigCamera& toCam, float deltaTime);
    void SetScene(yk::Scene& scene);

private:
    yk::Routine ShakeRoutine(float range, float duration);

    yk::Ref<yk::stage::CameraRig> _camera;
    yk::Ref<CameraShake> _shaker;
    yk::RoutineHandle _shakeRotoutine;
};

class ICinema {
public:
    virtual ~ICinema() = default;
    virtual yk::stage::Camera* MainCamera() const = 0;
    virtual PlayerCamera* Camera() const = 0;
    virtual void SetDefaultCam(IVirtualCamera* vCam) = 0;
    /// Needs a rig on the main camera.
    virtual void SetBlend(CinemaBlend style, float duration) = 0;
    virtual void TransistionTo(IVirtualCamera& vCam) = 0;
    virtual void TransistionToDefaultCamera() = 0;
    virtual void Register(ITrackingCamera& camera) = 0;
    virtual void Unregister(ITrackingCamera& camera) = 0;
    virtual void SetTrackingTarget(yk::Transform* target) = 0;
};

/// The stage's one cinema module; it keeps every tracking camera on the current target.
class Cinema final : public yk::Component, public ICinema, public IGameplaySystemModule {
public:
    static void Describe(yk::Type<Cinema>& type) {
        type.Field("_mainCamera", &Cinema::_mainCamera).Field("_camera", &Cinema::_camera);
    }
    yk::stage::Camera* MainCamera() const override { return _mainCamera.Get(); }
    PlayerCamera* Camera() const override { return _camera.Get(); }
    void SetMainCamera(yk::stage::Camera* camera);
    void SetDefaultCam(IVirtualCamera* vCam) override { _defaultCam = yk::Ref<IVirtualCamera>(vCam); }
    IVirtualCamera* CurrentCamera() const { return _currentVCam.Get(); }
    void SetBlend(CinemaBlend style, float duration) override;
    void TransistionTo(IVirtualCamera& vCam) override;
    void TransistionToDefaultCamera() override;
    void Register(ITrackingCamera& camera) override;
    void Unregister(ITrackingCamera& camera) override;
    void SetTrackingTarget(yk::Transform* target) override;

    void Awake() override;

private:
    yk::Ref<yk::stage::Camera> _mainCamera;
    yk::Ref<PlayerCamera> _camera;
    yk::Ref<yk::stage::CameraRig> _brain;
    yk::Ref<IVirtualCamera> _currentVCam;
    yk::Ref<IVirtualCamera> _defaultCam;
    std::vector<yk::Ref<ITrackingCamera>> _trackingCameras;
    yk::Ref<yk::Transform> _trackingTarget;
};

/// Wraps the rig camera on its object; when it tracks the player it joins the cinema on its first frame.
class VirtualCamera final : public yk::Component, public IVirtualCamera, public ITrackingCamera {
public:
    static void Describe(yk::Type<VirtualCamera>& type) { type.Field("_trackPlayer", &VirtualCamera::_trackPlayer); }
    void Activate() override { Owner().SetActive(true); }
    void Deactivate() override { Owner().SetActive(false); }
    void Track(yk::Transform* target) override;
    void Awake() override;
    void Start() override;

private:
    bool _trackPlayer = true;
    bool _isAlreadyTracking = false;
    yk::Ref<yk::stage::RigCamera> _vCam;
};

/// When the player's hit box enters it, its camera becomes the default and the cinema cuts to it.
class CameraDefaultSetter final : public yk::Component, public yk::ICollisionHandler2D {
public:
    static void Describe(yk::Type<CameraDefaultSetter>& type) { type.Field("_vCam", &CameraDefaultSetter::_vCam); }
    void OnTriggerEnter2D(yk::Collider2D* other) override;

private:
    yk::Ref<VirtualCamera> _vCam;
};

/// Moves a background layer by a share of the followed object's movement: 1 stays on screen, 0 in the world.
class BackGroundController final : public yk::Component {
public:
    static void Describe(yk::Type<BackGroundController>& type) {
        type.Field("_camera", &BackGroundController::_camera)
            .Field("_speedCoefficient", &BackGroundController::_speedCoefficient);
    }
    void SetCamera(yk::GameObject* camera);
    void SetScrollSpeed(float coefficient) { _speedCoefficient = coefficient; }
    void Start() override;
    void FixedUpdate() override;

private:
    yk::Ref<yk::GameObject> _camera;
    float _speedCoefficient = 0.5f;
    glm::vec3 _lastpos{0.0f};
};

}  // namespace TorvaneEngine
