// Wrappers that adjust a UI component each time they are enabled and each time they move in the hierarchy, and the
// canvas element that picks a camera for its canvas and fits it to a reference resolution.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "framework/ui/orv_button.h"
#include "framework/util/engine_utility.h"
#include "platform/async/routine.h"
#include "platform/stage/camera.h"
#include "platform/ui/canvas.h"

namespace OrvLib::Modules::UI::Extension {

/// Calls `Modify` when enabled and when its parent changes; by default that does nothing.
class UIComponentBehaviour : public yk::Component {
public:
    static void Describe(yk::Type<UIComponentBehaviour>&) {}
    void OnEnable() override { Modify(); }
    void OnTransformParentChanged() override { Modify(); }

protected:
    virtual void Modify() {}
};

/// A UIComponentBehaviour for the component T of its own object, looked up again once the cached one is gone.
template <class T>
class UIComponent : public UIComponentBehaviour {
public:
    T* Component() {
        if (!_targetComponent)
            _targetComponent = yk::Ref<T>(Extensions::Utility::EngineUtility::GetComponent<T>(&this->Owner()));
        return _targetComponent.Get();
    }

private:
    yk::Ref<T> _targetComponent;
};

}  // namespace OrvLib::Modules::UI::Extension

namespace OrvLib::Modules::UI::Element {

/// A root canvas fitted to the reference resolution with a scaler that keeps the full width on narrower screens
/// and the full height on others, drawn through the first of its cameras that sees its layer. While it has no
/// camera it looks again every frame. Each concrete canvas names its cameras, scale mode and resolution.
class UICanvas : public UIElement<yk::ui::Canvas> {
public:
    static void Describe(yk::Type<UICanvas>& type);

    yk::ui::Canvas* Canvas() { return component(); }
    yk::RectTransform* CanvasRoot() const { return canvasRoot.Get(); }
    void SetCanvasRoot(yk::RectTransform* root) { canvasRoot = yk::Ref<yk::RectTransform>(root); }
    bool CanvasCameraModify() const { return modifyCanvasCamera; }
    void SetCanvasCameraModify(bool value) { modifyCanvasCamera = value; }
    bool CanvasScalerModify() const { return modifyCanvasScaler; }
    void SetCanvasScalerModify(bool value) { modifyCanvasScaler = value; }

    void OnEnable() override;
    void OnDisable() override;

    void ModifyCanvasRoot();
    void ModifyCanvasCamera();
    void ModifyCanvasScaler();

protected:
    void Modify() override;
    virtual std::vector<yk::Ref<yk::stage::Camera>> Cameras() const = 0;
    virtual yk::ui::ScaleMode ScaleMode() const = 0;
    virtual glm::vec2 ReferenceResolution() const = 0;

private:
    yk::Ref<yk::RectTransform> canvasRoot;
    bool modifyCanvasCamera = true;
    bool modifyCanvasScaler = true;
    yk::Ref<yk::stage::Camera> canvasCamera;
    yk::RoutineHandle _cameraSearch;

    static yk::Routine SearchCamera(UICanvas* self);
};

}  // namespace OrvLib::Modules::UI::Element
