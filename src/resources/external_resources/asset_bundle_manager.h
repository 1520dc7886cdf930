// The package manager behind the external resources: where package files live on the server and in the cache, their
// download with one shared transfer per package, time-outs and retries, the deletion of cache files that the
// catalogue no longer names, and the reference-counted table of opened packages with their dependencies.
// Everything but reading and decrypting a cache file runs on the main thread.
#pragma once

#include <cctype>
#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/debug.h"
#include "framework/runtime/reactive_helpers.h"
#include "framework/util/singleton.h"
#include "platform/async/observable.h"
#include "platform/async/routine.h"
#include "resources/aes_extension.h"
#include "resources/engine_web_request.h"
#include "resources/external_resources/asset_bundle.h"
#include "resources/external_resources/asset_info.h"
#include "resources/file_downloader.h"

namespace OrvLib::Modules::ExternalResources {

class ExternalResources;

enum class AssetBundleTargetFlags : int { Android = 1, iOS = 2, WebGL = 4, Windows = 8, OSX = 16 };

class AssetBundleHelper {
public:
    AssetBundleHelper() = default;
};

/// An attempt that ran past its time limit.
class TimeoutException : public std::runtime_error {
public:
    TimeoutException() : std::runtime_error("The operation has timed out.") {}
};

/// Streams a package into a temporary file beside its cache file; the cache file is replaced only by a complete
/// transfer with a success status.
class AssetBundleDownloadHandler final : public Networking::FileDownloadHandler {
public:
    static constexpr std::size_t ReceiveBufferSize = 262144;
    using FileDownloadHandler::FileDownloadHandler;
};

class AssetBundleManager : public Extensions::Behaviour::Singleton<AssetBundleManager> {
public:
    using Progress = Networking::Progress;

    struct CachedInfo {
        std::shared_ptr<AssetBundle> AssetBundle;
        int ReferencedCount = 1;
    };
    /// An opened package and its name, as the open of one package delivers it.
    using LoadedPackage = std::pair<std::shared_ptr<AssetBundle>, std::string>;

    static constexpr std::string_view PackageExtension = ".package";

    /// Longest time one download attempt, or one open from the cache, may take.
    std::chrono::milliseconds TimeoutLimit{60000};
    /// Attempts that may time out before the failure is passed on.
    int RetryCount = 3;
    std::chrono::milliseconds RetryDelaySeconds{2000};

    /// Only the first call has an effect. An empty password leaves packages to the shared cipher.
    void Initialize(std::string installPath, bool localMode, bool simulateMode, const std::string& cryptPassword);
    bool IsInitialized() const { return _isInitialized; }
    void SetUrl(std::string remoteUrl) { _remoteUrl = std::move(remoteUrl); }
    void RegisterYieldCancel(std::shared_ptr<Utilities::Rx::YieldCancell> yieldCancel) {
        _yieldCancel = std::move(yieldCancel);
    }
    const std::string& InstallPath() const { return _installPath; }

    /// The server address, the platform folder (left out where the platform has none) and the file name, with
    /// ".package".
    std::string BuildUrl(const std::string& fileName) const;
    /// The cache file of the entry; the cache folder itself for no entry or an empty file name.
    std::string BuildFilePath(const AssetInfo* assetInfo) const;

    /// Downloads the catalogue's own package. Completes at once in local or simulate mode.
    yk::Observable<yk::Unit> UpdateAssetInfoManifest();
    /// Downloads the entry's package and every dependency it lists, joining downloads already running. Never fails:
    /// failures go to the time-out and error streams.
    yk::Observable<yk::Unit> UpdateAssetBundle(AssetInfo assetInfo, Progress progress = nullptr);

    yk::Observable<AssetInfo> OnTimeOutAsObservable();
    yk::Observable<std::exception_ptr> OnErrorAsObservable();
    void OnTimeout(const AssetInfo& assetInfo, std::exception_ptr exception);
    void OnError(std::exception_ptr exception);

    /// Waits while the device reports no network; a desktop always has one.
    yk::Routine ReadyForDownload();
    /// Deletes the ".package" files under the cache folder that the catalogue does not name, then empty folders.
    void CleanUnuseCache();

    /// One value, the asset or none, then completion. Opens the package and each dependency it lists (one open per
    /// package however many loads ask), and adds one reference to each. With autoUnLoad the references are given
    /// back at once, keeping the asset taken out.
    template <class T>
    yk::Observable<BundleAssetPtr<T>> LoadAsset(AssetInfo assetInfo, std::string assetPath, bool autoUnLoad) {
        std::weak_ptr<AssetBundleManager> weak = Shared();
        return yk::FromCoroutine<BundleAssetPtr<T>>(
            [weak, assetInfo, assetPath, autoUnLoad](yk::Observer<BundleAssetPtr<T>> observer) {
                return LoadAssetInternal<T>(observer, weak, assetInfo, assetPath, autoUnLoad);
            });
    }

    /// Stores the catalogue, rebuilds the package table and deletes cache files it no longer names.
    void SetManifest(std::shared_ptr<AssetInfoManifest> manifest);
    std::vector<std::string> GetDependencies(const std::string& assetBundleName) const;
    void SetDependencies(std::map<std::string, std::vector<std::string>> dependencies) {
        _dependencies = std::move(dependencies);
    }
    /// The package's record when it and every dependency it lists are open.
    const CachedInfo* GetCachedInfo(const std::string& assetBundleName) const;

    /// Gives back one reference of the package and of each dependency it lists; a package closes at 0, or at once
    /// with force.
    void UnloadAsset(const std::string& assetBundleName, bool unloadAllLoadedObjects, bool force);
    /// Closes every package whatever its count.
    void UnloadAllAsset(bool unloadAllLoadedObjects);
    std::vector<std::pair<std::string, int>> GetLoadedAssetBundleNames() const;

private:
    friend class Extensions::Behaviour::Singleton<AssetBundleManager>;
    friend class ExternalResources;
    AssetBundleManager() = default;

    /// A shared stream of an operation in progress, told apart from a later one for the same package.
    template <class V>
    struct Pending {
        std::shared_ptr<int> id;
        yk::Observable<V> stream;
    };

    static std::string LowerCase(std::string_view text);
    Utilities::Rx::CancellationToken CurrentToken();
    void BuildAssetInfoTable();
    const AssetInfo* FirstEntryOf(const std::string& assetBundleName) const;
    void UnloadDependencies(const std::string& assetBundleName, bool unloadAllLoadedObjects, bool force);
    void UnloadAssetBundleInternal(const std::string& assetBundleName, bool unloadAllLoadedObjects, bool force);

    static yk::Routine UpdateAssetBundleInternal(std::weak_ptr<AssetBundleManager> weak, AssetInfo assetInfo,
                                                 Progress progress);
    yk::Observable<std::string> DownloadAssetBundle(const AssetInfo& assetInfo, Progress progress);
    static yk::Observable<yk::Unit> FileDownload(std::string url, std::string path, Progress progress);
    /// Starts opening the package from its cache file and lists the open in `_cacheQueueing`; the load that waited on
    /// it takes it off the list.
    Pending<LoadedPackage> OpenFromCache(const AssetInfo& assetInfo, const std::string& name);
    static yk::Routine LoadAssetBundleFromCache(yk::Observer<std::shared_ptr<AssetBundle>> observer,
                                                std::weak_ptr<AssetBundleManager> weak, AssetInfo assetInfo);
    /// Opens what the entry's package needs and adds a reference to it and each listed dependency; `result` is the
    /// package, or stays none when anything failed.
    static yk::Routine AcquirePackage(std::weak_ptr<AssetBundleManager> weak, AssetInfo assetInfo,
                                      std::shared_ptr<std::shared_ptr<AssetBundle>> result);

    template <class T>
    static yk::Routine LoadAssetInternal(yk::Observer<BundleAssetPtr<T>> observer,
                                         std::weak_ptr<AssetBundleManager> weak, AssetInfo assetInfo,
                                         std::string assetPath, bool autoUnLoad) {
        auto package = std::make_shared<std::shared_ptr<AssetBundle>>();
        co_await AcquirePackage(weak, assetInfo, package);
        BundleAssetPtr<T> value;
        auto self = weak.lock();
        if (self && *package) {
            const std::string name = LowerCase(assetInfo.AssetBundle()->AssetBundleName());
            value = (*package)->template LoadAsset<T>(assetPath);
            if (!value)
                Debug::LogErrorFormat("[AssetBundle Load Error]\nAssetBundleName = {0}\nAssetPath = {1}", name,
                                      assetPath);
            if (autoUnLoad) self->UnloadAsset(name, false, false);
        }
        observer.OnNext(value);
        observer.OnCompleted();
    }

    std::shared_ptr<AssetInfoManifest> _manifest;
    std::string _installPath;
    std::string _remoteUrl;
    std::map<std::string, Pending<std::string>> _downloadQueueing;
    std::map<std::string, CachedInfo> _assetBundleCache;
    std::map<std::string, Pending<LoadedPackage>> _cacheQueueing;
    std::map<std::string, std::vector<AssetInfo>> _assetInfosByAssetBundleName;
    std::map<std::string, std::vector<std::string>> _dependencies;
    std::shared_ptr<Utilities::Rx::YieldCancell> _yieldCancel;
    bool _simulateMode = false;
    bool _localMode = false;
    std::unique_ptr<yk::Subject<AssetInfo>> _onTimeOut;
    std::unique_ptr<yk::Subject<std::exception_ptr>> _onError;
    std::shared_ptr<const Extensions::AesManaged> _aesManaged;
    bool _isInitialized = false;
};

}  // namespace OrvLib::Modules::ExternalResources
