/*
 * Keeps the state of keys, mouse, touches, gamepads and on-screen controls, and answers for them
 * by device or by named button and axis. Queue only stores events; BeginFrame, hooked into the
 * runtime's input phase, clears the lists of the last frame and applies what was stored, so events
 * take effect at one point of the frame. Presses and releases are stamped with the frame number
 * and compared with the current one, so they expire by themselves. VirtualButton and VirtualAxis
 * feed the same queue and reach the Input through a token that ends with it.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/objects/runtime.h"
#include "platform/os/log.h"

namespace yk::input {

namespace {

// Sticks rest a little off centre; inside this the axis reads exactly 0, and beyond it rises from 0 again so that
// there is no jump at the edge.
constexpr float stickDeadZone = 0.2f;
// A stick or trigger past this counts as a press of the buttons it stands for.
constexpr float tiltThreshold = 0.5f;
// "Mouse ScrollWheel" per notch.
constexpr float wheelStep = 0.1f;
// Before the UI's own input step, so that it sees this frame's events.
constexpr int inputHookOrder = -1000;

// The one Input alive, or null. It is not owned here: the constructor sets it and the destructor
// clears it.
Input* current = nullptr;

// What presses a named button; any one of the sources is enough. A tilt counts to either side of
// the centre.
struct ButtonBinding {
    std::string_view name;
    std::vector<Key> keys;
    std::vector<GamepadButton> pads;
    std::vector<GamepadAxis> tilts;
};

// What moves a named axis. Keys and pad buttons give full deflection to their side, the stick
// gives the values between.
struct AxisBinding {
    std::string_view name;
    std::vector<Key> negative, positive;
    GamepadButton padNegative, padPositive;
    GamepadAxis stick;
};

const std::vector<ButtonBinding>& Buttons() {
    using enum Key;
    using Pad = GamepadButton;
    // Names are matched letter by letter, case included. "Horizontal" and "Vertical" are listed
    // here and among the axes: as buttons they answer for either direction, without saying which.
    static const std::vector<ButtonBinding> buttons = {
        {"Jump", {Space}, {Pad::A}, {}},
        {"Atack", {J}, {Pad::X}, {}},
        {"Dash", {LeftShift, RightShift}, {Pad::B}, {}},
        {"PrimarySkill", {U}, {Pad::Y}, {}},
        {"SecondarySkill", {I}, {Pad::LeftShoulder}, {}},
        {"TertiarySkill", {O}, {Pad::RightShoulder}, {}},
        {"Swap1", {Alpha1}, {}, {GamepadAxis::LeftTrigger}},
        {"Swap2", {Alpha2}, {}, {GamepadAxis::RightTrigger}},
        {"Horizontal", {Left, Right, A, D}, {Pad::DpadLeft, Pad::DpadRight}, {GamepadAxis::LeftX}},
        {"Vertical", {Up, Down, W, S}, {Pad::DpadUp, Pad::DpadDown}, {GamepadAxis::LeftY}},
    };
    return buttons;
}

const std::vector<AxisBinding>& Axes() {
    using enum Key;
    static const std::vector<AxisBinding> axes = {
        {"Horizontal", {Left, A}, {Right, D}, GamepadButton::DpadLeft, GamepadButton::DpadRight, GamepadAxis::LeftX},
        {"Vertical", {Down, S}, {Up, W}, GamepadButton::DpadDown, GamepadButton::DpadUp, GamepadAxis::LeftY},
    };
    return axes;
}

// Has no AxisBinding, as it reads the wheel and not held controls; HasAxis and GetAxis test for it
// by name.
constexpr std::string_view scrollAxis = "Mouse ScrollWheel";

// Gives a pointer into the table, or null for a name without a row. The tables are static and
// never change, so the pointer stays good while the game runs.
template <class T>
const T* FindBinding(const std::vector<T>& bindings, std::string_view name) {
    auto it = std::ranges::find(bindings, name, &T::name);
    return it == bindings.end() ? nullptr : &*it;
}

std::string_view MouseButtonName(MouseButton button) {
    switch (button) {
        case MouseButton::Right: return "right";
        case MouseButton::Middle: return "middle";
        default: return "left";
    }
}

// Mouse pointers have negative ids, -1 for the button of value 0, -2 for the next, while touches
// count up from 1. The two can therefore share one list of pointer events without clashing.
int MousePointerId(MouseButton button) {
    return -1 - static_cast<int>(button);
}

// The strongest source wins; a tie keeps the first.
void Strongest(float& best, float candidate) {
    // Compared by size and not by sign: -0.8 replaces 0.5.
    if (std::abs(candidate) > std::abs(best)) best = candidate;
}

template <class E>
std::size_t Index(E value) {
    return static_cast<std::size_t>(value);
}

}  // namespace

// Goes from window units (y down) to pixels of the drawable (y up), then from the viewport to
// reference pixels. With window and drawable at 800x600, a viewport of 800x450 at (0, 75) and a
// reference of 1600x900, the point (400, 300) gives (400, 225) within the viewport and (800, 450)
// in the reference, the centre of both. Points beside the viewport are not clamped.
glm::vec2 ScreenMapping::ToReference(glm::vec2 windowPoint) const {
    // Without a size there is no scale, so the point goes back unchanged and nothing is divided by
    // zero.
    if (windowSize.x <= 0 || windowSize.y <= 0 || viewport.z <= 0 || viewport.w <= 0) return windowPoint;
    // The drawable can have more pixels than the window has units, as on high-density screens.
    const glm::vec2 scale = glm::vec2(drawableSize) / glm::vec2(windowSize);
    const glm::vec2 pixel{windowPoint.x * scale.x, static_cast<float>(drawableSize.y) - windowPoint.y * scale.y};
    return (pixel - glm::vec2(viewport.x, viewport.y)) * referenceSize / glm::vec2(viewport.z, viewport.w);
}

// The same steps backwards. In the example above, (800, 900) at the top of the picture gives the
// pixel (400, 525) and the window point (400, 75), just below the upper bar.
glm::vec2 ScreenMapping::ToWindow(glm::vec2 reference) const {
    if (windowSize.x <= 0 || windowSize.y <= 0 || referenceSize.x <= 0 || referenceSize.y <= 0) return reference;
    const glm::vec2 pixel =
        reference * glm::vec2(viewport.z, viewport.w) / referenceSize + glm::vec2(viewport.x, viewport.y);
    const glm::vec2 scale = glm::vec2(windowSize) / glm::vec2(drawableSize);
    return {pixel.x * scale.x, (static_cast<float>(drawableSize.y) - pixel.y) * scale.y};
}

void Input::Press::Set(bool down, std::int64_t frame) {
    // Only a change is stamped. A second "down" while held would otherwise move downFrame and read
    // as a new press.
    if (down == held) return;
    held = down;
    (down ? downFrame : upFrame) = frame;
}

Input::Input(Runtime& runtime) : _runtime(runtime), _token(std::make_shared<Input*>(this)) {
    // Thrown before anything is registered, so a failed second Input leaves the first one in
    // place.
    if (current) throw std::logic_error("an Input exists already");
    current = this;
    _hook = _runtime.AddHook(Phase::Input, [this] { BeginFrame(); }, inputHookOrder);
}

Input::~Input() {
    // The hook holds a bare `this`, so it must not outlive the object.
    _runtime.RemoveHook(_hook);
    current = nullptr;
}

// Gives null if there is no Input, for callers that can do without one; Get throws instead.
Input* Input::Find() {
    return current;
}

Input& Input::Get() {
    if (!current) throw std::logic_error("no Input was made for this run");
    return *current;
}

void Input::Queue(DeviceEvent event) {
    _queue.push_back(std::move(event));
}

void Input::BeginFrame() {
    // Counted up first, so that the stamps of the last frame no longer match and those set below
    // do.
    ++_frame;
    _pointerEvents.clear();
    _keyPresses.clear();
    _texts.clear();
    _compositions.clear();
    _scroll = {0, 0};
    // A touch stays listed with its end phase for the rest of the frame in which it ended, and is
    // dropped here in the next.
    std::erase_if(_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& touch : _touches) {
        // A finger that came and went within one frame showed its start then; it shows its end now.
        touch.phase = _endingTouches.contains(touch.id) ? TouchPhase::Ended : TouchPhase::Stationary;
        touch.delta = {0, 0};
    }
    _endingTouches.clear();
    // Gamepads unplugged while holding something were kept for one more frame so that their
    // releases could be read.
    for (int id : _removedGamepads) _gamepads.erase(id);
    _removedGamepads.clear();

    // Moved aside before the walk, so an event queued while these are applied waits for the next
    // frame and cannot disturb the loop.
    auto events = std::move(_queue);
    _queue.clear();
    for (const auto& event : events) std::visit([this](const auto& e) { Apply(e); }, event);
}

// A key pressed and released within one frame has both stamps equal to _frame: it reads as down
// and as up, though not as held.
bool Input::Reads(const Press& press, bool down) const {
    return (down ? press.downFrame : press.upFrame) == _frame;
}

bool Input::GetKey(Key key) const {
    return _keys[Index(key)].held;
}
bool Input::GetKeyDown(Key key) const {
    return Reads(_keys[Index(key)], true);
}
bool Input::GetKeyUp(Key key) const {
    return Reads(_keys[Index(key)], false);
}
// Counts keys and mouse buttons only, not gamepads, touches or virtual buttons.
bool Input::AnyKeyDown() const {
    return std::ranges::any_of(_keys, [this](const Press& p) { return Reads(p, true); }) ||
           std::ranges::any_of(_mouseButtons, [this](const Press& p) { return Reads(p, true); });
}

bool Input::GetMouseButton(MouseButton button) const {
    return _mouseButtons[Index(button)].held;
}
bool Input::GetMouseButtonDown(MouseButton button) const {
    return Reads(_mouseButtons[Index(button)], true);
}
bool Input::GetMouseButtonUp(MouseButton button) const {
    return Reads(_mouseButtons[Index(button)], false);
}

// A gamepad unplugged in this frame while it held something is still listed until the next
// BeginFrame.
std::vector<int> Input::Gamepads() const {
    std::vector<int> ids;
    for (const auto& [id, pad] : _gamepads) ids.push_back(id);
    return ids;
}

// An unknown id reads as not pressed, so a caller may go on asking after the gamepad has gone.
bool Input::GetGamepadButton(int gamepad, GamepadButton button) const {
    auto it = _gamepads.find(gamepad);
    return it != _gamepads.end() && it->second.buttons[Index(button)].held;
}

// The dead zone applies to triggers as well as sticks: a trigger at 0.2 still reads 0.
float Input::GetGamepadAxis(int gamepad, GamepadAxis axis) const {
    auto it = _gamepads.find(gamepad);
    return it == _gamepads.end() ? 0.0f : ApplyDeadZone(it->second.axes[Index(axis)]);
}

float Input::ApplyDeadZone(float value) {
    const float magnitude = std::min(std::abs(value), 1.0f);
    if (magnitude <= stickDeadZone) return 0;
    // Stretches what lies beyond the dead zone over the full range and puts the sign back: 0.6
    // gives (0.6 - 0.2) / 0.8 = 0.5, and -1 stays -1.
    return std::copysign((magnitude - stickDeadZone) / (1 - stickDeadZone), value);
}

// Joins all sources of a name with "or". While one source holds the button, pressing another reads
// as `down` again, and letting one go reads as `up` although `held` is still true.
Input::ButtonReading Input::ReadButton(std::string_view name) const {
    const ButtonBinding* binding = FindBinding(Buttons(), name);
    // A fixed binding or a virtual button is enough to make a name known. A name with neither
    // throws, so a misspelt one shows at once and does not just read false.
    auto virtualButton = _virtualButtons.find(name);
    if (!binding && virtualButton == _virtualButtons.end())
        throw std::invalid_argument(fmt::format("no input button \"{}\"", name));

    ButtonReading reading;
    auto take = [&](const Press& press) {
        reading.held |= press.held;
        reading.down |= Reads(press, true);
        reading.up |= Reads(press, false);
    };
    if (binding) {
        for (Key key : binding->keys) take(_keys[Index(key)]);
        for (const auto& [id, pad] : _gamepads) {
            for (GamepadButton button : binding->pads) take(pad.buttons[Index(button)]);
            for (GamepadAxis axis : binding->tilts) take(pad.tilts[Index(axis)]);
        }
    }
    if (virtualButton != _virtualButtons.end()) take(virtualButton->second.press);
    return reading;
}

bool Input::GetButton(std::string_view name) const {
    return ReadButton(name).held;
}
bool Input::GetButtonDown(std::string_view name) const {
    return ReadButton(name).down;
}
bool Input::GetButtonUp(std::string_view name) const {
    return ReadButton(name).up;
}

// Lets a caller test a name first, since reading an unknown one throws.
bool Input::HasButton(std::string_view name) const {
    return FindBinding(Buttons(), name) || _virtualButtons.contains(name);
}

// Empty both for an unknown name and for a virtual button without a binding.
std::vector<Key> Input::ButtonKeys(std::string_view name) {
    const ButtonBinding* binding = FindBinding(Buttons(), name);
    return binding ? binding->keys : std::vector<Key>{};
}

bool Input::HasAxis(std::string_view name) const {
    return name == scrollAxis || FindBinding(Axes(), name) || _virtualAxes.contains(name);
}

float Input::GetAxis(std::string_view name) const {
    // _scroll is the sum of the frame's wheel events, so three notches away from the user read
    // 0.3. Sideways scrolling does not count.
    if (name == scrollAxis) return _scroll.y * wheelStep;
    const AxisBinding* binding = FindBinding(Axes(), name);
    auto virtualAxis = _virtualAxes.find(name);
    if (!binding && virtualAxis == _virtualAxes.end())
        throw std::invalid_argument(fmt::format("no input axis \"{}\"", name));

    // The sources are not added up: the one furthest from 0 gives the value, so a key and a stick
    // together never exceed 1.
    float value = 0;
    if (binding) {
        auto anyHeld = [this](const std::vector<Key>& keys) {
            return std::ranges::any_of(keys, [this](Key k) { return GetKey(k); });
        };
        // Opposite keys held together cancel to 0, which leaves the axis to the gamepads. Keys
        // come first and win a tie: D against a stick pushed fully left gives 1.
        Strongest(value,
                  static_cast<float>(anyHeld(binding->positive)) - static_cast<float>(anyHeld(binding->negative)));
        for (const auto& [id, pad] : _gamepads) {
            Strongest(value, static_cast<float>(pad.buttons[Index(binding->padPositive)].held) -
                                 static_cast<float>(pad.buttons[Index(binding->padNegative)].held));
            Strongest(value, ApplyDeadZone(pad.axes[Index(binding->stick)]));
        }
    }
    // On-screen controls come last, so at equal strength a key or gamepad is kept.
    if (virtualAxis != _virtualAxes.end())
        for (const auto& [control, v] : virtualAxis->second) Strongest(value, v);
    return value;
}

void Input::Apply(const KeyEvent& event) {
    // Neither value names a key; an unmapped physical key arrives as Unknown.
    if (event.key == Key::Unknown || event.key == Key::Count) return;
    // Repeats leave the held state alone but are still listed in _keyPresses below, so a reader of
    // that list sees a held Backspace again and again.
    if (!event.repeat) _keys[Index(event.key)].Set(event.down, _frame);
    if (_trace && !event.repeat) Log::Info("input: key {} {}", KeyName(event.key), event.down ? "down" : "up");
    if (event.down) _keyPresses.push_back({event.key, event.repeat, ControlHeld(), ShiftHeld()});
}

void Input::Apply(const MouseButtonEvent& event) {
    _mousePosition = _screen.ToReference(event.position);
    _mouseSeen = true;
    auto& press = _mouseButtons[Index(event.button)];
    // Drops a repeated "down", and an "up" for a button that is not held, such as one that
    // ReleaseAll has already cancelled. Each Down in the pointer events is thus followed by one Up
    // or Cancel before the next Down.
    if (press.held == event.down) return;
    press.Set(event.down, _frame);
    if (_trace)
        Log::Info("input: mouse {} {} at ({:.0f}, {:.0f})", MouseButtonName(event.button), event.down ? "down" : "up",
                  _mousePosition.x, _mousePosition.y);
    _pointerEvents.push_back({event.down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                              MousePointerId(event.button), event.button, _mousePosition});
}

void Input::Apply(const MouseMoveEvent& event) {
    _mousePosition = _screen.ToReference(event.position);
    _mouseSeen = true;
    // Sent under the left button's pointer whether or not it is held, so plain hovering is
    // reported too.
    _pointerEvents.push_back(
        {PointerEvent::Kind::Move, MousePointerId(MouseButton::Left), MouseButton::Left, _mousePosition});
    // A drag with another button follows that button's pointer.
    for (MouseButton button : {MouseButton::Right, MouseButton::Middle})
        if (GetMouseButton(button))
            _pointerEvents.push_back({PointerEvent::Kind::Move, MousePointerId(button), button, _mousePosition});
}

void Input::Apply(const WheelEvent& event) {
    // Added up, as several wheel events can come in one frame; BeginFrame sets the sum back to 0.
    _scroll += event.notches;
    _pointerEvents.push_back({PointerEvent::Kind::Scroll, MousePointerId(MouseButton::Left), MouseButton::Left,
                              _mousePosition, event.notches});
}

void Input::Apply(const TouchEvent& event) {
    const glm::vec2 position = _screen.ToReference(event.fraction * glm::vec2(_screen.windowSize));
    if (event.phase == TouchPhase::Began) {
        // A second start for a finger that is already down is ignored, so it keeps its id.
        if (_fingers.contains(event.finger)) return;
        // Takes the lowest id not in the list: with 1 and 3 present, a new finger becomes 2. Ended
        // touches stay listed until the next frame, so their ids are not reused while they can
        // still be read.
        int id = 1;
        while (std::ranges::any_of(_touches, [id](const Touch& t) { return t.id == id; })) ++id;
        _fingers[event.finger] = id;
        _touches.push_back({id, TouchPhase::Began, position, {0, 0}});
        _pointerEvents.push_back({PointerEvent::Kind::Down, id, MouseButton::Left, position});
        return;
    }
    auto finger = _fingers.find(event.finger);
    // Events of an unknown finger are dropped, for example its lift after ReleaseAll has cancelled
    // the touch.
    if (finger == _fingers.end()) return;
    const int id = finger->second;
    auto touch = std::ranges::find(_touches, id, &Touch::id);
    if (touch == _touches.end()) return;
    // Moves within one frame add up, so `delta` covers the way since the last frame.
    touch->delta += position - touch->position;
    touch->position = position;

    if (event.phase == TouchPhase::Moved) {
        // A touch that began in this frame keeps Began even if it has already moved; the way it
        // went is still in `delta` and in the pointer events.
        if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
        _pointerEvents.push_back({PointerEvent::Kind::Move, id, MouseButton::Left, position});
        return;
    }
    EndTouch(finger, event.phase == TouchPhase::Canceled);
}

void Input::EndTouch(std::map<std::int64_t, int>::iterator finger, bool cancelled) {
    // Copied first, because erasing the finger makes the iterator invalid.
    const int id = finger->second;
    _fingers.erase(finger);
    auto touch = std::ranges::find(_touches, id, &Touch::id);
    if (touch == _touches.end()) return;
    // A tap that ends in the frame it began in still shows Began, and BeginFrame turns it into
    // Ended one frame later. The pointer events do not wait: they carry Down and Up in the same
    // frame.
    if (touch->phase == TouchPhase::Began)
        _endingTouches.insert(id);
    else
        touch->phase = cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
    _pointerEvents.push_back(
        {cancelled ? PointerEvent::Kind::Cancel : PointerEvent::Kind::Up, id, MouseButton::Left, touch->position});
}

void Input::Apply(const GamepadConnectionEvent& event) {
    if (event.connected) {
        // Leaves the state of a gamepad that is already known as it is.
        _gamepads.try_emplace(event.gamepad);
        return;
    }
    // Releases whatever it held, then forgets it.
    auto it = _gamepads.find(event.gamepad);
    if (it == _gamepads.end()) return;
    bool anyHeld = false;
    for (auto& press : it->second.buttons) anyHeld |= press.held;
    for (auto& press : it->second.tilts) anyHeld |= press.held;
    // With nothing held there is no release to show, so the gamepad goes at once. Otherwise it is
    // released with this frame's stamp and erased at the next BeginFrame, so that GetButtonUp can
    // see it.
    if (!anyHeld) {
        _gamepads.erase(it);
        return;
    }
    for (auto& press : it->second.buttons) press.Set(false, _frame);
    for (auto& press : it->second.tilts) press.Set(false, _frame);
    it->second.axes.fill(0);
    _removedGamepads.push_back(event.gamepad);
}

void Input::Apply(const GamepadButtonEvent& event) {
    // Makes an entry for an id that was never announced, so pushed events work without a real
    // gamepad.
    auto& pad = _gamepads[event.gamepad];
    pad.buttons[Index(event.button)].Set(event.down, _frame);
}

void Input::Apply(const GamepadAxisEvent& event) {
    auto& pad = _gamepads[event.gamepad];
    pad.axes[Index(event.axis)] = std::clamp(event.value, -1.0f, 1.0f);
    // Uses the raw value, before the dead zone, and its size only, so full left counts as a press
    // too. Moving from 0.6 to 0.9 makes no new press, as Set ignores what does not change.
    pad.tilts[Index(event.axis)].Set(std::abs(event.value) >= tiltThreshold, _frame);
}

void Input::Apply(const TextEvent& event) {
    _texts.push_back(event.utf8);
}

void Input::Apply(const CompositionEvent& event) {
    _compositions.push_back(event);
}

void Input::Apply(const FocusEvent& event) {
    if (!event.focused) ReleaseAll();
}

// Once the window has lost focus, the releases may go elsewhere, and a key held while switching
// away would stay held. Pointers end with Cancel and not Up, so a drag is not taken for completed.
// Gamepads and virtual controls are left as they are.
void Input::ReleaseAll() {
    for (auto& key : _keys) key.Set(false, _frame);
    for (std::size_t i = 0; i < _mouseButtons.size(); ++i) {
        if (!_mouseButtons[i].held) continue;
        _mouseButtons[i].Set(false, _frame);
        const auto button = static_cast<MouseButton>(i);
        _pointerEvents.push_back({PointerEvent::Kind::Cancel, MousePointerId(button), button, _mousePosition});
    }
    while (!_fingers.empty()) EndTouch(_fingers.begin(), true);
}

void Input::Apply(const VirtualButtonEvent& event) {
    // Creates the entry even for a release, which is how a new VirtualButton makes its name known
    // before it is pressed.
    auto& state = _virtualButtons[event.name];
    if (event.down)
        state.held[event.control] = true;
    else
        state.held.erase(event.control);
    // Several controls can share a name, and the button is held while at least one of them holds
    // it. Letting go of one of two therefore gives no `up`.
    state.press.Set(!state.held.empty(), _frame);
}

void Input::Apply(const VirtualAxisEvent& event) {
    // Each control has its own value under the name. When the last one is removed, the name stays
    // known and reads 0 unless something else moves it.
    auto& sources = _virtualAxes[event.name];
    if (event.removed)
        sources.erase(event.control);
    else
        sources[event.control] = event.value;
}

VirtualButton::VirtualButton(Input& input, std::string name)
    : _input(input.Token()), _control(input.NewControlId()), _name(std::move(name)) {
    // Registers the name at once, so that it can be asked for before the first press.
    input.Queue(VirtualButtonEvent{_control, _name, false});
}

// A button destroyed while held lets go first; otherwise its control id would hold the name down
// from then on.
VirtualButton::~VirtualButton() {
    if (_held) Send(false);
}

void VirtualButton::Press() {
    // Repeated calls send nothing, so each press in the queue is matched by one release.
    if (_held) return;
    _held = true;
    Send(true);
}

void VirtualButton::Release() {
    if (!_held) return;
    _held = false;
    Send(false);
}

void VirtualButton::Send(bool down) {
    // The lock fails once the Input has gone, and the event is dropped, so a control may outlive
    // its Input.
    if (auto input = _input.lock()) (*input)->Queue(VirtualButtonEvent{_control, _name, down});
}

VirtualAxis::VirtualAxis(Input& input, std::string name)
    : _input(input.Token()), _control(input.NewControlId()), _name(std::move(name)) {
    // A value of 0 makes the name known without moving the axis, since 0 is never stronger than
    // another source.
    input.Queue(VirtualAxisEvent{_control, _name, 0, false});
}

VirtualAxis::~VirtualAxis() {
    // Takes this control's last value out of the axis, which would otherwise keep it.
    if (auto input = _input.lock()) (*input)->Queue(VirtualAxisEvent{_control, _name, 0, true});
}

// Queues an event at each call, changed or not; of several in one frame the last one counts.
void VirtualAxis::Update(float value) {
    _value = std::clamp(value, -1.0f, 1.0f);
    if (auto input = _input.lock()) (*input)->Queue(VirtualAxisEvent{_control, _name, _value, false});
}

}  // namespace yk::input
