/*
 * Builds a reel as a column of symbol objects and moves them frame by frame. Initialize creates
 * one child per strip entry, StartRoll lets Update scroll them and note which cell lies in each
 * visible row, and StopRoll snaps them to the grid and ends the scrolling. Rows and resting
 * heights come from reel_grid, so the cell size used here must stay equal to the one there.
 */
#include "casino/slot/reel.h"

#include <cmath>
#include <string>

#include "casino/slot/reel_grid.h"
#include "platform/objects/game_object.h"
#include "platform/objects/runtime.h"
#include "platform/stage/sprite_renderer.h"

namespace OrvSlot {
namespace {

constexpr float kSpinSpeed = 48.0f;  // units a second
constexpr float kWrapBelow = -30.0f;
constexpr int kStripLength = 20;
constexpr float kCellSize = 3.0f;

}  // namespace

void ReelSetting::Describe(yk::Type<ReelSetting>& type) {
    type.Field("RedSevenSprite", &ReelSetting::RedSevenSprite)
        .Field("YellowSevenSprite", &ReelSetting::YellowSevenSprite)
        .Field("WhiteSevenSprite", &ReelSetting::WhiteSevenSprite)
        .Field("CherrySprite", &ReelSetting::CherrySprite)
        .Field("WatermelonSprite", &ReelSetting::WatermelonSprite)
        .Field("BellSprite", &ReelSetting::BellSprite)
        .Field("ReplaySprite", &ReelSetting::ReplaySprite)
        .Field("BarSprite", &ReelSetting::BarSprite)
        .Field("LeftReelList", &ReelSetting::LeftReelList)
        .Field("MiddleReelList", &ReelSetting::MiddleReelList)
        .Field("RightReelList", &ReelSetting::RightReelList);
}

const std::shared_ptr<render::Sprite>& ReelSetting::SpriteOf(ReelTypes type) const {
    switch (type) {
        case ReelTypes::RedSeven: return RedSevenSprite;
        case ReelTypes::YellowSeven: return YellowSevenSprite;
        case ReelTypes::WhiteSeven: return WhiteSevenSprite;
        case ReelTypes::Cherry: return CherrySprite;
        case ReelTypes::Watermelon: return WatermelonSprite;
        case ReelTypes::Bell: return BellSprite;
        case ReelTypes::Replay: return ReplaySprite;
        case ReelTypes::Bar: break;
    }
    // Bar shares this return with values outside the enum, so the function has a sprite reference
    // to give for any input.
    return BarSprite;
}

const std::vector<ReelTypes>& ReelSetting::ListOf(ReelPositions position) const {
    switch (position) {
        case ReelPositions::Left: return LeftReelList;
        case ReelPositions::Middle: return MiddleReelList;
        case ReelPositions::Right: break;
    }
    return RightReelList;
}

void Cell::Describe(yk::Type<Cell>& type) {
    type.Field("Index", &Cell::_index).Field("ReelType", &Cell::_reelType);
}

int Cell::Spin(float speed) {
    auto& transform = GetTransform();
    glm::vec3 position = transform.Position();
    // Scaling by the frame time keeps the speed the same at any frame rate: at 48 units a second,
    // a frame of 1/60 second moves the cell 0.8 units.
    position.y -= speed * yk::Runtime::Current().Time().deltaTime;
    transform.SetPosition(position);
    if (position.y < kWrapBelow) {
        const auto* renderer = Owner().GetComponent<yk::stage::SpriteRenderer>();
        const float height = renderer ? renderer->BoundsSize().y : kCellSize;
        // Adding the whole strip length, instead of setting a fixed height, keeps the overshoot
        // and so the spacing between cells: with a height of 3, a cell at -30.5 goes to 29.5.
        position.y += kStripLength * height;
        transform.SetPosition(position);
    }
    // The row is read after the wrap, so a cell that has just jumped to the top is not reported at
    // its old height.
    _currentPos = CellRow(transform.LocalPosition().y);
    return _currentPos;
}

void Reel::Describe(yk::Type<Reel>& type) {
    type.Field("_reelPosition", &Reel::_reelPosition);
}

void Reel::Awake() {
    _initPos = GetTransform().LocalPosition();
}

void Reel::Initialize(const ReelSetting& setting) {
    const auto& strip = setting.ListOf(_reelPosition);
    for (std::size_t i = 0; i < strip.size(); ++i) {
        // The objects become children of the reel, which is how StopRoll finds them again.
        auto& object = yk::Runtime::Current().CreateObject("Reel_" + std::to_string(i), &Owner());
        object.SetLayer(Owner().Layer());
        auto& renderer = object.AddComponent<yk::stage::SpriteRenderer>();
        auto& cell = object.AddComponent<Cell>();
        cell.SetIndex(static_cast<int>(i));
        cell.SetReelType(strip[i]);
        renderer.SetSprite(setting.SpriteOf(strip[i]));
        // The first three entries start at 0, -3 and -6, which are the top, middle and bottom
        // rows.
        object.GetTransform().SetLocalPosition({0.0f, -kCellSize * static_cast<float>(i), 0.0f});
        // Every symbol measures one grid cell, whatever the size of its picture.
        if (const auto& sprite = renderer.Sprite()) {
            const glm::vec2 size = sprite->WorldSize();
            // A picture 1.5 units wide gets a scale of 2. One without a size keeps its scale,
            // since the division would have no finite result.
            if (size.x > 0 && size.y > 0)
                object.GetTransform().SetLocalScale({kCellSize / size.x, kCellSize / size.y, 1});
        }
        _cells.emplace_back(&cell);
    }
}

void Reel::Update() {
    if (!_isSpin) return;
    for (const auto& handle : _cells) {
        Cell* cell = handle.Get();
        if (!cell) continue;
        // Rows outside the window are ignored, so each handle keeps its last cell until another
        // enters that row.
        switch (cell->Spin(kSpinSpeed)) {
            case 0: _topCell = handle; break;
            case 1: _middleCell = handle; break;
            case 2: _bottomCell = handle; break;
            default: break;
        }
    }
}

void Reel::StopRoll(int slide) {
    if (!_isSpin) return;
    for (const auto& child : Owner().Children()) {
        auto& transform = child->GetTransform();
        glm::vec3 position = transform.LocalPosition();
        // The slide is counted from the grid line, not from the raw height: a cell at -2.5 with a
        // slide of 2 rests at -3 - 6 = -9.
        position.y = StopPosition(position.y, slide);
        transform.SetLocalPosition(position);
    }
    // Update does nothing from here on, so the three row handles still name the cells seen before
    // the slide.
    _isSpin = false;
    _isStoping = true;
}

YK_COMPONENT(Cell)
YK_COMPONENT(Reel)

}  // namespace OrvSlot
