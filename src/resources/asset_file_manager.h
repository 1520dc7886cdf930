// The story file manager: one file object per path for the life of the scene, a load queue with a limit on
// parallel loads and a priority order, the list of files in use, replacement content for failed loads, and the
// static entry points through which the story engine finds the scene's manager.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/objects/type.h"
#include "resources/asset_file.h"

namespace OrvLib::Modules::ExternalResources {

/// Replacement content for a file whose load failed.
struct AssetFileDummyOnLoadError {
    bool isEnable = false;
    bool outputErrorLog = true;
    std::shared_ptr<render::Texture> texture;
    std::shared_ptr<audio::AudioClip> sound;
    std::shared_ptr<const yk::TextAsset> text;
};

/// The story presentation's system dialog layer, as the manager sees it from below: the story binds how the scene's
/// layer is found and what its retry button says (`AssetFileManager::SetSystemUi`).
class ISystemUi {
public:
    /// Opens the one-button dialog with the text; pressing the button calls the callback.
    virtual void OpenDialog1Button(std::string text, std::string buttonText1,
                                   std::function<void()> callbackOnClickButton1) = 0;

protected:
    ~ISystemUi() = default;
};

/// How the manager reaches the system dialog layer; both are bound together. Unbound, or while `instance` gives
/// none, the scene has no layer.
struct SystemUiAccess {
    std::function<ISystemUi*()> instance;
    /// The localised caption of the retry button.
    std::function<std::string()> retryText;
};

/// Supplies a file object for a path; the manager asks it before it makes one of its own.
class CustomLoadManager : public yk::Component {
public:
    using FindAsset =
        std::function<std::shared_ptr<AssetFileBase>(AssetFileManager&, const AssetFileInfo&, const SettingDataPtr&)>;
    FindAsset OnFindAsset;
    std::shared_ptr<AssetFileBase> Find(AssetFileManager& manager, const AssetFileInfo& info,
                                        const SettingDataPtr& settingData) const;
};

/// One per scene, on a scene object. Files keep a weak link back to it, so sounds that outlive the scene on the
/// persistent sound front can still be released by their users. Content stays loaded until the manager is gone:
/// the memory policy only takes files off the in-use list.
class AssetFileManager : public yk::Component {
public:
    enum class UnloadType : std::int32_t {
        None = 0,
        UnloadUnusedAsset = 1,
        UnloadUnusedAssetAlways = 2,
        NoneAndUnloadAssetBundleTrue = 3
    };
    /// Makes the file of a path that no static asset serves; none leaves it to the built-in file.
    using ExternalFileFactory =
        std::function<std::shared_ptr<AssetFileBase>(AssetFileManager*, AssetFileInfo, SettingDataPtr)>;
    /// Handles a failed load without replacement content.
    using ErrorCallback = std::function<void(const std::shared_ptr<AssetFileBase>&)>;

    static void Describe(yk::Type<AssetFileManager>& type);
    ~AssetFileManager() override;

    // Static entry points: all find the scene's manager and do nothing (returning none) when there is none.
    static AssetFileManager* GetInstance();
    static bool IsInitialized() { return true; }
    static void InitLoadTypeSetting(AssetFileManagerSettings::LoadTypes loadType);
    static std::shared_ptr<AssetFileBase> GetFileCreateIfMissing(const std::string& path,
                                                                 SettingDataPtr settingData = nullptr);
    static std::shared_ptr<AssetFileBase> GetFileCreateIfMissing(const std::string& path, AssetFileTypes fileType,
                                                                 SettingDataPtr settingData = nullptr);
    static std::shared_ptr<AssetFileBase> Load(const std::string& path, const void* user);
    static std::shared_ptr<AssetFileBase> Load(const std::shared_ptr<AssetFileBase>& file, const void* user);
    static void Download(const std::string& path);
    static void Download(const std::shared_ptr<AssetFileBase>& file);
    /// Check-only mode of the content tools: no file is made.
    static bool IsEditorErrorCheck() { return _isEditorErrorCheck; }
    static void SetEditorErrorCheck(bool check) { _isEditorErrorCheck = check; }
    static void SetExternalFileFactory(ExternalFileFactory factory);
    static void SetSystemUi(SystemUiAccess access);

    bool EnableResourcesLoadAsync() const { return _enableResourcesLoadAsync; }
    void SetEnableResourcesLoadAsync(bool value) { _enableResourcesLoadAsync = value; }
    int LoadFileMax() const { return _loadFileMax; }
    void SetLoadFileMax(int value) { _loadFileMax = value; }
    AssetFileManagerSettings& Settings() { return _settings; }
    AssetFileDummyOnLoadError& DummyFiles() { return _dummyFiles; }
    int MaxFilesOnMemory() const { return _rangeOfFilesOnMemory; }
    void SetMaxFilesOnMemory(int value) { _rangeOfFilesOnMemory = value; }
    UnloadType UnloadUnusedType() const { return _unloadType; }
    void SetOutPutDebugLog(bool value) { _isOutPutDebugLog = value; }
    ErrorCallback& CallbackError();
    void SetCallbackError(ErrorCallback callback) { _callbackError = std::move(callback); }

    std::shared_ptr<AssetFileBase> AddSub(const std::string& path, SettingDataPtr settingData);
    std::shared_ptr<AssetFileBase> AddSub(const std::string& path, AssetFileTypes fileType, SettingDataPtr settingData);
    std::shared_ptr<AssetFileBase> LoadSub(const std::shared_ptr<AssetFileBase>& file, const void* user);
    void PreloadSub(const std::shared_ptr<AssetFileBase>& file, const void* user);
    std::shared_ptr<AssetFileBase> BackGroundLoadSub(const std::shared_ptr<AssetFileBase>& file, const void* user);
    void DownloadSub(const std::shared_ptr<AssetFileBase>& file);
    bool AddLoadFile(const std::shared_ptr<AssetFileBase>& file) { return TryAddLoadingFileList(file); }
    bool TryAddLoadingFileList(const std::shared_ptr<AssetFileBase>& file);
    void LoadNextFile();
    void ReloadFileSub(std::shared_ptr<AssetFileBase> file);
    /// Logs the failure and asks the player to retry through the system dialog; without one it retries at once.
    /// Where the scene says so, a retry that fails too gives the file its replacement content, so that the story
    /// goes on without it.
    void CallbackFileLoadError(const std::shared_ptr<AssetFileBase>& file);
    /// A retry dialog is open.
    bool IsWaitingRetry() const { return _isWaitingRetry; }
    int GetTotalOnMemoryFileCount() const;
    void UnloadUnusedFileList(int count);

    const std::vector<std::shared_ptr<AssetFileBase>>& UsingFileList() const { return _usingFileList; }
    const std::vector<std::shared_ptr<AssetFileBase>>& LoadingFileList() const { return _loadingFileList; }
    const std::vector<std::shared_ptr<AssetFileBase>>& LoadWaitFileList() const { return _loadWaitFileList; }
    StaticAssetManager& GetStaticAssetManager();
    CustomLoadManager& GetCustomLoadManager();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void AddUseList(const std::shared_ptr<AssetFileBase>& file);
    std::shared_ptr<AssetFileBase> MakeFile(AssetFileInfo info, const SettingDataPtr& settingData);
    /// `retry` is true for the load that the retry of a failed one runs.
    yk::Routine LoadAsync(std::shared_ptr<AssetFileBase> file, bool retry);
    yk::Routine ReloadFileSubAsync(std::shared_ptr<AssetFileBase> file);
    /// Reloads the file once the open retry dialog has closed.
    yk::Routine CoWaitRetry(std::shared_ptr<AssetFileBase> file);
    void UnloadUnusedAssets(int engineObjectCount);
    void Log(std::string_view message) const;

    bool _enableResourcesLoadAsync = true;
    int _loadFileMax = 5;
    AssetFileManagerSettings _settings;
    AssetFileDummyOnLoadError _dummyFiles;
    bool _dummyEnable = false;  // what the scene sets of the replacement content
    bool _dummyOutputErrorLog = true;
    bool _dummyAfterRetry = false;  // a file whose retry fails as well gets the replacement content
    bool _isOutPutDebugLog = false;
    int _rangeOfFilesOnMemory = 10;
    UnloadType _unloadType = UnloadType::UnloadUnusedAsset;
    std::vector<std::shared_ptr<AssetFileBase>> _usingFileList;
    std::vector<std::shared_ptr<AssetFileBase>> _loadingFileList;
    std::vector<std::shared_ptr<AssetFileBase>> _loadWaitFileList;
    std::map<std::string, std::shared_ptr<AssetFileBase>> _fileTbl;
    ErrorCallback _callbackError;
    bool _isWaitingRetry = false;

    static AssetFileManager* _instance;
    static bool _isEditorErrorCheck;
};

}  // namespace OrvLib::Modules::ExternalResources
