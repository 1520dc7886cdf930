// A value picked by dragging along a track.
#pragma once

#include "platform/ui/selectable.h"

namespace yk::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline std::span<const std::pair<SliderDirection, const char*>> EnumNames(SliderDirection) {
    static constexpr std::pair<SliderDirection, const char*> names[] = {
        {SliderDirection::LeftToRight, "left-to-right"},
        {SliderDirection::RightToLeft, "right-to-left"},
        {SliderDirection::BottomToTop, "bottom-to-top"},
        {SliderDirection::TopToBottom, "top-to-bottom"}};
    return names;
}

/// A value clamped to min..max (whole numbers optionally), shown by stretching `fillRect` from the start and
/// placing `handleRect` at the value. Pressing or dragging on it sets the value from the pointer.
/// `onValueChanged` fires on every real change, from code or pointer; `onPointerUp` when the pointer lets go.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    static void Describe(Type<Slider>& type);

    Event<float> onValueChanged;
    Event<> onPointerUp;

    float Value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    void Start() override;
    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnInitializePotentialDrag(PointerEventData& event) override;

private:
    void Set(float value, bool notify);
    float Clamped(float value) const;
    void UpdateVisuals();
    void ValueFromPointer(const PointerEventData& event);

    float _min = 0, _max = 1, _value = 0;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
};

}  // namespace yk::ui
