/*
 * Keeps one number inside a range and shows it through the anchors of two optional rects. A left
 * press or drag becomes a 0..1 fraction along the track, SetNormalizedValue maps that to the
 * range, and Set clamps, compares, stores and announces it. UpdateVisuals goes the other way, from
 * the stored value back to a fraction and then to anchors. Start clamps the initial value by
 * itself, outside Set.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/ui/canvas.h"

namespace yk::ui {

void Slider::Describe(Type<Slider>& type) {
    type.Base<Selectable>()
        .Field("minValue", &Slider::_min)
        .Field("maxValue", &Slider::_max)
        .Field("value", &Slider::_value)
        .Field("wholeNumbers", &Slider::_wholeNumbers)
        .Field("direction", &Slider::_direction)
        .Field("fillRect", &Slider::_fillRect)
        .Field("handleRect", &Slider::_handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("onPointerUp", &Slider::onPointerUp);
}

float Slider::Clamped(float value) const {
    // The bounds are put in order first because std::clamp needs low <= high. A range may
    // therefore run backwards: with min 10 and max 0, a value of 12 becomes 10.
    value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    value = Clamped(value);
    // Compared after clamping, so dragging past an end of the track raises no repeated events.
    if (value == _value) return;
    _value = value;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetRange(float min, float max) {
    _min = min;
    _max = max;
    Set(_value, true);
    // Set returns early when the value still fits, yet its place on the track can move: 5 goes
    // from 0.5 to 0.25 when 0..10 becomes 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    // An empty range counts as 0 instead of dividing by zero.
    return _max == _min ? 0 : (_value - _min) / (_max - _min);
}
void Slider::SetNormalizedValue(float value) {
    SetValue(_min + (_max - _min) * value);
}

void Slider::Start() {
    // Assigned directly, so fitting the initial value to the range raises no event.
    _value = Clamped(_value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = std::clamp(NormalizedValue(), 0.0f, 1.0f);
    const int axis = _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
    const bool reversed = _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
    if (RectTransform* fill = _fillRect.Get()) {
        glm::vec2 min = fill->anchorMin, max = fill->anchorMax;
        // Reversed directions fill from the far end: at t = 0.25 the fill spans 0.75..1 and the
        // handle sits at 0.75. The other axis keeps its anchors.
        min[axis] = reversed ? 1 - t : 0;
        max[axis] = reversed ? 1 : t;
        if (min != fill->anchorMin || max != fill->anchorMax) {
            fill->anchorMin = min;
            fill->anchorMax = max;
            fill->MarkDirty();
        }
    }
    if (RectTransform* handle = _handleRect.Get()) {
        glm::vec2 min = handle->anchorMin, max = handle->anchorMax;
        min[axis] = max[axis] = reversed ? 1 - t : t;
        if (min != handle->anchorMin || max != handle->anchorMax) {
            handle->anchorMin = min;
            handle->anchorMax = max;
            handle->MarkDirty();
        }
    }
}

void Slider::ValueFromPointer(const PointerEventData& event) {
    auto* rect = Owner().GetRectTransform();
    Canvas* canvas = Owner().GetComponentInParent<Canvas>();
    if (!rect || !canvas) return;
    auto local = canvas->ScreenToLocal(*rect, event.position);
    if (!local) return;
    const glm::vec4 r = rect->Rect();
    const int axis = _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
    const float length = axis == 0 ? r.z : r.w;
    if (length <= 0) return;
    // With r.x = -100, a width of 200 and a local x of 50, t is 150 / 200 = 0.75; right-to-left
    // turns it into 0.25.
    float t = std::clamp(((*local)[axis] - (axis == 0 ? r.x : r.y)) / length, 0.0f, 1.0f);
    if (_direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& event) {
    Selectable::OnPointerDown(event);
    if (event.button == PointerButton::Left && IsInteractable()) ValueFromPointer(event);
}

void Slider::OnPointerUp(PointerEventData& event) {
    Selectable::OnPointerUp(event);
    if (event.button == PointerButton::Left) onPointerUp.Invoke();
}

void Slider::OnDrag(PointerEventData& event) {
    if (event.button == PointerButton::Left && IsInteractable()) ValueFromPointer(event);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

YK_COMPONENT(Slider)

}  // namespace yk::ui
