#include "battle/gimmicks/sheep_cloud.h"

namespace battle {

YK_COMPONENT(SheepCloud)

}  // namespace battle
