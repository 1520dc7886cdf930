// Switching the chapter that the map shows, and the two older windows of a mode and chapter choice.
#pragma once

#include <cstdint>

#include "framework/popups/window.h"
#include "masterdata/master_db_entity.h"
#include "platform/assets/template.h"
#include "platform/objects/type.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"

class SortieScene;

/// Lists the chapters reached, in order, up to the first one without an opened stage, and switches the map to the
/// one chosen. Listing any chapter forgets the stage list that would reopen at the next entry. Go on the chapter on
/// show only closes the popup; the closed popup stays until the scene is left.
class ChapterSelectPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ChapterSelectPopup>& type);

    void SetSelectedChapterID(std::uint32_t id) { _selectedChapterID = id; }
    std::uint32_t SelectedChapterID() const { return _selectedChapterID; }
    void SetScene(SortieScene& scene);

    void Start() override;
    void OnSelectChapter(master::Chapter chapter);
    void OnTapGo();
    void OnTapClose();

private:
    void ShowChapter(const master::Chapter& chapter);

    yk::Ref<yk::GameObject> _chapterParent;
    yk::Ref<yk::ui::Text> _txtChapterName;
    yk::Ref<yk::ui::Image> _imgStage;
    yk::Ref<yk::ui::Text> _pageNum;
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserStageListEntity> _userStageListEntity;

    std::uint32_t _selectedChapterID = 0;
    yk::Ref<SortieScene> _scene;
};

class ChapterSelectWindow;

/// The choice between the story and leaving for home, in front of the map.
class ModeSelectWindow : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ModeSelectWindow>& type);
    void OnTapStory();
    void OnTapClose();

private:
    yk::Ref<ChapterSelectWindow> _chapterSelectWindow;
};

/// The chapter step after the mode choice: sortie builds the map's nodes, close goes back to the mode choice.
class ChapterSelectWindow : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<ChapterSelectWindow>& type);
    void OnTapSortie();
    void OnTapClose();
    /// Lists nothing: the chapters are the map's.
    void CreateChapterNode() {}

private:
    yk::Ref<SortieScene> _scene;
    yk::Ref<ModeSelectWindow> _modeSelectWindow;
    yk::TemplateRef _chapterNodePrefab;
    yk::Ref<yk::GameObject> _chapterContentParent;
};
