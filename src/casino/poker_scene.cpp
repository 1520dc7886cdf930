/*
 * Ties the poker table to the app's scene flow: entering fades out the panel if there is one,
 * leaving cleans the popup manager if there is one, and the back action asks the scene manager for
 * the casino. The steps before entering have nothing to load.
 */
#include "casino/poker_scene.h"

#include <stdexcept>

#include "shell/core/app_popups.h"
#include "shell/core/fade_panel.h"

YK_COMPONENT(OrvPoker::PokerScene)

namespace OrvPoker {

void PokerScene::Describe(yk::Type<PokerScene>& type) {
    type.Base<AppSceneBase>().Method("OnClickBack", &PokerScene::OnClickBack);
}

void PokerScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument) {}

// The returned stream already holds its value, so a caller waiting on it goes straight on.
yk::Observable<yk::Unit> PokerScene::Initialize() {
    return yk::Return(yk::Unit{});
}

yk::Observable<yk::Unit> PokerScene::Prepare(bool) {
    return yk::Return(yk::Unit{});
}

void PokerScene::Enter(bool) {
    // The table makes the in-scene popup layer itself, under its own popup canvas.
    if (auto* panel = FadePanel::Instance()) panel->FadeOut().Subscribe();
}

yk::Observable<yk::Unit> PokerScene::Leave() {
    if (auto* popups = PopupManager::Instance()) popups->Clean();
    return yk::Return(yk::Unit{});
}

void PokerScene::Reload() {
    throw std::logic_error("PokerScene.Reload is not implemented");
}

void PokerScene::OnClickBack() {
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToCasino{}, false);
}

}  // namespace OrvPoker
