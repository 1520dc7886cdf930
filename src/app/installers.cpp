#include "app/installers.h"

#include "app/debug_lines.h"
#include "app/game_host.h"
#include "app/service_installer.h"
#include "framework/debug.h"
#include "framework/ui/orv_button.h"
#include "platform/audio/audio_device.h"
#include "platform/render/content_assets.h"
#include "platform/stage/world_view.h"
#include "platform/ui/ui_system.h"

namespace yk {

namespace {

// The driver runs on a virtual clock: its sound is mixed silently as that clock moves, so runs repeat.
void InstallSound(GameHost& host) {
    const auto output = host.Settings().offscreen ? audio::AudioOutput::Silent : audio::AudioOutput::Automatic;
    host.Keep(std::make_unique<audio::AudioDevice>(output)).Attach(host.Rt());
}

// Canvases are drawn by the host's picture, over the game's cameras; a text field that takes the keyboard opens the
// system's text entry beside it; Escape presses the top window's closing button.
void InstallUi(GameHost& host) {
    auto& ui = host.Keep(std::make_unique<ui::UiSystem>(host.Rt()));
    OrvLib::UI::OrvButton::WatchEscapeKey(host.Rt());
    ui.SetRenderer(&host.Renderer());
    ui.textInputChanged = [&pump = host.Pump()](bool active, render::Rect area) {
        if (active)
            pump.StartTextInput({area.x, area.y, area.width, area.height});
        else
            pump.StopTextInput();
    };
    ui.textCaretMoved = [&pump = host.Pump()](render::Rect caret) {
        pump.SetTextInputArea({caret.x, caret.y, caret.width, caret.height});
    };
    host.AddDrawSource([&ui](render::DrawList& list, std::vector<render::Camera>& cameras) {
        ui.Draw(list);
        cameras.push_back(ui.OverlayCamera());
    });
}

// The world's cameras film the stage and the canvases in camera mode; the renderer orders them by depth, with the
// overlay camera last.
void InstallWorld(GameHost& host) {
    stage::WorldView::Current();
    host.AddDrawSource([](render::DrawList& list, std::vector<render::Camera>& cameras) {
        if (stage::WorldView* view = stage::WorldView::Find()) view->Draw(list, cameras);
    });
}

}  // namespace

void InstallGame(GameHost& host) {
    // The game's own log and its developer tools follow --debug; each run reads the flag afresh.
    Debug::ResetForNewRun();
    Debug::SetEngineFlag(host.Options().debug);
    Debug::OnStartup();
    // Pictures load by address once the window's context exists.
    render::RegisterContentLoaders();
    InstallSound(host);
    InstallWorld(host);
    // The game's debug lines are drawn in a debug build only, as Debug passes them on only then.
    if (host.Options().debug) host.Keep(std::make_unique<DebugLines>(host.Rt()));
    InstallUi(host);
    InstallServices(host);
}

}  // namespace yk
