/*
 * Turns pointer events and elapsed time into one scroll position, counted in items. The view
 * relays its trigger's events as streams, and the input handler turns the presenter's streams into
 * changes on a shared entity and auto-scroll state. The use case listens to the entity's position
 * and scroll-to streams, stores each position and announces it. In each Update phase it also moves
 * the position by easing, spring or inertia, and measures velocity while the user drags or
 * scrolls. Both Initialize methods must run before input and motion are connected.
 */
#include "framework/scrollview/scroller.h"

#include <cmath>
#include <limits>

#include "framework/util/mathf.h"
#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"

namespace OrvCA::UI::ScrollView {
namespace {

// The larger this is, the more closely a drag past the end follows the pointer.
constexpr float kRubberCoefficient = 0.55f;
// In items per second. Decay by multiplication would only creep towards zero, so inertia is cut
// off below this speed.
constexpr float kStopSpeed = 0.001f;
constexpr float kElasticStopSpeed = 0.01f;
constexpr float kVelocityLerpRate = 10;

// Starts fast and settles slowly: halfway through the time, 1 - 0.5 cubed gives 0.875 of the
// distance.
float OutCubic(float t) {
    float u = 1 - t;
    return 1 - u * u * u;
}

float Now() {
    return static_cast<float>(yk::Runtime::Current().Time().unscaledTime);
}

float Delta() {
    return yk::Runtime::Current().Time().unscaledDeltaTime;
}

}  // namespace

std::span<const std::pair<ScrollDirection, const char*>> EnumNames(ScrollDirection) {
    // Static storage, because the returned span only points at the array.
    static constexpr std::pair<ScrollDirection, const char*> names[] = {{ScrollDirection::Vertical, "Vertical"},
                                                                        {ScrollDirection::Horizontal, "Horizontal"}};
    return names;
}

std::span<const std::pair<MovementType, const char*>> EnumNames(MovementType) {
    static constexpr std::pair<MovementType, const char*> names[] = {{MovementType::Unrestricted, "Unrestricted"},
                                                                     {MovementType::Elastic, "Elastic"},
                                                                     {MovementType::Clamped, "Clamped"}};
    return names;
}

// ---- entities ----

void ScrollerEntity::SetPosition(float value) {
    // Leftover velocity or an unfinished drag would otherwise carry the list away from the
    // position just set.
    Velocity = 0;
    Dragging = false;
    UpdatePosition(value);
}

// The signed distance back to the nearest end, zero when inside or unrestricted. With five items
// the last position is 4, so 4.3 gives -0.3 and -0.3 gives 0.3; adding the result to the position
// puts it on the end.
float ScrollerEntity::CalculateOffset(float position) const {
    if (_setting->MovementType == MovementType::Unrestricted) return 0;
    float last = static_cast<float>(_totalCount - 1);
    if (position < 0) return -position;
    if (position > last) return last - position;
    return 0;
}

// Also the way to cancel: it doesn't notify the completion subject, so an interrupted auto-scroll
// is not reported as complete.
void AutoScrollStateEntity::Reset() {
    Enable = false;
    Elastic = false;
    Duration = 0;
    StartTime = 0;
    EasingFunction = OutCubic;
    EndPosition = 0;
}

void AutoScrollStateEntity::Complete() {
    // Listeners run first, while the finished scroll's values are still in place.
    _completeSubject.OnNext({});
    Reset();
}

// ---- the view ----

YK_COMPONENT(ScrollerView)

void ScrollerView::Set(yk::RectTransform* viewport, yk::ui::EventTrigger* trigger) {
    _viewport = yk::Ref<yk::RectTransform>(viewport);
    _eventTrigger = yk::Ref<yk::ui::EventTrigger>(trigger);
    Listen();
}

void ScrollerView::Awake() {
    Listen();
}

// Reached from both Awake and Set, since the trigger may be known at either point.
void ScrollerView::Listen() {
    auto* trigger = _eventTrigger.Get();
    // The null test comes first, so a call without a trigger leaves the flag clear and a later
    // call can still attach. After that the listeners are attached only once.
    if (!trigger || std::exchange(_listening, true)) return;
    // The listeners look the view up through this reference at each event instead of holding a
    // bare pointer to it.
    yk::Ref<ScrollerView> self(this);
    auto relay = [self](yk::Subject<yk::ui::PointerEventData> ScrollerView::* subject) {
        return [self, subject](const yk::ui::PointerEventData& e) {
            if (auto* view = self.Get()) (view->*subject).OnNext(e);
        };
    };
    trigger->pointerDown.AddListener(relay(&ScrollerView::_down));
    trigger->pointerUp.AddListener(relay(&ScrollerView::_up));
    trigger->beginDrag.AddListener(relay(&ScrollerView::_begin));
    trigger->drag.AddListener(relay(&ScrollerView::_drag));
    trigger->endDrag.AddListener(relay(&ScrollerView::_end));
}

// ---- input ----

ScrollerInputHandler::ScrollerInputHandler(std::shared_ptr<ScrollerSetting> setting,
                                           std::shared_ptr<ScrollerEntity> entity,
                                           std::shared_ptr<AutoScrollStateEntity> autoScrollState,
                                           std::shared_ptr<IScrollerPresenter> presenter)
    : _setting(std::move(setting)),
      _scrollerEntity(std::move(entity)),
      _autoScrollState(std::move(autoScrollState)),
      _presenter(std::move(presenter)) {}

// Call once; a second call would run each handler twice per event. The callbacks hold a bare
// `this`, so the subscriptions must not outlive the handler.
void ScrollerInputHandler::Initialize() {
    auto on = [this](yk::Observable<yk::ui::PointerEventData> stream,
                     void (ScrollerInputHandler::*handler)(const yk::ui::PointerEventData&)) {
        _subscriptions.Add(
            stream.Subscribe([this, handler](const yk::ui::PointerEventData& e) { (this->*handler)(e); }));
    };
    on(_presenter->OnPointerDownAsObservable(), &ScrollerInputHandler::OnPointerDown);
    on(_presenter->OnPointerUpAsObservable(), &ScrollerInputHandler::OnPointerUp);
    on(_presenter->OnScrollAsObservable(), &ScrollerInputHandler::OnScroll);
    on(_presenter->OnBeginDragAsObservable(), &ScrollerInputHandler::OnBeginDrag);
    on(_presenter->OnDragAsObservable(), &ScrollerInputHandler::OnDrag);
    on(_presenter->OnEndDragAsObservable(), &ScrollerInputHandler::OnEndDrag);
}

// Zero when there is no viewport; OnScroll and OnDrag give up on zero because they divide by the
// size.
float ScrollerInputHandler::ViewportSize() {
    auto* viewport = _presenter->GetViewport();
    if (!viewport) return 0;
    glm::vec2 size = viewport->Size();
    return _setting->ScrollDirection == ScrollDirection::Horizontal ? size.x : size.y;
}

// Empty when there is no viewport or no canvas above it.
std::optional<glm::vec2> ScrollerInputHandler::ToViewport(const yk::ui::PointerEventData& event) {
    auto* viewport = _presenter->GetViewport();
    auto* canvas = viewport ? viewport->Owner().GetComponentInParent<yk::ui::Canvas>() : nullptr;
    if (!canvas) return std::nullopt;
    return canvas->ScreenToLocal(*viewport, event.position);
}

// Grows with the overstretch but levels off towards viewSize. With viewSize 1, an overstretch of 1
// gives about 0.35 and one of 10 about 0.85; the sign follows the input.
float ScrollerInputHandler::RubberDelta(float overStretching, float viewSize) {
    float sign = overStretching > 0 ? 1.0f : overStretching < 0 ? -1.0f : 0.0f;
    return (1 - 1 / (std::fabs(overStretching) * kRubberCoefficient / viewSize + 1)) * viewSize * sign;
}

// A press stops the list at once. Hold marks a press that hasn't become a drag.
void ScrollerInputHandler::OnPointerDown(const yk::ui::PointerEventData& event) {
    if (!_setting->Draggable || event.button != yk::ui::PointerButton::Left) return;
    _scrollerEntity->Hold = true;
    _scrollerEntity->Velocity = 0;
    _autoScrollState->Reset();
}

void ScrollerInputHandler::OnPointerUp(const yk::ui::PointerEventData&) {
    // Without a drag there is no release velocity to lead to a snap in Update, so a list stopped
    // between items is snapped here.
    if (_scrollerEntity->Hold && _setting->Snap.Enable)
        _scrollerEntity->ScrollTo(std::nearbyint(_scrollerEntity->CurrentPosition));
    _scrollerEntity->Hold = false;
}

void ScrollerInputHandler::OnScroll(const yk::ui::PointerEventData& event) {
    if (!_setting->Draggable) return;
    float size = ViewportSize();
    if (size == 0) return;
    glm::vec2 delta = event.scrollDelta;
    float amount;
    // The larger axis wins, so a vertical wheel also moves a horizontal list; a tie goes to the
    // list's own axis. With size 500 and sensitivity 1, a y delta of -50 moves the position by
    // +0.1.
    if (_setting->ScrollDirection == ScrollDirection::Horizontal)
        amount = std::fabs(delta.y) > std::fabs(delta.x) ? -delta.y : delta.x;
    else
        amount = std::fabs(delta.y) >= std::fabs(delta.x) ? -delta.y : delta.x;
    // Holds back inertia and spring for the coming Update, which clears the flag at its end.
    if (delta != glm::vec2(0)) _scrollerEntity->Scrolling = true;
    float position = _scrollerEntity->CurrentPosition + amount / size * _setting->ScrollSensitivity;
    // Only clamped lists are held to the ends here; an elastic one may overshoot and springs back
    // in Update.
    if (_setting->MovementType == MovementType::Clamped) position += _scrollerEntity->CalculateOffset(position);
    // A running auto-scroll would overwrite the new position at the next Update.
    if (_autoScrollState->Enable) _autoScrollState->Reset();
    _scrollerEntity->UpdatePosition(position);
}

void ScrollerInputHandler::OnBeginDrag(const yk::ui::PointerEventData& event) {
    if (!_setting->Draggable || event.button != yk::ui::PointerButton::Left) return;
    // The press is now a drag, so pointer-up must not snap; Update handles the motion after
    // release.
    _scrollerEntity->Hold = false;
    if (auto local = ToViewport(event)) _scrollerEntity->BeginDragPointerPosition = *local;
    _scrollerEntity->ScrollStartPosition = _scrollerEntity->CurrentPosition;
    _scrollerEntity->Dragging = true;
    _autoScrollState->Reset();
}

void ScrollerInputHandler::OnDrag(const yk::ui::PointerEventData& event) {
    if (!_setting->Draggable || event.button != yk::ui::PointerButton::Left) return;
    float size = ViewportSize();
    if (size == 0) return;
    auto local = ToViewport(event);
    if (!local) return;
    // Measured from the start of the drag rather than the last event, so rounding errors don't
    // build up.
    glm::vec2 d = *local - _scrollerEntity->BeginDragPointerPosition;
    float along = _setting->ScrollDirection == ScrollDirection::Horizontal ? -d.x : d.y;
    float position = along / size * _setting->ScrollSensitivity + _scrollerEntity->ScrollStartPosition;
    float offset = _scrollerEntity->CalculateOffset(position);
    // Pins the position to the end, then an elastic list gets a damped part of the overshoot back.
    // With last position 4 and sensitivity 1, a drag to 5 is pinned to 4 and ends at about 4.35.
    position += offset;
    if (offset != 0 && _setting->MovementType == MovementType::Elastic)
        position -= RubberDelta(offset, _setting->ScrollSensitivity);
    _scrollerEntity->UpdatePosition(position);
}

void ScrollerInputHandler::OnEndDrag(const yk::ui::PointerEventData& event) {
    if (!_setting->Draggable || event.button != yk::ui::PointerButton::Left) return;
    // Velocity is kept, so Update can carry on from the speed of the drag.
    _scrollerEntity->Dragging = false;
}

// ---- motion ----

ScrollerUseCase::ScrollerUseCase(std::shared_ptr<ScrollerSetting> setting, std::shared_ptr<ScrollerEntity> entity,
                                 std::shared_ptr<AutoScrollStateEntity> autoScrollState)
    : _setting(std::move(setting)), _scrollerEntity(std::move(entity)), _autoScrollState(std::move(autoScrollState)) {}

// The subscriptions and the hook call back through a bare `this`, so both must go first. The
// runtime may already be gone at shutdown, hence the check.
ScrollerUseCase::~ScrollerUseCase() {
    _subscriptions.Dispose();
    if (_hook && yk::Runtime::Exists()) yk::Runtime::Current().RemoveHook(_hook);
}

void ScrollerUseCase::Initialize() {
    _subscriptions.Add(
        _scrollerEntity->OnUpdatePositionSubject.Subscribe([this](const float& p) { UpdatePosition(p); }));
    _subscriptions.Add(_scrollerEntity->OnScrollToAsObservable().Subscribe([this](const float& p) { ScrollTo(p); }));
    _hook = yk::Runtime::Current().AddHook(yk::Phase::Update, [this] { Update(); });
}

void ScrollerUseCase::UpdatePosition(float position) {
    // Stored before the announcement, so listeners that read the entity see the new value.
    _scrollerEntity->CurrentPosition = position;
    _scrollerEntity->OnValueChangedSubject.OnNext(position);
}

// The fractional counterpart of CircularIndex: with size 5, -0.5 gives 4.5 and 5.5 gives 0.5.
float ScrollerUseCase::CircularPosition(float p, int size) {
    if (size < 1) return 0;
    auto n = static_cast<float>(size);
    if (p < 0) return (n - 1) + std::fmod(p + 1, n);
    return std::fmod(p, n);
}

// The signed distance to travel. Bounded lists clamp the target; unrestricted ones take the
// shorter way round: from 9 to 1 in ten items the plain difference is -8, more than half the list,
// so the result is +2.
float ScrollerUseCase::CalculateMovementAmount(float sourcePosition, float destPosition) const {
    int total = _scrollerEntity->TotalCount();
    if (_setting->MovementType != MovementType::Unrestricted)
        return std::clamp(destPosition, 0.0f, static_cast<float>(total - 1)) - sourcePosition;
    float amount = CircularPosition(destPosition, total) - CircularPosition(sourcePosition, total);
    if (std::fabs(amount) > static_cast<float>(total) * 0.5f) {
        float sign = -amount > 0 ? 1.0f : -1.0f;
        amount = sign * (static_cast<float>(total) - std::fabs(amount));
    }
    return amount;
}

void ScrollerUseCase::ScrollTo(float position) {
    auto& entity = *_scrollerEntity;
    // With no duration there is nothing to animate: jump to the wrapped target and drop any
    // running auto-scroll.
    if (_setting->Snap.Duration <= 0) {
        entity.SetPosition(CircularPosition(position, entity.TotalCount()));
        _autoScrollState->Reset();
        return;
    }
    // Clears Elastic as well; left set, it would send Update into the spring branch instead of the
    // easing.
    _autoScrollState->Reset();
    _autoScrollState->Enable = true;
    _autoScrollState->Duration = _setting->Snap.Duration;
    _autoScrollState->EasingFunction = OutCubic;
    _autoScrollState->StartTime = Now();
    // May lie beyond the list: the move from 9 to 1 ends at 11, so the easing crosses the seam
    // instead of running back through the list.
    _autoScrollState->EndPosition = entity.CurrentPosition + CalculateMovementAmount(entity.CurrentPosition, position);
    entity.Velocity = 0;
    entity.ScrollStartPosition = entity.CurrentPosition;
}

// Runs once per frame: auto-scroll comes first, and inertia or the start of a spring follows only
// when the user isn't moving the list.
void ScrollerUseCase::Update() {
    using OrvLib::Approximately;
    auto& entity = *_scrollerEntity;
    auto& state = *_autoScrollState;
    float dt = Delta();
    float offset = entity.CalculateOffset(entity.CurrentPosition);

    if (state.Enable) {
        if (state.Elastic) {
            // The target, current position plus offset, is worked out afresh each frame and is the
            // nearest end while the list is outside its range.
            float next = yk::ui::SmoothDamp(entity.CurrentPosition, entity.CurrentPosition + offset, entity.Velocity,
                                            _setting->Elasticity, dt);
            if (std::fabs(entity.Velocity) < kElasticStopSpeed) {
                // Rounding and clamping finish the spring exactly on an item, not slightly beside
                // it.
                float landed = std::clamp(std::nearbyint(next), 0.0f, static_cast<float>(entity.TotalCount() - 1));
                entity.Velocity = 0;
                state.Complete();
                UpdatePosition(landed);
            } else {
                UpdatePosition(next);
            }
        } else {
            // The lower bound on the duration avoids dividing by zero.
            float alpha = std::clamp(
                (Now() - state.StartTime) / std::max(state.Duration, std::numeric_limits<float>::min()), 0.0f, 1.0f);
            float position = entity.ScrollStartPosition +
                             (state.EndPosition - entity.ScrollStartPosition) * state.EasingFunction(alpha);
            // Must follow the position calculation, because Complete resets the end position and
            // easing it uses.
            if (Approximately(alpha, 1)) state.Complete();
            UpdatePosition(position);
        }
    } else if (!entity.Dragging && !entity.Scrolling &&
               (!Approximately(offset, 0) || !Approximately(entity.Velocity, 0))) {
        float p = entity.CurrentPosition;
        bool move = true;
        if (_setting->MovementType == MovementType::Elastic && !Approximately(offset, 0)) {
            // Only switches the spring on; it starts moving next frame and inherits the current
            // velocity, which Reset leaves alone.
            state.Reset();
            state.Enable = true;
            state.Elastic = true;
        } else if (_setting->Inertia) {
            // Raising the rate to the power of dt makes the decay independent of frame rate: at
            // rate 0.25, half a second halves the speed whether it takes one frame or thirty.
            entity.Velocity *= std::pow(_setting->DecelerationRate, dt);
            if (std::fabs(entity.Velocity) < kStopSpeed) entity.Velocity = 0;
            p += entity.Velocity * dt;
            // Once slow enough, ScrollTo takes over and this frame's inertia step is dropped.
            if (_setting->Snap.Enable && std::fabs(entity.Velocity) < _setting->Snap.VelocityThreshold) {
                ScrollTo(std::nearbyint(entity.CurrentPosition));
                move = false;
            }
        } else {
            entity.Velocity = 0;
        }
        if (move && !Approximately(entity.Velocity, 0)) {
            if (_setting->MovementType == MovementType::Clamped) {
                // Stops at the end and drops the speed there, so the list doesn't keep pushing
                // against it.
                p += entity.CalculateOffset(p);
                if (Approximately(p, 0) || Approximately(p, static_cast<float>(entity.TotalCount() - 1)))
                    entity.Velocity = 0;
            }
            UpdatePosition(p);
        }
    }

    // Velocity is sampled only from the user's own movement, not from auto-scroll; dt must be
    // positive because it divides.
    if (!state.Enable && (entity.Dragging || entity.Scrolling) && _setting->Inertia && dt > 0) {
        float measured = (entity.CurrentPosition - entity.PrevPosition) / dt;
        // Smooths out jitter between frames. Moving 0.1 in 0.02 s measures 5, the factor is 0.2,
        // and a velocity of 0 becomes 1. The cap at 1 prevents overshooting the measured value on
        // long frames.
        float factor = std::min(dt * kVelocityLerpRate, 1.0f);
        entity.Velocity = entity.Velocity + (measured - entity.Velocity) * factor;
    }
    // Recorded on idle frames too, so the first frame of a drag measures only its own movement.
    entity.PrevPosition = entity.CurrentPosition;
    // Cleared last, after both tests above have used it; left set, it would keep inertia and
    // spring from starting.
    entity.Scrolling = false;
}

}  // namespace OrvCA::UI::ScrollView
