/*
 * Runs a story from the choice of a label to the return to stage select. In the story scene,
 * SetArgument hands the label to the starter, Initialize gives it the sheets, and Enter starts the
 * engine and a routine that checks the label once booting is over. Update then polls for the end,
 * and Leave puts back the group volumes that Enter recorded. The debug window drives the same
 * starter from its dropdowns, with the sheet name passed on at each pick and played on the start
 * tap. The popup awaits the server before it asks for the scene change.
 */
#include "story/scenario/story_scene.h"

#include "framework/debug.h"
#include "framework/sound/novel_sound_manager.h"
#include "platform/assets/content.h"
#include "platform/objects/runtime.h"
#include "shell/core/fade_panel.h"
#include "shell/core/game_manager.h"
#include "story/presentation/adv_config.h"
#include "story/presentation/lib/not_implemented.h"
#include "story/scenario/adv_engine.h"
#include "story/scenario/ml_core.h"
#include "story/scenario/scenario_data.h"
#include "story/scenario/scenario_player.h"

namespace story {

namespace {

using Front = Mirrorleaf::NovelSoundManager;
constexpr float LeaveFadeTime = 0.2f;

// An observable that delivers its one value without waiting, for scene steps that have nothing to
// wait for.
yk::Observable<yk::Unit> Done() {
    return yk::Return(yk::Unit{});
}

// Empty when there is no game manager, no user entity or no name yet. Callers pass it on inside a
// lambda, so the name is looked up when it is needed and not when the source is set.
std::string PlayerName() {
    if (auto* game = GameManager::Instance(); game && game->UserEntity())
        return game->UserEntity()->Name().value_or(std::string());
    return {};
}

}  // namespace

// Chapters are added in the order of the manifests, which is also the order in the debug window's
// dropdown. The reader answers with no text both for a path the content lacks and for an entry of
// another kind than text.
std::shared_ptr<ImportScenarios> ImportFromContent(const std::vector<std::string>& manifests,
                                                   ParamManager::PlayerNameSource playerName) {
    auto scenarios = std::make_shared<ImportScenarios>();
    const SheetReader read = [](const std::string& path) -> std::optional<std::string> {
        const yk::ContentEntry* entry = yk::Content::Find(path);
        if (!entry || entry->kind != "text") return std::nullopt;
        const auto bytes = yk::Content::Read(*entry);
        return std::string(bytes.begin(), bytes.end());
    };
    for (const auto& manifest : manifests) scenarios->TryAddChapter(ImportChapter(manifest, read, playerName));
    return scenarios;
}

// The story scene.

void StoryScene::Describe(yk::Type<StoryScene>& type) {
    type.Base<AppSceneBase>()
        .Field("_engine", &StoryScene::_engine)
        .Field("_starter", &StoryScene::_starter)
        .Field("_skipButton", &StoryScene::_skipButton)
        .Field("_chapterManifests", &StoryScene::_chapterManifests)
        .Method("OnTapSkip", &StoryScene::OnTapSkip)
        .Method("OnTapSkipStop", &StoryScene::OnTapSkipStop);
}

// An argument of another type, or one without a title, leaves the starter's scenario as it was. If
// that is empty too, CheckStartLabel falls back on the engine's own start label.
void StoryScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) {
    Debug::Log("Story: SetArgument");
    const auto* toStory = dynamic_cast<const Constants::SceneArgs::ToStory*>(argument.get());
    if (toStory && toStory->StoryTitle() && _starter) _starter->SetStartScenario(*toStory->StoryTitle());
}

yk::Observable<yk::Unit> StoryScene::Initialize() {
    Debug::Log("Story: Initialize");
    // The sheets are read when the scene loads, so that the player's name of this run is in them.
    if (_starter) _starter->SetScenarios(ImportFromContent(_chapterManifests, [] { return PlayerName(); }));
    return Done();
}

yk::Observable<yk::Unit> StoryScene::Prepare(bool /*isSceneBack*/) {
    Debug::Log("Story: Prepare");
    return Done();
}

// The order matters: the name sources and the recorded volumes have to be in place before the
// engine starts, and the label check comes last because it waits for the boot begun here. Each
// part is skipped when its object is not there.
void StoryScene::Enter(bool isSceneBack) {
    AppSceneBase::Enter(isSceneBack);
    if (auto* game = GameManager::Instance()) game->DisableLoadingPanel();
    if (_engine) {
        // The engine's parameters and the default parameters of the settings are separate
        // managers, so both need the source.
        _engine->Param().SetPlayerNameSource([] { return PlayerName(); });
        _engine->DataManager().GetSettingDataManager().DefaultParam().SetPlayerNameSource([] { return PlayerName(); });
    }
    if (auto* front = _engine ? _engine->SoundManager() : nullptr) {
        // The story reads and sets the volumes of all four groups, so they exist from the start.
        auto* mixer = dynamic_cast<OrvLib::Modules::SoundManagerSystem*>(&front->System());
        for (const char* group : {Front::IdBgm, Front::IdAmbience, Front::IdVoice, Front::IdSe}) {
            if (mixer) mixer->GetGroupAndCreateIfMissing(group);
            // Recorded before the engine starts, so that Leave brings back the values from before
            // the story changed them.
            _groupVolumes[group] = front->GetGroupVolume(group);
        }
    }
    if (_starter) {
        // The load runs as a routine of the starter, and StartEngine is called without awaiting it
        // here. CheckStartLabel is the one that waits until the boot is over.
        _starter->StartRoutine(_starter->LoadEngineAsync([] { Debug::Log("Load Error"); }));
        _starter->StartEngine();
    }
    if (auto* fade = FadePanel::Instance()) fade->FadeOut().Subscribe();
    Debug::Log("Story: Enter");
    // Cleared before the check starts, since the check may itself leave for stage select. Clearing
    // it afterwards could wipe that mark and let a second transition through.
    _leftForStageSelect = false;
    StartRoutine(CheckStartLabel());
}

// Waits frame by frame until the boot is over, then looks the label up in the loaded scenario
// data. A label that is found ends the routine with no effect; the scenario's end is then left to
// Update.
yk::Routine StoryScene::CheckStartLabel() {
    if (!_engine || !_starter) co_return;
    while (_engine->IsWaitBootLoading()) co_await yk::NextFrame{};
    const std::string label =
        _starter->StartScenario().empty() ? _engine->StartScenarioLabel() : _starter->StartScenario();
    // The data is searched without the leading asterisk: "*Start" is looked up as "Start", while a
    // lone "*" stays as it is. The unchanged label is kept for the log.
    std::string plain = label;
    if (plain.size() >= 2 && plain.front() == '*') plain.erase(0, 1);
    if (_engine->DataManager().FindScenarioData(plain)) co_return;
    // The player would wait for a label that never comes: the story is left at once.
    LogError("Story label not found: " + label);
    _engine->ScenarioPlayer().MainThread().Clear();
    GoToStageSelect();
}

// The fades of 0.2 seconds are started but not awaited, as the returned observable is already
// complete. The volumes restored are those of the groups recorded in Enter; if there was no sound
// front then, the map adds nothing.
yk::Observable<yk::Unit> StoryScene::Leave() {
    Debug::Log("Story: LeaveAsync");
    // The sound front outlives the scene: what the story left running stops, and the player's volumes come back.
    if (auto* front = _engine ? _engine->SoundManager() : nullptr) {
        front->StopAmbience(LeaveFadeTime);
        front->StopVoice(LeaveFadeTime);
        front->StopSeAll(LeaveFadeTime);
        for (const auto& [group, volume] : _groupVolumes) front->SetGroupVolume(group, volume);
    }
    return Done();
}

void StoryScene::Reload() {
    Debug::Log("Story: Reload");
}

// Both Update and CheckStartLabel come here, and Update does so again on each call while the
// scenario counts as ended. The flag lets one transition through per Enter, and it is set before
// the call so that a nested request is ignored too.
void StoryScene::GoToStageSelect() {
    if (_leftForStageSelect) return;
    _leftForStageSelect = true;
    AppSceneManager::Instance().Transition(Constants::SceneArgs::ToStageSelect{}, false);
}

void StoryScene::Update() {
    if (_engine && _engine->IsEndScenario()) GoToStageSelect();
}

// Skipping ends when the application is paused and does not come back by itself on resuming.
void StoryScene::OnApplicationPause(bool paused) {
    if (paused) OnTapSkipStop();
}

// Both flags follow the toggle together, as they do in OnTapSkipStop, so neither stays on alone.
void StoryScene::OnTapSkip(bool isOn) {
    Debug::Log(std::string("isOn:") + (isOn ? "True" : "False"));
    if (!_engine) return;
    _engine->Config().SetIsSkip(isOn);
    _engine->Config().SetIsSkipUnread(isOn);
}

void StoryScene::OnTapSkipStop() {
    // The toggle is cleared without its change event, so its listeners do not run. That is why the
    // two config flags are reset directly below, and they are reset even without a button.
    if (auto* toggle = _skipButton.Get()) toggle->SetIsOnWithoutNotify(false);
    if (!_engine) return;
    _engine->Config().SetIsSkip(false);
    _engine->Config().SetIsSkipUnread(false);
}

// The select popup.

void StorySelectPopup::Describe(yk::Type<StorySelectPopup>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_yesButton", &StorySelectPopup::_yesButton)
        .Inject(&StorySelectPopup::_accountEntity)
        .Inject(&StorySelectPopup::_userRepository)
        .Method("OnTapYes", &StorySelectPopup::OnTapYes)
        .Method("OnTapNo", &StorySelectPopup::OnTapNo);
}

// Taps on either button are ignored until this has run, because the flag starts as false.
void StorySelectPopup::Start() {
    _canTap = true;
}

// Both the button and the flag are switched off before the first await, so a second tap on yes, or
// a tap on no, does nothing while the server call is under way. The transition is requested after
// that call has completed. Without a selected stage the tap has no effect.
yk::Task<> StorySelectPopup::OnTapYes() {
    if (!_stage || !_canTap) co_return;
    if (auto* button = _yesButton.Get()) button->SetInteractable(false);
    _canTap = false;
    auto* game = GameManager::Instance();
    if (game) {
        game->PlayTapSE();
        game->EnableLoadingPanel();
    }
    // A copy, because SelectStage could replace the member while the call is awaited, and the
    // story opened must be the one recorded as read.
    const master::Stage stage = *_stage;
    co_await _userRepository->ReadStoryAsync(_accountEntity->Account().UserID, stage.ID,
                                             stage.OpenCharacterIDs.value_or(std::vector<std::uint32_t>{}));
    Constants::SceneArgs::ToStory toStory;
    toStory.SetStoryTitle(stage.StoryName.Str());
    AppSceneManager::Instance().Transition(std::move(toStory), false);
    // The manager is fetched again, since the pointer taken before the await may no longer be
    // valid after it.
    if (auto* after = GameManager::Instance()) after->DisableLoadingPanel();
}

// Refused once yes has been accepted, so the window is not closed from here under the running
// server call. DeleteOnClose is set first so that the close that follows finds it set.
void StorySelectPopup::OnTapNo() {
    if (!_canTap) return;
    if (auto* game = GameManager::Instance()) game->PlayCancelSE();
    DeleteOnClose = true;
    Close(true).Subscribe();
}

void StorySelectWindow::LoadUseChapter(const std::string& projectName, std::function<void()> onComplete,
                                       std::vector<std::string> chapterNames) {
    MLCore& core = MLCore::CreateOrGet(projectName, std::move(chapterNames));
    // Kept before the load starts, so that onComplete can already reach the core through Core(),
    // even if it is called at once.
    _mlCore = yk::Ref<MLCore>(&core);
    core.LoadScenario(std::move(onComplete));
}

// The debug window.

void StorySelectWindow::Describe(yk::Type<StorySelectWindow>& type) {
    type.Base<OrvLib::UI::Window>()
        .Field("_chapterDropdown", &StorySelectWindow::_chapterDropdown)
        .Field("_sheetDropdown", &StorySelectWindow::_sheetDropdown)
        .Field("_starter", &StorySelectWindow::_starter)
        .Field("_chapterManifests", &StorySelectWindow::_chapterManifests)
        .Method("OnTapStart", &StorySelectWindow::OnTapStart);
}

// Reads the first data entry of the chapter and no other; without a chapter or an entry the list
// is empty. The order is that of the dropdown's rows, so OnSheetSelect can use a row number as an
// index into it.
std::vector<std::string> StorySelectWindow::SheetNames() const {
    std::vector<std::string> names;
    if (!_chapter || _chapter->DataList().empty()) return names;
    for (const auto& sheet : _chapter->DataList().front()->ImportGridList()) names.push_back(sheet->SheetName());
    return names;
}

// Scenarios handed over earlier take precedence over the manifests. The starter receives them
// before its load begins, and the final Renew fills the sheet list and gives the starter a name to
// play. The chapter dropdown gets its options before its listener, so filling it does not call
// OnChapterSelect.
void StorySelectWindow::Start() {
    if (!_scenarios && !_chapterManifests.empty())
        _scenarios = ImportFromContent(_chapterManifests, [] { return PlayerName(); });
    AdvEngineStarter* starter = _starter.Get();
    if (starter) {
        starter->SetScenarios(_scenarios);
        starter->StartRoutine(starter->LoadEngineAsync([] { Debug::Log("Load Error"); }));
    }
    const bool hasChapters = _scenarios && !_scenarios->Chapters().empty();
    // The first chapter matches the first row of the dropdown, which is filled below in the same
    // order.
    _chapter = hasChapters ? _scenarios->Chapters().front() : nullptr;
    if (auto* chapters = _chapterDropdown.Get()) {
        chapters->ClearOptions();
        std::vector<std::string> options;
        if (_scenarios) {
            for (const auto& chapter : _scenarios->Chapters()) options.push_back("Chapter" + chapter->ChapterName());
        }
        chapters->AddOptions(options);
        chapters->onValueChanged.AddListener([this](int index) { OnChapterSelect(index); });
    }
    if (auto* sheets = _sheetDropdown.Get())
        sheets->onValueChanged.AddListener([this](int index) { OnSheetSelect(index); });
    Renew();
}

// The row number is an index into the chapters, as the options were added in that order. One
// outside the range keeps the current chapter and its sheets.
void StorySelectWindow::OnChapterSelect(int index) {
    if (!_scenarios || index < 0 || index >= static_cast<int>(_scenarios->Chapters().size())) return;
    _chapter = _scenarios->Chapters()[static_cast<std::size_t>(index)];
    Renew();
}

// A filled list shows its first sheet, and a pick of the row already shown is not announced: that sheet is the one
// to play until another is picked, where a name that no sheet of the chapter has would play nothing.
void StorySelectWindow::Renew() {
    const auto names = SheetNames();
    if (auto* sheets = _sheetDropdown.Get()) {
        sheets->ClearOptions();
        sheets->AddOptions(names);
    }
    // A chapter without sheets leaves the earlier name in place, which is "Start" if nothing was
    // picked before, and the starter still receives it.
    if (!names.empty()) _sheetName = names.front();
    if (auto* starter = _starter.Get()) starter->SetStartScenario(_sheetName);
}

// A pick just changes what the starter will play; nothing starts until OnTapStart. The names are
// read afresh, so the index is checked against the current chapter's sheets.
void StorySelectWindow::OnSheetSelect(int index) {
    const auto names = SheetNames();
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    _sheetName = names[static_cast<std::size_t>(index)];
    if (auto* starter = _starter.Get()) starter->SetStartScenario(_sheetName);
}

void StorySelectWindow::OnTapStart() {
    if (auto* starter = _starter.Get()) starter->StartEngine();
    Close(true).Subscribe();
}

// The debug scene.

void StoryDebugScene::SetArgument(OrvLib::Modules::SceneManagement::SceneArgument /*argument*/) {
    Debug::Log("StoryDebugScene: SetArgument");
}

yk::Observable<yk::Unit> StoryDebugScene::Initialize() {
    Debug::Log("StoryDebugScene: Initialize");
    return Done();
}

yk::Observable<yk::Unit> StoryDebugScene::Prepare(bool /*isSceneBack*/) {
    Debug::Log("StoryDebugScene: Prepare");
    return Done();
}

void StoryDebugScene::Enter(bool /*isSceneBack*/) {
    // The transition left the screen under the fade panel: the scene shows itself, as every scene does.
    if (auto* fade = FadePanel::Instance()) fade->FadeOut().Subscribe();
    Debug::Log("StoryDebugScene: Enter");
}

yk::Observable<yk::Unit> StoryDebugScene::Leave() {
    throw NotImplementedError();
}

void StoryDebugScene::Reload() {
    throw NotImplementedError();
}

YK_COMPONENT(StoryScene)
YK_COMPONENT(StorySelectPopup)
YK_COMPONENT(StorySelectWindow)
YK_COMPONENT(StoryDebugScene)

}  // namespace story
