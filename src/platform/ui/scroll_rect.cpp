/*
 * Scrolls by changing the content's anchoredPosition, which the drag handlers, the wheel,
 * SetNormalizedPosition and LateUpdate all do through SetContentPosition. Bounds are compared in
 * the viewport's local space, and CalculateOffset turns them into the correction that brings the
 * content back to the view's edges. While a drag lasts, LateUpdate measures _velocity from the
 * movement between frames; once it ends, the same method spends that velocity on gliding or
 * springing back. LateUpdate also compares positions from frame to frame to raise onValueChanged.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"

namespace yk::ui {
namespace {

// Past an edge the content follows the pointer less and less; this is how quickly.
constexpr float rubberStiffness = 0.55f;
// Decay alone never brings a speed to exactly zero, so anything slower than this is cut to 0 and
// the glide can end.
constexpr float stopSpeed = 1;  // pixels a second

// Gives how far the content may show past the edge for a given pull; it grows with the pull but
// stays below viewSize. With a view of 400, a pull of 100 gives (1 - 1 / 1.1375) * 400, about 48.
// The sign follows overStretching.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overStretching) * rubberStiffness / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

void ScrollRect::Describe(Type<ScrollRect>& type) {
    type.Field("content", &ScrollRect::_content)
        .Field("viewport", &ScrollRect::_viewport)
        .Field("horizontal", &ScrollRect::_horizontal)
        .Field("vertical", &ScrollRect::_vertical)
        .Field("movementType", &ScrollRect::_movement)
        .Field("elasticity", &ScrollRect::_elasticity)
        .Field("inertia", &ScrollRect::_inertia)
        .Field("decelerationRate", &ScrollRect::_decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::_scrollSensitivity)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
}

// With no viewport set, the owner's own rect is the view, so the owner must then have a
// RectTransform.
RectTransform& ScrollRect::Viewport() const {
    if (RectTransform* viewport = _viewport.Get()) return *viewport;
    return *Owner().GetRectTransform();
}

void ScrollRect::SetAxes(bool horizontal, bool vertical) {
    _horizontal = horizontal;
    _vertical = vertical;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const glm::vec4 r = Viewport().Rect();
    return {{r.x, r.y}, {r.x + r.z, r.y + r.w}};
}

// Takes the box around the content's four corners in the viewport's space, so a scaled or rotated
// content is measured as it appears there. Without content both corners are zero.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* content = _content.Get();
    if (!content) return {};
    const RectTransform& view = Viewport();
    Bounds b{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (const glm::vec3& corner : content->WorldCorners()) {
        const glm::vec2 p(view.InverseTransformPoint(corner));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    // Content smaller than the view counts as the view's size around its pivot, so it rests where it was placed.
    const Bounds v = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = b.max[axis] - b.min[axis], viewSize = v.max[axis] - v.min[axis];
        if (size >= viewSize) continue;
        const float grow = viewSize - size;
        // With a view 400 high, content 300 high and a pivot of 1, min drops by 100 and max stays,
        // so the content rests against the top. A pivot of 0.5 would add 50 at each end.
        b.min[axis] -= grow * content->pivot[axis];
        b.max[axis] += grow * (1 - content->pivot[axis]);
    }
    return b;
}

// Returns the correction still needed after the content has moved by delta, zero on an axis that
// is disabled or has no gap. With a view of 0..400 and content at -100..500, a delta of 150 puts
// min at 50, so the offset is -50. The delta is added to view-local bounds unconverted, so
// anchoredPosition units must match the viewport's.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset{0};
    if (_movement == MovementType::Unrestricted) return offset;
    const Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    c.min += delta;
    c.max += delta;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !_horizontal : !_vertical) continue;
        // ContentBounds makes the content at least as large as the view, so a gap can open at one
        // end only and one branch is enough.
        if (c.min[axis] > v.min[axis])
            offset[axis] = v.min[axis] - c.min[axis];
        else if (c.max[axis] < v.max[axis])
            offset[axis] = v.max[axis] - c.max[axis];
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    // A disabled axis keeps its present coordinate, so callers may compute both axes freely.
    if (!_horizontal) position.x = content->anchoredPosition.x;
    if (!_vertical) position.y = content->anchoredPosition.y;
    if (position == content->anchoredPosition) return;
    content->anchoredPosition = position;
    content->ApplyAnchors();  // bounds are read from the placed rect
}

// Room is how much larger the content is than the view. With content 1000 wide, a view of 400 and
// the content's left edge 150 before the view's, the result is 150 / 600 = 0.25. Without room
// there is nothing to divide by, and the result is 0 or 1 depending on which minimum is lower.
glm::vec2 ScrollRect::NormalizedPosition() const {
    const Bounds v = ViewBounds(), c = ContentBounds();
    glm::vec2 result{0};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
        result[axis] = room <= 0 ? (v.min[axis] > c.min[axis] ? 1.0f : 0.0f) : (v.min[axis] - c.min[axis]) / room;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    const Bounds v = ViewBounds(), c = ContentBounds();
    glm::vec2 target = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        const float room = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
        // The inverse of NormalizedPosition: 0.25 of a room of 600 wants the content's minimum 150
        // before the view's. The position is not limited to 0..1 here.
        const float wantedMin = v.min[axis] - position[axis] * room;
        target[axis] += wantedMin - c.min[axis];
    }
    SetContentPosition(target);
    _velocity = {};
    // Raised even when the content was already there.
    onValueChanged.Invoke(NormalizedPosition());
}

std::optional<glm::vec2> ScrollRect::PointerInView(const PointerEventData& event) const {
    Canvas* canvas = Owner().GetComponentInParent<Canvas>();
    if (!canvas) return std::nullopt;
    return canvas->ScreenToLocal(Viewport(), event.position);
}

// Pressing the left button catches a gliding content before any drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& event) {
    if (event.button == PointerButton::Left) _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    if (event.button != PointerButton::Left || !_content) return;
    // From where the press was: the pointer has already moved the drag threshold.
    PointerEventData atPress = event;
    // Works on a copy, so the caller's event keeps its current position.
    atPress.position = event.pressPosition;
    auto local = PointerInView(atPress);
    // If the point can't be converted, _dragging is not set and the OnDrag calls that follow do
    // nothing.
    if (!local) return;
    _pointerStart = *local;
    _contentStart = _content->anchoredPosition;
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& event) {
    if (!_dragging || event.button != PointerButton::Left || !_content) return;
    auto local = PointerInView(event);
    if (!local) return;
    // Measured from the start of the drag rather than added up per event, so edge corrections of
    // earlier events don't accumulate.
    glm::vec2 position = _contentStart + (*local - _pointerStart);
    // CalculateOffset reads the bounds where the content is now, so it needs the move from there,
    // not from the start of the drag.
    const glm::vec2 offset = CalculateOffset(position - _content->anchoredPosition);
    // This puts the content exactly at the edge, which is all that clamped movement needs; elastic
    // movement then gives part of the pull back below.
    position += offset;
    if (_movement == MovementType::Elastic) {
        const Bounds v = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], v.max[axis] - v.min[axis]);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& event) {
    if (event.button == PointerButton::Left) _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& event) {
    if (!_content) return;
    glm::vec2 delta = event.scrollDelta;
    delta.y = -delta.y;  // a turn away from the user shows what is above
    // A view with one axis takes whichever wheel direction is stronger, so a sideways wheel also
    // scrolls a vertical list.
    if (_vertical && !_horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (_horizontal && !_vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    glm::vec2 position = _content->anchoredPosition + delta * _scrollSensitivity;
    // The wheel stops at the edge even in elastic mode; only dragging stretches past it.
    if (_movement != MovementType::Unrestricted) position += CalculateOffset(position - _content->anchoredPosition);
    SetContentPosition(position);
    _velocity = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* content = _content.Get();
    if (!content) return;
    // Unscaled time keeps the motion independent of the game's time scale. The check below also
    // protects the divisions by dt, here and in SmoothDamp.
    const float dt = Runtime::Current().Time().unscaledDeltaTime;
    if (dt <= 0) return;
    if (!_hasPrevious) {  // nothing has been laid out before the first layout step
        _previousPosition = content->anchoredPosition;
        _hasPrevious = true;
        return;
    }
    const glm::vec2 offset = CalculateOffset({0, 0});
    if (!_dragging && (offset != glm::vec2(0) || _velocity != glm::vec2(0))) {
        glm::vec2 position = content->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            // Springing back takes precedence over gliding and starts from the glide's speed, so
            // content that runs past an edge slows and returns without a jump.
            if (_movement == MovementType::Elastic && offset[axis] != 0) {
                float speed = _velocity[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, _elasticity, dt);
                if (std::abs(speed) < stopSpeed) speed = 0;
                _velocity[axis] = speed;
            } else if (_inertia) {
                // The power of dt makes the slowdown the same at any frame rate: at 0.135, a speed
                // of 1000 falls to about 367 after half a second and 135 after a whole one.
                _velocity[axis] *= std::pow(_decelerationRate, dt);
                if (std::abs(_velocity[axis]) < stopSpeed) _velocity[axis] = 0;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0;
            }
        }
        // Holds a glide at the edge, and also brings the content back in one step when a change of
        // size has left a gap.
        if (_movement == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
        SetContentPosition(position);
    }
    if (_dragging && _inertia && _hasPrevious) {
        // Must run before _previousPosition is updated below. The blend smooths uneven pointer
        // steps: a frame of 0.02 s takes over 20% of the new speed, one of 0.1 s or more all of
        // it. Holding still before letting go therefore lets the speed fade.
        const glm::vec2 fresh = (content->anchoredPosition - _previousPosition) / dt;
        _velocity += (fresh - _velocity) * std::min(1.0f, dt * 10);
    }
    // Comparing positions reports all of a frame's moves as one event, whichever method made them.
    if (!_hasPrevious || content->anchoredPosition != _previousPosition) {
        if (_hasPrevious) onValueChanged.Invoke(NormalizedPosition());
        _previousPosition = content->anchoredPosition;
        _hasPrevious = true;
    }
}

// Without this a drag cut short would still count as running, and LateUpdate would neither glide
// nor spring back.
void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {};
}

YK_COMPONENT(ScrollRect)

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The lower limit keeps omega finite when the smooth time is 0. deltaTime must be above zero,
    // as it divides below.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    // A close approximation of e^-x. From 50 towards 0 at rest, with a smooth time of 0.1 and a
    // step of 0.02, x is 0.4 and decay about 0.67; temp is 20, so the result is about 46.9 and the
    // velocity about -268.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the step has passed the target from the side it started on; it then lands on the
    // target with zero velocity.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = (result - target) / deltaTime;
    }
    return result;
}

}  // namespace yk::ui
