#include "resources/external_resources/asset_bundle_manager.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

#include "framework/runtime/engine_console.h"
#include "framework/runtime/stream_routines.h"
#include "framework/util/path_utility.h"
#include "platform/async/worker.h"
#include "platform/os/files.h"
#include "resources/file_utility.h"

namespace OrvLib::Modules::ExternalResources {
namespace fs = std::filesystem;
using Extensions::Utility::EnginePathUtility;
using Extensions::Utility::PathUtility;
using Utilities::Rx::CancellationToken;

namespace {

using Clock = std::chrono::steady_clock;

/// Runs `onEnd` however the routine that holds it ends.
struct AtEnd {
    std::function<void()> onEnd;
    ~AtEnd() {
        if (onEnd) onEnd();
    }
};

/// Runs attempts of an operation until one ends within the time limit. Each time-out is announced; after the
/// retry count of them, or on any other failure, the failure goes to the error stream and the stream ends without
/// a value. A cancelled token ends it quietly. The running attempt is dropped (and a transfer aborted) in every
/// case but success.
template <class V>
yk::Routine Attempts(yk::Observer<V> observer, std::weak_ptr<AssetBundleManager> weak, AssetInfo assetInfo,
                     std::function<yk::Observable<V>()> attempt, CancellationToken token, std::function<void()> onEnd) {
    AtEnd atEnd{std::move(onEnd)};
    int timeouts = 0;
    for (;;) {
        std::chrono::milliseconds limit{}, delay{};
        int retryCount = 0;
        {
            auto self = weak.lock();
            if (!self) co_return;
            limit = self->TimeoutLimit;
            delay = self->RetryDelaySeconds;
            retryCount = self->RetryCount;
        }
        std::optional<yk::StreamEnd<V>> end;
        {
            Networking::HeldAwait<V> running(yk::Guarded([&] { return attempt(); }));
            const auto deadline = Clock::now() + limit;
            while (!running.IsDone()) {
                if (token.IsCancellationRequested()) co_return;
                if (Clock::now() >= deadline) break;
                co_await yk::NextFrame{};
            }
            if (running.IsDone()) end = running.Result();
        }
        auto self = weak.lock();
        if (!self) co_return;
        if (end) {
            if (end->Failed()) {
                self->OnError(end->error);
            } else if (end->last) {
                observer.OnNext(*end->last);
            }
            co_return;
        }
        auto timeout = std::make_exception_ptr(TimeoutException());
        self->OnTimeout(assetInfo, timeout);
        if (++timeouts >= retryCount) {
            self->OnError(timeout);
            co_return;
        }
        self.reset();
        const auto resume = Clock::now() + delay;
        while (Clock::now() < resume) {
            if (token.IsCancellationRequested()) co_return;
            co_await yk::NextFrame{};
        }
    }
}

std::string FailedToLoad(const std::string& file, const std::string& name) {
    return fmt::format("Failed to load AssetBundle!\nFile : {0}\nAssetBundleName : {1}", file, name);
}

}  // namespace

void AssetBundleManager::Initialize(std::string installPath, bool localMode, bool simulateMode,
                                    const std::string& cryptPassword) {
    if (_isInitialized) return;
    _installPath = std::move(installPath);
    _localMode = localMode;
    // Simulation reads the project's own files and exists only inside an editor; a player never simulates.
    (void)simulateMode;
    _simulateMode = false;
    _downloadQueueing.clear();
    _assetBundleCache.clear();
    _cacheQueueing.clear();
    _assetInfosByAssetBundleName.clear();
    _dependencies.clear();
    _aesManaged = Extensions::AESExtension::CreateAesManaged(cryptPassword);
    BuildAssetInfoTable();
    _isInitialized = true;
}

std::string AssetBundleManager::LowerCase(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

CancellationToken AssetBundleManager::CurrentToken() {
    if (!_yieldCancel) _yieldCancel = std::make_shared<Utilities::Rx::YieldCancell>();
    return _yieldCancel->Token();
}

std::string AssetBundleManager::BuildUrl(const std::string& fileName) const {
    std::string url = _remoteUrl;
    if (auto platform = EnginePathUtility::GetPlatformName()) url = PathUtility::Combine(url, *platform);
    return PathUtility::Combine(url, fileName) + std::string(PackageExtension);
}

std::string AssetBundleManager::BuildFilePath(const AssetInfo* assetInfo) const {
    if (!assetInfo || assetInfo->FileName().empty()) return _installPath;
    return PathUtility::Combine(_installPath, assetInfo->FileName()) + std::string(PackageExtension);
}

yk::Observable<yk::Unit> AssetBundleManager::UpdateAssetInfoManifest() {
    return UpdateAssetBundle(AssetInfoManifest::GetManifestAssetInfo());
}

yk::Observable<yk::Unit> AssetBundleManager::UpdateAssetBundle(AssetInfo assetInfo, Progress progress) {
    if (_simulateMode || _localMode) return yk::Return(yk::Unit{});
    std::weak_ptr<AssetBundleManager> weak = Shared();
    return yk::FromCoroutine(
        [weak, assetInfo, progress] { return UpdateAssetBundleInternal(weak, assetInfo, progress); });
}

yk::Routine AssetBundleManager::UpdateAssetBundleInternal(std::weak_ptr<AssetBundleManager> weak, AssetInfo assetInfo,
                                                          Progress progress) {
    std::vector<yk::Observable<yk::Unit>> downloads;
    CancellationToken token;
    {
        auto self = weak.lock();
        if (!self || !assetInfo.AssetBundle()) co_return;
        const std::string name = assetInfo.AssetBundle()->AssetBundleName();
        // A loaded package is never updated.
        if (self->_assetBundleCache.contains(name)) co_return;
        std::vector<std::string> list{name};
        for (auto& dependency : self->GetDependencies(name)) list.push_back(dependency);
        for (const auto& each : list) {
            if (self->_assetBundleCache.contains(each)) self->UnloadAsset(each, true, false);
            auto running = self->_downloadQueueing.find(each);
            if (running != self->_downloadQueueing.end()) {
                downloads.push_back(running->second.stream.AsUnitObservable());
                continue;
            }
            const AssetInfo* first = self->FirstEntryOf(each);
            if (!first) {
                self->OnError(
                    std::make_exception_ptr(std::runtime_error(fmt::format("AssetInfo not found.\n{0}", each))));
                continue;
            }
            auto stream = self->DownloadAssetBundle(*first, progress);
            downloads.push_back(stream.AsUnitObservable());
        }
        token = self->CurrentToken();
    }
    Networking::HeldAwait<yk::Unit> all(yk::WhenAll(std::move(downloads)));
    while (!all.IsDone() && !token.IsCancellationRequested()) co_await yk::NextFrame{};
}

yk::Observable<std::string> AssetBundleManager::DownloadAssetBundle(const AssetInfo& assetInfo, Progress progress) {
    const std::string name = assetInfo.AssetBundle() ? assetInfo.AssetBundle()->AssetBundleName() : std::string();
    const std::string url = BuildUrl(assetInfo.FileName());
    const std::string file = BuildFilePath(&assetInfo);
    const bool plainName = yk::IsPlainFileName(assetInfo.FileName() + std::string(PackageExtension));
    auto id = std::make_shared<int>(0);
    std::weak_ptr<AssetBundleManager> weak = Shared();
    auto forget = [weak, name, id] {
        auto self = weak.lock();
        if (!self) return;
        auto found = self->_downloadQueueing.find(name);
        if (found != self->_downloadQueueing.end() && found->second.id == id) self->_downloadQueueing.erase(found);
    };
    std::function<yk::Observable<std::string>()> attempt = [url, file, progress, name, plainName] {
        // A name from the server that would leave the cache folder is refused before anything is sent.
        if (!plainName)
            return yk::Throw<std::string>(
                std::make_exception_ptr(std::invalid_argument("Package file name leaves its folder: " + url)));
        return FileDownload(url, file, progress).Select([name](const yk::Unit&) { return name; });
    };
    auto token = CurrentToken();
    auto stream = yk::Share(
        yk::FromCoroutine<std::string>([weak, assetInfo, attempt, token, forget](yk::Observer<std::string> observer) {
            return Attempts<std::string>(observer, weak, assetInfo, attempt, token, forget);
        }));
    _downloadQueueing[name] = Pending<std::string>{id, stream};
    return stream;
}

yk::Observable<yk::Unit> AssetBundleManager::FileDownload(std::string url, std::string path, Progress progress) {
    auto request = Networking::EngineWebRequest::Create(yk::net::HttpMethod::Get, std::move(url));
    request->Handler = std::make_shared<AssetBundleDownloadHandler>(path);
    return Networking::EngineWebRequestExtensions::Send(request, std::move(progress)).AsUnitObservable();
}

yk::Observable<AssetInfo> AssetBundleManager::OnTimeOutAsObservable() {
    if (!_onTimeOut) _onTimeOut = std::make_unique<yk::Subject<AssetInfo>>();
    return _onTimeOut->AsObservable();
}

yk::Observable<std::exception_ptr> AssetBundleManager::OnErrorAsObservable() {
    if (!_onError) _onError = std::make_unique<yk::Subject<std::exception_ptr>>();
    return _onError->AsObservable();
}

void AssetBundleManager::OnTimeout(const AssetInfo& assetInfo, std::exception_ptr exception) {
    Debug::LogErrorFormat("[Download Timeout] \n{0}", yk::DescribeException(exception));
    if (_onTimeOut) _onTimeOut->OnNext(assetInfo);
}

void AssetBundleManager::OnError(std::exception_ptr exception) {
    Debug::LogErrorFormat("[Download Error] \n{0}", yk::DescribeException(exception));
    if (_onError) _onError->OnNext(exception);
}

yk::Routine AssetBundleManager::ReadyForDownload() {
    // The desktop players have no reachability report and are taken as always connected.
    co_return;
}

void AssetBundleManager::CleanUnuseCache() {
    std::error_code error;
    if (_simulateMode || !_manifest || _installPath.empty() || !fs::is_directory(_installPath, error)) return;
    fs::path parent = fs::path(_installPath).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, error)) return;
    const auto started = Clock::now();
    std::string report;

    std::set<std::string> kept;
    for (const auto& info : _manifest->AssetInfos())
        kept.insert(PathUtility::ConvertPathSeparator(BuildFilePath(&info)));
    const AssetInfo manifestInfo = AssetInfoManifest::GetManifestAssetInfo();
    kept.insert(PathUtility::ConvertPathSeparator(BuildFilePath(&manifestInfo)));

    // Symbolic links are never followed: a link is a name in this folder, and it goes like a file.
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(_installPath, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_symlink(error) || !it->is_directory(error))
            files.push_back(PathUtility::ConvertPathSeparator(it->path().generic_string()));
    }
    for (const auto& file : files) {
        if (PathUtility::GetExtension(file) != PackageExtension || kept.contains(file)) continue;
        if (!fs::exists(fs::symlink_status(file, error))) continue;
        if (!fs::is_symlink(fs::symlink_status(file, error)))
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
        if (fs::remove(file, error)) report += file + "\n";
    }
    for (const auto& folder : Extensions::Utility::DirectoryUtility::DeleteEmpty(_installPath))
        report += PathUtility::ConvertPathSeparator(folder) + "\n";
    if (report.empty()) return;
    std::chrono::duration<double, std::milli> elapsed = Clock::now() - started;
    Devkit::EngineConsole::Info("Delete unuse cached assetbundles ({0}ms)\n{1}", elapsed.count(), report);
}

void AssetBundleManager::SetManifest(std::shared_ptr<AssetInfoManifest> manifest) {
    _manifest = std::move(manifest);
    BuildAssetInfoTable();
    if (_manifest) CleanUnuseCache();
}

void AssetBundleManager::BuildAssetInfoTable() {
    _assetInfosByAssetBundleName.clear();
    if (_manifest)
        for (const auto& info : _manifest->AssetInfos())
            if (info.IsAssetBundle())
                _assetInfosByAssetBundleName[info.AssetBundle()->AssetBundleName()].push_back(info);
    _assetInfosByAssetBundleName[AssetInfoManifest::AssetBundleName()] = {AssetInfoManifest::GetManifestAssetInfo()};
}

const AssetInfo* AssetBundleManager::FirstEntryOf(const std::string& assetBundleName) const {
    auto found = _assetInfosByAssetBundleName.find(assetBundleName);
    if (found == _assetInfosByAssetBundleName.end() || found->second.empty()) return nullptr;
    return &found->second.front();
}

std::vector<std::string> AssetBundleManager::GetDependencies(const std::string& assetBundleName) const {
    auto found = _dependencies.find(assetBundleName);
    return found == _dependencies.end() ? std::vector<std::string>{} : found->second;
}

const AssetBundleManager::CachedInfo* AssetBundleManager::GetCachedInfo(const std::string& assetBundleName) const {
    auto found = _assetBundleCache.find(assetBundleName);
    if (found == _assetBundleCache.end()) return nullptr;
    for (const auto& dependency : GetDependencies(assetBundleName))
        if (!_assetBundleCache.contains(dependency)) return nullptr;
    return &found->second;
}

AssetBundleManager::Pending<AssetBundleManager::LoadedPackage> AssetBundleManager::OpenFromCache(
    const AssetInfo& assetInfo, const std::string& name) {
    auto id = std::make_shared<int>(0);
    auto delivered = std::make_shared<bool>(false);
    std::weak_ptr<AssetBundleManager> weak = Shared();
    // A successful open stays listed until the loads that wait on it have ended (AcquirePackage takes it off).
    auto forget = [weak, name, id, delivered] {
        auto self = weak.lock();
        if (!self || *delivered) return;
        auto found = self->_cacheQueueing.find(name);
        if (found != self->_cacheQueueing.end() && found->second.id == id) self->_cacheQueueing.erase(found);
    };
    std::function<yk::Observable<LoadedPackage>()> attempt = [weak, assetInfo, name, delivered] {
        return yk::FromCoroutine<std::shared_ptr<AssetBundle>>(
                   [weak, assetInfo](yk::Observer<std::shared_ptr<AssetBundle>> observer) {
                       return LoadAssetBundleFromCache(observer, weak, assetInfo);
                   })
            .Select([name, delivered](const std::shared_ptr<AssetBundle>& bundle) {
                *delivered = bundle != nullptr;
                return LoadedPackage{bundle, name};
            });
    };
    auto token = CurrentToken();
    auto stream = yk::Share(
        yk::FromCoroutine<LoadedPackage>([weak, assetInfo, attempt, token, forget](yk::Observer<LoadedPackage> o) {
            return Attempts<LoadedPackage>(o, weak, assetInfo, attempt, token, forget);
        }));
    _cacheQueueing[name] = Pending<LoadedPackage>{id, stream};
    return _cacheQueueing[name];
}

yk::Routine AssetBundleManager::LoadAssetBundleFromCache(yk::Observer<std::shared_ptr<AssetBundle>> observer,
                                                         std::weak_ptr<AssetBundleManager> weak, AssetInfo assetInfo) {
    std::string file, name;
    std::shared_ptr<const Extensions::AesManaged> aes;
    {
        auto self = weak.lock();
        if (!self) co_return;
        file = self->BuildFilePath(&assetInfo);
        name = assetInfo.AssetBundle() ? assetInfo.AssetBundle()->AssetBundleName() : std::string();
        aes = self->_aesManaged;
    }
    std::optional<Extensions::Bytes> plain;
    if (yk::IsPlainFileName(assetInfo.FileName() + std::string(PackageExtension))) {
        try {
            plain = co_await yk::RunOnWorker([file, aes] {
                auto bytes = yk::ReadFile(file);
                if (!bytes) return std::optional<Extensions::Bytes>();
                return Extensions::AESExtension::Decrypt(*bytes, aes.get());
            });
        } catch (...) {
            plain.reset();
        }
    }
    if (!plain) {
        observer.OnError(std::make_exception_ptr(std::runtime_error(FailedToLoad(file, name))));
        co_return;
    }
    auto bundle = co_await yk::RunOnWorker([plain] { return AssetBundle::LoadFromMemory(*plain); });
    if (!bundle) Debug::LogError(FailedToLoad(file, name));
    observer.OnNext(bundle);
}

yk::Routine AssetBundleManager::AcquirePackage(std::weak_ptr<AssetBundleManager> weak, AssetInfo assetInfo,
                                               std::shared_ptr<std::shared_ptr<AssetBundle>> result) {
    std::vector<std::string> list;
    std::vector<std::unique_ptr<Networking::HeldAwait<LoadedPackage>>> opens;
    // The opens this load waited on, by package name and the id of the stream listed for it.
    std::vector<std::pair<std::string, std::shared_ptr<int>>> awaited;
    // However the load ends (stored, a sibling failed, the wait cancelled), a finished open is no longer listed: a
    // later load would otherwise join its spent stream and never open the package again.
    AtEnd unlist{[weak, &opens, &awaited] {
        auto self = weak.lock();
        if (!self) return;
        for (std::size_t i = 0; i < awaited.size(); ++i) {
            if (!opens[i]->IsDone()) continue;
            auto found = self->_cacheQueueing.find(awaited[i].first);
            if (found != self->_cacheQueueing.end() && found->second.id == awaited[i].second)
                self->_cacheQueueing.erase(found);
        }
    }};
    CancellationToken token;
    {
        auto self = weak.lock();
        if (!self || !assetInfo.IsAssetBundle()) co_return;
        const std::string name = LowerCase(assetInfo.AssetBundle()->AssetBundleName());
        list.push_back(name);
        for (auto& dependency : self->GetDependencies(name)) list.push_back(dependency);
        if (!self->GetCachedInfo(name)) {
            // A package the catalogue does not know cannot be opened: nothing is started for the others either.
            for (const auto& each : list) {
                if (self->_assetBundleCache.contains(each) || self->_cacheQueueing.contains(each)) continue;
                if (!self->FirstEntryOf(each)) {
                    Debug::LogErrorFormat("AssetInfo not found.\n{0}", each);
                    co_return;
                }
            }
            for (const auto& each : list) {
                if (self->_assetBundleCache.contains(each)) continue;
                auto opening = self->_cacheQueueing.find(each);
                const Pending<LoadedPackage> open = opening != self->_cacheQueueing.end()
                                                        ? opening->second
                                                        : self->OpenFromCache(*self->FirstEntryOf(each), each);
                awaited.emplace_back(each, open.id);
                opens.push_back(std::make_unique<Networking::HeldAwait<LoadedPackage>>(open.stream));
            }
        }
        token = self->CurrentToken();
    }
    auto waiting = [&] { return std::ranges::any_of(opens, [](const auto& open) { return !open->IsDone(); }); };
    while (waiting()) {
        if (token.IsCancellationRequested()) co_return;
        co_await yk::NextFrame{};
    }
    auto self = weak.lock();
    if (!self) co_return;
    // Every package of the list must be there before any reference is taken.
    std::map<std::string, std::shared_ptr<AssetBundle>> opened;
    for (const auto& open : opens) {
        auto end = open->Result();
        if (end.Failed() || !end.last || !end.last->first) co_return;
        opened[end.last->second] = end.last->first;
    }
    for (const auto& each : list)
        if (!self->_assetBundleCache.contains(each) && !opened.contains(each)) co_return;
    for (const auto& each : list) {
        auto record = self->_assetBundleCache.find(each);
        if (record != self->_assetBundleCache.end()) {
            ++record->second.ReferencedCount;
        } else {
            self->_assetBundleCache[each] = CachedInfo{opened[each], 1};
        }
    }
    *result = self->_assetBundleCache[list.front()].AssetBundle;
}

void AssetBundleManager::UnloadAsset(const std::string& assetBundleName, bool unloadAllLoadedObjects, bool force) {
    if (_simulateMode) return;
    UnloadDependencies(assetBundleName, unloadAllLoadedObjects, force);
    UnloadAssetBundleInternal(assetBundleName, unloadAllLoadedObjects, force);
}

void AssetBundleManager::UnloadDependencies(const std::string& assetBundleName, bool unloadAllLoadedObjects,
                                            bool force) {
    // The same set that a load counted: the listed dependencies, without recursion, so a cyclic list is harmless.
    // The table keeps its entry for later loads.
    for (const auto& dependency : GetDependencies(assetBundleName))
        UnloadAssetBundleInternal(dependency, unloadAllLoadedObjects, force);
}

void AssetBundleManager::UnloadAssetBundleInternal(const std::string& assetBundleName, bool unloadAllLoadedObjects,
                                                   bool force) {
    auto found = _assetBundleCache.find(assetBundleName);
    if (found == _assetBundleCache.end()) return;
    if (--found->second.ReferencedCount > 0 && !force) return;
    if (auto bundle = std::move(found->second.AssetBundle)) bundle->Unload(unloadAllLoadedObjects);
    _assetBundleCache.erase(found);
}

void AssetBundleManager::UnloadAllAsset(bool unloadAllLoadedObjects) {
    if (_simulateMode) return;
    std::vector<std::string> names;
    for (const auto& [name, info] : _assetBundleCache) names.push_back(name);
    for (const auto& name : names) UnloadAsset(name, unloadAllLoadedObjects, true);
    _assetBundleCache.clear();
}

std::vector<std::pair<std::string, int>> AssetBundleManager::GetLoadedAssetBundleNames() const {
    std::vector<std::pair<std::string, int>> names;
    for (const auto& [name, info] : _assetBundleCache) names.emplace_back(name, info.ReferencedCount);
    return names;
}

}  // namespace OrvLib::Modules::ExternalResources
