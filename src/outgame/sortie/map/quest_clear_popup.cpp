/*
 * Opens the treasure box window over the quest's end window, and ends that window either by
 * closing it or by leaving for the sortie scene.
 */
#include "outgame/sortie/map/quest_clear_popup.h"

#include "outgame/sortie/screen_helpers.h"
#include "shell/core/app_scene.h"
#include "shell/core/scene_args.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(QuestClearPopup)

void QuestClearPopup::Describe(yk::Type<QuestClearPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Method("OpenTreasureBox", &QuestClearPopup::OpenTreasureBox)
        .Method("OnTapClose", &QuestClearPopup::OnTapClose)
        .Method("OnTapEnd", &QuestClearPopup::OnTapEnd);
}

void QuestClearPopup::SetData(StageClearPopup* stageClearPopup) {
    _stageClearPopup = stageClearPopup;
}

void QuestClearPopup::OpenTreasureBox() {
    auto& window = sortie::MakeFromTemplate<OrvLib::UI::Window>(kTreasureBoxTemplate);
    popup = &window;
    // Set before the window opens, so closing the box also disposes of it; `popup` only observes
    // it and does not keep it alive.
    window.DeleteOnClose = true;
    sortie::OpenWindow(window);
}

void QuestClearPopup::OnTapClose() {
    sortie::CloseWindow(*this, true);
}

void QuestClearPopup::OnTapEnd() {
    shell::PlayOkSE();
    Constants::SceneArgs::ToSortie sortie;
    sortie.SetFromBattleOrStory(false);
    AppSceneManager::Instance().Transition(std::move(sortie), false);
}
