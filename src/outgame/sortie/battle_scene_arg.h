// What a battle starts from: the stage and the three boosts. The stand-by window and the result's restart each send
// their own kind; the battle scene reads either through this base.
#pragma once

#include "masterdata/memory_database.h"
#include "shell/core/scene_args.h"
#include "shell/core/stage_content.h"

namespace sortie {

class BattleArgument : public Constants::FixedSceneArgument<Scenes::Battle> {
public:
    std::vector<std::string> ReadAhead() const override {
        return Constants::BattleAddresses(StageData.StageAssetName.View(), StageData.StageBgName.View());
    }

    master::Stage StageData;
    bool UseHpUp = false;
    bool UseAttackUp = false;
    bool UseSpeedUp = false;
};

}  // namespace sortie
