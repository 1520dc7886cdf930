// The catalogue of the asset-package pipeline: one entry per file that it manages, with its group, its cache name,
// its size and digest, and for files inside a package that package and its dependencies. The content build fills
// sizes and digests; devices read it. File names and the name rule bind every device cache and content server.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/fields.h"

namespace OrvLib::Modules::ExternalResources {

class AssetBundleInfo {
public:
    AssetBundleInfo() = default;
    explicit AssetBundleInfo(std::string assetBundleName) : _assetBundleName(std::move(assetBundleName)) {}

    const std::string& AssetBundleName() const { return _assetBundleName; }
    /// Direct dependencies only; never none.
    const std::vector<std::string>& Dependencies() const { return _dependencies; }
    void SetDependencies(std::optional<std::vector<std::string>> dependencies) {
        _dependencies = std::move(dependencies).value_or(std::vector<std::string>{});
    }

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("_assetBundleName", &AssetBundleInfo::_assetBundleName),
                            wire::Field("_dependencies", &AssetBundleInfo::_dependencies));
    }

private:
    std::string _assetBundleName;
    std::vector<std::string> _dependencies;
};

class AssetInfo {
public:
    AssetInfo() = default;
    /// Used by the content build: "\" becomes "/" in the path, and the file name follows from the path.
    AssetInfo(std::string_view resourcePath, std::optional<std::string> groupName, std::string tag);

    const std::string& ResourcePath() const { return _resourcePath; }
    const std::optional<std::string>& GroupName() const { return _groupName; }
    const std::string& Tag() const { return _tag; }
    /// The name on the server and in the cache, without ".package".
    const std::string& FileName() const { return _fileName; }
    std::int64_t FileSize() const { return _fileSize; }
    const std::string& FileHash() const { return _fileHash; }
    const std::optional<AssetBundleInfo>& AssetBundle() const { return _assetBundle; }
    bool IsAssetBundle() const { return _assetBundle && !_assetBundle->AssetBundleName().empty(); }

    void SetAssetBundleInfo(std::optional<AssetBundleInfo> assetBundleInfo);
    /// Size and MD5 of the built file; a missing file is logged and changes nothing.
    void SetFileInfo(const std::string& filePath);

    bool operator==(const AssetInfo& other) const { return _resourcePath == other._resourcePath; }

    static constexpr auto Describe() {
        return wire::Fields(
            wire::Field("_resourcePath", &AssetInfo::_resourcePath), wire::Field("_groupName", &AssetInfo::_groupName),
            wire::Field("_tag", &AssetInfo::_tag), wire::Field("_fileName", &AssetInfo::_fileName),
            wire::Field("_fileSize", &AssetInfo::_fileSize), wire::Field("_fileHash", &AssetInfo::_fileHash),
            wire::Field("_assetBundle", &AssetInfo::_assetBundle));
    }

private:
    void SetFileName();

    std::string _resourcePath;
    std::optional<std::string> _groupName;
    std::string _tag;
    std::string _fileName;
    std::int64_t _fileSize = 0;
    std::string _fileHash;
    std::optional<AssetBundleInfo> _assetBundle;
};

/// Raised when two entries of a catalogue share a resource path.
class DuplicateKeyException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetInfoManifest {
public:
    static constexpr std::string_view ManifestFileName = "AssetInfoManifest.asset";
    /// The catalogue's own package: its file name without extension, lower case.
    static std::string AssetBundleName();

    AssetInfoManifest() = default;
    explicit AssetInfoManifest(std::vector<AssetInfo> assetInfos) : _assetInfos(std::move(assetInfos)) {}

    const std::vector<AssetInfo>& AssetInfos() const { return _assetInfos; }
    /// All entries for no or an empty group; an unknown group gives none.
    std::vector<AssetInfo> GetAssetInfos(const std::optional<std::string>& groupName);
    const AssetInfo* GetAssetInfo(const std::string& resourcesPath);
    /// Throws DuplicateKeyException for a resource path given twice.
    void BuildCache(bool forceUpdate);
    /// The entry that describes the catalogue itself.
    static AssetInfo GetManifestAssetInfo();
    /// For the content build: sizes and digests of the built packages, reporting (path, i / n) as it goes.
    void SetAssetBundleFileInfo(const std::string& assetBundlePath,
                                const std::function<void(const std::string&, float)>& progress);

    static constexpr auto Describe() {
        return wire::Fields(wire::Field("_assetInfos", &AssetInfoManifest::_assetInfos));
    }

private:
    std::vector<AssetInfo> _assetInfos;
    std::optional<std::map<std::string, std::vector<std::size_t>>> _assetInfoByGroupName;
    std::optional<std::map<std::string, std::size_t>> _assetInfoByResourcesPath;
};

}  // namespace OrvLib::Modules::ExternalResources
