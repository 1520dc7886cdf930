/*
 * Turns SDL events into device events for an Input and into a WindowReport for the caller, and
 * builds SDL events of its own to simulate input. Poll empties SDL's queue through Translate,
 * which queues an event on the Input, sets a flag in the report, or opens and closes gamepads. The
 * Push calls only fill in an SDL_Event and queue it, so what they send has no effect until a later
 * Poll reads it back by the same route. The tables of keys, pad buttons and pad axes are searched
 * from both sides, which keeps reading and pushing in agreement.
 */
#include "platform/input/event_pump.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/os/log.h"

namespace yk::input {

namespace {

// SDL gives stick axes as signed 16-bit values, -32768 to 32767. Dividing by the positive end
// makes full deflection exactly 1; the negative end lands a hair below -1, so Translate clamps
// after dividing.
constexpr float stickRange = 32767.0f;

// Each key and each scancode appears in one row of the table below, so a search from either side
// finds the same pair.
struct KeyScancode {
    Key key;
    SDL_Scancode scancode;
};

// Keys by place, so that the layout does not move WASD.
constexpr KeyScancode scancodes[] = {
    {Key::A, SDL_SCANCODE_A},
    {Key::B, SDL_SCANCODE_B},
    {Key::C, SDL_SCANCODE_C},
    {Key::D, SDL_SCANCODE_D},
    {Key::E, SDL_SCANCODE_E},
    {Key::F, SDL_SCANCODE_F},
    {Key::G, SDL_SCANCODE_G},
    {Key::H, SDL_SCANCODE_H},
    {Key::I, SDL_SCANCODE_I},
    {Key::J, SDL_SCANCODE_J},
    {Key::K, SDL_SCANCODE_K},
    {Key::L, SDL_SCANCODE_L},
    {Key::M, SDL_SCANCODE_M},
    {Key::N, SDL_SCANCODE_N},
    {Key::O, SDL_SCANCODE_O},
    {Key::P, SDL_SCANCODE_P},
    {Key::Q, SDL_SCANCODE_Q},
    {Key::R, SDL_SCANCODE_R},
    {Key::S, SDL_SCANCODE_S},
    {Key::T, SDL_SCANCODE_T},
    {Key::U, SDL_SCANCODE_U},
    {Key::V, SDL_SCANCODE_V},
    {Key::W, SDL_SCANCODE_W},
    {Key::X, SDL_SCANCODE_X},
    {Key::Y, SDL_SCANCODE_Y},
    {Key::Z, SDL_SCANCODE_Z},
    {Key::Alpha0, SDL_SCANCODE_0},
    {Key::Alpha1, SDL_SCANCODE_1},
    {Key::Alpha2, SDL_SCANCODE_2},
    {Key::Alpha3, SDL_SCANCODE_3},
    {Key::Alpha4, SDL_SCANCODE_4},
    {Key::Alpha5, SDL_SCANCODE_5},
    {Key::Alpha6, SDL_SCANCODE_6},
    {Key::Alpha7, SDL_SCANCODE_7},
    {Key::Alpha8, SDL_SCANCODE_8},
    {Key::Alpha9, SDL_SCANCODE_9},
    {Key::Space, SDL_SCANCODE_SPACE},
    {Key::Return, SDL_SCANCODE_RETURN},
    {Key::Escape, SDL_SCANCODE_ESCAPE},
    {Key::Backspace, SDL_SCANCODE_BACKSPACE},
    {Key::Tab, SDL_SCANCODE_TAB},
    {Key::Delete, SDL_SCANCODE_DELETE},
    {Key::Insert, SDL_SCANCODE_INSERT},
    {Key::Home, SDL_SCANCODE_HOME},
    {Key::End, SDL_SCANCODE_END},
    {Key::PageUp, SDL_SCANCODE_PAGEUP},
    {Key::PageDown, SDL_SCANCODE_PAGEDOWN},
    {Key::Left, SDL_SCANCODE_LEFT},
    {Key::Right, SDL_SCANCODE_RIGHT},
    {Key::Up, SDL_SCANCODE_UP},
    {Key::Down, SDL_SCANCODE_DOWN},
    {Key::LeftShift, SDL_SCANCODE_LSHIFT},
    {Key::RightShift, SDL_SCANCODE_RSHIFT},
    {Key::LeftControl, SDL_SCANCODE_LCTRL},
    {Key::RightControl, SDL_SCANCODE_RCTRL},
    {Key::LeftAlt, SDL_SCANCODE_LALT},
    {Key::RightAlt, SDL_SCANCODE_RALT},
    {Key::F1, SDL_SCANCODE_F1},
    {Key::F2, SDL_SCANCODE_F2},
    {Key::F3, SDL_SCANCODE_F3},
    {Key::F4, SDL_SCANCODE_F4},
    {Key::F5, SDL_SCANCODE_F5},
    {Key::F6, SDL_SCANCODE_F6},
    {Key::F7, SDL_SCANCODE_F7},
    {Key::F8, SDL_SCANCODE_F8},
    {Key::F9, SDL_SCANCODE_F9},
    {Key::F10, SDL_SCANCODE_F10},
    {Key::F11, SDL_SCANCODE_F11},
    {Key::F12, SDL_SCANCODE_F12},
    {Key::Minus, SDL_SCANCODE_MINUS},
    {Key::Equals, SDL_SCANCODE_EQUALS},
    {Key::Comma, SDL_SCANCODE_COMMA},
    {Key::Period, SDL_SCANCODE_PERIOD},
    {Key::Slash, SDL_SCANCODE_SLASH},
    {Key::KeypadEnter, SDL_SCANCODE_KP_ENTER},
};

// A physical key without a row becomes Key::Unknown. Translate still queues it, and Input drops it
// when the event is applied.
Key FromScancode(SDL_Scancode scancode) {
    auto it = std::ranges::find(scancodes, scancode, &KeyScancode::scancode);
    return it == std::end(scancodes) ? Key::Unknown : it->key;
}

// The reverse search, for PushKey. A key without a row gives SDL_SCANCODE_UNKNOWN, which
// FromScancode turns back into Key::Unknown, so pushing it presses nothing.
SDL_Scancode ToScancode(Key key) {
    auto it = std::ranges::find(scancodes, key, &KeyScancode::key);
    return it == std::end(scancodes) ? SDL_SCANCODE_UNKNOWN : it->scancode;
}

// Translate searches these rows by `sdl`, PushGamepadButton by `button`.
struct PadButton {
    GamepadButton button;
    SDL_GameControllerButton sdl;
};
constexpr PadButton padButtons[] = {
    {GamepadButton::A, SDL_CONTROLLER_BUTTON_A},
    {GamepadButton::B, SDL_CONTROLLER_BUTTON_B},
    {GamepadButton::X, SDL_CONTROLLER_BUTTON_X},
    {GamepadButton::Y, SDL_CONTROLLER_BUTTON_Y},
    {GamepadButton::Back, SDL_CONTROLLER_BUTTON_BACK},
    {GamepadButton::Guide, SDL_CONTROLLER_BUTTON_GUIDE},
    {GamepadButton::Start, SDL_CONTROLLER_BUTTON_START},
    {GamepadButton::LeftStick, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {GamepadButton::RightStick, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {GamepadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {GamepadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {GamepadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {GamepadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {GamepadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {GamepadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

// Translate searches these rows by `sdl`, PushGamepadAxis by `axis`. Both apply `flip`, so a
// pushed value is turned twice and comes back with the sign it was given.
struct PadAxis {
    GamepadAxis axis;
    SDL_GameControllerAxis sdl;
    bool flip;  // the platform counts y downwards
};
constexpr PadAxis padAxes[] = {
    {GamepadAxis::LeftX, SDL_CONTROLLER_AXIS_LEFTX, false},
    {GamepadAxis::LeftY, SDL_CONTROLLER_AXIS_LEFTY, true},
    {GamepadAxis::RightX, SDL_CONTROLLER_AXIS_RIGHTX, false},
    {GamepadAxis::RightY, SDL_CONTROLLER_AXIS_RIGHTY, true},
    {GamepadAxis::LeftTrigger, SDL_CONTROLLER_AXIS_TRIGGERLEFT, false},
    {GamepadAxis::RightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false},
};

// Extra buttons, such as those on the side of a mouse, have no counterpart and give nullopt;
// Translate then drops the event.
std::optional<MouseButton> FromSdlButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

// Left is also the default, so the result is a real SDL button whatever value comes in.
Uint8 ToSdlButton(MouseButton button) {
    switch (button) {
        case MouseButton::Right: return SDL_BUTTON_RIGHT;
        case MouseButton::Middle: return SDL_BUTTON_MIDDLE;
        default: return SDL_BUTTON_LEFT;
    }
}

// Cuts before a code point that would not fit, so that no event carries half a character.
std::size_t Utf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    // Bytes of the form 10xxxxxx continue a character, so the cut steps back to a byte that begins
    // one. With a limit of 31 and a three-byte character in bytes 30 to 32, byte 31 is a
    // continuation, the cut moves to 30 and the whole character goes into the next piece.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

// SDL copies the event into its queue, so the caller's local may go out of scope. A negative
// result is an error; 0 means that an event filter dropped the event, which is not logged.
void Push(SDL_Event& event) {
    if (SDL_PushEvent(&event) < 0) Log::Error("cannot queue an input event: {}", SDL_GetError());
}

}  // namespace

// The event queue is required, so its failure throws. Gamepads are optional: without them the pump
// still works and only a warning is logged.
EventPump::EventPump(Input& input) : _input(input) {
    // Touches and the mouse stay apart: each reports itself once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With this hint SDL sends long compositions as SDL_TEXTEDITING_EXT, with the text on the
    // heap, instead of limiting them to the small buffer of SDL_TEXTEDITING. Translate takes both
    // forms.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(fmt::format("no event queue: {}", SDL_GetError()));
    // The system starts text entry with the window; an IME left on would take the game's keys into its composition.
    // Text fields turn it on while they have the keyboard.
    StopTextInput();
    // SDL counts the starts of a subsystem, so the destructor may only give back one that
    // succeeded; this flag remembers which case it was.
    _gamepadsReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_gamepadsReady) Log::Warning("gamepads are not available: {}", SDL_GetError());
}

// Gamepads are closed while their subsystem still runs, then the subsystems are given back in the
// reverse order of their start.
EventPump::~EventPump() {
    for (auto& [instance, controller] : _gamepads)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    if (_gamepadsReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Events are taken in the order they arrived, and several of a kind fold into one report: two size
// changes set `resized` once, and a minimize followed by a restore within one poll leaves
// `minimized` holding false.
WindowReport EventPump::Poll() {
    WindowReport report;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Translate(&event, report);
    return report;
}

// The event comes as a const void* so that the header needs no SDL types; the caller must pass an
// SDL_Event. Event types without a case are dropped.
void EventPump::Translate(const void* raw, WindowReport& report) {
    const auto& event = *static_cast<const SDL_Event*>(raw);
    switch (event.type) {
        case SDL_QUIT: report.quit = true; break;
        // On a phone or tablet, going to the background counts as being minimized. The report
        // lasts for one poll, while _minimized carries the state over to later ones.
        case SDL_APP_WILLENTERBACKGROUND: report.minimized = _minimized = true; break;
        case SDL_APP_DIDENTERFOREGROUND: report.minimized = _minimized = false; break;
        case SDL_APP_LOWMEMORY: report.lowMemory = true; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // SIZE_CHANGED comes for a change made by the program as well as by the user or
                // the system; SDL's RESIZED event would leave out the program's own.
                case SDL_WINDOWEVENT_SIZE_CHANGED: report.resized = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: report.minimized = _minimized = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // RESTORED also arrives when a maximized window returns to its normal size.
                    // Without this test that would be reported as a return from the task bar.
                    if (_minimized) report.minimized = _minimized = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: _input.Queue(FocusEvent{false}); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: _input.Queue(FocusEvent{true}); break;
                // SDL follows the closing of the last window with an SDL_QUIT as well; setting the
                // flag twice does no harm.
                case SDL_WINDOWEVENT_CLOSE: report.quit = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The scancode tells the place on the keyboard, keysym.sym the letter in the current
            // layout. On a French layout the key at the place of W types Z, yet it gives Key::W
            // here.
            const Key key = FromScancode(event.key.keysym.scancode);
            const bool down = event.type == SDL_KEYDOWN;
            // Only the first press toggles; the repeats of a held F11 would otherwise ask for a
            // switch again and again. The key still goes to the Input like any other.
            if (key == Key::F11 && down && event.key.repeat == 0) report.toggleFullscreen = true;
            _input.Queue(KeyEvent{key, down, event.key.repeat != 0});
            break;
        }
        case SDL_TEXTINPUT: _input.Queue(TextEvent{event.text.text}); break;
        case SDL_TEXTEDITING: _input.Queue(CompositionEvent{event.edit.text, event.edit.start}); break;
        case SDL_TEXTEDITING_EXT:
            // A null text is passed on as an empty composition.
            _input.Queue(CompositionEvent{event.editExt.text ? event.editExt.text : "", event.editExt.start});
            // The text of an extended event belongs to whoever takes the event from the queue, so
            // it is freed here, after its last use.
            SDL_free(event.editExt.text);
            break;
        case SDL_MOUSEMOTION:
            // SDL_TOUCH_MOUSEID marks a mouse event that SDL made out of a touch. The hint in the
            // constructor turns these off; one that comes anyway is dropped, as the finger reports
            // itself through the touch events.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            _input.Queue(MouseMoveEvent{{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            const auto button = FromSdlButton(event.button.button);
            if (!button) break;
            // The position is still in window coordinates. Input maps it to reference pixels when
            // it applies the event.
            _input.Queue(MouseButtonEvent{*button,
                                          event.type == SDL_MOUSEBUTTONDOWN,
                                          {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}});
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // The precise fields carry fractions of a notch, as trackpads and smooth wheels send
            // them. If both are 0, the whole-notch fields are used instead.
            glm::vec2 notches{event.wheel.preciseX, event.wheel.preciseY};
            if (notches == glm::vec2{0})
                notches = {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)};
            // FLIPPED means that the system has already turned the direction round ("natural"
            // scrolling). Negating undoes that, so y > 0 is away from the user under either
            // setting.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            _input.Queue(WheelEvent{notches});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL has no event here for a cancelled finger, so Canceled is never produced:
            // PushTouch sends it as a finger up, and it arrives as Ended.
            const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            // Finger positions are fractions of the window, 0 to 1, unlike the window coordinates
            // of the mouse. Input multiplies them by the window size.
            _input.Queue(TouchEvent{event.tfinger.fingerId, phase, {event.tfinger.x, event.tfinger.y}});
            break;
        }
        // For an added device `which` is an index into SDL's current list of devices; for a
        // removed one it is the instance id. That is why the two calls take different kinds of
        // number.
        case SDL_CONTROLLERDEVICEADDED: OpenGamepad(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseGamepad(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = std::ranges::find(padButtons, static_cast<SDL_GameControllerButton>(event.cbutton.button),
                                        &PadButton::sdl);
            // Buttons outside the table, such as paddles, are ignored.
            if (it == std::end(padButtons)) break;
            _input.Queue(GamepadButtonEvent{event.cbutton.which, it->button, event.type == SDL_CONTROLLERBUTTONDOWN});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = std::ranges::find(padAxes, static_cast<SDL_GameControllerAxis>(event.caxis.axis), &PadAxis::sdl);
            if (it == std::end(padAxes)) break;
            // A reading of 16384 gives about 0.5; -32768 gives about -1.00003 and is clamped to
            // -1. Triggers run from 0 to 32767 and so give 0 to 1.
            const float value = std::clamp(static_cast<float>(event.caxis.value) / stickRange, -1.0f, 1.0f);
            // No dead zone is applied here; Input does that when an axis is read.
            _input.Queue(GamepadAxisEvent{event.caxis.which, it->axis, it->flip ? -value : value});
            break;
        }
        default: break;
    }
}

// SDL sends button and axis events only for a controller that is open. One that cannot be opened
// is logged and otherwise treated as absent.
void EventPump::OpenGamepad(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning("cannot open gamepad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // Device indices shift as devices come and go, while the instance id stays with a gamepad
    // until it is unplugged. It is therefore the key in _gamepads and the id in the events for
    // Input.
    const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts how often a controller is opened. A second "added" event for an open one gives
    // the same controller again, so this close only gives back the extra count and the gamepad
    // stays open.
    if (_gamepads.contains(instance)) {
        SDL_GameControllerClose(controller);
        return;
    }
    _gamepads[instance] = controller;
    Log::Info("gamepad connected: {}", SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "?");
    _input.Queue(GamepadConnectionEvent{instance, true});
}

// Input is told even if the id is not in the map, since a gamepad may exist there only through
// pushed button or axis events. Input ignores the removal of an id it does not know.
void EventPump::CloseGamepad(int instance) {
    auto it = _gamepads.find(instance);
    if (it != _gamepads.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        _gamepads.erase(it);
    }
    _input.Queue(GamepadConnectionEvent{instance, false});
}

// Takes the window of the current OpenGL context on this thread, or 0 if there is none. The Push
// calls for window, keyboard, pointer and text events fill it in as a real event would have it;
// Translate does not look at it.
std::uint32_t EventPump::WindowId() const {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window ? SDL_GetWindowID(window) : 0;
}

// Does nothing while SDL's video subsystem is not running, as in a run without a window. The area
// is set before text entry starts, so that the IME has its place from the beginning.
void EventPump::StartTextInput(glm::vec4 area) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SetTextInputArea(area);
    SDL_StartTextInput();
}

void EventPump::SetTextInputArea(glm::vec4 area) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    const auto& screen = _input.Screen();
    // `area` is x, y, width and height from its lower left corner with y up, while SDL wants the
    // upper left corner with y down. The top edge is therefore y + height: an area of (100, 200,
    // 300, 40) has the corners (100, 240) and (400, 200) before they are mapped to the window.
    const glm::vec2 topLeft = screen.ToWindow({area.x, area.y + area.w});
    const glm::vec2 bottomRight = screen.ToWindow({area.x + area.z, area.y});
    SDL_Rect rect{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y), static_cast<int>(bottomRight.x - topLeft.x),
                  static_cast<int>(bottomRight.y - topLeft.y)};
    SDL_SetTextInputRect(&rect);
}

// The constructor calls this too, at a time when the video subsystem may not be running; hence the
// test.
void EventPump::StopTextInput() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
}

// SDL hands over a heap copy that the caller must free, so the string is built first. A null
// result becomes an empty string.
std::string EventPump::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void EventPump::SetClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

// Translate reads only the type, the scancode and `repeat`; the other fields are filled in as for
// a real key.
void EventPump::PushKey(Key key, bool down, bool repeat) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = ToScancode(key);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    Push(event);
}

// Undoes in advance the mapping that Input applies on reading. `which` stays 0, so the event is
// not taken for one made from a touch.
void EventPump::PushMouseButton(MouseButton button, bool down, glm::vec2 position) {
    const glm::vec2 point = _input.Screen().ToWindow(position);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = ToSdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // SDL's fields hold whole window units, so a position can come back slightly moved: in a
    // window at half the reference size, x = 101 becomes 50.5, is sent as 51 and reads back as
    // 102.
    event.button.x = static_cast<Sint32>(std::lround(point.x));
    event.button.y = static_cast<Sint32>(std::lround(point.y));
    Push(event);
}

void EventPump::PushMouseMove(glm::vec2 position) {
    const glm::vec2 point = _input.Screen().ToWindow(position);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.x = static_cast<Sint32>(std::lround(point.x));
    event.motion.y = static_cast<Sint32>(std::lround(point.y));
    Push(event);
}

// The whole-notch fields lose the fraction: 0.5 becomes 0 there, while the precise fields keep the
// 0.5 that Translate reads first.
void EventPump::PushWheel(glm::vec2 notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = WindowId();
    event.wheel.x = static_cast<Sint32>(notches.x);
    event.wheel.y = static_cast<Sint32>(notches.y);
    event.wheel.preciseX = notches.x;
    event.wheel.preciseY = notches.y;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
}

void EventPump::PushTouch(std::int64_t finger, TouchPhase phase, glm::vec2 position) {
    const auto& screen = _input.Screen();
    // Real finger events carry fractions of the window, so the mapped point is divided by the
    // window size. Nothing is rounded here, unlike for the mouse.
    const glm::vec2 fraction = screen.ToWindow(position) / glm::vec2(screen.windowSize);
    SDL_Event event{};
    event.type = phase == TouchPhase::Began                                    ? SDL_FINGERDOWN
                 : phase == TouchPhase::Ended || phase == TouchPhase::Canceled ? SDL_FINGERUP
                                                                               : SDL_FINGERMOTION;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = fraction.x;
    event.tfinger.y = fraction.y;
    event.tfinger.pressure = 1;
    event.tfinger.windowID = WindowId();
    Push(event);
}

// A text event has a buffer of fixed size, so a long text goes out as several events, which are
// read back in order. An empty text sends nothing.
void EventPump::PushText(std::string_view utf8) {
    while (!utf8.empty()) {
        // One byte is held back for the closing zero, which the zeroed event already contains.
        const std::size_t size = Utf8Prefix(utf8, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        std::memcpy(event.text.text, utf8.data(), size);
        Push(event);
        utf8.remove_prefix(size);
    }
}

void EventPump::PushComposition(std::string_view utf8, int cursor) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.windowID = WindowId();
    // The buffer must come from SDL_malloc because Translate frees it with SDL_free. The extra
    // byte is for the closing zero, which a string_view does not promise.
    event.editExt.text = static_cast<char*>(SDL_malloc(utf8.size() + 1));
    std::memcpy(event.editExt.text, utf8.data(), utf8.size());
    event.editExt.text[utf8.size()] = '\0';
    event.editExt.start = cursor;
    Push(event);
}

// `gamepad` is an instance id, as in a real removal. If a real device is open under that id,
// CloseGamepad closes it.
void EventPump::PushGamepadRemoved(int gamepad) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = gamepad;
    Push(event);
}

// The id need not belong to a connected device: Input makes an entry for an unknown gamepad at its
// first button or axis event.
void EventPump::PushGamepadButton(int gamepad, GamepadButton button, bool down) {
    auto it = std::ranges::find(padButtons, button, &PadButton::button);
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = gamepad;
    event.cbutton.button = static_cast<Uint8>(it->sdl);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(event);
}

void EventPump::PushGamepadAxis(int gamepad, GamepadAxis axis, float value) {
    auto it = std::ranges::find(padAxes, axis, &PadAxis::axis);
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = gamepad;
    event.caxis.axis = static_cast<Uint8>(it->sdl);
    // The sign is turned here because Translate turns it back. LeftY at 0.5 becomes -16383.5, is
    // sent as -16384 and reads back as about 0.50002. The clamp keeps the product within the range
    // of Sint16.
    const float raw = std::clamp(it->flip ? -value : value, -1.0f, 1.0f) * stickRange;
    event.caxis.value = static_cast<Sint16>(std::lround(raw));
    Push(event);
}

// Losing focus makes Input let go of keys, mouse buttons and touches; gaining it changes nothing
// there.
void EventPump::PushFocus(bool focused) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
}

// Only the event is sent; the window itself is not touched. Translate reports a restore only after
// a minimize, so PushMinimized(false) on its own leaves `minimized` unset.
void EventPump::PushMinimized(bool minimized) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = minimized ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    Push(event);
}

// Ends up as `quit` in the next report, just as closing the window does.
void EventPump::PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    Push(event);
}

}  // namespace yk::input
