/*
 * Drives the whole UI from three runtime phases: input is translated and fed to the event system,
 * layout places canvases and settles sizes, and drawing rebuilds meshes before submitting them.
 * Canvases register themselves as raw pointers, and RootCanvases filters and orders them for both
 * layout and drawing. Layout requests collect in a queue that RunLayouts empties in a few passes.
 * A single instance may exist at a time, reachable through Get, which throws without one, or Find,
 * which returns null.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <stdexcept>

#include "platform/input/event_pump.h"
#include "platform/input/input.h"
#include "platform/objects/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace yk::ui {
namespace {

UiSystem* current = nullptr;

// Overlay canvases draw above every camera of the game.
constexpr float overlayDepth = 1e6f;

// Tests the component's own enabled flag, not whether its object is active. T may be an interface,
// hence the dynamic_cast.
template <class T>
bool HasEnabled(const GameObject& object) {
    for (auto& component : object.Components())
        if (dynamic_cast<T*>(component.get()) && component->Enabled()) return true;
    return false;
}

// Visits children before their parent and skips an inactive object with everything below it. The
// index and the size are read afresh at each step, so a visit that changes the child list
// invalidates no iterator.
template <class F>
void PostOrder(GameObject& object, F&& visit) {
    if (!object.ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < object.Children().size(); ++i) PostOrder(*object.Children()[i], visit);
    visit(object);
}

// Visits a parent before its children, for work where a child depends on what its parent has just
// set.
template <class F>
void PreOrder(GameObject& object, F&& visit) {
    if (!object.ActiveInHierarchy()) return;
    visit(object);
    for (std::size_t i = 0; i < object.Children().size(); ++i) PreOrder(*object.Children()[i], visit);
}

template <class I, class F>
void EachEnabled(GameObject& object, F&& call) {
    for (auto& component : object.Components())
        if (auto* c = dynamic_cast<I*>(component.get()); c && component->Enabled()) call(*c);
}

}  // namespace

// Returns the axis-aligned box around the four corners, ignoring z. For a rotated rect it is
// larger than the rect itself: a unit square turned by 45 degrees gives about 1.41 by 1.41.
render::Rect WorldBounds(const RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (auto& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool ClipsChildren(const GameObject& object) {
    if (auto* mask = object.GetComponent<RectMask2D>(); mask && mask->Enabled()) return true;
    if (auto* mask = object.GetComponent<Mask>(); mask && mask->Enabled()) return true;
    return false;
}

UiSystem::UiSystem(Runtime& runtime)
    : _runtime(runtime), _events(std::make_unique<EventSystem>(*this)), _fonts(std::make_unique<FontLibrary>()) {
    // Thrown before the pointer is set or a hook is added, so a second attempt leaves the running
    // system as it was.
    if (current) throw std::logic_error("a UI system exists already");
    current = this;
    getClipboard = [] { return input::EventPump::ClipboardText(); };
    _hooks.push_back(runtime.AddHook(Phase::Input, [this] {
        ReadInput();
        _events->Process();
    }));
    _hooks.push_back(runtime.AddHook(Phase::Layout, [this] { Layout(); }));
    _hooks.push_back(runtime.AddHook(Phase::Draw, [this] {
        if (_drawList) Draw(*_drawList);
    }));
}

UiSystem::~UiSystem() {
    // The hooks capture this, so they must be gone before the object is.
    for (int id : _hooks) _runtime.RemoveHook(id);
    // Cleared before the members are destroyed, so a text that dies after this point finds no
    // system and leaves its font alone.
    current = nullptr;
}

UiSystem& UiSystem::Get() {
    if (!current) throw std::logic_error("no UI system");
    return *current;
}
UiSystem* UiSystem::Find() {
    return current;
}

void UiSystem::ReadInput() {
    const input::Input* in = input::Input::Find();
    if (!in) return;
    for (const input::PointerEvent& e : in->PointerEvents()) {
        // Buttons other than right and middle count as left, and kinds not listed below count as a
        // move.
        const auto button = e.button == input::MouseButton::Right    ? PointerButton::Right
                            : e.button == input::MouseButton::Middle ? PointerButton::Middle
                                                                     : PointerButton::Left;
        using K = input::PointerEvent::Kind;
        const auto kind = e.kind == K::Down     ? PointerInput::Kind::Down
                          : e.kind == K::Up     ? PointerInput::Kind::Up
                          : e.kind == K::Scroll ? PointerInput::Kind::Scroll
                          : e.kind == K::Cancel ? PointerInput::Kind::Cancel
                                                : PointerInput::Kind::Move;
        _events->Feed(
            {.kind = kind, .pointerId = e.pointerId, .button = button, .position = e.position, .scroll = e.scroll});
    }
    // The input keeps texts and keys apart; text first, since a key typed after it (a backspace) acts on it.
    for (const input::CompositionEvent& c : in->Compositions()) _events->FeedComposition(c.utf8, c.cursor);
    for (const std::string& text : in->Texts()) _events->FeedText(text);
    for (const input::KeyPress& press : in->KeyPresses()) {
        if (press.control && press.key == Key::V) {
            // Pasting feeds the clipboard as if it were typed; the key press itself is not passed
            // on.
            if (getClipboard) _events->FeedText(getClipboard());
            continue;
        }
        _events->FeedKey({.key = press.key, .control = press.control, .shift = press.shift});
    }
}

// Looks at the overlay layer alone and clears nothing, so the game's picture stays beneath. The
// centre is half the screen and the size half its height: for 1920 by 1080 that is (960, 540) and
// 540, which spans y from 0 to 1080.
render::Camera UiSystem::OverlayCamera() const {
    return {.depth = overlayDepth,
            .cullingMask = 1u << overlayLayer,
            .clearMode = render::ClearMode::Nothing,
            .position = {_screenSize * 0.5f, -10},
            .orthographicSize = _screenSize.y * 0.5f};
}

void UiSystem::Register(Canvas& canvas) {
    // The list holds plain pointers without duplicates, so a canvas has to be unregistered before
    // it is destroyed.
    if (std::ranges::find(_canvases, &canvas) == _canvases.end()) _canvases.push_back(&canvas);
}
void UiSystem::Unregister(Canvas& canvas) {
    std::erase(_canvases, &canvas);
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    struct Entry {
        // False sorts before true, so an overlay canvas with order 0 still comes after a camera
        // canvas with order 5. The index settles ties, which the sort alone would not keep in
        // order.
        std::tuple<bool, int, int, std::size_t> key;  // overlay last, then sorting, then registration
        Canvas* canvas;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < _canvases.size(); ++i) {
        Canvas* canvas = _canvases[i];
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        entries.push_back(
            {{canvas->Mode() == RenderMode::ScreenSpaceOverlay, canvas->SortingLayer(), canvas->SortingOrder(), i},
             canvas});
    }
    std::ranges::sort(entries, {}, &Entry::key);
    std::vector<Canvas*> roots;
    for (auto& e : entries) roots.push_back(e.canvas);
    return roots;
}

void UiSystem::RequestLayout(RectTransform& rect) {
    // The outermost group above decides, since its measures depend on everything below it.
    GameObject* root = nullptr;
    GameObject& self = rect.Owner();
    // The rect itself needs only a controller, such as a fitter; the ancestors count only as
    // groups.
    if (HasEnabled<ILayoutController>(self)) root = &self;
    for (GameObject* o = self.Parent(); o && o->GetRectTransform(); o = o->Parent()) {
        // The chain must be unbroken. For a text in a row inside a column on a plain panel, the
        // column is queued; a group above the panel is not considered.
        if (!HasEnabled<ILayoutGroup>(*o)) break;
        root = o;
    }
    if (!root) return;
    Ref<RectTransform> handle(root->GetRectTransform());
    if (std::ranges::find(_layoutQueue, handle) == _layoutQueue.end()) _layoutQueue.push_back(handle);
}

// Resolves anchors from the top down, since a child's rect is derived from its parent's size.
// Controllers whose size changed on the way request a layout.
void UiSystem::ApplyAnchors(GameObject& object) {
    PreOrder(object, [this](GameObject& o) {
        auto* rect = o.GetRectTransform();
        if (!rect) return;
        // A rect without a parent rect has nothing to anchor to; a root canvas gets its size from
        // UpdatePlacement instead.
        if (o.Parent() && o.Parent()->GetRectTransform()) rect->ApplyAnchors();
        EachEnabled<ILayoutController>(o, [&](ILayoutController& controller) {
            if (controller.SizeChanged()) RequestLayout(*rect);
        });
    });
}

void UiSystem::Layout() {
    for (Canvas* canvas : RootCanvases()) {
        canvas->UpdatePlacement(_screenSize);
        ApplyAnchors(canvas->Owner());
    }
    // Runs once after every canvas is placed, as the queue is shared between them.
    RunLayouts();
}

void UiSystem::RunLayouts() {
    // A layout may ask for another (a fitter inside a group); a few passes settle it.
    for (int pass = 0; pass < 4 && !_layoutQueue.empty(); ++pass) {
        // Taking the queue out lets requests made during this pass collect in a fresh one for the
        // next.
        auto queue = std::exchange(_layoutQueue, {});
        // Parents before their descendants, so that a child's rebuild sees its final size.
        std::vector<RectTransform*> roots;
        // A request whose rect has been destroyed or is inactive is dropped here.
        for (auto& handle : queue)
            if (RectTransform* rect = handle.Get(); rect && rect->Owner().ActiveInHierarchy()) roots.push_back(rect);
        for (RectTransform* rect : roots) {
            GameObject& root = rect->Owner();
            // The horizontal axis is finished before the vertical one is measured, because heights
            // can depend on widths, as with wrapped text.
            for (int axis = 0; axis < 2; ++axis) {
                // Measuring runs from the leaves up, so a group can add up what its children have
                // just calculated.
                PostOrder(root, [axis](GameObject& o) {
                    EachEnabled<ILayoutCalculator>(o, [axis](ILayoutCalculator& c) {
                        if (axis == 0)
                            c.CalculateLayoutInputHorizontal();
                        else
                            c.CalculateLayoutInputVertical();
                    });
                });
                // Setting runs from the top down, so each group divides a size that its parent has
                // already decided.
                PreOrder(root, [axis](GameObject& o) {
                    const auto set = [axis](ILayoutController& c) {
                        if (axis == 0)
                            c.SetLayoutHorizontal();
                        else
                            c.SetLayoutVertical();
                    };
                    // An object first fixes its own size, then its group arranges the children
                    // inside it.
                    EachEnabled<ILayoutSelfController>(o, set);
                    EachEnabled<ILayoutGroup>(o, set);
                });
            }
            ++_stats.layoutRebuilds;
            // Brings descendants that no layout controls into line with their parents' new sizes.
            ApplyAnchors(root);
        }
        // Sizes set by this pass are the layouts' own: they ask for nothing more.
        std::erase_if(_layoutQueue,
                      [&](const Ref<RectTransform>& r) { return std::ranges::find(roots, r.Get()) != roots.end(); });
    }
}

void UiSystem::Draw(render::DrawList& list) {
    _stats.graphicsDrawn = 0;
    const auto canvases = RootCanvases();
    // Every mesh is built before any is added: a text that asks for new glyphs may repack its font's texture,
    // which moves the glyphs of texts built before it. Those are rebuilt in a further pass, so that nothing goes
    // into the list with old texture coordinates.
    for (int pass = 0; pass < 3; ++pass) {
        bool rebuilt = false;
        for (Canvas* canvas : canvases)
            WalkCanvas(
                canvas->Owner(), {.canvas = canvas},
                [&](Graphic& graphic, const WalkState&) { rebuilt = graphic.RebuildIfDirty() || rebuilt; },
                [](const render::Rect&) { return -1; });
        // A pass that rebuilt nothing means all meshes are current, so the usual unchanged frame
        // takes one pass.
        if (!rebuilt) break;
    }
    for (Canvas* canvas : canvases) DrawCanvas(list, *canvas);
}

void UiSystem::DrawCanvas(render::DrawList& list, Canvas& canvas) {
    WalkState state{.canvas = &canvas, .sortingLayer = canvas.SortingLayer(), .order = canvas.SortingOrder()};
    const int layer = canvas.DrawLayer();
    WalkCanvas(
        canvas.Owner(), state,
        [&](Graphic& graphic, const WalkState& s) {
            // Fully transparent graphics are neither submitted nor counted.
            if (s.alpha <= 0) return;
            if (s.clip) {
                const render::Rect bounds = WorldBounds(graphic.Rect());
                // Drops what lies wholly outside the clip. A partly covered graphic is submitted
                // and cut by its clip id.
                if (!bounds.Overlaps(*s.clip)) return;
            }
            graphic.Submit(list, {.sortingLayer = s.sortingLayer,
                                  .order = s.order,
                                  .layer = layer,
                                  .color = render::Color{1, 1, 1, s.alpha},
                                  .clip = s.clipId});
            ++_stats.graphicsDrawn;
        },
        [&](const render::Rect& clip) { return list.AddClip({glm::mat4(1), clip}); });
}

}  // namespace yk::ui
