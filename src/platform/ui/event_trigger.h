// Pointer events of any object as events that code and data can listen to.
#pragma once

#include "platform/objects/event.h"
#include "platform/ui/pointer_events.h"

namespace yk::ui {

/// Answers every pointer event on its object (and, by bubbling, on graphics below that answer none) by raising
/// the matching event. Listeners may be added at run time.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
public:
    static void Describe(Type<EventTrigger>& type);

    Event<const PointerEventData&> pointerDown, pointerUp, pointerClick, pointerEnter, pointerExit;
    Event<const PointerEventData&> beginDrag, drag, endDrag, drop;

    void OnPointerDown(PointerEventData& e) override { pointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { pointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { pointerClick.Invoke(e); }
    void OnPointerEnter(PointerEventData& e) override { pointerEnter.Invoke(e); }
    void OnPointerExit(PointerEventData& e) override { pointerExit.Invoke(e); }
    void OnBeginDrag(PointerEventData& e) override { beginDrag.Invoke(e); }
    void OnDrag(PointerEventData& e) override { drag.Invoke(e); }
    void OnEndDrag(PointerEventData& e) override { endDrag.Invoke(e); }
    void OnDrop(PointerEventData& e) override { drop.Invoke(e); }
};

}  // namespace yk::ui
