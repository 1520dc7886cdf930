// Pointer and key input for canvases: hit tests across all canvases and the events that follow from them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/objects/runtime.h"
#include "platform/ui/pointer_events.h"

namespace yk::ui {

class Canvas;
class Graphic;
class UiSystem;

/// One hit of a ray: the graphic, its canvas and where it was hit in the graphic's local space.
struct RaycastHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    glm::vec2 localPosition{0};
};

/// What the platform feeds in: pointer, wheel, key and text events, in screen reference pixels from the bottom left.
struct PointerInput {
    enum class Kind { Down, Move, Up, Scroll, Cancel } kind = Kind::Move;
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    glm::vec2 position{0};
    glm::vec2 scroll{0};
};

/// Turns raw input into UI events, top-most graphic first across canvases. A press goes to the nearest pointer-down
/// handler above the hit graphic, a click to the nearest click handler if the pointer is released over the same one
/// and never once a drag has begun. A drag begins after the pointer moved `dragThreshold` pixels, with its first
/// drag event in the same frame; on release come up, click, drop (one handler, under the pointer) and end-drag, in
/// that order. Enter and exit go on during a drag. One drag at a time.
class EventSystem {
public:
    static constexpr float dragThreshold = 10;

    explicit EventSystem(UiSystem& system) : _system(system) {}

    /// Queues input for the next input step of the frame.
    void Feed(const PointerInput& input) { _queue.push_back(input); }
    void FeedKey(const KeyEventData& key) { _entries.push_back({EntryEvent::Kind::Key, key, {}, 0}); }
    void FeedText(std::string utf8) { _entries.push_back({EntryEvent::Kind::Text, {}, std::move(utf8), 0}); }
    void FeedComposition(std::string utf8, int cursor) {
        _entries.push_back({EntryEvent::Kind::Composition, {}, std::move(utf8), cursor});
    }
    /// Handles what was fed since the last step.
    void Process();

    /// Every graphic under the point, top-most first.
    std::vector<RaycastHit> RaycastAll(glm::vec2 screen) const;
    /// The object of the top-most graphic, or none.
    GameObject* TopObjectAt(glm::vec2 screen) const;

    GameObject* Selected() const { return _selected.Get(); }
    void SetSelected(GameObject* object);

    /// True while a pointer-down handler runs.
    bool InPointerDown() const { return _inPointerDown; }
    /// The primary pointer (left mouse or first touch): went down during this frame's input step, and where it is.
    bool PrimaryPointerWentDown() const { return _primaryDownFrame == _frame; }
    glm::vec2 PrimaryPointerPosition() const { return _primaryPosition; }
    bool IsDragging() const { return _dragPointer.has_value(); }
    /// The pointer's current state, for code that follows a press.
    const PointerEventData* Pointer(int id) const;

private:
    void UpdateHover(PointerEventData& data, GameObject* hovered);
    void HandleKeys();
    /// Whether a tap at the middle of the object would reach something other than it or its parts.
    bool IsCovered(GameObject& object) const;

    UiSystem& _system;
    std::vector<PointerInput> _queue;
    struct EntryEvent {
        enum class Kind { Key, Text, Composition } kind;
        KeyEventData key;
        std::string text;
        int cursor;
    };
    std::vector<EntryEvent> _entries;
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> dragCandidate;
        bool pressed = false;
    };
    void Down(PointerState& state, glm::vec2 position);
    void Move(PointerState& state, glm::vec2 position, bool hover);
    void Up(PointerState& state, glm::vec2 position);
    PointerState& StateOf(int id, PointerButton button);
    std::map<int, PointerState> _pointers;
    Ref<GameObject> _selected;
    std::optional<int> _dragPointer;
    bool _inPointerDown = false;
    std::int64_t _frame = 0;
    std::int64_t _primaryDownFrame = -1;
    glm::vec2 _primaryPosition{0};
};

/// Calls `call` on the nearest active, enabled component at or above `object` that implements H; returns the
/// object that handled it, or none.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* object, F&& call) {
    for (GameObject* o = object; o; o = o->Parent()) {
        if (!o->ActiveInHierarchy()) continue;
        bool handled = false;
        for (auto& component : o->Components()) {
            auto* handler = dynamic_cast<H*>(component.get());
            if (!handler || !component->IsActiveAndEnabled()) continue;
            Runtime::Guard(*component, "event", [&] { call(*handler); });
            handled = true;
        }
        if (handled) return o;
    }
    return nullptr;
}

/// Calls `call` on the active, enabled components of exactly `object` that implement H.
template <class H, class F>
bool ExecuteOn(GameObject* object, F&& call) {
    if (!object || !object->ActiveInHierarchy()) return false;
    bool handled = false;
    for (auto& component : object->Components()) {
        auto* handler = dynamic_cast<H*>(component.get());
        if (!handler || !component->IsActiveAndEnabled()) continue;
        Runtime::Guard(*component, "event", [&] { call(*handler); });
        handled = true;
    }
    return handled;
}

template <class H>
bool HasHandler(const GameObject* object) {
    if (!object || !object->ActiveInHierarchy()) return false;
    for (auto& component : object->Components())
        if (dynamic_cast<H*>(component.get()) && component->IsActiveAndEnabled()) return true;
    return false;
}

/// The object that would handle H for `object`, without calling it.
template <class H>
GameObject* FindHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        if (!o->ActiveInHierarchy()) continue;
        for (auto& component : o->Components())
            if (dynamic_cast<H*>(component.get()) && component->IsActiveAndEnabled()) return o;
    }
    return nullptr;
}

}  // namespace yk::ui
