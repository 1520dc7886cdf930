// The game's start-up: its options, the window and the frame loop, and the installers through which every part of
// the game joins the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/event_pump.h"
#include "platform/input/input.h"
#include "platform/objects/runtime.h"
#include "platform/render/renderer.h"

namespace CLI {
class App;
}

namespace yk {

class Clock;

struct ServerAddress {
    std::string host;
    int port = 8080;
};

/// What the player may set on the command line.
struct GameOptions {
    std::optional<std::filesystem::path> dataDir;  // none: the XDG folders
    std::optional<ServerAddress> server;           // none: the game hosts the server itself
    bool fullscreen = false;
    bool debug = false;
};

/// "HOST" or "HOST:PORT"; throws std::invalid_argument with a one-line reason.
ServerAddress ParseServerAddress(const std::string& text);

/// Adds the game's options to a command line (the driver adds its own beside them). `dataDirDefault` says where a
/// program keeps its data without `--data-dir`.
void AddGameOptions(CLI::App& cli, GameOptions& options, std::string_view dataDirDefault);

/// Parses a command line; on a wrong option or --help it has printed what to say and gives the exit code.
struct ParsedCommandLine {
    std::optional<int> exitCode;
};
ParsedCommandLine ParseCommandLine(CLI::App& cli, int argc, char** argv);

/// The compiled content beside the program: <folder of the binary>/../content.
std::filesystem::path ContentBesideProgram();

/// How the host runs: on a real window and clock, or offscreen on the caller's clock, drawing only when asked.
struct HostSettings {
    bool offscreen = false;
    bool drawEveryFrame = true;
    Clock* clock = nullptr;  // none: the system clock
    std::filesystem::path content = ContentBesideProgram();
    std::optional<std::uint64_t> seed;  // none: from the system
    std::string firstScene = "Scenes/Title";
    /// Real seconds that a call to the server the game hosts waits for its answer, connecting included, before it
    /// fails; 0: it fails as soon as the connection does. A run on a virtual clock waits.
    double hostedServerPatience = 0;
};

/// Hosts one run of the game: content, folders, run time, window, renderer and input, in that order, torn down in
/// reverse with the scenes' objects destroyed first, so that nothing outlives what it uses. Parts of the game join
/// through installers, run in the order added when `Start` is called; what they make and hand to `Keep` lives
/// until the run's end. Game frames always last 1/60 s: `Run` paces them to the wall clock, catching up without
/// drawing when the display is slower, and sleeps when it is faster.
///
/// Throws render::DisplayError when the screen cannot be opened and std::runtime_error when there is no content.
class GameHost {
public:
    using Installer = std::function<void(GameHost&)>;
    /// Adds cameras and draw items for one picture.
    using DrawSource = std::function<void(render::DrawList& list, std::vector<render::Camera>& cameras)>;

    GameHost(const GameOptions& options, HostSettings settings = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    void AddInstaller(Installer installer) { _installers.push_back(std::move(installer)); }
    /// Runs the installers, then starts loading the first scene.
    void Start();

    /// One game frame: events, the run time's frame, and the picture when drawing every frame.
    void Frame();
    /// Frames paced to the wall clock until the window is closed; returns the exit code.
    int Run();
    void Quit() { _quit = true; }
    bool QuitRequested() const { return _quit; }

    /// Draws the current state into the window now, without running a frame: `CollectDraws`, then `DrawCollected`.
    void Render();
    /// Fills the picture's draw list and cameras from the draw sources.
    void CollectDraws();
    /// Draws what `CollectDraws` filled last.
    void DrawCollected();
    void Present() { _window->Present(); }
    void AddDrawSource(DrawSource source) { _drawSources.push_back(std::move(source)); }
    void SetDrawEveryFrame(bool draw) { _settings.drawEveryFrame = draw; }

    template <class T>
    T& Keep(std::unique_ptr<T> part) {
        T& kept = *part;
        _parts.push_back(std::shared_ptr<void>(std::move(part)));
        return kept;
    }

    const GameOptions& Options() const { return _options; }
    const HostSettings& Settings() const { return _settings; }
    Runtime& Rt() { return *_runtime; }
    render::Window& Window() { return *_window; }
    render::Renderer& Renderer() { return *_renderer; }
    input::Input& Input() { return *_input; }
    input::EventPump& Pump() { return *_pump; }

private:
    void HandleWindow(const input::WindowReport& report);
    void UpdateScreen();
    void LoadFirstScene();
    void Teardown();

    GameOptions _options;
    HostSettings _settings;
    std::vector<Installer> _installers;
    std::vector<DrawSource> _drawSources;
    render::DrawList _drawList;
    std::vector<render::Camera> _cameras;
    bool _quit = false;
    bool _minimized = false;

    std::unique_ptr<Runtime> _runtime;
    std::unique_ptr<render::Window> _window;
    std::unique_ptr<render::Renderer> _renderer;
    std::unique_ptr<input::Input> _input;
    std::unique_ptr<input::EventPump> _pump;
    std::vector<std::shared_ptr<void>> _parts;
};

}  // namespace yk
