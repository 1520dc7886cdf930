// A view that scrolls its content by dragging and by the wheel.
#pragma once

#include "platform/objects/event.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

namespace yk::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };
inline std::span<const std::pair<MovementType, const char*>> EnumNames(MovementType) {
    static constexpr std::pair<MovementType, const char*> names[] = {{MovementType::Unrestricted, "unrestricted"},
                                                                     {MovementType::Elastic, "elastic"},
                                                                     {MovementType::Clamped, "clamped"}};
    return names;
}

/// Moves `content` inside `viewport` (itself when none) along the enabled axes. Dragging moves it with the pointer;
/// past an edge it stretches like rubber (elastic) or stops (clamped), and once let go it springs back within
/// `elasticity` seconds and glides on with `inertia`, slowing by `decelerationRate` per second. The wheel moves it
/// `scrollSensitivity` pixels a notch. Normalised positions run 0..1 from the left and from the bottom.
/// Subclasses may take over the drag hooks.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    static void Describe(Type<ScrollRect>& type);

    Event<glm::vec2> onValueChanged;

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    RectTransform& Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }
    bool Horizontal() const { return _horizontal; }
    bool Vertical() const { return _vertical; }
    void SetAxes(bool horizontal, bool vertical);
    MovementType Movement() const { return _movement; }
    void SetMovement(MovementType movement) { _movement = movement; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }

    glm::vec2 Velocity() const { return _velocity; }
    void SetVelocity(glm::vec2 velocity) { _velocity = velocity; }
    bool Dragging() const { return _dragging; }
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    void StopMovement() { _velocity = {}; }

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    void OnScroll(PointerEventData& event) override;
    void LateUpdate() override;
    void OnDisable() override;

protected:
    void SetContentPosition(glm::vec2 position);

private:
    struct Bounds {
        glm::vec2 min{0}, max{0};
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    std::optional<glm::vec2> PointerInView(const PointerEventData& event) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true, _vertical = true;
    MovementType _movement = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 40;

    glm::vec2 _velocity{0};
    bool _dragging = false;
    glm::vec2 _pointerStart{0};
    glm::vec2 _contentStart{0};
    glm::vec2 _previousPosition{0};
    bool _hasPrevious = false;
};

/// Moves `current` towards `target` as a critically damped spring that takes about `smoothTime` seconds, never past
/// the target; `velocity` carries from one step to the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace yk::ui
