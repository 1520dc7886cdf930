// The one reader of the system's event queue: device events go to the input, window events to the host.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace yk::input {

/// What happened to the window since the last poll.
struct WindowReport {
    bool quit = false;
    bool resized = false;
    std::optional<bool> minimized;  // the last change, if any
    bool toggleFullscreen = false;  // F11
    bool lowMemory = false;         // the system asks for memory back
};

/// Reads the platform's event queue into an Input, opens gamepads as they are plugged in and closes them as they
/// go. The Push calls put device events into the same platform queue, so that the driver and tests act through
/// the path that a real keyboard, mouse, touch screen or gamepad takes. Positions given to them are in reference
/// pixels; keys are sent by their place on the keyboard.
class EventPump {
public:
    explicit EventPump(Input& input);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Drains the queue. Call once before each frame.
    WindowReport Poll();

    /// Asks the system for text entry (the IME shows its candidates near `area`, in reference pixels) or ends it.
    void StartTextInput(glm::vec4 area);
    /// Moves the place where the IME shows its composition and candidates (the caret), in reference pixels.
    void SetTextInputArea(glm::vec4 area);
    void StopTextInput();
    static std::string ClipboardText();
    static void SetClipboardText(const std::string& text);

    void PushKey(Key key, bool down, bool repeat = false);
    void PushMouseButton(MouseButton button, bool down, glm::vec2 position);
    void PushMouseMove(glm::vec2 position);
    /// Notches; y > 0 away from the user.
    void PushWheel(glm::vec2 notches);
    void PushTouch(std::int64_t finger, TouchPhase phase, glm::vec2 position);
    /// Committed text, as typed or as the IME hands it over.
    void PushText(std::string_view utf8);
    void PushComposition(std::string_view utf8, int cursor);
    /// Unplugs a gamepad (plugging one in needs a real device).
    void PushGamepadRemoved(int gamepad);
    void PushGamepadButton(int gamepad, GamepadButton button, bool down);
    /// Sticks -1..1 with y up, triggers 0..1.
    void PushGamepadAxis(int gamepad, GamepadAxis axis, float value);
    void PushFocus(bool focused);
    /// The window goes to the task bar, or comes back.
    void PushMinimized(bool minimized);
    void PushQuit();

private:
    void Translate(const void* event, WindowReport& report);
    void OpenGamepad(int deviceIndex);
    void CloseGamepad(int instance);
    std::uint32_t WindowId() const;

    Input& _input;
    bool _gamepadsReady = false;
    std::map<int, void*> _gamepads;  // instance id -> SDL_GameController
    bool _minimized = false;
};

}  // namespace yk::input
