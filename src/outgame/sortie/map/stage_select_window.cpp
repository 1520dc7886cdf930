/*
 * Builds the stage list of one map node and decides where a tap on a stage leads.
 * CreateStageButtons has to store the stages and the node first, because Prepare turns them into
 * buttons, sets their marks from the user's records and loads the pictures; OnOpen then lets taps
 * through. A battle stage leads to its stand-by window and leaves the list usable. A story stage
 * shuts the list to further taps, raises the fade popup, reports the story as read and then asks
 * for the scene change.
 */
#include "outgame/sortie/map/stage_select_window.h"

#include "framework/runtime/stream_routines.h"
#include "framework/sound/novel_sound_manager.h"
#include "outgame/collection/common/sprite_loading.h"
#include "outgame/sortie/map/map_rules.h"
#include "outgame/sortie/map/stand_by_window.h"
#include "outgame/sortie/screen_helpers.h"
#include "platform/animation/animator.h"
#include "platform/assets/content.h"
#include "shell/core/app_scene.h"
#include "shell/core/system_sounds.h"

YK_COMPONENT(ChapterNode)
YK_COMPONENT(StoryNode)
YK_COMPONENT(StageSelectWindow)
YK_COMPONENT(FadeAnimPopup)

namespace {

using OrvLib::Extensions::Utility::EngineUtility;

constexpr float kSoundFade = 0.25f;
constexpr const char* kStandbyPath = "Prefab/Sortie/StandbyPopup";
constexpr const char* kFadeAnimPath = "Prefab/FadeAnim/FadeAnimPopup";

// An unset reference is skipped, so a button template may lack a mark. This only turns marks on
// and hides none: each button is expected to get its status once, as Prepare does right after
// making it.
void Show(const yk::Ref<yk::GameObject>& object) {
    if (object) object->SetActive(true);
}

/// The first image among the button's children carries the stage's title picture.
yk::ui::Image* TitleImage(yk::GameObject& button) {
    // front() on an empty list is undefined, so a button without children yields null and Prepare
    // simply loads no title for it.
    if (button.Children().empty()) return nullptr;
    return button.Children().front()->GetComponent<yk::ui::Image>();
}

}  // namespace

void ChapterNode::Describe(yk::Type<ChapterNode>& type) {
    type.Field("_imageNew", &ChapterNode::_imageNew)
        .Field("_imageClear", &ChapterNode::_imageClear)
        .Field("_imageComplete", &ChapterNode::_imageComplete);
}

void ChapterNode::SetClearStatus(ClearStatus status) {
    switch (status) {
        case ClearStatus::Complete: Show(_imageComplete); break;
        case ClearStatus::Clear: Show(_imageClear); break;
        case ClearStatus::New: Show(_imageNew); break;
    }
}

void StoryNode::Describe(yk::Type<StoryNode>& type) {
    type.Field("_imageNew", &StoryNode::_imageNew).Field("_imageClear", &StoryNode::_imageClear);
}

void StoryNode::SetClearStatus(ClearStatus status) {
    switch (status) {
        case ClearStatus::Clear: Show(_imageClear); break;
        case ClearStatus::New: Show(_imageNew); break;
    }
}

void StageSelectWindow::Describe(yk::Type<StageSelectWindow>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_stageButtonPrefab", &StageSelectWindow::_stageButtonPrefab)
        .Field("_storyButtonPrefab", &StageSelectWindow::_storyButtonPrefab)
        .Field("_stageButtonParent", &StageSelectWindow::_stageButtonParent)
        .Field("_imgStage", &StageSelectWindow::_imgStage)
        .Field("_imgTitle", &StageSelectWindow::_imgTitle)
        .Inject(&StageSelectWindow::_accountEntity)
        .Inject(&StageSelectWindow::_userRepository)
        .Inject(&StageSelectWindow::_masterDbEntity)
        .Inject(&StageSelectWindow::_userStageListEntity)
        .Method("OnTapClose", &StageSelectWindow::OnTapClose);
}

void StageSelectWindow::CreateStageButtons(std::vector<master::Stage> stages, master::StageNode node) {
    _stages = std::move(stages);
    _stageNode = std::move(node);
}

yk::Observable<yk::Unit> StageSelectWindow::Prepare() {
    // The window shows once its pictures are in: before, it would be bare buttons beside a blank frame.
    std::vector<yk::Task<>> pictures;
    // The zero is a fixed character, not padding: chapter 3 gives "storytitle03.png" and chapter
    // 12 gives "storytitle012.png".
    pictures.push_back(collection::ShowOpaqueWhenLoaded(
        _imgTitle, "Sprite/StoryTitle/storytitle0" + std::to_string(_stageNode.ChapterID) + ".png"));
    pictures.push_back(collection::ShowOpaqueWhenLoaded(_imgStage, _stageNode.StageImageName.Str()));

    // When the tables or the records are missing, the window still opens with its two pictures,
    // but without buttons.
    const auto db = _masterDbEntity ? _masterDbEntity->DB() : nullptr;
    const auto records = _userStageListEntity ? _userStageListEntity->List() : nullptr;
    if (db && records) {
        for (const auto& stage : _stages) {
            const auto record = sortie::FindStageRecord(*records, stage.ID);
            // No record means the stage is not opened for this user, so it gets no button.
            if (!record) continue;
            // Type 0 takes the story button and every other type the battle button. SetClearStatus
            // makes the same split, since each template carries its own mark component.
            const auto& source = stage.StageType == 0 ? _storyButtonPrefab : _stageButtonPrefab;
            auto* button = EngineUtility::Instantiate(_stageButtonParent.Get(), source);
            // A missing template ends Prepare with an exception instead of leaving a gap in the
            // list.
            if (!button) throw std::runtime_error("no stage button template");
            button->SetName("Stage" + std::to_string(stage.ID));
            if (auto* title = TitleImage(*button))
                pictures.push_back(
                    collection::ShowOpaqueWhenLoaded(yk::Ref<yk::ui::Image>(title), stage.StageTitleImageName.Str()));
            SetClearStatus(stage, *record, *button, stage.StageType);
            if (auto* click = button->GetComponent<yk::ui::Button>()) {
                // The listener keeps its own copy of the stage, because the loop variable refers
                // into _stages, which a later CreateStageButtons replaces. The reference is tested
                // at each click, so a click after the window has gone does nothing.
                yk::Ref<StageSelectWindow> self(this);
                click->onClick.AddListener([self, stage] {
                    if (self) self->OnClickButton(stage).Forget();
                });
            }
        }
    }
    return yk::ToObservable(yk::WhenAll(std::move(pictures)));
}

yk::Observable<yk::Unit> StageSelectWindow::OnOpen() {
    // Starting a story lowers this flag; opening the window raises it again.
    _canTapBtn = true;
    return Window::OnOpen();
}

void StageSelectWindow::SetClearStatus(const master::Stage& stage, const userdata::UserStageEntity& record,
                                       yk::GameObject& button, std::int32_t stageType) {
    // Prepare calls this only after it has found both the tables and the records, so neither is
    // checked again here.
    const auto db = _masterDbEntity->DB();
    const auto mark = sortie::MarkOf(*db, stage, record, _stageNode, *_userStageListEntity->List());
    if (stageType == 0) {
        // A story button has two marks, so Clear and Complete both show as Clear.
        if (auto* story = button.GetComponent<StoryNode>())
            story->SetClearStatus(mark == sortie::StageMark::New ? StoryNode::ClearStatus::New
                                                                 : StoryNode::ClearStatus::Clear);
        return;
    }
    if (auto* battle = button.GetComponent<ChapterNode>()) {
        switch (mark) {
            case sortie::StageMark::New: battle->SetClearStatus(ChapterNode::ClearStatus::New); break;
            case sortie::StageMark::Clear: battle->SetClearStatus(ChapterNode::ClearStatus::Clear); break;
            case sortie::StageMark::Complete: battle->SetClearStatus(ChapterNode::ClearStatus::Complete); break;
        }
    }
}

yk::Task<> StageSelectWindow::OnClickButton(master::Stage stage) {
    if (!_canTapBtn) co_return;
    // Only type 1 goes to the stand-by window; any other type takes the story path below. This
    // branch leaves _canTapBtn alone, so the list still answers once the stand-by window is
    // closed.
    if (stage.StageType == 1) {
        shell::PlayTapSE();
        auto& standby = sortie::MakeFromTemplate<StandByWindow>(kStandbyPath);
        standby.DeleteOnClose = true;
        standby.SelectStage(stage);
        sortie::OpenWindow(standby);
        co_return;
    }
    if (auto* sound = sortie::Sound()) sound->StopAll(kSoundFade);
    shell::PlayTapSE();
    // Lowered before the wait below, so that a second tap during the request cannot start the
    // story twice.
    _canTapBtn = false;
    auto& fade = sortie::MakeFromTemplate<FadeAnimPopup>(kFadeAnimPath);
    fade.SelectStage(stage);
    fade.DeleteOnClose = true;
    // The curtain opens before the request is sent and so covers the wait for the server.
    sortie::OpenWindow(fade);
    // The stage is a by-value parameter and lives in the coroutine's frame, so it stays valid
    // across the wait. A stage that opens no characters sends an empty list.
    co_await _userRepository->ReadStoryAsync(_accountEntity->Account().UserID, stage.ID,
                                             stage.OpenCharacterIDs.value_or(std::vector<std::uint32_t>{}));
    // Reached only when the report has completed; an exception from it ends the coroutine before
    // any scene change.
    Constants::SceneArgs::ToStory story;
    story.SetStoryTitle(stage.StoryName.Str());
    AppSceneManager::Instance().Transition(std::move(story), false);
}

void StageSelectWindow::OnTapClose() {
    shell::PlayCancelSE();
    sortie::CloseWindow(*this, false);
}

void FadeAnimPopup::Describe(yk::Type<FadeAnimPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("StageNameImage", &FadeAnimPopup::StageNameImage)
        .Field("StageImage", &FadeAnimPopup::StageImage)
        .Field("_fadeStartSe", &FadeAnimPopup::_fadeStartSe)
        .Method("OnStandBySe", &FadeAnimPopup::OnStandBySe)
        .Method("SetAnim", &FadeAnimPopup::SetAnim)
        .Method("OnTapYes", &FadeAnimPopup::OnTapYes);
}

void FadeAnimPopup::SelectStage(master::Stage stage) {
    _selectedStageData = std::move(stage);
    // Decoration 0 belongs to stories (type 0) and decoration 1 to all other types. The size check
    // lets a template carry fewer than two.
    const std::size_t shown = _selectedStageData.StageType != 0 ? 1 : 0;
    if (shown < StageImage.size() && StageImage[shown]) StageImage[shown]->SetActive(true);
    collection::LoadSpriteInto(StageNameImage, _selectedStageData.StageTitleImageName.Str(),
                               collection::ShowOpaque(StageNameImage));
}

void FadeAnimPopup::OnStandBySe() {
    // Without a path, or with a path that names no clip, the fade runs silently.
    if (_fadeStartSe.empty() || !yk::Resources::Exists<audio::AudioClip>(_fadeStartSe)) return;
    if (auto* sound = sortie::Sound()) sound->PlaySe(yk::Resources::Load<audio::AudioClip>(_fadeStartSe), false, "");
}

// The index is ignored: every call sets the same trigger.
void FadeAnimPopup::SetAnim(std::int32_t) {
    if (auto* animator = GetComponent<yk::anim::Animator>()) animator->SetTrigger("AnimOn");
}

void FadeAnimPopup::OnTapYes() {
    sortie::CloseWindow(*this, true);
}
