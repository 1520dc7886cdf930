/*
 * Fades from the chapter panel to the stage panel on a click, moves raycast blocking across when a
 * fade ends, and asks for the battle scene on a stage click.
 */
#include "shell/home/quest_scene.h"

#include "platform/ui/canvas.h"
#include "shell/core/app_scene.h"

YK_COMPONENT(QuestScene)
YK_COMPONENT(HouseScene)

namespace {

// A null fader, or one without a CanvasGroup, is passed over, so OnFadeEnd can hand in either
// panel unchecked.
void SetBlocks(OrvLib::UI::UIFader* fader, bool blocks) {
    if (!fader) return;
    if (auto* group = fader->GetComponent<yk::ui::CanvasGroup>()) group->SetBlocksRaycasts(blocks);
}

}  // namespace

void QuestScene::Describe(yk::Type<QuestScene>& type) {
    type.Field("_chapterFader", &QuestScene::_chapterFader)
        .Field("_stageFader", &QuestScene::_stageFader)
        .Method("OnClickChapter", &QuestScene::OnClickChapter)
        .Method("OnFadeEnd", &QuestScene::OnFadeEnd)
        .Method("OnClickStage", &QuestScene::OnClickStage);
}

void QuestScene::OnClickChapter() {
    if (_chapterFader) _chapterFader->FadeOut();
    if (_stageFader) _stageFader->FadeIn();
}

void QuestScene::OnFadeEnd() {
    SetBlocks(_chapterFader.Get(), false);
    SetBlocks(_stageFader.Get(), true);
}

void QuestScene::OnClickStage() {
    SceneArg battle;
    battle.SetIdentifier(Scenes::Battle);
    AppSceneManager::Instance().Transition(std::move(battle), false);
}
