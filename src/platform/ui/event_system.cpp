/*
 * Turns queued pointer and key input into calls on the handlers of UI objects. Process empties the
 * queue in order and keeps one state per pointer id, which carries the press target, the drag
 * candidate and the click eligibility from Down through Move to Up. RaycastAll finds what lies
 * under a point by walking the root canvases in the same order as drawing. Key and text entries
 * come last and go to the selected object, so a press in the same batch decides who receives them.
 * Targets that outlive one call are kept in refs, since a handler may destroy them.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <tuple>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/ui_system.h"

namespace yk::ui {
namespace {

constexpr int leftMouse = -1;
constexpr int firstTouch = 1;

// Mouse ids are zero or below, one per button from -1 to -3, and touches are positive. Each mouse
// button thus has a press state of its own.
bool IsMouse(int id) {
    return id <= 0;
}

int MouseId(PointerButton button) {
    switch (button) {
        case PointerButton::Left: return -1;
        case PointerButton::Right: return -2;
        case PointerButton::Middle: return -3;
    }
    return -1;
}

// A hit with its place in the stack. Tuples compare field by field and the larger key is on top:
// any overlay beats any camera canvas, and a nested canvas of order 5 beats graphics of order 0
// whatever their place in the hierarchy.
struct SortedHit {
    RaycastHit hit;
    std::tuple<bool, float, int, int, int> key;  // overlay, camera depth, sorting layer, order, hierarchy
};

}  // namespace

std::vector<RaycastHit> EventSystem::RaycastAll(glm::vec2 screen) const {
    std::vector<SortedHit> hits;
    int sequence = 0;
    for (Canvas* root : _system.RootCanvases()) {
        auto world = root->ScreenToWorld(screen);
        // A canvas that cannot place the point, such as one whose camera is gone, takes no hits.
        if (!world) continue;
        const bool overlay = root->Mode() == RenderMode::ScreenSpaceOverlay;
        const auto view = root->CameraView();
        const float depth = view ? view->depth : 0;
        // The walk takes over canvas and sorting only at a canvas other than the one in the state,
        // so the root's own values have to be filled in here.
        WalkState state{.canvas = root, .sortingLayer = root->SortingLayer(), .order = root->SortingOrder()};
        WalkCanvas(
            root->Owner(), state,
            [&](Graphic& graphic, const WalkState& s) {
                // Counted across all canvases in walk order, so a graphic drawn later has the
                // larger number and wins a tie in the other fields.
                const int order = sequence++;
                if (!s.blocksRaycasts || !graphic.RaycastTarget()) return;
                // The clip is in world x and y, so it is tested with the world point and not the
                // local one.
                if (s.clip && !s.clip->Contains(glm::vec2(*world))) return;
                const glm::vec3 origin = graphic.GetTransform().Position();
                // The point takes the graphic's own depth before it is converted, so it is tested
                // on the graphic's plane and not the canvas's.
                const glm::vec2 local(graphic.GetTransform().InverseTransformPoint({world->x, world->y, origin.z}));
                if (!graphic.Hit(local)) return;
                hits.push_back({{&graphic, s.canvas, local}, {overlay, depth, s.sortingLayer, s.order, order}});
            },
            [](const render::Rect&) { return -1; });
    }
    // The hierarchy number differs for every hit, so no two keys are equal and an unstable sort
    // still gives one fixed order.
    std::ranges::sort(hits, [](const SortedHit& a, const SortedHit& b) { return a.key > b.key; });
    std::vector<RaycastHit> result;
    result.reserve(hits.size());
    for (auto& h : hits) result.push_back(h.hit);
    return result;
}

GameObject* EventSystem::TopObjectAt(glm::vec2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : &hits.front().graphic->Owner();
}

const PointerEventData* EventSystem::Pointer(int id) const {
    auto it = _pointers.find(id);
    return it == _pointers.end() ? nullptr : &it->second.data;
}

// Creates the state at the pointer's first event. Later calls return the same one, with what Down
// stored in it.
EventSystem::PointerState& EventSystem::StateOf(int id, PointerButton button) {
    auto& state = _pointers[id];
    state.data.pointerId = id;
    state.data.button = button;
    return state;
}

void EventSystem::Process() {
    // Without a runtime there is no frame count to read, so the system counts its own calls.
    _frame = Runtime::Exists() ? Runtime::Current().Time().frameCount : _frame + 1;
    // The queue is swapped out before the loop, so input that a handler adds waits for the next
    // call and cannot disturb the iteration.
    auto queue = std::exchange(_queue, {});
    for (const PointerInput& input : queue) {
        // Presses, releases and cancels of the mouse go by button: a right press that arrives as
        // pointer 0 becomes -2. Moves and scrolls belong to no button and keep the id they came
        // with.
        const int id = IsMouse(input.pointerId) && input.kind != PointerInput::Kind::Move &&
                               input.kind != PointerInput::Kind::Scroll
                           ? MouseId(input.button)
                           : input.pointerId;
        switch (input.kind) {
            case PointerInput::Kind::Down: {
                PointerState& state = StateOf(id, input.button);
                // A second press without a release in between ends the first one, so its target
                // still gets OnPointerUp.
                if (state.pressed) Up(state, input.position);
                Down(state, input.position);
                break;
            }
            case PointerInput::Kind::Move:
                if (IsMouse(input.pointerId)) {
                    // One mouse: hover follows the left button's pointer; pressed buttons follow along.
                    Move(StateOf(leftMouse, PointerButton::Left), input.position, true);
                    for (int other : {-2, -3})
                        if (auto it = _pointers.find(other); it != _pointers.end() && it->second.pressed)
                            Move(it->second, input.position, false);
                } else {
                    Move(StateOf(id, PointerButton::Left), input.position, true);
                }
                break;
            case PointerInput::Kind::Up: {
                PointerState& state = StateOf(id, input.button);
                // A release without a press before it sends no up or click.
                if (state.pressed) Up(state, input.position);
                if (!IsMouse(id)) UpdateHover(state.data, nullptr);  // a lifted finger hovers nothing
                break;
            }
            case PointerInput::Kind::Cancel: {
                PointerState& state = StateOf(id, input.button);
                // Cleared before Up, so the target gets OnPointerUp but no click. The last known
                // position is passed on, so Up makes no extra move.
                state.data.eligibleForClick = false;
                if (state.pressed) Up(state, state.data.position);
                break;
            }
            case PointerInput::Kind::Scroll: {
                PointerState& state = StateOf(IsMouse(input.pointerId) ? leftMouse : id, PointerButton::Left);
                state.data.position = input.position;
                state.data.scrollDelta = input.scroll;
                GameObject* hit = TopObjectAt(input.position);
                ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(state.data); });
                // Cleared again, because the same data goes along with the pointer's later events.
                state.data.scrollDelta = {};
                break;
            }
        }
    }
    HandleKeys();
}

void EventSystem::Down(PointerState& state, glm::vec2 position) {
    PointerEventData& data = state.data;
    data.delta = {};
    // The press position stays fixed until the next press; Move measures the drag distance from
    // it.
    data.position = data.pressPosition = position;
    data.eligibleForClick = true;
    data.used = false;
    data.dragging = false;
    data.pointerDrag = nullptr;
    const auto hits = RaycastAll(position);
    GameObject* hit = hits.empty() ? nullptr : &hits.front().graphic->Owner();
    data.pointerCurrent = hit;
    data.pressCanvas = hits.empty() ? nullptr : hits.front().canvas;
    // A finger may land without any move before it, so the enter events are sent here, ahead of
    // the press.
    UpdateHover(data, hit);
    state.pressed = true;
    // Only the left button and the first touch update the primary press.
    if (data.pointerId == leftMouse || data.pointerId == firstTouch) {
        _primaryDownFrame = _frame;
        _primaryPosition = position;
    }

    // Selection moves to what was pressed (or away from the selected object when something else was).
    GameObject* selectable = FindHandler<ISelectHandler>(hit);
    if (selectable != _selected.Get()) SetSelected(selectable);

    _inPointerDown = true;
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    _inPointerDown = false;
    // When nobody takes the press itself, the click handler becomes the target. Without this, Up
    // would have no target to send the click to.
    if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
    data.pointerPress = pressed;
    data.rawPointerPress = hit;
    data.clickCount = 0;

    GameObject* drag = FindHandler<IDragHandler>(hit);
    // Only remembered for now; the drag begins in Move once the pointer has gone far enough.
    state.dragCandidate = drag;
    if (drag)
        ExecuteOn<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Move(PointerState& state, glm::vec2 position, bool hover) {
    PointerEventData& data = state.data;
    // Taken before the position is overwritten, so it holds the step since the last event.
    data.delta = position - data.position;
    data.position = position;
    if (hover) {
        GameObject* hit = TopObjectAt(position);
        data.pointerCurrent = hit;
        UpdateHover(data, hit);
    }
    if (!state.pressed) return;
    // One pointer at a time may drag, whichever passes the threshold first. The distance counts
    // from the press and not from the last move, so a slow drag starts too.
    if (!data.dragging && state.dragCandidate && !_dragPointer &&
        glm::length(position - data.pressPosition) >= dragThreshold) {
        GameObject* candidate = state.dragCandidate.Get();
        if (candidate) {
            data.dragging = true;
            // A drag gives up the click, even if the pointer comes back to where it was pressed.
            data.eligibleForClick = false;
            data.pointerDrag = candidate;
            _dragPointer = data.pointerId;
            ExecuteOn<IBeginDragHandler>(candidate, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            // The press ends where a drag of something else begins.
            if (GameObject* press = data.pointerPress.Get(); press && press != candidate) {
                ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
                data.pointerPress = nullptr;
            }
        }
    }
    // Not an else: the move that begins a drag also sends its first OnDrag. The target is fetched
    // again because OnBeginDrag may have destroyed it.
    if (data.dragging)
        if (GameObject* dragged = data.pointerDrag.Get())
            ExecuteOn<IDragHandler>(dragged, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Up(PointerState& state, glm::vec2 position) {
    PointerEventData& data = state.data;
    // A release elsewhere is first played as a move, so drag and hover reach the final position.
    // The right and middle buttons do not hover, as in Process.
    if (position != data.position) Move(state, position, data.pointerId == leftMouse || !IsMouse(data.pointerId));
    GameObject* hit = TopObjectAt(position);
    data.pointerCurrent = hit;
    if (GameObject* press = data.pointerPress.Get()) {
        ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // A click needs the click handler under the release to be the pressed object. Pressing one
        // button and letting go over another clicks neither.
        if (data.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press) {
            // Down sets the count to 0, so the handler sees 1.
            ++data.clickCount;
            ExecuteOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
    }
    if (data.dragging) {
        // The drop comes before the end of the drag, so the receiver can still read from the data
        // what was dragged.
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(data); });
        if (GameObject* dragged = data.pointerDrag.Get())
            ExecuteOn<IEndDragHandler>(dragged, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Only the pointer that holds the drag frees the slot; releasing another finger leaves a
    // running drag alone.
    if (_dragPointer == data.pointerId) _dragPointer.reset();
    // The press is cleared after the handlers above, because they receive this same data.
    data.dragging = false;
    data.pointerDrag = nullptr;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.eligibleForClick = false;
    state.dragCandidate = nullptr;
    state.pressed = false;
}

void EventSystem::UpdateHover(PointerEventData& data, GameObject* hovered) {
    GameObject* old = data.pointerEnter.Get();
    // Moving within one object sends nothing.
    if (old == hovered) return;
    // Objects above both keep the pointer; the rest of the old chain is left, the rest of the new one entered.
    const auto chain = [](GameObject* o) {
        std::vector<GameObject*> objects;
        for (; o; o = o->Parent()) objects.push_back(o);
        return objects;
    };
    const auto oldChain = chain(old), newChain = chain(hovered);
    const auto inChain = [](const std::vector<GameObject*>& c, GameObject* o) {
        return std::ranges::find(c, o) != c.end();
    };
    for (GameObject* o : oldChain) {
        // Both chains run up to the top, so from the first shared object on everything is shared.
        // Going from one button to another in the same panel, the first is left, the second
        // entered, and the panel hears nothing. A null target has an empty chain, so every object
        // of the old one is left.
        if (inChain(newChain, o)) break;
        ExecuteOn<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    // Changed between the two loops: exit handlers still see the old object in the data, enter
    // handlers the new one.
    data.pointerEnter = hovered;
    for (GameObject* o : newChain) {
        if (inChain(oldChain, o)) break;
        ExecuteOn<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::SetSelected(GameObject* object) {
    GameObject* old = _selected.Get();
    if (old == object) return;
    // Set before anyone is told, so a handler that selects the same object again returns at once
    // instead of recursing.
    _selected = object;
    // The text entry starts over the whole field before the field, once selected, tells where its caret is.
    if (_system.textInputChanged) {
        const bool typing = HasHandler<ITextEntryHandler>(object);
        render::Rect area{};
        if (typing)
            if (auto* rect = object->GetRectTransform()) area = WorldBounds(*rect);
        _system.textInputChanged(typing, area);
    }
    if (old) ExecuteOn<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    if (object) ExecuteOn<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Tests only the centre of the rect. Without a rect, a canvas or a screen position the object
// counts as not covered.
bool EventSystem::IsCovered(GameObject& object) const {
    const RectTransform* rect = object.GetRectTransform();
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    if (!rect || !canvas) return false;
    const render::Rect bounds = WorldBounds(*rect);
    const auto screen = canvas->WorldToScreen(
        {bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f, object.GetTransform().Position().z});
    if (!screen) return false;
    // Climbing from the hit lets a child, such as a button's label, count as the object itself.
    // When nothing at all is hit there, the object counts as covered.
    for (const GameObject* at = TopObjectAt(*screen); at; at = at->Parent())
        if (at == &object) return false;
    return true;
}

void EventSystem::HandleKeys() {
    // Swapped out like the pointer queue, so entries added by a handler wait for the next call.
    auto entries = std::exchange(_entries, {});
    for (const EntryEvent& entry : entries) {
        // Read anew for each entry, since the one before may have moved the selection. Once
        // nothing is selected, the remaining entries are dropped.
        GameObject* selected = _selected.Get();
        if (!selected) return;
        if (HasHandler<ITextEntryHandler>(selected)) {
            ExecuteOn<ITextEntryHandler>(selected, [&](ITextEntryHandler& h) {
                switch (entry.kind) {
                    case EntryEvent::Kind::Key: h.OnKey(entry.key); break;
                    case EntryEvent::Kind::Text: h.OnTextInput(entry.text); break;
                    case EntryEvent::Kind::Composition: h.OnComposition(entry.text, entry.cursor); break;
                }
            });
        } else if (entry.kind == EntryEvent::Kind::Key && entry.key.key == Key::Return) {
            // A window opened over the control since it was chosen takes the key as it would take a tap.
            if (IsCovered(*selected)) {
                SetSelected(nullptr);
                continue;
            }
            ExecuteOn<ISubmitHandler>(selected, [](ISubmitHandler& h) { h.OnSubmit(); });
        }
    }
}

}  // namespace yk::ui
