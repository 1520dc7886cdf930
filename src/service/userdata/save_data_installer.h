#pragma once

#include <functional>
#include <memory>

#include "platform/objects/container.h"
#include "resources/local_data_repository.h"

namespace userdata {

using LocalDataFactory = std::function<std::shared_ptr<OrvCA::LocalData::ILocalDataRepository>(yk::Container&)>;

/// Binds the user-data layer into the application's one container, each class as one instance under its
/// interfaces: the user entities, the snapshot, mission and login-bonus use cases, the repositories and data stores
/// in use, the device's record files (made by `makeLocalData`; its start hook, if it has one, runs before the saves
/// are loaded), and the account and settings entities with their use cases, which load the saves when the container
/// starts. The connection context and the master-data entity must be bound in the same container.
void InstallSaveData(yk::Container& container, LocalDataFactory makeLocalData);

}  // namespace userdata
