// The motion half of the layered scroll view: a position in cells moved by drags and the wheel, carried on by
// inertia, pulled back by a spring past the ends, snapped to cells, and animated by timed scrolls that take the
// shorter way round when the range loops. All times are unscaled seconds.
#pragma once

#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "platform/async/observable.h"
#include "platform/objects/container.h"
#include "platform/objects/type.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/pointer_events.h"

namespace OrvCA::UI::ScrollView {

enum class ScrollDirection : std::int32_t { Vertical = 0, Horizontal = 1 };
enum class MovementType : std::int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
std::span<const std::pair<ScrollDirection, const char*>> EnumNames(ScrollDirection);
std::span<const std::pair<MovementType, const char*>> EnumNames(MovementType);

// Field pairs a name given as text with a member. The compiler does not tie the two together, so
// renaming a member leaves the described name as it was until the string is changed too.
struct Snap {
    static void Describe(yk::Type<Snap>& type) {
        type.Field("Enable", &Snap::Enable)
            .Field("VelocityThreshold", &Snap::VelocityThreshold)
            .Field("Duration", &Snap::Duration);
    }
    bool Enable = false;
    float VelocityThreshold = 0;
    /// Of a snap or any timed scroll; 0 or less jumps. Every timed scroll eases out-cubic.
    float Duration = 0;
};

// The entity, the input handler and the use case each hold this by shared_ptr. Given the same
// object, all three see a changed setting without anything being passed on; given different ones,
// they would follow different rules.
struct ScrollerSetting {
    static void Describe(yk::Type<ScrollerSetting>& type) {
        type.Field("Draggable", &ScrollerSetting::Draggable)
            .Field("Snap", &ScrollerSetting::Snap)
            .Field("ScrollDirection", &ScrollerSetting::ScrollDirection)
            .Field("MovementType", &ScrollerSetting::MovementType)
            .Field("Elasticity", &ScrollerSetting::Elasticity)
            .Field("ScrollSensitivity", &ScrollerSetting::ScrollSensitivity)
            .Field("Inertia", &ScrollerSetting::Inertia)
            .Field("DecelerationRate", &ScrollerSetting::DecelerationRate);
    }
    bool Draggable = false;
    // Inside this class the bare name Snap means the member, so the type has to be written with
    // its namespace. The same holds for the two enum members that follow.
    ScrollView::Snap Snap;
    // The initializer needs no such prefix: a name in front of :: is looked up among types and
    // namespaces only, so ScrollDirection::Vertical finds the enum even though a member of that
    // name exists.
    ScrollView::ScrollDirection ScrollDirection = ScrollDirection::Vertical;
    ScrollView::MovementType MovementType = MovementType::Unrestricted;
    float Elasticity = 0.1f;
    float ScrollSensitivity = 1;
    bool Inertia = true;
    float DecelerationRate = 0.03f;
};

/// The scroller's state and the streams through which its parts talk.
class ScrollerEntity {
public:
    explicit ScrollerEntity(std::shared_ptr<ScrollerSetting> setting) : _setting(std::move(setting)) {}

    int TotalCount() const { return _totalCount; }
    // Stores the number and nothing more. No stream fires and the position is not brought back
    // into range, so a position beyond a smaller count stays as it is at this point.
    void SetTotalCount(int totalCount) { _totalCount = totalCount; }
    float Position() const { return CurrentPosition; }
    /// Stops any motion, then moves there.
    void SetPosition(float value);
    // Only publishes the value: CurrentPosition is not written here, so what happens to the
    // position depends on who listens to OnUpdatePositionSubject.
    void UpdatePosition(float position) { OnUpdatePositionSubject.OnNext(position); }
    /// What brings a position back into the range (0 when the range loops).
    float CalculateOffset(float position) const;
    // A request, not a move. The subject behind it is private, so others can send through this
    // method and listen through OnScrollToAsObservable, while the three public subjects further
    // down can be fired by anyone holding the entity.
    void ScrollTo(float pos) { _scrollToSubject.OnNext(pos); }
    yk::Observable<float> OnScrollToAsObservable() const { return _scrollToSubject.AsObservable(); }

    // From here to PrevPosition lies the state that the input handler and the use case share
    // through the entity. The fields are plain and public, so writing one notifies nobody; a
    // change that listeners should hear of has to go through a subject as well.
    bool Hold = false;
    float Velocity = 0;
    bool Dragging = false;
    bool Scrolling = false;
    glm::vec2 BeginDragPointerPosition{0};
    float ScrollStartPosition = 0;
    float CurrentPosition = 0;
    float PrevPosition = 0;
    yk::Subject<float> OnValueChangedSubject;
    yk::Subject<int> OnSelectionChangedSubject;
    yk::Subject<float> OnUpdatePositionSubject;

private:
    std::shared_ptr<ScrollerSetting> _setting;
    yk::Subject<float> _scrollToSubject;
    int _totalCount = 0;
};

/// One automatic scroll: a timed one or an elastic return.
class AutoScrollStateEntity {
public:
    // A new object goes through Reset like a used one, so starting values belong there: whatever
    // Reset assigns replaces the member initializers below.
    AutoScrollStateEntity() { Reset(); }
    void Reset();
    void Complete();
    yk::Observable<yk::Unit> OnCompleteAsObservable() const { return _completeSubject.AsObservable(); }

    bool Enable = false;
    bool Elastic = false;
    float Duration = 0;
    // Has no initializer of its own. Calling an empty std::function throws std::bad_function_call,
    // so a target must be in place before the easing is evaluated.
    std::function<float(float)> EasingFunction;
    float StartTime = 0;
    float EndPosition = 0;

private:
    yk::Subject<yk::Unit> _completeSubject;
};

/// What the scroller needs of its view: pointer streams over the viewport and the viewport itself.
class IScrollerView {
public:
    virtual ~IScrollerView() = default;
    virtual yk::Observable<yk::ui::PointerEventData> OnScrollAsObservable() = 0;
    virtual yk::Observable<yk::ui::PointerEventData> OnPointerDownAsObservable() = 0;
    virtual yk::Observable<yk::ui::PointerEventData> OnPointerUpAsObservable() = 0;
    virtual yk::Observable<yk::ui::PointerEventData> OnBeginDragAsObservable() = 0;
    virtual yk::Observable<yk::ui::PointerEventData> OnDragAsObservable() = 0;
    virtual yk::Observable<yk::ui::PointerEventData> OnEndDragAsObservable() = 0;
    // Hands over a bare pointer, without ownership. ScrollerView resolves it from a reference on
    // each call, so ask again when it is needed rather than keep it.
    virtual yk::RectTransform* GetViewport() = 0;
};
using IScrollerPresenter = IScrollerView;

/// Forwards to the view.
class ScrollerPresenter final : public IScrollerPresenter {
public:
    // The view must not be null, as each method below calls through it unchecked. Because the
    // presenter's interface is an alias of the view's, a presenter is itself an IScrollerView and
    // could be passed here in turn.
    explicit ScrollerPresenter(std::shared_ptr<IScrollerView> view) : _scrollerView(std::move(view)) {}
    yk::Observable<yk::ui::PointerEventData> OnScrollAsObservable() override {
        return _scrollerView->OnScrollAsObservable();
    }
    yk::Observable<yk::ui::PointerEventData> OnPointerDownAsObservable() override {
        return _scrollerView->OnPointerDownAsObservable();
    }
    yk::Observable<yk::ui::PointerEventData> OnPointerUpAsObservable() override {
        return _scrollerView->OnPointerUpAsObservable();
    }
    yk::Observable<yk::ui::PointerEventData> OnBeginDragAsObservable() override {
        return _scrollerView->OnBeginDragAsObservable();
    }
    yk::Observable<yk::ui::PointerEventData> OnDragAsObservable() override {
        return _scrollerView->OnDragAsObservable();
    }
    yk::Observable<yk::ui::PointerEventData> OnEndDragAsObservable() override {
        return _scrollerView->OnEndDragAsObservable();
    }
    yk::RectTransform* GetViewport() override { return _scrollerView->GetViewport(); }

private:
    std::shared_ptr<IScrollerView> _scrollerView;
};

/// The view: the viewport's pointer trigger (drags) and its wheel events.
class ScrollerView : public yk::Component, public IScrollerView, public yk::ui::IScrollHandler {
public:
    static void Describe(yk::Type<ScrollerView>& type) {
        type.Field("_viewport", &ScrollerView::_viewport).Field("_eventTrigger", &ScrollerView::_eventTrigger);
    }
    void Awake() override;
    void OnScroll(yk::ui::PointerEventData& event) override { _scroll.OnNext(event); }
    void Set(yk::RectTransform* viewport, yk::ui::EventTrigger* trigger);

    yk::Observable<yk::ui::PointerEventData> OnScrollAsObservable() override { return _scroll.AsObservable(); }
    yk::Observable<yk::ui::PointerEventData> OnPointerDownAsObservable() override { return _down.AsObservable(); }
    yk::Observable<yk::ui::PointerEventData> OnPointerUpAsObservable() override { return _up.AsObservable(); }
    yk::Observable<yk::ui::PointerEventData> OnBeginDragAsObservable() override { return _begin.AsObservable(); }
    yk::Observable<yk::ui::PointerEventData> OnDragAsObservable() override { return _drag.AsObservable(); }
    yk::Observable<yk::ui::PointerEventData> OnEndDragAsObservable() override { return _end.AsObservable(); }
    yk::RectTransform* GetViewport() override { return _viewport.Get(); }

private:
    void Listen();

    yk::Ref<yk::RectTransform> _viewport;
    yk::Ref<yk::ui::EventTrigger> _eventTrigger;
    // Members by value, so they exist from construction on: a stream can be subscribed to before
    // Awake or Set has run.
    yk::Subject<yk::ui::PointerEventData> _scroll, _down, _up, _begin, _drag, _end;
    bool _listening = false;
};

/// Pointer and wheel input into the scroller's state.
class ScrollerInputHandler final : public yk::IInitializable {
public:
    ScrollerInputHandler(std::shared_ptr<ScrollerSetting> setting, std::shared_ptr<ScrollerEntity> entity,
                         std::shared_ptr<AutoScrollStateEntity> autoScrollState,
                         std::shared_ptr<IScrollerPresenter> presenter);
    // The entity and the presenter are shared and may outlive this handler, so its subscriptions
    // are ended here instead of with them.
    ~ScrollerInputHandler() override { _subscriptions.Dispose(); }
    void Initialize() override;

    static float RubberDelta(float overStretching, float viewSize);

private:
    float ViewportSize();
    // The result may be empty, so a caller has to test it before it uses the point.
    std::optional<glm::vec2> ToViewport(const yk::ui::PointerEventData& event);
    void OnPointerDown(const yk::ui::PointerEventData& event);
    void OnPointerUp(const yk::ui::PointerEventData& event);
    void OnScroll(const yk::ui::PointerEventData& event);
    void OnBeginDrag(const yk::ui::PointerEventData& event);
    void OnDrag(const yk::ui::PointerEventData& event);
    void OnEndDrag(const yk::ui::PointerEventData& event);

    std::shared_ptr<ScrollerSetting> _setting;
    std::shared_ptr<ScrollerEntity> _scrollerEntity;
    std::shared_ptr<AutoScrollStateEntity> _autoScrollState;
    std::shared_ptr<IScrollerPresenter> _presenter;
    yk::CompositeSubscription _subscriptions;
};

/// The per-frame motion: automatic scrolls, inertia, the spring, and the release speed.
class ScrollerUseCase final : public yk::IInitializable {
public:
    // Takes the same three kinds of object as the input handler, and neither class holds the
    // other. They work together only if both are given the same entity and the same automatic
    // scroll state, through which input reaches the motion.
    ScrollerUseCase(std::shared_ptr<ScrollerSetting> setting, std::shared_ptr<ScrollerEntity> entity,
                    std::shared_ptr<AutoScrollStateEntity> autoScrollState);
    ~ScrollerUseCase() override;
    void Initialize() override;

    void UpdatePosition(float position);
    void ScrollTo(float position);
    void Update();
    static float CircularPosition(float p, int size);
    float CalculateMovementAmount(float sourcePosition, float destPosition) const;

private:
    std::shared_ptr<ScrollerSetting> _setting;
    std::shared_ptr<ScrollerEntity> _scrollerEntity;
    std::shared_ptr<AutoScrollStateEntity> _autoScrollState;
    yk::CompositeSubscription _subscriptions;
    int _hook = 0;
};

}  // namespace OrvCA::UI::ScrollView
