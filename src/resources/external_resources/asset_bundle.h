// An asset package: a MessagePack map from asset path to the asset's bytes, opened from memory once its cache file
// has been decrypted. Assets are decoded by type when they are taken out.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/assets/content.h"
#include "platform/assets/data_io.h"
#include "platform/assets/template.h"
#include "platform/objects/game_object.h"
#include "resources/external_resources/asset_info.h"
#include "wire/fields.h"

namespace OrvLib::Modules::ExternalResources {

/// A template object inside a package, as a component type asks for it: the caller instantiates it.
template <class T>
struct ComponentTemplate {
    std::shared_ptr<const yk::TemplateNode> node;

    /// A live copy and its component T.
    T* Instantiate(yk::GameObject* parent = nullptr) const {
        yk::InstantiateOptions options;
        options.parent = parent;
        yk::GameObject* object = yk::Instantiate(*node, options);
        return object ? object->GetComponent<T>() : nullptr;
    }
};

/// How an asset of type T is made from its bytes. Throwing means the asset is not there in that type.
template <class T>
struct BundleAsset {
    using Value = T;
    static std::shared_ptr<T> Decode(std::span<const std::uint8_t> bytes, const std::string&)
        requires wire::Encodable<T>
    {
        return std::make_shared<T>(wire::Deserialize<T>(bytes));
    }
};

/// The catalogue asset: an array of entries keyed by their field names.
template <>
struct BundleAsset<AssetInfoManifest> {
    using Value = AssetInfoManifest;
    static std::shared_ptr<AssetInfoManifest> Decode(std::span<const std::uint8_t> bytes, const std::string&) {
        return std::make_shared<AssetInfoManifest>(wire::Deserialize<std::vector<AssetInfo>>(bytes));
    }
};

template <>
struct BundleAsset<yk::TextAsset> {
    using Value = yk::TextAsset;
    static std::shared_ptr<yk::TextAsset> Decode(std::span<const std::uint8_t> bytes, const std::string& path) {
        return std::make_shared<yk::TextAsset>(yk::TextAsset{path, std::string(bytes.begin(), bytes.end())});
    }
};

template <>
struct BundleAsset<yk::DataAsset> {
    using Value = yk::DataAsset;
    static std::shared_ptr<yk::DataAsset> Decode(std::span<const std::uint8_t> bytes, const std::string& path) {
        return std::make_shared<yk::DataAsset>(yk::DataAsset{path, yk::DecodeData(bytes)});
    }
};

/// A component type: the asset is a compiled template whose root carries that component.
template <class T>
    requires std::derived_from<T, yk::Component>
struct BundleAsset<T> {
    using Value = ComponentTemplate<T>;
    static std::shared_ptr<Value> Decode(std::span<const std::uint8_t> bytes, const std::string& path) {
        auto node = yk::TemplateLibrary::Instance().Resolve(yk::DecodeData(bytes), path, path);
        for (const auto& component : node->components)
            if (component.type && component.type->id == typeid(T)) return std::make_shared<Value>(Value{node});
        return nullptr;
    }
};

/// What a load of T delivers: none, or the asset.
template <class T>
using BundleAssetPtr = std::shared_ptr<typename BundleAsset<T>::Value>;

class AssetBundle {
public:
    /// The package held in the bytes; none when they are not a map from path to bytes.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::span<const std::uint8_t> bytes);
    /// The plain bytes of a package (the content build encrypts them whole).
    static std::vector<std::uint8_t> Pack(const std::map<std::string, std::vector<std::uint8_t>>& assets);

    bool Contains(const std::string& assetPath) const;
    std::vector<std::string> GetAllAssetNames() const;

    /// The asset at the path as T; none when it is missing, the package was unloaded, or the bytes are not a T.
    template <class T>
    BundleAssetPtr<T> LoadAsset(const std::string& assetPath) const {
        auto found = _assets.find(assetPath);
        if (found == _assets.end()) return nullptr;
        try {
            return BundleAsset<T>::Decode(found->second, assetPath);
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    /// Forgets the package's bytes. Assets already taken out live on with their holders either way; the flag only
    /// says whether the caller meant to let them go too.
    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const { return _unloaded; }

private:
    std::map<std::string, std::vector<std::uint8_t>> _assets;
    bool _unloaded = false;
};

}  // namespace OrvLib::Modules::ExternalResources
