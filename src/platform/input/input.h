// The player's devices as the game sees them each frame: keys, mouse, touches and gamepads, the named axes and
// buttons built from them, and the on-screen controls that feed the same names.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/keys.h"

namespace yk {
class Runtime;
}

namespace yk::input {

/// Where the game's letter-boxed picture sits in the window, to turn window points into reference pixels.
struct ScreenMapping {
    glm::ivec2 windowSize{1280, 720};      // points
    glm::ivec2 drawableSize{1280, 720};    // pixels
    glm::ivec4 viewport{0, 0, 1280, 720};  // x, y, width, height in drawable pixels from the bottom left
    glm::vec2 referenceSize{1280, 720};

    /// A window point (from the top left) as reference pixels from the bottom left of the picture. Points on the
    /// bars fall outside 0..referenceSize.
    glm::vec2 ToReference(glm::vec2 windowPoint) const;
    glm::vec2 ToWindow(glm::vec2 reference) const;
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// What the devices report, without SDL. Positions are window points from the top left; touch positions are
// fractions of the window.
struct KeyEvent {
    Key key = Key::Unknown;
    bool down = false;
    bool repeat = false;
};
struct MouseButtonEvent {
    MouseButton button = MouseButton::Left;
    bool down = false;
    glm::vec2 position{0};
};
struct MouseMoveEvent {
    glm::vec2 position{0};
};
/// Notches; y > 0 is a turn away from the user.
struct WheelEvent {
    glm::vec2 notches{0};
};
struct TouchEvent {
    std::int64_t finger = 0;
    TouchPhase phase = TouchPhase::Began;  // Began, Moved, Ended or Canceled
    glm::vec2 fraction{0};
};
struct GamepadConnectionEvent {
    int gamepad = 0;
    bool connected = true;
};
struct GamepadButtonEvent {
    int gamepad = 0;
    GamepadButton button = GamepadButton::A;
    bool down = false;
};
/// The raw value, before the dead zone: sticks -1..1 with y up, triggers 0..1.
struct GamepadAxisEvent {
    int gamepad = 0;
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0;
};
struct TextEvent {
    std::string utf8;
};
/// The IME's text being composed; empty when composition ends. The cursor is in code points.
struct CompositionEvent {
    std::string utf8;
    int cursor = 0;
};
/// Losing focus lets go of everything held: the key-up would go to another window.
struct FocusEvent {
    bool focused = true;
};
struct VirtualButtonEvent {
    int control = 0;
    std::string name;
    bool down = false;
};
struct VirtualAxisEvent {
    int control = 0;
    std::string name;
    float value = 0;
    bool removed = false;
};

using DeviceEvent = std::variant<KeyEvent, MouseButtonEvent, MouseMoveEvent, WheelEvent, TouchEvent,
                                 GamepadConnectionEvent, GamepadButtonEvent, GamepadAxisEvent, TextEvent,
                                 CompositionEvent, FocusEvent, VirtualButtonEvent, VirtualAxisEvent>;

/// A pointer event for the UI, in reference pixels from the bottom left. Mouse pointers have ids of 0 and below
/// (-1 left, -2 right, -3 middle), touches count from 1.
struct PointerEvent {
    enum class Kind : std::uint8_t { Down, Move, Up, Scroll, Cancel };
    Kind kind = Kind::Move;
    int pointerId = -1;
    MouseButton button = MouseButton::Left;
    glm::vec2 position{0};
    glm::vec2 scroll{0};  // notches, y > 0 away from the user
};

/// A key press for the selected UI object (repeats included), with the modifiers held at that moment.
struct KeyPress {
    Key key = Key::Unknown;
    bool repeat = false;
    bool control = false;
    bool shift = false;
};

struct Touch {
    int id = 0;  // from 1, the lowest free one
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0};  // reference pixels from the bottom left
    glm::vec2 delta{0};     // since the last frame
};

/// The input of one run. Device events are queued as they come and applied together at the start of the frame's
/// input step, so everything that runs in one frame sees the same state; a press counts as pressed during exactly
/// the one frame in which it was applied, even when the release came in the same frame. On-screen controls go
/// through the same queue.
///
/// Named buttons: "Jump", "Atack", "Dash", "PrimarySkill", "SecondarySkill", "TertiarySkill", "Swap1", "Swap2",
/// and "Horizontal" and "Vertical" (pressed when one of the axis's keys or pad directions goes
/// down). Named axes: "Horizontal" and "Vertical" (raw: -1, 0 or 1 from keys, the dead-zoned stick, and on-screen
/// sticks; the strongest source wins, exactly 0 at rest) and "Mouse ScrollWheel" (-0.1 per notch towards the
/// user). Asking for another name throws std::invalid_argument, unless an on-screen control registered it.
class Input {
public:
    /// Registers the input step with the run time; the Input must go before the run time does.
    explicit Input(Runtime& runtime);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The input of the run, or none. Only one lives at a time.
    static Input* Find();
    /// Throws std::logic_error when there is none.
    static Input& Get();

    void Queue(DeviceEvent event);
    /// Applies what was queued; the frame's input step calls it.
    void BeginFrame();
    std::int64_t Frame() const { return _frame; }

    /// Logs every key and button press and release (at the info level), for the debug build of a run.
    void SetTrace(bool trace) { _trace = trace; }

    const ScreenMapping& Screen() const { return _screen; }
    void SetScreen(const ScreenMapping& screen) { _screen = screen; }
    /// The picture's size in reference pixels.
    glm::vec2 ScreenSize() const { return _screen.referenceSize; }

    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool AnyKeyDown() const;
    bool ControlHeld() const { return GetKey(Key::LeftControl) || GetKey(Key::RightControl); }
    bool ShiftHeld() const { return GetKey(Key::LeftShift) || GetKey(Key::RightShift); }

    bool GetMouseButton(MouseButton button) const;
    bool GetMouseButtonDown(MouseButton button) const;
    bool GetMouseButtonUp(MouseButton button) const;
    /// In reference pixels from the bottom left of the picture.
    glm::vec2 MousePosition() const { return _mousePosition; }
    bool MousePresent() const { return _mouseSeen; }
    /// Wheel notches turned this frame, y > 0 away from the user.
    glm::vec2 ScrollDelta() const { return _scroll; }

    /// Fingers on the screen this frame, and those lifted this frame (phase Ended or Canceled).
    const std::vector<Touch>& Touches() const { return _touches; }

    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    bool HasAxis(std::string_view name) const;
    bool HasButton(std::string_view name) const;
    /// The keys bound to a named button, in binding order; none for a name with no keys.
    static std::vector<Key> ButtonKeys(std::string_view name);

    std::vector<int> Gamepads() const;
    bool GetGamepadButton(int gamepad, GamepadButton button) const;
    /// After the dead zone: 0 inside it, then rising from 0 to 1 at full tilt.
    float GetGamepadAxis(int gamepad, GamepadAxis axis) const;
    static float ApplyDeadZone(float value);

    /// This frame's events for the UI, in order.
    const std::vector<PointerEvent>& PointerEvents() const { return _pointerEvents; }
    const std::vector<KeyPress>& KeyPresses() const { return _keyPresses; }
    const std::vector<std::string>& Texts() const { return _texts; }
    const std::vector<CompositionEvent>& Compositions() const { return _compositions; }

    /// A number for an on-screen control's entries in the queue.
    int NewControlId() { return _nextControl++; }
    /// Still here: handles of on-screen controls check it before they queue.
    std::weak_ptr<Input*> Token() const { return _token; }

private:
    struct Press {
        bool held = false;
        std::int64_t downFrame = -1;
        std::int64_t upFrame = -1;
        void Set(bool down, std::int64_t frame);
    };
    struct Gamepad {
        std::array<Press, static_cast<std::size_t>(GamepadButton::Count)> buttons;
        std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes{};
        std::array<Press, static_cast<std::size_t>(GamepadAxis::Count)> tilts;  // stick past half way
    };
    struct VirtualButtonState {
        std::map<int, bool> held;  // by control
        Press press;
    };

    void Apply(const KeyEvent& event);
    void Apply(const MouseButtonEvent& event);
    void Apply(const MouseMoveEvent& event);
    void Apply(const WheelEvent& event);
    void Apply(const TouchEvent& event);
    void Apply(const GamepadConnectionEvent& event);
    void Apply(const GamepadButtonEvent& event);
    void Apply(const GamepadAxisEvent& event);
    void Apply(const TextEvent& event);
    void Apply(const CompositionEvent& event);
    void Apply(const FocusEvent& event);
    void Apply(const VirtualButtonEvent& event);
    void Apply(const VirtualAxisEvent& event);
    void EndTouch(std::map<std::int64_t, int>::iterator finger, bool cancelled);
    void ReleaseAll();

    struct ButtonReading {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    ButtonReading ReadButton(std::string_view name) const;
    bool Reads(const Press& press, bool down) const;

    Runtime& _runtime;
    int _hook = 0;
    std::shared_ptr<Input*> _token;
    std::vector<DeviceEvent> _queue;
    std::int64_t _frame = 0;
    ScreenMapping _screen;

    std::array<Press, static_cast<std::size_t>(Key::Count)> _keys;
    std::array<Press, static_cast<std::size_t>(MouseButton::Count)> _mouseButtons;
    glm::vec2 _mousePosition{0};
    bool _mouseSeen = false;
    glm::vec2 _scroll{0};
    std::vector<Touch> _touches;
    std::map<std::int64_t, int> _fingers;  // device finger -> touch id
    std::set<int> _endingTouches;          // lifted in the frame they began: they end in the next
    std::map<int, Gamepad> _gamepads;
    std::vector<int> _removedGamepads;  // unplugged with something held: gone once the release has been seen
    std::map<std::string, VirtualButtonState, std::less<>> _virtualButtons;
    std::map<std::string, std::map<int, float>, std::less<>> _virtualAxes;  // by control
    int _nextControl = 1;
    bool _trace = false;

    std::vector<PointerEvent> _pointerEvents;
    std::vector<KeyPress> _keyPresses;
    std::vector<std::string> _texts;
    std::vector<CompositionEvent> _compositions;
};

/// An on-screen button that feeds a named button, as a key would. Letting go of the handle releases it.
class VirtualButton {
public:
    VirtualButton(Input& input, std::string name);
    ~VirtualButton();
    VirtualButton(const VirtualButton&) = delete;
    VirtualButton& operator=(const VirtualButton&) = delete;

    const std::string& Name() const { return _name; }
    void Press();
    void Release();
    bool Held() const { return _held; }

private:
    void Send(bool down);

    std::weak_ptr<Input*> _input;
    int _control;
    std::string _name;
    bool _held = false;
};

/// An on-screen stick's axis: it adds a source to a named axis (registering the name if it is new) until the
/// handle goes.
class VirtualAxis {
public:
    VirtualAxis(Input& input, std::string name);
    ~VirtualAxis();
    VirtualAxis(const VirtualAxis&) = delete;
    VirtualAxis& operator=(const VirtualAxis&) = delete;

    const std::string& Name() const { return _name; }
    /// Clamped to -1..1.
    void Update(float value);
    float Value() const { return _value; }

private:
    std::weak_ptr<Input*> _input;
    int _control;
    std::string _name;
    float _value = 0;
};

}  // namespace yk::input
