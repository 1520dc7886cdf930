/*
 * Turns the end of a drag into a glide of the scroll view's content, and an object's drag events
 * into streams. Releasing a drag picks the nearest active target and converts it to a content
 * position; LateUpdate closes the gap by a share per frame, then lands, clears the velocity and
 * publishes the target. That stored position alone steers the glide, so losing the target object
 * does not end it. The drag handler is independent of this: it listens to an EventTrigger on its
 * own object between OnEnable and OnDisable.
 */
#include "framework/scrollview/snap_scroll_rect.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

#include "framework/util/engine_utility.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"

namespace OrvLib::Modules::UI {
namespace {

using Extensions::Utility::EngineUtility;

/// The engine's approximate vector equality: closer than 1e-5.
bool NearlyEqual(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-5f * 1e-5f;
}

/// Content is placed by its anchored position, from which its local position follows.
void MoveContent(yk::RectTransform& content, glm::vec3 local) {
    const glm::vec3 current = content.LocalPosition();
    // The difference is added to the anchored position, so the anchors need not be worked out:
    // from y -120 to -150 it changes by -30. ApplyAnchors must come next, because x and y are read
    // back afterwards while z is set from the argument.
    content.anchoredPosition += glm::vec2(local - current);
    content.ApplyAnchors();
    content.SetLocalPosition({content.LocalPosition().x, content.LocalPosition().y, local.z});
}

}  // namespace

void SnapScrollRect::Describe(yk::Type<SnapScrollRect>& type) {
    type.Base<yk::ui::ScrollRect>()
        .Field("smoothness", &SnapScrollRect::smoothness)
        .Field("fitRange", &SnapScrollRect::fitRange);
}

yk::RectTransform* SnapScrollRect::RectTransform() {
    if (!rectTransform) rectTransform = yk::Ref<yk::RectTransform>(Owner().GetRectTransform());
    return rectTransform.Get();
}

yk::Observable<yk::Ref<yk::GameObject>> SnapScrollRect::OnSnapAsObservable() {
    if (!onSnap) onSnap = std::make_unique<yk::Subject<yk::Ref<yk::GameObject>>>();
    return onSnap->AsObservable();
}

void SnapScrollRect::OnBeginDrag(yk::ui::PointerEventData& event) {
    ScrollRect::OnBeginDrag(event);
    dragging = true;
}

void SnapScrollRect::OnEndDrag(yk::ui::PointerEventData& event) {
    ScrollRect::OnEndDrag(event);
    UpdateSnapTarget();
    dragging = false;
}

// No target registered, or none active, snaps to none: a glide already under way goes on without one.
void SnapScrollRect::UpdateSnapTarget() {
    const glm::vec3 origin = GetTransform().Position();
    yk::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& candidate : snapTargets) {
        yk::GameObject* object = candidate.Get();
        if (!object || !object->ActiveInHierarchy()) continue;
        const float distance = glm::distance(origin, object->GetTransform().Position());
        // Strictly less, so of two equally near targets the one registered first wins.
        if (distance < best) {
            best = distance;
            nearest = object;
        }
    }
    Snap(nearest);
}

void SnapScrollRect::Snap(yk::GameObject* target) {
    snapTarget = yk::Ref<yk::GameObject>(target);
    if (!target) return;
    auto* content = Content();
    if (!content) return;
    const glm::vec3 p = content->InverseTransformPoint(target->GetTransform().Position());
    const glm::vec3 current = content->LocalPosition();
    // Placing the content at minus the target's own offset brings the target to the origin; an
    // axis that does not scroll keeps its coordinate. With p (40, -300), current x 12 and vertical
    // scrolling only, the result is (12, 300, 0).
    targetPosition = glm::vec3(Horizontal() ? -p.x : current.x, Vertical() ? -p.y : current.y, 0.0f);
}

void SnapScrollRect::StopSnap() {
    snapTarget = {};
    targetPosition.reset();
}

void SnapScrollRect::LateUpdate() {
    ScrollRect::LateUpdate();
    auto* content = Content();
    if (dragging || !targetPosition || !content) return;
    const glm::vec3 target = *targetPosition;
    const glm::vec3 current = content->LocalPosition();
    if (NearlyEqual(current, target)) return;
    // The clamp keeps a long frame from overshooting. With smoothness 10, a 0.02 s frame gives
    // 0.2, so a gap of 100 shrinks to 80; a 0.25 s frame would give 2.5 and is held at 1.
    const float t = std::clamp(smoothness * yk::Runtime::Current().Time().deltaTime, 0.0f, 1.0f);
    const glm::vec3 next(current.x + (target.x - current.x) * t, current.y + (target.y - current.y) * t, 0.0f);
    MoveContent(*content, next);
    if (glm::distance(next, target) >= fitRange) return;
    MoveContent(*content, target);
    // Left-over scroll velocity would carry the content off its resting place again.
    SetVelocity({0, 0});
    if (onSnap && snapTarget) onSnap->OnNext(snapTarget);
    snapTarget = {};
    targetPosition.reset();
}

// ---- drag handler ----

yk::Observable<glm::vec2> UIDragAndDropHandler::OnDragStartAsObservable() {
    if (!_onDragStart) _onDragStart = std::make_unique<yk::Subject<glm::vec2>>();
    return _onDragStart->AsObservable();
}

yk::Observable<glm::vec2> UIDragAndDropHandler::OnDragAsObservable() {
    if (!_onDrag) _onDrag = std::make_unique<yk::Subject<glm::vec2>>();
    return _onDrag->AsObservable();
}

yk::Observable<glm::vec2> UIDragAndDropHandler::OnDragEndAsObservable() {
    if (!_onDragEnd) _onDragEnd = std::make_unique<yk::Subject<glm::vec2>>();
    return _onDragEnd->AsObservable();
}

void UIDragAndDropHandler::Forward(const yk::ui::PointerEventData& event, yk::Subject<glm::vec2>* stream) const {
    if (event.pointerDrag.Get() != &Owner()) return;
    const glm::vec2 position = event.position;
    if (stream) stream->OnNext(position);
}

void UIDragAndDropHandler::OnEnable() {
    auto* trigger = EngineUtility::GetOrAddComponent<yk::ui::EventTrigger>(&Owner());
    _eventTrigger = yk::Ref<yk::ui::EventTrigger>(trigger);
    yk::Ref<UIDragAndDropHandler> self(this);
    _beginListener = trigger->beginDrag.AddListener([self](const yk::ui::PointerEventData& e) {
        // The stream is looked up when the event arrives, not when the listener is added, so one
        // first asked for after OnEnable still gets its events. The reference is tested because
        // the trigger may outlive this component.
        if (self) self->Forward(e, self->_onDragStart.get());
    });
    _dragListener = trigger->drag.AddListener([self](const yk::ui::PointerEventData& e) {
        if (self) self->Forward(e, self->_onDrag.get());
    });
    _endListener = trigger->endDrag.AddListener([self](const yk::ui::PointerEventData& e) {
        if (self) self->Forward(e, self->_onDragEnd.get());
    });
}

void UIDragAndDropHandler::OnDisable() {
    if (auto* trigger = _eventTrigger.Get()) {
        trigger->beginDrag.RemoveListener(_beginListener);
        trigger->drag.RemoveListener(_dragListener);
        trigger->endDrag.RemoveListener(_endListener);
    }
}

void UIDragAndDropHandler::OnDestroy() {
    if (auto* trigger = _eventTrigger.Get()) EngineUtility::SafeDelete(trigger);
}

YK_COMPONENT(SnapScrollRect)
YK_COMPONENT(UIDragAndDropHandler)

}  // namespace OrvLib::Modules::UI
