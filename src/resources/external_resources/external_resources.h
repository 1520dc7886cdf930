// The one entry point of the asset-package pipeline: it fetches the catalogue, tells which resources are out of date
// against the device's version file, updates them, loads assets out of packages and unloads them. Download failures
// end every wait in progress and travel on two event streams; the update streams themselves always complete.
#pragma once

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/debug.h"
#include "framework/runtime/engine_console.h"
#include "framework/runtime/reactive_helpers.h"
#include "framework/util/path_utility.h"
#include "framework/util/singleton.h"
#include "platform/render/color.h"
#include "resources/external_resources/asset_bundle_manager.h"
#include "resources/external_resources/asset_info.h"
#include "wire/fields.h"

namespace OrvLib::Modules::ExternalResources {

class ExternalResources : public Extensions::Behaviour::Singleton<ExternalResources> {
public:
    using Progress = AssetBundleManager::Progress;

    /// The device's record of the hash of every resource last brought up to date.
    struct Version {
        struct Info {
            std::optional<std::string> resourcesPath;
            std::optional<std::string> hash;
            static constexpr auto Describe() {
                return wire::Fields(wire::Field("resourcesPath", &Info::resourcesPath),
                                    wire::Field("hash", &Info::hash));
            }
        };
        std::vector<Info> infos;
        static constexpr auto Describe() { return wire::Fields(wire::Field("infos", &Version::infos)); }
    };

    static constexpr std::string_view ConsoleEventName = "ExternalResources";
    static constexpr render::Color ConsoleEventColor{0.8f, 1.0f, 0.1f, 1.0f};
    static constexpr std::string_view VersionFileName = "ExternalResources.version";

    /// The password of cached packages, from the settings; the content build encrypts with the same one.
    static void ConfigurePackagePassword(std::string password);

    /// An instance exists and has been initialised (asking makes the instance).
    static bool Initialized() { return Instance()._initialized; }
    /// Brings one resource's package up to date; completes at once in local mode or for an empty path.
    static yk::Observable<yk::Unit> UpdateAsset(std::string resourcesPath, Progress progress = nullptr);
    static void UnloadAssetBundle(const std::string& externalResourcesPath);
    static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);
    static std::vector<std::pair<std::string, int>> GetLoadedAssets();
    /// Thumbnails are not served by this pipeline: always throws.
    static void LoadAsset(const std::string& thumbnailName);

    /// The asset at a resource path, updating its package first when needed: one value (the asset or none), then
    /// completion. Fails for no catalogue, a path that is not in it, an entry outside a package or a failed update.
    template <class T>
    static yk::Observable<BundleAssetPtr<T>> LoadAsset(std::string externalResourcesPath, bool autoUnload) {
        std::weak_ptr<ExternalResources> weak = (Instance(), Shared());
        return yk::FromCoroutine<BundleAssetPtr<T>>(
            [weak, externalResourcesPath, autoUnload](yk::Observer<BundleAssetPtr<T>> observer) {
                return LoadAssetRoutine<T>(observer, weak, externalResourcesPath, autoUnload);
            });
    }

    const std::string& InstallDirectory() const { return _installDir; }
    /// The install folder is a folder of the pipeline's own: `CleanCache` empties it. A second call does nothing.
    void Initialize(std::string resourceDir, std::string installDir, bool localMode);
    void SetUrl(std::string remoteUrl);

    /// The catalogue's entries of a group (all for none or empty); empty without a catalogue.
    std::vector<AssetInfo> GetGroupAssetInfos(const std::optional<std::string>& groupName);
    std::optional<AssetInfo> GetAssetInfo(const std::string& resourcesPath) const;
    /// Fetches the catalogue. Completes however it ends; a catalogue that cannot be had keeps the previous one and
    /// is reported on the error stream.
    yk::Observable<yk::Unit> UpdateManifest(Progress progress = nullptr);
    /// The entries of a group whose stored hash is missing or differs, in catalogue order.
    std::vector<AssetInfo> GetUpdateRequired(const std::optional<std::string>& groupName);
    bool CheckAssetBundleVersion(const AssetInfo& assetInfo) const;
    bool CheckAssetVersion(const std::string& resourcesPath, const std::string& filePath) const;
    /// Unloads every package, forgets the version record and empties the install folder.
    void CleanCache();

    yk::Observable<AssetInfo> OnTimeOutAsObservable();
    yk::Observable<std::exception_ptr> OnErrorAsObservable();

    std::string GetVersionFilePath() const;
    void LoadVersion();
    void UpdateVersion(const std::string& resourcesPath);
    void ClearVersion();
    const Version& StoredVersion() const { return _version; }
    std::optional<std::string> StoredHash(const std::string& resourcesPath) const;

private:
    friend class Extensions::Behaviour::Singleton<ExternalResources>;
    ExternalResources() = default;

    /// The working copy of the version record: resource path to its info, in insertion order.
    class VersionTable {
    public:
        const Version::Info* Find(const std::string& resourcesPath) const;
        void Set(Version::Info info);
        void Clear();
        bool Empty() const { return _infos.empty(); }
        const std::vector<Version::Info>& Values() const { return _infos; }

    private:
        std::vector<Version::Info> _infos;
        std::map<std::string, std::size_t> _index;
    };

    void SetAssetInfoManifest(std::shared_ptr<AssetInfoManifest> manifest);
    void OnTimeout(const AssetInfo& assetInfo);
    void OnError(std::exception_ptr exception);
    void CancelAllWaits();
    Utilities::Rx::CancellationToken CurrentToken();
    /// Logs the failure, publishes it on the error stream and hands it back for the caller's stream.
    std::exception_ptr Fail(const std::string& message);
    std::exception_ptr Fail(std::exception_ptr error);
    /// The catalogue entry that a load of the path needs, or the failure of the load.
    std::exception_ptr FindLoadable(const std::string& resourcesPath, AssetInfo& assetInfo);
    void WriteLine(const std::vector<std::string>& lines) const;

    static yk::Routine UpdateAssetInternal(std::weak_ptr<ExternalResources> weak, std::string resourcesPath,
                                           Progress progress);
    static yk::Routine UpdateManifestInternal(std::weak_ptr<ExternalResources> weak);

    using Clock = std::chrono::steady_clock;
    static double MillisecondsSince(Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    template <class T>
    static yk::Routine LoadAssetRoutine(yk::Observer<BundleAssetPtr<T>> observer, std::weak_ptr<ExternalResources> weak,
                                        std::string resourcesPath, bool autoUnload) {
        using Extensions::Utility::PathUtility;
        AssetInfo info;
        std::string assetPath;
        bool update = false;
        Utilities::Rx::CancellationToken token;
        {
            auto self = weak.lock();
            if (!self) co_return;
            if (auto failure = self->FindLoadable(resourcesPath, info)) {
                observer.OnError(failure);
                co_return;
            }
            assetPath = PathUtility::Combine(self->_resourceDir, info.ResourcePath());
            update = !self->CheckAssetBundleVersion(info) && !self->_localMode;
            token = self->CurrentToken();
        }
        if (update) {
            const auto started = Clock::now();
            std::exception_ptr failed;
            {
                Networking::HeldAwait<yk::Unit> updating(UpdateAsset(resourcesPath));
                while (!updating.IsDone() && !token.IsCancellationRequested()) co_await yk::NextFrame{};
                if (updating.IsDone()) failed = updating.Result().error;
            }
            auto self = weak.lock();
            if (!self) co_return;
            if (failed) {
                observer.OnError(self->Fail(failed));
                co_return;
            }
            self->WriteLine({fmt::format("Update: {0} ({1:.2f}ms)", PathUtility::GetFileName(assetPath),
                                         MillisecondsSince(started)),
                             "", fmt::format("LoadPath = {0}", assetPath),
                             fmt::format("FileName = {0}", info.FileName()),
                             fmt::format("AssetBundleName = {0}", info.AssetBundle()->AssetBundleName()),
                             fmt::format("Hash = {0}", info.FileHash())});
        }
        std::shared_ptr<AssetBundleManager> manager;
        bool another = false;
        {
            auto self = weak.lock();
            if (!self || !self->_assetBundleManager) co_return;
            another = !self->_loadingAssets.insert(info.ResourcePath()).second;
            manager = self->_assetBundleManager;
        }
        const auto started = Clock::now();
        BundleAssetPtr<T> value;
        {
            Networking::HeldAwait<BundleAssetPtr<T>> loading(
                manager->template LoadAsset<T>(info, assetPath, autoUnload));
            manager.reset();
            while (!loading.IsDone()) co_await yk::NextFrame{};
            value = loading.Result().last.value_or(nullptr);
        }
        const double elapsed = MillisecondsSince(started);
        if (auto self = weak.lock()) {
            self->_loadingAssets.erase(info.ResourcePath());
            if (value && !another) {
                std::vector<std::string> lines{
                    fmt::format("Load: {0} ({1:.2f}ms)", PathUtility::GetFileName(assetPath), elapsed), "",
                    fmt::format("LoadPath = {0}", assetPath),
                    fmt::format("AssetBundleName = {0}", info.AssetBundle()->AssetBundleName()),
                    fmt::format("Hash = {0}", info.FileHash())};
                if (info.GroupName() && !info.GroupName()->empty())
                    lines.push_back(fmt::format("Group = {0}", *info.GroupName()));
                self->WriteLine(lines);
            }
        }
        observer.OnNext(value);
    }

    std::shared_ptr<AssetBundleManager> _assetBundleManager;
    std::shared_ptr<AssetInfoManifest> _assetInfoManifest;
    std::map<std::string, std::vector<AssetInfo>> _assetInfosByAssetBundleName;
    std::map<std::string, AssetInfo> _assetInfosByResourcePath;
    std::string _resourceDir;
    std::string _installDir;
    bool _simulateMode = false;
    bool _localMode = false;
    /// Resource paths with a load in progress.
    std::set<std::string> _loadingAssets;
    std::shared_ptr<Utilities::Rx::YieldCancell> _yieldCancel;
    std::unique_ptr<yk::Subject<AssetInfo>> _onTimeOut;
    std::unique_ptr<yk::Subject<std::exception_ptr>> _onError;
    bool _initialized = false;
    Version _version;
    VersionTable _versions;
};

}  // namespace OrvLib::Modules::ExternalResources
