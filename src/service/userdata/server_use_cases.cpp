/*
 * Carries requests between the user data entities and the server. Each Initialize subscribes its
 * use case to a stream of an entity, so it has to run before a request on that stream can be
 * served. The handlers start coroutines and forget them, and the replies for the snapshot,
 * stamina, login bonus and mission counts are written back into the entities. A request that
 * carries a done is settled through it, with a result or with the error, because the forgotten
 * coroutine has no awaiter. Claiming a login bonus ends in the same snapshot reload that
 * UserUseCase::GetAsync offers to others.
 */
#include "service/userdata/server_use_cases.h"

#include <stdexcept>

#include "framework/debug.h"
#include "platform/os/log.h"

namespace userdata {

namespace {

/// The record a snapshot must hold before anything is applied.
void RequireSnapshot(const out::GetUserOutput& output) {
    if (!output.PlayerData) throw std::runtime_error("the user reply holds no snapshot");
    // Apply dereferences the stamina only after it has emptied lists and updated the user, so a
    // missing record has to be caught here, while the old state is still whole.
    if (!output.PlayerData->Stamina) throw std::runtime_error("the user snapshot holds no stamina");
}

// Copies the campaign's rows in table order. Claim uses the position as the day, so index 0 is day
// 1 and the table has to list a campaign's days in ascending order. An id without rows gives an
// empty vector.
std::vector<master::LoginBonusDetail> DaysOf(const master::MemoryDatabase& db, std::uint32_t loginBonusMasterID) {
    std::vector<master::LoginBonusDetail> days;
    for (const master::LoginBonusDetail& row : db.LoginBonusDetailTable().All())
        if (row.LoginBonusMasterID == loginBonusMasterID) days.push_back(row);
    return days;
}

}  // namespace

UserEntities UserEntities::Make() {
    // The values are matched to the fields by position, so this list has to follow the declaration
    // order in UserEntities. A field added at the end of the struct but not here would compile and
    // stay a null pointer.
    return {std::make_shared<UserEntity>(),
            std::make_shared<UserStaminaEntity>(),
            std::make_shared<UserCharacterListEntity>(),
            std::make_shared<UserPartyListEntity>(),
            std::make_shared<UserEquipmentListEntity>(),
            std::make_shared<UserStageListEntity>(),
            std::make_shared<UserEventStageListEntity>(),
            std::make_shared<UserItemListEntity>(),
            std::make_shared<UserMailListEntity>(),
            std::make_shared<MissionCountEntity>(),
            std::make_shared<LoginBonusDataEntity>()};
}

// Takes the entities from the container instead of making them. It is positional like Make, so
// both lists have to change together with the struct.
UserEntities UserEntities::Resolve(yk::Container& c) {
    return {c.Resolve<UserEntity>(),
            c.Resolve<UserStaminaEntity>(),
            c.Resolve<UserCharacterListEntity>(),
            c.Resolve<UserPartyListEntity>(),
            c.Resolve<UserEquipmentListEntity>(),
            c.Resolve<UserStageListEntity>(),
            c.Resolve<UserEventStageListEntity>(),
            c.Resolve<UserItemListEntity>(),
            c.Resolve<UserMailListEntity>(),
            c.Resolve<MissionCountEntity>(),
            c.Resolve<LoginBonusDataEntity>()};
}

UserUseCase::UserUseCase(std::shared_ptr<const AccountEntity> account, UserEntities entities,
                         std::shared_ptr<IUserRepository> repository)
    : _account(std::move(account)), _entities(std::move(entities)), _repository(std::move(repository)) {}

void UserUseCase::Initialize() {
    // The handler gets the input by reference, while RecoveryStamina takes it by value. The
    // coroutine therefore owns its copy and can still read it after the handler has returned.
    _subscriptions.Add(_entities.user->OnRecoveryStaminaAsObservable().Subscribe(
        [this](const RecoveryStaminaInput& input) { RecoveryStamina(input).Forget(); }));
}

yk::Task<> UserUseCase::GetAsync() {
    // Entities are touched only after the reply has arrived. A failed call throws out of this line
    // and Apply never runs.
    out::GetUserOutput output = co_await _repository->GetAsync(_account->Account().UserID);
    Apply(output);
}

// Contains no await, so the coroutine is not suspended between the first entity written and the
// last.
void UserUseCase::Apply(const out::GetUserOutput& output) {
    RequireSnapshot(output);
    const ServerShared::PlayerData& data = *output.PlayerData;
    const Text& held = _entities.user->ID();
    // This comparison has to come before the user entity is updated, since held refers to the id
    // that the update overwrites. With no id or an empty one held, as before the first load,
    // nothing is cleared. With "a" held, a snapshot for "a" skips the block and one for "b" runs
    // it.
    if (held && !held->empty() && held != data.ID) {
        _entities.characters->Clear();
        _entities.parties->Clear();
        _entities.equipments->Clear();
        _entities.stages->Clear();
        _entities.eventStages->Clear();
        _entities.items->Clear();
        // Mails, mission counts and login-bonus data are not written by the updates below. Without
        // these resets they would go on showing the previous user's values until their own next
        // fetch.
        _entities.mails->Clear();
        _entities.missionCounts->Reset();
        _entities.loginBonus->Reset();
    }
    _entities.user->Update(output);
    _entities.stamina->Update(*data.Stamina);
    _entities.characters->Update(data.Characters);
    _entities.parties->Update(data.Parties);
    _entities.equipments->Update(data.Equipments);
    _entities.stages->Update(data.Stages);
    _entities.eventStages->Update(data.EventStages);
    _entities.items->Update(data.Items);
}

// Nobody awaits this task, so a failure is logged here and goes no further. The entities are
// written only after the reply is in, which leaves them as they were when the call fails.
yk::Task<> UserUseCase::RecoveryStamina(RecoveryStaminaInput input) {
    try {
        out::RecoveryStaminaOutput output =
            co_await _repository->RecoveryStaminaAsync(_account->Account().UserID, input.UseOrb, input.UseItem);
        // The dereference relies on the repository: UserRepository throws on a reply without a
        // stamina record. Any other IUserRepository has to do the same.
        _entities.stamina->Update(*output.AfterUserStamina);
        // The reply holds the balance after the recovery, so it replaces the held number and
        // nothing is subtracted locally.
        _entities.user->UpdateFreeOrb(output.AfterFreeOrb);
        _entities.items->Update(output.AfterUserItems);
    } catch (const yk::TaskCancelled&) {
        // Cancellation is passed on ahead of the general handler, so that it is not logged as a
        // failed recovery.
        throw;
    } catch (const std::exception& error) {
        Debug::LogFormat("Stamina recovery failed: {}", error.what());
    }
}

yk::Task<> UserUseCase::EnterStage(EnterStageInput input) {
    // The empty last argument is the list of character master ids. No entity changes here, and a
    // failed call reaches whoever awaits the task.
    co_await _repository->EnterStageAsync(_account->Account().UserID, input.StageID, input.PartyID,
                                          input.ConsumeStamina, input.UseHpUp, input.UseAtkUp, input.UseSpdUp, {});
}

LoginBonusDataUseCase::LoginBonusDataUseCase(std::shared_ptr<const master::IMasterDbEntity> masterDb,
                                             std::shared_ptr<const AccountEntity> account,
                                             std::shared_ptr<LoginBonusDataEntity> loginBonus,
                                             std::shared_ptr<ILoginBonusDataDataStore> dataStore,
                                             std::shared_ptr<IUserUseCase> userUseCase)
    : _masterDb(std::move(masterDb)),
      _account(std::move(account)),
      _loginBonus(std::move(loginBonus)),
      _dataStore(std::move(dataStore)),
      _userUseCase(std::move(userUseCase)) {}

void LoginBonusDataUseCase::Initialize() {
    _subscriptions.Add(_loginBonus->OnUpdateFromServerAsObservable().Subscribe(
        [this](const ServeRequest& request) { UpdateFromServer(request).Forget(); }));
    _subscriptions.Add(
        _loginBonus->OnGetBonusAsObservable().Subscribe([this](const BonusClaim& claim) { GetBonus(claim).Forget(); }));
}

yk::Task<> LoginBonusDataUseCase::UpdateFromServer(ServeRequest request) {
    try {
        // The data is fetched in full before UpdateData, so a failed fetch leaves the entity's old
        // data in place and reports the error through done.
        LoginBonusData data = co_await _dataStore->GetAsync(_account->Account().UserID);
        _loginBonus->UpdateData(std::move(data));
        // Settled only after the entity is updated, so a requester that resumes on done finds the
        // new data.
        request.done.SetResult();
    } catch (const yk::TaskCancelled&) {
        throw;
    } catch (...) {
        request.done.SetError(std::current_exception());
    }
}

// Wraps Claim so that its exceptions, including a refusal made before any server call, reach the
// claimant through done.
yk::Task<> LoginBonusDataUseCase::GetBonus(BonusClaim claim) {
    try {
        co_await Claim(claim.loginBonusMasterID);
        claim.done.SetResult();
    } catch (const yk::TaskCancelled&) {
        // The catch-all below would otherwise take a cancellation and report it to the claimant as
        // an error.
        throw;
    } catch (...) {
        claim.done.SetError(std::current_exception());
    }
}

yk::Task<> LoginBonusDataUseCase::Claim(std::uint32_t loginBonusMasterID) {
    if (!_loginBonus->CheckCanGet(loginBonusMasterID)) throw std::runtime_error(std::string(kAlreadyClaimedToday));
    // The number of days already claimed doubles as the zero-based index of the next one. With 2
    // claimed, days[2] is the third day.
    const std::uint32_t claimed = _loginBonus->GetCount(loginBonusMasterID);
    const auto db = _masterDb->DB();
    if (!db) throw std::runtime_error("no master database is installed");
    const std::vector<master::LoginBonusDetail> days = DaysOf(*db, loginBonusMasterID);
    // Guards the index below. In a campaign of 7 rows with 7 claimed, 7 >= 7 holds and the message
    // names day 8. A campaign without rows fails here even at 0 claimed.
    if (claimed >= days.size())
        throw std::out_of_range("login bonus " + std::to_string(loginBonusMasterID) + " has no day " +
                                std::to_string(claimed + 1));
    // Refers into the local copy of the rows, which lives in the coroutine and so outlasts the
    // awaits below.
    const master::LoginBonusDetail& day = days[claimed];
    LoginBonusData data = co_await _dataStore->GetBonusAsync(_account->Account().UserID, loginBonusMasterID, day.Type,
                                                             day.ItemID, day.Num);
    _loginBonus->UpdateData(std::move(data));
    // The claim counts as done only after this reload. If the reload fails, the claimant gets an
    // error although the login-bonus data above is already updated.
    co_await _userUseCase->GetAsync();
}

MissionCountsUseCase::MissionCountsUseCase(std::shared_ptr<MissionCountEntity> missionCounts,
                                           std::shared_ptr<IMissionCountsRepository> repository,
                                           std::shared_ptr<const AccountEntity> account)
    : _missionCounts(std::move(missionCounts)), _repository(std::move(repository)), _account(std::move(account)) {}

void MissionCountsUseCase::Initialize() {
    _subscriptions.Add(
        _missionCounts->OnGetAsObservable().Subscribe([this](const ServeRequest& request) { Get(request).Forget(); }));
}

yk::Task<> MissionCountsUseCase::Get(ServeRequest request) {
    try {
        MissionCounts counts = co_await _repository->GetAsync(_account->Account().UserID);
        // Runs before done is settled, so the requester reads the new counts. On a failed fetch
        // the old counts stay and done carries the error.
        _missionCounts->UpdateCounts(counts);
        request.done.SetResult();
    } catch (const yk::TaskCancelled&) {
        throw;
    } catch (...) {
        request.done.SetError(std::current_exception());
    }
}

UserEquipmentUseCase::UserEquipmentUseCase(std::shared_ptr<UserEquipmentListEntity> equipments,
                                           std::shared_ptr<IUserEquipmentRepository> repository)
    : _equipments(std::move(equipments)), _repository(std::move(repository)) {}

void UserEquipmentUseCase::Initialize() {
    _subscriptions.Add(_equipments->OnSellAsObservable().Subscribe([this](const yk::Unit&) { Sell().Forget(); }));
}

yk::Task<> UserEquipmentUseCase::Sell() {
    co_await _repository->SellAsync("");
    Debug::Log("SellComplete");
}

}  // namespace userdata
