#include "service/userdata/local_use_cases.h"

#include "platform/os/log.h"

namespace userdata {

namespace {

/// The stored record; a damaged file is logged, set aside and replaced by a new record.
template <LocalRecord T>
T LoadOrStartAfresh(ILocalDataRepository& localData) {
    try {
        return localData.Get<T>();
    } catch (const std::exception& error) {
        yk::Log::Warning("The saved {} could not be read ({}); it is kept as {}.bad and starts afresh", T::kFileName,
                         error.what(), T::kFileName);
        localData.SetAside(T::kFileName);
        return T{};
    }
}

}  // namespace

AccountUseCase::AccountUseCase(std::shared_ptr<AccountEntity> entity, std::shared_ptr<ILocalDataRepository> localData)
    : _entity(std::move(entity)), _localData(std::move(localData)) {}

void AccountUseCase::Initialize() {
    _subscriptions.Add(_entity->SaveAsObservable().Subscribe([this](const yk::Unit&) { Save(); }));
    _subscriptions.Add(_entity->LoadAsObservable().Subscribe([this](const yk::Unit&) { Load(); }));
    _subscriptions.Add(_entity->DeleteAsObservable().Subscribe([this](const yk::Unit&) { Delete(); }));
    _entity->Load();
}

void AccountUseCase::Save() {
    _localData->Save(_entity->Account());
}

void AccountUseCase::Load() {
    Account stored = LoadOrStartAfresh<Account>(*_localData);
    _entity->SetUserID(stored.UserID);
    _entity->SetEULADateTime(stored.EULADateTime);
}

void AccountUseCase::Delete() {
    _localData->Delete<Account>();
}

SystemDataUseCase::SystemDataUseCase(std::shared_ptr<SystemDataEntity> entity,
                                     std::shared_ptr<ILocalDataRepository> localData)
    : _entity(std::move(entity)), _localData(std::move(localData)) {}

void SystemDataUseCase::Initialize() {
    _subscriptions.Add(_entity->SaveAsObserveble().Subscribe([this](const yk::Unit&) { Save(); }));
    _subscriptions.Add(_entity->LoadAsObserveble().Subscribe([this](const yk::Unit&) { Load(); }));
    _subscriptions.Add(_entity->DeleteAsObserveble().Subscribe([this](const yk::Unit&) { Delete(); }));
    _entity->Load();
}

void SystemDataUseCase::Save() {
    // Before the first load there is nothing to write.
    if (const auto& record = _entity->SystemData()) _localData->Save(*record);
}

void SystemDataUseCase::Load() {
    _entity->Initialize(LoadOrStartAfresh<SystemData>(*_localData));
}

void SystemDataUseCase::Delete() {
    _localData->Delete<SystemData>();
}

}  // namespace userdata
