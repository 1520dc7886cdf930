// The story's cameras: each camera root holds one orthographic camera that letter-boxes the game screen at its
// reference size, and carries the image effects of its camera.
#pragma once

#include <string>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/stage/camera.h"

namespace story {

/// Fits a camera to the game screen: `width` x `height` pixels at `pixelsToUnits` pixels a unit.
class LetterBoxCamera : public yk::Component {
public:
    static void Describe(yk::Type<LetterBoxCamera>& type);

    glm::vec2 CurrentSize() const { return {_width, _height}; }
    float PixelsToUnits() const { return _pixelsToUnits; }
    float Zoom() const { return _zoom; }
    void SetZoom(float zoom);
    yk::stage::Camera* CachedCamera() const;

    void Awake() override { Apply(); }

private:
    void Apply();

    float _width = 1280;
    float _height = 720;
    float _pixelsToUnits = 100;
    float _zoom = 1;
};

/// A named root of one camera, found by effect commands ("SpriteCamera").
class CameraRoot : public yk::Component {
public:
    LetterBoxCamera* LetterBox() const { return Owner().GetComponentInChildren<LetterBoxCamera>(true); }
    yk::stage::Camera* Camera() const { return Owner().GetComponentInChildren<yk::stage::Camera>(true); }
};

class NovelCameraManager : public yk::Component {
public:
    std::vector<CameraRoot*> CameraRoots() const { return Owner().GetComponentsInChildren<CameraRoot>(true); }
    CameraRoot* FindCameraRoot(const std::string& name) const;
    /// The first camera whose culling mask holds the layer, or none.
    yk::stage::Camera* FindCameraByLayer(int layer) const;
    /// Takes every image effect off every camera.
    void OnClear();
};

}  // namespace story
