/*
 * Registers the user-data layer in a container as factories that look up their own dependencies
 * when they run. A use case may therefore be bound ahead of the entities and repositories it
 * needs, as long as nothing is resolved before the installer has finished. Mission counts show the
 * full chain: the use case takes a repository, which takes a resolver, which takes a store, which
 * takes the connection context. The local part, with the account and settings, is bound last.
 */
#include "service/userdata/save_data_installer.h"

#include "service/userdata/local_use_cases.h"
#include "service/userdata/server_use_cases.h"

namespace userdata {

namespace {

/// Binds Impl, made by `make`, and the same instance under each interface.
template <class Impl, class... Interfaces, class Make>
void BindShared(yk::Container& container, Make make) {
    // The factories below resolve Impl instead of calling `make` again, which is what keeps the
    // interfaces on the same object. With no interfaces given, the fold expands to nothing and
    // Impl is bound under its own type alone.
    container.BindFactory<Impl>(std::function<std::shared_ptr<Impl>(yk::Container&)>(std::move(make)));
    (container.BindFactory<Interfaces>(
         [](yk::Container& c) -> std::shared_ptr<Interfaces> { return c.Resolve<Impl>(); }),
     ...);
}

/// Runs the local-data repository's start hook at its place among the others, whatever class implements it.
class LocalDataStart final : public yk::IInitializable {
public:
    explicit LocalDataStart(std::shared_ptr<ILocalDataRepository> repository) : _repository(std::move(repository)) {}
    void Initialize() override {
        // The repository interface does not promise a hook, so it is looked for at run time. The
        // cast yields null for a class without one, and for a null pointer, and then nothing runs.
        if (auto* hook = dynamic_cast<yk::IInitializable*>(_repository.get())) hook->Initialize();
    }

private:
    std::shared_ptr<ILocalDataRepository> _repository;
};

// AccountEntity is bound here but also resolved by factories in InstallSaveData, so the user,
// mission and login-bonus use cases depend on this step as much as the local ones do.
void InstallLocal(yk::Container& container) {
    container.Bind<AccountEntity>();
    container.Bind<SystemDataEntity>();
    BindShared<AccountUseCase>(container, [](yk::Container& c) {
        return std::make_shared<AccountUseCase>(c.Resolve<AccountEntity>(), c.Resolve<ILocalDataRepository>());
    });
    BindShared<SystemDataUseCase>(container, [](yk::Container& c) {
        return std::make_shared<SystemDataUseCase>(c.Resolve<SystemDataEntity>(), c.Resolve<ILocalDataRepository>());
    });
}

}  // namespace

void InstallSaveData(yk::Container& container, LocalDataFactory makeLocalData) {
    container.Bind<UserEntity>();
    container.Bind<UserStaminaEntity>();
    container.Bind<UserCharacterListEntity>();
    container.Bind<UserPartyListEntity>();
    container.Bind<UserEquipmentListEntity>();
    container.Bind<UserStageListEntity>();
    container.Bind<UserEventStageListEntity>();
    container.Bind<UserMailListEntity>();
    container.Bind<UserItemListEntity>();
    container.Bind<MissionCountEntity>();
    container.Bind<LoginBonusDataEntity>();

    BindShared<UserUseCase, IUserUseCase>(container, [](yk::Container& c) {
        return std::make_shared<UserUseCase>(c.Resolve<AccountEntity>(), UserEntities::Resolve(c),
                                             c.Resolve<IUserRepository>());
    });
    BindShared<MissionCountsUseCase>(container, [](yk::Container& c) {
        return std::make_shared<MissionCountsUseCase>(
            c.Resolve<MissionCountEntity>(), c.Resolve<IMissionCountsRepository>(), c.Resolve<AccountEntity>());
    });
    // Takes the user use case by its interface, which leads back to the UserUseCase instance bound
    // above.
    BindShared<LoginBonusDataUseCase>(container, [](yk::Container& c) {
        return std::make_shared<LoginBonusDataUseCase>(
            c.Resolve<master::IMasterDbEntity>(), c.Resolve<AccountEntity>(), c.Resolve<LoginBonusDataEntity>(),
            c.Resolve<ILoginBonusDataDataStore>(), c.Resolve<IUserUseCase>());
    });
    BindShared<UserRepository, IUserRepository>(container, [](yk::Container& c) {
        return std::make_shared<UserRepository>(c.Resolve<service::IRpcContext>());
    });
    BindShared<MissionCountsRepository, IMissionCountsRepository>(container, [](yk::Container& c) {
        return std::make_shared<MissionCountsRepository>(c.Resolve<IMissionCountDataStoreResolver>());
    });
    // The caller's factory decides the class, so the interface is the only type bound.
    // `makeLocalData` is moved from here and must not be used further down.
    container.BindFactory<ILocalDataRepository>(std::move(makeLocalData));
    // Has to stay ahead of InstallLocal, whose use cases load the saves, because the start hook
    // must run before they do.
    BindShared<LocalDataStart>(container, [](yk::Container& c) {
        return std::make_shared<LocalDataStart>(c.Resolve<ILocalDataRepository>());
    });
    BindShared<UserMailRepository, IUserMailRepository>(container, [](yk::Container& c) {
        return std::make_shared<UserMailRepository>(c.Resolve<service::IRpcContext>());
    });
    BindShared<MissionContsDataStoreResolver, IMissionCountDataStoreResolver>(container, [](yk::Container& c) {
        return std::make_shared<MissionContsDataStoreResolver>(c.Resolve<IMissionCountDataStore>());
    });
    BindShared<MissionCountsFromServerDataStore, IMissionCountDataStore>(container, [](yk::Container& c) {
        return std::make_shared<MissionCountsFromServerDataStore>(c.Resolve<service::IRpcContext>());
    });
    BindShared<LoginBonusDataFromServerDataStore, ILoginBonusDataDataStore>(container, [](yk::Container& c) {
        return std::make_shared<LoginBonusDataFromServerDataStore>(c.Resolve<service::IRpcContext>());
    });
    InstallLocal(container);
}

}  // namespace userdata
