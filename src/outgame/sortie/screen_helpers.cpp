#include "outgame/sortie/screen_helpers.h"

#include "platform/assets/content.h"
#include "platform/render/content_assets.h"
#include "shell/core/app_popups.h"
#include "shell/core/app_scene.h"
#include "shell/core/game_manager.h"

namespace sortie {

bool IsEventStage(std::uint32_t stageID) {
    const auto* manager = GameManager::Instance();
    const auto db = manager ? manager->DB() : nullptr;
    return db && db->ValentineStageTable().TryFindByID(stageID);
}

void LeaveBattle(std::uint32_t stageID, bool toStageSelect) {
    auto& scenes = AppSceneManager::Instance();
    if (IsEventStage(stageID))
        scenes.Transition(Constants::SceneArgs::ToValentine{}, false);
    else if (toStageSelect)
        scenes.Transition(Constants::SceneArgs::ToStageSelect{}, false);
    else
        scenes.Transition(Constants::SceneArgs::ToSortie{}, false);
}

Mirrorleaf::NovelSoundManager* Sound() {
    auto* manager = GameManager::Instance();
    return manager ? manager->SoundManager() : nullptr;
}

void OpenWindow(OrvLib::UI::Window& window, bool isGlobal) {
    PopupManager::Open(&window, isGlobal, true).Subscribe();
}

void CloseWindow(OrvLib::UI::Window& window, bool deleteOnClose) {
    if (deleteOnClose) window.DeleteOnClose = true;
    window.Close(true).Subscribe();
}

InputBlock::InputBlock() {
    if (auto* manager = GameManager::Instance()) {
        manager->EnableLoadingPanel();
        _held = true;
    }
}

InputBlock::~InputBlock() {
    Release();
}

void InputBlock::Release() {
    if (!_held) return;
    _held = false;
    if (auto* manager = GameManager::Instance()) manager->DisableLoadingPanel();
}

yk::Observable<yk::Unit> ClickStream(yk::Ref<yk::ui::Button> button) {
    return yk::Observable<yk::Unit>([button](yk::Observer<yk::Unit> observer) {
        if (!button) return yk::Subscription();
        const int id = button->onClick.AddListener([observer] { observer.OnNext({}); });
        return yk::Subscription([button, id] {
            if (button) button->onClick.RemoveListener(id);
        });
    });
}

}  // namespace sortie
