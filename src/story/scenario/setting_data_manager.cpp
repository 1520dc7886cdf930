/*
 * Boots the setting tables by setting the folders first and then handing this manager to each
 * imported chapter, and runs their downloads table by table in one fixed order.
 */
#include "story/scenario/setting_data_manager.h"

#include "story/scenario/import_scenarios.h"

namespace story {

void SettingDataManager::BootInit(std::string_view resourceDir, std::string_view assetRoot) {
    _bootSetting.BootInit(resourceDir, assetRoot);
    // Without imported scenarios only the folders are set.
    if (!_importedScenarios) return;
    for (const auto& chapter : _importedScenarios->Chapters()) chapter->BootInit(*this);
}

void SettingDataManager::DownloadAll() {
    for (ISetting* setting : SettingDataList()) setting->DownloadAll(*this);
}

const std::vector<ISetting*>& SettingDataManager::SettingDataList() {
    if (_settingDataList.empty()) {
        // Built on first use and kept: the pointers lead to members of this object, which stay put
        // because the manager cannot be copied.
        _settingDataList = {&_layerSetting,    &_characterSetting,    &_textureSetting,  &_soundSetting,
                            &_defaultParam,    &_sceneGallerySetting, &_localizeSetting, &_animationSetting,
                            &_eyeBlinkSetting, &_lipSynchSetting,     &_particleSetting, &_otherObjectSetting};
    }
    return _settingDataList;
}

}  // namespace story
