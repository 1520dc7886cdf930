// This game's slot machine: three reels over the board that draws each spin's flag. Only the left reel's stop
// follows the flag; the machine pays nothing yet.
#pragma once

#include <memory>

#include "casino/slot/app_main_board.h"
#include "casino/slot/reel.h"

namespace OrvSlot {

/// The base of a machine component.
class SlotBase : public yk::Component {
public:
    static void Describe(yk::Type<SlotBase>&) {}
};

}  // namespace OrvSlot

class AppSlot : public OrvSlot::SlotBase {
public:
    static void Describe(yk::Type<AppSlot>& type);

    /// Draws come from the game's shared source unless given here before the machine starts.
    void SetRandom(casino::RandomInt random) { _random = std::move(random); }
    const AppMainBoard* MainBoard() const { return _mainBoard.get(); }

    void StartRoll();
    void StopLeftRoll();
    void StopMiddleRoll();
    void StopRightRoll();

    void Start() override;

private:
    OrvSlot::ReelSetting _reelSetting;
    yk::Ref<OrvSlot::Reel> _leftReel, _middleReel, _rightReel;
    std::unique_ptr<AppMainBoard> _mainBoard;
    casino::RandomInt _random;
};
