// Per-frame input questions answered alike on every platform: the primary pointer (the left mouse button on a
// desktop) and a few desktop keys. This build runs on desktops only, so the mouse always stands for the touch screen.
#pragma once

#include <glm/vec3.hpp>

namespace OrvLib::Imput {

enum class TouchPhase : int { None = -1, Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

class ImputManager {
public:
    static constexpr bool IsAndroid = false;
    static constexpr bool IsIOS = false;
    static constexpr bool IsEditor = true;

    /// Began on the press, Moved while held (never Stationary), Ended on the release, else None.
    static TouchPhase GetPhase();
    static glm::vec3 GetPosition();
    /// The movement since the press or the last call; a second call in one frame gives zero.
    static glm::vec3 GetDeltaPosition();
    static bool IsPlatformStandAloneOrEditor() { return true; }
    static bool IsPlatformStandAlone() { return true; }
    static bool IsInputControl();
    static bool IsMouseRightButtonDown();
    static bool IsMousceRightButtonDown() { return IsMouseRightButtonDown(); }
    /// The wheel turned towards the user by at least 0.1 this frame.
    static bool IsInputScrollWheelDown();
    static bool IsInputKeyboadReturnDown();

private:
    static glm::vec3& PrebPosition();
};

}  // namespace OrvLib::Imput
