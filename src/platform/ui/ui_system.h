// The canvas toolkit's place in the frame: layout after the late update, pointer events in the input step, and the
// canvases' meshes into the frame's draw list.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/objects/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/rect.h"

namespace yk {
class Runtime;
class GameObject;
class RectTransform;
}  // namespace yk

namespace render {
class Renderer;
}

namespace text {
class Font;
}

namespace yk::ui {

class Canvas;
class EventSystem;
class Graphic;
class FontLibrary;

/// The drawing layer of overlay canvases; the game's own cameras leave it out of their masks.
inline constexpr int overlayLayer = 31;

/// Counts since the system was made, for tests and benchmarks.
struct UiStats {
    int layoutRebuilds = 0;  // layout roots rebuilt
    int meshRebuilds = 0;    // graphics whose mesh was built
    int graphicsDrawn = 0;   // in the last frame
};

/// One per run time, made by whoever owns the window (the game, the driver, a test). Registers its steps as frame
/// hooks: pointer, key and text events from the run's input (when there is one) in the input phase, after the
/// input has applied its queue; layout and anchors in the layout phase; meshes into the draw list, if one is set,
/// in the draw phase. The overlay camera must be drawn last by the owner of the renderer.
class UiSystem {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The system of the current run time; throws std::logic_error when none was made.
    static UiSystem& Get();
    static UiSystem* Find();

    /// The letter-boxed picture's size in reference pixels (1280x720 unless set).
    glm::vec2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(glm::vec2 size) { _screenSize = size; }

    /// Where the draw phase adds the canvases; none draws nothing.
    void SetDrawList(render::DrawList* list) { _drawList = list; }
    render::DrawList* DrawList() const { return _drawList; }
    /// The renderer, for shaders by name; may be none.
    void SetRenderer(render::Renderer* renderer) { _renderer = renderer; }
    render::Renderer* Renderer() const { return _renderer; }
    /// Draws overlay canvases over everything, in screen reference pixels.
    render::Camera OverlayCamera() const;

    EventSystem& Events() { return *_events; }
    FontLibrary& Fonts() { return *_fonts; }
    UiStats& Stats() { return _stats; }

    /// Root canvases in drawing order (the last one on top).
    std::vector<Canvas*> RootCanvases() const;
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    /// Queues the layout that controls `rect` (the outermost layout group above it, or its own fitter) for the
    /// next layout step. Nothing is laid out that was not asked for.
    void RequestLayout(RectTransform& rect);
    /// Runs the layout step now: scalers, queued layouts, then anchors (the frame does it after the late update).
    void Layout();
    /// Adds every canvas to the list now (the frame does it in the draw phase).
    void Draw(render::DrawList& list);

    /// Reads the clipboard for paste (Control+V); the platform's by default.
    std::function<std::string()> getClipboard;
    /// Told when a text field gains or loses the keyboard, with its screen rect: the owner of the event pump
    /// starts or stops the platform's text entry there, so that the IME shows its candidates by the field.
    std::function<void(bool active, render::Rect screenRect)> textInputChanged;
    /// Told where the focused text field's caret is, in screen reference pixels, whenever it moves: the IME shows
    /// its composition and candidates there.
    std::function<void(render::Rect caretScreenRect)> textCaretMoved;

private:
    void ReadInput();
    void ApplyAnchors(GameObject& object);
    void RunLayouts();
    void DrawCanvas(render::DrawList& list, Canvas& canvas);

    Runtime& _runtime;
    std::vector<int> _hooks;
    glm::vec2 _screenSize{1280, 720};
    render::DrawList* _drawList = nullptr;
    render::Renderer* _renderer = nullptr;
    std::unique_ptr<EventSystem> _events;
    std::unique_ptr<FontLibrary> _fonts;
    std::vector<Canvas*> _canvases;
    std::vector<Ref<RectTransform>> _layoutQueue;
    UiStats _stats;
};

}  // namespace yk::ui
