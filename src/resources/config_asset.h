// Read-only access to configuration assets: data objects authored as assets and handed to the container in a list,
// which consumers ask for the first asset of a type or for all of a type.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/objects/container.h"

namespace OrvCA::ConfigAsset {

namespace Structure {

/// The base of every configuration asset; a type's assets include those of its derived types.
class ConfigAssetBase {
public:
    virtual ~ConfigAssetBase() = default;
};

template <class TKey, class TValue>
class IKeyListConfigAsset {
public:
    virtual ~IKeyListConfigAsset() = default;
    virtual const TKey& Key() const = 0;
    virtual const std::vector<TValue>& List() const = 0;
};

/// A key with a list of values, both set where the asset is authored.
template <class TKey, class TValue>
class KeyListConfigAsset : public ConfigAssetBase, public IKeyListConfigAsset<TKey, TValue> {
public:
    const TKey& Key() const override { return _key; }
    const std::vector<TValue>& List() const override { return _list; }

protected:
    KeyListConfigAsset(TKey key, std::vector<TValue> list) : _key(std::move(key)), _list(std::move(list)) {}
    TKey _key;
    std::vector<TValue> _list;
};

template <class TKey, class TValue>
class IKeyValueConfigAsset {
public:
    virtual ~IKeyValueConfigAsset() = default;
    virtual const TKey& Key() const = 0;
    virtual const TValue& Value() const = 0;
};

/// A key with one value.
template <class TKey, class TValue>
class KeyValueConfigAsset : public ConfigAssetBase, public IKeyValueConfigAsset<TKey, TValue> {
public:
    const TKey& Key() const override { return _key; }
    const TValue& Value() const override { return _value; }

protected:
    KeyValueConfigAsset(TKey key, TValue value) : _key(std::move(key)), _value(std::move(value)) {}
    TKey _key;
    TValue _value;
};

}  // namespace Structure

using ConfigAssetList = std::vector<std::shared_ptr<Structure::ConfigAssetBase>>;

/// The assets of a list that are of type T, in list order; `Get` is the first and throws when there is none.
class ConfigAssetLookup {
public:
    virtual ~ConfigAssetLookup() = default;

    template <class T>
    std::vector<std::shared_ptr<T>> GetList() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& asset : Assets())
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) found.push_back(std::move(typed));
        return found;
    }
    template <class T>
    std::shared_ptr<T> Get() const {
        for (const auto& asset : Assets())
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) return typed;
        throw std::out_of_range("no configuration asset of the type asked for");
    }
    virtual const ConfigAssetList& Assets() const = 0;
};

namespace Data::Repository {

class IConfigAssetDataStore : public ConfigAssetLookup {};

}  // namespace Data::Repository

namespace Domain::UseCase {

class IConfigAssetRepository : public ConfigAssetLookup {};

}  // namespace Domain::UseCase

namespace Data::DataStore {

class ConfigAssetDataStore final : public Repository::IConfigAssetDataStore {
public:
    std::shared_ptr<const ConfigAssetList> ConfigAssetList;
    const ConfigAsset::ConfigAssetList& Assets() const override;
};

}  // namespace Data::DataStore

namespace Data::Repository {

/// Forwards to its data store.
class ConfigAssetRepository final : public Domain::UseCase::IConfigAssetRepository {
public:
    std::shared_ptr<IConfigAssetDataStore> ConfigAssetDataStore;
    const ConfigAsset::ConfigAssetList& Assets() const override;
};

}  // namespace Data::Repository

namespace Application::Installer {

/// Binds its list, a data store over it and a repository over that, one instance each.
class ConfigAssetInstaller {
public:
    explicit ConfigAssetInstaller(ConfigAsset::ConfigAssetList configAssetList)
        : _configAssetList(std::make_shared<ConfigAsset::ConfigAssetList>(std::move(configAssetList))) {}
    const ConfigAsset::ConfigAssetList& ConfigAssetList() const { return *_configAssetList; }
    void InstallBindings(yk::Container& container) const;

private:
    std::shared_ptr<ConfigAsset::ConfigAssetList> _configAssetList;
};

}  // namespace Application::Installer

}  // namespace OrvCA::ConfigAsset
