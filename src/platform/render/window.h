#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/render/rect.h"

namespace render {

/// The screen cannot be opened: no display, or no OpenGL ES 3. The message is one line for the player.
class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowSettings {
    std::string title = "宵灯り";
    int width = 1280;  // in screen points
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool offscreen = false;  // no display: draws into an invisible surface of the same size
};

/// The picture's size that layouts are written for; the screen shows it letter-boxed.
inline constexpr glm::ivec2 referenceSize{1280, 720};

/// The largest rectangle of the reference aspect centred in `drawable`, in pixels from the bottom left.
RectInt LetterboxViewport(glm::ivec2 drawable, glm::ivec2 reference = referenceSize);

/// The game's window with its OpenGL ES 3 context, made current on construction. Resizable and high-DPI: the
/// drawable may have more pixels than the window has points. Only one window lives at a time; GL objects made
/// through it become inert once it is gone.
class Window {
public:
    explicit Window(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 Size() const;          // in points
    glm::ivec2 DrawableSize() const;  // in pixels
    RectInt Viewport() const { return LetterboxViewport(DrawableSize()); }
    float PixelScale() const;  // pixels per point

    bool Offscreen() const { return _offscreen; }
    bool Fullscreen() const;
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }
    bool Vsync() const { return _vsync; }

    std::uint32_t Id() const;  // the SDL window id that events carry
    void Present();

private:
    void* _window = nullptr;   // SDL_Window
    void* _context = nullptr;  // SDL_GLContext
    bool _offscreen = false;
    bool _vsync = false;
};

}  // namespace render
