// Controls that the pointer can work: the shared states and looks, and the button.
#pragma once

#include <memory>

#include "platform/objects/event.h"
#include "platform/render/atlas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"

namespace yk::ui {

enum class Transition { None, ColorTint, SpriteSwap };
inline std::span<const std::pair<Transition, const char*>> EnumNames(Transition) {
    static constexpr std::pair<Transition, const char*> names[] = {
        {Transition::None, "none"}, {Transition::ColorTint, "color"}, {Transition::SpriteSwap, "sprite"}};
    return names;
}

/// Tints of the target graphic per state.
struct ColorBlock {
    render::Color normal = render::Color::White();
    render::Color highlighted{0.96f, 0.96f, 0.96f, 1};
    render::Color pressed{0.78f, 0.78f, 0.78f, 1};
    render::Color selected{0.96f, 0.96f, 0.96f, 1};
    render::Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;

    static void Describe(Type<ColorBlock>& type);
};

/// Sprites of the target image per state; none keeps the normal sprite.
struct SpriteState {
    std::shared_ptr<render::Sprite> highlighted, pressed, selected, disabled;
    static void Describe(Type<SpriteState>& type);
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// The common part of controls: interactable or not (greyed, by itself or by a canvas group above), the state
/// the pointer puts it in, and how the target graphic shows that state. A disabled component is dead instead: it
/// answers nothing and looks normal.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler {
public:
    static void Describe(Type<Selectable>& type);

    /// Its own flag and every canvas group above.
    bool IsInteractable() const;
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition transition);
    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    void SetSpriteState(const SpriteState& sprites);

    SelectionState CurrentState() const;
    bool IsPressed() const { return _pressed && _hovered; }
    /// Shows the current state again (after a group above changed).
    void RefreshState();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;
    void OnSelect() override;
    void OnDeselect() override;

    void OnReleasePictures() override {
        _normalSprite.reset();
        _sprites = {};
    }

protected:
    void ApplyState(SelectionState state);

    bool _interactable = true;
    Transition _transition = Transition::ColorTint;
    Ref<Graphic> _targetGraphic;
    ColorBlock _colors;
    SpriteState _sprites;
    std::shared_ptr<render::Sprite> _normalSprite;
    bool _pressed = false;
    bool _hovered = false;
    bool _selected = false;
};

/// Raises `onClick` when pressed and released over it while interactable. With a long-press time, holding it that
/// long raises `onLongPress` instead of the click.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static void Describe(Type<Button>& type);

    Event<> onClick;
    Event<> onLongPress;

    float LongPressSeconds() const { return _longPressSeconds; }
    void SetLongPressSeconds(float seconds) { _longPressSeconds = seconds; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit() override;
    void Update() override;

private:
    void Press();

    float _longPressSeconds = 0;
    double _pressedAt = -1;
    bool _longPressFired = false;
};

}  // namespace yk::ui
