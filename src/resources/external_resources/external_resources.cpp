/*
 * Keeps the device's asset packages in step with a catalogue by comparing the hash stored for each
 * resource path with the hash the catalogue gives. Initialize comes first: it readies the package
 * manager, routes the manager's timeout and error events here and reads the version file.
 * UpdateManifest then fetches the catalogue and fills the two lookup maps on which checks, updates
 * and unloads rely. UpdateAsset downloads a stale package through the manager and afterwards
 * records its hashes in memory and on disk. Waiting updates watch a shared cancellation source,
 * which is cancelled and replaced when the manager reports a failure.
 */
#include "resources/external_resources/external_resources.h"

#include <filesystem>
#include <stdexcept>

#include "framework/runtime/stream_routines.h"
#include "platform/os/files.h"
#include "resources/aes_extension.h"
#include "resources/file_utility.h"
#include "wire/decode_error.h"
#include "wire/lz4.h"

namespace OrvLib::Modules::ExternalResources {
namespace fs = std::filesystem;
using Extensions::AESExtension;
using Extensions::Utility::PathUtility;

namespace {

// A function-local static is built on first use, so the password can be configured before the
// singleton exists. Initialize is the one reader, so a password set later does not reach the
// manager from here.
std::string& PackagePassword() {
    static std::string password;
    return password;
}

/// The version record as it may come from a file: anything may be missing or nil.
struct VersionRecord {
    // The outer optional catches a missing list and the inner one a nil element, so LoadVersion
    // can tell both from a valid empty list and reject the file.
    std::optional<std::vector<std::optional<ExternalResources::Version::Info>>> infos;
    static constexpr auto Describe() { return wire::Fields(wire::Field("infos", &VersionRecord::infos)); }
};

}  // namespace

void ExternalResources::ConfigurePackagePassword(std::string password) {
    PackagePassword() = std::move(password);
}

// The pointer leads into the vector, so it must not be kept across a Set or Clear: an append may
// move the elements.
const ExternalResources::Version::Info* ExternalResources::VersionTable::Find(const std::string& resourcesPath) const {
    auto found = _index.find(resourcesPath);
    return found == _index.end() ? nullptr : &_infos[found->second];
}

// Replaces in place or appends, so a path keeps its first position. With a at 0 and b at 1,
// setting c files it under index 2 and appends it, while setting a again overwrites slot 0.
void ExternalResources::VersionTable::Set(Version::Info info) {
    // The key is copied out before info is moved from below; an info without a path is filed under
    // the empty key.
    const std::string key = info.resourcesPath.value_or(std::string());
    auto [found, added] = _index.try_emplace(key, _infos.size());
    if (added) {
        _infos.push_back(std::move(info));
    } else {
        _infos[found->second] = std::move(info);
    }
}

// Both containers are emptied together, since an index left behind would point past the end of the
// vector.
void ExternalResources::VersionTable::Clear() {
    _infos.clear();
    _index.clear();
}

// An unknown path, or one outside a package, is logged by the routine and also ends in plain
// completion, so completion alone does not prove that the package is current.
yk::Observable<yk::Unit> ExternalResources::UpdateAsset(std::string resourcesPath, Progress progress) {
    auto& self = Instance();
    if (self._localMode || resourcesPath.empty()) return yk::Return(yk::Unit{});
    std::weak_ptr<ExternalResources> weak = Shared();
    return yk::FromCoroutine(
        [weak, resourcesPath, progress] { return UpdateAssetInternal(weak, resourcesPath, progress); });
}

// The manager is addressed by package name, so the call concerns the whole package and not just
// the resource whose path was given.
void ExternalResources::UnloadAssetBundle(const std::string& externalResourcesPath) {
    if (externalResourcesPath.empty()) return;
    auto& self = Instance();
    if (!self._assetInfoManifest) {
        Debug::LogError("AssetInfoManifest is null.");
        return;
    }
    auto info = self.GetAssetInfo(externalResourcesPath);
    if (!info) {
        Debug::LogErrorFormat("AssetInfo not found.\n{0}", externalResourcesPath);
        return;
    }
    if (!info->IsAssetBundle()) {
        Debug::LogErrorFormat("This file is not an assetBundle.\n{0}", externalResourcesPath);
        return;
    }
    if (self._assetBundleManager)
        self._assetBundleManager->UnloadAsset(info->AssetBundle()->AssetBundleName(), false, false);
}

void ExternalResources::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
    if (auto& manager = Instance()._assetBundleManager) manager->UnloadAllAsset(unloadAllLoadedObjects);
}

std::vector<std::pair<std::string, int>> ExternalResources::GetLoadedAssets() {
    auto& manager = Instance()._assetBundleManager;
    return manager ? manager->GetLoadedAssetBundleNames() : std::vector<std::pair<std::string, int>>{};
}

void ExternalResources::LoadAsset(const std::string&) {
    throw std::logic_error("The method or operation is not implemented.");
}

void ExternalResources::Initialize(std::string resourceDir, std::string installDir, bool localMode) {
    // A repeated call is ignored even if it names other folders or another mode.
    if (_initialized) return;
    _resourceDir = std::move(resourceDir);
    _installDir = std::move(installDir);
    _localMode = localMode;
    _yieldCancel = std::make_shared<Utilities::Rx::YieldCancell>();
    // Called for its effect: it makes the manager exist, so that Shared has an object to hand out
    // on the next step.
    AssetBundleManager::Instance();
    _assetBundleManager = AssetBundleManager::Shared();
    _assetBundleManager->Initialize(_installDir, _localMode, _simulateMode, PackagePassword());
    _assetBundleManager->RegisterYieldCancel(_yieldCancel);
    std::weak_ptr<ExternalResources> weak = Shared();
    // The handlers hold this object weakly; as it owns the manager, a strong reference could form
    // a cycle that keeps both alive.
    Disposable().Add(_assetBundleManager->OnTimeOutAsObservable().Subscribe([weak](const AssetInfo& info) {
        if (auto self = weak.lock()) self->OnTimeout(info);
    }));
    Disposable().Add(_assetBundleManager->OnErrorAsObservable().Subscribe([weak](const std::exception_ptr& error) {
        if (auto self = weak.lock()) self->OnError(error);
    }));
    // Needs the install folder set above, because the version file's path is built from it.
    LoadVersion();
    _initialized = true;
}

// Without a manager the address is dropped and not remembered, so this has to follow Initialize.
void ExternalResources::SetUrl(std::string remoteUrl) {
    if (_assetBundleManager) _assetBundleManager->SetUrl(std::move(remoteUrl));
}

std::vector<AssetInfo> ExternalResources::GetGroupAssetInfos(const std::optional<std::string>& groupName) {
    if (!_assetInfoManifest) return {};
    return _assetInfoManifest->GetAssetInfos(groupName);
}

// Returns a copy, which stays valid when a new catalogue clears the map. Before the first
// catalogue the map is empty and nothing is found.
std::optional<AssetInfo> ExternalResources::GetAssetInfo(const std::string& resourcesPath) const {
    auto found = _assetInfosByResourcePath.find(resourcesPath);
    if (found == _assetInfosByResourcePath.end()) return std::nullopt;
    return found->second;
}

yk::Observable<yk::Unit> ExternalResources::UpdateManifest(Progress) {
    std::weak_ptr<ExternalResources> weak = Shared();
    return yk::FromCoroutine([weak] { return UpdateManifestInternal(weak); });
}

// Works in two stages, first downloading the catalogue's package and then loading the catalogue
// out of it. The new catalogue is installed at the very end, so a failure on the way leaves the
// previous one in use.
yk::Routine ExternalResources::UpdateManifestInternal(std::weak_ptr<ExternalResources> weak) {
    const auto started = Clock::now();
    std::shared_ptr<AssetBundleManager> manager;
    {
        // The strong reference ends with this block, so the routine does not keep the object alive
        // while it waits; it is locked again after the waits.
        auto self = weak.lock();
        if (!self || !self->_assetBundleManager) co_return;
        manager = self->_assetBundleManager;
    }
    const AssetInfo info = AssetInfoManifest::GetManifestAssetInfo();
    bool failed = false;
    {
        Networking::HeldAwait<yk::Unit> update(manager->UpdateAssetInfoManifest());
        while (!update.IsDone()) co_await yk::NextFrame{};
        failed = update.Result().Failed();
    }
    if (failed) co_return;
    BundleAssetPtr<AssetInfoManifest> manifest;
    {
        Networking::HeldAwait<BundleAssetPtr<AssetInfoManifest>> load(
            manager->LoadAsset<AssetInfoManifest>(info, std::string(AssetInfoManifest::ManifestFileName), true));
        // The routine gives up its own hold on the manager before waiting for the load.
        manager.reset();
        while (!load.IsDone()) co_await yk::NextFrame{};
        auto end = load.Result();
        if (end.Failed()) co_return;
        manifest = end.last.value_or(nullptr);
    }
    auto self = weak.lock();
    if (!self) co_return;
    if (!manifest) {
        // The previous catalogue stays; the caller's stream still completes.
        self->Fail("AssetInfoManifest not found.");
        co_return;
    }
    try {
        // Throws if a resource path appears twice. Running it before SetAssetInfoManifest keeps
        // such a catalogue from replacing the current one.
        manifest->BuildCache(false);
    } catch (...) {
        self->Fail(std::current_exception());
        co_return;
    }
    self->SetAssetInfoManifest(manifest);
    Devkit::EngineConsole::Event(ConsoleEventName, ConsoleEventColor, "UpdateManifest: ({0}ms)",
                                 MillisecondsSince(started));
    // By now SetAssetInfoManifest has already given the manager the dependencies of this
    // catalogue.
    self->_assetBundleManager->SetManifest(manifest);
}

void ExternalResources::SetAssetInfoManifest(std::shared_ptr<AssetInfoManifest> manifest) {
    if (!manifest) {
        Debug::LogError("AssetInfoManifest not found.");
        return;
    }
    _assetInfoManifest = std::move(manifest);
    // The maps hold copies of entries, so those of the old catalogue must go, or resources it
    // alone contained would still be found.
    _assetInfosByAssetBundleName.clear();
    _assetInfosByResourcePath.clear();
    std::map<std::string, std::vector<std::string>> dependencies;
    for (const auto& info : _assetInfoManifest->AssetInfos()) {
        // Files outside a package are entered here too, but not in the package map.
        _assetInfosByResourcePath.emplace(info.ResourcePath(), info);
        if (!info.IsAssetBundle()) continue;
        const auto& name = info.AssetBundle()->AssetBundleName();
        // If a and b share package ui and a, listed first, depends on common, the group becomes a,
        // b and the dependencies of ui become common; the list of b is not consulted.
        auto& group = _assetInfosByAssetBundleName[name];
        // The first entry of a package speaks for its dependencies.
        if (group.empty() && !info.AssetBundle()->Dependencies().empty())
            dependencies[name] = info.AssetBundle()->Dependencies();
        group.push_back(info);
    }
    if (_assetBundleManager) _assetBundleManager->SetDependencies(std::move(dependencies));
}

// Compares records only and does not look at the files on disk, unlike CheckAssetBundleVersion.
// With catalogue hashes a=11, b=22, c=33 and stored hashes a=11, b=20, the result is b and c.
std::vector<AssetInfo> ExternalResources::GetUpdateRequired(const std::optional<std::string>& groupName) {
    std::vector<AssetInfo> entries = GetGroupAssetInfos(groupName);
    if (_versions.Empty()) return entries;
    std::vector<AssetInfo> required;
    for (const auto& info : entries) {
        const auto* stored = _versions.Find(info.ResourcePath());
        // A stored info without a hash is an empty optional, which equals no string, so it counts
        // as out of date.
        if (!stored || stored->hash != info.FileHash()) required.push_back(info);
    }
    return required;
}

// A package is current when its file exists and the stored hash of every resource in it matches.
// If a matches but b in the same package does not, the answer is false even when asked about a.
bool ExternalResources::CheckAssetBundleVersion(const AssetInfo& assetInfo) const {
    if (!_assetBundleManager || !assetInfo.IsAssetBundle()) return false;
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined reads as absent, which
    // makes the package out of date.
    if (!fs::exists(_assetBundleManager->BuildFilePath(&assetInfo), error) || _versions.Empty()) return false;
    auto group = _assetInfosByAssetBundleName.find(assetInfo.AssetBundle()->AssetBundleName());
    if (group == _assetInfosByAssetBundleName.end()) return false;
    for (const auto& info : group->second) {
        const auto* stored = _versions.Find(info.ResourcePath());
        if (!stored || stored->hash != info.FileHash()) return false;
    }
    return true;
}

bool ExternalResources::CheckAssetVersion(const std::string& resourcesPath, const std::string& filePath) const {
    std::error_code error;
    if (!fs::exists(filePath, error) || _versions.Empty()) return false;
    auto info = GetAssetInfo(resourcesPath);
    // With no catalogue entry there is no hash to compare against, so the existing file is
    // accepted.
    if (!info) return true;
    const auto* stored = _versions.Find(resourcesPath);
    return stored && stored->hash == info->FileHash();
}

yk::Routine ExternalResources::UpdateAssetInternal(std::weak_ptr<ExternalResources> weak, std::string resourcesPath,
                                                   Progress progress) {
    Utilities::Rx::CancellationToken token;
    std::optional<yk::Observable<yk::Unit>> update;
    {
        auto self = weak.lock();
        if (!self) co_return;
        auto info = self->GetAssetInfo(resourcesPath);
        if (!info) {
            Debug::LogErrorFormat("AssetManageInfo not found.\n{0}", resourcesPath);
            co_return;
        }
        if (!info->IsAssetBundle()) {
            Debug::LogErrorFormat("AssetBundleName is empty.\n{0}", resourcesPath);
            co_return;
        }
        // Reports full progress here because no download runs that could report it.
        if (self->CheckAssetBundleVersion(*info)) {
            if (progress) progress(1.0f);
            co_return;
        }
        // The token is taken before the download starts. A failure raised during the start cancels
        // this source and puts in a new one, so a token fetched afterwards would miss it.
        token = self->CurrentToken();
        update = self->_assetBundleManager->UpdateAssetBundle(*info, progress);
    }
    Networking::HeldAwait<yk::Unit> waiting(*update);
    while (!waiting.IsDone() && !token.IsCancellationRequested()) co_await yk::NextFrame{};
    // A failure anywhere in the download has cancelled the token by now: nothing is recorded then.
    if (!waiting.IsDone() || waiting.Result().Failed() || token.IsCancellationRequested()) co_return;
    if (auto self = weak.lock()) self->UpdateVersion(resourcesPath);
}

// Packages are unloaded before their files are deleted, and the record goes before the files, so
// an interruption in between makes packages count as out of date instead of current.
void ExternalResources::CleanCache() {
    if (_initialized) UnloadAllAssetBundles(false);
    ClearVersion();
    std::error_code error;
    if (!_installDir.empty() && fs::is_directory(_installDir, error)) {
        Extensions::Utility::DirectoryUtility::Clean(_installDir);
        // Makes sure that the folder exists again for later downloads, whether or not the cleaning
        // left it in place.
        fs::create_directories(_installDir, error);
    }
    // This platform keeps no download cache of its own beside the install folder.
}

// The subject is made on first request, and timeouts that happen earlier are not replayed to a
// later subscriber.
yk::Observable<AssetInfo> ExternalResources::OnTimeOutAsObservable() {
    if (!_onTimeOut) _onTimeOut = std::make_unique<yk::Subject<AssetInfo>>();
    return _onTimeOut->AsObservable();
}

yk::Observable<std::exception_ptr> ExternalResources::OnErrorAsObservable() {
    if (!_onError) _onError = std::make_unique<yk::Subject<std::exception_ptr>>();
    return _onError->AsObservable();
}

// Waits are cancelled before the event goes out, so an update that a subscriber starts in response
// gets a token of the new source. In the reverse order that retry would be cancelled at once.
void ExternalResources::OnTimeout(const AssetInfo& assetInfo) {
    CancelAllWaits();
    if (_onTimeOut) _onTimeOut->OnNext(assetInfo);
}

void ExternalResources::OnError(std::exception_ptr exception) {
    CancelAllWaits();
    if (_onError) _onError->OnNext(exception);
}

// Tokens already handed out stay tied to the cancelled source. A new source is needed because
// later waits would otherwise begin cancelled, and the manager must be given it for the same
// reason.
void ExternalResources::CancelAllWaits() {
    if (!_yieldCancel) return;
    _yieldCancel->Dispose();
    _yieldCancel = std::make_shared<Utilities::Rx::YieldCancell>();
    if (_assetBundleManager) _assetBundleManager->RegisterYieldCancel(_yieldCancel);
}

Utilities::Rx::CancellationToken ExternalResources::CurrentToken() {
    if (!_yieldCancel) _yieldCancel = std::make_shared<Utilities::Rx::YieldCancell>();
    return _yieldCancel->Token();
}

std::exception_ptr ExternalResources::Fail(const std::string& message) {
    return Fail(std::make_exception_ptr(std::runtime_error(message)));
}

// Unlike OnError this cancels no waits, so one failed load leaves the others running.
std::exception_ptr ExternalResources::Fail(std::exception_ptr error) {
    Debug::LogException(error);
    if (_onError) _onError->OnNext(error);
    return error;
}

// A null return means success, and assetInfo is written in that case alone.
std::exception_ptr ExternalResources::FindLoadable(const std::string& resourcesPath, AssetInfo& assetInfo) {
    if (!_assetInfoManifest) return Fail("AssetInfoManifest is null.");
    auto info = GetAssetInfo(resourcesPath);
    if (!info) return Fail(fmt::format("AssetInfo not found.\n{0}", resourcesPath));
    if (!info->IsAssetBundle()) return Fail(fmt::format("This file is not an assetBundle.\n{0}", resourcesPath));
    assetInfo = *info;
    return nullptr;
}

void ExternalResources::WriteLine(const std::vector<std::string>& lines) const {
    if (!Devkit::EngineConsole::isDebugBuild()) return;
    std::string text;
    // The break goes before each line but the first: a, an empty line and b become a, two breaks,
    // b, with none at the end.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i];
    Devkit::EngineConsole::Event(ConsoleEventName, ConsoleEventColor, std::string_view(text));
}

std::string ExternalResources::GetVersionFilePath() const {
    return PathUtility::Combine(_installDir, VersionFileName);
}

// A path without a record and a record without a hash both give none.
std::optional<std::string> ExternalResources::StoredHash(const std::string& resourcesPath) const {
    const auto* info = _versions.Find(resourcesPath);
    return info ? info->hash : std::nullopt;
}

void ExternalResources::LoadVersion() {
    _version = Version();
    _versions.Clear();
    const fs::path path = GetVersionFilePath();
    std::error_code error;
    // No file is the normal state of a fresh install, and the record simply stays empty.
    if (!fs::exists(path, error)) return;
    // A file that cannot be read whole is damaged: every package then counts as out of date.
    try {
        auto bytes = yk::ReadFile(path);
        if (!bytes) throw std::runtime_error("cannot read " + path.generic_string());
        std::optional<Extensions::Bytes> plain;
        // A decryption failure is logged here with its own cause, then falls into the empty check
        // below and so into the common handling of a damaged file.
        try {
            plain = AESExtension::Decrypt(*bytes);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        if (!plain || plain->empty()) throw wire::DecodeError("the version file is empty");
        auto stored = wire::Deserialize<std::optional<VersionRecord>>(*plain, wire::Compression::Lz4BlockArray);
        if (!stored || !stored->infos) throw wire::DecodeError("the version file has no infos");
        // Entries are gathered in a local table that replaces the member once all have passed, so
        // no partly read record comes into use.
        VersionTable table;
        for (const auto& info : *stored->infos) {
            if (!info || !info->resourcesPath) throw wire::DecodeError("the version file has an empty entry");
            // Set would silently overwrite the earlier entry, so a repeated path has to be caught
            // before it.
            if (table.Find(*info->resourcesPath))
                throw wire::DecodeError("the version file names " + *info->resourcesPath + " twice");
            table.Set(*info);
        }
        _versions = std::move(table);
        // Keeps the serialisable copy equal to the table; StoredVersion returns it and
        // UpdateVersion writes it.
        _version.infos = _versions.Values();
    } catch (...) {
        Debug::LogException(std::current_exception());
        _version = Version();
        _versions.Clear();
        // Removed so that the next start finds no file, instead of failing on the same one again.
        yk::DeleteFile(path);
    }
}

// Failures are logged and not thrown. The table in memory may then be ahead of the file, in which
// case the next start sees the old hashes.
void ExternalResources::UpdateVersion(const std::string& resourcesPath) {
    std::error_code ignored;
    fs::create_directories(fs::path(GetVersionFilePath()).parent_path(), ignored);
    try {
        auto info = GetAssetInfo(resourcesPath);
        if (!info) {
            Debug::LogWarningFormat("AssetInfo not found.\n{0}", resourcesPath);
            return;
        }
        if (info->IsAssetBundle()) {
            // The resources of a package arrive together, so all are recorded. Recording a alone
            // in a package of a and b would leave CheckAssetBundleVersion answering false.
            for (const auto& each : _assetInfosByAssetBundleName[info->AssetBundle()->AssetBundleName()])
                _versions.Set(Version::Info{each.ResourcePath(), each.FileHash()});
        } else {
            _versions.Set(Version::Info{info->ResourcePath(), info->FileHash()});
        }
        _version.infos = _versions.Values();
        wire::Writer packed;
        // The order is serialise, compress, encrypt, and LoadVersion undoes it in reverse, so a
        // change of format has to be made in both.
        wire::WriteLz4BlockArray(packed, wire::Serialize(_version));
        auto sealed = AESExtension::Encrypt(packed.Data());
        yk::ReplaceFile(GetVersionFilePath(), sealed.value_or(Extensions::Bytes{}));
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

// The record in memory is cleared even when there is no file to delete.
void ExternalResources::ClearVersion() {
    _version = Version();
    _versions.Clear();
    // Before the install folder is known there is no version file of ours to delete.
    if (_installDir.empty()) return;
    const fs::path path = GetVersionFilePath();
    std::error_code error;
    if (!fs::exists(path, error)) return;
    // Adds owner access while keeping the other bits, since some platforms refuse to delete a
    // read-only file.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    // A false result without an error means that the file was already gone, which is not worth
    // logging.
    if (!fs::remove(path, error) && error)
        Debug::LogException(std::make_exception_ptr(std::runtime_error("cannot delete " + path.generic_string())));
}

}  // namespace OrvLib::Modules::ExternalResources
