// The story screen's input and visibility switchboard: taps, the wheel and Return advance the text, the right button
// hides the window, a tap while skipping ends skip; the screen is reading, in the backlog, or with its window hidden.
#pragma once

#include <optional>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_events.h"
#include "story/presentation/save_objects.h"

namespace story {

class AdvEngine;
class CanvasBacklogManager;
class CanvasMessageWindowManager;

class UiManager : public yk::Component, public UnsavedBinaryIO<ISaveData> {
public:
    enum class UiStatus { Default = 0, Backlog = 1, HideMessageWindow = 2 };

    UiStatus Status() const { return _status; }
    void SetStatus(UiStatus status) {
        if (status != _status) ChangeStatus(status);
    }
    bool IsInputTrig() const { return _isInputTrig; }
    void SetIsInputTrig(bool value) { _isInputTrig = value; }
    bool IsInputTrigCustom() const { return _isInputTrigCustom; }
    void SetIsInputTrigCustom(bool value) { _isInputTrigCustom = value; }
    bool IsShowingMessageWindow() const { return _isShowingMessageWindow; }
    bool IsHideMenuButton() const { return _isHideMenuButton; }
    /// The press of this frame's click, or none.
    const yk::ui::PointerEventData* CurrentPointerData() const {
        return _currentPointerData ? &*_currentPointerData : nullptr;
    }

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void ChangeStatus(UiStatus newStatus) = 0;
    void OnClear() override;
    void OnBeginPage() { _isShowingMessageWindow = false; }
    void OnEndPage() { _isShowingMessageWindow = false; }
    void ShowMessageWindow() { _isShowingMessageWindow = true; }
    void ClearPointerDown();

    void LateUpdate() override;

protected:
    UiStatus _status = UiStatus::Default;
    bool _isInputTrig = false;
    bool _isInputTrigCustom = false;
    bool _isShowingMessageWindow = false;
    bool _isHideMenuButton = false;
    std::optional<yk::ui::PointerEventData> _currentPointerData;
};

/// The root of the choices' UI, shown while the story reads.
class CanvasSelectionManager : public yk::Component {
public:
    void Open() { Owner().SetActive(true); }
    void Close() { Owner().SetActive(false); }
};

class CanvasManager : public UiManager {
public:
    static void Describe(yk::Type<CanvasManager>& type);

    CanvasMessageWindowManager& MessageWindow();
    void Open() override;
    void Close() override;
    void ChangeStatus(UiStatus newStatus) override;
    /// The background's pointer-down; only the primary button counts.
    void OnPointerDown(const yk::ui::PointerEventData& eventData);
    void Update() override;

private:
    AdvEngine* Engine();
    void OnInput(const yk::ui::PointerEventData* pointer);
    bool IsSendKey() const;

    yk::Ref<AdvEngine> _engine;
    yk::Ref<CanvasMessageWindowManager> _messageWindow;
    yk::Ref<CanvasSelectionManager> _selection;
    yk::Ref<CanvasBacklogManager> _backLog;
};

/// Takes every pointer press on the empty story screen and hands it to the UI manager. It sits below every other
/// hit, so buttons and the backlog get theirs first.
class CanvasBackgroundRaycastReciever : public yk::Component, public yk::ui::IPointerDownHandler {
public:
    static void Describe(yk::Type<CanvasBackgroundRaycastReciever>& type);
    void OnPointerDown(yk::ui::PointerEventData& eventData) override;

private:
    yk::Ref<CanvasManager> _manager;
};

}  // namespace story
