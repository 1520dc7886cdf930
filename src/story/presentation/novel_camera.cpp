/*
 * Fits an orthographic camera to a game screen measured in pixels, returns camera roots to their
 * starting state, and finds roots by name and cameras by layer. Most setters only mark the letter
 * box as changed; its next Update refreshes the size, then the camera, then tells listeners. A
 * read of the size may refresh it earlier, and the event then waits for that Update. The manager
 * collects its roots once and afterwards hands out those that still exist.
 */
#include "story/presentation/novel_camera.h"

#include <cmath>

#include "platform/objects/runtime.h"
#include "platform/ui/ui_system.h"
#include "story/presentation/image_effects.h"

namespace story {

void LetterBoxCamera::Describe(yk::Type<LetterBoxCamera>& type) {
    type.Field("width", &LetterBoxCamera::_width)
        .Field("height", &LetterBoxCamera::_height)
        .Field("maxWidth", &LetterBoxCamera::_maxWidth)
        .Field("maxHeight", &LetterBoxCamera::_maxHeight)
        .Field("pixelsToUnits", &LetterBoxCamera::_pixelsToUnits)
        .Field("zoom2D", &LetterBoxCamera::_zoom2D)
        .Field("zoom2DCenter", &LetterBoxCamera::_zoom2DCenter)
        .Field("isFlexible", &LetterBoxCamera::_isFlexible);
}

yk::stage::Camera* LetterBoxCamera::CachedCamera() const {
    return GetComponent<yk::stage::Camera>();
}

namespace {

// Without a UI system the ratio is 16:9, about 1.78; a screen of zero height gives 1 instead of a
// division by zero.
float ScreenAspectRatio() {
    const auto* ui = yk::ui::UiSystem::Find();
    const glm::vec2 screen = ui ? ui->ScreenSize() : glm::vec2(16, 9);
    return screen.y > 0 ? screen.x / screen.y : 1;
}

}  // namespace

glm::vec2 LetterBoxCamera::CurrentSize() const {
    // Leaves _hasChanged set, so the next Update still adjusts the camera and sends the event.
    if (_hasChanged) RefreshSize();
    return _currentSize;
}

void LetterBoxCamera::Update() {
    // The tolerance keeps float rounding from causing a refresh on every update.
    if (_hasChanged || std::abs(ScreenAspectRatio() - _screenAspectRatio) > 1e-5f) Refresh();
}

void LetterBoxCamera::Refresh() {
    // Dropped before listeners run, so a setter called by one of them marks a new change for the
    // next Update.
    _hasChanged = false;
    RefreshSize();
    RefreshCamera();
    // A size found by a read between refreshes is announced here, where listeners may change the scene.
    if (_sizeEventDue) {
        // Cleared before the call, so a listener that calls Refresh() does not receive the same
        // event again.
        _sizeEventDue = false;
        _onGameScreenSizeChange.Invoke(*this);
    }
}

void LetterBoxCamera::RefreshSize() const {
    _screenAspectRatio = ScreenAspectRatio();
    // With 800x600 and limits of 1000x500, a flexible screen becomes 1000x500 and a fixed one
    // stays 800x600.
    const glm::vec2 size{static_cast<float>(FlexibleMaxWidth()), static_cast<float>(FlexibleMinHeight())};
    if (size != _currentSize) {
        _currentSize = size;
        _sizeEventDue = true;
    }
}

void LetterBoxCamera::RefreshCamera() {
    auto* camera = CachedCamera();
    if (!camera) return;
    // At 100 pixels a unit, a height of 600 gives an orthographic size of 3, or 1.5 at zoom 2.
    // This value and the zoom are divisors, so neither may be 0.
    const float units = static_cast<float>(_pixelsToUnits);
    // An orthographic size is half the height shown; zooming in shows less of it.
    camera->SetOrthographicSize(_currentSize.y / (2 * units) / _zoom2D);
    // Keeps the zoom centre at the same place on screen. At zoom 1 the offset is 0; at zoom 2 with
    // a centre of x = 200 and 100 pixels a unit it is 1 unit.
    const glm::vec2 offset = (1 - 1 / _zoom2D) * _zoom2DCenter / units;
    GetTransform().SetLocalPosition({offset.x, offset.y, 0});
}

void CameraRoot::Awake() {
    _startPosition = GetTransform().LocalPosition();
    _startScale = GetTransform().LocalScale();
    _startEulerAngles = GetTransform().LocalEulerAngles();
}

void CameraRoot::OnClear() {
    GetTransform().SetLocalPosition(_startPosition);
    GetTransform().SetLocalScale(_startScale);
    GetTransform().SetLocalEulerAngles(_startEulerAngles);
    if (LetterBoxCamera* letterBox = GetLetterBoxCamera()) {
        // Searches only the letter box's own object, so effects sitting on other objects stay.
        for (auto* effect : letterBox->Owner().GetComponents<ImageEffectBase>())
            yk::Runtime::Current().DestroyImmediate(*effect);
    }
}

const std::vector<CameraRoot*>& NovelCameraManager::CameraList() {
    if (!_collected) {
        _collected = true;
        for (CameraRoot* root : Owner().GetComponentsInChildren<CameraRoot>(true)) _cameraList.emplace_back(root);
    }
    // Refilled on each call, dropping destroyed roots. Callers must not keep the returned
    // reference, nor call a finder while looping over it.
    _roots.clear();
    for (const auto& root : _cameraList)
        if (root) _roots.push_back(root.Get());
    return _roots;
}

CameraRoot* NovelCameraManager::FindCameraRoot(const std::string& name) {
    for (CameraRoot* root : CameraList()) {
        // Where names repeat, the first root collected wins.
        if (root->Owner().Name() == name) return root;
    }
    return nullptr;
}

yk::stage::Camera* NovelCameraManager::FindCameraByLayer(int layer) {
    // The mask has 32 bits, and a shift outside 0 to 31 would be undefined. Layer 5 tests bit
    // value 32.
    if (layer < 0 || layer >= 32) return nullptr;
    for (CameraRoot* root : CameraList()) {
        yk::stage::Camera* camera = root->Camera();
        if (camera && (camera->CullingMask().value & (1u << layer)) != 0) return camera;
    }
    return nullptr;
}

void NovelCameraManager::OnClear() {
    for (CameraRoot* root : CameraList()) root->OnClear();
}

YK_COMPONENT(LetterBoxCamera)
YK_COMPONENT(CameraRoot)
YK_COMPONENT(NovelCameraManager)

}  // namespace story
