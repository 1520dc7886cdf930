// Game frames at 60 a second, whatever the display does.
#pragma once

namespace yk {

/// Says how many game frames are due at a moment of the steady clock, for game time that runs at 60 frames a
/// second from the start. A display slower than that gets the frames it missed before its next picture, up to
/// `maxFramesPerPicture`; beyond that (a stall in a debugger, a suspended laptop) the game slows down instead of
/// racing to catch up. A faster display waits until `NextDue`.
class FramePacer {
public:
    static constexpr double frameSeconds = 1.0 / 60.0;
    static constexpr int maxFramesPerPicture = 4;

    explicit FramePacer(double start) : _due(start) {}

    /// Frames to run now; 0 when the next one is not due yet.
    int Due(double now);
    double NextDue() const { return _due; }

private:
    double _due;
};

}  // namespace yk
