// The terrain and placed pieces of a battle stage, built from its map.
#pragma once

#include <string>

#include "platform/objects/component.h"
#include "platform/objects/type.h"

namespace battle {

/// Builds the compiled map `_map` under its object when it wakes, so that a stage template is its map plus whatever
/// the template adds. A missing map is logged and leaves the stage empty.
class StageMap final : public yk::Component {
public:
    static void Describe(yk::Type<StageMap>& type) { type.Field("_map", &StageMap::_map); }
    void Awake() override;

private:
    std::string _map;
};

}  // namespace battle
