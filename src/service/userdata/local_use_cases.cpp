/*
 * Connects the account and settings entities to their stored records. Initialize subscribes to an
 * entity's save, load and delete streams, then raises the first load through that same entity.
 * Both loads turn a read failure into a fresh record, while failures in saving or deleting are not
 * caught here.
 */
#include "service/userdata/local_use_cases.h"

#include <filesystem>
#include <optional>

#include "platform/os/log.h"

namespace userdata {

namespace {

/// Renames a damaged file to its name plus ".bad", so that the next save starts afresh beside it.
void SetAside(ILocalDataRepository& localData, const std::string& fileName) {
    // Only the disk repository can give a path to rename; for another implementation the cast
    // yields null and nothing is moved.
    auto* disk = dynamic_cast<OrvCA::LocalData::LocalDataRepository*>(&localData);
    if (!disk) return;
    const std::filesystem::path path = disk->FilePathOf(fileName);
    std::error_code error;
    // With an error code passed in, a failed rename does not throw, so the load still goes on to a
    // fresh record.
    std::filesystem::rename(path, path.string() + ".bad", error);
}

/// The stored record, or none when its file is damaged: that is logged and set aside, for a new record to start
/// afresh.
template <OrvCA::LocalData::LocalRecord T>
std::optional<T> LoadOrSetAside(ILocalDataRepository& localData) {
    try {
        return localData.Get<T>();
    } catch (const std::exception& error) {
        yk::Log::Warning("The saved {} could not be read ({}); it is kept aside and starts afresh", T::kFileName,
                         error.what());
        SetAside(localData, std::string(T::kFileName));
        return std::nullopt;
    }
}

}  // namespace

AccountUseCase::AccountUseCase(std::shared_ptr<AccountEntity> entity, std::shared_ptr<ILocalDataRepository> localData)
    : _entity(std::move(entity)), _localData(std::move(localData)) {}

void AccountUseCase::Initialize() {
    _subscriptions.Add(_entity->SaveAsObservable().Subscribe([this](const yk::Unit&) { Save(); }));
    _subscriptions.Add(_entity->LoadAsObservable().Subscribe([this](const yk::Unit&) { Load(); }));
    _subscriptions.Add(_entity->DeleteAsObservable().Subscribe([this](const yk::Unit&) { Delete(); }));
    // Has to follow the subscriptions: this only raises the load stream, and the handler added
    // above does the reading.
    _entity->Load();
}

void AccountUseCase::Save() {
    _localData->Save(_entity->Account());
}

void AccountUseCase::Load() {
    std::optional<Account> loaded = LoadOrSetAside<Account>(*_localData);
    // Empty here means that reading threw, so the title's notice is not raised for a record that
    // was read but holds no user id.
    if (!loaded) _entity->NoteDamagedSave();
    Account stored = std::move(loaded).value_or(Account{});
    // Must run before BeginSignUp, because SetUserID clears the sign-up key and name. A stored
    // record with an empty UserID and the key "k1" gets "k1" put back below, so SigningUp is true
    // again after a restart; with a UserID present the stored key is left out.
    _entity->SetUserID(stored.UserID);
    _entity->SetEULADateTime(stored.EULADateTime);
    if (!_entity->HasAccount()) _entity->BeginSignUp(stored.SignUpKey, stored.SignUpName);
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
    // Each load puts a new record object into the entity, so a pointer kept from before it no
    // longer reaches what Save writes.
    _entity->Initialize(LoadOrSetAside<SystemData>(*_localData).value_or(SystemData{}));
}

void SystemDataUseCase::Delete() {
    _localData->Delete<SystemData>();
}

}  // namespace userdata
