// Where a battle stage's own content lies: its template (the map and the scenery's layers) and its sky. The battle
// scene loads both from here, and the arguments that lead to it name them so that their pictures are read ahead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Constants {

inline std::string StageTemplateAddress(std::string_view assetName) {
    return "Battle/Stages/MainStory/Episode1/" + std::string(assetName);
}

inline std::string StageSkyAddress(std::string_view bgName) {
    return "Texture/Battle/BG/" + std::string(bgName) + ".png";
}

/// What a battle on the stage loads beyond its scene: both of these (the sky only when the stage names one). The
/// skill icons of its party's buttons, an atlas a hero, load on the loader threads as the buttons are set.
inline std::vector<std::string> BattleAddresses(std::string_view assetName, std::string_view bgName) {
    std::vector<std::string> addresses{StageTemplateAddress(assetName)};
    if (!bgName.empty()) addresses.push_back(StageSkyAddress(bgName));
    return addresses;
}

}  // namespace Constants
