/*
 * Drives a popup that previews the reached chapters and switches the map to one of them, and a
 * pair of windows that lead from the mode choice to the map. In the popup, tapping a list entry
 * changes the popup's own selection and preview, and the scene hears of it when Go is tapped. The
 * selected chapter id has to be set before Start looks it up, and the scene before Go, which
 * otherwise just closes the popup. The other two windows hand over to each other by closing one
 * and opening the other.
 */
#include "outgame/sortie/map/chapter_select_popup.h"

#include "outgame/collection/common/sprite_loading.h"
#include "outgame/sortie/map/map_rules.h"
#include "outgame/sortie/map/sortie_scene.h"
#include "outgame/sortie/screen_helpers.h"
#include "platform/ui/selectable.h"
#include "shell/core/app_scene.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(ChapterSelectPopup)
YK_COMPONENT(ModeSelectWindow)
YK_COMPONENT(ChapterSelectWindow)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr const char* kChapterNodePath = "Prefab/Sortie/ChapterSelectNode";
constexpr const char* kComingSoonPath = "Prefab/Sortie/ComingSoonChapterNode";

}  // namespace

void ChapterSelectPopup::Describe(yk::Type<ChapterSelectPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_chapterParent", &ChapterSelectPopup::_chapterParent)
        .Field("_txtChapterName", &ChapterSelectPopup::_txtChapterName)
        .Field("_imgStage", &ChapterSelectPopup::_imgStage)
        .Field("_pageNum", &ChapterSelectPopup::_pageNum)
        .Inject(&ChapterSelectPopup::_systemDataEntity)
        .Inject(&ChapterSelectPopup::_masterDbEntity)
        .Inject(&ChapterSelectPopup::_userStageListEntity)
        .Method("OnTapGo", &ChapterSelectPopup::OnTapGo)
        .Method("OnTapClose", &ChapterSelectPopup::OnTapClose);
}

void ChapterSelectPopup::SetScene(SortieScene& scene) {
    _scene = yk::Ref<SortieScene>(scene);
}

void ChapterSelectPopup::ShowChapter(const master::Chapter& chapter) {
    if (_txtChapterName) _txtChapterName->SetText(chapter.Name.Str());
    collection::LoadSpriteInto(_imgStage, chapter.StageImageName.Str());
}

void ChapterSelectPopup::Start() {
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    // Without the tables or the user's stage list the popup keeps the texts and picture it was
    // built with and lists no chapters.
    if (!db || !_userStageListEntity) return;
    // The selected id must already name a row of the chapter table, since the result is
    // dereferenced directly; the member's default of 0 is just a placeholder until
    // SetSelectedChapterID runs.
    ShowChapter(*db->ChapterTable().FindByID(_selectedChapterID));
    if (_pageNum) _pageNum->SetText("1 / 1");
    for (const auto& chapter : sortie::ReachedChapters(*db, *_userStageListEntity->List())) {
        SortieScene::ClearTempSaveStageNode();
        // This chapter gets a different prefab and no tap handler, so it appears in the list but
        // cannot become the selection.
        if (chapter.ID == sortie::kComingSoonChapterID) {
            EngineUtility::Instantiate(_chapterParent.Get(), kComingSoonPath);
            continue;
        }
        auto* entry = EngineUtility::Instantiate(_chapterParent.Get(), kChapterNodePath);
        if (!entry) throw std::runtime_error(std::string("no ") + kChapterNodePath);
        if (auto* label = entry->GetComponentInChildren<yk::ui::Text>(true)) label->SetText(chapter.Name.Str());
        if (auto* button = entry->GetComponentInChildren<yk::ui::Button>(true)) {
            // The handler holds a reference it tests before use, because a tap may arrive after
            // the popup is gone, and its own copy of the chapter, because the loop variable ends
            // with the list built here.
            yk::Ref<ChapterSelectPopup> self(this);
            button->onClick.AddListener([self, chapter] {
                if (self) self->OnSelectChapter(chapter);
            });
        }
    }
}

// Changes nothing outside the popup: closing it after this leaves the map and the saved choice as
// they were.
void ChapterSelectPopup::OnSelectChapter(master::Chapter chapter) {
    shell::PlayOkSE();
    _selectedChapterID = chapter.ID;
    ShowChapter(chapter);
}

void ChapterSelectPopup::OnTapGo() {
    shell::PlayOkSE();
    // With the map already on the selected chapter there is nothing to rebuild, so the switch is
    // skipped and the close below still runs.
    if (_scene && _selectedChapterID != _scene->SelectedChapterID()) {
        // Records the choice in the system data; when that data is absent the map still switches,
        // but the choice is not recorded here.
        if (_systemDataEntity && _systemDataEntity->SystemData())
            _systemDataEntity->SystemData()->AlreadySelectedChapterID = _selectedChapterID;
        SortieScene::ClearTempSaveStageNode();
        _scene->ChangeChapter(_selectedChapterID);
    }
    sortie::CloseWindow(*this, false);
}

void ChapterSelectPopup::OnTapClose() {
    shell::PlayCancelSE();
    sortie::CloseWindow(*this, true);
}

void ModeSelectWindow::Describe(yk::Type<ModeSelectWindow>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_chapterSelectWindow", &ModeSelectWindow::_chapterSelectWindow)
        .Method("OnTapStory", &ModeSelectWindow::OnTapStory)
        .Method("OnTapClose", &ModeSelectWindow::OnTapClose);
}

void ModeSelectWindow::OnTapStory() {
    shell::PlayOkSE();
    sortie::CloseWindow(*this, false);
    if (_chapterSelectWindow) _chapterSelectWindow->Open(true).Subscribe();
}

// Leaves by changing the scene to home, so the window is not closed separately.
void ModeSelectWindow::OnTapClose() {
    shell::PlayCancelSE();
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToHome{}, false);
}

void ChapterSelectWindow::Describe(yk::Type<ChapterSelectWindow>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_scene", &ChapterSelectWindow::_scene)
        .Field("_modeSelectWindow", &ChapterSelectWindow::_modeSelectWindow)
        .Field("_chapterNodePrefab", &ChapterSelectWindow::_chapterNodePrefab)
        .Field("_chapterContentParent", &ChapterSelectWindow::_chapterContentParent)
        .Method("OnTapSortie", &ChapterSelectWindow::OnTapSortie)
        .Method("OnTapClose", &ChapterSelectWindow::OnTapClose);
}

// The nodes are requested before the window closes; without a scene it merely closes.
void ChapterSelectWindow::OnTapSortie() {
    if (_scene) _scene->CreateStageNodes();
    sortie::CloseWindow(*this, false);
}

void ChapterSelectWindow::OnTapClose() {
    shell::PlayCancelSE();
    sortie::CloseWindow(*this, false);
    if (_modeSelectWindow) _modeSelectWindow->Open(true).Subscribe();
}
