/*
 * Buttons that tell click, press, repeat and hold apart, and can also be clicked with Escape.
 * Pointer, submit and Escape clicks all record their frame in one shared state, so a click on one
 * button briefly blocks the others. For Escape, the closing buttons are gathered, sorted from
 * front to back, and the first one a pointer could really hit is clicked. Separately, a trigger
 * component turns pointer events on a button into streams for press, release, long press and
 * cancel, and a wrapper hands those out as subscriptions.
 */
#include "framework/ui/orv_button.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "framework/debug.h"
#include "framework/util/engine_utility.h"
#include "platform/input/input.h"
#include "platform/objects/runtime.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace OrvLib::UI {
namespace {

// State common to every OrvButton, kept outside the instances because the rapid-click gate and the
// choice for Escape work across buttons.
struct Shared {
    // Frame of the last executed click, whichever button it was on.
    std::int64_t lastFrameTrigger = 0;
    /// Where the pointer made the last executed click; none for a click by key.
    std::optional<glm::vec2> lastClickAt;
    // Starts at -1 so that frame 0 does not look like a frame in which Escape clicked something.
    std::int64_t lastEscapeClick = -1;
    // Set when Escape goes down and used up when it comes back up.
    bool escapeEndsEdit = false;
    // Marked buttons in the order they were enabled; OnEnable adds them and OnDisable takes them
    // out.
    std::vector<yk::Ref<OrvButton>> buttonForEscapeKeyList;
};

/// After the input reads its queue, before the canvases take its events: a text field still holds the keyboard.
constexpr int escapeHookOrder = -100;
/// What the kit's buttons that close a window or go back read.
constexpr std::string_view closingLabels[] = {"閉じる", "とじる", "もどる"};
/// How near the last click a pointer click counts as the same tap again, in screen pixels.
constexpr float kSameSpot = 48;

Shared& Class() {
    static Shared shared;
    return shared;
}

std::int64_t Frame() {
    return yk::Runtime::Current().Time().frameCount;
}

/// A new run restarts the frame count: the old run's last click no longer counts.
void ForgetEarlierRuns() {
    // The reset also empties the Escape list, which is why OnEnable calls this before adding its
    // button and not after.
    if (Class().lastFrameTrigger > Frame()) Class() = Shared{};
}

/// A text field has the keyboard: Escape ends its edit and closes nothing.
bool EditingText() {
    auto* ui = yk::ui::UiSystem::Find();
    yk::GameObject* selected = ui ? ui->Events().Selected() : nullptr;
    auto* field = selected ? selected->GetComponent<yk::ui::InputField>() : nullptr;
    return field && field->IsFocused();
}

/// A plain button whose label reads as closing its window or going back.
bool ReadsClosing(const yk::ui::Button& button) {
    const auto* label = button.Owner().GetComponentInChildren<yk::ui::Text>();
    // The whole label must match; a longer text that merely contains one of the words does not
    // count.
    return label && std::ranges::find(closingLabels, std::string_view(label->GetText())) != std::end(closingLabels);
}

/// The button is what a pointer at its centre would hit: its graphic or a part of it that no other selectable holds.
bool Reachable(yk::ui::Button& button, yk::ui::Graphic& graphic) {
    if (!button.IsActiveAndEnabled() || !button.IsInteractable()) return false;
    auto* ui = yk::ui::UiSystem::Find();
    yk::ui::Canvas* canvas = graphic.Owner().GetComponentInParent<yk::ui::Canvas>();
    auto* rect = button.Owner().GetRectTransform();
    if (!ui || !canvas || !rect) return false;
    auto corners = rect->WorldCorners();
    // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 50) and (300,
    // 150) give (200, 100).
    auto screen = canvas->WorldToScreen((corners[0] + corners[2]) * 0.5f);
    if (!screen) return false;
    auto hits = ui->Events().RaycastAll(*screen);
    // Only the first hit counts, so a graphic of another object lying over the centre makes the
    // button unreachable.
    if (hits.empty() || !hits.front().graphic) return false;
    yk::GameObject& hit = hits.front().graphic->Owner();
    if (&hit == &button.Owner()) return true;
    bool below = false;
    for (auto* at = hit.Parent(); at; at = at->Parent())
        if (at == &button.Owner()) below = true;
    if (!below) return false;
    // The hit lies inside the button, but a nested selectable between the two would take the
    // pointer for itself.
    return hit.GetComponentInParent<yk::ui::Selectable>() == &button;
}

/// The order in which a canvas's graphics draw: later ones on top.
int GraphicDepth(const yk::ui::Graphic& graphic, yk::ui::Canvas& canvas) {
    // Counts every object in the tree, not just graphics, so the numbers are good for comparing
    // within one canvas only. -1 means the graphic was not found under it.
    int index = 0, found = -1;
    canvas.Owner().ForEachInTree([&](yk::GameObject& object) {
        if (object.GetComponent<yk::ui::Graphic>() == &graphic) found = index;
        ++index;
    });
    return found;
}

}  // namespace

YK_COMPONENT(OrvButton)

void OrvButton::Describe(yk::Type<OrvButton>& type) {
    type.Base<yk::ui::Button>()
        .Field("_eventType", &OrvButton::_eventType)
        .Field("_clickOnEscape", &OrvButton::_clickOnEscape)
        .Field("_pressRepeat", &OrvButton::_pressRepeat)
        .Field("_pressRepeatInterval", &OrvButton::_pressRepeatInterval)
        .Field("_onPress", &OrvButton::_onPress)
        .Field("_holdThreshold", &OrvButton::_holdThreshold)
        .Field("_onHold", &OrvButton::_onHold);
}

yk::RectTransform& OrvButton::CachedTransform() {
    if (!_cachedTransform) _cachedTransform = yk::Ref<yk::RectTransform>(Owner().GetRectTransform());
    return *_cachedTransform;
}

bool OrvButton::enableClick() {
    ForgetEarlierRuns();
    if (!ActiveAndInteractable() || !Has(EventType::Click)) return false;
    // The ignore time converted to frames. If the rate were 60 and the time 0.5, the guard would
    // be 30: after a click at frame 100, frame 130 is still refused and 131 is accepted.
    float guard = static_cast<float>(TargetFrameRate) * TimeIgnoreRapidClick;
    return guard < static_cast<float>(Frame() - Class().lastFrameTrigger);
}

void OrvButton::OnEnable() {
    Button::OnEnable();
    ForgetEarlierRuns();
    _graphic = yk::Ref<yk::ui::Graphic>(Owner().GetComponent<yk::ui::Graphic>());
    auto& list = Class().buttonForEscapeKeyList;
    yk::Ref<OrvButton> self(this);
    // The mark is read on enabling, so changing it later takes effect at the next enable. The
    // search keeps a button from being listed twice.
    if (_clickOnEscape && std::ranges::find(list, self) == list.end()) list.push_back(self);
}

void OrvButton::OnDisable() {
    Button::OnDisable();
    std::erase(Class().buttonForEscapeKeyList, yk::Ref<OrvButton>(this));
}

void OrvButton::OnPointerDown(yk::ui::PointerEventData& event) {
    Button::OnPointerDown(event);
    if (!ActiveAndInteractable()) return;
    _isInside = _isPress = true;
    _timePressing = 0;
    // The press event below fires at once; the first repeat is due one interval later.
    _timeNextPress = _pressRepeatInterval;
    if (Has(EventType::Press)) _onPress.Invoke();
}

void OrvButton::OnPointerUp(yk::ui::PointerEventData& event) {
    Button::OnPointerUp(event);
    _isPress = false;
    _timePressing = 0;
}

void OrvButton::OnPointerEnter(yk::ui::PointerEventData& event) {
    Button::OnPointerEnter(event);
    // Coming back while still pressed does not count as inside again, so a press that has left the
    // button gives no more hold or repeat until the next pointer down.
    if (!_isPress) _isInside = true;
}

void OrvButton::OnPointerExit(yk::ui::PointerEventData& event) {
    Button::OnPointerExit(event);
    _isInside = false;
}

void OrvButton::OnPointerClick(yk::ui::PointerEventData& event) {
    // The rapid-click gate stops a tap repeated on one spot, where the first click may have uncovered another
    // button; a tap elsewhere, on a button that shows as it did, is the player's next choice.
    const auto& last = Class().lastClickAt;
    // After a click by key there is no last position, so nothing counts as elsewhere. From (100,
    // 100) to (140, 130) is 50 pixels, which does.
    const bool elsewhere = last && glm::distance(*last, event.position) > kSameSpot;
    if (!enableClick() && !(elsewhere && ActiveAndInteractable() && Has(EventType::Click))) return;
    ExecuteClick();
    // Stored after the click because ExecuteClick clears the position.
    Class().lastClickAt = event.position;
}

void OrvButton::OnSubmit() {
    // A submit has no pointer position, so the button must be shown to be uncovered by a raycast
    // of its own.
    if (enableClick() && IsClickable()) ExecuteClick();
}

void OrvButton::ExecuteClick() {
    // Frame and position are set before the listeners run, so a click that a listener raises on
    // another button already meets the closed gate.
    Class().lastFrameTrigger = Frame();
    Class().lastClickAt.reset();
    try {
        yk::ui::PointerEventData event;
        event.button = yk::ui::PointerButton::Left;
        Button::OnPointerClick(event);
    } catch (const std::exception& error) {
        // A listener's exception is logged here and does not reach the event system or the input
        // hook.
        Debug::LogError(error.what());
    }
}

void OrvButton::Update() {
    Button::Update();
    if (IsInteractable() && _isPress && _isInside) {
        // Hold goes before repeat: when it fires it sets the pressed time to zero, so the same
        // frame does not send a repeat as well.
        CheckPressHold();
        CheckPressRepeat();
    }
    // The flags are tested again because a hold has just cleared them. Unscaled time lets holds
    // and repeats go on while the game's time scale is zero.
    if (_isPress && _isInside)
        _timePressing += yk::Runtime::Current().Time().unscaledDeltaTime;
    else
        _timePressing = 0;
}

void OrvButton::CheckPressHold() {
    if (!(_holdThreshold < _timePressing) || !Has(EventType::Hold)) return;
    // Ending the press here makes a hold fire once per pointer down.
    _isInside = _isPress = false;
    _timePressing = 0;
    _onHold.Invoke();
}

void OrvButton::CheckPressRepeat() {
    if (!_pressRepeat || !(_timeNextPress < _timePressing) || !Has(EventType::Press)) return;
    // Counted from now and not from the time that was due, so a slow frame gives one repeat and no
    // burst: with an interval of 0.25 and 0.30 pressed, the next is due after 0.55.
    _timeNextPress = _timePressing + _pressRepeatInterval;
    _onPress.Invoke();
}

void OrvButton::WatchEscapeKey(yk::Runtime& runtime) {
    runtime.AddHook(yk::Phase::Input, [] { CheckEscapeButton(); }, escapeHookOrder);
}

bool OrvButton::EscapeKeyTaken() {
    // True for the rest of the frame in which Escape clicked a button, even if its listener threw,
    // so that other users of the key can leave it alone.
    return Class().lastEscapeClick == Frame();
}

void OrvButton::CheckEscapeButton() {
    ForgetEarlierRuns();
    auto& shared = Class();
    auto* input = yk::input::Input::Find();
    if (!input) return;
    // Noted on key down, because by the time the key comes up the field may have given up its
    // focus.
    if (input->GetKeyDown(yk::input::Key::Escape)) shared.escapeEndsEdit = EditingText();
    // The exchange runs only on key up, thanks to the short circuit, and clears the note for the
    // next press of Escape.
    if (!input->GetKeyUp(yk::input::Key::Escape) || std::exchange(shared.escapeEndsEdit, false)) return;
    // The same gate as for clicks, in frames: with a guard of 30, a gap of 29 stops here and 30
    // goes on.
    if (static_cast<float>(TargetFrameRate) * TimeIgnoreRapidClick >
        static_cast<float>(Frame() - shared.lastFrameTrigger))
        return;
    yk::ui::Button* chosen = GetActiveButtonForEscapeKey();
    if (!chosen) return;
    // Set here for both kinds of button, as a plain one does not pass through ExecuteClick.
    shared.lastFrameTrigger = shared.lastEscapeClick = Frame();
    try {
        if (auto* own = dynamic_cast<OrvButton*>(chosen)) {
            // Called directly, since enableClick would refuse now that the frame above has been
            // recorded.
            own->ExecuteClick();
        } else {
            yk::ui::PointerEventData event;
            event.button = yk::ui::PointerButton::Left;
            chosen->OnPointerClick(event);
        }
    } catch (const std::exception& error) {
        Debug::LogError(error.what());
    }
}

yk::ui::Button* OrvButton::GetActiveButtonForEscapeKey() {
    // A closing button with everything that decides how far in front it is drawn.
    struct Candidate {
        yk::ui::Button* button;
        yk::ui::Graphic* graphic;
        float renderOrder, cameraDepth, sortingLayer, sortingOrder, planeDistance, graphicDepth;
        std::size_t order;
    };
    // Marked buttons in the order they were enabled, then the kit's closing buttons.
    std::vector<std::pair<yk::ui::Button*, yk::ui::Graphic*>> closing;
    for (auto& ref : Class().buttonForEscapeKeyList)
        if (OrvButton* button = ref.Get(); button && button->_graphic)
            closing.emplace_back(button, button->_graphic.Get());
    // OrvButtons are left out here: they take part through their mark, not through their label.
    for (yk::ui::Button* button : yk::Runtime::Current().FindObjectsOfType<yk::ui::Button>())
        if (!dynamic_cast<OrvButton*>(button) && button->IsActiveAndEnabled() && ReadsClosing(*button))
            if (auto* graphic = button->Owner().GetComponent<yk::ui::Graphic>()) closing.emplace_back(button, graphic);

    std::vector<Candidate> candidates;
    auto* ui = yk::ui::UiSystem::Find();
    std::vector<yk::ui::Canvas*> roots = ui ? ui->RootCanvases() : std::vector<yk::ui::Canvas*>{};
    for (auto [button, graphic] : closing) {
        yk::ui::Canvas* canvas = graphic->Owner().GetComponentInParent<yk::ui::Canvas>();
        if (!canvas) continue;
        // The render order starts at -1, below any index an overlay canvas can get, so overlays
        // come before canvases drawn by a camera.
        Candidate c{button, graphic, -1, 0, 0, 0, 0, 0, candidates.size()};
        yk::ui::Canvas& root = canvas->RootCanvas();
        if (root.Mode() == yk::ui::RenderMode::ScreenSpaceOverlay) {
            auto at = std::ranges::find(roots, &root);
            c.renderOrder = at == roots.end() ? 0.0f : static_cast<float>(at - roots.begin());
        }
        if (auto view = canvas->CameraView()) c.cameraDepth = view->depth;
        c.sortingLayer = static_cast<float>(canvas->SortingLayer());
        c.sortingOrder = static_cast<float>(canvas->SortingOrder());
        c.planeDistance = canvas->PlaneDistance();
        c.graphicDepth = static_cast<float>(GraphicDepth(*graphic, *canvas));
        candidates.push_back(c);
    }
    // Ties keep the order above.
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        // The first key that differs decides, and higher means further in front: overlay root 1
        // beats root 0, whatever their sorting orders.
        if (a.renderOrder != b.renderOrder) return a.renderOrder > b.renderOrder;
        if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        // The one key that sorts upwards, because a smaller distance is nearer to the camera.
        if (a.planeDistance != b.planeDistance) return a.planeDistance < b.planeDistance;
        if (a.graphicDepth != b.graphicDepth) return a.graphicDepth > b.graphicDepth;
        // std::ranges::sort is not stable, so the position in the list has to be compared
        // explicitly.
        return a.order < b.order;
    });
    // Covered or disabled buttons are passed over. If none can be reached, Escape clicks nothing.
    for (auto& c : candidates)
        if (Reachable(*c.button, *c.graphic)) return c.button;
    return nullptr;
}

bool OrvButton::IsClickable() {
    return _graphic && Reachable(*this, *_graphic);
}

}  // namespace OrvLib::UI

namespace OrvLib::Modules::UI {

YK_COMPONENT(ButtonEventTrigger)

float ButtonEventTrigger::Now() {
    // Unscaled, so long presses are also measured while the game's time scale is zero.
    return static_cast<float>(yk::Runtime::Current().Time().unscaledTime);
}

void ButtonEventTrigger::Awake() {
    button = yk::Ref<yk::ui::Button>(Owner().GetComponent<yk::ui::Button>());
}

yk::Observable<yk::Unit> ButtonEventTrigger::OnLongPressAsObservable() {
    if (!onPress) OnPressAsObservable().Subscribe(*this, [](const yk::Unit&) {});
    if (!onRelease) OnReleaseAsObservable().Subscribe(*this, [](const float&) {});
    return Make(onLongPress);
}

bool ButtonEventTrigger::Accepts(const yk::ui::PointerEventData& event) const {
    auto* b = button.Get();
    // Pointers with an id above zero are ignored, so a further finger can neither restart nor end
    // a press.
    return event.pointerId <= 0 && b && b->IsInteractable();
}

void ButtonEventTrigger::OnPointerDown(yk::ui::PointerEventData& event) {
    if (!Accepts(event)) return;
    isPress = true;
    // Two copies with different lives: lastPress arms the long press and is cleared when that
    // fires, while pressTime stays to measure how long the button was held.
    lastPress = pressTime = Now();
    if (onPress) onPress->OnNext({});
}

void ButtonEventTrigger::OnPointerUp(yk::ui::PointerEventData& event) {
    if (!Accepts(event)) return;
    float held = pressTime ? Now() - *pressTime : 0.0f;
    // A press ends in one of two ways: a short one sends onRelease, and one that became long has
    // isPress cleared and sends onLongPressRelease. Pressed at 10.0 and released at 12.5 after a
    // long press, the latter gets 2.5.
    if (isPress) {
        isPress = false;
        lastPress.reset();
        if (onRelease) onRelease->OnNext(held);
    }
    if (isLongPress) {
        isLongPress = false;
        if (onLongPressRelease) onLongPressRelease->OnNext(held);
    }
}

void ButtonEventTrigger::OnPointerExit(yk::ui::PointerEventData&) {
    Cancel();
}

void ButtonEventTrigger::Update() {
    auto* b = button.Get();
    // Cancelling comes before the long press test, so a button disabled in mid-press does not send
    // one.
    if (!b || !b->Enabled()) Cancel();
    if (b && !b->IsInteractable()) Cancel();
    // Without a long press stream the press stays an ordinary one, however long it lasts.
    if (onLongPress && isPress && lastPress && Now() >= *lastPress + longPressDuration) {
        lastPress.reset();
        isPress = false;
        isLongPress = true;
        onLongPress->OnNext({});
    }
}

void ButtonEventTrigger::Cancel() {
    // Update may call this every frame, so without a running press it returns and sends no cancel
    // event.
    if (!isPress && !isLongPress) return;
    isPress = isLongPress = false;
    lastPress.reset();
    pressTime.reset();
    if (onCancel) onCancel->OnNext({});
}

}  // namespace OrvLib::Modules::UI

namespace OrvLib::Extensions {

Modules::UI::ButtonEventTrigger& ButtonExtensions::Trigger(yk::ui::Button& button) {
    // Streams asked for on the same button come from one trigger component, added at the first
    // request.
    return *Utility::EngineUtility::GetOrAddComponent<Modules::UI::ButtonEventTrigger>(&button.Owner());
}

}  // namespace OrvLib::Extensions

namespace OrvLib::Modules::UI::Element {

using Extensions::ButtonExtensions;

YK_COMPONENT(UIButton)

void UIButton::Modify() {
    // The toolkit's selectables have no keyboard or pad navigation, so there is nothing to switch off here.
}

yk::Subscription UIButton::OnClick(std::function<void()> action) {
    auto* button = Button();
    if (!button) return {};
    int id = button->onClick.AddListener(std::move(action));
    // The subscription keeps a reference and not the bare pointer, so ending it after the button
    // is gone does nothing.
    yk::Ref<yk::ui::Button> ref(button);
    return yk::Subscription([ref, id] {
        if (auto* b = ref.Get()) b->onClick.RemoveListener(id);
    });
}

namespace {
// Subscribes in the name of `owner` and evens out the two kinds of stream: those without a value
// call the action with no argument, the others pass on the held time.
template <class T, class F>
yk::Subscription Tie(UIButton& owner, yk::Observable<T> stream, F action) {
    return stream.Subscribe(owner, [action](const T& v) {
        if constexpr (std::is_same_v<T, yk::Unit>)
            action();
        else
            action(v);
    });
}
}  // namespace

yk::Subscription UIButton::OnPress(std::function<void()> action) {
    // Without a button the action is dropped and the caller gets an empty subscription; the
    // methods below do the same.
    return Button() ? Tie(*this, ButtonExtensions::OnPressAsObservable(*Button()), std::move(action))
                    : yk::Subscription();
}
yk::Subscription UIButton::OnLongPress(std::function<void()> action) {
    return Button() ? Tie(*this, ButtonExtensions::OnLongPressAsObservable(*Button()), std::move(action))
                    : yk::Subscription();
}
yk::Subscription UIButton::OnCancel(std::function<void()> action) {
    return Button() ? Tie(*this, ButtonExtensions::OnCancelAsObservable(*Button()), std::move(action))
                    : yk::Subscription();
}
yk::Subscription UIButton::OnRelease(std::function<void(float)> action) {
    return Button() ? Tie(*this, ButtonExtensions::OnReleaseAsObservable(*Button()), std::move(action))
                    : yk::Subscription();
}
yk::Subscription UIButton::OnLongPressRelease(std::function<void(float)> action) {
    return Button() ? Tie(*this, ButtonExtensions::OnLongPressReleaseAsObservable(*Button()), std::move(action))
                    : yk::Subscription();
}

void UIButton::SetLongPressDuration(float duration) {
    if (auto* button = Button()) ButtonExtensions::SetLongPressDuration(*button, duration);
}

}  // namespace OrvLib::Modules::UI::Element
