/*
 * Turns pointer and selection events into one visible state of a control. The handlers set the
 * flags _pressed, _hovered and _selected and then call RefreshState, which picks a state with
 * CurrentState and paints it with ApplyState as a tint or a sprite. Button builds on the same
 * flags: it times a press from OnPointerDown in Update, and a long press that has fired suppresses
 * the click that follows.
 */
#include "platform/ui/selectable.h"

#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"

namespace yk::ui {
namespace {

// Each channel is capped at 1, alpha included: with a multiplier of 2, an alpha of 0.5 becomes 1
// and the colour is no longer see-through.
render::Color Scaled(render::Color c, float multiplier) {
    return {std::min(1.0f, c.r * multiplier), std::min(1.0f, c.g * multiplier), std::min(1.0f, c.b * multiplier),
            std::min(1.0f, c.a * multiplier)};
}

}  // namespace

void ColorBlock::Describe(Type<ColorBlock>& type) {
    type.Field("normal", &ColorBlock::normal)
        .Field("highlighted", &ColorBlock::highlighted)
        .Field("pressed", &ColorBlock::pressed)
        .Field("selected", &ColorBlock::selected)
        .Field("disabled", &ColorBlock::disabled)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

void SpriteState::Describe(Type<SpriteState>& type) {
    type.Field("highlighted", &SpriteState::highlighted)
        .Field("pressed", &SpriteState::pressed)
        .Field("selected", &SpriteState::selected)
        .Field("disabled", &SpriteState::disabled);
}

void Selectable::Describe(Type<Selectable>& type) {
    type.Field("interactable", &Selectable::_interactable)
        .Field("transition", &Selectable::_transition)
        .Field("targetGraphic", &Selectable::_targetGraphic)
        .Field("colors", &Selectable::_colors)
        .Field("spriteState", &Selectable::_sprites);
}

bool Selectable::IsInteractable() const {
    return _interactable && GroupsAllowInteraction(Owner());
}

void Selectable::SetInteractable(bool interactable) {
    if (interactable == _interactable) return;
    _interactable = interactable;
    // Ends a press in progress, so making the control interactable again does not show it pressed.
    // Hover and selection are kept, as they still hold.
    if (!interactable) _pressed = false;
    RefreshState();
}

void Selectable::SetTransition(Transition transition) {
    // Resets the look while the old transition is still set. Going from tint to sprites in the
    // pressed state would otherwise leave the pressed tint on the graphic.
    ApplyState(SelectionState::Normal);
    _transition = transition;
    RefreshState();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic gets its normal look back first, while _normalSprite still belongs to it.
    ApplyState(SelectionState::Normal);
    _targetGraphic = graphic;
    _normalSprite = nullptr;
    if (auto* image = dynamic_cast<Image*>(graphic)) _normalSprite = image->Sprite();
    RefreshState();
}

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    RefreshState();
}

void Selectable::SetSpriteState(const SpriteState& sprites) {
    _sprites = sprites;
    RefreshState();
}

// The order of the tests is the priority: a selected control under the pointer shows Selected, not
// Highlighted. A press whose pointer has slid off fails IsPressed and falls through to the later
// states.
SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (_selected) return SelectionState::Selected;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// The flags may change while the component is inactive, but its look stays as OnDisable left it
// until OnEnable calls this again.
void Selectable::RefreshState() {
    if (!IsActiveAndEnabled()) return;
    ApplyState(CurrentState());
}

// Only paints: it changes no flags and does not check whether the component is active, which
// OnDisable relies on. With Transition::None the graphic is left alone.
void Selectable::ApplyState(SelectionState state) {
    Graphic* graphic = _targetGraphic.Get();
    if (!graphic) return;
    if (_transition == Transition::ColorTint) {
        render::Color tint = _colors.normal;
        switch (state) {
            case SelectionState::Normal: break;
            case SelectionState::Highlighted: tint = _colors.highlighted; break;
            case SelectionState::Pressed: tint = _colors.pressed; break;
            case SelectionState::Selected: tint = _colors.selected; break;
            case SelectionState::Disabled: tint = _colors.disabled; break;
        }
        graphic->SetTint(Scaled(tint, _colors.colorMultiplier));
    } else if (_transition == Transition::SpriteSwap) {
        auto* image = dynamic_cast<Image*>(graphic);
        if (!image) return;
        std::shared_ptr<render::Sprite> sprite;
        switch (state) {
            case SelectionState::Normal: break;
            case SelectionState::Highlighted: sprite = _sprites.highlighted; break;
            case SelectionState::Pressed: sprite = _sprites.pressed; break;
            case SelectionState::Selected: sprite = _sprites.selected; break;
            case SelectionState::Disabled: sprite = _sprites.disabled; break;
        }
        // A state without a sprite of its own shows the normal one, which also undoes the sprite
        // of the state before.
        image->SetSprite(sprite ? sprite : _normalSprite);
    }
}

void Selectable::Awake() {
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
    // Remembers the image's sprite before any state replaces it; ApplyState has no other source
    // for the normal look.
    if (auto* image = dynamic_cast<Image*>(_targetGraphic.Get())) _normalSprite = image->Sprite();
}

void Selectable::OnEnable() {
    RefreshState();
}

void Selectable::OnDisable() {
    _pressed = _hovered = _selected = false;
    // Paints directly, because RefreshState skips an inactive component and would show Disabled on
    // one that isn't interactable.
    ApplyState(SelectionState::Normal);
}

void Selectable::OnPointerDown(PointerEventData& event) {
    if (event.button != PointerButton::Left || !IsInteractable()) return;
    _pressed = true;
    // IsPressed needs both flags, so the press shows even if no enter came before it.
    _hovered = true;
    RefreshState();
}

// Does not ask for IsInteractable, so a press also ends on a control that was turned off while
// held.
void Selectable::OnPointerUp(PointerEventData& event) {
    if (event.button != PointerButton::Left) return;
    _pressed = false;
    RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _hovered = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // _pressed stays set, so moving back over the control with the button held shows it pressed
    // again.
    _hovered = false;
    RefreshState();
}

void Selectable::OnSelect() {
    _selected = true;
    RefreshState();
}
void Selectable::OnDeselect() {
    _selected = false;
    RefreshState();
}

void Button::Describe(Type<Button>& type) {
    type.Base<Selectable>()
        .Field("onClick", &Button::onClick)
        .Field("onLongPress", &Button::onLongPress)
        .Field("longPressSeconds", &Button::_longPressSeconds);
}

void Button::OnPointerDown(PointerEventData& event) {
    Selectable::OnPointerDown(event);
    // The base call must come first, as _pressed tells whether it accepted the press. -1 means
    // that no press is being timed.
    _pressedAt = _pressed ? Runtime::Current().Time().unscaledTime : -1;
    _longPressFired = false;
}

void Button::OnPointerClick(PointerEventData& event) {
    // The click that ends a long hold is dropped; the flag is cleared by the next pointer down.
    if (event.button != PointerButton::Left || _longPressFired) return;
    Press();
}

void Button::OnSubmit() {
    Press();
}

// Clicks and submits both pass here, and the checks are made anew because the control may have
// changed since the press.
void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::Update() {
    if (_longPressSeconds <= 0 || _pressedAt < 0 || _longPressFired) return;
    // Release, OnDisable and SetInteractable(false) all clear _pressed, and this stops the timing
    // for each of them. Sliding off clears only _hovered, so the time runs on.
    if (!_pressed) {
        _pressedAt = -1;
        return;
    }
    // A press at 10.0 with a time of 0.5 fires in the first update at 10.5 or later. If a canvas
    // group blocks the control then, the event waits while the press is held.
    if (Runtime::Current().Time().unscaledTime - _pressedAt < _longPressSeconds || !IsInteractable()) return;
    // Set before the event is raised, so one press raises it only once.
    _longPressFired = true;
    onLongPress.Invoke();
}

YK_COMPONENT(Selectable)
YK_COMPONENT(Button)

}  // namespace yk::ui
