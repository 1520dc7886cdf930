// The keys, mouse buttons and gamepad controls that the game knows, with the names that scripts and settings use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace yk::input {

/// A key by its place on the keyboard (a US layout names it), so WASD stays WASD on any layout.
enum class Key : std::uint8_t {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    KeypadEnter,
    Count,
};

/// "Space", "Return", "A", "1", "F11", "LeftShift"; the short forms "Shift", "Control" and "Alt" mean the left key,
/// and "Enter" is "Return". Names ignore case.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };

/// The buttons of a standard gamepad, in the usual layout (A at the bottom of the face buttons).
enum class GamepadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count,
};

/// Sticks run from -1 to 1 with y up; triggers from 0 to 1.
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

}  // namespace yk::input
