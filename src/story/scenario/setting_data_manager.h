// All setting tables of one story engine and the default folders of its resources. Booting walks the imported
// chapters: each hands its setting sheets to their tables, then boots the tables.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "story/scenario/animation_setting.h"
#include "story/scenario/boot_setting.h"
#include "story/scenario/character_setting.h"
#include "story/scenario/layer_setting.h"
#include "story/scenario/param_manager.h"
#include "story/scenario/sound_setting.h"
#include "story/scenario/texture_setting.h"

namespace story {

class ImportScenarios;

class SettingDataManager {
public:
    SettingDataManager() = default;
    SettingDataManager(const SettingDataManager&) = delete;
    SettingDataManager& operator=(const SettingDataManager&) = delete;

    /// Sets the folders, then boots every imported chapter in order.
    void BootInit(std::string_view resourceDir, std::string_view assetRoot = {});
    void DownloadAll();

    ParamManager& DefaultParam() { return _defaultParam; }
    BootSetting& BootSettingData() { return _bootSetting; }
    CharacterSetting& GetCharacterSetting() { return _characterSetting; }
    TextureSetting& GetTextureSetting() { return _textureSetting; }
    SoundSetting& GetSoundSetting() { return _soundSetting; }
    LayerSetting& GetLayerSetting() { return _layerSetting; }
    LocalizeSetting& GetLocalizeSetting() { return _localizeSetting; }
    EyeBlinkSetting& GetEyeBlinkSetting() { return _eyeBlinkSetting; }
    LipSynchSetting& GetLipSynchSetting() { return _lipSynchSetting; }
    ParticleSetting& GetParticleSetting() { return _particleSetting; }
    ObjectSetting& OtherObjectSetting() { return _otherObjectSetting; }
    AnimationSetting& GetAnimationSetting() { return _animationSetting; }
    SceneGallerySetting& GetSceneGallerySetting() { return _sceneGallerySetting; }

    /// Layer, Character, Texture, Sound, default parameters, SceneGallery, Localize, Animation, EyeBlink, LipSynch,
    /// Particle, Object.
    const std::vector<ISetting*>& SettingDataList();

    const std::shared_ptr<ImportScenarios>& ImportedScenarios() const { return _importedScenarios; }
    void SetImportedScenarios(std::shared_ptr<ImportScenarios> scenarios) { _importedScenarios = std::move(scenarios); }

    /// Where tables register the files they name; none registers nothing.
    IStoryFileRegistry* FileRegistry() const { return _fileRegistry; }
    void SetFileRegistry(IStoryFileRegistry* registry) { _fileRegistry = registry; }

private:
    ParamManager _defaultParam;
    BootSetting _bootSetting;
    CharacterSetting _characterSetting;
    TextureSetting _textureSetting;
    SoundSetting _soundSetting;
    LayerSetting _layerSetting;
    LocalizeSetting _localizeSetting;
    EyeBlinkSetting _eyeBlinkSetting;
    LipSynchSetting _lipSynchSetting;
    ParticleSetting _particleSetting;
    ObjectSetting _otherObjectSetting;
    AnimationSetting _animationSetting;
    SceneGallerySetting _sceneGallerySetting;
    std::vector<ISetting*> _settingDataList;
    std::shared_ptr<ImportScenarios> _importedScenarios;
    IStoryFileRegistry* _fileRegistry = nullptr;
};

}  // namespace story
