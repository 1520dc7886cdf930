/*
 * Connects the three reels to the board. Start builds the board and sets up the reels; each
 * StartRoll spins them and runs the board, and the left reel's stop then asks the board how far to
 * slide. The other two stop with a slide of 0.
 */
#include "casino/slot/app_slot.h"

#include <optional>

namespace {

/// The index of the reel's bottom cell, if one has been seen there.
std::optional<int> BottomIndex(const OrvSlot::Reel& reel) {
    if (const auto* cell = reel.BottomCell()) return cell->Index();
    return std::nullopt;
}

}  // namespace

void AppSlot::Describe(yk::Type<AppSlot>& type) {
    type.Base<OrvSlot::SlotBase>()
        .Field("_reelSetting", &AppSlot::_reelSetting)
        .Field("_leftReel", &AppSlot::_leftReel)
        .Field("_middleReel", &AppSlot::_middleReel)
        .Field("_rightReel", &AppSlot::_rightReel)
        .Method("StartRoll", &AppSlot::StartRoll)
        .Method("StopLeftRoll", &AppSlot::StopLeftRoll)
        .Method("StopMiddleRoll", &AppSlot::StopMiddleRoll)
        .Method("StopRightRoll", &AppSlot::StopRightRoll);
}

void AppSlot::Start() {
    // The board gets its own copy of the source, so a later SetRandom does not reach it.
    _mainBoard = std::make_unique<AppMainBoard>(_random ? _random : casino::FromRandom());
    for (auto* reel : {_leftReel.Get(), _middleReel.Get(), _rightReel.Get()})
        if (reel) reel->Initialize(_reelSetting);
}

void AppSlot::StartRoll() {
    // There is no board until Start has run, so an earlier call does nothing.
    if (!_mainBoard) return;
    for (auto* reel : {_leftReel.Get(), _middleReel.Get(), _rightReel.Get()})
        if (reel) reel->StartRoll();
    _mainBoard->Run();
}

void AppSlot::StopLeftRoll() {
    auto* reel = _leftReel.Get();
    if (!reel || !_mainBoard) return;
    // The bottom cell is read at the moment of the stop, because the slide depends on it.
    reel->StopRoll(_mainBoard->LeftStopSlide(BottomIndex(*reel)));
}

void AppSlot::StopMiddleRoll() {
    if (auto* reel = _middleReel.Get()) reel->StopRoll(0);
}

void AppSlot::StopRightRoll() {
    if (auto* reel = _rightReel.Get()) reel->StopRoll(0);
}

YK_COMPONENT(AppSlot)
