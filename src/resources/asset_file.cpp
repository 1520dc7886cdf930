/*
 * Decides from a path what kind of asset it names and where it is stored, then loads it and tracks
 * who uses it. AssetFileManagerSettings supplies one setting per file type, and AssetFileInfo
 * combines that setting with the load type to pick the storage. OrvAssetFile reads from the
 * content folder in a coroutine, while StaticAssetFile wraps an asset that is already in memory.
 * Each setting points back to its owning settings, so that link must be renewed whenever the
 * settings are copied or rebuilt.
 */
#include "resources/asset_file.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "framework/debug.h"
#include "framework/util/path_utility.h"
#include "platform/assets/content.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/content_assets.h"
#include "platform/render/texture.h"
#include "platform/render/theora_video.h"
#include "resources/asset_file_manager.h"

namespace OrvLib::Modules::ExternalResources {

namespace {

using OrvLib::Extensions::Utility::PathUtility;

constexpr std::string_view DoubleExtension = ".orv";
// RebuildFileSettings casts 0 to 3 to AssetFileTypes, so this must match the enumerators, which
// have to stay consecutive from zero.
constexpr std::size_t FileTypeCount = 4;

std::string ToLower(std::string text) {
    // Taking the character as unsigned keeps negative values away from std::tolower, where they
    // are undefined.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// Null both for a missing template and for one that fails to load; only the failure is logged.
// OrvAssetFile::LoadAsset then goes on to the other kinds of object.
std::shared_ptr<const yk::TemplateNode> LoadTemplate(const std::string& address) {
    auto& library = yk::TemplateLibrary::Instance();
    if (!library.Exists(address)) return nullptr;
    try {
        return library.Get(address);
    } catch (const std::exception& error) {
        Debug::LogError(error.what());
        return nullptr;
    }
}

std::span<const std::pair<AssetFileTypes, const char*>> EnumNames(AssetFileTypes) {
    static constexpr std::pair<AssetFileTypes, const char*> names[] = {{AssetFileTypes::Text, "Text"},
                                                                       {AssetFileTypes::Texture, "Texture"},
                                                                       {AssetFileTypes::Sound, "Sound"},
                                                                       {AssetFileTypes::EngineObject, "EngineObject"}};
    return names;
}

AssetFileSetting::AssetFileSetting(AssetFileTypes fileType, std::vector<std::string> extensions, bool isStreamingAssets)
    : _isStreamingAssets(isStreamingAssets), _fileType(fileType), _extensions(std::move(extensions)) {}

void AssetFileSetting::AddExtensions(const std::vector<std::string>& extensions) {
    _extensions.insert(_extensions.end(), extensions.begin(), extensions.end());
}

// Only under Advanced does the setting's own flag count; otherwise the load type decides for all
// files alike. A setting without a link behaves as Local and answers false.
bool AssetFileSetting::IsStreamingAssets() const {
    using LoadTypes = AssetFileManagerSettings::LoadTypes;
    const LoadTypes loadType = _settings ? _settings->LoadType() : LoadTypes::Local;
    if (loadType == LoadTypes::Advanced) return _isStreamingAssets;
    return loadType == LoadTypes::StreamingAssets;
}

// Only the path's extension is lowered, so "A.PNG" matches ".png", but an entry listed as ".PNG"
// would match nothing.
bool AssetFileSetting::ContainsExtensions(std::string_view path) const {
    const std::string extension = ToLower(PathUtility::GetExtensionWithOutDouble(path, DoubleExtension));
    return std::ranges::find(_extensions, extension) != _extensions.end();
}

// The copied settings still point to `other`, which may die first; Link turns them to this object.
AssetFileManagerSettings::AssetFileManagerSettings(const AssetFileManagerSettings& other)
    : _loadType(other._loadType), _fileSettings(other._fileSettings), _rebuilt(other._rebuilt) {
    Link();
}

AssetFileManagerSettings& AssetFileManagerSettings::operator=(const AssetFileManagerSettings& other) {
    _loadType = other._loadType;
    _fileSettings = other._fileSettings;
    _rebuilt = other._rebuilt;
    Link();
    return *this;
}

// The empty extension under EngineObject matches paths for which no extension is found.
std::vector<AssetFileSetting> AssetFileManagerSettings::DefaultFileSettings() {
    return {
        {AssetFileTypes::Text,
         {".txt", ".json", ".html", ".htm", ".xml", ".yaml", ".fnt", ".bin", ".bytes", ".csv", ".tsv"}},
        {AssetFileTypes::Texture, {".png", ".jpg", ".bmp", ".psd", ".tif", ".tga", ".gif", ".iff", ".pict"}},
        {AssetFileTypes::Sound, {".mp3", ".ogg", ".wav", ".aif", ".aiff", ".xm", ".mod", ".it", ".s3m"}},
        {AssetFileTypes::EngineObject, {""}},
    };
}

void AssetFileManagerSettings::Link() {
    for (auto& setting : _fileSettings) setting.InitLink(this);
}

void AssetFileManagerSettings::BootInit(LoadTypes loadType) {
    _loadType = loadType;
    RebuildFileSettings();
    // Needed although the rebuild links too, since that returns early once it has run.
    Link();
}

// Runs its check once. A list is kept only if it has exactly one setting for each type: four
// entries with Text twice and no Sound are replaced by the defaults as a whole.
void AssetFileManagerSettings::RebuildFileSettings() {
    if (_rebuilt) return;
    bool onePerType = _fileSettings.size() == FileTypeCount;
    for (std::size_t type = 0; onePerType && type < FileTypeCount; ++type) {
        onePerType =
            std::ranges::count(_fileSettings, static_cast<AssetFileTypes>(type), &AssetFileSetting::FileType) == 1;
    }
    if (!onePerType) _fileSettings = DefaultFileSettings();
    _rebuilt = true;
    Link();
}

// The result is dereferenced without a check, which relies on the rebuild having left one setting
// for every type.
const AssetFileSetting& AssetFileManagerSettings::Find(AssetFileTypes type) {
    RebuildFileSettings();
    const auto found = std::ranges::find(_fileSettings, type, &AssetFileSetting::FileType);
    return *found;
}

// The first setting that lists the extension wins, so order matters if two share one. An unlisted
// extension falls to EngineObject.
const AssetFileSetting& AssetFileManagerSettings::FindSettingFromPath(std::string_view path) {
    RebuildFileSettings();
    for (const auto& setting : _fileSettings) {
        if (setting.ContainsExtensions(path)) return setting;
    }
    return Find(AssetFileTypes::EngineObject);
}

const std::vector<AssetFileSetting>& AssetFileManagerSettings::FileSettings() {
    RebuildFileSettings();
    return _fileSettings;
}

// Setting is looked up through FileName because `path` has been moved from, so FileName must be
// declared before Setting in the class.
AssetFileInfo::AssetFileInfo(std::string path, AssetFileManagerSettings& settings)
    : FileName(std::move(path)), Setting(settings.FindSettingFromPath(FileName)) {
    ParseStrageType(settings);
}

AssetFileInfo::AssetFileInfo(std::string path, AssetFileManagerSettings& settings, AssetFileTypes fileType)
    : FileName(std::move(path)), Setting(settings.Find(fileType)) {
    ParseStrageType(settings);
}

void AssetFileInfo::ParseStrageType(const AssetFileManagerSettings& settings) {
    // Must come before the question below, which reads the load type through this link. The
    // settings object has to outlive the info, as only its address is kept.
    Setting.InitLink(&settings);
    // Streaming assets take precedence, even over a full address. An absolute URI counts as Server
    // even when the load type is Local.
    if (Setting.IsStreamingAssets()) {
        StrageType = AssetFileStrageTypes::StreamingAssets;
    } else if (PathUtility::IsAbsoluteUri(FileName) ||
               settings.LoadType() == AssetFileManagerSettings::LoadTypes::Server) {
        StrageType = AssetFileStrageTypes::Server;
    } else {
        StrageType = AssetFileStrageTypes::Resources;
    }
}

AssetFileBase::AssetFileBase(AssetFileManager* /*manager*/, AssetFileInfo info, SettingDataPtr settingData)
    : FileInfo(std::move(info)), _fileType(FileInfo.FileType()), _settingData(std::move(settingData)) {}

// Keeps the smallest priority value asked for so far; a later request with a larger one does not
// change it.
void AssetFileBase::ReadyToLoad(AssetFileLoadPrioritys priority, const void* user) {
    if (priority < _priority) _priority = priority;
    Use(user);
}

void AssetFileBase::Use(const void* user) {
    if (user) _referenceSet.insert(user);
}

void AssetFileBase::Unuse(const void* user) {
    if (user) _referenceSet.erase(user);
}

// Ties the use to the object's life: the component registers itself as a user and withdraws when
// destroyed. The file must already be owned by a shared_ptr.
void AssetFileBase::AddReferenceComponent(yk::GameObject& object) {
    object.AddComponent<AssetFileReference>().Init(shared_from_this());
}

void AssetFileBase::LoadDummy(const AssetFileDummyOnLoadError& dummy) {
    _ignoreUnload = true;
    _isLoadEnd = true;
    _isLoadError = false;
    switch (_fileType) {
        case AssetFileTypes::Text: _text = dummy.text; break;
        case AssetFileTypes::Texture: _texture = dummy.texture; break;
        case AssetFileTypes::Sound: _sound = dummy.sound; break;
        case AssetFileTypes::EngineObject: break;
    }
}

std::string AssetFileBase::ParseLoadPath() const {
    if (FileInfo.StrageType == AssetFileStrageTypes::Resources) return FileInfo.FileName;
    Debug::LogError("Not found in assetbundle list " + FileInfo.FileName);
    return PathUtility::EncodeUrl(FileInfo.FileName);
}

// The path is worked out once, here, so a file outside Resources logs its error on construction
// and not on loading.
OrvAssetFile::OrvAssetFile(AssetFileManager* manager, AssetFileInfo info, SettingDataPtr settingData)
    : AssetFileBase(manager, std::move(info), std::move(settingData)), _loadPath(ParseLoadPath()) {}

yk::Routine OrvAssetFile::LoadAsync(OnLoadComplete onComplete, OnLoadFailed onFailed) {
    // The routine gets a shared pointer to the file, which keeps it alive while the coroutine is
    // suspended.
    return LoadRoutine(std::static_pointer_cast<OrvAssetFile>(shared_from_this()), std::move(onComplete),
                       std::move(onFailed));
}

yk::Routine OrvAssetFile::LoadRoutine(std::shared_ptr<OrvAssetFile> file, OnLoadComplete onComplete,
                                      OnLoadFailed onFailed) {
    file->_isLoadEnd = false;
    file->_isLoadError = false;
    if (file->FileInfo.StrageType != AssetFileStrageTypes::Resources)
        throw std::logic_error("The method or operation is not implemented.");
    // The content folder answers at once; the asynchronous form only gives up one frame first.
    if (auto* manager = AssetFileManager::GetInstance(); manager && manager->EnableResourcesLoadAsync())
        co_await yk::NextFrame{};
    if (file->LoadAsset()) {
        // A file that was only to be downloaded reports completion through the callback, but is
        // not marked as loaded.
        if (file->Priority() != AssetFileLoadPrioritys::DownloadOnly) file->_isLoadEnd = true;
        if (onComplete) onComplete();
    } else {
        file->_isLoadError = true;
        if (onFailed) onFailed();
    }
}

bool OrvAssetFile::LoadAsset() {
    // Content addresses carry no extension, so files that differ only in extension share one
    // address.
    const std::string address = PathUtility::GetPathWithoutExtension(_loadPath);
    bool loaded = false;
    switch (FileType()) {
        case AssetFileTypes::Text:
            _text = yk::Resources::Load<yk::TextAsset>(address);
            loaded = _text != nullptr;
            break;
        case AssetFileTypes::Texture:
            _texture = yk::Resources::Load<render::Texture>(address);
            loaded = _texture != nullptr;
            break;
        case AssetFileTypes::Sound:
            _sound = yk::Resources::Load<audio::AudioClip>(address);
            loaded = _sound != nullptr;
            break;
        // Tries template, data and video in this order and keeps the first hit; _template is set
        // only in the first case.
        case AssetFileTypes::EngineObject: {
            // A template is a data file too: it is taken as the object tree it describes.
            if (auto found = LoadTemplate(address))
                _engineObject = _template = std::move(found);
            else if (auto data = yk::Resources::Load<yk::DataAsset>(address))
                _engineObject = data;
            else if (auto video = yk::Resources::Load<render::VideoAsset>(address))
                _engineObject = video;
            loaded = _engineObject != nullptr;
            break;
        }
    }
    if (!loaded) SetLoadError("LoadResource Error");
    return loaded;
}

void OrvAssetFile::SetLoadError(std::string_view message) {
    _loadErrorMsg = std::string(message) + " : load from " + _loadPath;
    _isLoadError = true;
}

// The content exists already, so the file counts as loaded from the start. What the asset holds
// overrides the type guessed from the path, and a texture goes before a sound.
StaticAssetFile::StaticAssetFile(StaticAsset asset, AssetFileManager* manager, AssetFileInfo info,
                                 SettingDataPtr settingData)
    : AssetFileBase(manager, std::move(info), std::move(settingData)), _asset(std::move(asset)) {
    _texture = _asset.Texture;
    _sound = _asset.Sound;
    _isLoadEnd = true;
    _ignoreUnload = true;
    if (_texture)
        SetFileType(AssetFileTypes::Texture);
    else if (_sound)
        SetFileType(AssetFileTypes::Sound);
    else
        SetFileType(AssetFileTypes::EngineObject);
}

// Nothing is left to read, so it reports completion without waiting, and the failure callback is
// not used.
yk::Routine StaticAssetFile::LoadAsync(OnLoadComplete onComplete, OnLoadFailed /*onFailed*/) {
    if (onComplete) onComplete();
    co_return;
}

// Compares only the bare file name: "ui/logo.png" finds the asset named "logo" whatever its
// folder. Each hit returns a new file object.
std::shared_ptr<StaticAssetFile> StaticAssetManager::FindAssetFile(AssetFileManager* manager, const AssetFileInfo& info,
                                                                   const SettingDataPtr& settingData) const {
    const std::string name = PathUtility::GetFileNameWithoutExtension(info.FileName);
    const auto found = std::ranges::find(_assets, name, &StaticAsset::Name);
    if (found == _assets.end()) return nullptr;
    return std::make_shared<StaticAssetFile>(*found, manager, info, settingData);
}

void AssetFileReference::Init(std::shared_ptr<IAssetFile> file) {
    _file = std::move(file);
    if (_file) _file->Use(this);
}

// Withdraws under the same key, `this`, that Init registered.
void AssetFileReference::OnDestroy() {
    if (_file) _file->Unuse(this);
}

YK_COMPONENT(StaticAssetManager)
YK_COMPONENT(AssetFileReference)

}  // namespace OrvLib::Modules::ExternalResources
