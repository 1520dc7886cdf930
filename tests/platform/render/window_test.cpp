/*
 * Checks how a 16:9 picture is fitted into a drawable of another shape, how an offscreen window
 * behaves, and how opening one fails. The letterbox cases are plain arithmetic and need no window.
 * The failure cases depend on the process environment, so a scoped guard removes the display
 * variables and puts them back afterwards. Windows are locals, so each is destroyed before the
 * next test opens its own.
 */
#include "platform/render/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace render {
namespace {

TEST(LetterboxViewportTest, KeepsSixteenByNineCentred) {
    struct Case {
        glm::ivec2 drawable;
        RectInt expected;
    };
    // A drawable 1000 wide has room for 1000 * 9 / 16 = 562.5 rows, cut to 562, and (1000 - 562) /
    // 2 = 219 is left above. At 1281 x 720 the one spare column halves to an offset of 0. An empty
    // drawable gives an empty rectangle.
    const Case cases[] = {
        {{1280, 720}, {0, 0, 1280, 720}},   {{2560, 1440}, {0, 0, 2560, 1440}}, {{1000, 1000}, {0, 219, 1000, 562}},
        {{2000, 720}, {360, 0, 1280, 720}}, {{1281, 720}, {0, 0, 1280, 720}},   {{0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LetterboxViewport(c.drawable), c.expected) << c.drawable.x << "x" << c.drawable.y;
}

TEST(WindowTest, OffscreenHasTheAskedSizeAndDrawsAtTheReference) {
    Window window({.width = 1280, .height = 720, .offscreen = true});
    EXPECT_TRUE(window.Offscreen());
    EXPECT_EQ(window.DrawableSize(), glm::ivec2(1280, 720));
    EXPECT_EQ(window.Viewport(), (RectInt{0, 0, 1280, 720}));
    // The first window is still alive here, and that is what makes the second one fail.
    EXPECT_THROW(Window({.offscreen = true}), DisplayError) << "only one window at a time";
    window.ToggleFullscreen();
    EXPECT_TRUE(window.Fullscreen());
    window.ToggleFullscreen();
    EXPECT_FALSE(window.Fullscreen());
}

// Unsets one environment variable for the life of the object. It keeps the name as a bare pointer,
// so the name must outlive it, as a string literal does.
class Environment {
public:
    explicit Environment(const char* name) : _name(name) {
        // The value is copied before `unsetenv`, since the pointer from `getenv` may not stay
        // valid after it. A variable that was not set leaves `_saved` empty, and the destructor
        // then restores nothing.
        if (const char* value = std::getenv(name)) _saved = value;
        unsetenv(name);
    }
    ~Environment() {
        if (_saved) setenv(_name, _saved->c_str(), 1);
    }

private:
    const char* _name;
    std::optional<std::string> _saved;
};

TEST(WindowTest, NoDisplayIsOneLineForThePlayer) {
    const Environment display("DISPLAY");
    const Environment wayland("WAYLAND_DISPLAY");
    const Environment driver("SDL_VIDEODRIVER");
    try {
        Window window;
        FAIL() << "a window opened without a display";
    } catch (const DisplayError& error) {
        EXPECT_NE(std::string(error.what()).find("no display"), std::string::npos) << error.what();
        // The message is meant to be shown as a single line, so it must hold no line break.
        EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    }
    EXPECT_THROW(Window({.width = 0, .offscreen = true}), DisplayError);
}

}  // namespace
}  // namespace render
