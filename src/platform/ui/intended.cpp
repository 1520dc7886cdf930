#include "platform/ui/intended.h"

namespace yk::ui {

YK_COMPONENT(Intended)

}  // namespace yk::ui
