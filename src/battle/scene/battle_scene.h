// The battle scene: a stage and the party in it, the end of the stage and its report, and the controls around it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/scene/battle_rules.h"
#include "engine/player/player_manager.h"
#include "masterdata/master_db_entity.h"
#include "outgame/sortie/battle_scene_arg.h"
#include "platform/assets/template.h"
#include "platform/async/task.h"
#include "platform/objects/type.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_repository.h"
#include "shell/core/app_scene.h"

namespace audio {
class AudioClip;
}
namespace render {
struct Sprite;
}
namespace yk::ui {
class Graphic;
}
namespace yk::stage {
class RigCamera;
class SpriteRenderer;
}  // namespace yk::stage
namespace TorvaneEngine {
class BackGroundController;
namespace GamePlay {
class Player;
}
}  // namespace TorvaneEngine

namespace battle {

/// Where the party enters a stage; every stage template holds one.
class StageEnterPoint final : public yk::Component {};

/// Builds the chosen stage with the chosen party when it enters, and ends it once: when the goal is touched, the
/// last enemy falls or the last boss falls, it waits for the clear's music and fade, awards the experience and rank
/// points, judges the three missions, reports the clear (opening the next stage) and opens the result. Around the
/// fight it offers the pause window, pauses when the app goes to the background, and swaps members on request.
class BattleScene final : public AppSceneBase, public TorvaneEngine::IPartyScene {
public:
    static void Describe(yk::Type<BattleScene>& type);

    void SetArgument(OrvLib::Modules::SceneManagement::SceneArgument argument) override;
    yk::Observable<yk::Unit> Initialize() override;
    yk::Observable<yk::Unit> Prepare(bool isSceneBack) override;
    void Enter(bool isSceneBack) override;
    yk::Observable<yk::Unit> Leave() override;
    [[noreturn]] void Reload() override;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool pauseStatus) override;

    std::vector<int>& CharacterIndex() override { return _characterIndex; }
    void OnSwapCharacter(int pos) override;
    std::vector<yk::GameObject*> SubCharacterButtons() override;
    void OnTapPause();

    const std::optional<sortie::BattleArgument>& Argument() const { return _arg; }
    const std::vector<yk::Ref<TorvaneEngine::GamePlay::Player>>& Players() const { return _players; }
    int CurrentPlayerIndex() const { return _currentPlayerIndex; }
    bool IsGoal() const { return _goal; }
    /// True once the clear has been reported and the result opened.
    bool IsReported() const { return _reported; }
    /// True for a stage of the event.
    bool IsEventStage() const { return _event; }

private:
    void LoadCharactrerWF();
    void LoadCharacters();
    void LoadCharacterSkin(TorvaneEngine::GamePlay::Player& player, const userdata::UserCharacterEntity& character);
    static std::string GetCharacterPrefabPath(std::uint32_t characterID);
    const userdata::UserPartyEntity& CurrentParty() const;
    std::shared_ptr<userdata::UserCharacterEntity> FindCharacter(const std::optional<std::string>& id) const;
    const userdata::UserEquipmentEntity* FindEquipment(const std::optional<std::string>& id) const;
    std::optional<std::array<bool, 3>> ClearedMissions() const;

    void OnTouchGoal(const void* sender, const TorvaneEngine::EventActionArgs& args);
    void OnBossGoal(const void* sender, const TorvaneEngine::EventActionArgs& args);
    void EndControls();
    yk::Routine ClearSequence();
    yk::Task<> OnGoal();
    void KeepFirstBoxPending();
    void OpenResult(std::uint32_t gained, const std::array<bool, 3>& missionFlags,
                    std::vector<std::shared_ptr<userdata::UserCharacterEntity>> before,
                    std::vector<std::uint32_t> beforeExp, std::vector<std::uint32_t> beforeLevel);
    /// No swap can be made now: no party or no swapping, a window over the battle, or the member in play busy.
    bool SwapRefused();
    /// The portraits' shades show whether a swap can be made.
    void ShowSwapLock();
    bool PauseWindowOpen() const;
    void OpenPauseWindow();
    void Grey(yk::GameObject& button);

    yk::TemplateRef _stageClearPopup;
    yk::Ref<yk::stage::SpriteRenderer> _bgRenderer;
    yk::Ref<yk::GameObject> _camera;
    yk::Ref<yk::stage::RigCamera> _confiner;
    yk::Ref<TorvaneEngine::BackGroundController> _backGroundController;
    yk::Ref<yk::GameObject> _pauseButton;
    yk::Ref<yk::GameObject> _popupCanvas;
    std::vector<yk::Ref<yk::GameObject>> _subCharacter;
    std::vector<yk::Ref<yk::ui::Graphic>> _swapShades;  // one a portrait, over its face
    std::shared_ptr<audio::AudioClip> _bgm_Normal, _bgm_Boss, _bgm_Goal, _bgm_Result;
    yk::Ref<yk::GameObject> _stageClearFadeImage;

    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserPartyListEntity> _userPartyListEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<userdata::UserStageListEntity> _userStageListEntity;
    std::shared_ptr<userdata::UserEventStageListEntity> _userEventStageListEntity;
    std::shared_ptr<userdata::SystemDataEntity> _systemDataEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<userdata::UserEntity> _userEntity;

    std::optional<sortie::BattleArgument> _arg;  // an event's argument is kept with its row as a stage
    bool _event = false;
    yk::Ref<yk::GameObject> _stage;
    glm::vec3 _stageEnterPos{0.0f};
    std::vector<yk::Ref<TorvaneEngine::GamePlay::Player>> _players;
    int _currentPlayerIndex = 0;
    std::vector<std::shared_ptr<render::Sprite>> _characterWFs;
    std::vector<int> _characterIndex;
    bool _goal = false;
    bool _clearing = false;  // the clear sequence has started; later touches of the goal are ignored
    bool _reported = false;
    yk::Ref<yk::GameObject> pausePopup;
};

}  // namespace battle
