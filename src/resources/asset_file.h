// The files of the story file manager: the file interface and its base, the file entry with its storage kind, the
// per-type settings with their extension table, built-in resource files and files placed on the manager in advance.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/routine.h"
#include "platform/objects/component.h"
#include "platform/objects/game_object.h"
#include "platform/objects/object.h"

namespace audio {
class AudioClip;
}
namespace render {
class Texture;
}
namespace yk {
struct TextAsset;
struct TemplateNode;
}  // namespace yk

namespace OrvLib::Modules::ExternalResources {

enum class AssetFileTypes : std::int32_t { Text = 0, Texture = 1, Sound = 2, EngineObject = 3 };
/// A smaller value is more urgent.
enum class AssetFileLoadPrioritys : std::int32_t { Default = 0, Preload = 1, BackGround = 2, DownloadOnly = 3 };
enum class AssetFileStrageTypes : std::int32_t { Server = 0, StreamingAssets = 1, Resources = 2 };

std::span<const std::pair<AssetFileTypes, const char*>> EnumNames(AssetFileTypes);

class AssetFileManager;
class AssetFileManagerSettings;
struct AssetFileDummyOnLoadError;

/// What the row that described a file offers to the file. The story engine's rows derive from it.
class IAssetFileSettingData {
public:
    virtual ~IAssetFileSettingData() = default;
    /// The row's cell under that header, "" when it has none.
    virtual std::string_view CellText(std::string_view column) const = 0;
};

/// A sound row also gives the intro time (seconds) and volume.
class IAssetFileSoundSettingData : public virtual IAssetFileSettingData {
public:
    virtual float IntroTime() const = 0;
    virtual float Volume() const = 0;
    /// The voice of a text row, whose file is named by its "Voice" cell.
    virtual bool IsVoice() const { return false; }
};

using SettingDataPtr = std::shared_ptr<const IAssetFileSettingData>;

/// The settings of one file type: its extensions (with their dot, lower case) and whether it loads from the
/// streaming assets. Linked to its owner on construction and on copy.
class AssetFileSetting {
public:
    AssetFileSetting(AssetFileTypes fileType, std::vector<std::string> extensions, bool isStreamingAssets = false);

    AssetFileTypes FileType() const { return _fileType; }
    const std::vector<std::string>& Extensions() const { return _extensions; }
    void AddExtensions(const std::vector<std::string>& extensions);
    void InitLink(const AssetFileManagerSettings* settings) { _settings = settings; }
    /// For Local, Server and StreamingAssets: whether the load type is StreamingAssets; for Advanced the own flag.
    bool IsStreamingAssets() const;
    /// The path's extension, a trailing ".orv" ignored, lower-cased, is listed.
    bool ContainsExtensions(std::string_view path) const;

private:
    bool _isStreamingAssets;
    AssetFileTypes _fileType;
    std::vector<std::string> _extensions;
    const AssetFileManagerSettings* _settings = nullptr;
};

class AssetFileManagerSettings {
public:
    enum class LoadTypes : std::int32_t { Local = 0, Server = 1, StreamingAssets = 2, Advanced = 3 };

    AssetFileManagerSettings() = default;
    AssetFileManagerSettings(const AssetFileManagerSettings& other);
    AssetFileManagerSettings& operator=(const AssetFileManagerSettings& other);

    LoadTypes LoadType() const { return _loadType; }
    /// Sets the load type, builds the settings in use and links them back.
    void BootInit(LoadTypes loadType);
    /// A list that does not hold exactly one entry per file type is replaced by the default table.
    void RebuildFileSettings();
    const AssetFileSetting& Find(AssetFileTypes type);
    /// The first setting whose extensions hold the path's, else the EngineObject one.
    const AssetFileSetting& FindSettingFromPath(std::string_view path);
    const std::vector<AssetFileSetting>& FileSettings();
    /// As serialised: replaced on first use unless it holds one entry per type.
    std::vector<AssetFileSetting>& RawFileSettings() { return _fileSettings; }

    static std::vector<AssetFileSetting> DefaultFileSettings();

private:
    void Link();

    LoadTypes _loadType = LoadTypes::Local;
    std::vector<AssetFileSetting> _fileSettings = DefaultFileSettings();
    bool _rebuilt = false;
};

/// A requested path, its setting and where it is stored.
struct AssetFileInfo {
    AssetFileInfo(std::string path, AssetFileManagerSettings& settings);
    AssetFileInfo(std::string path, AssetFileManagerSettings& settings, AssetFileTypes fileType);

    AssetFileTypes FileType() const { return Setting.FileType(); }

    std::string FileName;
    AssetFileSetting Setting;
    AssetFileStrageTypes StrageType = AssetFileStrageTypes::Resources;

private:
    void ParseStrageType(const AssetFileManagerSettings& settings);
};

/// The resolved template at the address, or none when there is no template there (a broken one is logged).
std::shared_ptr<const yk::TemplateNode> LoadTemplate(const std::string& address);

/// A loadable file. Users are identities that are never dereferenced.
class IAssetFile {
public:
    virtual ~IAssetFile() = default;
    virtual const std::string& FileName() const = 0;
    virtual const SettingDataPtr& SettingData() const = 0;
    virtual AssetFileTypes FileType() const = 0;
    virtual std::shared_ptr<render::Texture> Texture() const = 0;
    virtual std::shared_ptr<audio::AudioClip> Sound() const = 0;
    virtual std::shared_ptr<const void> EngineObject() const = 0;
    virtual bool IsLoadEnd() const = 0;
    virtual void Use(const void* user) = 0;
    virtual void Unuse(const void* user) = 0;
    virtual const std::string& LoadErrorMsg() const = 0;
    virtual void AddReferenceComponent(yk::GameObject& object) = 0;
};

using OnLoadComplete = std::function<void()>;
using OnLoadFailed = std::function<void()>;

/// The base of every file: users, priority, the entry and row, the loaded content and its state.
class AssetFileBase : public IAssetFile, public std::enable_shared_from_this<AssetFileBase> {
public:
    AssetFileBase(AssetFileManager* manager, AssetFileInfo info, SettingDataPtr settingData);

    const std::string& FileName() const override { return FileInfo.FileName; }
    const SettingDataPtr& SettingData() const override { return _settingData; }
    AssetFileTypes FileType() const override { return _fileType; }
    void SetFileType(AssetFileTypes type) { _fileType = type; }
    std::shared_ptr<render::Texture> Texture() const override { return _texture; }
    std::shared_ptr<audio::AudioClip> Sound() const override { return _sound; }
    std::shared_ptr<const void> EngineObject() const override { return _engineObject; }
    /// The engine object when it is a template of scene objects, else none.
    const std::shared_ptr<const yk::TemplateNode>& Template() const { return _template; }
    bool IsLoadEnd() const override { return _isLoadEnd; }
    bool IsLoadError() const { return _isLoadError; }
    const std::string& LoadErrorMsg() const override { return _loadErrorMsg; }
    bool IgnoreUnload() const { return _ignoreUnload; }
    AssetFileLoadPrioritys Priority() const { return _priority; }
    const std::set<const void*>& ReferenceSet() const { return _referenceSet; }

    /// Lowers the priority (never raises it), then counts the user.
    void ReadyToLoad(AssetFileLoadPrioritys priority, const void* user);
    void Use(const void* user) override;
    void Unuse(const void* user) override;
    void AddReferenceComponent(yk::GameObject& object) override;
    /// Takes the replacement content of its type: loaded, not in error, never dropped.
    void LoadDummy(const AssetFileDummyOnLoadError& dummy);

    /// Loads the content; calls exactly one of the two when done.
    virtual yk::Routine LoadAsync(OnLoadComplete onComplete, OnLoadFailed onFailed) = 0;
    /// True when nothing has to be fetched before loading.
    virtual bool CheckCacheOrLocal() const = 0;
    virtual void Unload() = 0;

    AssetFileInfo FileInfo;

protected:
    /// The path as given for built-in resources; anything else is not in a package list and is URL-encoded.
    std::string ParseLoadPath() const;

    std::shared_ptr<render::Texture> _texture;
    std::shared_ptr<audio::AudioClip> _sound;
    std::shared_ptr<const yk::TextAsset> _text;
    std::shared_ptr<const void> _engineObject;
    std::shared_ptr<const yk::TemplateNode> _template;
    bool _isLoadEnd = false;
    bool _isLoadError = false;
    std::string _loadErrorMsg;
    bool _ignoreUnload = false;

private:
    std::set<const void*> _referenceSet;
    AssetFileLoadPrioritys _priority = AssetFileLoadPrioritys::DownloadOnly;
    AssetFileTypes _fileType;
    SettingDataPtr _settingData;
};

/// A file read from the game's built-in content by its address.
class OrvAssetFile : public AssetFileBase {
public:
    OrvAssetFile(AssetFileManager* manager, AssetFileInfo info, SettingDataPtr settingData);

    const std::string& LoadPath() const { return _loadPath; }
    yk::Routine LoadAsync(OnLoadComplete onComplete, OnLoadFailed onFailed) override;
    bool CheckCacheOrLocal() const override { return FileInfo.StrageType != AssetFileStrageTypes::Server; }
    void Unload() override {}

private:
    static yk::Routine LoadRoutine(std::shared_ptr<OrvAssetFile> file, OnLoadComplete onComplete,
                                   OnLoadFailed onFailed);
    void SetLoadError(std::string_view message);
    bool LoadAsset();

    std::string _loadPath;
};

/// One object placed on the manager in advance, found by name.
struct StaticAsset {
    std::string Name;
    std::shared_ptr<render::Texture> Texture;
    std::shared_ptr<audio::AudioClip> Sound;
};

/// A file served by an object placed on the manager: loaded from the start and never dropped.
class StaticAssetFile : public AssetFileBase {
public:
    StaticAssetFile(StaticAsset asset, AssetFileManager* manager, AssetFileInfo info, SettingDataPtr settingData);

    const StaticAsset& Asset() const { return _asset; }
    yk::Routine LoadAsync(OnLoadComplete onComplete, OnLoadFailed onFailed) override;
    /// Nothing to fetch: it is already there.
    bool CheckCacheOrLocal() const override { return true; }
    void Unload() override {}

private:
    StaticAsset _asset;
};

/// The objects placed on the manager's scene object in advance.
class StaticAssetManager : public yk::Component {
public:
    std::vector<StaticAsset>& Assets() { return _assets; }
    /// A file for the first asset named as the path's file name without extension, or none.
    std::shared_ptr<StaticAssetFile> FindAssetFile(AssetFileManager* manager, const AssetFileInfo& info,
                                                   const SettingDataPtr& settingData) const;

private:
    std::vector<StaticAsset> _assets;
};

/// Keeps one file in use for as long as the component lives.
class AssetFileReference : public yk::Component {
public:
    const std::shared_ptr<IAssetFile>& File() const { return _file; }
    void Init(std::shared_ptr<IAssetFile> file);
    void OnDestroy() override;

private:
    std::shared_ptr<IAssetFile> _file;
};

}  // namespace OrvLib::Modules::ExternalResources
