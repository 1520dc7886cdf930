/*
 * Binds each of the nine events to the name that data uses for it; the component itself only
 * passes every pointer callback on to its matching event, without filtering or altering the event
 * data.
 */
#include "platform/ui/event_trigger.h"

#include "platform/objects/field_codec.h"

namespace yk::ui {

void EventTrigger::Describe(Type<EventTrigger>& type) {
    type.Field("pointerDown", &EventTrigger::pointerDown)
        .Field("pointerUp", &EventTrigger::pointerUp)
        .Field("pointerClick", &EventTrigger::pointerClick)
        .Field("pointerEnter", &EventTrigger::pointerEnter)
        .Field("pointerExit", &EventTrigger::pointerExit)
        .Field("beginDrag", &EventTrigger::beginDrag)
        .Field("drag", &EventTrigger::drag)
        .Field("endDrag", &EventTrigger::endDrag)
        .Field("drop", &EventTrigger::drop);
}

YK_COMPONENT(EventTrigger)

}  // namespace yk::ui
