#include "story/presentation/novel_camera.h"

#include "platform/objects/runtime.h"
#include "story/presentation/image_effects.h"

namespace story {

namespace {

constexpr float HalfHeightPixels = 2;  // an orthographic size is half the picture's height

}  // namespace

void LetterBoxCamera::Describe(yk::Type<LetterBoxCamera>& type) {
    type.Field("width", &LetterBoxCamera::_width)
        .Field("height", &LetterBoxCamera::_height)
        .Field("pixelsToUnits", &LetterBoxCamera::_pixelsToUnits)
        .Field("zoom", &LetterBoxCamera::_zoom);
}

yk::stage::Camera* LetterBoxCamera::CachedCamera() const {
    return GetComponent<yk::stage::Camera>();
}

void LetterBoxCamera::SetZoom(float zoom) {
    _zoom = zoom;
    Apply();
}

void LetterBoxCamera::Apply() {
    if (auto* camera = CachedCamera())
        camera->SetOrthographicSize(_height / (HalfHeightPixels * _pixelsToUnits) / _zoom);
}

CameraRoot* NovelCameraManager::FindCameraRoot(const std::string& name) const {
    for (CameraRoot* root : CameraRoots()) {
        if (root->Owner().Name() == name) return root;
    }
    return nullptr;
}

yk::stage::Camera* NovelCameraManager::FindCameraByLayer(int layer) const {
    for (CameraRoot* root : CameraRoots()) {
        yk::stage::Camera* camera = root->Camera();
        if (camera && (camera->CullingMask().value & (1u << layer)) != 0) return camera;
    }
    return nullptr;
}

void NovelCameraManager::OnClear() {
    for (CameraRoot* root : CameraRoots()) {
        for (auto* effect : root->Owner().GetComponentsInChildren<ImageEffectBase>(true))
            yk::Runtime::Current().DestroyImmediate(*effect);
    }
}

YK_COMPONENT(LetterBoxCamera)
YK_COMPONENT(CameraRoot)
YK_COMPONENT(NovelCameraManager)

}  // namespace story
