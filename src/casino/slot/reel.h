// The reels of the slot machine: a strip of symbol cells that scroll down while spinning and snap to the 3-unit grid
// when stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/objects/component.h"
#include "platform/objects/type.h"
#include "platform/render/atlas.h"
#include "platform/render/content_assets.h"

namespace yk::stage {
class SpriteRenderer;
}

namespace OrvSlot {

enum class ReelTypes : std::int32_t {
    RedSeven = 0,
    YellowSeven = 1,
    WhiteSeven = 2,
    Cherry = 3,
    Watermelon = 4,
    Bell = 5,
    Replay = 6,
    Bar = 7,
};

enum class ReelPositions : std::int32_t { Left = 0, Middle = 1, Right = 2 };

inline std::span<const std::pair<ReelTypes, const char*>> EnumNames(ReelTypes) {
    static constexpr std::pair<ReelTypes, const char*> names[] = {
        {ReelTypes::RedSeven, "RedSeven"},     {ReelTypes::YellowSeven, "YellowSeven"},
        {ReelTypes::WhiteSeven, "WhiteSeven"}, {ReelTypes::Cherry, "Cherry"},
        {ReelTypes::Watermelon, "Watermelon"}, {ReelTypes::Bell, "Bell"},
        {ReelTypes::Replay, "Replay"},         {ReelTypes::Bar, "Bar"}};
    return names;
}
inline std::span<const std::pair<ReelPositions, const char*>> EnumNames(ReelPositions) {
    static constexpr std::pair<ReelPositions, const char*> names[] = {
        {ReelPositions::Left, "Left"}, {ReelPositions::Middle, "Middle"}, {ReelPositions::Right, "Right"}};
    return names;
}

/// The art of a machine: one sprite per symbol and the three symbol strips, top to bottom.
struct ReelSetting {
    static void Describe(yk::Type<ReelSetting>& type);

    std::shared_ptr<render::Sprite> RedSevenSprite, YellowSevenSprite, WhiteSevenSprite, CherrySprite, WatermelonSprite,
        BellSprite, ReplaySprite, BarSprite;
    std::vector<ReelTypes> LeftReelList, MiddleReelList, RightReelList;

    const std::shared_ptr<render::Sprite>& SpriteOf(ReelTypes type) const;
    const std::vector<ReelTypes>& ListOf(ReelPositions position) const;
};

/// One symbol on a reel.
class Cell : public yk::Component {
public:
    static void Describe(yk::Type<Cell>& type);

    int Index() const { return _index; }
    void SetIndex(int index) { _index = index; }
    ReelTypes ReelType() const { return _reelType; }
    void SetReelType(ReelTypes type) { _reelType = type; }
    /// The row it was last seen in: 0 top, 1 middle, 2 bottom, -1 none.
    int CurrentPos() const { return _currentPos; }

    /// Moves down by `speed` units a second for this frame, wrapping round a strip of 20 cells, and gives the row
    /// it is now in.
    int Spin(float speed);
    /// Where a stopping cell should come to rest; stops are immediate, so there is none.
    void GetTargetPos() {}

private:
    int _index = 0;
    ReelTypes _reelType = ReelTypes::RedSeven;
    int _currentPos = -1;
};

/// A reel of cells built from the strip of its position. While spinning, it remembers the cell last seen in each of
/// the three visible rows; a stop jumps every cell onto the grid, slid down by the given number of cells.
class Reel : public yk::Component {
public:
    static void Describe(yk::Type<Reel>& type);

    void Initialize(const ReelSetting& setting);
    void StartRoll() { _isSpin = true; }
    void StopRoll(int slide);

    bool IsSpin() const { return _isSpin; }
    bool IsStoping() const { return _isStoping; }
    ReelPositions Position() const { return _reelPosition; }
    const std::vector<yk::Ref<Cell>>& Cells() const { return _cells; }
    Cell* TopCell() const { return _topCell.Get(); }
    Cell* MiddleCell() const { return _middleCell.Get(); }
    Cell* BottomCell() const { return _bottomCell.Get(); }

    void Awake() override;
    void Update() override;

private:
    ReelPositions _reelPosition = ReelPositions::Left;
    glm::vec3 _initPos{0.0f};
    bool _isSpin = false;
    bool _isStoping = false;
    std::vector<yk::Ref<Cell>> _cells;
    yk::Ref<Cell> _topCell, _middleCell, _bottomCell;
};

}  // namespace OrvSlot
