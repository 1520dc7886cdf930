/*
 * Turns a resource path and optional package name into the file name an entry is stored under, and
 * answers catalogue lookups by group or path. The file name is derived state, recomputed when an
 * entry is constructed or its package info changes. The lookup tables are built on the first query
 * and hold positions in the entry list, so they must be rebuilt with force once that list changes.
 */
#include "resources/external_resources/asset_info.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "framework/debug.h"
#include "framework/util/path_utility.h"
#include "framework/util/string_extensions.h"
#include "resources/file_utility.h"

namespace OrvLib::Modules::ExternalResources {

using Extensions::StringExtensions;
using Extensions::Utility::PathUtility;

AssetInfo::AssetInfo(std::string_view resourcePath, std::optional<std::string> groupName, std::string tag)
    : _resourcePath(PathUtility::ConvertPathSeparator(resourcePath)),
      _groupName(std::move(groupName)),
      _tag(std::move(tag)) {
    SetFileName();
}

void AssetInfo::SetAssetBundleInfo(std::optional<AssetBundleInfo> assetBundleInfo) {
    _assetBundle = std::move(assetBundleInfo);
    SetFileName();
}

void AssetInfo::SetFileName() {
    if (_resourcePath.empty()) return;
    // Tested before the package case because the catalogue's own entry also carries a package; in
    // the other order its name would become a hash.
    if (PathUtility::GetFileName(_resourcePath) == AssetInfoManifest::ManifestFileName) {
        _fileName = "AssetInfoManifest";
        return;
    }
    // Every file of a package shares the package's name.
    if (IsAssetBundle()) {
        _fileName = StringExtensions::GetHash(_assetBundle->AssetBundleName());
        return;
    }
    // Files that differ only in extension share the hash part and are told apart by the appended
    // extension.
    _fileName = StringExtensions::GetHash(PathUtility::GetPathWithoutExtension(_resourcePath)) +
                PathUtility::GetExtension(_resourcePath);
}

// A missing file is logged and leaves the earlier size and hash in place; a file that cannot be
// hashed gets an empty hash.
void AssetInfo::SetFileInfo(const std::string& filePath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath, error)) {
        Debug::LogErrorFormat("File not exists.\nFile : {0}", filePath);
        return;
    }
    _fileSize = static_cast<std::int64_t>(std::filesystem::file_size(filePath, error));
    _fileHash = Extensions::Utility::FileUtility::GetHash(filePath).value_or(std::string());
}

std::string AssetInfoManifest::AssetBundleName() {
    std::string name = PathUtility::GetFileNameWithoutExtension(ManifestFileName);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Entries without a group are filed under the empty string. A duplicate resource path throws
// before the path table is replaced, though the group table has been by then.
void AssetInfoManifest::BuildCache(bool forceUpdate) {
    if (!_assetInfoByGroupName || forceUpdate) {
        std::map<std::string, std::vector<std::size_t>> groups;
        for (std::size_t i = 0; i < _assetInfos.size(); ++i)
            groups[_assetInfos[i].GroupName().value_or(std::string())].push_back(i);
        _assetInfoByGroupName = std::move(groups);
    }
    if (!_assetInfoByResourcesPath || forceUpdate) {
        std::map<std::string, std::size_t> paths;
        for (std::size_t i = 0; i < _assetInfos.size(); ++i)
            if (!paths.emplace(_assetInfos[i].ResourcePath(), i).second)
                throw DuplicateKeyException("An item with the same key has already been added. Key: " +
                                            _assetInfos[i].ResourcePath());
        _assetInfoByResourcesPath = std::move(paths);
    }
}

// No group or an empty one returns the whole list, so ungrouped entries cannot be requested
// separately; an unknown group gives an empty list.
std::vector<AssetInfo> AssetInfoManifest::GetAssetInfos(const std::optional<std::string>& groupName) {
    BuildCache(false);
    if (!groupName || groupName->empty()) return _assetInfos;
    std::vector<AssetInfo> found;
    auto group = _assetInfoByGroupName->find(*groupName);
    if (group == _assetInfoByGroupName->end()) return found;
    for (std::size_t i : group->second) found.push_back(_assetInfos[i]);
    return found;
}

// The pointer refers into the entry list and lasts only until that list is reallocated or
// replaced.
const AssetInfo* AssetInfoManifest::GetAssetInfo(const std::string& resourcesPath) {
    BuildCache(false);
    auto found = _assetInfoByResourcesPath->find(resourcesPath);
    return found == _assetInfoByResourcesPath->end() ? nullptr : &_assetInfos[found->second];
}

AssetInfo AssetInfoManifest::GetManifestAssetInfo() {
    AssetInfo info(ManifestFileName, std::nullopt, std::string());
    info.SetAssetBundleInfo(AssetBundleInfo(AssetBundleName()));
    return info;
}

void AssetInfoManifest::SetAssetBundleFileInfo(const std::string& assetBundlePath,
                                               const std::function<void(const std::string&, float)>& progress) {
    const std::size_t count = _assetInfos.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& info = _assetInfos[i];
        if (!info.AssetBundle() || info.AssetBundle()->AssetBundleName().empty()) continue;
        info.SetFileInfo(PathUtility::Combine(assetBundlePath, info.AssetBundle()->AssetBundleName()));
        // The fraction uses the entry's index: with 4 entries the calls report 0, 0.25, 0.5 and
        // 0.75, and entries without a package report nothing.
        if (progress) progress(info.ResourcePath(), static_cast<float>(i) / static_cast<float>(count));
    }
    BuildCache(true);
}

}  // namespace OrvLib::Modules::ExternalResources
