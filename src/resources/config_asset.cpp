#include "resources/config_asset.h"

namespace OrvCA::ConfigAsset {

const ConfigAssetList& Data::DataStore::ConfigAssetDataStore::Assets() const {
    static const ConfigAsset::ConfigAssetList none;
    return ConfigAssetList ? *ConfigAssetList : none;
}

const ConfigAssetList& Data::Repository::ConfigAssetRepository::Assets() const {
    static const ConfigAsset::ConfigAssetList none;
    return ConfigAssetDataStore ? ConfigAssetDataStore->Assets() : none;
}

void Application::Installer::ConfigAssetInstaller::InstallBindings(yk::Container& container) const {
    using Data::DataStore::ConfigAssetDataStore;
    using Data::Repository::ConfigAssetRepository;
    using Data::Repository::IConfigAssetDataStore;
    using Domain::UseCase::IConfigAssetRepository;
    container.BindInstance<ConfigAsset::ConfigAssetList>(_configAssetList);
    container.BindFactory<ConfigAssetDataStore>([](yk::Container& c) {
        auto store = std::make_shared<ConfigAssetDataStore>();
        store->ConfigAssetList = c.Resolve<ConfigAsset::ConfigAssetList>();
        return store;
    });
    container.BindFactory<IConfigAssetDataStore>([](yk::Container& c) { return c.Resolve<ConfigAssetDataStore>(); });
    container.BindFactory<ConfigAssetRepository>([](yk::Container& c) {
        auto repository = std::make_shared<ConfigAssetRepository>();
        repository->ConfigAssetDataStore = c.Resolve<IConfigAssetDataStore>();
        return repository;
    });
    container.BindFactory<IConfigAssetRepository>([](yk::Container& c) { return c.Resolve<ConfigAssetRepository>(); });
}

}  // namespace OrvCA::ConfigAsset
