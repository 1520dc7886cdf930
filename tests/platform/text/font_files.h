#pragma once

#include <filesystem>

namespace text::testing {

// Debian's packages of the game's two typefaces.
inline const std::filesystem::path rocknRoll = "/usr/share/fonts/truetype/rocknroll/RocknRollOne-Regular.ttf";
inline const std::filesystem::path gothic = "/usr/share/fonts/truetype/bizud-gothic/BIZUDPGothic-Regular.ttf";
inline const std::filesystem::path gothicBold = "/usr/share/fonts/truetype/bizud-gothic/BIZUDPGothic-Bold.ttf";
// The fixed-pitch cut, whose equal advances make line breaks easy to predict.
inline const std::filesystem::path fixedGothic = "/usr/share/fonts/truetype/bizud-gothic/BIZUDGothic-Regular.ttf";

}  // namespace text::testing
