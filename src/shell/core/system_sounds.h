// The stock system sounds, played through the game manager when there is one.
#pragma once

#include <cstdint>

namespace shell {

void PlayTapSE();
void PlayOkSE();
void PlayCancelSE();
void PlayPageSE();

}  // namespace shell
