// The Layer sheet: the story screen's layers, their group, draw order, depth and rectangle. Every group has a
// default layer, made up when the sheets name none.
#pragma once

#include <glm/glm.hpp>

#include "story/scenario/setting_base.h"

namespace story {

class LayerSettingData : public SettingDictinoayItemBase {
public:
    enum class LayerTypes { Bg, BetweenCharaAndBG, Character, Sprite, Max };
    enum class BorderTypes { None, Streach, BorderMin, BorderMax };

    /// One axis of a layer: positions are centre offsets from the screen's centre in pixels, sizes in pixels, 0
    /// meaning the full screen.
    struct RectSetting {
        BorderTypes Type = BorderTypes::None;
        float Position = 0;
        float Size = 0;
        float BorderMin = 0;
        float BorderMax = 0;

        /// The size and centre offset on a screen of `screenSize` pixels along this axis.
        void GetBorderdPositionAndSize(float screenSize, float& position, float& size) const;
    };

    void InitDefault(std::string name, LayerTypes type, int order);

    const std::string& Name() const { return Key(); }

    int Order = 0;
    std::string LayerMask;
    glm::vec3 Scale{1, 1, 1};
    glm::vec2 Pivot{0.5f, 0.5f};
    LayerTypes Type = LayerTypes::Bg;
    Alignments Alignment = Alignments::None;
    bool FlipX = false;
    bool FlipY = false;
    float Z = 0;
    bool IsDefault = false;
    RectSetting Horizontal;
    RectSetting Vertical;

protected:
    bool InitFromStringGridRow(const StringGridRow& row) override;
};

template <>
struct EnumTable<LayerSettingData::LayerTypes> {
    static constexpr std::pair<std::string_view, LayerSettingData::LayerTypes> entries[] = {
        {"Bg", LayerSettingData::LayerTypes::Bg},
        {"BetweenCharaAndBG", LayerSettingData::LayerTypes::BetweenCharaAndBG},
        {"Character", LayerSettingData::LayerTypes::Character},
        {"Sprite", LayerSettingData::LayerTypes::Sprite},
        {"Max", LayerSettingData::LayerTypes::Max},
    };
};

class LayerSetting : public SettingDataDictinoayBase<LayerSettingData> {
public:
    /// Reads the sheet, then makes sure every group has its default layer.
    void ParseGrid(std::shared_ptr<StringGrid> grid) override;
    bool Contains(std::string_view layerName) const { return FindData(layerName) != nullptr; }
    bool Contains(std::string_view layerName, LayerSettingData::LayerTypes type) const;
    std::shared_ptr<LayerSettingData> FindDefaultLayer(LayerSettingData::LayerTypes type) const;
};

}  // namespace story
