// What a pointer event carries, and the interfaces through which components answer pointer and key events.
#pragma once

#include <glm/glm.hpp>

#include <string>

#include "platform/input/keys.h"
#include "platform/objects/game_object.h"

namespace yk::ui {

class Canvas;

enum class PointerButton { Left, Right, Middle };

/// One pointer's event. Positions are in screen reference pixels from the bottom left of the letter-boxed picture.
/// Mouse pointers have ids of 0 and below (-1 left, -2 right, -3 middle); touches count from 1.
struct PointerEventData {
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    glm::vec2 position{0};
    glm::vec2 delta{0};
    glm::vec2 pressPosition{0};
    glm::vec2 scrollDelta{0};         // wheel notches; y > 0 away from the user
    Ref<GameObject> pointerEnter;     // the object under the pointer that got the enter
    Ref<GameObject> pointerCurrent;   // the hit graphic's object
    Ref<GameObject> pointerPress;     // the object that answered the press
    Ref<GameObject> rawPointerPress;  // the hit graphic's object at the press
    Ref<GameObject> pointerDrag;      // the object being dragged: none outside a drag
    Ref<Canvas> pressCanvas;          // the canvas of the graphic pressed, for screen-to-local conversions
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;  // set by a handler that wants no further default handling
    int clickCount = 0;
};

/// A handler answers when its component is active and enabled; events go to the nearest such one, from the hit
/// object upwards.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& event) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& event) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
/// Told at the press of a pointer that may start dragging it (a scroll view stops its inertia here).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& event) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& event) = 0;
};

using input::Key;

/// A key press for the selected object (repeats included).
struct KeyEventData {
    Key key = Key::Unknown;
    bool control = false;
    bool shift = false;
};

/// The selected object's events: submit (Return) and, for text entry, keys, typed text and the IME's composition.
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};
struct ITextEntryHandler {
    virtual ~ITextEntryHandler() = default;
    virtual void OnKey(const KeyEventData& key) = 0;
    virtual void OnTextInput(const std::string& utf8) = 0;
    /// The IME's text being composed (empty when composition ends), and the cursor in it, in code points.
    virtual void OnComposition(const std::string& utf8, int cursor) = 0;
};

}  // namespace yk::ui
