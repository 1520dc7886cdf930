// The popup layer: a global layer that lives as long as the manager and an in-scene layer that each scene makes for
// itself. The newest window of a layer is on top, a touch-blocking backdrop lies directly beneath it, and the
// backdrop fades in while any window is registered and out when none is.
#pragma once

#include <vector>

#include "framework/popups/window.h"
#include "framework/util/singleton.h"
#include "platform/assets/template.h"
#include "platform/async/observable.h"
#include "platform/objects/component.h"
#include "platform/ui/canvas.h"

namespace OrvLib::UI {

/// The top of a layer's template: its canvas and the object under which windows and the backdrop are placed.
class PopupParent : public yk::Component {
public:
    static void Describe(yk::Type<PopupParent>& type) {
        type.Field("_canvas", &PopupParent::_canvas).Field("_parent", &PopupParent::_parent);
    }
    yk::ui::Canvas* Canvas() const { return _canvas.Get(); }
    yk::GameObject* Parent() const { return _parent.Get(); }

private:
    yk::Ref<yk::ui::Canvas> _canvas;
    yk::Ref<yk::GameObject> _parent;
};

}  // namespace OrvLib::UI

namespace OrvLib::Modules::Window {

/// The backdrop: a full-screen canvas group that catches touches while visible, fading by `_fadeAmount` per frame.
/// While it fades out it lets touches through. A fade ends when the backdrop is destroyed.
class TouchBlock : public yk::Component {
public:
    static void Describe(yk::Type<TouchBlock>& type) {
        type.Field("_canvasGroup", &TouchBlock::_canvasGroup).Field("_fadeAmount", &TouchBlock::_fadeAmount);
    }

    /// Once: hidden at alpha 0.
    void Initialize();
    /// Clamped to 0..1; the group's object is on exactly while the alpha is above 0.
    void SetAlpha(float value);
    void Hide() { SetAlpha(0); }
    bool Active() const { return _active; }
    float Alpha() const { return _fadeAlpha; }
    yk::Observable<yk::Unit> FadeIn();
    yk::Observable<yk::Unit> FadeOut();

private:
    static yk::Routine Fade(yk::Ref<TouchBlock> self, float direction);

    yk::Ref<yk::ui::CanvasGroup> _canvasGroup;
    float _fadeAmount = 0.1f;
    float _fadeAlpha = 0;
    bool _initialized = false;
    bool _active = false;
};

}  // namespace OrvLib::Modules::Window

namespace OrvLib::UI {

/// What every popup manager does; `PopupManager<TInstance>` adds the one-instance rule and the static entry points.
class PopupManagerBase : public yk::Component {
public:
    static void Describe(yk::Type<PopupManagerBase>& type) {
        type.Field("_touchBlockTemplate", &PopupManagerBase::_touchBlockTemplate)
            .Field("_parentTemplate", &PopupManagerBase::_parentTemplate)
            .Field("_sceneCanvasOrder", &PopupManagerBase::_sceneCanvasOrder)
            .Field("_globalCanvasOrder", &PopupManagerBase::_globalCanvasOrder);
    }

    /// Makes the in-scene layer under the scene root, deleting the previous one with its windows.
    void CreateInSceneParent(yk::GameObject& sceneRoot);
    /// Deletes every in-scene window; the backdrop goes back to the global layer, hidden unless global windows remain.
    void Clean();
    /// Makes the global layer.
    virtual void Initialize();

    yk::GameObject* ParentInScene() const;
    yk::GameObject* ParentGlobal() const;
    Modules::Window::TouchBlock* Backdrop() const { return _touchBloc.Get(); }

protected:
    virtual int ParentInSceneLayer() = 0;
    virtual int ParentGlobalLayer() = 0;

    yk::Observable<yk::Unit> OpenWindow(Window* popupWindow, bool isGlobal, bool inputProtect);

private:
    enum class Fading { None, In, Out };

    void RegisterGlobal(Window& window);
    void RegisterScene(Window& window);
    void Register(Window& window, std::vector<yk::Ref<Window>>& list, yk::GameObject& parent);
    PopupParent* CreatePopupParent(const std::string& instanceName, yk::GameObject& parent, int layer, int canvasOrder);
    void UpdateContents();
    void EnsureBackdrop();
    void Prune();
    void StartFade(Fading direction);
    void StopFade();

    yk::TemplateRef _touchBlockTemplate;
    yk::TemplateRef _parentTemplate;
    int _sceneCanvasOrder = 0;
    int _globalCanvasOrder = 1000;
    yk::Ref<PopupParent> _parentInScene;
    yk::Ref<PopupParent> _parentGlobal;
    yk::Ref<Modules::Window::TouchBlock> _touchBloc;
    yk::Subscription _touchBlockDisposable;
    Fading _fading = Fading::None;
    std::vector<yk::Ref<Window>> scenePopups;
    std::vector<yk::Ref<Window>> globalPopups;
};

/// The game derives this once; TInstance is the deriving class. Its `Open` works on the live instance.
template <class TInstance>
class PopupManager : public Extensions::Behaviour::SingletonBehaviour<TInstance, PopupManagerBase> {
public:
    static void Describe(yk::Type<TInstance>& type) { type.template Base<PopupManagerBase>(); }

    /// Registers and opens a window: the stream is the window's `Open` stream. Throws std::invalid_argument
    /// "Invalid popupWindow" for none, and std::logic_error when no manager lives.
    static yk::Observable<yk::Unit> Open(Window* popupWindow, bool isGlobal = false, bool inputProtect = true) {
        return Live().OpenWindow(popupWindow, isGlobal, inputProtect);
    }

private:
    static TInstance& Live() {
        TInstance* instance = PopupManager::Instance();
        if (!instance) throw std::logic_error("no popup manager is awake");
        return *instance;
    }
};

}  // namespace OrvLib::UI
