#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/renderer.h"

namespace render::testing {

/// An offscreen window at the reference size with a camera that maps one world unit to one pixel, the origin at
/// the centre of the screen.
class RenderTest : public ::testing::Test {
protected:
    Window window{{.offscreen = true}};
    Renderer renderer{window};
    DrawList list;
    Camera camera{.orthographicSize = 360};

    /// The pixel at (x, y), counted from the top left of the picture, after rendering with these cameras.
    Color32 PixelAfterRender(int x, int y) { return Shot().At(x, y); }
    Image Shot(std::initializer_list<Camera> cameras = {}) {
        if (cameras.size() == 0)
            renderer.Render(list, std::span(&camera, 1));
        else
            renderer.Render(list, std::span(cameras.begin(), cameras.size()));
        return renderer.ReadPixels();
    }

    /// A quad of one colour over a world rectangle.
    void AddBox(const Rect& rect, Color color, DrawSettings settings = {}) {
        settings.color = color;
        list.AddQuad(nullptr, glm::mat4(1), rect, {0, 0, 1, 1}, settings);
    }
};

/// Channels within `tolerance` of the expected ones.
inline ::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 2) {
    const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << "), expected (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                         << ")";
}

inline constexpr Color32 red{255, 0, 0, 255};
inline constexpr Color32 blue{0, 0, 255, 255};
inline constexpr Color32 black{0, 0, 0, 255};
inline constexpr Color32 white{255, 255, 255, 255};

}  // namespace render::testing
