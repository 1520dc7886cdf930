// The story engine's texture and sound files: loaded from the game's content by the address that their row's
// FileName (or a voice row's Voice) cell gives, exactly as authored.
#pragma once

#include <memory>
#include <string>

#include "framework/sound/sound_manager_system.h"
#include "resources/asset_file.h"

namespace yk {
struct DataAsset;
}
namespace render {
struct VideoAsset;
}

namespace story {

/// A file loaded by address; T is a texture or a sound clip.
template <class T>
class ExternalResourcesAssetFile : public OrvLib::Modules::ExternalResources::AssetFileBase {
public:
    using Base = OrvLib::Modules::ExternalResources::AssetFileBase;
    ExternalResourcesAssetFile(OrvLib::Modules::ExternalResources::AssetFileManager* manager,
                               OrvLib::Modules::ExternalResources::AssetFileInfo info,
                               OrvLib::Modules::ExternalResources::SettingDataPtr settingData);

    const std::string& ResourcesPath() const { return _resourcesPath; }
    const std::shared_ptr<T>& Asset() const { return _asset; }
    yk::Routine LoadAsync(OrvLib::Modules::ExternalResources::OnLoadComplete onComplete,
                          OrvLib::Modules::ExternalResources::OnLoadFailed onFailed) override;
    bool CheckCacheOrLocal() const override { return true; }
    void Unload() override { _asset.reset(); }

protected:
    virtual void OnLoadComplete(const std::shared_ptr<T>& asset) = 0;
    std::string _resourcesPath;

private:
    static yk::Routine Load(std::shared_ptr<ExternalResourcesAssetFile> file,
                            OrvLib::Modules::ExternalResources::OnLoadComplete onComplete,
                            OrvLib::Modules::ExternalResources::OnLoadFailed onFailed);
    std::shared_ptr<T> _asset;
};

class ExternalResourcesTextureAssetFile : public ExternalResourcesAssetFile<render::Texture> {
public:
    using ExternalResourcesAssetFile::ExternalResourcesAssetFile;

protected:
    void OnLoadComplete(const std::shared_ptr<render::Texture>& asset) override { _texture = asset; }
};

class ExternalResourcesSoundAssetFile : public ExternalResourcesAssetFile<audio::AudioClip> {
public:
    ExternalResourcesSoundAssetFile(OrvLib::Modules::ExternalResources::AssetFileManager* manager,
                                    OrvLib::Modules::ExternalResources::AssetFileInfo info,
                                    OrvLib::Modules::ExternalResources::SettingDataPtr settingData);

protected:
    void OnLoadComplete(const std::shared_ptr<audio::AudioClip>& asset) override { _sound = asset; }
};

/// A template, a data file or a video, loaded by address: the objects a template row instantiates, a diced
/// texture, or what a video row plays.
class ExternalResourcesEngineObjectFile : public OrvLib::Modules::ExternalResources::AssetFileBase {
public:
    ExternalResourcesEngineObjectFile(OrvLib::Modules::ExternalResources::AssetFileManager* manager,
                                      OrvLib::Modules::ExternalResources::AssetFileInfo info,
                                      OrvLib::Modules::ExternalResources::SettingDataPtr settingData);

    const std::string& ResourcesPath() const { return _resourcesPath; }
    /// The loaded data file, or none (not loaded, a template or a video).
    const std::shared_ptr<const yk::DataAsset>& Data() const { return _data; }
    /// The loaded video, or none.
    const std::shared_ptr<const render::VideoAsset>& Video() const { return _video; }
    yk::Routine LoadAsync(OrvLib::Modules::ExternalResources::OnLoadComplete onComplete,
                          OrvLib::Modules::ExternalResources::OnLoadFailed onFailed) override;
    bool CheckCacheOrLocal() const override { return true; }
    void Unload() override;

private:
    static yk::Routine Load(std::shared_ptr<ExternalResourcesEngineObjectFile> file,
                            OrvLib::Modules::ExternalResources::OnLoadComplete onComplete,
                            OrvLib::Modules::ExternalResources::OnLoadFailed onFailed);
    std::string _resourcesPath;
    std::shared_ptr<const yk::DataAsset> _data;
    std::shared_ptr<const render::VideoAsset> _video;
};

/// The file as the sound front plays it: its clip, its sound row, and its load by the story file manager.
std::shared_ptr<OrvLib::Modules::ISoundAssetFile> ToSoundFile(
    const std::shared_ptr<OrvLib::Modules::ExternalResources::AssetFileBase>& file);

/// Makes the story file manager create these kinds for texture, sound and engine-object paths.
void InstallExternalResourcesFiles();

}  // namespace story
