#pragma once

#include <memory>

#include "masterdata/master_db_entity.h"
#include "platform/async/observable.h"
#include "platform/objects/container.h"
#include "service/userdata/account_entity.h"
#include "service/userdata/list_entities.h"
#include "service/userdata/progress_entities.h"
#include "service/userdata/server_data_stores.h"
#include "service/userdata/user_repository.h"

namespace userdata {

/// The entities that hold the user's server-side data, as one bundle.
struct UserEntities {
    std::shared_ptr<UserEntity> user;
    std::shared_ptr<UserStaminaEntity> stamina;
    std::shared_ptr<UserCharacterListEntity> characters;
    std::shared_ptr<UserPartyListEntity> parties;
    std::shared_ptr<UserEquipmentListEntity> equipments;
    std::shared_ptr<UserStageListEntity> stages;
    std::shared_ptr<UserEventStageListEntity> eventStages;
    std::shared_ptr<UserItemListEntity> items;
    std::shared_ptr<UserMailListEntity> mails;
    std::shared_ptr<MissionCountEntity> missionCounts;
    std::shared_ptr<LoginBonusDataEntity> loginBonus;

    /// Fresh entities, for tests and tools.
    static UserEntities Make();
    static UserEntities Resolve(yk::Container& container);
};

/// Reloads the user's whole snapshot into the entities, and serves the user entity's stamina recoveries.
class IUserUseCase {
public:
    virtual ~IUserUseCase() = default;
    /// Fetches the snapshot for the local account and writes it into the entities in one step. A failed call, or
    /// a reply without a snapshot or stamina record, fails the task and changes nothing. When the snapshot belongs
    /// to another user than the one held, the lists, login-bonus data and counters are emptied first.
    virtual yk::Task<> GetAsync() = 0;
};

class UserUseCase final : public IUserUseCase, public yk::IInitializable {
public:
    UserUseCase(std::shared_ptr<const AccountEntity> account, UserEntities entities,
                std::shared_ptr<IUserRepository> repository);

    void Initialize() override;
    yk::Task<> GetAsync() override;
    /// Enters a stage with no character ids; nothing calls it.
    yk::Task<> EnterStage(EnterStageInput input);

private:
    yk::Task<> RecoveryStamina(RecoveryStaminaInput input);
    void Apply(const out::GetUserOutput& output);

    std::shared_ptr<const AccountEntity> _account;
    UserEntities _entities;
    std::shared_ptr<IUserRepository> _repository;
    yk::CompositeSubscription _subscriptions;
};

/// Serves the login-bonus entity's fetches and claims. A claim is refused while today's day is taken or when the
/// campaign has no row for the next day; a successful one is followed by a snapshot refresh, since its reply holds
/// no balances. A failure nobody awaits goes to the error log.
class LoginBonusDataUseCase final : public yk::IInitializable {
public:
    LoginBonusDataUseCase(std::shared_ptr<const master::IMasterDbEntity> masterDb,
                          std::shared_ptr<const AccountEntity> account,
                          std::shared_ptr<LoginBonusDataEntity> loginBonus,
                          std::shared_ptr<ILoginBonusDataDataStore> dataStore,
                          std::shared_ptr<IUserUseCase> userUseCase);
    void Initialize() override;

private:
    yk::Task<> UpdateFromServer(ServeRequest request);
    yk::Task<> GetBonus(BonusClaim claim);
    yk::Task<> Claim(std::uint32_t loginBonusMasterID);

    std::shared_ptr<const master::IMasterDbEntity> _masterDb;
    std::shared_ptr<const AccountEntity> _account;
    std::shared_ptr<LoginBonusDataEntity> _loginBonus;
    std::shared_ptr<ILoginBonusDataDataStore> _dataStore;
    std::shared_ptr<IUserUseCase> _userUseCase;
    yk::CompositeSubscription _subscriptions;
};

/// Serves the mission counters' requests.
class MissionCountsUseCase final : public yk::IInitializable {
public:
    MissionCountsUseCase(std::shared_ptr<MissionCountEntity> missionCounts,
                         std::shared_ptr<IMissionCountsRepository> repository,
                         std::shared_ptr<const AccountEntity> account);
    void Initialize() override;

private:
    yk::Task<> Get(ServeRequest request);

    std::shared_ptr<MissionCountEntity> _missionCounts;
    std::shared_ptr<IMissionCountsRepository> _repository;
    std::shared_ptr<const AccountEntity> _account;
    yk::CompositeSubscription _subscriptions;
};

/// Would sell equipment on the list's notice; the notice names no piece, so it sells the empty id. Not bound.
class UserEquipmentUseCase final : public yk::IInitializable {
public:
    UserEquipmentUseCase(std::shared_ptr<UserEquipmentListEntity> equipments,
                         std::shared_ptr<IUserEquipmentRepository> repository);
    void Initialize() override;
    yk::Task<> Sell();

private:
    std::shared_ptr<UserEquipmentListEntity> _equipments;
    std::shared_ptr<IUserEquipmentRepository> _repository;
    yk::CompositeSubscription _subscriptions;
};

/// Refused claims carry this message.
inline constexpr std::string_view kAlreadyClaimedToday = "すでに本日のボーナスを取得しています";

}  // namespace userdata
