/*
 * Finds or makes one file object per path and drives its loading through a queue with a limit on
 * parallel loads. A request goes from the static entry points to AddSub, which looks in _fileTbl,
 * and then to LoadSub or DownloadSub, which hand the file to TryAddLoadingFileList. That starts
 * the LoadAsync routine or parks the file in _loadWaitFileList until a finished load calls
 * LoadNextFile. A failed load ends in replacement content or in the error callback, which leads to
 * a retry. The list of files in use is trimmed in LateUpdate, apart from the table that owns the
 * files.
 */
#include "resources/asset_file_manager.h"

#include <algorithm>
#include <climits>

#include "framework/debug.h"
#include "platform/audio/audio_clip.h"
#include "platform/objects/runtime.h"
#include "platform/render/image.h"
#include "platform/render/texture.h"

namespace OrvLib::Modules::ExternalResources {

namespace {

constexpr float DummySoundSeconds = 0.1f;

// A function-local static is constructed on first use, so a binding made during another file's
// static initialisation already finds it. It belongs to no manager and stays bound when the
// scene's manager goes.
AssetFileManager::ExternalFileFactory& ExternalFactory() {
    static AssetFileManager::ExternalFileFactory factory;
    return factory;
}

SystemUiAccess& SystemUiBinding() {
    static SystemUiAccess access;
    return access;
}

/// Why a file failed and which: the reason alone when it names the file already, so that the path shows once.
std::string FailureText(const AssetFileBase& file) {
    const std::string& reason = file.LoadErrorMsg();
    // With the file "bg/a.png", the reason "Not found: bg/a.png" is returned as it is, while
    // "Timeout" becomes "bg/a.png", a line break and "Timeout".
    return reason.find(file.FileName()) != std::string::npos ? reason : file.FileName() + "\n" + reason;
}

// None means either that nothing is bound or that the bound function found no layer;
// CallbackFileLoadError treats both alike and retries without asking.
ISystemUi* SystemUiInstance() {
    return SystemUiBinding().instance ? SystemUiBinding().instance() : nullptr;
}

}  // namespace

AssetFileManager* AssetFileManager::_instance = nullptr;
bool AssetFileManager::_isEditorErrorCheck = false;

// An unset OnFindAsset gives none, since calling an empty std::function would throw.
std::shared_ptr<AssetFileBase> CustomLoadManager::Find(AssetFileManager& manager, const AssetFileInfo& info,
                                                       const SettingDataPtr& settingData) const {
    return OnFindAsset ? OnFindAsset(manager, info, settingData) : nullptr;
}

// The replacement settings are described as plain members. Awake copies the first two into
// _dummyFiles, while LoadAsync reads _dummyAfterRetry directly.
void AssetFileManager::Describe(yk::Type<AssetFileManager>& type) {
    type.Field("_enableResourcesLoadAsync", &AssetFileManager::_enableResourcesLoadAsync)
        .Field("_loadFileMax", &AssetFileManager::_loadFileMax)
        .Field("_isOutPutDebugLog", &AssetFileManager::_isOutPutDebugLog)
        .Field("_rangeOfFilesOnMemory", &AssetFileManager::_rangeOfFilesOnMemory)
        .Field("_dummyEnable", &AssetFileManager::_dummyEnable)
        .Field("_dummyOutputErrorLog", &AssetFileManager::_dummyOutputErrorLog)
        .Field("_dummyAfterRetry", &AssetFileManager::_dummyAfterRetry);
}

AssetFileManager::~AssetFileManager() {
    // The comparison keeps a second manager from clearing the pointer to the one that is
    // registered.
    if (_instance == this) _instance = nullptr;
}

void AssetFileManager::SetExternalFileFactory(ExternalFileFactory factory) {
    ExternalFactory() = std::move(factory);
}

void AssetFileManager::SetSystemUi(SystemUiAccess access) {
    SystemUiBinding() = std::move(access);
}

// The search runs while no manager is cached, so a call made before the manager's Awake can still
// find it. Every call that ends without one logs an error.
AssetFileManager* AssetFileManager::GetInstance() {
    if (!_instance && yk::Runtime::Exists()) _instance = yk::Runtime::Current().FindObjectOfType<AssetFileManager>();
    if (!_instance) Debug::LogError("Not Found AssetFileManager in current scene");
    return _instance;
}

void AssetFileManager::InitLoadTypeSetting(AssetFileManagerSettings::LoadTypes loadType) {
    if (auto* manager = GetInstance()) manager->_settings.BootInit(loadType);
}

std::shared_ptr<AssetFileBase> AssetFileManager::GetFileCreateIfMissing(const std::string& path,
                                                                        SettingDataPtr settingData) {
    Debug::Log(path);
    // Check-only mode returns before GetInstance, so paths can be checked without a manager in the
    // scene. Callers must expect none here, and Load and Download accept it.
    if (_isEditorErrorCheck) {
        if (path.find(' ') != std::string::npos) Debug::LogWarning("[" + path + "] contains white space");
        return nullptr;
    }
    auto* manager = GetInstance();
    return manager ? manager->AddSub(path, std::move(settingData)) : nullptr;
}

std::shared_ptr<AssetFileBase> AssetFileManager::GetFileCreateIfMissing(const std::string& path,
                                                                        AssetFileTypes fileType,
                                                                        SettingDataPtr settingData) {
    if (_isEditorErrorCheck) {
        if (path.find(' ') != std::string::npos) Debug::LogWarning("[" + path + "] contains white space");
        return nullptr;
    }
    auto* manager = GetInstance();
    return manager ? manager->AddSub(path, fileType, std::move(settingData)) : nullptr;
}

std::shared_ptr<AssetFileBase> AssetFileManager::Load(const std::string& path, const void* user) {
    return Load(GetFileCreateIfMissing(path), user);
}

// A null file gives null, which lets the path overload pass on the result of
// GetFileCreateIfMissing unchecked.
std::shared_ptr<AssetFileBase> AssetFileManager::Load(const std::shared_ptr<AssetFileBase>& file, const void* user) {
    auto* manager = GetInstance();
    return manager && file ? manager->LoadSub(file, user) : nullptr;
}

void AssetFileManager::Download(const std::string& path) {
    Download(GetFileCreateIfMissing(path));
}

void AssetFileManager::Download(const std::shared_ptr<AssetFileBase>& file) {
    if (auto* manager = GetInstance(); manager && file) manager->DownloadSub(file);
}

// The default handler is built on first access, so setting an empty callback brings it back. It
// captures this, which holds because the callback is a member of the same manager.
AssetFileManager::ErrorCallback& AssetFileManager::CallbackError() {
    if (!_callbackError)
        _callbackError = [this](const std::shared_ptr<AssetFileBase>& file) { CallbackFileLoadError(file); };
    return _callbackError;
}

StaticAssetManager& AssetFileManager::GetStaticAssetManager() {
    if (auto* found = GetComponent<StaticAssetManager>()) return *found;
    return Owner().AddComponent<StaticAssetManager>();
}

CustomLoadManager& AssetFileManager::GetCustomLoadManager() {
    if (auto* found = GetComponent<CustomLoadManager>()) return *found;
    return Owner().AddComponent<CustomLoadManager>();
}

std::shared_ptr<AssetFileBase> AssetFileManager::AddSub(const std::string& path, SettingDataPtr settingData) {
    // The path alone is the key. A later request for the same path gets the existing file, and its
    // setting data is ignored.
    if (auto found = _fileTbl.find(path); found != _fileTbl.end()) return found->second;
    if (path.find(' ') != std::string::npos) Debug::LogWarning("[" + path + "] contains white space");
    return MakeFile(AssetFileInfo(path, _settings), settingData);
}

std::shared_ptr<AssetFileBase> AssetFileManager::AddSub(const std::string& path, AssetFileTypes fileType,
                                                        SettingDataPtr settingData) {
    // The requested type is ignored as well when the path is known: a path first made as Texture
    // and then asked for as Sound returns the Texture file.
    if (auto found = _fileTbl.find(path); found != _fileTbl.end()) return found->second;
    if (path.find(' ') != std::string::npos) Debug::LogWarning("[" + path + "] contains white space");
    return MakeFile(AssetFileInfo(path, _settings, fileType), settingData);
}

// Sources are tried in a fixed order: a static asset, then the bound factory, then the built-in
// file. A factory that returns none therefore falls through to OrvAssetFile.
std::shared_ptr<AssetFileBase> AssetFileManager::MakeFile(AssetFileInfo info, const SettingDataPtr& settingData) {
    // The name is copied first because info may be moved from before the table entry is made.
    const std::string path = info.FileName;
    std::shared_ptr<AssetFileBase> file = GetStaticAssetManager().FindAssetFile(this, info, settingData);
    if (!file) {
        // The factory gets a copy of info, as the fallback below still needs it.
        if (ExternalFactory()) file = ExternalFactory()(this, info, settingData);
        if (!file) file = std::make_shared<OrvAssetFile>(this, std::move(info), settingData);
    }
    _fileTbl.emplace(path, file);
    return file;
}

// A file in the list keeps its place when it is used again, so the order is that of first use.
// UnloadUnusedFileList takes files off from the front of that order.
void AssetFileManager::AddUseList(const std::shared_ptr<AssetFileBase>& file) {
    if (std::ranges::find(_usingFileList, file) == _usingFileList.end()) _usingFileList.push_back(file);
}

std::shared_ptr<AssetFileBase> AssetFileManager::LoadSub(const std::shared_ptr<AssetFileBase>& file, const void* user) {
    // The file is listed and given its priority before it is queued, because LoadNextFile compares
    // the priorities of waiting files.
    AddUseList(file);
    file->ReadyToLoad(AssetFileLoadPrioritys::Default, user);
    TryAddLoadingFileList(file);
    return file;
}

void AssetFileManager::PreloadSub(const std::shared_ptr<AssetFileBase>& file, const void* user) {
    AddUseList(file);
    file->ReadyToLoad(AssetFileLoadPrioritys::Preload, user);
    TryAddLoadingFileList(file);
}

std::shared_ptr<AssetFileBase> AssetFileManager::BackGroundLoadSub(const std::shared_ptr<AssetFileBase>& file,
                                                                   const void* user) {
    AddUseList(file);
    file->ReadyToLoad(AssetFileLoadPrioritys::BackGround, user);
    TryAddLoadingFileList(file);
    return file;
}

void AssetFileManager::DownloadSub(const std::shared_ptr<AssetFileBase>& file) {
    // A file with nothing to fetch is left alone. Others are queued with no user and are not put
    // on the in-use list.
    if (file->CheckCacheOrLocal()) return;
    file->ReadyToLoad(AssetFileLoadPrioritys::DownloadOnly, nullptr);
    TryAddLoadingFileList(file);
}

// True means that a load was started by this call. False covers a file that is loaded, one that is
// loading and one that has to wait. With a limit of 5 and five files loading, a sixth goes to the
// wait list, once however often it is asked for.
bool AssetFileManager::TryAddLoadingFileList(const std::shared_ptr<AssetFileBase>& file) {
    if (file->IsLoadEnd() || std::ranges::find(_loadingFileList, file) != _loadingFileList.end()) return false;
    if (static_cast<int>(_loadingFileList.size()) < _loadFileMax) {
        _loadingFileList.push_back(file);
        Log("Load Start :" + file->FileName());
        StartRoutine(LoadAsync(file, false));
        return true;
    }
    if (std::ranges::find(_loadWaitFileList, file) == _loadWaitFileList.end()) _loadWaitFileList.push_back(file);
    return false;
}

// The file is taken by value so that the routine owns it across its suspensions. The two flags
// live in the routine's frame, which outlasts the awaited load, so the callbacks can hold them by
// reference.
yk::Routine AssetFileManager::LoadAsync(std::shared_ptr<AssetFileBase> file, bool retry) {
    co_await yk::NextFrame{};
    bool completed = false;
    bool failed = false;
    co_await file->LoadAsync([&completed] { completed = true; }, [&failed] { failed = true; });
    if (completed) {
        Log("Load End :" + file->FileName());
        // The entry must go before LoadNextFile runs, or a full list would still count this file
        // and nothing could start.
        std::erase(_loadingFileList, file);
        LoadNextFile();
        co_return;
    }
    if (!failed) co_return;
    // With isEnable set, the first failure already gets replacement content. With just
    // _dummyAfterRetry set, the first load has retry false and goes to the error callback, and the
    // reload passes true and ends here if it fails too.
    if (_dummyFiles.isEnable || (retry && _dummyAfterRetry)) {
        if (_dummyFiles.outputErrorLog) Debug::LogError("Load Failed. Dummy file loaded:" + FailureText(*file));
        if (file->FileType() == AssetFileTypes::Texture && !_dummyFiles.texture) {
            render::Image clear(1, 1);
            _dummyFiles.texture = std::make_shared<render::Texture>(clear);
        }
        if (file->FileType() == AssetFileTypes::Sound && !_dummyFiles.sound)
            _dummyFiles.sound = audio::AudioClip::Silence("dummy", DummySoundSeconds);
        file->LoadDummy(_dummyFiles);
        std::erase(_loadingFileList, file);
        LoadNextFile();
        co_return;
    }
    Debug::LogError("Load Failed :" + FailureText(*file));
    // The file stays in _loadingFileList here. It keeps its slot until a retry ends, and
    // TryAddLoadingFileList refuses a second load of it meanwhile.
    CallbackError()(file);
}

void AssetFileManager::LoadNextFile() {
    auto next = _loadWaitFileList.end();
    for (auto it = _loadWaitFileList.begin(); it != _loadWaitFileList.end(); ++it) {
        // A smaller value wins, and the strict comparison keeps the earlier file on a tie: of
        // Preload, Default, Default the second is chosen.
        if (next == _loadWaitFileList.end() || (*it)->Priority() < (*next)->Priority()) next = it;
    }
    if (next == _loadWaitFileList.end()) return;
    // A copy rather than a reference, because the erase below shifts the list's elements while
    // comparing against this value.
    const auto file = *next;
    if (file->IsLoadEnd()) {
        _loadWaitFileList.erase(next);
        return;
    }
    if (TryAddLoadingFileList(file))
        std::erase(_loadWaitFileList, file);
    else
        Debug::LogError("Failed To Load file " + file->FileName());
}

void AssetFileManager::CallbackFileLoadError(const std::shared_ptr<AssetFileBase>& file) {
    const std::string message = FailureText(*file);
    Debug::LogError(message);
    ISystemUi* systemUi = SystemUiInstance();
    if (!systemUi) {
        ReloadFileSub(file);
        return;
    }
    // One dialog at a time: a file that fails while it is open is tried again once the player has answered it.
    if (_isWaitingRetry) {
        StartRoutine(CoWaitRetry(file));
        return;
    }
    // Set before the dialog opens, so that a callback running at once would clear it afterwards
    // and not be overwritten.
    _isWaitingRetry = true;
    // The dialog may hold the callback longer than the manager exists, hence the Ref and its
    // check. The retry text must be bound whenever the layer is, since it is called without a
    // test.
    systemUi->OpenDialog1Button(message, SystemUiBinding().retryText(), [self = yk::Ref<AssetFileManager>(this), file] {
        if (!self) return;
        self->_isWaitingRetry = false;
        self->ReloadFileSub(file);
    });
}

// Several failed files can wait here together; each reloads when it next finds the flag cleared.
yk::Routine AssetFileManager::CoWaitRetry(std::shared_ptr<AssetFileBase> file) {
    while (_isWaitingRetry) co_await yk::NextFrame{};
    ReloadFileSub(std::move(file));
}

void AssetFileManager::ReloadFileSub(std::shared_ptr<AssetFileBase> file) {
    StartRoutine(ReloadFileSubAsync(std::move(file)));
}

// Goes straight to LoadAsync, because the file still holds its place in the loading list and
// TryAddLoadingFileList would turn it away.
yk::Routine AssetFileManager::ReloadFileSubAsync(std::shared_ptr<AssetFileBase> file) {
    co_await yk::NextFrame{};
    co_await LoadAsync(std::move(file), true);
}

// Loading files count in full, while listed files count once loaded and unless they ignore
// unloading. Waiting files are left out.
int AssetFileManager::GetTotalOnMemoryFileCount() const {
    const auto onMemory = std::ranges::count_if(
        _usingFileList, [](const auto& file) { return file->IsLoadEnd() && !file->IgnoreUnload(); });
    return static_cast<int>(_loadingFileList.size() + onMemory);
}

// The count is how many files to take off, not how many to keep. With a count of 2 and A loaded, B
// loading, C and D loaded, A and C go, and B and D stay in order. _fileTbl still holds the files
// taken off, so a later request for the path returns the same object.
void AssetFileManager::UnloadUnusedFileList(int count) {
    if (count < 1 || _usingFileList.empty()) return;
    int engineObjects = 0;
    std::vector<std::shared_ptr<AssetFileBase>> kept;
    for (auto& file : _usingFileList) {
        if (count > 0 && file->IsLoadEnd() && !file->IgnoreUnload()) {
            --count;
            Log("Unload " + file->FileName());
            if (file->FileType() == AssetFileTypes::EngineObject) ++engineObjects;
            continue;
        }
        kept.push_back(file);
    }
    _usingFileList = std::move(kept);
    UnloadUnusedAssets(engineObjects);
}

void AssetFileManager::UnloadUnusedAssets(int engineObjectCount) {
    // Content is shared and freed with its last owner, so there is no engine-wide sweep to start; only the log
    // line of one remains.
    const bool wanted = _unloadType == UnloadType::UnloadUnusedAssetAlways ||
                        (_unloadType == UnloadType::UnloadUnusedAsset && engineObjectCount >= 1);
    if (wanted && Owner().ActiveInHierarchy()) Log("UnloadUnusedAssets");
}

// Overwrites isEnable and outputErrorLog in _dummyFiles, so values set through DummyFiles before
// this point are lost. The first manager to register stays the instance.
void AssetFileManager::Awake() {
    _dummyFiles.isEnable = _dummyEnable;
    _dummyFiles.outputErrorLog = _dummyOutputErrorLog;
    if (!_instance) _instance = this;
}

void AssetFileManager::LateUpdate() {
    if (GetTotalOnMemoryFileCount() > _rangeOfFilesOnMemory) UnloadUnusedFileList(_rangeOfFilesOnMemory);
}

void AssetFileManager::OnDestroy() {
    // INT_MAX takes off every loaded file that does not ignore unloading; files still loading stay
    // listed.
    UnloadUnusedFileList(INT_MAX);
    if (_instance == this) _instance = nullptr;
}

void AssetFileManager::Log(std::string_view message) const {
    if (_isOutPutDebugLog) Debug::Log(message);
}

YK_COMPONENT(CustomLoadManager)
YK_COMPONENT(AssetFileManager)

}  // namespace OrvLib::Modules::ExternalResources
