// A scroll view that, once let go, glides its content until the registered target nearest to the view rests at the
// view's origin, and a handler that turns its object's drags into streams of screen positions.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/async/observable.h"
#include "platform/objects/type.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/scroll_rect.h"

namespace OrvLib::Modules::UI {

/// Each frame of a glide covers `smoothness` times the frame time of the remaining way; within `fitRange` it lands
/// exactly, stops the view's own motion and reports the target. A drag pauses the glide.
class SnapScrollRect : public yk::ui::ScrollRect {
public:
    static void Describe(yk::Type<SnapScrollRect>& type);

    void RegisterTargets(std::vector<yk::Ref<yk::GameObject>> items) { snapTargets = std::move(items); }
    /// With none, a target position chosen earlier stays in force.
    void Snap(yk::GameObject* target);
    void StopSnap();
    yk::Observable<yk::Ref<yk::GameObject>> OnSnapAsObservable();
    yk::RectTransform* RectTransform();

    void OnBeginDrag(yk::ui::PointerEventData& event) override;
    void OnEndDrag(yk::ui::PointerEventData& event) override;
    void LateUpdate() override;

    float smoothness = 10;
    float fitRange = 10;

private:
    void UpdateSnapTarget();

    yk::Ref<yk::GameObject> snapTarget;
    std::optional<glm::vec3> targetPosition;
    bool dragging = false;
    std::vector<yk::Ref<yk::GameObject>> snapTargets;
    std::unique_ptr<yk::Subject<yk::Ref<yk::GameObject>>> onSnap;
    yk::Ref<yk::RectTransform> rectTransform;
};

/// The drags of its own object only, as screen positions; drags that another object handles are not its own.
class UIDragAndDropHandler : public yk::Component {
public:
    static void Describe(yk::Type<UIDragAndDropHandler>&) {}

    yk::Observable<glm::vec2> OnDragStartAsObservable();
    yk::Observable<glm::vec2> OnDragAsObservable();
    yk::Observable<glm::vec2> OnDragEndAsObservable();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Forward(const yk::ui::PointerEventData& event, yk::Subject<glm::vec2>* stream) const;

    yk::Ref<yk::ui::EventTrigger> _eventTrigger;
    std::unique_ptr<yk::Subject<glm::vec2>> _onDragStart, _onDrag, _onDragEnd;
    int _beginListener = 0, _dragListener = 0, _endListener = 0;
};

}  // namespace OrvLib::Modules::UI
