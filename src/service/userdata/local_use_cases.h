#pragma once

#include <memory>

#include "platform/async/observable.h"
#include "platform/objects/container.h"
#include "resources/local_data_repository.h"
#include "service/userdata/account_entity.h"

namespace userdata {

using OrvCA::LocalData::ILocalDataRepository;

/// Serves the account entity's requests from the device's files, and loads the stored account when the container
/// starts. A file that cannot be read is set aside and the account starts afresh.
class AccountUseCase final : public yk::IInitializable {
public:
    AccountUseCase(std::shared_ptr<AccountEntity> entity, std::shared_ptr<ILocalDataRepository> localData);
    void Initialize() override;

private:
    void Save();
    void Load();
    void Delete();

    std::shared_ptr<AccountEntity> _entity;
    std::shared_ptr<ILocalDataRepository> _localData;
    yk::CompositeSubscription _subscriptions;
};

/// The same for the settings record.
class SystemDataUseCase final : public yk::IInitializable {
public:
    SystemDataUseCase(std::shared_ptr<SystemDataEntity> entity, std::shared_ptr<ILocalDataRepository> localData);
    void Initialize() override;

private:
    void Save();
    void Load();
    void Delete();

    std::shared_ptr<SystemDataEntity> _entity;
    std::shared_ptr<ILocalDataRepository> _localData;
    yk::CompositeSubscription _subscriptions;
};

using IAccountUseCase = AccountUseCase;

}  // namespace userdata
