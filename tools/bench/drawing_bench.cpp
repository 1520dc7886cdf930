// The cost of drawing: a thousand sprites of one atlas, which should batch into one draw call, and a frame of a
// screen on which nothing changes, which should rebuild no layout and no mesh. Both draw offscreen; the counters
// report the draw calls and the rebuilds over the timed frames.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/objects/runtime.h"
#include "platform/render/atlas.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace yk {
namespace {

constexpr int kSprites = 1'000;
constexpr int kRows = 40;

void BM_ThousandSpritesOfOneAtlas(benchmark::State& state) {
    render::Window window{{.offscreen = true}};
    render::Renderer renderer{window};
    render::Image pixels(16, 16, {255, 255, 255, 255});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) pixels.Set(x, y, {255, 0, 0, 255});
    render::Atlas atlas{std::make_shared<render::Texture>(pixels),
                        {render::Sprite{.name = "left", .rect = {0, 0, 8, 16}, .pixelsPerUnit = 0.5f},
                         render::Sprite{.name = "right", .rect = {8, 0, 8, 16}, .pixelsPerUnit = 0.5f}}};
    const render::Camera camera{.orthographicSize = 360};
    render::DrawList list;
    for (auto _ : state) {
        list.Clear();
        for (int i = 0; i < kSprites; ++i) {
            const glm::vec3 at{static_cast<float>(i % 40) * 30 - 600, static_cast<float>(i / 40) * 25 - 330, 0};
            list.AddSprite(atlas.Get(i % 2 == 0 ? "left" : "right"), glm::translate(glm::mat4(1), at));
        }
        renderer.Render(list, std::span(&camera, 1));
    }
    state.counters["sprites"] = static_cast<double>(renderer.Stats().items);
    state.counters["draw_calls"] = static_cast<double>(renderer.Stats().drawCalls);
}
BENCHMARK(BM_ThousandSpritesOfOneAtlas)->Unit(benchmark::kMicrosecond);

void BM_FrameOfAStillScreen(benchmark::State& state) {
    render::Window window{{.offscreen = true}};
    render::Renderer renderer{window};
    Runtime runtime;
    ui::UiSystem system{runtime};
    render::DrawList list;
    system.SetDrawList(&list);
    system.SetRenderer(&renderer);

    // A list of rows, each a frame with an icon and a line of text, stacked by a vertical layout.
    GameObject& canvas = runtime.CreateObject("Canvas", nullptr, true);
    canvas.AddComponent<ui::Canvas>();
    canvas.AddComponent<ui::CanvasScaler>();
    GameObject& column = runtime.CreateObject("Column", &canvas, true);
    column.GetRectTransform()->sizeDelta = {600, 700};
    column.AddComponent<ui::VerticalLayoutGroup>();
    for (int i = 0; i < kRows; ++i) {
        GameObject& row = runtime.CreateObject(fmt::format("Row{}", i), &column, true);
        row.GetRectTransform()->sizeDelta = {600, 16};
        row.AddComponent<ui::Image>().SetColor({0.1f, 0.1f, 0.2f, 1});
        GameObject& icon = runtime.CreateObject("Icon", &row, true);
        icon.GetRectTransform()->sizeDelta = {14, 14};
        icon.GetRectTransform()->anchoredPosition = {-290, 0};
        icon.AddComponent<ui::Image>().SetColor({1, 0.8f, 0.3f, 1});
        GameObject& label = runtime.CreateObject("Label", &row, true);
        label.GetRectTransform()->sizeDelta = {560, 16};
        auto& text = label.AddComponent<ui::Text>();
        text.SetFontSize(12);
        text.SetText(fmt::format("第{}章　宵の灯りを辿って <color=#ffcc66>{}</color>", i + 1, (i + 1) * 100));
    }
    const auto frame = [&] {
        list.Clear();
        runtime.Frame();
        const render::Camera cameras[] = {system.OverlayCamera()};
        renderer.Render(list, cameras);
    };
    for (int i = 0; i < 3; ++i) frame();  // settles layout, glyphs and meshes

    const ui::UiStats settled = system.Stats();
    for (auto _ : state) frame();
    state.counters["graphics"] = static_cast<double>(system.Stats().graphicsDrawn);
    state.counters["draw_calls"] = static_cast<double>(renderer.Stats().drawCalls);
    state.counters["layout_rebuilds"] = static_cast<double>(system.Stats().layoutRebuilds - settled.layoutRebuilds);
    state.counters["mesh_rebuilds"] = static_cast<double>(system.Stats().meshRebuilds - settled.meshRebuilds);
}
BENCHMARK(BM_FrameOfAStillScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace yk
