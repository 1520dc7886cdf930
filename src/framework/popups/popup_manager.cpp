/*
 * Keeps two lists of open windows, one per layer, and one backdrop that moves between the layers.
 * `OpenWindow` injects services, registers the window as the newest of its list and calls
 * `UpdateContents`, which a window's close report calls again. That method derives sibling order,
 * the backdrop's place and the fade from the lists, so code that changes a list must call it or,
 * as `Clean` does, settle the backdrop itself. Windows, layers and backdrop are held as `Ref`s
 * that turn null on destruction, hence `Prune` and `EnsureBackdrop` before use.
 */
#include "framework/popups/popup_manager.h"

#include <algorithm>

#include "framework/runtime/stream_routines.h"
#include "framework/scenes/scene_base.h"
#include "framework/util/engine_utility.h"
#include "platform/objects/runtime.h"
#include "platform/ui/graphic.h"

namespace OrvLib::Modules::Window {

YK_COMPONENT(TouchBlock)

void TouchBlock::Initialize() {
    if (std::exchange(_initialized, true)) return;
    SetAlpha(0);
}

void TouchBlock::SetAlpha(float value) {
    _fadeAlpha = std::clamp(value, 0.0f, 1.0f);
    _active = _fadeAlpha > 0;
    if (auto* group = _canvasGroup.Get()) {
        group->SetAlpha(_fadeAlpha);
        group->Owner().SetActive(_active);
    }
}

// Static and handed a `Ref`, as the routine can outlive the backdrop: `self` is tested again after
// each frame's wait. With a step of 0.25, a fade in from 0 sets 0.25, 0.5, 0.75 and 1, then ends
// at the check one frame later.
yk::Routine TouchBlock::Fade(yk::Ref<TouchBlock> self, float direction) {
    if (!self) co_return;
    if (auto* group = self->_canvasGroup.Get()) {
        group->Owner().SetActive(true);
        // Fading out, the backdrop guards no window any more: what it uncovers takes taps at once.
        group->SetBlocksRaycasts(direction > 0);
    }
    while (self) {
        float alpha = self->_fadeAlpha;
        bool going = direction > 0 ? alpha < 1 : alpha > 0;
        if (!going) {
            self->_fadeAlpha = direction > 0 ? 1.0f : 0.0f;
            co_return;
        }
        self->SetAlpha(alpha + direction * self->_fadeAmount);
        co_await yk::NextFrame();
    }
}

yk::Observable<yk::Unit> TouchBlock::FadeIn() {
    yk::Ref<TouchBlock> self(this);
    return yk::FromCoroutine([self] { return Fade(self, 1); });
}

yk::Observable<yk::Unit> TouchBlock::FadeOut() {
    yk::Ref<TouchBlock> self(this);
    return yk::FromCoroutine([self] { return Fade(self, -1); });
}

}  // namespace OrvLib::Modules::Window

namespace OrvLib::UI {

YK_COMPONENT(PopupParent)

using Extensions::Utility::EngineUtility;
using Modules::SceneManagement::IgnoreControl;
using Modules::Window::TouchBlock;

// Null once the layer is destroyed, which sends `OpenWindow` to the global layer.
yk::GameObject* PopupManagerBase::ParentInScene() const {
    auto* layer = _parentInScene.Get();
    return layer ? layer->Parent() : nullptr;
}

yk::GameObject* PopupManagerBase::ParentGlobal() const {
    auto* layer = _parentGlobal.Get();
    return layer ? layer->Parent() : nullptr;
}

void PopupManagerBase::Initialize() {
    _parentGlobal =
        yk::Ref<PopupParent>(CreatePopupParent("Popup (Global)", Owner(), ParentGlobalLayer(), _globalCanvasOrder));
    UpdateContents();
}

// Throws when the template has no `PopupParent`; without a canvas, a scaler or a "PopupCamera"
// object, the matching step is skipped.
PopupParent* PopupManagerBase::CreatePopupParent(const std::string& instanceName, yk::GameObject& parent, int layer,
                                                 int canvasOrder) {
    auto* popupParent = EngineUtility::Instantiate<PopupParent>(&parent, _parentTemplate);
    if (!popupParent)
        throw std::runtime_error("the popup layer template has no PopupParent: " + _parentTemplate.address);
    yk::GameObject& object = popupParent->Owner();
    object.SetName(instanceName);
    if (auto* canvas = popupParent->Canvas()) {
        canvas->SetSortingOrder(canvasOrder);
        canvas->SetMode(yk::ui::RenderMode::ScreenSpaceCamera);
        if (yk::GameObject* camera = yk::Runtime::Current().Find("PopupCamera"))
            if (auto* view = camera->GetComponent<yk::ui::ICanvasCamera>())
                canvas->SetCamera(yk::Ref<yk::ui::ICanvasCamera>(view));
    }
    if (auto* scaler = object.GetComponent<yk::ui::CanvasScaler>())
        scaler->SetMatchMode(yk::ui::ScreenMatchMode::Expand);
    EngineUtility::ChangeLayerDeep(&object, layer);
    return popupParent;
}

void PopupManagerBase::CreateInSceneParent(yk::GameObject& sceneRoot) {
    // The backdrop may lie on the old layer: it moves to the global one before that layer goes.
    EnsureBackdrop();
    if (auto* block = _touchBloc.Get(); block && ParentGlobal())
        block->GetTransform().SetParent(&ParentGlobal()->GetTransform(), false);
    if (auto* old = _parentInScene.Get()) EngineUtility::SafeDelete(&old->Owner());
    // Emptied by hand: `Prune` drops only refs that are already null, and the old layer's windows
    // must not count as open in `UpdateContents` below.
    scenePopups.clear();

    auto* layer = CreatePopupParent("Popup (InScene)", sceneRoot, ParentInSceneLayer(), _sceneCanvasOrder);
    EngineUtility::GetOrAddComponent<IgnoreControl>(&layer->Owner())->Type = IgnoreControl::IgnoreType::ActiveControl;
    _parentInScene = yk::Ref<PopupParent>(layer);
    UpdateContents();
}

void PopupManagerBase::Prune() {
    auto dead = [](const yk::Ref<Window>& w) { return !w; };
    std::erase_if(scenePopups, dead);
    std::erase_if(globalPopups, dead);
}

yk::Observable<yk::Unit> PopupManagerBase::OpenWindow(Window* popupWindow, bool isGlobal, bool inputProtect) {
    if (EngineUtility::IsNull(popupWindow)) throw std::invalid_argument("Invalid popupWindow");
    try {
        yk::GameObject& root = popupWindow->Owner();
        yk::Scene* scene = root.GetScene();
        // A window outside any scene gets the runtime's services. Injection comes before `Open`,
        // so `Prepare` finds the services in place.
        yk::Container& container = scene ? scene->Services() : yk::Runtime::Current().Services();
        root.ForEachInTree([&](yk::GameObject& object) {
            for (auto& component : object.Components()) {
                const auto& type = component->GetComponentType();
                type.Description().InjectAll(type.cast(component.get()), container);
            }
        });
    } catch (...) {
        // The window opens with whatever it has.
    }
    // Off until the returned stream is subscribed and `Prepare` emits; the backdrop, by contrast,
    // starts its fade in during this call.
    popupWindow->Owner().SetActive(false);
    if (isGlobal || !ParentInScene())
        RegisterGlobal(*popupWindow);
    else
        RegisterScene(*popupWindow);
    UpdateContents();
    return popupWindow->Open(inputProtect);
}

void PopupManagerBase::RegisterGlobal(Window& window) {
    if (yk::GameObject* parent = ParentGlobal()) Register(window, globalPopups, *parent);
}

void PopupManagerBase::RegisterScene(Window& window) {
    if (yk::GameObject* parent = ParentInScene()) Register(window, scenePopups, *parent);
}

void PopupManagerBase::Register(Window& window, std::vector<yk::Ref<Window>>& list, yk::GameObject& parent) {
    Prune();
    yk::Ref<Window> ref(window);
    auto at = std::ranges::find(list, ref);
    if (at == list.end()) {
        window.GetTransform().SetParent(&parent.GetTransform(), false);
        auto* owner = this;
        auto* which = &list;
        // The window is still alive when it reports its close, so `Prune` would keep it; it is
        // erased by its ref before the backdrop is placed anew.
        window.OnCloseAsObservable().Subscribe(*this, [owner, which, ref](const yk::Unit&) {
            std::erase(*which, ref);
            owner->UpdateContents();
        });
    } else {
        // Already listed: parent and close subscription stay and the window only moves to the top,
        // so [A, B] with A opened again becomes [B, A].
        list.erase(at);
    }
    list.push_back(ref);
}

void PopupManagerBase::EnsureBackdrop() {
    if (_touchBloc) return;
    auto* block = EngineUtility::Instantiate<TouchBlock>(ParentGlobal(), _touchBlockTemplate);
    _touchBloc = yk::Ref<TouchBlock>(block);
    // The state of a destroyed backdrop's fade says nothing about the new one, which starts
    // hidden.
    _fading = Fading::None;
    if (block) block->Initialize();
}

void PopupManagerBase::StopFade() {
    _touchBlockDisposable.Dispose();
    _touchBlockDisposable = {};
    _fading = Fading::None;
}

// Needs a live backdrop. The fade starts from the current alpha, so one turned round midway goes
// on from there without a jump.
void PopupManagerBase::StartFade(Fading direction) {
    StopFade();
    TouchBlock& block = *_touchBloc;
    _fading = direction;
    auto stream = direction == Fading::In ? block.FadeIn() : block.FadeOut();
    auto* owner = this;
    auto done = std::make_shared<bool>(false);
    _touchBlockDisposable = stream.Subscribe(*this, nullptr, nullptr, [owner, direction, done] {
        *done = true;
        if (owner->_fading == direction) owner->_fading = Fading::None;
    });
    // A backdrop already at its goal can end the fade inside `Subscribe`, before the assignment
    // above; `done` then tells that the stored subscription is spent. `_fading` is set before
    // `Subscribe` for the same reason: set later, it would still name a finished fade.
    if (*done) _touchBlockDisposable = {};
}

void PopupManagerBase::UpdateContents() {
    Prune();
    EnsureBackdrop();
    TouchBlock* block = _touchBloc.Get();
    if (!block) return;

    yk::GameObject* target = nullptr;
    int blockIndex = 0;
    // Leaves a gap beneath the last window: three windows get the indices 0, 1 and 3 with
    // `blockIndex` 2; a single window gets 1 with `blockIndex` 0.
    auto walk = [&](std::vector<yk::Ref<Window>>& list) {
        int c = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto& transform = list[i]->GetTransform();
            if (i + 1 < list.size()) {
                transform.SetSiblingIndex(c);
                c += 1;
            } else {
                blockIndex = c;
                transform.SetSiblingIndex(c + 1);
                c += 2;
            }
        }
    };
    if (!scenePopups.empty() && ParentInScene()) {
        target = ParentInScene();
        walk(scenePopups);
    }
    // Runs after the scene's pass and overrides its target: with windows in both layers, the
    // backdrop lies beneath the top global window.
    if (!globalPopups.empty() && ParentGlobal()) {
        target = ParentGlobal();
        blockIndex = 0;
        walk(globalPopups);
    }
    if (!target) target = ParentGlobal();
    if (!target) return;
    block->GetTransform().SetParent(&target->GetTransform(), false);
    block->GetTransform().SetSiblingIndex(blockIndex);

    bool any = !scenePopups.empty() || !globalPopups.empty();
    // A fade starts only when the backdrop is not already shown or heading the right way, so a
    // second window opened during a fade in does not restart it.
    if (any && (!block->Active() || _fading == Fading::Out)) StartFade(Fading::In);
    if (!any && block->Active() && _fading != Fading::Out) StartFade(Fading::Out);
}

void PopupManagerBase::Clean() {
    Prune();
    for (auto& window : scenePopups) EngineUtility::SafeDelete(&window->Owner());
    scenePopups.clear();
    EnsureBackdrop();
    TouchBlock* block = _touchBloc.Get();
    yk::GameObject* global = ParentGlobal();
    if (!block || !global) return;
    block->GetTransform().SetParent(&global->GetTransform(), false);
    EngineUtility::ChangeLayerDeep(&block->Owner(), global->Layer());
    if (globalPopups.empty()) {
        // Stopped before hiding, or the next step of a running fade in would raise the alpha
        // again.
        StopFade();
        block->Hide();
        block->GetTransform().SetSiblingIndex(0);
    }
}

}  // namespace OrvLib::UI
