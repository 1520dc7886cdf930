#include "app/shell_hooks.h"

#include "framework/util/engine_utility.h"
#include "platform/objects/runtime.h"
#include "shell/core/app_popups.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"
#include "shell/core/system_sounds.h"

namespace yk {

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

template <class Popup>
Popup* OpenGlobal(const char* path, const std::string& text) {
    auto* popup = EngineUtility::Instantiate<Popup>(nullptr, std::string_view(path));
    if (!popup) throw std::runtime_error(std::string("no popup template ") + path);
    popup->SetTitle(text);
    popup->DeleteOnClose = true;
    return popup;
}

}  // namespace

// Not coroutines: the popup's subscriptions hold the only completion of the answer, so a popup that goes with the
// end of the run takes it along and the call that waits on it ends cancelled, where a frame that held the source
// itself would wait on it for ever.
Task<> ShellErrorDialogs::ShowOk(std::string text) {
    auto* popup = OpenGlobal<OKPopup>(shell::kOkPopupPath, text);
    TaskSource<> closed;
    popup->OnCloseAsObservable().Subscribe([closed](const Unit&) mutable { closed.SetResult(); });
    PopupManager::Open(popup, true, true).Subscribe();
    return closed.GetTask();
}

Task<bool> ShellErrorDialogs::ShowYesNo(std::string text) {
    auto* popup = OpenGlobal<YesNoPopup>(shell::kYesNoPopupPath, text);
    TaskSource<bool> answered;
    auto yes = std::make_shared<bool>(false);
    popup->OnTapYesAsObservable().Subscribe([yes](const Unit&) { *yes = true; });
    popup->OnCloseAsObservable().Subscribe([answered, yes](const Unit&) mutable { answered.SetResult(*yes); });
    PopupManager::Open(popup, true, true).Subscribe();
    return answered.GetTask();
}

void ShellTitleReturn::ReturnToTitle() {
    if (auto* popups = PopupManager::Instance()) popups->Clean();
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
    auto& scenes = AppSceneManager::Instance();
    const auto& current = scenes.Current();
    if (current && current->Identifier() == Scenes::Title && !scenes.IsTransition()) return;
    scenes.ForceTransition(Constants::SceneArgs::ToTitle{}, false);
}

bool ShellBattlePause::InBattle() const {
    const auto& current = AppSceneManager::Instance().Current();
    return current && current->Identifier() == Scenes::Battle;
}

void ShellBattlePause::PauseGame() {
    Runtime::Current().SetTimeScale(0);
}

void ShellBattlePause::ResumeGame() {
    Runtime::Current().SetTimeScale(1);
}

void ShellTapSound::PlayTapSE() {
    shell::PlayTapSE();
}

bool ShellMaintenanceState::IsMaintenamce() const {
    auto* manager = GameManager::Instance();
    return manager && manager->IsMaintenamce();
}

}  // namespace yk
