/*
 * Loads the named map under its owner; an empty name loads nothing.
 */
#include "battle/scene/stage_map.h"

#include "platform/stage/stage.h"

namespace battle {

void StageMap::Awake() {
    if (!_map.empty()) yk::stage::Stage::Load(_map, &Owner());
}

YK_COMPONENT(StageMap)

}  // namespace battle
