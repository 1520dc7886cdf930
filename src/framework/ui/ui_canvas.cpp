/*
 * Fits a canvas to a reference resolution and binds it to a camera. Modify runs the root, camera
 * and scaler steps in that order; each checks its own preconditions and returns quietly when they
 * fail. Between OnEnable and OnDisable a routine repeats only the camera step, for as long as the
 * canvas has no camera.
 */
#include "framework/ui/ui_canvas.h"

#include "framework/debug.h"
#include "framework/ui/layout.h"
#include "platform/objects/game_object.h"
#include "platform/ui/ui_system.h"

namespace OrvLib::Modules::UI::Element {

void UICanvas::Describe(yk::Type<UICanvas>& type) {
    type.Field("canvasRoot", &UICanvas::canvasRoot)
        .Field("modifyCanvasCamera", &UICanvas::modifyCanvasCamera)
        .Field("modifyCanvasScaler", &UICanvas::modifyCanvasScaler);
}

void UICanvas::OnEnable() {
    UIElement::OnEnable();
    _cameraSearch = StartRoutine(SearchCamera(this));
}

void UICanvas::OnDisable() {
    StopRoutine(_cameraSearch);
    _cameraSearch = {};
}

// Never ends by itself and holds a bare pointer, so OnDisable has to stop it. The wait comes
// first, so the first look is not made during OnEnable itself.
yk::Routine UICanvas::SearchCamera(UICanvas* self) {
    for (;;) {
        co_await yk::NextFrame{};
        auto* canvas = self->Canvas();
        if (self->modifyCanvasCamera && canvas && !canvas->Camera()) self->ModifyCanvasCamera();
    }
}

void UICanvas::Modify() {
    ModifyCanvasRoot();
    ModifyCanvasCamera();
    ModifyCanvasScaler();
}

void UICanvas::ModifyCanvasRoot() {
    auto* root = canvasRoot.Get();
    auto* canvas = Canvas();
    if (!root || !canvas || !canvas->IsRootCanvas()) return;
    Extensions::TransformExtensions::Reset(*root);
    // With both anchors at the centre, the size set below is absolute rather than relative to the
    // parent's.
    root->anchorMin = root->anchorMax = {0.5f, 0.5f};
    root->anchoredPosition = {0.0f, 0.0f};  // a rectangle's local position follows from it
    Extensions::RectTransformExtensions::SetSize(*root, ReferenceResolution());
}

void UICanvas::ModifyCanvasCamera() {
    auto* canvas = Canvas();
    if (!modifyCanvasCamera || !canvas) return;
    const int layer = Owner().Layer();
    for (const auto& camera : Cameras()) {
        if (!camera || !camera->CullingMask().Contains(layer)) continue;
        canvasCamera = camera;
        break;
    }
    // If no camera in the list sees the layer, an earlier pick that still exists is used again.
    if (auto* camera = canvasCamera.Get()) {
        canvas->SetCamera(yk::Ref<yk::ui::ICanvasCamera>(camera));
        canvas->SetMode(yk::ui::RenderMode::ScreenSpaceCamera);
    }
    if (auto view = canvas->CameraView();
        view && (canvas->PlaneDistance() < view->nearClip || canvas->PlaneDistance() > view->farClip))
        Debug::LogWarning("Out of Range Canvas PanelDistance.");
}

void UICanvas::ModifyCanvasScaler() {
    auto* canvas = Canvas();
    if (!modifyCanvasScaler || !canvas || !canvas->IsRootCanvas()) return;
    auto* scaler = Extensions::Utility::EngineUtility::GetComponent<yk::ui::CanvasScaler>(&Owner());
    if (!scaler) return;
    scaler->SetMode(ScaleMode());
    if (ScaleMode() != yk::ui::ScaleMode::ScaleWithScreenSize) return;
    const glm::vec2 reference = ReferenceResolution();
    scaler->SetReferenceResolution(reference);
    scaler->SetMatchMode(yk::ui::ScreenMatchMode::MatchWidthOrHeight);
    const auto* ui = yk::ui::UiSystem::Find();
    const glm::vec2 screen = ui ? ui->ScreenSize() : reference;
    // A 1024x768 screen (1.33) against a 1920x1080 reference (1.78) is narrower and matches the
    // width, 0; 2400x1080 (2.22) matches the height, 1. Equal ratios, a zero height or no UI
    // system also give 1.
    const bool narrower = screen.y > 0 && reference.y > 0 && screen.x / screen.y < reference.x / reference.y;
    scaler->SetMatchWidthOrHeight(narrower ? 0.0f : 1.0f);
}

}  // namespace OrvLib::Modules::UI::Element
