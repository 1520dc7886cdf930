// A run time with an offscreen window, the UI system and SDL input: tests build canvases, push real SDL events and
// read the picture back.
#pragma once

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/input/event_pump.h"
#include "platform/input/input.h"
#include "platform/render/render_fixture.h"
#include "platform/render/renderer.h"
#include "platform/runtime_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"

namespace yk::ui::testing {

using render::testing::Near;

class UiTest : public yk::testing::RuntimeTest {
protected:
    UiTest() {
        ui->SetDrawList(&list);
        ui->SetRenderer(&renderer);
        pump.Poll();  // whatever an earlier test left in the platform's queue
        ui->textInputChanged = [this](bool active, render::Rect area) {
            if (active)
                pump.StartTextInput({area.x, area.y, area.width, area.height});
            else
                pump.StopTextInput();
        };
        ui->textCaretMoved = [this](render::Rect caret) {
            caretAreas.push_back(caret);
            pump.SetTextInputArea({caret.x, caret.y, caret.width, caret.height});
        };
    }
    ~UiTest() override {
        std::error_code ignored;
        if (!_pictures.empty()) std::filesystem::remove_all(_pictures, ignored);
    }

    render::Window window{{.offscreen = true}};
    render::Renderer renderer{window};
    render::DrawList list;
    std::unique_ptr<UiSystem> ui = std::make_unique<UiSystem>(Rt());
    input::Input in{Rt()};
    input::EventPump pump{in};
    /// Where the focused field told the IME its caret is, in order.
    std::vector<render::Rect> caretAreas;

    /// Runs frames, each drawing into a fresh list.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            list.Clear();
            pump.Poll();
            Rt().Frame();
        }
    }
    /// The last frame's picture through the overlay camera (over a black screen).
    render::Image Shot() {
        render::Camera background{.depth = -1, .cullingMask = 0, .clearColor = render::Color::Black()};
        const render::Camera cameras[] = {background, ui->OverlayCamera()};
        renderer.Render(list, cameras);
        return renderer.ReadPixels();
    }
    /// The pixel at a screen point counted from the bottom left, as canvases count.
    render::Color32 PixelAt(const render::Image& shot, glm::vec2 screen) {
        return shot.At(static_cast<int>(screen.x), shot.height - 1 - static_cast<int>(screen.y));
    }
    /// Saves a picture in the test's own folder, removed with the test.
    void SavePicture(const render::Image& shot, const std::string& name) {
        _pictures = std::filesystem::temp_directory_path() / ("yoiakari-ui-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_pictures);
        render::SavePng(shot, _pictures / name);
    }

    GameObject& MakeCanvas(int order = 0) {
        GameObject& object = Rt().CreateObject("Canvas", nullptr, true);
        object.AddComponent<Canvas>().SetSortingOrder(order);
        object.AddComponent<CanvasScaler>();
        return object;
    }
    /// A rect at `at` (its centre, from the parent's centre) of `size`.
    GameObject& MakeRect(GameObject& parent, std::string name, glm::vec2 at, glm::vec2 size) {
        GameObject& object = Rt().CreateObject(std::move(name), &parent, true);
        auto& rect = *object.GetRectTransform();
        rect.sizeDelta = size;
        rect.anchoredPosition = at;
        return object;
    }
    Image& MakeBox(GameObject& parent, std::string name, glm::vec2 at, glm::vec2 size, render::Color color) {
        auto& image = MakeRect(parent, std::move(name), at, size).AddComponent<Image>();
        image.SetColor(color);
        return image;
    }

    /// Real mouse events through the platform's queue, at screen points (from the bottom left of the picture).
    void Tap(glm::vec2 screen) {
        pump.PushMouseMove(screen);
        pump.PushMouseButton(input::MouseButton::Left, true, screen);
        Step();
        pump.PushMouseButton(input::MouseButton::Left, false, screen);
        Step();
    }
    /// Presses at `from`, moves in `steps` frames to `to`, releases there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 5) {
        pump.PushMouseMove(from);
        pump.PushMouseButton(input::MouseButton::Left, true, from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            pump.PushMouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        pump.PushMouseButton(input::MouseButton::Left, false, to);
        Step();
    }

private:
    std::filesystem::path _pictures;
};

inline constexpr render::Color red{1, 0, 0, 1};
inline constexpr render::Color green{0, 1, 0, 1};
inline constexpr render::Color blue{0, 0, 1, 1};

}  // namespace yk::ui::testing
