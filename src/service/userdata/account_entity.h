#pragma once

#include <memory>
#include <utility>

#include "platform/async/observable.h"
#include "service/userdata/local_records.h"

namespace userdata {

/// Holds the device's account record for the run. Saving, loading and deleting are requests on its streams, which
/// the account use case serves synchronously, so the file has been touched when the request returns.
class AccountEntity {
public:
    const userdata::Account& Account() const { return _account; }
    void SetUserID(Text userId) {
        _account.UserID = std::move(userId);
        _account.SignUpKey.reset();
        _account.SignUpName.reset();
        _unknownToServer = false;
    }
    void SetEULADateTime(DateTime agreed) { _account.EULADateTime = agreed; }
    /// True when the account has a user id.
    bool HasAccount() const { return _account.UserID && !_account.UserID->empty(); }
    /// Notes an account about to be asked for; SetUserID with its answer ends it.
    void BeginSignUp(Text key, Text name) {
        _account.SignUpKey = std::move(key);
        _account.SignUpName = std::move(name);
    }
    /// True while an account has been asked for and its id not yet kept.
    bool SigningUp() const { return !HasAccount() && _account.SignUpKey && !_account.SignUpKey->empty(); }

    /// The server answered that it has no account of this id (a fresh server, or its accounts lost); lasts until
    /// another id is set.
    void NoteUnknownToServer() { _unknownToServer = HasAccount(); }
    bool UnknownToServer() const { return _unknownToServer; }
    /// The saved record could not be read and was set aside: once, for the title to tell the player.
    void NoteDamagedSave() { _damagedSave = true; }
    bool TakeDamagedSave() { return std::exchange(_damagedSave, false); }

    void Save() { _save.OnNext({}); }
    void Load() { _load.OnNext({}); }
    /// Forgets the account in memory first, then asks for the file to go.
    void Delete() {
        _account = {};
        _unknownToServer = false;
        _delete.OnNext({});
    }

    yk::Observable<yk::Unit> SaveAsObservable() const { return _save.AsObservable(); }
    yk::Observable<yk::Unit> LoadAsObservable() const { return _load.AsObservable(); }
    yk::Observable<yk::Unit> DeleteAsObservable() const { return _delete.AsObservable(); }

private:
    userdata::Account _account;
    bool _unknownToServer = false;
    bool _damagedSave = false;
    yk::Subject<yk::Unit> _save, _load, _delete;
};

/// Holds the device's settings record; null until it has been loaded. Screens change it in place and ask to save.
/// Deleting asks for the file to go and keeps the record in memory.
class SystemDataEntity {
public:
    const std::shared_ptr<userdata::SystemData>& SystemData() const { return _systemData; }
    void Initialize(userdata::SystemData systemData) {
        _systemData = std::make_shared<userdata::SystemData>(std::move(systemData));
    }

    void Save() { _save.OnNext({}); }
    void Load() { _load.OnNext({}); }
    void Delete() { _delete.OnNext({}); }

    yk::Observable<yk::Unit> SaveAsObserveble() const { return _save.AsObservable(); }
    yk::Observable<yk::Unit> LoadAsObserveble() const { return _load.AsObservable(); }
    yk::Observable<yk::Unit> DeleteAsObserveble() const { return _delete.AsObservable(); }

private:
    std::shared_ptr<userdata::SystemData> _systemData;
    yk::Subject<yk::Unit> _save, _load, _delete;
};

using IAccountEntity = AccountEntity;
using ISystemDataEntity = SystemDataEntity;

}  // namespace userdata
