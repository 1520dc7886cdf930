/*
 * Builds layer records from a layer sheet and works out where a layer sits on the screen.
 * ParseGrid has the base class read the sheet, then goes through a fixed table of groups and
 * either marks a group's first layer as its default or makes one with InitDefault.
 * FindDefaultLayer relies on those marks, so ParseGrid must have run before it. Each axis is kept
 * as its own setting, and GetBorderdPositionAndSize resolves one axis once the screen size is
 * known.
 */
#include "story/scenario/layer_setting.h"

namespace story {
namespace {

using LayerTypes = LayerSettingData::LayerTypes;
using BorderTypes = LayerSettingData::BorderTypes;

// Without an explicit depth a layer sits this far in front per step of order.
constexpr float kDepthPerOrder = -0.01f;

struct DefaultLayer {
    LayerTypes type;
    std::string_view name;
    int order;
};

constexpr DefaultLayer kDefaultLayers[] = {
    {LayerTypes::Bg, "Bg Default", 0},
    {LayerTypes::BetweenCharaAndBG, "BetweenCharaAndBG Default", 50},
    {LayerTypes::Character, "Character Default", 100},
    {LayerTypes::Sprite, "Sprite Default", 300},
};

BorderTypes BorderType(bool minSet, bool maxSet) {
    if (minSet && maxSet) return BorderTypes::Streach;
    if (minSet) return BorderTypes::BorderMin;
    if (maxSet) return BorderTypes::BorderMax;
    return BorderTypes::None;
}

}  // namespace

void LayerSettingData::RectSetting::GetBorderdPositionAndSize(float screenSize, float& position, float& size) const {
    // The stretched case below does not use this: it takes its size from the borders alone and
    // ignores Size.
    const float own = Size == 0 ? screenSize : Size;
    switch (Type) {
        case BorderTypes::BorderMin:
            size = own;
            // The border is the gap between the screen's edge and the layer's edge, so half the
            // size is added to reach the centre. On a 1000 pixel axis with border 50 and size 200
            // this gives 50 - 500 + 100 = -350, and the layer starts at -450.
            position = BorderMin - screenSize / 2 + size / 2;
            return;
        case BorderTypes::BorderMax:
            size = own;
            position = screenSize / 2 - BorderMax - size / 2;
            return;
        case BorderTypes::Streach:
            size = screenSize - (BorderMin + BorderMax);
            // Unequal borders push the centre toward the smaller one: 100 and 50 on 1000 pixels
            // give size 850 and position 25, so the layer spans -400 to 450.
            position = (BorderMin - BorderMax) / 2;
            return;
        default:
            size = own;
            position = Position;
            return;
    }
}

bool LayerSettingData::InitFromStringGridRow(const StringGridRow& row) {
    const std::string name = row.ParseCell<std::string>(ColumnNames::LayerName);
    if (name.empty()) return false;
    InitKey(name);
    Type = row.ParseCell<LayerTypes>(ColumnNames::Type);
    Order = row.ParseCell<int32_t>(ColumnNames::Order);
    LayerMask = row.ParseCellOptional<std::string>(ColumnNames::LayerMask, "");

    // A filled cell counts as a set border even when it holds 0: BorderLeft 0 with BorderRight
    // empty pins the layer to the left edge, while two empty cells leave it placed by X.
    Horizontal.Type = BorderType(!row.IsEmptyCell(ColumnNames::BorderLeft), !row.IsEmptyCell(ColumnNames::BorderRight));
    Horizontal.Position = row.ParseCellOptional(ColumnNames::X, 0.0f);
    Horizontal.Size = row.ParseCellOptional(ColumnNames::Width, 0.0f);
    Horizontal.BorderMin = row.ParseCellOptional(ColumnNames::BorderLeft, 0.0f);
    Horizontal.BorderMax = row.ParseCellOptional(ColumnNames::BorderRight, 0.0f);

    // The vertical axis points up: its minimum border is the bottom one.
    Vertical.Type = BorderType(!row.IsEmptyCell(ColumnNames::BorderBottom), !row.IsEmptyCell(ColumnNames::BorderTop));
    Vertical.Position = row.ParseCellOptional(ColumnNames::Y, 0.0f);
    Vertical.Size = row.ParseCellOptional(ColumnNames::Height, 0.0f);
    Vertical.BorderMin = row.ParseCellOptional(ColumnNames::BorderBottom, 0.0f);
    Vertical.BorderMax = row.ParseCellOptional(ColumnNames::BorderTop, 0.0f);

    Pivot = {row.ParseCellOptional(ColumnNames::PivotX, 0.5f), row.ParseCellOptional(ColumnNames::PivotY, 0.5f)};
    Scale = {row.ParseCellOptional(ColumnNames::ScaleX, 1.0f), row.ParseCellOptional(ColumnNames::ScaleY, 1.0f),
             row.ParseCellOptional(ColumnNames::ScaleZ, 1.0f)};
    // Order has to be read before this line, as it supplies the fallback: order 100 without a Z
    // cell gives a depth of -1.
    Z = row.ParseCellOptional(ColumnNames::Z, static_cast<float>(Order) * kDepthPerOrder);
    Alignment = row.ParseCellOptional(ColumnNames::Align, Alignments::None);
    FlipX = row.ParseCellOptional(ColumnNames::FlipX, false);
    FlipY = row.ParseCellOptional(ColumnNames::FlipY, false);
    return true;
}

// Sets every field but IsDefault, which the caller marks. The empty rectangles have no border and
// size 0, so the layer fills the screen, centred.
void LayerSettingData::InitDefault(std::string name, LayerTypes type, int order) {
    InitKey(std::move(name));
    Type = type;
    Horizontal = {};
    Vertical = {};
    Pivot = {0.5f, 0.5f};
    Order = order;
    Scale = {1, 1, 1};
    Z = static_cast<float>(order) * kDepthPerOrder;
    Alignment = Alignments::None;
    FlipX = FlipY = false;
    LayerMask.clear();
}

void LayerSetting::ParseGrid(std::shared_ptr<StringGrid> grid) {
    SettingDataDictinoayBase::ParseGrid(std::move(grid));
    for (const auto& group : kDefaultLayers) {
        // The first match in list order wins, so with two Bg layers only the earlier one is marked
        // here.
        const auto first =
            std::ranges::find_if(List(), [&group](const auto& layer) { return layer->Type == group.type; });
        if (first != List().end()) {
            (*first)->IsDefault = true;
            continue;
        }
        auto layer = std::make_shared<LayerSettingData>();
        layer->InitDefault(std::string(group.name), group.type, group.order);
        layer->IsDefault = true;
        AddData(std::move(layer));
    }
}

bool LayerSetting::Contains(std::string_view layerName, LayerSettingData::LayerTypes type) const {
    const auto layer = FindData(layerName);
    return layer && layer->Type == type;
}

std::shared_ptr<LayerSettingData> LayerSetting::FindDefaultLayer(LayerSettingData::LayerTypes type) const {
    const auto found =
        std::ranges::find_if(List(), [type](const auto& layer) { return layer->IsDefault && layer->Type == type; });
    return found == List().end() ? nullptr : *found;
}

}  // namespace story
