/*
 * Passes each request for a stock sound to the game manager, so a call made while no manager
 * exists is silent instead of failing.
 */
#include "shell/core/system_sounds.h"

#include "shell/core/game_manager.h"

namespace shell {

void PlayTapSE() {
    if (auto* manager = GameManager::Instance()) manager->PlayTapSE();
}
void PlayOkSE() {
    if (auto* manager = GameManager::Instance()) manager->PlayOkSE();
}
void PlayCancelSE() {
    if (auto* manager = GameManager::Instance()) manager->PlayCancelSE();
}
void PlayPageSE() {
    if (auto* manager = GameManager::Instance()) manager->PlayPageSE();
}

}  // namespace shell
