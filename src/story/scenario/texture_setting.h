// The Texture, Object and Particle sheets: pictures and objects that commands name by label.
#pragma once

#include "story/scenario/graphic_info.h"
#include "story/scenario/setting_base.h"

namespace story {

class TextureSettingData : public SettingDictinoayItemBase {
public:
    enum class TextureTypes { Bg, Event, Sprite };

    std::unique_ptr<GraphicInfoList> Graphic;
    TextureTypes TextureType = TextureTypes::Bg;
    std::string ThumbnailName;
    std::string ThumbnailPath;
    int32_t ThumbnailVersion = 0;
    std::string CgCategory;

protected:
    bool InitFromStringGridRow(const StringGridRow& row) override;
};

template <>
struct EnumTable<TextureSettingData::TextureTypes> {
    static constexpr std::pair<std::string_view, TextureSettingData::TextureTypes> entries[] = {
        {"Bg", TextureSettingData::TextureTypes::Bg},
        {"Event", TextureSettingData::TextureTypes::Event},
        {"Sprite", TextureSettingData::TextureTypes::Sprite},
    };
};

class TextureSetting : public SettingDataDictinoayBase<TextureSettingData> {
public:
    /// A label of the table, or an absolute URI.
    bool ContainsLabel(std::string_view label) const;
    /// The label's graphics, or none (logged).
    const GraphicInfoList* LabelToGraphic(std::string_view label) const;
    void BootInit(SettingDataManager& manager) override;
};

class ObjectSettingData : public SettingDictinoayItemBase {
public:
    std::shared_ptr<GraphicInfo> Graphic;

protected:
    bool InitFromStringGridRow(const StringGridRow& row) override;
};

class ObjectSetting : public SettingDataDictinoayBase<ObjectSettingData> {
public:
    std::shared_ptr<GraphicInfo> LabelToGraphic(std::string_view label) const;
    void BootInit(SettingDataManager& manager) override;
    void DownloadAll(SettingDataManager& manager) override;
};

/// Particle rows are not supported: a data row throws NotImplementedError.
class ParticleSettingData : public SettingDictinoayItemBase {
public:
    std::shared_ptr<GraphicInfo> Graphic;

protected:
    bool InitFromStringGridRow(const StringGridRow& row) override;
};

class ParticleSetting : public SettingDataDictinoayBase<ParticleSettingData> {
public:
    std::shared_ptr<GraphicInfo> LabelToGraphic(std::string_view label) const;
};

/// The gallery, eye-blink, lip-sync and localise sheets are kept as tables, but a data row in one throws
/// NotImplementedError, so in working data they stay empty.
class UnsupportedSettingData : public SettingDictinoayItemBase {
protected:
    bool InitFromStringGridRow(const StringGridRow& row) override;
};

class SceneGallerySetting : public SettingDataDictinoayBase<UnsupportedSettingData> {
public:
    bool Contains(std::string_view key) const { return FindData(key) != nullptr; }
};
class EyeBlinkSetting : public SettingDataDictinoayBase<UnsupportedSettingData> {};
class LipSynchSetting : public SettingDataDictinoayBase<UnsupportedSettingData> {};
class LocalizeSetting : public SettingDataDictinoayBase<UnsupportedSettingData> {};

}  // namespace story
