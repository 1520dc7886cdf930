#include "service/userdata/local_use_cases.h"

#include <filesystem>

#include "platform/os/log.h"

namespace userdata {

namespace {

/// Renames a damaged file to its name plus ".bad", so that the next save starts afresh beside it.
void SetAside(ILocalDataRepository& localData, const std::string& fileName) {
    auto* disk = dynamic_cast<OrvCA::LocalData::LocalDataRepository*>(&localData);
    if (!disk) return;
    const std::filesystem::path path = disk->FilePathOf(fileName);
    std::error_code error;
    std::filesystem::rename(path, path.string() + ".bad", error);
}

/// The stored record; a damaged file is logged, set aside and replaced by a new record.
template <OrvCA::LocalData::LocalRecord T>
T LoadOrStartAfresh(ILocalDataRepository& localData) {
    try {
        return localData.Get<T>();
    } catch (const std::exception& error) {
        yk::Log::Warning("The saved {} could not be read ({}); it is kept aside and starts afresh", T::kFileName,
                         error.what());
        SetAside(localData, std::string(T::kFileName));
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
