/*
 * Applies YK_COMPONENT to the two clipping component types declared in the header.
 */
#include "platform/ui/mask.h"

namespace yk::ui {

YK_COMPONENT(RectMask2D)
YK_COMPONENT(Mask)

}  // namespace yk::ui
