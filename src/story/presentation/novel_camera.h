// The story's cameras: each camera root holds one orthographic camera that shows the game screen at its fixed size
// in pixels, and carries the image effects of its camera.
#pragma once

#include <string>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/stage/camera.h"
#include "story/presentation/lib/binary_io.h"
#include "story/presentation/lib/story_event.h"

namespace story {

/// The game-screen size the story's pictures are laid out for, `pixelsToUnits` pixels a unit, and the 2D zoom.
/// Flexible, the size may grow to `maxWidth` and shrink to `maxHeight`.
class LetterBoxCamera : public yk::Component {
public:
    static void Describe(yk::Type<LetterBoxCamera>& type);

    int PixelsToUnits() const { return _pixelsToUnits; }
    void SetPixelsToUnits(int value) { _pixelsToUnits = value, _hasChanged = true; }
    int Width() const { return _width; }
    void SetWidth(int value) { _width = value, _hasChanged = true; }
    int Height() const { return _height; }
    void SetHeight(int value) { _height = value, _hasChanged = true; }
    int MaxWidth() const { return _maxWidth; }
    void SetMaxWidth(int value) { _maxWidth = value, _hasChanged = true; }
    int MaxHeight() const { return _maxHeight; }
    void SetMaxHeight(int value) { _maxHeight = value, _hasChanged = true; }
    float Zoom2D() const { return _zoom2D; }
    void SetZoom2D(float value) { _zoom2D = value, _hasChanged = true; }
    glm::vec2 Zoom2DCenter() const { return _zoom2DCenter; }
    void SetZoom2DCenter(glm::vec2 value) { _zoom2DCenter = value, _hasChanged = true; }
    bool IsFlexible() const { return _isFlexible; }
    void SetIsFlexible(bool value) { _isFlexible = value; }

    int FlexibleMaxWidth() const { return _isFlexible ? std::max(_width, _maxWidth) : _width; }
    int FlexibleMaxHeight() const { return _isFlexible ? std::max(_height, _maxHeight) : _height; }
    int FlexibleMinWidth() const { return _isFlexible ? std::min(_width, _maxWidth) : _width; }
    int FlexibleMinHeight() const { return _isFlexible ? std::min(_height, _maxHeight) : _height; }

    yk::stage::Camera* CachedCamera() const;
    /// The game-screen size in force, brought up to date first when a setting changed.
    glm::vec2 CurrentSize() const;
    StoryEvent<LetterBoxCamera&>& OnGameScreenSizeChange() { return _onGameScreenSizeChange; }
    void Refresh();

    void Start() override { _hasChanged = true; }
    void Update() override;

private:
    void RefreshSize() const;
    void RefreshCamera();

    int _pixelsToUnits = 100;
    int _width = 800;
    int _height = 600;
    int _maxWidth = 800;
    int _maxHeight = 600;
    float _zoom2D = 1;
    glm::vec2 _zoom2DCenter{0, 0};
    bool _isFlexible = false;
    mutable glm::vec2 _currentSize{0, 0};
    mutable float _screenAspectRatio = 0;
    mutable bool _sizeEventDue = false;
    bool _hasChanged = true;
    StoryEvent<LetterBoxCamera&> _onGameScreenSizeChange;
};

/// A named root of one camera, found by effect commands ("SpriteCamera"). It puts itself back where it started
/// when the story clears.
class CameraRoot : public yk::Component {
public:
    LetterBoxCamera* GetLetterBoxCamera() const { return Owner().GetComponentInChildren<LetterBoxCamera>(true); }
    yk::stage::Camera* Camera() const { return Owner().GetComponentInChildren<yk::stage::Camera>(true); }
    /// Back to the first transform; the camera's image effects are taken off.
    void OnClear();

    void Awake() override;

private:
    glm::vec3 _startPosition{0};
    glm::vec3 _startScale{1};
    glm::vec3 _startEulerAngles{0};
};

class NovelCameraManager : public yk::Component, public UnsavedBinaryIO<> {
public:
    /// The camera roots below the manager, inactive ones included, collected on first use.
    const std::vector<CameraRoot*>& CameraList();
    CameraRoot* FindCameraRoot(const std::string& name);
    /// The first camera whose culling mask holds the layer, or none.
    yk::stage::Camera* FindCameraByLayer(int layer);
    void OnClear();

private:
    std::vector<yk::Ref<CameraRoot>> _cameraList;
    std::vector<CameraRoot*> _roots;
    bool _collected = false;
};

}  // namespace story
