/*
 * Loads textures, sounds and other engine objects from the content on the device and presents them
 * as asset files. InstallExternalResourcesFiles registers a factory that picks the class by file
 * type; the constructor then settles the content path, and LoadAsync runs a coroutine that reads
 * it. A load ends by setting either the end flag or the error flag and then calling the matching
 * callback, if there is one. ToSoundFile wraps such a file for code that knows only the sound
 * interface.
 */
#include "story/scenario/external_resources_file.h"

#include "framework/util/path_utility.h"
#include "platform/assets/content.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/content_assets.h"
#include "platform/render/texture.h"
#include "platform/render/theora_video.h"
#include "resources/asset_file_manager.h"

namespace story {

namespace ER = OrvLib::Modules::ExternalResources;

// The info parameter has been moved into the base by the time the body runs, so the path is read
// from the FileInfo member.
template <class T>
ExternalResourcesAssetFile<T>::ExternalResourcesAssetFile(ER::AssetFileManager* manager, ER::AssetFileInfo info,
                                                          ER::SettingDataPtr settingData)
    : Base(manager, std::move(info), std::move(settingData)) {
    // A file made without a row has no cell to name it: its path is its address.
    _resourcesPath = SettingData() ? std::string(SettingData()->CellText("FileName")) : FileInfo.FileName;
    // A row whose FileName cell is empty falls back to the path too.
    if (_resourcesPath.empty()) _resourcesPath = FileInfo.FileName;
}

// Passes a shared pointer to itself into the static coroutine, whose frame then keeps the file
// alive while it is suspended. The file must therefore be owned by a shared_ptr already.
template <class T>
yk::Routine ExternalResourcesAssetFile<T>::LoadAsync(ER::OnLoadComplete onComplete, ER::OnLoadFailed onFailed) {
    return Load(std::static_pointer_cast<ExternalResourcesAssetFile>(shared_from_this()), std::move(onComplete),
                std::move(onFailed));
}

template <class T>
yk::Routine ExternalResourcesAssetFile<T>::Load(std::shared_ptr<ExternalResourcesAssetFile> file,
                                                ER::OnLoadComplete onComplete, ER::OnLoadFailed onFailed) {
    // Nothing is read for a download-only request: it counts as ended, with no asset set and no
    // frame given up.
    if (file->Priority() == ER::AssetFileLoadPrioritys::DownloadOnly) {
        file->_isLoadEnd = true;
        if (onComplete) onComplete();
        co_return;
    }
    // The content is on the device: the load gives up one frame, as an asynchronous one would, and then reads.
    co_await yk::NextFrame{};
    file->_asset = yk::Resources::Load<T>(file->_resourcesPath);
    if (!file->_asset) {
        // Flag and message are set before the callback, so onFailed can already read them.
        file->_isLoadError = true;
        file->_loadErrorMsg = "Load Error : " + file->_resourcesPath;
        if (onFailed) onFailed();
        co_return;
    }
    // The asset is handed over before the end flag goes up, so code that sees the flag does not
    // come ahead of this step.
    file->OnLoadComplete(file->_asset);
    file->_isLoadEnd = true;
    if (onComplete) onComplete();
}

// The template's bodies are in this source file, so each asset type used elsewhere needs its own
// instantiation here, or the program will not link.
template class ExternalResourcesAssetFile<render::Texture>;
template class ExternalResourcesAssetFile<audio::AudioClip>;

ExternalResourcesSoundAssetFile::ExternalResourcesSoundAssetFile(ER::AssetFileManager* manager, ER::AssetFileInfo info,
                                                                 ER::SettingDataPtr settingData)
    : ExternalResourcesAssetFile(manager, std::move(info), std::move(settingData)) {
    // Null both for a file without a row and for a row that is not a sound setting; the path
    // chosen by the base constructor then stands.
    const auto* sound = dynamic_cast<const ER::IAssetFileSoundSettingData*>(SettingData().get());
    if (sound && sound->IsVoice()) _resourcesPath = std::string(sound->CellText("Voice"));
    // A voice row with an empty Voice cell ends up with the file's own path, not with the text of
    // its FileName cell.
    if (_resourcesPath.empty()) _resourcesPath = FileInfo.FileName;
}

// Derives from the plain base and not from the template above, because the content may be any of
// three types and is known only once it is looked up.
ExternalResourcesEngineObjectFile::ExternalResourcesEngineObjectFile(ER::AssetFileManager* manager,
                                                                     ER::AssetFileInfo info,
                                                                     ER::SettingDataPtr settingData)
    : AssetFileBase(manager, std::move(info), std::move(settingData)) {
    _resourcesPath = SettingData() ? std::string(SettingData()->CellText("FileName")) : FileInfo.FileName;
    if (_resourcesPath.empty()) _resourcesPath = FileInfo.FileName;
}

yk::Routine ExternalResourcesEngineObjectFile::LoadAsync(ER::OnLoadComplete onComplete, ER::OnLoadFailed onFailed) {
    return Load(std::static_pointer_cast<ExternalResourcesEngineObjectFile>(shared_from_this()), std::move(onComplete),
                std::move(onFailed));
}

yk::Routine ExternalResourcesEngineObjectFile::Load(std::shared_ptr<ExternalResourcesEngineObjectFile> file,
                                                    ER::OnLoadComplete onComplete, ER::OnLoadFailed onFailed) {
    if (file->Priority() == ER::AssetFileLoadPrioritys::DownloadOnly) {
        file->_isLoadEnd = true;
        if (onComplete) onComplete();
        co_return;
    }
    co_await yk::NextFrame{};
    // The address names one content entry: a template, another data file or a video.
    const std::string address = OrvLib::Extensions::Utility::PathUtility::GetPathWithoutExtension(file->_resourcesPath);
    // The order decides when an address fits more than one type: a template wins over a data
    // asset, and a data asset over a video. The typed member keeps the exact type, and
    // _engineObject holds the same object for callers that don't care which it is.
    if (auto found = ER::LoadTemplate(address)) {
        file->_template = std::move(found);
        // Copied from the member, as found has just been moved from.
        file->_engineObject = file->_template;
    } else if (yk::Resources::Exists<yk::DataAsset>(address)) {
        file->_data = yk::Resources::Load<yk::DataAsset>(address);
        file->_engineObject = file->_data;
    } else if (yk::Resources::Exists<render::VideoAsset>(address)) {
        file->_video = yk::Resources::Load<render::VideoAsset>(address);
        file->_engineObject = file->_video;
    }
    // Catches both an address that no type knows and an entry that exists but could not be loaded.
    if (!file->_engineObject) {
        file->_isLoadError = true;
        file->_loadErrorMsg = "Load Error : " + file->_resourcesPath;
        if (onFailed) onFailed();
        co_return;
    }
    file->_isLoadEnd = true;
    if (onComplete) onComplete();
}

// _engineObject shares the object with one of the typed members, so all of them must be reset
// before this file lets go of it.
void ExternalResourcesEngineObjectFile::Unload() {
    _template.reset();
    _data.reset();
    _video.reset();
    _engineObject.reset();
}

namespace {

// Forwards each call to the wrapped file and keeps no state of its own apart from the shared
// pointer, which keeps that file alive as long as the wrapper.
class SoundFile final : public OrvLib::Modules::ISoundAssetFile {
public:
    explicit SoundFile(std::shared_ptr<ER::AssetFileBase> file) : _file(std::move(file)) {}
    std::shared_ptr<audio::AudioClip> Sound() const override { return _file->Sound(); }
    std::string FileName() const override { return _file->FileName(); }
    bool IsLoadEnd() const override { return _file->IsLoadEnd(); }
    std::optional<SoundSetting> SoundSettingData() const override {
        const auto* sound = dynamic_cast<const ER::IAssetFileSoundSettingData*>(_file->SettingData().get());
        // A file without sound settings gives no value, which leaves the choice of defaults to the
        // caller.
        if (!sound) return std::nullopt;
        return SoundSetting{sound->IntroTime(), sound->Volume()};
    }
    void AddReferenceComponent(yk::GameObject& object) override { _file->AddReferenceComponent(object); }
    // Loading goes through the manager, which is given the shared pointer, whereas Unuse goes
    // straight to the file. Both pass the user on unchanged.
    void Load(const void* user) override { ER::AssetFileManager::Load(_file, user); }
    void Unuse(const void* user) override { _file->Unuse(user); }

private:
    std::shared_ptr<ER::AssetFileBase> _file;
};

}  // namespace

// Null in gives null out. Each call makes a new wrapper, so two results for one file are different
// pointers and cannot be compared to tell whether the file is the same.
std::shared_ptr<OrvLib::Modules::ISoundAssetFile> ToSoundFile(const std::shared_ptr<ER::AssetFileBase>& file) {
    return file ? std::make_shared<SoundFile>(file) : nullptr;
}

void InstallExternalResourcesFiles() {
    ER::AssetFileManager::SetExternalFileFactory(
        [](ER::AssetFileManager* manager, ER::AssetFileInfo info,
           ER::SettingDataPtr settingData) -> std::shared_ptr<ER::AssetFileBase> {
            // The type is read before info is moved, and each branch that moves it returns at
            // once, so no later test sees a moved-from value.
            if (info.FileType() == ER::AssetFileTypes::Texture)
                return std::make_shared<ExternalResourcesTextureAssetFile>(manager, std::move(info),
                                                                           std::move(settingData));
            if (info.FileType() == ER::AssetFileTypes::Sound)
                return std::make_shared<ExternalResourcesSoundAssetFile>(manager, std::move(info),
                                                                         std::move(settingData));
            if (info.FileType() == ER::AssetFileTypes::EngineObject)
                return std::make_shared<ExternalResourcesEngineObjectFile>(manager, std::move(info),
                                                                           std::move(settingData));
            // Any other file type gets no file from this factory.
            return nullptr;
        });
}

}  // namespace story
