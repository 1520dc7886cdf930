#include "platform/render/window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <link.h>

#include <cstdlib>
#include <string_view>

#include "platform/render/gl.h"

namespace render {

namespace {

constexpr std::string_view offscreenDriver = "offscreen";

SDL_Window* AsWindow(void* window) {
    return static_cast<SDL_Window*>(window);
}

// SDL falls back to its offscreen driver when no display answers, which must not pass for a real window unless
// the user asked for it through SDL_VIDEODRIVER.
bool DriverAccepted(std::string_view driver, bool offscreen) {
    if (driver == "dummy") return false;
    if (driver != offscreenDriver || offscreen) return true;
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return requested != nullptr && std::string_view(requested) == offscreenDriver;
}

void RequestContext() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No depth or stencil: the software rasteriser draws opaque and untextured pixels into a target without them
    // several times faster. The renderer draws in order there, and a camera whose clips turn through a texture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// SDL unloads the GL driver with the video subsystem, and the driver's globals go with it; what they pointed to
// would then count as leaked. Pinning every loaded library keeps the driver's memory reachable, and lets a later
// window in the same process find the driver loaded.
void KeepLibrariesResident() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

RectInt LetterboxViewport(glm::ivec2 drawable, glm::ivec2 reference) {
    if (drawable.x <= 0 || drawable.y <= 0) return {};
    // Compare in integers so that an exact fit gets no bar of rounding error.
    const auto wide = static_cast<long long>(drawable.x) * reference.y;
    const auto tall = static_cast<long long>(drawable.y) * reference.x;
    if (wide > tall) {
        const int width = static_cast<int>(tall / reference.y);
        return {(drawable.x - width) / 2, 0, width, drawable.y};
    }
    const int height = static_cast<int>(wide / reference.x);
    return {0, (drawable.y - height) / 2, drawable.x, height};
}

Window::Window(const WindowSettings& settings) : _offscreen(settings.offscreen) {
    if (settings.width <= 0 || settings.height <= 0)
        throw DisplayError(fmt::format("window size {}x{} is not positive", settings.width, settings.height));
    if (gl::ContextGeneration() != 0) throw DisplayError("a window is open already");
    if (_offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, offscreenDriver.data(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw DisplayError(fmt::format("no display to open a window on: {}", SDL_GetError()));

    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || !DriverAccepted(driver, _offscreen)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError("no display to open a window on (set DISPLAY, or SDL_VIDEODRIVER=offscreen)");
    }

    RequestContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (_offscreen) flags |= SDL_WINDOW_HIDDEN;
    _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (_window == nullptr) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError(fmt::format("cannot open an OpenGL ES 3 window: {}", error));
    }
    _context = SDL_GL_CreateContext(AsWindow(_window));
    if (_context == nullptr) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(AsWindow(_window));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError(fmt::format("no OpenGL ES 3 on this machine: {}", error));
    }
    gl::SetContextGeneration(gl::NextContextGeneration());
    KeepLibrariesResident();

    // Adaptive sync where the driver has it; a refusal leaves the frame loop's own pacing.
    _vsync = settings.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
}

Window::~Window() {
    gl::SetContextGeneration(0);
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(AsWindow(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (_offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(AsWindow(_window), &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(AsWindow(_window), &size.x, &size.y);
    return size;
}

float Window::PixelScale() const {
    const int points = Size().x;
    return points > 0 ? static_cast<float>(DrawableSize().x) / static_cast<float>(points) : 1.0f;
}

bool Window::Fullscreen() const {
    return (SDL_GetWindowFlags(AsWindow(_window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == Fullscreen()) return;
    SDL_SetWindowFullscreen(AsWindow(_window), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::uint32_t Window::Id() const {
    return SDL_GetWindowID(AsWindow(_window));
}

void Window::Present() {
    SDL_GL_SwapWindow(AsWindow(_window));
}

}  // namespace render
