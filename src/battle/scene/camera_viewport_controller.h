// Small components of the battle scene: the camera's fixed-aspect viewport, the lasting background camera, a spinning
// effect and the clear fade's window.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "framework/popups/window.h"
#include "framework/util/singleton.h"
#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace yk::stage {
class Camera;
}

namespace battle {

/// Keeps the camera on its object at a fixed aspect (16:9 unless set), with bars left and right on a wider screen
/// and above and below on a narrower one. It fits the viewport at start and again whenever the picture's size
/// changes.
class CameraViewportController final : public yk::Component {
public:
    static void Describe(yk::Type<CameraViewportController>& type);

    /// The viewport for a screen of `width` by `height` pixels: x, y, width, height, normalised.
    static glm::vec4 FitViewport(float width, float height, float aspectX, float aspectY);

    float RectX() const { return _rectX; }
    float RectY() const { return _rectY; }
    float RectW() const { return _rectW; }
    float RectH() const { return _rectH; }

    void Start() override;
    void Update() override;

private:
    void Fit(glm::vec2 screen);

    yk::Ref<yk::stage::Camera> _camera;
    float _monitorX = 0, _monitorY = 0;
    float _aspectX = 16, _aspectY = 9;
    float _rectX = 0, _rectY = 0, _rectW = 1, _rectH = 1;
};

/// The background camera, one for the whole run: its object outlives every scene.
class BackGroundCameraController final
    : public OrvLib::Extensions::Behaviour::SingletonBehaviour<BackGroundCameraController> {
public:
    void Awake() override;
};

/// Turns its object about its own z axis by `_speed` degrees every frame, whatever the frame time.
class FxRotation final : public yk::Component {
public:
    static void Describe(yk::Type<FxRotation>& type) { type.Field("_speed", &FxRotation::_speed); }
    void Update() override;

private:
    float _speed = 0;
};

/// The window of the stage-clear fade; it has nothing of its own.
class BattleClearFadeAnimPopup final : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<BattleClearFadeAnimPopup>& type) { type.Base<OrvLib::UI::Window>(); }
};

}  // namespace battle
