// The one behaviour that lives for the whole run: what every scene shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/util/singleton.h"
#include "masterdata/master_db_entity.h"
#include "platform/animation/animator.h"
#include "platform/objects/type.h"
#include "platform/ui/canvas.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/user_entities.h"
#include "service/userdata/user_repository.h"
#include "shell/core/app_file_downloader.h"
#include "shell/core/remote_config.h"

namespace Mirrorleaf {
class NovelSoundManager;
}

/// Holds what all scenes share: the master database, the user-data entities and repository, the selected party and
/// the stage being entered, the maintenance flag of the remote configuration, the invisible loading block and the
/// pause-block panel, and the current stamina computed from the stamina record. It sits in the title scene, keeps
/// itself across scene loads and exists once: a later copy deletes itself before it starts.
class GameManager : public OrvLib::Extensions::Behaviour::SingletonBehaviour<GameManager> {
public:
    static void Describe(yk::Type<GameManager>& type);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    std::shared_ptr<const master::MemoryDatabase> DB() const;
    const std::shared_ptr<userdata::UserEntity>& PlayerData() const { return _userEntity; }
    const std::shared_ptr<userdata::UserEntity>& UserEntity() const { return _userEntity; }
    const std::shared_ptr<userdata::AccountEntity>& AccountEntity() const { return _accountEntity; }
    const std::shared_ptr<userdata::UserCharacterListEntity>& Characters() const { return _userCharacterListEntity; }
    const std::shared_ptr<userdata::UserEquipmentListEntity>& Equipments() const { return _userEquipmentListEntity; }
    const std::shared_ptr<userdata::UserStageListEntity>& Stages() const { return _userStageListEntity; }
    const std::shared_ptr<userdata::UserEventStageListEntity>& EventStages() const { return _userEventStageListEntity; }
    const std::shared_ptr<userdata::UserMailListEntity>& MailDatas() const { return _userMailListEntity; }
    const std::shared_ptr<userdata::UserItemListEntity>& ItemData() const { return _userItemListEntity; }
    const std::shared_ptr<userdata::UserStaminaEntity>& StaminaEntity() const { return _userStaminaEntity; }
    const std::shared_ptr<userdata::UserPartyListEntity>& Parties() const { return _userPartyListEntity; }
    const std::shared_ptr<userdata::IUserRepository>& UserRepository() const { return _userRepository; }

    /// The game-wide sound front, found among this object's children at start; null before.
    Mirrorleaf::NovelSoundManager* SoundManager() const;
    void SetSoundManager(Mirrorleaf::NovelSoundManager* soundManager);

    /// Made at start; none before.
    const std::shared_ptr<AppFileDownloader>& FileDownloader() const { return _fileDownloader; }
    void SetFileDownloader(std::shared_ptr<AppFileDownloader> downloader) { _fileDownloader = std::move(downloader); }

    std::int32_t CurrentPartyNum() const { return _currentPartyNum; }
    void SetCurrentPartyNum(std::int32_t index) { _currentPartyNum = index; }
    /// The selected party; an index outside the list throws std::out_of_range.
    const userdata::UserPartyEntity& CurrentParty() const;

    /// A copy, so that it outlives a swap of the database.
    const std::optional<master::Stage>& CurrentStageData() const { return _currentStageData; }
    void SetCurrentStageData(std::optional<master::Stage> stage) { _currentStageData = std::move(stage); }

    bool IsInitializeRemoteConfig() const { return _isInitializeRemoteConfig; }
    void SetIsInitializeRemoteConfig(bool value) { _isInitializeRemoteConfig = value; }
    bool IsMaintenamce() const { return _isMaintenamce; }
    void SetIsMaintenamce(bool value) { _isMaintenamce = value; }

    /// Computed from the stamina record on every read.
    std::uint32_t NowStamina() const;

    /// True only in a debug build with the switch set.
    bool FreeContinueMode() const;
    void SetFreeContinueMode(bool value) { _freeContinueMode = value; }

    /// Both keep the panel invisible and make it take every touch.
    void EnableLoadingPanel();
    void EnableLoadingPanelAlphaZero();
    void DisableLoadingPanel();
    bool LoadingPanelBlocks() const;

    void EnableOnApplicationBlockPanel();
    /// Hands the index to the panel's animation, which hides the panel and lets touches through again.
    void DisableOnApplicationBlockPanel(std::int32_t animIndex);

    void PlayTapSE();
    void PlayOkSE();
    void PlayCancelSE();
    void PlayPageSE();
    void PlaySetSE();
    void PlayTreasureGetSE();
    void PlayMapwalkSE();
    void PlayMapfireSE();
    void PlayEvolutionAnimSE();
    /// 0 great failure, 1 failure, 2 no change, 3 success; any other index plays nothing.
    void PlayUpgradeSE(std::int32_t seIndex);

    void SetPlayerData(const ServerShared::PlayerData& data);
    void AddItem(const ServerShared::UserItem& item);

private:
    static std::string ContentStorageAddress();
    void PlaySystemSe(std::string_view path);
    void ApplyRemoteSettings(shell::ConfigOrigin origin);

    yk::Ref<yk::ui::CanvasGroup> _loadingBlock;
    yk::Ref<yk::ui::CanvasGroup> _onApplicationBlock;
    yk::Ref<yk::anim::Animator> _onApplicationBlockAnimator;
    yk::Ref<yk::Component> _soundManager;

    std::shared_ptr<userdata::UserEntity> _userEntity;
    std::shared_ptr<userdata::AccountEntity> _accountEntity;
    std::shared_ptr<master::IMasterDbEntity> _masterDbEntity;
    std::shared_ptr<userdata::UserCharacterListEntity> _userCharacterListEntity;
    std::shared_ptr<userdata::UserStaminaEntity> _userStaminaEntity;
    std::shared_ptr<userdata::UserEquipmentListEntity> _userEquipmentListEntity;
    std::shared_ptr<userdata::UserStageListEntity> _userStageListEntity;
    std::shared_ptr<userdata::UserEventStageListEntity> _userEventStageListEntity;
    std::shared_ptr<userdata::UserPartyListEntity> _userPartyListEntity;
    std::shared_ptr<userdata::UserItemListEntity> _userItemListEntity;
    std::shared_ptr<userdata::UserMailListEntity> _userMailListEntity;
    std::shared_ptr<userdata::IUserRepository> _userRepository;
    std::shared_ptr<shell::RemoteConfig> _remoteConfig;
    std::shared_ptr<AppFileDownloader> _fileDownloader;

    std::int32_t _currentPartyNum = 0;
    std::optional<master::Stage> _currentStageData;
    bool _isInitializeRemoteConfig = false;
    bool _isMaintenamce = false;
    bool _freeContinueMode = false;
};
