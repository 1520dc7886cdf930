/*
 * Lists the animation, character and brain classes of three minion kinds without behaviour as
 * engine components.
 */
#include "battle/enemies/unbuilt_minions.h"

#include "platform/objects/type.h"

YK_COMPONENT(TsuraraAnimation)
YK_COMPONENT(Tsurara)
YK_COMPONENT(TsuraraBrain)
YK_COMPONENT(HigurumagitsuneAnimation)
YK_COMPONENT(Higurumagitsune)
YK_COMPONENT(HigurumagitsuneBrain)
YK_COMPONENT(NebanebasanAnimation)
YK_COMPONENT(Nebanebasan)
YK_COMPONENT(NebanebasanBrain)
