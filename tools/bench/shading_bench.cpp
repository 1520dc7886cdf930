// What a screen's worth of pixels costs the rasteriser, by the way it is drawn: quads over the whole 1280x720
// screen drawn through the renderer with each of the shaders and states that a battle frame uses. `cpu_ms` is the
// CPU of every thread of the process for one screen of them, `frame_cpu_ms` for the whole frame (the clear, and
// any quad in front, included).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <GLES3/gl3.h>

#include <memory>

#include "platform/render/renderer.h"

namespace yk {
namespace {

constexpr int kScreens = 8;  // quads over the whole screen a frame

double CpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A picture with smooth colour and alpha, so that neither filtering nor blending has a shortcut.
render::Image Picture(int width, int height, bool solid) {
    render::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto a = static_cast<std::uint8_t>(solid ? 255 : 128 + (x + y) % 128);
            const auto scale = [&](int v) { return static_cast<std::uint8_t>(v % 256 * a / 255); };
            image.Set(x, y, {scale(x), scale(y), scale(x + y), a});
        }
    return image;
}

enum class Look {
    Picture,  // untinted: the texture as it is
    Tinted,   // the texture times the vertex colour
    Shade,    // untextured: a translucent colour, as a window's dimming
    Text,     // glyphs with an outline and a shadow
};

struct Case {
    Look look;
    bool opaque;               // drawn without blending
    bool depth = false;        // tested against the depth of an opaque item drawn before it
    bool hidden = false;       // behind an opaque quad over the whole screen, drawn before them against depth
    bool nearest = false;      // the texture filtered by the nearest texel
    bool plainTarget = false;  // drawn into a render texture without depth rather than the screen
    int screens = kScreens;
};

void Shade(benchmark::State& state, Case c) {
    render::Window window{{.offscreen = true}};
    render::Renderer renderer{window};
    render::RenderTexture plain{1280, 720, render::DepthFormat::None};
    const render::Camera camera{.orthographicSize = 360, .target = c.plainTarget ? &plain : nullptr};
    const render::Image image = Picture(1280, 720, c.opaque);
    render::Texture texture{image, c.nearest ? render::TextureFilter::Nearest : render::TextureFilter::Linear};
    render::Texture corner{render::Image(4, 4, {10, 20, 30, 255})};

    std::unique_ptr<render::Material> material;
    if (c.look == Look::Text) {
        material = std::make_unique<render::Material>(renderer.Shaders().Get("Custom/UI/Text-Outline-Shadow"));
        material->SetColor("_OutlineColor", {0, 0, 0, 1});
        material->SetFloat("_OutlineSpread", 1.5f);
        material->SetColor("_ShadowColor", {0, 0, 0, 0.5f});
        material->SetVector("_ShadowOffset", {2, 2, 0, 0});
    }
    render::Color color = render::Color::White();
    if (c.look == Look::Tinted) color = {0.9f, 0.8f, 1, 1};
    if (c.look == Look::Shade) color = {0, 0, 0, 0.5f};

    render::DrawList list;
    if (c.depth) list.AddQuad(&corner, glm::mat4(1), {-640, -360, 4, 4}, {0, 0, 1, 1}, {.opaque = true});
    if (c.hidden)
        list.AddQuad(&corner, glm::mat4(1), {-640, -360, 1280, 720}, {0, 0, 1, 1},
                     {.order = kScreens + 1, .opaque = true});
    // Half a texel off the pixels, as a scrolling camera leaves them.
    const render::Rect uv{0.5f / 1280, 0.5f / 720, 1, 1};
    for (int i = 0; i < c.screens; ++i)
        list.AddQuad(c.look == Look::Shade ? nullptr : &texture, glm::mat4(1), {-640, -360, 1280, 720}, uv,
                     {.order = i + 1, .color = color, .material = material.get(), .opaque = c.opaque});

    renderer.Render(list, std::span(&camera, 1));
    glFinish();
    const double before = CpuMilliseconds();
    double frames = 0;
    for (auto _ : state) {
        renderer.Render(list, std::span(&camera, 1));
        glFinish();
        ++frames;
    }
    const double cpu = (CpuMilliseconds() - before) / frames;
    state.counters["frame_cpu_ms"] = cpu;
    if (c.screens > 0) state.counters["cpu_ms"] = cpu / c.screens;
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
}

#define SHADE(NAME, ...) BENCHMARK_CAPTURE(Shade, NAME, Case{__VA_ARGS__})->Unit(benchmark::kMillisecond)
SHADE(picture_blended, Look::Picture, false);
SHADE(picture_blended_depth, Look::Picture, false, true);
SHADE(picture_blended_hidden, Look::Picture, false, false, true);
SHADE(picture_blended_nearest, Look::Picture, false, false, false, true);
SHADE(picture_blended_plain_target, Look::Picture, false, false, false, false, true);
SHADE(picture_opaque, Look::Picture, true);
SHADE(picture_opaque_depth, Look::Picture, true, true);
SHADE(picture_opaque_hidden, Look::Picture, true, false, true);
SHADE(picture_opaque_plain_target, Look::Picture, true, false, false, false, true);
SHADE(tinted_blended, Look::Tinted, false);
SHADE(tinted_opaque, Look::Tinted, true);
SHADE(shade_blended, Look::Shade, false);
SHADE(shade_blended_depth, Look::Shade, false, true);
SHADE(shade_blended_plain_target, Look::Shade, false, false, false, false, true);
SHADE(text_outline_shadow, Look::Text, false);
SHADE(nothing_but_the_quad_in_front, Look::Picture, true, false, true, false, false, 0);
#undef SHADE

}  // namespace
}  // namespace yk
