// The game's scene manager and the root behaviour of its scenes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/scenes/scene_base.h"
#include "framework/scenes/scene_management.h"
#include "masterdata/master_db_entity.h"
#include "platform/async/task.h"
#include "resources/external_resources/asset_info.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/master_db_repository.h"
#include "service/userdata/progress_entities.h"
#include "service/userdata/server_use_cases.h"
#include "shell/core/scene_args.h"

/// Runs the game's transitions over its scene table. The fade panel covers the screen with a random tip before a
/// scene leaves; once it covers, the in-scene popups go, so no window of the old scene outlives it. Each scene
/// reveals itself when it has entered.
class AppSceneManager : public OrvLib::Modules::SceneManagement::SceneManagement<AppSceneManager> {
protected:
    std::vector<std::pair<OrvLib::Modules::SceneManagement::UniqueComponentType,
                          OrvLib::Modules::SceneManagement::DuplicatedSettings>>
    UniqueComponents() override {
        return {};
    }
    std::map<Scenes, std::string> ScenePaths() override { return Constants::SceneDefinition::ScenePaths(); }
    yk::Observable<yk::Unit> TransitionStart(const OrvLib::Modules::SceneManagement::SceneArgument&) override;
    yk::Observable<yk::Unit> TransitionFinish(const OrvLib::Modules::SceneManagement::SceneArgument&) override;

private:
    friend class OrvLib::Extensions::Behaviour::Singleton<AppSceneManager>;
    AppSceneManager() = default;
};

/// The root of the game's own scenes: an in-scene popup layer for each entry, and a reload of the user's data for
/// the scenes that show it.
class AppSceneBase : public OrvLib::Modules::SceneManagement::SceneBase {
public:
    static void Describe(yk::Type<AppSceneBase>& type);

    /// Builds the in-scene popup layer under this scene's root object. Scenes that enter call it first.
    void Enter(bool isSceneBack) override;

    /// Reloads the user's snapshot; a failure reaches the awaiter after the error filter has had its say.
    yk::Task<> GetUserDatas();
    void TransitionToTitle();
    /// The characters' catalogue entries whose packages are out of date, once each.
    std::vector<OrvLib::Modules::ExternalResources::AssetInfo> GetUpdateAssetBundles();

protected:
    std::shared_ptr<userdata::IUserUseCase> _userUseCase;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<userdata::LoginBonusDataEntity> _loginBonusDataEntity;
    std::shared_ptr<master::IMasterDbRepository> _masterDbRepository;
};

/// A failed task as a stream that completes either way: a scene's phase ends when its work ends.
yk::Observable<yk::Unit> PhaseOf(yk::Task<> task);
