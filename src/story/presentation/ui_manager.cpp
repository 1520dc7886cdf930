/*
 * Turns pointer presses, the wheel and Return into page advances and moves the story screen
 * between its three states. Presses come in through the background receiver and OnInput, while
 * keys and the right button are polled in Update; both routes act on the same status and trigger
 * flags. ChangeStatus opens and closes the message window, the choices and the backlog to match
 * the status. The triggers and the stored press last until LateUpdate clears them, so they must be
 * read before then.
 */
#include "story/presentation/ui_manager.h"

#include "platform/input/input.h"
#include "platform/objects/runtime.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/backlog.h"
#include "story/presentation/message_window.h"
#include "story/presentation/page.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/scenario_player.h"

namespace story {

namespace {

// The factor stands on both sides of the test in IsSendKey, so a downward scroll of at least one
// unit is what counts: y = -1 gives 0.1 and passes, y = -0.5 gives 0.05 and does not.
constexpr float WheelSensitivity = 0.1f;

}  // namespace

void UiManager::OnClear() {
    _isShowingMessageWindow = false;
    _isHideMenuButton = false;
}

// Drops the press and its trigger before the frame is over; unlike LateUpdate, it leaves the
// custom trigger standing.
void UiManager::ClearPointerDown() {
    _currentPointerData.reset();
    _isInputTrig = false;
}

void UiManager::LateUpdate() {
    _currentPointerData.reset();
    _isInputTrig = false;
    _isInputTrigCustom = false;
}

void CanvasManager::Describe(yk::Type<CanvasManager>& type) {
    type.Field("_engine", &CanvasManager::_engine)
        .Field("_messageWindow", &CanvasManager::_messageWindow)
        .Field("_selection", &CanvasManager::_selection)
        .Field("_backLog", &CanvasManager::_backLog);
}

// Keeps the engine once found among the parents. While none is found, the search runs again on
// each call and the result is null, which callers must check.
AdvEngine* CanvasManager::Engine() {
    if (!_engine) _engine = yk::Ref<AdvEngine>(Owner().GetComponentInParent<AdvEngine>(true));
    return _engine.Get();
}

// Takes the stored manager, else one found below this object, else builds one, so callers need no
// null check.
CanvasMessageWindowManager& CanvasManager::MessageWindow() {
    if (_messageWindow) return *_messageWindow;
    if (auto* found = Owner().GetComponentInChildren<CanvasMessageWindowManager>(true)) {
        _messageWindow = yk::Ref<CanvasMessageWindowManager>(found);
        return *found;
    }
    auto& child = yk::Runtime::Current().CreateObject("MessageWindowManager", &Owner(), true);
    auto& manager = child.AddComponent<CanvasMessageWindowManager>();
    if (auto* rect = child.GetRectTransform()) {
        // Anchors at opposite corners with no extra size stretch the new object over its whole
        // parent.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        rect->MarkDirty();
    }
    // Windows already under this object move below the new manager. One whose scale is exactly
    // zero could not be seen, so it gets scale 1.
    for (auto* window : Owner().GetComponentsInChildren<CanvasMessageWindow>(true)) {
        window->GetTransform().SetParent(&child.GetTransform(), true);
        if (window->GetTransform().LocalScale() == glm::vec3(0)) window->GetTransform().SetLocalScale(glm::vec3(1));
    }
    child.GetTransform().SetSiblingIndex(0);
    _messageWindow = yk::Ref<CanvasMessageWindowManager>(&manager);
    return manager;
}

void CanvasManager::Open() {
    Owner().SetActive(true);
    // Called directly because SetStatus ignores an unchanged status: Close leaves _status alone,
    // so after closing from Default the message window and choices would stay shut.
    ChangeStatus(UiStatus::Default);
}

void CanvasManager::Close() {
    Owner().SetActive(false);
    MessageWindow().Close();
    if (auto* selection = _selection.Get()) selection->Close();
    if (auto* backlog = _backLog.Get()) backlog->Close();
}

void CanvasManager::ChangeStatus(UiStatus newStatus) {
    AdvEngine* engine = Engine();
    switch (newStatus) {
        case UiStatus::Default:
            MessageWindow().Open();
            if (auto* selection = _selection.Get()) selection->Open();
            if (auto* backlog = _backLog.Get()) backlog->Close();
            break;
        case UiStatus::HideMessageWindow:
            MessageWindow().Close();
            if (auto* selection = _selection.Get()) selection->Close();
            if (auto* backlog = _backLog.Get()) backlog->Close();
            // Skip goes off whole, so that the skip toggle does not stay on.
            if (engine) {
                engine->Config().SetIsSkip(false);
                engine->Config().SetIsSkipUnread(false);
                if (auto* toggle = engine->Config().SkipToggle()) toggle->SetIsOnWithoutNotify(false);
            }
            break;
        case UiStatus::Backlog:
            // Without a backlog the request is dropped before anything closes, and _status keeps
            // its old value.
            if (!_backLog) return;
            MessageWindow().Close();
            if (auto* selection = _selection.Get()) selection->Close();
            _backLog->Open();
            if (engine) engine->Config().SetIsSkip(false);
            break;
    }
    _status = newStatus;
}

bool CanvasManager::IsSendKey() const {
    const auto* input = yk::input::Input::Find();
    if (!input) return false;
    // Engine() may store what it finds, hence the cast in a const method.
    AdvEngine* engine = const_cast<CanvasManager*>(this)->Engine();
    const bool wheel = engine && engine->Config().IsMouseWheelSendMessage() &&
                       -input->ScrollDelta().y * WheelSensitivity >= WheelSensitivity;
    return wheel || input->GetKeyDown(yk::input::Key::Return);
}

void CanvasManager::Update() {
    AdvEngine* engine = Engine();
    if (!engine) return;
    const auto* input = yk::input::Input::Find();
    const bool rightClick = input && input->GetMouseButtonDown(yk::input::MouseButton::Right);
    // The status is read once per call, so the right click that hides the window cannot also bring
    // it back in the same frame.
    switch (_status) {
        case UiStatus::Default: {
            if (_isShowingMessageWindow) engine->Page().UpdateText();
            if (_isShowingMessageWindow || engine->SelectionManager().IsWaitInput()) {
                // The right click wins over a send key pressed in the same frame: the window hides
                // and the text does not advance.
                if (rightClick) {
                    SetStatus(UiStatus::HideMessageWindow);
                } else if (IsSendKey()) {
                    engine->Page().InputSendMessage();
                    _isInputTrig = true;
                }
            } else if (IsSendKey()) {
                // There is nothing to advance here, so the key withdraws a trigger set earlier in
                // the frame.
                _isInputTrig = false;
            }
            break;
        }
        case UiStatus::HideMessageWindow:
            if (rightClick) SetStatus(UiStatus::Default);
            break;
        case UiStatus::Backlog: break;
    }
}

void CanvasManager::OnPointerDown(const yk::ui::PointerEventData& eventData) {
    if (eventData.button != yk::ui::PointerButton::Left) return;
    OnInput(&eventData);
}

void CanvasManager::OnInput(const yk::ui::PointerEventData* pointer) {
    AdvEngine* engine = Engine();
    if (!engine) return;
    switch (_status) {
        case UiStatus::Default:
            // A tap during skip is used up by ending it: the page does not advance and no press is
            // stored.
            if (engine->Config().IsSkip()) {
                engine->Config().ToggleSkip();
                return;
            }
            if (_isShowingMessageWindow) engine->Page().InputSendMessage();
            if (pointer) {
                _currentPointerData = *pointer;
                _isInputTrig = true;
            }
            break;
        // This tap only brings the window back; advancing the text takes another one.
        case UiStatus::HideMessageWindow: SetStatus(UiStatus::Default); break;
        case UiStatus::Backlog: break;
    }
}

void CanvasBackgroundRaycastReciever::Describe(yk::Type<CanvasBackgroundRaycastReciever>& type) {
    type.Field("_manager", &CanvasBackgroundRaycastReciever::_manager);
}

void CanvasBackgroundRaycastReciever::OnPointerDown(yk::ui::PointerEventData& eventData) {
    CanvasManager* manager = _manager.Get();
    // The result is not stored, so the search runs on each press while the reference is empty.
    if (!manager) manager = yk::Runtime::Current().FindObjectOfType<CanvasManager>();
    if (manager) manager->OnPointerDown(eventData);
}

YK_COMPONENT(CanvasManager)
YK_COMPONENT(CanvasSelectionManager)
YK_COMPONENT(CanvasBackgroundRaycastReciever)

}  // namespace story
