// The game's story scene and the screens around it: the scene plays the label its argument names and goes to stage
// select when the label ends; the select popup has the server record a story as read before it opens the scene; a
// debug window picks any imported sheet; a debug scene shell.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/popups/window.h"
#include "masterdata/records.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/user_repository.h"
#include "shell/core/app_scene.h"
#include "story/scenario/import_scenarios.h"

namespace story {

class AdvEngine;
class AdvEngineStarter;
class MLCore;

/// Reads the chapters that the manifests list from the game's content, the player's name resolving in every sheet.
std::shared_ptr<ImportScenarios> ImportFromContent(const std::vector<std::string>& manifests,
                                                   ParamManager::PlayerNameSource playerName);

class StoryScene : public AppSceneBase {
public:
    static void Describe(yk::Type<StoryScene>& type);

    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    void Reload() override;

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnTapSkip(bool isOn);
    void OnTapSkipStop();

    AdvEngine* Engine() const { return _engine.Get(); }
    bool LeftForStageSelect() const { return _leftForStageSelect; }

private:
    yk::Routine CheckStartLabel();
    void GoToStageSelect();

    yk::Ref<AdvEngine> _engine;
    yk::Ref<AdvEngineStarter> _starter;
    yk::Ref<yk::ui::Toggle> _skipButton;
    std::vector<std::string> _chapterManifests;
    bool _leftForStageSelect = false;
    std::map<std::string, float> _groupVolumes;
};

/// Confirms a story stage: the server records it as read, then the story scene opens on its sheet.
class StorySelectPopup : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<StorySelectPopup>& type);

    void SelectStage(master::Stage stage) { _stage = std::move(stage); }
    void Start() override;
    yk::Task<> OnTapYes();
    void OnTapNo();

private:
    yk::Ref<yk::ui::Button> _yesButton;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::optional<master::Stage> _stage;
    bool _canTap = false;
};

/// A debug window that plays any imported sheet. Without scenarios handed to it, it reads the chapters that its
/// manifests list when it starts.
class StorySelectWindow : public OrvLib::UI::Window {
public:
    static void Describe(yk::Type<StorySelectWindow>& type);

    void SetScenarios(std::shared_ptr<ImportScenarios> scenarios) { _scenarios = std::move(scenarios); }
    void Start() override;
    void OnChapterSelect(int index);
    void Renew();
    void OnSheetSelect(int index);
    void OnTapStart();
    /// Points the story façade at a project of chapters, keeps it, and loads the project.
    void LoadUseChapter(const std::string& projectName, std::function<void()> onComplete,
                        std::vector<std::string> chapterNames);
    const std::string& SelectedSheetName() const { return _sheetName; }
    MLCore* Core() const { return _mlCore.Get(); }

private:
    std::vector<std::string> SheetNames() const;

    yk::Ref<yk::ui::Dropdown> _chapterDropdown;
    yk::Ref<yk::ui::Dropdown> _sheetDropdown;
    std::shared_ptr<ImportScenarios> _scenarios;
    std::vector<std::string> _chapterManifests;
    yk::Ref<AdvEngineStarter> _starter;
    std::shared_ptr<ChapterData> _chapter;
    std::string _sheetName = "Start";
    yk::Ref<MLCore> _mlCore;
};

/// The debug scene that holds the story select window; it shows itself on entering and cannot be left.
class StoryDebugScene : public OrvLib::Modules::SceneManagement::SceneBase {
public:
    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    void Reload() override;
};

}  // namespace story
