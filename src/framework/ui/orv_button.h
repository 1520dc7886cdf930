// The game's buttons: `OrvButton` adds press, hold and repeat events, a guard against rapid clicks shared by every
// such button, and the Escape key clicking the top-most visible button that closes: one marked for it, or a kit
// button that reads 閉じる, とじる or もどる. `ButtonEventTrigger` turns
// any button's pointer events into press, release, long-press and cancel streams; `UIButton` subscribes to them in
// one call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/runtime/stream_routines.h"
#include "platform/async/observable.h"
#include "platform/objects/event.h"
#include "platform/objects/type.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/selectable.h"

namespace yk {
class Runtime;
}

namespace OrvLib::UI {

class OrvButton : public yk::ui::Button {
public:
    enum class EventType : std::int32_t { Click = 1, Press = 2, Hold = 4 };
    static constexpr float TimeIgnoreRapidClick = 0.2f;
    /// Game frames run at this rate, whatever the display does.
    static constexpr int TargetFrameRate = 60;

    static void Describe(yk::Type<OrvButton>& type);

    yk::Event<>& onPress() { return _onPress; }
    yk::Event<>& onHold() { return _onHold; }
    yk::RectTransform& CachedTransform();
    /// Clicks pass only 13 frames or more after the last click any `OrvButton` executed.
    bool enableClick();
    /// The button is what a pointer at its centre would hit.
    bool IsClickable();
    virtual void ExecuteClick();
    /// The top-most clickable button that Escape presses, or none: buttons marked for it (the round close button)
    /// and the kit's buttons that read 閉じる, とじる or もどる.
    static yk::ui::Button* GetActiveButtonForEscapeKey();
    /// Lets the Escape key, as it is let go, press that button in each frame of this run, as a click would; not when
    /// it went down while a text field had the keyboard (it ended the field's edit).
    static void WatchEscapeKey(yk::Runtime& runtime);
    /// The Escape key let go in this frame pressed a button.
    static bool EscapeKeyTaken();

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(yk::ui::PointerEventData& event) override;
    void OnPointerUp(yk::ui::PointerEventData& event) override;
    void OnPointerEnter(yk::ui::PointerEventData& event) override;
    void OnPointerExit(yk::ui::PointerEventData& event) override;
    void OnPointerClick(yk::ui::PointerEventData& event) override;
    void OnSubmit() override;
    void Update() override;

    void SetEventType(int flags) { _eventType = flags; }
    void SetClickOnEscape(bool value) { _clickOnEscape = value; }
    void SetPressRepeat(bool repeat, float interval) {
        _pressRepeat = repeat;
        _pressRepeatInterval = interval;
    }
    void SetHoldThreshold(float seconds) { _holdThreshold = seconds; }

private:
    bool Has(EventType type) const { return (_eventType & static_cast<int>(type)) != 0; }
    bool ActiveAndInteractable() const { return IsActiveAndEnabled() && IsInteractable(); }
    void CheckPressHold();
    void CheckPressRepeat();
    static void CheckEscapeButton();

    int _eventType = static_cast<int>(EventType::Click);
    bool _clickOnEscape = false;
    bool _pressRepeat = false;
    float _pressRepeatInterval = 1;
    yk::Event<> _onPress;
    float _holdThreshold = 1;
    yk::Event<> _onHold;
    bool _isInside = false;
    bool _isPress = false;
    float _timePressing = 0;
    float _timeNextPress = 0;
    yk::Ref<yk::RectTransform> _cachedTransform;
    yk::Ref<yk::ui::Graphic> _graphic;
};

}  // namespace OrvLib::UI

namespace OrvLib::Modules::UI {

/// Press, release (held seconds), long press, long-press release and cancel of the button on its object. Only the
/// first touch and the mouse count; long presses are watched only once someone asked for them.
class ButtonEventTrigger : public yk::Component,
                           public yk::ui::IPointerDownHandler,
                           public yk::ui::IPointerUpHandler,
                           public yk::ui::IPointerExitHandler {
public:
    static constexpr float DefaultLongPressDuration = 0.5f;

    void SetLongPressDuration(float duration) { longPressDuration = duration; }
    yk::Observable<yk::Unit> OnPressAsObservable() { return Make(onPress); }
    yk::Observable<float> OnReleaseAsObservable() { return Make(onRelease); }
    yk::Observable<yk::Unit> OnCancelAsObservable() { return Make(onCancel); }
    yk::Observable<yk::Unit> OnLongPressAsObservable();
    yk::Observable<float> OnLongPressReleaseAsObservable() { return Make(onLongPressRelease); }

    void Awake() override;
    void Update() override;
    void OnPointerDown(yk::ui::PointerEventData& event) override;
    void OnPointerUp(yk::ui::PointerEventData& event) override;
    void OnPointerExit(yk::ui::PointerEventData& event) override;

private:
    template <class T>
    static yk::Observable<T> Make(std::unique_ptr<yk::Subject<T>>& subject) {
        if (!subject) subject = std::make_unique<yk::Subject<T>>();
        return subject->AsObservable();
    }
    bool Accepts(const yk::ui::PointerEventData& event) const;
    void Cancel();
    static float Now();

    yk::Ref<yk::ui::Button> button;
    std::optional<float> lastPress;
    bool isPress = false;
    bool isLongPress = false;
    std::optional<float> pressTime;
    float longPressDuration = DefaultLongPressDuration;
    std::unique_ptr<yk::Subject<yk::Unit>> onPress, onCancel, onLongPress;
    std::unique_ptr<yk::Subject<float>> onRelease, onLongPressRelease;
};

}  // namespace OrvLib::Modules::UI

namespace OrvLib::Extensions {

/// The trigger streams of a button, the trigger added when missing.
class ButtonExtensions {
public:
    static Modules::UI::ButtonEventTrigger& Trigger(yk::ui::Button& button);
    static void SetLongPressDuration(yk::ui::Button& button, float duration) {
        Trigger(button).SetLongPressDuration(duration);
    }
    static yk::Observable<yk::Unit> OnPressAsObservable(yk::ui::Button& b) { return Trigger(b).OnPressAsObservable(); }
    static yk::Observable<float> OnReleaseAsObservable(yk::ui::Button& b) { return Trigger(b).OnReleaseAsObservable(); }
    static yk::Observable<yk::Unit> OnLongPressAsObservable(yk::ui::Button& b) {
        return Trigger(b).OnLongPressAsObservable();
    }
    static yk::Observable<float> OnLongPressReleaseAsObservable(yk::ui::Button& b) {
        return Trigger(b).OnLongPressReleaseAsObservable();
    }
    static yk::Observable<yk::Unit> OnCancelAsObservable(yk::ui::Button& b) {
        return Trigger(b).OnCancelAsObservable();
    }
};

}  // namespace OrvLib::Extensions

namespace OrvLib::Modules::UI::Element {

/// Wraps the component T on its own object and adjusts it each time it is enabled and each time it moves. A
/// selectable can be asked to return to its normal look at the next enable: it is switched off and on again
/// across a frame.
template <class T>
class UIElement : public yk::Component {
public:
    T* component() {
        if (!_targetComponent) _targetComponent = yk::Ref<T>(this->Owner().template GetComponent<T>());
        return _targetComponent.Get();
    }
    void WaitRecovery() {
        FinishRecovery();
        _waitRecovery = true;
    }
    void OnEnable() override {
        Modify();
        Recover();
    }
    void OnTransformParentChanged() override { Modify(); }

protected:
    virtual void Modify() = 0;

private:
    yk::Component* Selectable() { return dynamic_cast<yk::ui::Selectable*>(static_cast<yk::Component*>(component())); }
    void FinishRecovery() {
        if (auto* selectable = Selectable(); selectable && _recoveryState) selectable->SetEnabled(*_recoveryState);
        _recoveryState.reset();
        _recoveryDisposable.Dispose();
        _recoveryDisposable = {};
    }
    void Recover() {
        if (!_waitRecovery) return;
        FinishRecovery();
        auto* selectable = Selectable();
        if (!selectable) return;  // the request stays open
        _recoveryState = selectable->Enabled();
        selectable->SetEnabled(!*_recoveryState);
        yk::Ref<yk::Component> target(selectable);
        yk::Ref<UIElement> self(this);
        bool state = *_recoveryState;
        _recoveryDisposable =
            yk::FromCoroutine([self, target, state] { return Restore(self, target, state); }).Subscribe(*this, nullptr);
        _waitRecovery = false;
    }
    static yk::Routine Restore(yk::Ref<UIElement> self, yk::Ref<yk::Component> target, bool state) {
        do {
            co_await yk::NextFrame();
        } while (self && !self->Owner().ActiveInHierarchy());
        if (auto* t = target.Get()) t->SetEnabled(state);
    }

    yk::Ref<T> _targetComponent;
    bool _waitRecovery = false;
    std::optional<bool> _recoveryState;
    yk::Subscription _recoveryDisposable;
};

/// A button element: keyboard and pad navigation off, and one-call subscriptions tied to the element's life.
class UIButton : public UIElement<yk::ui::Button> {
public:
    yk::ui::Button* Button() { return component(); }
    yk::Subscription OnClick(std::function<void()> action);
    yk::Subscription OnPress(std::function<void()> action);
    yk::Subscription OnLongPress(std::function<void()> action);
    yk::Subscription OnCancel(std::function<void()> action);
    yk::Subscription OnRelease(std::function<void(float)> action);
    yk::Subscription OnLongPressRelease(std::function<void(float)> action);
    void SetLongPressDuration(float duration);

protected:
    void Modify() override;
};

}  // namespace OrvLib::Modules::UI::Element
